/*
 * Both bars keep their range and value in their own fields, and the Qt widget only mirrors them.
 * The setters check the argument, change the fields and call push(), which writes them to the
 * widget. Movement by the user comes back through the scroll bar's valueChanged signal to
 * user_scroll(), which updates the same fields and raises Change. The progress bar has no such way
 * back, as the user cannot move it.
 */
#include "platform/bars.h"

#include <QProgressBar>
#include <QScrollBar>
#include <algorithm>

#include "platform/control_bridge.h"

namespace platform {

VScrollBar::VScrollBar(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::VScrollBar, s, c) {
    auto* sb = new QScrollBar(Qt::Vertical, parent_widget(f, c));
    QObject::connect(sb, &QScrollBar::valueChanged, [this](int v) {
        if (impl_->pushing) return;
        user_scroll(v);
    });
    // Dragging the thumb also raises Scroll, as the window system does.
    QObject::connect(sb, &QScrollBar::sliderMoved, [this](int) {
        if (!impl_->pushing) raise(Scroll);
    });
    impl_->w = sb;
    impl_->watch(sb);
    small_ = std::clamp(s.small_change, 1, 32767);
    large_ = std::clamp(s.large_change, 1, 32767);
    push();
}
namespace {
bool fits16(long v) {
    return v >= -32768 && v <= 32767;
}
}  // namespace
void VScrollBar::push() {
    auto* sb = static_cast<QScrollBar*>(impl_->w);
    // setRange and setValue emit valueChanged when the number moves. While the flag is up the
    // constructor's handlers ignore it, so a write from code does not come back as scrolling by
    // the user.
    impl_->pushing = true;
    // Min may lie above Max, but Qt needs an ordered range: Min 100 with Max 0 is passed as
    // 0..100.
    sb->setRange(std::min(min_, max_), std::max(min_, max_));
    sb->setSingleStep(small_);
    sb->setPageStep(large_);
    sb->setValue(value_);
    impl_->pushing = false;
}
bool VScrollBar::set_Min(long v) {
    if (!fits16(v)) return false;
    min_ = static_cast<int>(v);
    // A value left outside the new range moves to the new Min and raises Change: with 0..10 and
    // value 4, setting Min to 6 gives value 6.
    if (value_ < std::min(min_, max_) || value_ > std::max(min_, max_)) {
        value_ = min_;
        push();
        raise(Change);
        return true;
    }
    push();
    return true;
}
bool VScrollBar::set_Max(long v) {
    if (!fits16(v)) return false;
    max_ = static_cast<int>(v);
    if (value_ < std::min(min_, max_) || value_ > std::max(min_, max_)) {
        value_ = max_;
        push();
        raise(Change);
        return true;
    }
    push();
    return true;
}
bool VScrollBar::set_Value(long v) {
    if (!fits16(v) || v < std::min(min_, max_) || v > std::max(min_, max_)) return false;
    if (v == value_) return true;
    value_ = static_cast<int>(v);
    push();
    raise(Change);
    return true;
}
bool VScrollBar::set_SmallChange(long v) {
    if (v < 1 || v > 32767) return false;
    small_ = static_cast<int>(v);
    push();
    return true;
}
bool VScrollBar::set_LargeChange(long v) {
    if (v < 1 || v > 32767) return false;
    large_ = static_cast<int>(v);
    push();
    return true;
}
void VScrollBar::user_scroll(int v) {
    if (!Enabled()) return;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (v == value_) return;
    value_ = v;
    push();
    raise(Change);
}

ProgressBar::ProgressBar(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::ProgressBar, s, c) {
    auto* pb = new QProgressBar(parent_widget(f, c));
    pb->setTextVisible(false);
    impl_->w = pb;
    push();
}
void ProgressBar::push() {
    auto* pb = static_cast<QProgressBar*>(impl_->w);
    // The casts drop fractions for display only: 99.9 is drawn as 99 while Value() still returns
    // 99.9.
    pb->setRange(static_cast<int>(min_), static_cast<int>(std::max(min_, max_)));
    pb->setValue(static_cast<int>(value_));
}
bool ProgressBar::set_Min(double v) {
    if (v > max_) return false;
    min_ = v;
    if (value_ < min_) value_ = min_;
    push();
    return true;
}
bool ProgressBar::set_Max(double v) {
    if (v < min_) return false;
    max_ = v;
    if (value_ > max_) value_ = max_;
    push();
    return true;
}
bool ProgressBar::set_Value(double v) {
    if (v < min_ || v > max_) return false;
    value_ = v;
    push();
    return true;
}

void VScrollBar::take_wheel_of(Control& c) {
    c.impl().wheel_target = impl_->w;
}

}  // namespace platform
