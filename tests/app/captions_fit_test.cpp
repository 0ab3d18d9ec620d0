// Every caption and list item of the window fits its control at the designed geometry, measured with
// the window's own face and Qt's font metrics.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <set>
#include <sstream>

#include "app/main_window.h"
#include "platform/look.h"
#include "sim/window_rig.h"

using namespace platform;

namespace {

QString shown_text(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

std::string id_of(const QWidget* w) {
    return w->objectName().toStdString();
}

// Measures one widget; appends what does not fit. A text fits when its advance fits the width that
// the widget gives it and its ink (not the face's whole line box, which a CJK face makes tall) lies
// inside the height, placed as the widget places it: centred, or from the top for labels.
void measure(QWidget* w, std::ostringstream& out) {
    w->ensurePolished();
    const QFontMetrics fm(w->font());
    QStyle* st = w->style();
    auto fail = [&](const QString& text, int need_w, int have_w, const char* why) {
        out << id_of(w) << " \"" << text.toStdString() << "\": " << why << " needs " << need_w << ", has "
            << have_w << "\n";
    };
    // One line centred in a rect of height h.
    auto fits = [&](QString text, int room_w, int h) {
        // Trailing blanks leave no ink.
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
        if (text.isEmpty()) return;
        const int need = fm.horizontalAdvance(text);
        if (need > room_w) fail(text, need, room_w, "width");
        const QRect ink = fm.tightBoundingRect(text);
        const int box_top = (h - fm.height()) / 2;
        const int ink_top = box_top + fm.ascent() + ink.top(),
                  ink_bottom = box_top + fm.ascent() + ink.bottom();
        if (ink_top < 0 || ink_bottom >= h) fail(text, ink.height(), h, "height");
    };
    // No sibling in front of the widget hides its caption; labels and check boxes let it show through.
    // Siblings of the widget and of each of its containers count.
    auto uncovered = [&](const QString& text, QRect r) {
        // Only what shows: a hidden page, or a part that lies outside a container, is not seen at all.
        if (text.trimmed().isEmpty() || !w->isVisible()) return;
        for (QWidget* cur = w; cur->parentWidget() && !cur->isWindow(); cur = cur->parentWidget()) {
            QWidget* parent = cur->parentWidget();
            r = r.translated(cur->pos()) & parent->rect();
            if (r.isEmpty()) return;
            std::vector<QWidget*> in_front;
            const QObjectList& siblings = parent->children();
            for (qsizetype i = siblings.indexOf(cur) + 1; i < siblings.size(); ++i) {
                auto* s = qobject_cast<QWidget*>(siblings[i]);
                if (!s || !s->isVisibleTo(parent) || qobject_cast<QLabel*>(s) ||
                    qobject_cast<QCheckBox*>(s) || qobject_cast<QRadioButton*>(s))
                    continue;
                // A page in front of a whole other page hides it on purpose.
                if (s->geometry().contains(cur->geometry())) return;
                in_front.push_back(s);
            }
            for (QWidget* s : in_front)
                if (s->geometry().intersects(r))
                    out << id_of(s) << " covers the caption of " << id_of(w) << "\n";
        }
    };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty()) return;
        const QRect cr = l->contentsRect();
        const QRect br = fm.boundingRect(QRect(0, 0, cr.width(), 100000),
                                         static_cast<int>(l->alignment()) | Qt::TextWordWrap, l->text());
        if (br.width() > cr.width()) fail(l->text(), br.width(), cr.width(), "width");
        const int ink_bottom =
            br.height() - fm.descent() + std::max(0, fm.tightBoundingRect(l->text()).bottom());
        if (ink_bottom > cr.height()) fail(l->text(), ink_bottom, cr.height(), "height");
        uncovered(l->text(), QRect(cr.left() + br.left(), cr.top(), br.width(), ink_bottom));
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect cr = st->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        fits(shown_text(b->text()), cr.width(), cr.height());
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* ab = static_cast<QAbstractButton*>(w);
        QStyleOptionButton opt;
        opt.initFrom(ab);
        opt.text = ab->text();
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        const QRect cr = st->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, ab);
        fits(shown_text(ab->text()), cr.width(), ab->height());
        const QString t = shown_text(ab->text());
        uncovered(t, QRect(cr.left(), 0, std::min(cr.width(), fm.horizontalAdvance(t)), ab->height()));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
        const QRect title = st->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QString t = shown_text(g->title());
        fits(t, g->width() - title.left(), title.height());
        // What the frame holds does not cover its caption.
        // The caption's ink, centred in the title as the frame draws it.
        const QRect ink = fm.tightBoundingRect(t);
        const int base = title.top() + (title.height() - fm.height()) / 2 + fm.ascent();
        const QRect text_rect(title.left(), base + ink.top(), fm.horizontalAdvance(t), ink.height());
        for (QWidget* child : g->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->objectName().isEmpty() || !child->isVisibleTo(g)) continue;
            if (child->geometry().intersects(text_rect))
                out << id_of(child) << " covers the caption of " << id_of(g) << "\n";
        }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect field = st->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        // A line edit or the list text keeps a few pixels of margin on each side.
        const int room = field.width() - 4;
        for (int i = 0; i < c->count(); ++i) fits(c->itemText(i), room, field.height());
        if (c->isEditable()) fits(c->currentText(), room, field.height());
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        const int room = lw->viewport()->width() - 4;
        for (int i = 0; i < lw->count(); ++i)
            fits(lw->item(i)->text(), room, lw->visualItemRect(lw->item(i)).height());
    } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
        if (le->parentWidget()->inherits("QComboBox")) return;
        const QRect cr = le->contentsRect();
        const QMargins m = le->textMargins();
        // The line edit keeps two pixels of its own on each side, besides its frame.
        fits(le->text(), cr.width() - m.left() - m.right() - 4, cr.height());
    } else if (auto* tb = qobject_cast<QTabBar*>(w)) {
        // Every tab in sight: inside its row, no scroll arrows, nothing in front of it.
        for (QToolButton* arrow : tb->findChildren<QToolButton*>())
            if (arrow->isVisible()) out << id_of(tb) << " shows scroll arrows\n";
        for (int i = 0; i < tb->count(); ++i) {
            const QRect r = tb->tabRect(i);
            fits(tb->tabText(i), r.width() - 8, r.height());
            if (!tb->rect().contains(r)) fail(tb->tabText(i), r.right() + 1, tb->width(), "tab place");
            // The tab's edge may lie under the page (the selected tab joins it); its caption may not.
            const int adv = fm.horizontalAdvance(tb->tabText(i));
            uncovered(tb->tabText(i),
                      QRect(r.center().x() - adv / 2, r.center().y() - fm.height() / 2, adv, fm.height()));
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        const int room = tree->viewport()->width();
        // Children of a closed node have no rectangle of their own; rows are alike.
        const int row_h =
            tree->topLevelItemCount() ? tree->visualItemRect(tree->topLevelItem(0)).height() : 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            int depth = 0;
            for (auto* p = (*it)->parent(); p; p = p->parent()) ++depth;
            const int indent = (depth + (tree->rootIsDecorated() ? 1 : 0)) * tree->indentation();
            fits((*it)->text(0), room - indent - 4, row_h);
        }
    }
}

