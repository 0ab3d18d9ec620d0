/*
 * Exercises the control layer through its callers' eyes: forms are built from design tables,
 * handlers are assigned as function members, and counters or a log string show which events a
 * setter or a simulated user action raised. The tests run on a virtual clock, so timers fire
 * without real waiting. Setters answer a bad value with false and leave the old state, while
 * misuse of the form or the loop throws. Where the drawn state matters, the form is shown and the
 * Qt widget behind a control is found by its object name and compared with what the control
 * reports.
 */
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/event_loop.h"

using namespace platform;

namespace {

// The two opt buttons share the container fra and other lies outside it, so exclusion can be
// checked within a group and across groups. cob accepts only its list items, while edit takes free
// text.
struct Controls : ::testing::Test {
    // The form is given the loop, so the loop is declared first: it is constructed before the form
    // and destroyed after it.
    Virtual_Event_Loop loop;
    Form form{loop, "test"};
    void SetUp() override {
        form.build({
            {.kind = Kind::Frame, .name = "fra", .left = 0, .top = 0, .width = 3000, .height = 2000},
            {.kind = Kind::OptionButton, .name = "opt", .index = 0, .container = "fra", .caption = "a"},
            {.kind = Kind::OptionButton, .name = "opt", .index = 1, .container = "fra", .caption = "b"},
            {.kind = Kind::OptionButton, .name = "other", .caption = "elsewhere"},
            {.kind = Kind::CheckBox, .name = "che", .container = "fra"},
            {.kind = Kind::ComboBox, .name = "cob", .caption = "", .items = "x|y|z", .style = list_only},
            {.kind = Kind::ComboBox, .name = "edit", .caption = "free", .items = "one|two"},
            {.kind = Kind::TextBox, .name = "txt", .style = multi_line},
            {.kind = Kind::VScrollBar, .name = "vsc", .index = 0},
            {.kind = Kind::TabStrip, .name = "tabs", .items = "first=k1|second|third=k3"},
            {.kind = Kind::Label, .name = "lab"},
            {.kind = Kind::Timer, .name = "Timer3", .interval = 500},
        });
    }
};

TEST_F(Controls, lookup_by_name_and_index_and_arrays) {
    EXPECT_EQ(form.find("opt", 1)->Caption(), "b");
    EXPECT_EQ(form.find("opt"), nullptr);  // an array is addressed by member
    EXPECT_EQ(form.find("nothing"), nullptr);
    EXPECT_EQ(form.members("opt").size(), 2u);
    EXPECT_EQ(form.find("opt", 0)->container(), form.find("fra"));
    // The kind asked for must match the control: lab is a Label, so asking for a TextBox throws
    // instead of returning something unusable.
    EXPECT_THROW(form.get<TextBox>("lab"), std::logic_error);
    // A taken name without an index cannot be added again; the first control is not silently
    // replaced.
    EXPECT_THROW(form.add({.kind = Kind::Label, .name = "lab"}), std::logic_error);
}

TEST_F(Controls, values_set_from_code_raise_click_like_a_user) {
    int clicks = 0, other = 0;
    auto& a = form.get<OptionButton>("opt", 0);
    auto& b = form.get<OptionButton>("opt", 1);
    auto& c = form.get<CheckBox>("che");
    a.Click = [&] { ++clicks; };
    c.Click = [&] { ++clicks; };
    form.get<OptionButton>("other").Click = [&] { ++other; };
    a.set_Value(true);
    EXPECT_EQ(clicks, 1);
    a.set_Value(true);  // no change, no click
    EXPECT_EQ(clicks, 1);
    c.set_Value(1);
    EXPECT_EQ(clicks, 2);
    // An out-of-range state is reported by the return value, not by an exception.
    EXPECT_FALSE(c.set_Value(3));
    // One container's buttons exclude each other; another container's are untouched.
    form.get<OptionButton>("other").set_Value(true);
    // Switching b on switches a off. The count in clicks is not looked at after this point, so the
    // test leaves open whether a raises Click when another button turns it off.
    b.set_Value(true);
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(form.get<OptionButton>("other").Value());
    // All of a group may be off.
    b.set_Value(false);
    EXPECT_FALSE(a.Value());
    EXPECT_FALSE(b.Value());
    // The single click is from the set_Value(true) on other itself; the changes within fra raised
    // none there.
    EXPECT_EQ(other, 1);
}

TEST_F(Controls, user_clicks_do_nothing_on_a_disabled_control) {
    auto& c = form.get<CheckBox>("che");
    c.set_Enabled(false);
    c.user_click();
    EXPECT_EQ(c.Value(), 0);
    c.set_Enabled(true);
    // The check box is enabled again here and only its container is hidden, so user_click has to
    // take the container's state into account too.
    form.get<Frame>("fra").set_Visible(false);
    c.user_click();
    EXPECT_EQ(c.Value(), 0);
}

TEST_F(Controls, combo_list_index_outside_the_list_is_refused) {
    auto& cob = form.get<ComboBox>("cob");
    int clicks = 0;
    cob.Click = [&] { ++clicks; };
    // Three items give the valid indexes 0 to 2, with -1 for no selection. That makes 3 and -2 the
    // nearest values outside on either side.
    ASSERT_TRUE(cob.set_ListIndex(2));
    EXPECT_EQ(cob.Text(), "z");
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(cob.set_ListIndex(3));
    EXPECT_FALSE(cob.set_ListIndex(-2));
    EXPECT_EQ(cob.ListIndex(), 2);  // neither clamped nor cleared
    // With list_only, setting the text is a way of selecting: a text that is no item is refused,
    // and "x" moves the index from 2 to 0.
    EXPECT_FALSE(cob.set_Text("nope"));
    EXPECT_TRUE(cob.set_Text("x"));
    EXPECT_EQ(cob.ListIndex(), 0);
    EXPECT_TRUE(cob.set_ListIndex(-1));
    EXPECT_EQ(cob.Text(), "");
}

TEST_F(Controls, text_changes_raise_change) {
    int changes = 0;
    auto& edit = form.get<ComboBox>("edit");
    edit.Change = [&] { ++changes; };
    // In an editable combo a text equal to an item also selects it: "two" is item 1 of one|two.
    // Setting it again changes nothing and raises no second Change.
    edit.set_Text("two");
    EXPECT_EQ(edit.ListIndex(), 1);
    edit.set_Text("two");
    EXPECT_EQ(changes, 1);
    auto& txt = form.get<TextBox>("txt");
    txt.Change = [&] { ++changes; };
    txt.set_Text("a\r\nb");
    // The counter is shared: one change from the combo and one from the text box.
    EXPECT_EQ(changes, 2);
    txt.set_Text("a\r\nb");
    EXPECT_EQ(changes, 2);
}

TEST_F(Controls, text_positions_count_cr_lf_as_two) {
    auto& txt = form.get<TextBox>("txt");
    txt.set_Text("\r\nab\r\ncd");
    // Two line ends of two characters each plus ab and cd make 8. Position 6 is therefore just
    // past the second line end, where cd starts.
    EXPECT_EQ(txt.length(), 8);
    ASSERT_TRUE(txt.set_SelStart(6));
    ASSERT_TRUE(txt.set_SelLength(2));
    EXPECT_EQ(txt.SelText(), "cd");
    // A start past the end is accepted and pulled back to the length, 8, while a negative one is
    // refused.
    EXPECT_TRUE(txt.set_SelStart(100));
    EXPECT_EQ(txt.SelStart(), 8);
    EXPECT_FALSE(txt.set_SelStart(-1));
    // Position 4 lies between ab and its line end. The X goes in there and the caret moves behind
    // it, to 5.
    txt.set_SelStart(4);
    txt.user_type("X");
    EXPECT_EQ(txt.Text(), "\r\nabX\r\ncd");
    EXPECT_EQ(txt.SelStart(), 5);
}

TEST_F(Controls, scroll_bar_and_sizes_refuse_bad_values) {
    auto& vsc = form.get<VScrollBar>("vsc", 0);
    int changes = 0;
    vsc.Change = [&] { ++changes; };
    // The maximum has to be raised before the value, which may go up to it inclusively: 64 fits
    // and 65 does not.
    ASSERT_TRUE(vsc.set_Max(64));
    EXPECT_TRUE(vsc.set_Value(64));
    EXPECT_FALSE(vsc.set_Value(65));
    EXPECT_FALSE(vsc.set_Value(-1));
    // The largest signed 16-bit number is 32767, so this is the first one too big.
    EXPECT_FALSE(vsc.set_Max(32768));  // 16 bits
    EXPECT_EQ(vsc.Value(), 64);
    // Only the accepted move to 64 counts; setting the maximum and the refused values raised no
    // Change.
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(vsc.set_Max(10));  // a maximum below the value pulls it in
    EXPECT_EQ(vsc.Value(), 10);
    auto& lab = form.get<Label>("lab");
    EXPECT_FALSE(lab.set_Width(-1));
    EXPECT_FALSE(lab.set_Height(-0.5));
    EXPECT_TRUE(lab.set_Width(100.5));  // halves are kept as they are
    EXPECT_DOUBLE_EQ(lab.Width(), 100.5);
}

TEST_F(Controls, tab_strip_by_key_and_index) {
    auto& tabs = form.get<TabStrip>("tabs");
    int clicks = 0;
    tabs.Click = [&] { ++clicks; };
    // In the items text the part after = is a tab's key. Tabs count from 1, and 0 means not found:
    // "second" is a caption without a key, so it gives 0.
    EXPECT_EQ(tabs.tab_index("k3"), 3);
    EXPECT_EQ(tabs.tab_index("second"), 0);
    EXPECT_EQ(tabs.selected_index(), 1);
    tabs.user_click_tab(2);
    EXPECT_EQ(tabs.selected_index(), 2);
    EXPECT_EQ(clicks, 1);
    // Deselecting the selected tab does not pass the selection to a neighbour; the index becomes
    // 0, for none.
    tabs.set_tab_selected(2, false);
    EXPECT_EQ(tabs.selected_index(), 0);
    EXPECT_FALSE(tabs.set_tab_caption(4, "x"));
}

// A press on the real tab bar: a tab that the Click handler refuses is not left drawn selected.
TEST_F(Controls, a_refused_tab_is_not_drawn_selected) {
    auto& tabs = form.get<TabStrip>("tabs");
    // The fixture's table gives the strip no size, and the presses below need tabs with room to be
    // hit.
    ASSERT_TRUE(tabs.set_Width(6000));
    ASSERT_TRUE(tabs.set_Height(1000));
    int clicks = 0;
    tabs.Click = [&] {
        ++clicks;
        // The handler refuses the third tab by deselecting it from inside its own Click, so the
        // control must cope with being changed while it raises the event.
        if (tabs.selected_index() == 3) tabs.set_tab_selected(3, false);
    };
    form.show();
    QTabBar* bar = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QTabBar*>(w); b && b->parentWidget()->objectName() == "tabs") bar = b;
    ASSERT_NE(bar, nullptr);
    // Here tab counts from 0, as QTabBar does, while the control counts from 1: press(1) selects
    // tab 2 and press(2) aims at tab 3. sendEvent delivers at once, so the results can be checked
    // right after the call.
    auto press = [&](int tab, QEvent::Type type) {
        QPointF p = bar->tabRect(tab).center();
        QMouseEvent down(type, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(bar, &up);
    };
    press(1, QEvent::MouseButtonPress);
    EXPECT_EQ(tabs.selected_index(), 2);
    EXPECT_EQ(bar->currentIndex(), 1);
    // Qt reports the second press of a double click as MouseButtonDblClick instead of a press, so
    // the refusal has to hold for both types.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        press(2, type);
        EXPECT_EQ(tabs.selected_index(), 0);
        EXPECT_EQ(bar->currentIndex(), 1);  // the tab shown before stays drawn selected
    }
    // One accepted press and two refused ones; a refused tab raises Click anew on the next press.
    EXPECT_EQ(clicks, 3);
}

