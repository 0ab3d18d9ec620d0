// The window under real mouse and keyboard events: each case acts on the shown window as a user does
// and expects the handler's effect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <QWheelEvent>
#include <functional>

#include "app/main_window.h"
#include "image/hex_view.h"
#include "sim/window_rig.h"

using namespace platform;

namespace {

// Drives the real window with Qt mouse, key and wheel events and checks the outcome through the
// form's controls, the Qt widgets behind them, the catalogue and the settings store. A rig loads
// and shows the window, finds widgets by object name and turns text positions and tree items into
// points to click. Two queues matter: loop.advance moves the rig's own loop, which the deferred
// save waits on, while processEvents delivers what Qt has queued. Each case of the table gets a
// new rig; two rigs share a store only where a test asks what the next start finds.
struct Rig : sim::Window_Rig<> {
    QWidget* window = nullptr;

    Rig() { start(); }
    // A start that finds what an earlier window stored.
    explicit Rig(sim::Temp_Store& kept) : Window_Rig(kept) { start(); }
    void start() {
        w.load();
        w.form.show();
        // Whatever the load has put off within this span runs here, not in the middle of a case.
        loop.advance(600);
        window = widget("Frame1")->window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The widget behind a control, by the name the form gives it.
    QWidget* widget(const char* name, int index = -1) {
        QString id = QString::fromUtf8(name);
        // A negative index means a control that stands alone; 0 is a real index, so ("LabMaxBaud",
        // 0) looks for "LabMaxBaud(0)".
        if (index >= 0) id += QStringLiteral("(%1)").arg(index);
        // The search covers the whole application, not one window, so two rigs alive at once would
        // offer two widgets under the same name.
        for (QWidget* q : QApplication::allWidgets())
            if (q->objectName() == id) return q;
        ADD_FAILURE() << "no widget " << id.toStdString();
        return nullptr;
    }
    // Where the mouse acts on a text box: a multi-line box takes it on its viewport.
    QWidget* surface(const char* name) {
        QWidget* q = widget(name);
        if (auto* te = qobject_cast<QPlainTextEdit*>(q)) return te->viewport();
        return q;
    }
    // A point of the control's own surface that no other widget covers.
    QPoint free_point(QWidget* q) {
        // Scans from the bottom right corner in steps of 3 pixels and stays off the edges: a
        // height of 100 tries y = 97, 94, ... 4. childAt gives the innermost visible child of the
        // window at that point, so a match with q rules out both its own children and anything
        // lying over it.
        for (int y = q->height() - 3; y > 2; y -= 3)
            for (int x = q->width() - 3; x > 2; x -= 3)
                if (window->childAt(q->mapTo(window, QPoint(x, y))) == q) return {x, y};
        ADD_FAILURE() << "no free point on " << q->objectName().toStdString();
        return {};
    }
    QPlainTextEdit* hex_box() { return static_cast<QPlainTextEdit*>(widget("txtBuffer2")); }
    // The point of character pos in the program view's front box.
    QPoint point_of(int pos) {
        // A separate cursor on the same document leaves the box's own caret and selection alone.
        // cursorRect answers in viewport coordinates, so the point must be used on viewport(), not
        // on the box itself.
        QTextCursor cur(hex_box()->document());
        cur.setPosition(pos);
        return hex_box()->cursorRect(cur).center();
    }
    // The first line shown at the top of the box: the view's text never scrolls inside it.
    int top_line() { return hex_box()->cursorForPosition(QPoint(2, 2)).blockNumber(); }
    // Clicks a tab of a strip as the user does, on its tab bar.
    void click_tab(const char* strip, int index) {
        auto* bar = widget(strip)->findChild<QTabBar*>();
        // An ASSERT in a helper or in a case's lambda leaves only that function; the case goes on
        // and its later checks still run.
        ASSERT_NE(bar, nullptr);
        // Strips count their tabs from 1 and QTabBar from 0: index 2 clicks tabRect(1).
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index - 1).center());
        QApplication::processEvents();
    }
    // Whether the whole of the control shows: shown, and not cut by any container it lies in.
    bool shown_whole(const char* name, int index = -1) {
        QWidget* q = widget(name, index);
        if (!q || !q->isVisible()) return false;
        QRect r = q->rect();
        for (QWidget* cur = q; cur->parentWidget() && !cur->isWindow(); cur = cur->parentWidget()) {
            // r starts in the control's own coordinates and is moved into those of the parent at
            // each step up, ending at the window. A control 20 wide at x = 90 in a container 100
            // wide spans 90 to 109, past the last column 99, and fails. Siblings lying over it are
            // not looked at.
            r.translate(cur->pos());
            if (!cur->parentWidget()->rect().contains(r)) return false;
        }
        return true;
    }
    void open_tree() {
        QTest::mouseClick(widget("Command3"), Qt::LeftButton);
        ASSERT_TRUE(ctl("TreeViewDevice").Visible());
    }
    QTreeWidget* tree() { return static_cast<QTreeWidget*>(widget("TreeViewDevice")); }
    QPoint point_of_node(const char* text) {
        // Models sit below family nodes, hence the recursive match. Exactly one hit is required: a
        // missing and a duplicated name both fail the test.
        const auto found = tree()->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        if (found.size() != 1) {
            ADD_FAILURE() << "no node " << text;
            return {};
        }
        // The scroll must come first: it opens collapsed parents and brings the item into view,
        // and visualItemRect is only of use for an item that is laid out. The rectangle is in
        // viewport coordinates.
        tree()->scrollToItem(found[0]);
        return tree()->visualItemRect(found[0]).center();
    }
    void pick(const char* model) {
        open_tree();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, point_of_node(model));
        // Lets the deferred save that follows a choice run, so callers start from a settled state.
        loop.advance(600);
    }
};

