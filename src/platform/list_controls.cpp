#include "platform/list_controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>

#include "platform/control_bridge.h"

namespace platform {

namespace {
// The drop-down list is as wide as its widest item, however narrow the box: a list as narrow as
// the box would cut "COM10" to "C...0". The menu-like list of a list-only combo already makes room
// for its items.
class Combo_Widget : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        QAbstractItemView* v = view();
        if (!v->itemDelegate()->inherits("QComboMenuDelegate")) {
            int need = v->sizeHintForColumn(0) + 2 * v->frameWidth();
            if (count() > maxVisibleItems())
                need += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v);
            v->setMinimumWidth(need);
        }
        QComboBox::showPopup();
    }
};

// The window system's combos complete nothing as the user types and add nothing to their list, and
// QComboBox::setEditable would also build the drop-down list at once (a seventh of the start-up for
// the window's 21 editable combos). The combo gets its line edit directly, holding a lent completer
// while it takes it so that it makes none of its own; the one idle completer is kept by the form's
// window.
void make_editable(Form& f, QComboBox* cb) {
    QWidget* window = parent_widget(f, nullptr);
    auto* lent = window->findChild<QCompleter*>(QStringLiteral("lent_completer"), Qt::FindDirectChildrenOnly);
    if (!lent) {
        lent = new QCompleter(window);
        lent->setObjectName(QStringLiteral("lent_completer"));
        lent->setCompletionMode(QCompleter::InlineCompletion);  // it never makes a popup
    }
    auto* le = new QLineEdit(cb);
    le->setCompleter(lent);
    cb->setLineEdit(le);
    le->setCompleter(nullptr);
    // Enter keeps the typed text as the text: the list stays the control's list.
    cb->setInsertPolicy(QComboBox::NoInsert);
}
}  // namespace

ComboBox::ComboBox(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::ComboBox, s, c), items_(split_items(s.items)), list_only_(s.style & Style::list_only) {
    auto* cb = new Combo_Widget(parent_widget(f, c));
    QStringList list;
    for (auto& it : items_) list << q(it);
    cb->addItems(list);
    if (!list_only_) make_editable(f, cb);
    cb->setCurrentIndex(-1);
    if (!list_only_) cb->setEditText(q(caption_));
    if (list_only_) caption_.clear();
    QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), [this](int i) { user_select(i); });
    if (!list_only_) {
        QObject::connect(cb, &QComboBox::editTextChanged, [this](const QString& t) {
            if (impl_->pushing) return;
            std::string st = s_of(t);
            if (st == caption_) return;
            caption_ = st;
            raise(Change);
        });
    }
    impl_->w = cb;
    impl_->watch(cb);
    if (cb->lineEdit()) impl_->watch(cb->lineEdit());
}

std::string ComboBox::List(int i) const {
    if (i < 0 || i >= ListCount()) return "";
    return items_[i];
}

void ComboBox::AddItem(const std::string& item) {
    items_.push_back(item);
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->addItem(q(item));
    cb->setCurrentIndex(list_index_);
    if (!list_only_) cb->setEditText(q(caption_));
    impl_->pushing = false;
}

void ComboBox::Clear() {
    items_.clear();
    list_index_ = -1;
    impl_->pushing = true;
    static_cast<QComboBox*>(impl_->w)->clear();
    impl_->pushing = false;
    if (list_only_) caption_.clear();
}

bool ComboBox::set_ListIndex(int i) {
    if (i < -1 || i >= ListCount()) return false;
    bool changed = i != list_index_;
    list_index_ = i;
    std::string old = caption_;
    if (i >= 0)
        caption_ = items_[i];
    else if (list_only_)
        caption_.clear();
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->setCurrentIndex(i);
    if (!list_only_) cb->setEditText(q(caption_));
    impl_->pushing = false;
    if (changed && i >= 0) raise(Click);
    return true;
}

