#include "platform/tab_strip.h"

#include <QFrame>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>
#include <functional>

#include "platform/control_bridge.h"
#include "platform/twips.h"

namespace platform {

namespace {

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

// One row of tabs. In a strip of several rows only the row that holds the selected tab draws a tab
// selected; the others draw every tab plain.
class Row_Bar : public QTabBar {
public:
    explicit Row_Bar(QWidget* parent) : QTabBar(parent) {
        setDrawBase(false);
        setExpanding(false);
        // Keys would move the highlight without a Click as well.
        setFocusPolicy(Qt::NoFocus);
    }
    bool holds_selection = true;
    int hint_width(int i) const { return tabSizeHint(i).width(); }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (holds_selection) {
            QTabBar::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            opt.state &= ~QStyle::State_Selected;
            opt.selectedPosition = QStyleOptionTab::NotAdjacent;
            p.drawControl(QStyle::CE_TabBarTab, opt);
        }
    }
};

// The tab strip draws its tabs over a panel, as the window system's tab control does. Tabs that do
// not fit one row wrap into rows of about equal width, each row filling the strip's width, the first
// tabs in the top row; the panel starts below the last row. Rows keep their place when a tab is
// selected.
class Tab_Widget : public QFrame {
public:
    explicit Tab_Widget(QWidget* parent) : QFrame(parent) {
        // Opaque, so that the strip brought to the front covers what lies beside its tabs.
        setAutoFillBackground(true);
        rows.push_back(new_row());
        panel = new QFrame(this);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->lower();
    }
    std::vector<Row_Bar*> rows;
    QFrame* panel;
    std::function<void(int)> on_press;  // a press on tab i (0-based)

    int count() const {
        int n = 0;
        for (auto* r : rows) n += r->count();
        return n;
    }
    void add(const QString& caption) {
        rows.back()->addTab(caption);
        arrange();
    }
    void set_text(int i, const QString& caption) {
        auto [r, k] = place_of(i);
        if (r) r->setTabText(k, caption);
        arrange();
    }
    // The tab drawn selected, -1 for none.
    int current() const { return current_; }
    void set_current(int i) {
        current_ = i;
        for (auto* r : rows) r->holds_selection = false;
        auto [r, k] = place_of(i);
        if (r) {
            r->holds_selection = true;
            r->setCurrentIndex(k);
        }
        for (auto* row : rows) row->update();
    }
    int row_height() const { return rows.front()->sizeHint().height(); }
    // The number of rows the tabs take at the strip's present width.
    int row_count() const { return static_cast<int>(row_sizes(width()).size()); }

protected:
    void resizeEvent(QResizeEvent*) override {
        placed_ = true;
        arrange();
    }

private:
    int current_ = -1;
    // Until the strip has its size (its first resize event), the tabs wait in one row.
    bool placed_ = false;

    Row_Bar* new_row() {
        auto* r = new Row_Bar(this);
        r->installEventFilter(new Tab_Press_Filter(r, [this, r](int k) {
            int i = k - 1;
            for (auto* row : rows) {
                if (row == r) break;
                i += row->count();
            }
            if (on_press) on_press(i);
        }));
        r->show();
        return r;
    }
    std::pair<Row_Bar*, int> place_of(int i) const {
        if (i < 0) return {nullptr, 0};
        for (auto* r : rows) {
            if (i < r->count()) return {r, i};
            i -= r->count();
        }
        return {nullptr, 0};
    }
    std::vector<int> widths() const {
        std::vector<int> w;
        for (auto* r : rows)
            for (int k = 0; k < r->count(); ++k) w.push_back(r->hint_width(k));
        return w;
    }
    // How many tabs each row takes: as few rows as the width allows, then rows as even as they can
    // be (the narrowest limit that still needs no more rows).
    std::vector<int> row_sizes(int strip_width) const {
        const std::vector<int> w = widths();
        const int room = strip_width - 4;
        auto fill = [&](int limit) {
            std::vector<int> sizes;
            int used = 0;
            for (int x : w) {
                if (sizes.empty() || used + x > limit) {
                    sizes.push_back(0);
                    used = 0;
                }
                ++sizes.back();
                used += x;
            }
            return sizes;
        };
        if (w.empty()) return {0};
        const int widest = *std::max_element(w.begin(), w.end());
        if (room <= widest) return fill(widest);
        const std::size_t fewest = fill(room).size();
        int lo = widest, hi = room;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (fill(mid).size() <= fewest)
                hi = mid;
            else
                lo = mid + 1;
        }
        return fill(lo);
    }
    void arrange() {
        if (!placed_ || width() <= 0) return;
        const std::vector<int> sizes = row_sizes(width());
        std::vector<int> now;
        for (auto* r : rows) now.push_back(r->count());
        if (sizes != now) {
            QStringList captions;
            for (auto* r : rows)
                for (int k = 0; k < r->count(); ++k) captions << r->tabText(k);
            while (rows.size() > sizes.size()) {
                // A Click handler run from a press on this row may have changed the captions: the
                // row goes once that press is over.
                Row_Bar* gone = rows.back();
                rows.pop_back();
                while (gone->count() > 0) gone->removeTab(0);
                gone->hide();
                gone->deleteLater();
            }
            while (rows.size() < sizes.size()) rows.push_back(new_row());
            int next = 0;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                while (rows[r]->count() > 0) rows[r]->removeTab(0);
                for (int k = 0; k < sizes[r]; ++k) rows[r]->addTab(captions[next++]);
            }
            set_current(current_);
        }
        const int h = row_height();
        const bool several = rows.size() > 1;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r]->setExpanding(several);
            rows[r]->setUsesScrollButtons(!several);
            rows[r]->setGeometry(2, static_cast<int>(r) * h, width() - 4, h);
        }
        const int top = static_cast<int>(rows.size()) * h;
        panel->setGeometry(0, top - 1, width(), height() - top + 1);
    }
};

}  // namespace

TabStrip::TabStrip(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::TabStrip, s, c) {
    auto* tw = new Tab_Widget(parent_widget(f, c));
    tw->on_press = [this](int i) {
        if (!impl_->pushing) user_click_tab(i + 1);
    };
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
    if (selected_ > 0) tw->set_current(selected_ - 1);
    impl_->pushing = false;
}
void TabStrip::add_tab(const std::string& caption, const std::string& key) {
    tabs_.push_back({caption, key});
    impl_->pushing = true;
    static_cast<Tab_Widget*>(impl_->w)->add(q(caption));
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
    impl_->pushing = true;
    static_cast<Tab_Widget*>(impl_->w)->set_text(index - 1, q(caption));
    impl_->pushing = false;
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
int TabStrip::tab_rows() const {
    return static_cast<Tab_Widget*>(impl_->w)->row_count();
}
double TabStrip::tab_row_height() const {
    return px_to_twips(static_cast<Tab_Widget*>(impl_->w)->row_height());
}
void TabStrip::user_click_tab(int index) {
    if (!shown() || !Enabled() || index < 1 || index > tab_count()) return;
    int before = static_cast<Tab_Widget*>(impl_->w)->current();
    selected_ = index;
    push();
    raise(Click);
    // A refused tab leaves the strip showing the tab that was current before.
    if (selected_ == 0) {
        impl_->pushing = true;
        static_cast<Tab_Widget*>(impl_->w)->set_current(before);
        impl_->pushing = false;
    }
}

}  // namespace platform