// Characters of the widget text before a row's first cell: the blank lines count one LF each here.
int widget_pos_of_cell(int row, int cell) {
    // 2 is the two blank lines and 10 the characters before the first cell. A row has 16 cells of
    // 3 characters, so 10 + 48 and one LF make the 59. Row 1, cell 4 gives 2 + 59 + 10 + 12 = 83.
    // The control's Text() has CR LF at line ends, so this number does not index that string.
    return 2 + row * 59 + 10 + 3 * cell;
}

// act plays the user and expect looks at the result on the same rig. expect may be left empty only
// in a table whose loop does not call it, as calling an empty std::function throws.
struct Case {
    const char* what;
    std::function<void(Rig&)> act;
    std::function<void(Rig&)> expect;
};

// Runs the table of single actions first, then the sequences that need more than one rig or a look
// at the window between steps: selections that are no choice, shrinking and restoring, and the
// mouse leaving the tree.
TEST(Real_Events, each_handler_runs_from_the_user_s_own_events) {
    const Case cases[] = {
        {"a click on a digit selects it and a key asks for the edit",
         [](Rig& r) {
             QTest::mouseClick(r.hex_box()->viewport(), Qt::LeftButton, {},
                               r.point_of(widget_pos_of_cell(0, 3)));
             EXPECT_EQ(r.ctl<TextBox>("txtBuffer2").SelLength(), 1);
             EXPECT_EQ(r.ctl<TextBox>("txtBuffer2").SelText(), "0");
             // The answer has to be waiting before the key is sent, because the question comes up
             // while the key is being handled.
             r.dialogs.answers.push_back(Answer::no);
             QTest::keyClick(r.hex_box(), Qt::Key_5);
         },
         [](Rig& r) {
             ASSERT_EQ(r.dialogs.shown.size(), 1u);
             EXPECT_EQ(r.dialogs.shown[0].text, "Update the buffer? / 修改缓冲区内容吗?");
         }},
        {"a click on a selected digit, then on another, selects the one clicked",
         [](Rig& r) {
             auto& box = r.ctl<TextBox>("txtBuffer2");
             QWidget* vp = r.hex_box()->viewport();
             const int first = widget_pos_of_cell(1, 4), other = widget_pos_of_cell(3, 7);
             QTest::mouseClick(vp, Qt::LeftButton, {}, r.point_of(first));
             const int selected = box.SelStart();
             // In a Qt text box a press on text already selected may be the start of a drag, so
             // this click can take another path than the first one. It must still end with the
             // same single digit selected.
             QTest::mouseClick(vp, Qt::LeftButton, {}, r.point_of(first));
             EXPECT_EQ(box.SelStart(), selected);
             EXPECT_EQ(box.SelLength(), 1);
             QTest::mouseClick(vp, Qt::LeftButton, {}, r.point_of(other));
             EXPECT_NE(box.SelStart(), selected);
         },
         [](Rig& r) {
             EXPECT_EQ(r.ctl<TextBox>("txtBuffer2").SelLength(), 1);
             EXPECT_EQ(r.ctl<TextBox>("txtBuffer2").SelText(), "0");
         }},
        {"a click on the name box opens the tree",
         [](Rig& r) { QTest::mouseClick(r.surface("txtDevice"), Qt::LeftButton); },
         [](Rig& r) {
             EXPECT_TRUE(r.ctl("TreeViewDevice").Visible());
             EXPECT_FALSE(r.ctl("txtDevice").Visible());
         }},
        {"keys typed into the name box after a pick change nothing",
         [](Rig& r) {
             r.pick("VRK36C55RD+");
             QTest::keyClicks(r.widget("txtDevice"), " 2");
             QTest::keyClick(r.widget("txtDevice"), Qt::Key_Backspace);
             // Typing, erasing and pasting are separate ways into a line edit, so each is tried;
             // the clipboard is filled first so that the paste has something to insert.
             QApplication::clipboard()->setText(QStringLiteral("8"));
             QTest::keyClick(r.widget("txtDevice"), Qt::Key_V, Qt::ControlModifier);
         },
         [](Rig& r) {
             EXPECT_EQ(r.ctl("txtDevice").Caption(), "VRK36C55RD+");
             // The control's caption alone would not show an edit that reached only the Qt widget,
             // so both are compared.
             EXPECT_EQ(static_cast<QLineEdit*>(r.widget("txtDevice"))->text(), QStringLiteral("VRK36C55RD+"));
         }},
        {"a click on the arrow button opens the tree", [](Rig& r) { r.open_tree(); },
         [](Rig& r) { EXPECT_TRUE(r.ctl("TreeViewDevice").Visible()); }},
        {"a move over a control inside a step frame keeps the tree open",
         [](Rig& r) {
             r.open_tree();
             QWidget* label = r.widget("LabMaxBaud", 0);
             // The counterpart of the last loop in this test: there the move lands on a frame's
             // bare surface and closes the tree, here it lands on a label and must not.
             QTest::mouseMove(label, QPoint(3, 3));
         },
         [](Rig& r) { EXPECT_TRUE(r.ctl("TreeViewDevice").Visible()); }},
        {"a click on a family node keeps the tree open",
         [](Rig& r) {
             r.open_tree();
             auto* tree = r.widget("TreeViewDevice");
             QTest::mouseClick(static_cast<QAbstractScrollArea*>(tree)->viewport(), Qt::LeftButton, {},
                               QPoint(60, 6));
         },
         [](Rig& r) { EXPECT_TRUE(r.ctl("TreeViewDevice").Visible()); }},
        {"a click on a model node picks it and closes the tree",
         [](Rig& r) {
             r.open_tree();
             auto* tree = static_cast<QTreeWidget*>(r.widget("TreeViewDevice"));
             const auto found =
                 tree->findItems(QStringLiteral("VRK36C52RC"), Qt::MatchExactly | Qt::MatchRecursive);
             ASSERT_EQ(found.size(), 1);
             tree->scrollToItem(found[0]);
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
         },
         [](Rig& r) {
             EXPECT_FALSE(r.ctl("TreeViewDevice").Visible());
             EXPECT_EQ(r.ctl("txtDevice").Caption(), "VRK36C52RC");
             // The box shows the name, but the catalogue's selection is what the unchosen cases
             // below compare and find stored, so both must follow the click.
             EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK36C52RC");
         }},
        {"a model picked in the tree shows its application range once the deferred save has run",
         [](Rig& r) {
             r.open_tree();
             auto* tree = static_cast<QTreeWidget*>(r.widget("TreeViewDevice"));
             const auto found =
                 tree->findItems(QStringLiteral("VRK36C516RD+"), Qt::MatchExactly | Qt::MatchRecursive);
             ASSERT_EQ(found.size(), 1);
             tree->scrollToItem(found[0]);
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
             r.loop.advance(600);
             // The save runs on the rig's loop; this second step delivers the Qt events it may
             // have queued for the widgets.
             QApplication::processEvents();
         },
         [](Rig& r) {
             EXPECT_EQ(r.ctl<TextBox>("txtISP_reange", 0).Text(), "0000");
             // 0000 to F7FF is 0xF800 bytes, or 62 KB.
             EXPECT_EQ(r.ctl<TextBox>("txtISP_reange", 1).Text(), "F7FF");
             auto* shown = qobject_cast<QLineEdit*>(r.widget("txtISP_reange", 1));
             ASSERT_NE(shown, nullptr);
             EXPECT_EQ(shown->text(), QStringLiteral("F7FF"));
         }},
        {"the debug tab shows the cyclic-send interval box and its unit whole",
         [](Rig& r) { r.click_tab("TabStrip2", 2); },
         [](Rig& r) {
             EXPECT_TRUE(r.ctl("fraDebug").Visible());
             for (const char* n : {"comSpreadAutoSend", "Label22", "texSpreadSendCycle", "Label23"})
                 EXPECT_TRUE(r.shown_whole(n)) << n;
         }},
        {"a drag on the splitter widens the right panel and stores its width",
         [](Rig& r) {
             r.click_tab("TabStrip2", 2);
             QWidget* split = r.widget("ImgSplitter");
             const QPoint at(split->width() / 2, split->height() / 2);
             QTest::mousePress(split, Qt::LeftButton, {}, at);
             // Points are relative to the splitter, so smaller x means a drag to the left, which
             // widens the panel on the right. The checks ask for no exact width, only for more
             // than the default and for agreement between store, shell and frame.
             QTest::mouseMove(split, at - QPoint(20, 0));
             QTest::mouseMove(split, at - QPoint(40, 0));
             QTest::mouseRelease(split, Qt::LeftButton, {}, at - QPoint(40, 0));
             QApplication::processEvents();
         },
         [](Rig& r) {
             // The fallback "0" makes a width that was not stored fail the next comparison instead
             // of throwing in stoi.
             const int stored = std::stoi(r.store.get(shell::app_title, "Settings", "Frame24_Width", "0"));
             EXPECT_GT(stored, shell::default_Frame24_Width);
             EXPECT_EQ(r.w.shell.Frame24_Width(), stored);
             EXPECT_EQ(r.ctl("Frame24").Width(), stored - 50);
             EXPECT_FALSE(r.ctl("picSplitter").Visible());
             EXPECT_TRUE(r.shown_whole("texSpreadSendCycle"));
         }},
        {"Page Down moves the program view by 16 rows",
         [](Rig& r) {
             QTest::mouseClick(r.hex_box()->viewport(), Qt::LeftButton, {},
                               r.point_of(widget_pos_of_cell(2, 0)));
             QTest::keyClick(r.hex_box(), Qt::Key_PageDown);
         },
         [](Rig& r) {
             // Bar 0 belongs to the program view and bar 1 to the data view.
             EXPECT_EQ(r.ctl<VScrollBar>("vscFile", 0).Value(), 16);
             EXPECT_EQ(r.top_line(), 0);
             // Two CR LF pairs and nine characters of the first row make 13. The address 000100 is
             // 16 rows of 16 bytes.
             EXPECT_EQ(r.ctl<TextBox>("txtBuffer2").Text().substr(0, 13), "\r\n\r\n 000100  ");
         }},
        {"Down past the last row scrolls the image, not the text",
         [](Rig& r) {
             const int rows = static_cast<int>(image::hex_view_rows(r.ctl("txtBuffer2").Height()));
             QTest::mouseClick(r.hex_box()->viewport(), Qt::LeftButton, {},
                               r.point_of(widget_pos_of_cell(rows - 1, 0)));
             // Starting on the row with index rows - 1, three presses leave the bar at 2, so one
             // of them passes without scrolling.
             for (int i = 0; i < 3; ++i) QTest::keyClick(r.hex_box(), Qt::Key_Down);
         },
         [](Rig& r) {
             EXPECT_EQ(r.ctl<VScrollBar>("vscFile", 0).Value(), 2);
             EXPECT_EQ(r.top_line(), 0);
         }},
        {"the wheel over the view moves its bar, not the text",
         [](Rig& r) {
             QWidget* vp = r.hex_box()->viewport();
             QPoint p(100, 100);
             // An angle delta of -120 is one notch towards the user, which scrolls down. It goes
             // to the viewport, where a scroll area receives its wheel events, and sendEvent
             // returns only after handling, so the local event object lives long enough.
             QWheelEvent wheel(p, vp->mapToGlobal(p), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(vp, &wheel);
         },
         [](Rig& r) {
             EXPECT_GT(r.ctl<VScrollBar>("vscFile", 0).Value(), 0);
             EXPECT_EQ(r.top_line(), 0);
         }},
        {"Page Down in the data view moves it by 16 rows",
         [](Rig& r) {
             // The data view is brought up through its control, not by clicks, because only the
             // key inside it is under test here.
             r.ctl("frmDataFlash").set_Visible(true);
             r.ctl("frmDataFlash").ZOrder(0);
             auto* box = static_cast<QPlainTextEdit*>(r.widget("tetDataFlash2"));
             QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(100, 60));
             QTest::keyClick(box, Qt::Key_PageDown);
         },
         [](Rig& r) { EXPECT_EQ(r.ctl<VScrollBar>("vscFile", 1).Value(), 16); }},
        {"a taller window redraws the view with its new rows and widens the option lines",
         [](Rig& r) {
             r.window->resize(1400, 900);
             QApplication::processEvents();
         },
         [](Rig& r) {
             const auto rows = image::hex_view_rows(r.ctl("txtBuffer2").Height());
             EXPECT_GT(rows, 19);
             const std::string text = r.ctl<TextBox>("txtBuffer2").Text();
             std::int64_t lines = 0;
             // Steps past each pair found and counts one per row plus the two blank lines at the
             // top: 20 rows give 22.
             for (std::size_t i = 0; (i = text.find("\r\n", i)) != std::string::npos; i += 2) ++lines;
             EXPECT_EQ(lines, rows + 2);
             for (int i = 8; i <= 13; ++i)
                 EXPECT_EQ(r.ctl("Picture2", i).Width(), r.ctl("Frame12").Width() - 300) << i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop, so a tab, selection or stored value left by one case does not
        // reach the next.
        Rig r;
        c.act(r);
        c.expect(r);
    }
    // The tree's selection moved by the keys or by a drag, then left without a click, is no choice:
    // neither this run nor the next start uses it.
    const Case unchosen[] = {
        {"arrow keys, then Escape",
         [](Rig& r) {
             r.open_tree();
             for (int i = 0; i < 3; ++i) QTest::keyClick(r.tree(), Qt::Key_Down);
             QTest::keyClick(r.tree(), Qt::Key_Escape);
         },
         {}},
        {"a press on one model dragged to another, then Escape",
         [](Rig& r) {
             r.open_tree();
             QWidget* vp = r.tree()->viewport();
             const QPoint from = r.point_of_node("VRK36C54RD+"), to = r.point_of_node("VRK36C58RD+");
             QTest::mousePress(vp, Qt::LeftButton, {}, from);
             // In a move no button changes, so the button is NoButton, while the set of held
             // buttons carries LeftButton; without that the tree would see a plain hover, not a
             // drag.
             QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                              Qt::NoModifier);
             QApplication::sendEvent(vp, &move);
             QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
             QTest::keyClick(r.tree(), Qt::Key_Escape);
         },
         {}},
    };
    for (const Case& c : unchosen) {
        SCOPED_TRACE(c.what);
        // Declared outside the inner block because it must outlive the first rig and be handed to
        // the second.
        sim::Temp_Store kept;
        {
            Rig r(kept);
            // A real choice comes first, so there is a known model that the later selection could
            // wrongly replace.
            r.pick("VRK36C52RC");
            c.act(r);
            EXPECT_FALSE(r.ctl("TreeViewDevice").Visible());
            EXPECT_NE(r.ctl<TreeView>("TreeViewDevice").selected(), "VRK36C52RC");  // the keys moved it
            EXPECT_EQ(r.w.catalogue.selected_MCU.name, "VRK36C52RC");
            // Changing the port makes the save run for a reason unrelated to the tree. If the save
            // took the model from the tree's selection, the wrong name would be written now.
            r.ctl<ComboBox>("combCommPort").user_select(3);  // arms the deferred save
            r.loop.advance(600);
            EXPECT_EQ(kept.get(shell::app_title, "Settings", "DeviceProducts", ""), "VRK36C52RC");
        }
        // The first rig is gone by this point, so the name search can find only the new window's
        // widgets.
        Rig again(kept);
        EXPECT_EQ(again.w.catalogue.selected_MCU.name, "VRK36C52RC");
    }

    // "收缩主窗体" after the user moved the window keeps its right edge; restore after a further move
    // puts it back by the same width, at the height where the user left it.
    {
        Rig r;
        r.click_tab("TabStrip2", 2);
        r.window->move(40, 20);
        QApplication::processEvents();
        const QRect before = r.window->frameGeometry();
        QTest::mouseClick(r.widget("comMastWindow"), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(r.ctl("comMastWindow").Caption(), "恢复主窗体");
        QRect shrunk = r.window->frameGeometry();
        EXPECT_EQ(shrunk.right(), before.right());
        EXPECT_EQ(shrunk.top(), before.top());
        // The right edge holds while 393 pixels go, so the left edge moves from 40 to 433.
        EXPECT_EQ(shrunk.width(), before.width() - 393);
        r.window->move(500, 60);
        QApplication::processEvents();
        // Taken again after the move, since the restore is measured from where the small window
        // now stands.
        shrunk = r.window->frameGeometry();
        QTest::mouseClick(r.widget("comMastWindow"), Qt::LeftButton);
        QApplication::processEvents();
        const QRect restored = r.window->frameGeometry();
        EXPECT_EQ(restored.right(), shrunk.right());
        EXPECT_EQ(restored.top(), 60);
        EXPECT_EQ(restored.width(), before.width());
        // The form counts 15 units to a pixel. With the small window at 500 and its right edge
        // kept, the restored left is 500 - 393 = 107, which is 1605 for the form.
        EXPECT_DOUBLE_EQ(r.w.form.Left(), restored.left() * 15.0);
    }

    // A move without a button over the free surface of each step frame closes the open tree.
    for (const char* frame : {"Frame1", "Frame5", "Frame3", "Frame2"}) {
        SCOPED_TRACE(frame);
        Rig r;
        r.open_tree();
        QWidget* f = r.widget(frame);
        // The point must be bare frame: a move over a child control goes to that control and, as
        // the label case shows, leaves the tree open.
        QTest::mouseMove(f, r.free_point(f));
        EXPECT_FALSE(r.ctl("TreeViewDevice").Visible());
        EXPECT_TRUE(r.ctl("txtDevice").Visible());
    }
}

}  // namespace