TEST_F(Controls, focus_events_and_zorder) {
    std::string log;
    auto& a = form.get<OptionButton>("opt", 0);
    auto& c = form.get<CheckBox>("che");
    a.GotFocus = [&] { log += "a+"; };
    a.LostFocus = [&] { log += "a-"; };
    a.Validate = [&](bool&) { log += "av"; };
    c.GotFocus = [&] { log += "c+"; };
    EXPECT_TRUE(a.SetFocus());
    EXPECT_TRUE(c.SetFocus());
    // Moving the focus runs Validate on the control being left, then its LostFocus, and only then
    // GotFocus on the new one.
    EXPECT_EQ(log, "a+ava-c+");
    c.set_Enabled(false);
    EXPECT_FALSE(c.SetFocus());
    // Afterwards a has the higher stamp, although c comes later in the form's table.
    a.ZOrder(0);
    EXPECT_GT(a.z_stamp(), c.z_stamp());
}

TEST(Timers, one_shot_timer_on_the_virtual_clock) {
    Virtual_Event_Loop loop;
    Timer t(loop, 500);
    int ticks = 0;
    t.on_Timer = [&] {
        // The timer repeats until disabled, so a one-shot handler switches it off itself.
        t.set_Enabled(false);
        ++ticks;
    };
    t.set_Enabled(true);
    loop.advance(499);
    EXPECT_EQ(ticks, 0);
    // At 499 ms the tick is still due at 500. A restart would put it off to 999, and the advance
    // by 1 below would not reach it.
    t.set_Enabled(true);  // arming an armed timer does not restart it
    loop.advance(1);
    EXPECT_EQ(ticks, 1);
    loop.advance(5000);
    EXPECT_EQ(ticks, 1);
}

