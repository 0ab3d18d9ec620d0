#pragma once
// The vertical scroll bar and the progress bar.
#include "platform/control.h"

namespace platform {

// Values are 16-bit as in the window system: Min, Max and Value outside -32768..32767 are refused,
// and so is a Value outside Min..Max.
class VScrollBar : public Control {
public:
    VScrollBar(Form& f, const Control_Design& s, Control* c);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    bool set_Min(long v);
    bool set_Max(long v);
    // A new value raises Change.
    bool set_Value(long v);
    int SmallChange() const { return small_; }
    int LargeChange() const { return large_; }
    bool set_SmallChange(long v);
    bool set_LargeChange(long v);
    // What the user's dragging or clicking does: moves within the range and raises Change.
    void user_scroll(int v);
    // Turns of the mouse wheel over the control scroll this bar instead (a view that scrolls by its bar).
    void take_wheel_of(Control& c);

private:
    friend struct Control::Impl;
    void push();
    int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
};

class ProgressBar : public Control {
public:
    ProgressBar(Form& f, const Control_Design& s, Control* c);
    double Min() const { return min_; }
    double Max() const { return max_; }
    double Value() const { return value_; }
    bool set_Min(double v);
    bool set_Max(double v);
    // Refused outside Min..Max.
    bool set_Value(double v);

private:
    void push();
    double min_ = 0, max_ = 100, value_ = 0;
};

}  // namespace platform
