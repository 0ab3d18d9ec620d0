// The bridge under real mouse events, kind by kind: the order of the events a click raises, Click on
// the kinds that have no click signal of their own, moves without a button, and mouse events that
// belong to the control under the pointer only.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <string>

#include "platform/controls.h"
#include "platform/event_loop.h"

using namespace platform;

namespace {

// Handlers of all the controls write to one log, as name, event and button number followed by a
// space. Comparing the whole string thus checks the order of events and also that no other control
// raised one.
struct Bridge : ::testing::Test {
    Virtual_Event_Loop loop;
    Form form{loop, "bridge"};
    std::string log;
    QWidget* window = nullptr;

    void SetUp() override {
        form.build({
            {.kind = Kind::Frame,
             .name = "fra",
             .left = 0,
             .top = 0,
             .width = 6000,
             .height = 3000,
             .caption = "frame"},
            {.kind = Kind::Label,
             .name = "lab",
             .container = "fra",
             .left = 300,
             .top = 300,
             .width = 1500,
             .height = 300,
             .caption = "label"},
            {.kind = Kind::TextBox, .name = "txt", .left = 300, .top = 3300, .width = 1500, .height = 300},
            {.kind = Kind::TextBox,
             .name = "memo",
             .left = 2100,
             .top = 3300,
             .width = 1500,
             .height = 900,
             .style = multi_line | locked},
            {.kind = Kind::PictureBox, .name = "pic", .left = 300, .top = 4500, .width = 900, .height = 600},
            {.kind = Kind::Image, .name = "img", .left = 1500, .top = 4500, .width = 300, .height = 300},
            {.kind = Kind::CommandButton,
             .name = "cmd",
             .left = 2100,
             .top = 4500,
             .width = 900,
             .height = 300,
             .caption = "go"},
        });
        for (const char* n : {"fra", "lab", "txt", "memo", "pic", "img", "cmd"}) {
            Control& c = *form.find(n);
            // The handlers run long after this loop has ended, so each keeps its own copy of the
            // name.
            std::string id = n;
            c.MouseDown = [this, id](int b, int, double, double) {
                log += id + ".down" + std::to_string(b) + " ";
            };
            c.MouseUp = [this, id](int b, int, double, double) {
                log += id + ".up" + std::to_string(b) + " ";
            };
            c.MouseMove = [this, id](int b, int, double, double) {
                log += id + ".move" + std::to_string(b) + " ";
            };
            c.Click = [this, id] { log += id + ".click "; };
        }
        form.show();
        // Any control's widget leads to the window; it has to be exposed before the tests send it
        // mouse events.
        window = surface("fra")->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Gives the widget that mouse events must be sent to. A scroll area takes them on its
    // viewport, so for such a widget that is returned instead of the widget found by name.
    QWidget* surface(const char* name) {
        for (QWidget* q : QApplication::allWidgets())
            if (q->objectName() == QString::fromUtf8(name)) {
                if (auto* area = qobject_cast<QAbstractScrollArea*>(q)) return area->viewport();
                return q;
            }
        ADD_FAILURE() << name;
        return nullptr;
    }
};

TEST_F(Bridge, a_click_raises_down_up_click_on_the_control_under_the_pointer_only) {
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {
        {"txt", "txt.down1 txt.up1 txt.click "},
        {"memo", "memo.down1 memo.up1 memo.click "},
        {"lab", "lab.down1 lab.up1 lab.click "},  // not the frame it lies in
        {"fra", "fra.down1 fra.up1 fra.click "},
        {"pic", "pic.down1 pic.up1 pic.click "},
        {"img", "img.down1 img.up1 img.click "},
        {"cmd", "cmd.down1 cmd.up1 cmd.click "},  // the button's own signal, after MouseUp
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, since the expected strings cover one click only.
        log.clear();
        QWidget* w = surface(c.name);
        // A free point of the frame lies below its label.
        const QPoint p = std::string(c.name) == "fra" ? QPoint(200, 150) : QPoint(5, 5);
        // Sends a press and a release at the same point, given in the widget's own coordinates.
        QTest::mouseClick(w, Qt::LeftButton, {}, p);
        EXPECT_EQ(log, c.expect) << c.name;
    }
}

TEST_F(Bridge, a_right_click_is_no_click_and_a_release_outside_is_none_either) {
    QWidget* w = surface("txt");
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
    // The left button is logged as 1 and the right one as 2; the right one raises down and up but
    // no Click.
    EXPECT_EQ(log, "txt.down2 txt.up2 ");
    log.clear();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    // The point is 40 pixels past the right edge. The box that took the press still gets the
    // MouseUp, but Click needs the release to fall inside it.
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(w->width() + 40, 5));
    EXPECT_EQ(log, "txt.down1 txt.up1 ");
}

TEST_F(Bridge, moves_without_a_button_reach_the_control_under_the_pointer) {
    QTest::mouseMove(surface("fra"), QPoint(200, 150));
    // The label lies in the frame, yet its move must not be logged for the frame a second time.
    // The 0 in the log stands for no button held.
    QTest::mouseMove(surface("lab"), QPoint(5, 5));
    EXPECT_EQ(log, "fra.move0 lab.move0 ");
}

}  // namespace