TEST(Timers, wait_until_advances_virtual_time_and_tracks_depth) {
    Virtual_Event_Loop loop;
    Timer t(loop, 5000);
    bool fired = false;
    int depth_inside = -1;
    t.on_Timer = [&] {
        t.set_Enabled(false);
        depth_inside = loop.wait_depth();
        fired = true;
    };
    t.set_Enabled(true);
    bool idle_ran = false;
    loop.wait_until([&] {
        // The work is handed over from inside the wait, at depth 1, and must have run by the time
        // wait_until returns.
        if (loop.wait_depth() == 1 && !idle_ran) loop.when_no_wait([&] { idle_ran = true; });
        return fired;
    });
    EXPECT_EQ(loop.now_ms(), 5000);
    EXPECT_EQ(depth_inside, 1);
    EXPECT_TRUE(idle_ran);
    // The virtual day starts at 08:00:00, so 5000 ms later the clock reads five seconds past.
    EXPECT_EQ(loop.time_of_day(), "08:00:05");
    // The timer is off by now, so nothing could ever make the condition true; the loop throws
    // instead of hanging.
    EXPECT_THROW(loop.wait_until([] { return false; }), std::logic_error);
}

TEST(Form_Close, a_refused_request_keeps_the_window_and_a_close_inside_a_wait_is_deferred) {
    Virtual_Event_Loop loop;
    Form form(loop, "t");
    int queries = 0, unloads = 0;
    // Only the first query cancels: the direct request below is refused, and the one made by the
    // timer goes through.
    form.QueryUnload = [&](bool& cancel, int) { cancel = ++queries == 1; };
    form.Unload = [&] { ++unloads; };
    EXPECT_FALSE(form.request_close());
    Timer t(loop, 10);
    bool done = false;
    t.on_Timer = [&] {
        t.set_Enabled(false);
        form.request_close();
        EXPECT_FALSE(form.unloaded());  // still inside the wait
        done = true;
    };
    t.set_Enabled(true);
    loop.wait_until([&] { return done; });
    EXPECT_TRUE(form.unloaded());
    // The refused request raised no Unload, and the deferred one raised it once.
    EXPECT_EQ(unloads, 1);
}

