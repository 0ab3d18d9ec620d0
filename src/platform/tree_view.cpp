#include "platform/tree_view.h"

#include <QTreeWidget>

#include "platform/control_bridge.h"

namespace platform {

namespace {
QTreeWidgetItem* find_item(QTreeWidget* t, const std::string& key) {
    QString k = q(key);
    QTreeWidgetItemIterator it(t);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toString() == k) return *it;
        ++it;
    }
    return nullptr;
}
}  // namespace

TreeView::TreeView(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::TreeView, s, c) {
    auto* t = new QTreeWidget(parent_widget(f, c));
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    QObject::connect(t, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int) {
        if (impl_->pushing || !item) return;
        impl_->widget_click(
            [this, key = s_of(item->data(0, Qt::UserRole).toString())] { user_click_node(key); });
    });
    QObject::connect(t, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
        if (impl_->pushing || !cur) return;
        selected_ = s_of(cur->data(0, Qt::UserRole).toString());
    });
    impl_->w = t;
    impl_->watch(t);
}

bool TreeView::add_node(const std::string& relative, const std::string& key, const std::string& text) {
    if (has_node(key)) return false;
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    QTreeWidgetItem* item = nullptr;
    if (relative.empty()) {
        item = new QTreeWidgetItem(t);
    } else {
        QTreeWidgetItem* parent = find_item(t, relative);
        if (!parent) return false;
        item = new QTreeWidgetItem(parent);
    }
    item->setText(0, q(text));
    item->setData(0, Qt::UserRole, q(key));
    nodes_.push_back({key, text, relative});
    return true;
}
void TreeView::clear_nodes() {
    nodes_.clear();
    selected_.reset();
    impl_->pushing = true;
    static_cast<QTreeWidget*>(impl_->w)->clear();
    impl_->pushing = false;
}
int TreeView::node_count() const {
    return static_cast<int>(nodes_.size());
}
bool TreeView::has_node(const std::string& key) const {
    for (auto& n : nodes_)
        if (n.key == key) return true;
    return false;
}
std::string TreeView::node_text(const std::string& key) const {
    for (auto& n : nodes_)
        if (n.key == key) return n.text;
    return "";
}
std::string TreeView::node_parent(const std::string& key) const {
    for (auto& n : nodes_)
        if (n.key == key) return n.parent;
    return "";
}
std::vector<std::string> TreeView::children(const std::string& key) const {
    std::vector<std::string> out;
    for (auto& n : nodes_)
        if (n.parent == key) out.push_back(n.key);
    return out;
}
std::optional<std::string> TreeView::selected() const {
    return selected_;
}
bool TreeView::select(const std::string& key) {
    if (!has_node(key)) return false;
    selected_ = key;
    impl_->pushing = true;
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    if (QTreeWidgetItem* it = find_item(t, key)) {
        t->setCurrentItem(it);
        t->scrollToItem(it);
    }
    impl_->pushing = false;
    return true;
}
void TreeView::clear_selection() {
    selected_.reset();
    impl_->pushing = true;
    static_cast<QTreeWidget*>(impl_->w)->setCurrentItem(nullptr);
    impl_->pushing = false;
}
bool TreeView::expanded(const std::string& key) const {
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    QTreeWidgetItem* it = find_item(t, key);
    return it && it->isExpanded();
}
void TreeView::set_expanded(const std::string& key, bool on) {
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    if (QTreeWidgetItem* it = find_item(t, key)) it->setExpanded(on);
}
void TreeView::set_LineStyle(int s) {
    line_style_ = s;
    static_cast<QTreeWidget*>(impl_->w)->setRootIsDecorated(s != 0);
}
void TreeView::user_click_node(const std::string& key) {
    if (!shown() || !Enabled() || !has_node(key)) return;
    select(key);
    raise(Click);
}

}  // namespace platform
