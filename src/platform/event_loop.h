#pragma once
// Time and waiting. Everything runs on one thread: a wait is a loop that yields to the message loop
// and polls flags, and time-outs are timers. Tests use the virtual loop, where time moves only when
// the program waits, so a 5 s time-out costs no wall time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Event_Loop {
public:
    using Handle = std::uint64_t;
    virtual ~Event_Loop() = default;

    // Milliseconds since the loop was made (monotonic).
    virtual std::int64_t now_ms() const = 0;
    // Current time of day as "hh:mm:ss", 24-hour clock.
    virtual std::string time_of_day() const = 0;

    // Yields to the message loop once: pending window events run, and due timers fire. On the virtual
    // loop the clock moves on to the next scheduled item when nothing is due. It counts as a wait, so
    // work held for "no wait on the stack" (the window's close) waits for it too.
    void do_events();

    // Yields until done() holds. Every handler, timer and receive event can run meanwhile.
    void wait_until(const std::function<bool()>& done);
    // How many yields (waits and bare do_events) are on the stack right now.
    int wait_depth() const { return wait_depth_; }
    // Runs fn as soon as no yield is on the stack (at once when none is).
    void when_no_wait(std::function<void()> fn);

    // Runs fn once at the given time (now_ms() base). Cancel with the handle; cancelling a fired or
    // unknown handle is harmless.
    virtual Handle schedule_at(std::int64_t due_ms, std::function<void()> fn) = 0;
    virtual void cancel(Handle h) = 0;

protected:
    // One bare yield: what is pending runs, without blocking.
    virtual void yield_once() = 0;
    // One step of a wait: blocks (real loop) or advances the clock (virtual loop) until something runs.
    virtual void wait_step() = 0;

private:
    template <class Fn>
    void counted(Fn&& fn);
    void run_idle_work();
    int wait_depth_ = 0;
    std::vector<std::function<void()>> idle_work_;
};

// Real time on the Qt event loop.
class Real_Event_Loop : public Event_Loop {
public:
    Real_Event_Loop();
    ~Real_Event_Loop() override;
    std::int64_t now_ms() const override;
    std::string time_of_day() const override;
    Handle schedule_at(std::int64_t due_ms, std::function<void()> fn) override;
    void cancel(Handle h) override;

protected:
    void yield_once() override;
    void wait_step() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Virtual time for tests. Qt's own pending events are still processed at every step, so the window's
// widgets behave as they do in the application.
class Virtual_Event_Loop : public Event_Loop {
public:
    // start_time_of_day: seconds after midnight that virtual time 0 stands for.
    explicit Virtual_Event_Loop(int start_time_of_day = 8 * 3600);
    std::int64_t now_ms() const override { return now_; }
    std::string time_of_day() const override;
    Handle schedule_at(std::int64_t due_ms, std::function<void()> fn) override;
    void cancel(Handle h) override;

    // Lets ms of virtual time pass, running everything that falls due on the way.
    void advance(std::int64_t ms);
    // Runs what is due now, without moving the clock.
    void run_due();
    bool has_pending() const { return !queue_.empty(); }

protected:
    void yield_once() override;
    void wait_step() override;

private:
    bool fire_next(std::int64_t limit);
    std::int64_t now_ = 0;
    int start_tod_;
    Handle next_handle_ = 1;
    // (due, handle) -> callback; handles grow, so equal due times fire in scheduling order.
    std::map<std::pair<std::int64_t, Handle>, std::function<void()>> queue_;
    std::map<Handle, std::int64_t> due_of_;
};

// A VB-style timer: Interval in ms, Enabled, one Timer event per expiry. It repeats while enabled;
// the window's one-shot timers disable themselves first thing in their handler. A tick that falls due
// while the handler is still running (it yields) is dropped, so the handler is never re-entered.
class Timer {
public:
    Timer(Event_Loop& loop, int interval_ms = 0);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    // A new interval restarts a running timer, as the window system does.
    void set_Interval(int ms);
    bool Enabled() const { return enabled_; }
    // Enabling a running timer does not restart it.
    void set_Enabled(bool on);

    std::function<void()> on_Timer;

private:
    void arm();
    void disarm();
    Event_Loop& loop_;
    int interval_;
    bool enabled_ = false;
    bool in_handler_ = false;
    Event_Loop::Handle pending_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