// Every item of a combo's opened list shows whole, as drawn: its ink is as wide as the text's and
// ends inside the list (an item cut to "C...0", or clipped at the list's edge, is not).
void measure_popup(QComboBox* cb, std::ostringstream& out) {
    // The offscreen platform says for every opened list that it grabs no keyboard.
    static QtMessageHandler before = nullptr;
    before = qInstallMessageHandler([](QtMsgType t, const QMessageLogContext& c, const QString& m) {
        if (!m.startsWith(QLatin1String("This plugin does not support")) && before) before(t, c, m);
    });
    cb->showPopup();
    QAbstractItemView* v = cb->view();
    // Drawn without the highlight of the current item, so that only the text is ink.
    v->selectionModel()->clear();
    const QFontMetrics fm(v->font());
    for (int i = 0; i < cb->count(); ++i) {
        const QString text = cb->itemText(i).trimmed();
        if (text.isEmpty()) continue;
        const QModelIndex idx = v->model()->index(i, 0);
        v->scrollTo(idx);
        const QRect r = v->visualRect(idx) & v->viewport()->rect();
        const QImage img = v->viewport()->grab(r).toImage();
        if (img.isNull() || img.width() < 3) {
            out << id_of(cb) << " list item \"" << text.toStdString() << "\" not shown\n";
            continue;
        }
        const QRgb bg = img.pixel(img.width() - 1, img.height() / 2);
        int left = -1, right = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 1; y < img.height() - 1; ++y)
                if (std::abs(qGray(img.pixel(x, y)) - qGray(bg)) > 40) {
                    if (left < 0) left = x;
                    right = x;
                    break;
                }
        const int ink = left < 0 ? 0 : right - left + 1, need = fm.tightBoundingRect(text).width();
        if (ink < need - 3 || right >= img.width() - 1)
            out << id_of(cb) << " list item \"" << text.toStdString() << "\": shows " << ink << " of " << need
                << " in " << img.width() << "\n";
    }
    cb->hidePopup();
    qInstallMessageHandler(before);
}