TEST(Form_Pointer, busy_pointer_is_set_once_and_restored) {
    Virtual_Event_Loop loop;
    Form form(loop, "t");
    form.set_MousePointer(11);
    // Qt stacks override cursors, so a second push for the same value would need a second restore;
    // the single reset below must be enough.
    form.set_MousePointer(11);
    EXPECT_EQ(form.MousePointer(), 11);
    form.set_MousePointer(0);
    EXPECT_EQ(form.MousePointer(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // no pointer left stacked
}

TEST(Form_Geometry, resize_is_raised_and_refused_while_maximised) {
    Virtual_Event_Loop loop;
    Form form(loop, "t");
    int resizes = 0;
    form.Resize = [&] { ++resizes; };
    EXPECT_TRUE(form.set_Width(9000));
    EXPECT_EQ(resizes, 1);
    EXPECT_DOUBLE_EQ(form.Width(), 9000);
    form.set_WindowState(Form::Window_State::maximized);
    // Size and position are both refused by return value while the window is maximised.
    EXPECT_FALSE(form.set_Width(8000));
    EXPECT_FALSE(form.set_Left(10));
}

}  // namespace

// A receive area grows by appends; it must look and copy exactly like a box given the whole text.
struct Appended_Text : ::testing::Test {
    Virtual_Event_Loop loop;
    Form form{loop, "test"};
    // Both boxes have the same width, height and font source, and differ in position and the
    // locked style, so equal text must wrap at equal places.
    void SetUp() override {
        // The box that can be typed into keeps its text in the widget as it is: the reference.
        form.build({
            {.kind = Kind::TextBox,
             .name = "grown",
             .left = 0,
             .top = 0,
             .width = 2825,
             .height = 2000,
             .style = multi_line | locked | scroll_v},
            {.kind = Kind::TextBox,
             .name = "whole",
             .left = 3000,
             .top = 0,
             .width = 2825,
             .height = 2000,
             .style = multi_line | scroll_v},
        });
        form.show();
    }
    static QPlainTextEdit* widget(const char* name) {
        for (QWidget* q : QApplication::allWidgets())
            if (q->objectName() == QString::fromUtf8(name)) return qobject_cast<QPlainTextEdit*>(q);
        // A function that returns a value cannot use the ASSERT macros, so the missing name is
        // recorded as a failure and null is returned.
        ADD_FAILURE() << "no widget " << name;
        return nullptr;
    }
    // The lines as the widget wraps them, from top to bottom.
    static std::vector<QString> shown_lines(const char* name) {
        std::vector<QString> lines;
        QTextDocument* doc = widget(name)->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            doc->documentLayout()->blockBoundingRect(b);  // lays out a block not drawn yet
            for (int i = 0; i < b.layout()->lineCount(); ++i) {
                QTextLine l = b.layout()->lineAt(i);
                lines.push_back(b.text().mid(l.textStart(), l.textLength()));
            }
        }
        return lines;
    }
    void expect_same_lines() {
        std::vector<QString> g = shown_lines("grown"), w = shown_lines("whole");
        // Guards against a pass on empty or barely filled boxes.
        EXPECT_GT(g.size(), 50u);
        // Runs over the shorter list, so the first differing line is reported before a mere
        // difference in count.
        for (std::size_t i = 0; i < std::min(g.size(), w.size()); ++i)
            ASSERT_EQ(g[i].toStdString(), w[i].toStdString()) << "line " << i;
        EXPECT_EQ(g.size(), w.size());
    }
};