bool ComboBox::set_Text(const std::string& t) {
    int found = -1;
    for (int i = 0; i < ListCount(); ++i)
        if (items_[i] == t) {
            found = i;
            break;
        }
    if (list_only_) {
        if (found < 0) return false;
        return set_ListIndex(found);
    }
    bool changed = t != caption_;
    caption_ = t;
    list_index_ = found;
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->setCurrentIndex(found);
    cb->setEditText(q(t));
    impl_->pushing = false;
    if (changed) raise(Change);
    return true;
}

void ComboBox::user_select(int i) {
    if (!shown() || !Enabled() || i < 0 || i >= ListCount()) return;
    bool changed = i != list_index_ || caption_ != items_[i];
    list_index_ = i;
    caption_ = items_[i];
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->setCurrentIndex(i);
    if (!list_only_) cb->setEditText(q(caption_));
    impl_->pushing = false;
    (void)changed;
    raise(Click);  // the window system raises Click for every choice from the list
}

void ComboBox::user_type(const std::string& t) {
    if (!shown() || !Enabled() || list_only_) return;
    set_Text(t);
}

ListBox::ListBox(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::ListBox, s, c),
      items_(split_items(s.items)),
      multi_select_(s.style & Style::multi_select) {
    auto* lw = new QListWidget(parent_widget(f, c));
    lw->setSelectionMode(multi_select_ ? QAbstractItemView::MultiSelection
                                       : QAbstractItemView::SingleSelection);
    for (auto& it : items_) lw->addItem(q(it));
    selected_.assign(items_.size(), false);
    if (s.style & mono_font) lw->setFont(hex_font());
    QObject::connect(lw, &QListWidget::itemClicked, [this, lw](QListWidgetItem* item) {
        if (impl_->pushing) return;
        int i = lw->row(item);
        list_index_ = i;
        if (i >= 0 && i < ListCount()) selected_[i] = item->isSelected();
        impl_->widget_click([this] { raise(Click); });
    });
    impl_->w = lw;
    impl_->watch(lw);
}
std::string ListBox::List(int i) const {
    if (i < 0 || i >= ListCount()) return "";
    return items_[i];
}
bool ListBox::set_List(int i, const std::string& text) {
    if (i < 0 || i >= ListCount()) return false;
    items_[i] = text;
    static_cast<QListWidget*>(impl_->w)->item(i)->setText(q(text));
    return true;
}
void ListBox::AddItem(const std::string& item) {
    items_.push_back(item);
    selected_.push_back(false);
    static_cast<QListWidget*>(impl_->w)->addItem(q(item));
}
void ListBox::Clear() {
    items_.clear();
    selected_.clear();
    list_index_ = -1;
    top_index_ = 0;
    impl_->pushing = true;
    static_cast<QListWidget*>(impl_->w)->clear();
    impl_->pushing = false;
}
bool ListBox::set_ListIndex(int i) {
    if (i < -1 || i >= ListCount()) return false;
    bool changed = i != list_index_;
    list_index_ = i;
    impl_->pushing = true;
    auto* lw = static_cast<QListWidget*>(impl_->w);
    lw->setCurrentRow(i);
    if (!multi_select_) {
        for (std::size_t k = 0; k < selected_.size(); ++k) selected_[k] = static_cast<int>(k) == i;
    }
    impl_->pushing = false;
    if (changed) raise(Click);
    return true;
}
bool ListBox::Selected(int i) const {
    return i >= 0 && i < ListCount() && selected_[i];
}
bool ListBox::set_Selected(int i, bool on) {
    if (i < 0 || i >= ListCount()) return false;
    selected_[i] = on;
    impl_->pushing = true;
    static_cast<QListWidget*>(impl_->w)->item(i)->setSelected(on);
    impl_->pushing = false;
    return true;
}
int ListBox::TopIndex() const {
    return top_index_;
}
bool ListBox::set_TopIndex(int i) {
    if (i < 0 || (i >= ListCount() && ListCount() > 0)) return false;
    top_index_ = i;
    auto* lw = static_cast<QListWidget*>(impl_->w);
    if (i < lw->count()) lw->scrollToItem(lw->item(i), QAbstractItemView::PositionAtTop);
    return true;
}

}  // namespace platform
