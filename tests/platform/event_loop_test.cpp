#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/controls.h"

using namespace platform;

namespace {

// The serial procedures yield with bare do_events loops; the window must not go from under them.
TEST(Form_Close, a_close_inside_a_bare_yield_waits_for_the_outermost_yield) {
    Virtual_Event_Loop loop;
    Form form(loop, "t");
    int unloads = 0;
    form.Unload = [&] { ++unloads; };
    Timer closer(loop, 10);
    bool unloaded_inside = true;
    closer.on_Timer = [&] {
        closer.set_Enabled(false);
        form.request_close();
        unloaded_inside = form.unloaded();
    };

    closer.set_Enabled(true);
    loop.do_events();  // the closer fires inside this yield
    EXPECT_FALSE(unloaded_inside);
    EXPECT_TRUE(form.unloaded());
    EXPECT_EQ(unloads, 1);

    // A bare yield nested in a wait holds the close until the wait returns.
    Form second(loop, "t2");
    closer.on_Timer = [&] {
        closer.set_Enabled(false);
        second.request_close();
    };
    closer.set_Enabled(true);
    bool after_inner_yield = true;
    loop.wait_until([&] {
        loop.do_events();
        after_inner_yield = second.unloaded();
        return true;
    });
    EXPECT_FALSE(after_inner_yield);
    EXPECT_TRUE(second.unloaded());
}

TEST(Timers, a_handler_that_yields_is_not_re_entered_by_its_own_ticks) {
    Virtual_Event_Loop loop;
    Timer t(loop, 10);
    Timer release(loop, 45);
    bool released = false;
    release.on_Timer = [&] {
        release.set_Enabled(false);
        released = true;
    };
    int depth = 0, deepest = 0;
    std::vector<std::int64_t> starts;
    t.on_Timer = [&] {
        deepest = std::max(deepest, ++depth);
        starts.push_back(loop.now_ms());
        if (starts.size() == 1) loop.wait_until([&] { return released; });  // yields through 20..40
        --depth;
    };
    t.set_Enabled(true);
    release.set_Enabled(true);
    loop.advance(60);
    EXPECT_EQ(deepest, 1);
    // The ticks due while the first run waited are dropped; the schedule goes on one interval apart.
    EXPECT_EQ(starts, (std::vector<std::int64_t>{10, 50, 60}));
}

// Time-outs of the real loop are timer ids, which the event dispatcher hands out again as soon as one
// is released: a handle that fired or was cancelled must not reach the time-out that got its id.
TEST(Real_Timers, a_spent_handle_never_touches_a_later_time_out) {
    Real_Event_Loop loop;
    bool late = false;
    auto guard = loop.schedule_at(loop.now_ms() + 5000, [&] { late = true; });

    // Cancelling a fired handle, inside its own handler, after a new time-out took its id.
    bool second_ran = false;
    Event_Loop::Handle first = 0;
    first = loop.schedule_at(loop.now_ms(), [&] {
        loop.schedule_at(loop.now_ms(), [&] { second_ran = true; });
        loop.cancel(first);
    });
    loop.wait_until([&] { return second_ran || late; });
    EXPECT_TRUE(second_ran);

    // A time-out cancelled by one that fires before it, possibly in the same pass, never runs; a
    // cancelled handle cancelled again leaves the next one alone.
    bool cancelled_ran = false, last_ran = false;
    Event_Loop::Handle victim = 0;
    loop.schedule_at(loop.now_ms() + 1, [&] {
        loop.cancel(victim);
        loop.schedule_at(loop.now_ms() + 1, [&] { last_ran = true; });
        loop.cancel(victim);
    });
    victim = loop.schedule_at(loop.now_ms() + 1, [&] { cancelled_ran = true; });
    loop.wait_until([&] { return last_ran || late; });
    loop.do_events();
    EXPECT_TRUE(last_ran);
    EXPECT_FALSE(cancelled_ran);
    loop.cancel(guard);
}

}  // namespace