TEST_F(Appended_Text, looks_selects_and_copies_as_the_whole_text) {
    auto& g = form.get<TextBox>("grown");
    auto& w = form.get<TextBox>("whole");
    // Hex pairs of varying widths in one paragraph, a text line, then more pairs.
    std::string text;
    // Pieces hold 7 to 11 pairs, so appends end at changing places within a wrapped line. The 120
    // steps give 1080 pairs, 3240 characters, plus 8 for the text line.
    for (int step = 0; step < 120; ++step) {
        std::string piece;
        for (int i = 0; i < 7 + step % 5; ++i) {
            static const char digits[] = "0123456789ABCDEF";
            // For step 1 and i 2 this is 31 + 14 = 45, written as "2D ".
            int b = (step * 31 + i * 7) & 255;
            piece += {digits[b >> 4], digits[b & 15], ' '};
        }
        if (step == 60) piece += "\r\nline\r\n";
        g.append_Text(piece);
        g.set_SelStart(g.length());
        text += piece;
    }
    w.set_Text(text);
    ASSERT_EQ(g.Text(), text);
    expect_same_lines();

    // A selection made in the widget (five lines up from the end) names the same text.
    for (const char* name : {"grown", "whole"}) {
        QPlainTextEdit* te = widget(name);
        QTextCursor cur = te->textCursor();
        cur.movePosition(QTextCursor::End);
        // Up moves by wrapped lines, not paragraphs, so both selections agree only if the wrapping
        // does.
        cur.movePosition(QTextCursor::Up, QTextCursor::KeepAnchor, 5);
        te->setTextCursor(cur);
    }
    EXPECT_GT(g.SelLength(), 50);
    EXPECT_EQ(g.SelStart(), w.SelStart());
    EXPECT_EQ(g.SelText(), w.SelText());
    widget("grown")->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w.SelText());

    // A new width wraps the text anew.
    g.set_Width(2000);
    w.set_Width(2000);
    expect_same_lines();
    // An append after the re-wrap must follow the new width. The variable text stays as it was, so
    // the tail below is cut without this addition.
    g.append_Text("AB CD ");
    w.set_Text(text + "AB CD ");
    expect_same_lines();

    // The text cut to its end, as a terminal keeps it short, and grown again.
    std::string tail = text.substr(text.size() - 1500);
    // Of 3248 characters the last 1500 start at 1748, past the text line that ends at 1649, so the
    // box now holds pairs only.
    g.set_Text(tail);
    w.set_Text(tail);
    expect_same_lines();
    for (int i = 0; i < 40; ++i) {
        g.append_Text("E1 07 5C ");
        tail += "E1 07 5C ";
    }
    // The reference gets the final text in one go, while the other box reached it by a replacement
    // and 40 appends.
    w.set_Text(tail);
    EXPECT_EQ(g.Text(), tail);
    expect_same_lines();
}
