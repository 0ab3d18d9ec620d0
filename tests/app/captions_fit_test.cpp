// Every caption and list item of the window fits its control at the designed geometry, measured with
// the window's own face and Qt's font metrics.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTreeWidget>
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
        for (int i = 0; i < tb->count(); ++i)
            fits(tb->tabText(i), tb->tabRect(i).width() - 8, tb->tabRect(i).height());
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

using Rig = sim::Window_Rig<>;

// Walks every control of the window (and the tab bars inside the strips) and measures it.
std::string misfits(app::Main_Window& w) {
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
        }
    }
    return out.str();
}

TEST(Captions, every_caption_and_list_item_fits_its_control) {
    apply_window_look();
    Rig r;
    r.w.load();
    r.w.form.show();
    r.loop.advance(600);
    EXPECT_EQ(misfits(r.w), "") << "at start-up";
    // The option captions and the lines they sit on change with the model's family.
    for (const char* model : {"VRK36C54RD+", "VRK47C7304", "VRK58F008", "VRK36C516RD+", "VRK36LE516AD"}) {
        r.w.form.get<Control>("txtDevice").set_Caption(model);
        r.w.catalogue.apply_selected_MCU();
        r.loop.advance(600);
        EXPECT_EQ(misfits(r.w), "") << model;
    }
    // Every page of the lower strip in turn, so that what lies in front of each is seen.
    auto& lower = r.w.form.get<TabStrip>("TabStrip1");
    for (int i = 1; i <= lower.tab_count(); ++i) {
        lower.set_tab_selected(i, true);
        EXPECT_EQ(misfits(r.w), "") << "page " << lower.tab_caption(i);
    }
    lower.set_tab_selected(1, true);
    auto& tabs = r.w.form.get<TabStrip>("TabStrip2");
    tabs.set_tab_selected(tabs.tab_index("Debug_COM"), true);
    r.loop.advance(600);
    EXPECT_EQ(misfits(r.w), "") << "the debug page";
    r.w.form.get<Control>("comMastWindow").user_click();
    r.loop.advance(600);
    EXPECT_EQ(misfits(r.w), "") << "the shrunk window";
}

}  // namespace
