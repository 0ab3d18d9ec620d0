#include "platform/tab_strip.h"

#include <QFrame>
#include <QMouseEvent>
#include <QTabBar>

#include "platform/control_bridge.h"

namespace platform {

namespace {

// The tab strip draws its tabs over a panel, as the window system's tab control does.
class Tab_Widget : public QFrame {
public:
    explicit Tab_Widget(QWidget* parent) : QFrame(parent) {
        // Opaque, so that the strip brought to the front covers what lies beside its tabs.
        setAutoFillBackground(true);
        tabs = new QTabBar(this);
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
        panel = new QFrame(this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->lower();
    }
    QTabBar* tabs;
    QFrame* panel;

protected:
    void resizeEvent(QResizeEvent*) override {
        int h = tabs->sizeHint().height();
        tabs->setGeometry(2, 0, width() - 4, h);
        panel->setGeometry(0, h - 1, width(), height() - h + 1);
    }
};

// The bar would move its own highlight on a press, a double click or the wheel, also onto a tab that
// the strip's Click handler then refuses. Here a press only asks the strip, whose selection alone
// decides which tab is drawn selected.
class Tab_Press_Filter : public QObject {
public:
    Tab_Press_Filter(QTabBar* bar, std::function<void(int)> click)
        : QObject(bar), bar_(bar), click_(std::move(click)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto* me = static_cast<QMouseEvent*>(ev);
                int i = bar_->tabAt(me->position().toPoint());
                if (me->button() == Qt::LeftButton && i >= 0) click_(i + 1);
                return true;
            }
            case QEvent::Wheel:
                return true;
            default:
                return QObject::eventFilter(obj, ev);
        }
    }

private:
    QTabBar* bar_;
    std::function<void(int)> click_;
};

}  // namespace

TabStrip::TabStrip(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::TabStrip, s, c) {
    auto* tw = new Tab_Widget(parent_widget(f, c));
    // Keys would move the highlight without a Click as well.
    tw->tabs->setFocusPolicy(Qt::NoFocus);
    tw->tabs->installEventFilter(new Tab_Press_Filter(tw->tabs, [this](int index) {
        if (!impl_->pushing) user_click_tab(index);
    }));
    impl_->w = tw;
    for (auto& item : split_items(s.items)) {
        auto eq = item.find('=');
        if (eq == std::string::npos)
            add_tab(item, "");
        else
            add_tab(item.substr(0, eq), item.substr(eq + 1));
    }
    if (!tabs_.empty()) selected_ = 1;
    push();
}
void TabStrip::push() {
    auto* tw = static_cast<Tab_Widget*>(impl_->w);
    impl_->pushing = true;
    if (selected_ > 0) tw->tabs->setCurrentIndex(selected_ - 1);
    impl_->pushing = false;
}
void TabStrip::add_tab(const std::string& caption, const std::string& key) {
    tabs_.push_back({caption, key});
    impl_->pushing = true;
    static_cast<Tab_Widget*>(impl_->w)->tabs->addTab(q(caption));
    impl_->pushing = false;
}
int TabStrip::tab_index(const std::string& key) const {
    if (key.empty()) return 0;
    for (int i = 0; i < tab_count(); ++i)
        if (tabs_[i].key == key) return i + 1;
    return 0;
}
std::string TabStrip::tab_caption(int index) const {
    if (index < 1 || index > tab_count()) return "";
    return tabs_[index - 1].caption;
}
std::string TabStrip::tab_key(int index) const {
    if (index < 1 || index > tab_count()) return "";
    return tabs_[index - 1].key;
}
bool TabStrip::set_tab_caption(int index, const std::string& caption) {
    if (index < 1 || index > tab_count()) return false;
    tabs_[index - 1].caption = caption;
    static_cast<Tab_Widget*>(impl_->w)->tabs->setTabText(index - 1, q(caption));
    return true;
}
bool TabStrip::set_tab_selected(int index, bool on) {
    if (index < 1 || index > tab_count()) return false;
    if (!on) {
        if (selected_ == index) selected_ = 0;
        return true;
    }
    selected_ = index;
    push();
    raise(Click);
    return true;
}
void TabStrip::user_click_tab(int index) {
    if (!shown() || !Enabled() || index < 1 || index > tab_count()) return;
    int before = static_cast<Tab_Widget*>(impl_->w)->tabs->currentIndex();
    selected_ = index;
    push();
    raise(Click);
    // A refused tab leaves the strip showing the tab that was current before.
    if (selected_ == 0) {
        impl_->pushing = true;
        static_cast<Tab_Widget*>(impl_->w)->tabs->setCurrentIndex(before);
        impl_->pushing = false;
    }
}

}  // namespace platform