using Rig = sim::Window_Rig<>;

// Walks every control of the window (and the tab bars inside the strips) and measures it; opens
// the list of every combo shown that was not opened before with the same items.
std::string misfits(app::Main_Window& w, std::set<std::string>* opened = nullptr) {
    std::ostringstream out;
    for (auto& c : w.form.controls()) {
        QString id = QString::fromStdString(c->name());
        if (c->index() >= 0) id += QStringLiteral("(%1)").arg(c->index());
        for (QWidget* q : QApplication::allWidgets()) {
            if (q->objectName() != id) continue;
            measure(q, out);
            for (QTabBar* tb : q->findChildren<QTabBar*>()) {
                tb->setObjectName(id + QStringLiteral(".tabs"));
                measure(tb, out);
            }
            auto* cb = qobject_cast<QComboBox*>(q);
            if (!opened || !cb || !cb->isVisible()) continue;
            std::string key = id.toStdString();
            for (int i = 0; i < cb->count(); ++i) key += "|" + cb->itemText(i).toStdString();
            if (opened->insert(key).second) measure_popup(cb, out);
        }
    }
    return out.str();
}

// Clicks tab index of the strip where the user sees it: the row that holds it, at a point where
// the row itself is the widget under the pointer.
void click_tab(app::Main_Window& w, const char* strip, int index, std::ostringstream& out) {
    QWidget* strip_widget = nullptr;
    for (QWidget* q : QApplication::allWidgets())
        if (q->objectName() == QLatin1String(strip)) strip_widget = q;
    if (!strip_widget) return;
    QList<QTabBar*> rows = strip_widget->findChildren<QTabBar*>();
    std::sort(rows.begin(), rows.end(), [](QTabBar* a, QTabBar* b) { return a->y() < b->y(); });
    int k = index - 1;
    for (QTabBar* row : rows) {
        if (k >= row->count()) {
            k -= row->count();
            continue;
        }
        const QPoint at = row->tabRect(k).center();
        QWidget* window = row->window();
        if (window->childAt(row->mapTo(window, at)) != row)
            out << strip << " tab " << index << " cannot be reached by the pointer\n";
        QTest::mouseClick(row, Qt::LeftButton, {}, at);
        return;
    }
    out << strip << " has no tab " << index << " in its rows\n";
    (void)w;
}

