#include "platform/event_loop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTime>
#include <QTimerEvent>
#include <cstdio>
#include <stdexcept>

namespace platform {

template <class Fn>
void Event_Loop::counted(Fn&& fn) {
    ++wait_depth_;
    try {
        fn();
    } catch (...) {
        --wait_depth_;
        throw;
    }
    --wait_depth_;
    if (wait_depth_ == 0) run_idle_work();
}

void Event_Loop::do_events() {
    counted([this] { yield_once(); });
}

void Event_Loop::wait_until(const std::function<bool()>& done) {
    counted([&] {
        while (!done()) wait_step();
    });
}

void Event_Loop::when_no_wait(std::function<void()> fn) {
    if (wait_depth_ == 0) {
        fn();
        return;
    }
    idle_work_.push_back(std::move(fn));
}

void Event_Loop::run_idle_work() {
    auto work = std::move(idle_work_);
    idle_work_.clear();
    for (auto& fn : work) fn();
}

// ---- real time

// Every time-out is a timer id on one receiver, not a QTimer of its own: a QTimer cannot be deleted in
// its own timeout, and its deferred deletion never runs inside the nested waits a download lives in,
// so the posted-event queue that every pass walks grew by one entry per frame.
namespace {
class Timer_Host : public QObject {
public:
    struct Entry {
        Event_Loop::Handle handle;
        std::function<void()> fn;
    };
    std::map<int, Entry> by_id;
    std::map<Event_Loop::Handle, int> id_of;

protected:
    void timerEvent(QTimerEvent* e) override {
        auto it = by_id.find(e->timerId());
        if (it == by_id.end()) return;
        killTimer(it->first);
        auto fn = std::move(it->second.fn);
        id_of.erase(it->second.handle);
        by_id.erase(it);
        fn();
    }
};
}  // namespace

struct Real_Event_Loop::Impl {
    QElapsedTimer clock;
    Handle next = 1;
    Timer_Host host;
};

Real_Event_Loop::Real_Event_Loop() : impl_(std::make_unique<Impl>()) {
    impl_->clock.start();
}

// The receiver's destruction releases the ids still running.
Real_Event_Loop::~Real_Event_Loop() = default;

std::int64_t Real_Event_Loop::now_ms() const {
    return impl_->clock.elapsed();
}

std::string Real_Event_Loop::time_of_day() const {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

void Real_Event_Loop::yield_once() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Real_Event_Loop::wait_step() {
    // Flags change only in event handlers, so sleeping until the next event loses nothing.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

Event_Loop::Handle Real_Event_Loop::schedule_at(std::int64_t due_ms, std::function<void()> fn) {
    Handle h = impl_->next++;
    std::int64_t delay = due_ms - now_ms();
    int id = impl_->host.startTimer(static_cast<int>(delay < 0 ? 0 : delay), Qt::PreciseTimer);
    if (id == 0) throw std::runtime_error("no timer available");
    impl_->host.by_id[id] = {h, std::move(fn)};
    impl_->host.id_of[h] = id;
    return h;
}

void Real_Event_Loop::cancel(Handle h) {
    auto& host = impl_->host;
    auto it = host.id_of.find(h);
    if (it == host.id_of.end()) return;
    host.killTimer(it->second);
    host.by_id.erase(it->second);
    host.id_of.erase(it);
}

// ---- virtual time

Virtual_Event_Loop::Virtual_Event_Loop(int start_time_of_day) : start_tod_(start_time_of_day) {}

std::string Virtual_Event_Loop::time_of_day() const {
    long s = (start_tod_ + now_ / 1000) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

Event_Loop::Handle Virtual_Event_Loop::schedule_at(std::int64_t due_ms, std::function<void()> fn) {
    if (due_ms < now_) due_ms = now_;
    Handle h = next_handle_++;
    queue_.emplace(std::make_pair(due_ms, h), std::move(fn));
    due_of_[h] = due_ms;
    return h;
}

void Virtual_Event_Loop::cancel(Handle h) {
    auto it = due_of_.find(h);
    if (it == due_of_.end()) return;
    queue_.erase({it->second, h});
    due_of_.erase(it);
}

bool Virtual_Event_Loop::fire_next(std::int64_t limit) {
    if (queue_.empty()) return false;
    auto it = queue_.begin();
    if (it->first.first > limit) return false;
    if (it->first.first > now_) now_ = it->first.first;
    auto fn = std::move(it->second);
    due_of_.erase(it->first.second);
    queue_.erase(it);
    fn();
    return true;
}

void Virtual_Event_Loop::run_due() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (fire_next(now_)) {
    }
}

void Virtual_Event_Loop::yield_once() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!fire_next(now_)) fire_next(INT64_MAX);
}

void Virtual_Event_Loop::wait_step() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (fire_next(now_)) return;
    if (queue_.empty()) throw std::logic_error("virtual wait with nothing scheduled: it would never end");
    fire_next(INT64_MAX);
}

void Virtual_Event_Loop::advance(std::int64_t ms) {
    std::int64_t until = now_ + ms;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (fire_next(until)) QCoreApplication::processEvents(QEventLoop::AllEvents);
    now_ = until;
}

// ---- timer

Timer::Timer(Event_Loop& loop, int interval_ms)
    : loop_(loop), interval_(interval_ms), alive_(std::make_shared<bool>(true)) {}

Timer::~Timer() {
    *alive_ = false;
    disarm();
}

void Timer::set_Interval(int ms) {
    interval_ = ms;
    if (enabled_) {
        disarm();
        arm();
    }
}

void Timer::set_Enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on)
        arm();
    else
        disarm();
}

void Timer::arm() {
    // An interval of 0 never fires, as with the window system's timers.
    if (interval_ <= 0) return;
    std::weak_ptr<bool> alive = alive_;
    pending_ = loop_.schedule_at(loop_.now_ms() + interval_, [this, alive]() {
        if (alive.expired()) return;
        pending_ = 0;
        if (!enabled_) return;
        arm();  // the next tick is due one interval on, whatever the handler does
        // A tick that falls due while the handler yields is dropped: the handler never runs inside
        // itself, as the window system's timers behave.
        if (in_handler_ || !on_Timer) return;
        in_handler_ = true;
        try {
            on_Timer();
        } catch (...) {
            if (!alive.expired()) in_handler_ = false;
            throw;
        }
        if (!alive.expired()) in_handler_ = false;
    });
}

void Timer::disarm() {
    if (pending_) loop_.cancel(pending_);
    pending_ = 0;
}

}  // namespace platform
