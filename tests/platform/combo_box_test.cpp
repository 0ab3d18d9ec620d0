// An editable combo under real keys: what the user types is the text, as typed.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "platform/controls.h"
#include "platform/event_loop.h"
#include "platform/look.h"

using namespace platform;

namespace {

TEST(Combo_Keys, typed_text_is_kept_as_typed_and_enter_adds_no_item) {
    Virtual_Event_Loop loop;
    Form form{loop, "combo"};
    form.build({{.kind = Kind::ComboBox,
                 .name = "baud",
                 .left = 300,
                 .top = 300,
                 .width = 1500,
                 .height = 300,
                 .caption = "",
                 .items = "115200|57600|9600"}});
    auto& combo = form.get<ComboBox>("baud");
    int changes = 0;
    combo.Change = [&] { ++changes; };
    form.show();
    QComboBox* cb = nullptr;
    for (QWidget* q : QApplication::allWidgets())
        if (q->objectName() == QStringLiteral("baud")) cb = qobject_cast<QComboBox*>(q);
    ASSERT_TRUE(cb && cb->lineEdit());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cb->window()));
    cb->lineEdit()->setFocus();
    QTest::keyClicks(cb->lineEdit(), "11");
    EXPECT_EQ(combo.Text(), "11");  // no completion to "115200"
    EXPECT_EQ(changes, 2);
    QTest::keyClick(cb->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(cb->count(), 3);  // the widget's list is the control's list
    EXPECT_EQ(combo.Text(), "11");
}

// The drop-down list of a box narrower than its items: the delegate cuts an item whose size hint
// exceeds the list's width ("C...0" for COM10), so every hint fits the opened list.
TEST(Combo_Popup, the_opened_list_is_as_wide_as_its_widest_item) {
    apply_window_look();
    Virtual_Event_Loop loop;
    Form form{loop, "combo"};
    std::string ports;
    for (int i = 1; i <= 16; ++i) ports += (i > 1 ? "|COM" : "COM") + std::to_string(i);
    form.build({{.kind = Kind::ComboBox,
                 .name = "port",
                 .left = 300,
                 .top = 300,
                 .width = 780,
                 .height = 300,
                 .items = ports.c_str()}});
    form.show();
    QComboBox* cb = nullptr;
    for (QWidget* q : QApplication::allWidgets())
        if (q->objectName() == QStringLiteral("port")) cb = qobject_cast<QComboBox*>(q);
    ASSERT_TRUE(cb && cb->isEditable());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cb->window()));
    cb->showPopup();
    QAbstractItemView* v = cb->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v->window()));
    EXPECT_GT(v->window()->width(), cb->width());
    for (int i = 0; i < cb->count(); ++i) {
        const QModelIndex idx = v->model()->index(i, 0);
        EXPECT_LE(v->sizeHintForIndex(idx).width(), v->viewport()->width()) << cb->itemText(i).toStdString();
    }
    cb->hidePopup();
}

}  // namespace