TEST(Captions, every_caption_and_list_item_fits_its_control) {
    apply_window_look();
    Rig r;
    r.w.load();
    r.w.form.show();
    r.loop.advance(600);
    std::set<std::string> opened;
    EXPECT_EQ(misfits(r.w, &opened), "") << "at start-up";
    // The option captions and the lines they sit on change with the model's family; every page of
    // the lower strip in turn, clicked where the user sees its tab, so that what lies in front of
    // each is seen.
    auto& lower = r.w.form.get<TabStrip>("TabStrip1");
    for (const char* model : {"VRK36C54RD+", "VRK47C7304", "VRK58F008", "VRK36C516RD+", "VRK36LE516AD"}) {
        r.w.form.get<Control>("txtDevice").set_Caption(model);
        r.w.catalogue.apply_selected_MCU();
        r.loop.advance(600);
        EXPECT_EQ(misfits(r.w, &opened), "") << model;
        for (int i = lower.tab_count(); i >= 1; --i) {
            std::ostringstream out;
            click_tab(r.w, "TabStrip1", i, out);
            if (lower.tab_caption(i) != "_no_") {
                EXPECT_EQ(lower.selected_index(), i) << model << " tab " << i;
            }
            out << misfits(r.w, &opened);
            EXPECT_EQ(out.str(), "") << model << " page " << lower.tab_caption(i);
        }
    }
    auto& tabs = r.w.form.get<TabStrip>("TabStrip2");
    for (int i = tabs.tab_count(); i >= 1; --i) {
        std::ostringstream out;
        click_tab(r.w, "TabStrip2", i, out);
        EXPECT_EQ(tabs.selected_index(), i);
        r.loop.advance(600);
        out << misfits(r.w, &opened);
        EXPECT_EQ(out.str(), "") << "upper page " << tabs.tab_caption(i);
    }
    tabs.set_tab_selected(tabs.tab_index("Debug_COM"), true);
    r.loop.advance(600);
    EXPECT_EQ(misfits(r.w, &opened), "") << "the debug page";
    r.w.form.get<Control>("comMastWindow").user_click();
    r.loop.advance(600);
    EXPECT_EQ(misfits(r.w), "") << "the shrunk window";
    // The port lists of step 3 and of the terminal were among the lists opened.
    for (const char* port_list : {"combCommPort", "com_Debug_COM"}) {
        bool seen = false;
        for (auto& key : opened) seen = seen || key.rfind(std::string(port_list) + "|COM1|", 0) == 0;
        EXPECT_TRUE(seen) << port_list;
    }
}

// The beep frame of the options page lies below every option line shown, also after a page of the
// lower strip was chosen and the options page again (family 6's last line lies at 2600).
TEST(Captions, the_option_lines_stay_clear_of_the_beep_frame) {
    apply_window_look();
    Rig r;
    r.w.load();
    r.w.form.show();
    r.loop.advance(600);
    auto& f16 = r.w.form.get<Control>("Frame16");
    for (const char* model : {"VRK36C54RD+", "VRK47C7304", "VRK58F008"}) {
        r.w.form.get<Control>("txtDevice").set_Caption(model);
        r.w.catalogue.apply_selected_MCU();
        r.loop.advance(600);
        std::ostringstream out;
        click_tab(r.w, "TabStrip1", 2, out);
        click_tab(r.w, "TabStrip1", 1, out);
        EXPECT_EQ(out.str(), "");
        ASSERT_EQ(r.w.form.get<TabStrip>("TabStrip1").selected_index(), 1);
        for (int i = 8; i <= 13; ++i) {
            auto& line = r.w.form.get<Control>("Picture2", i);
            if (line.Visible()) {
                EXPECT_LE(line.Top() + line.Height(), f16.Top()) << model << " line " << i;
            }
        }
        EXPECT_LE(f16.Top() + f16.Height(), r.w.form.get<Control>("Frame12").Height()) << model;
    }
}

}  // namespace
