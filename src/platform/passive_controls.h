#pragma once
// Controls without input of their own: labels, frames, picture boxes, indicator images, timers.
#include "platform/control.h"

namespace platform {

class Label : public Control {
public:
    Label(Form& f, const Control_Design& s, Control* c);
    void set_Caption(const std::string& c) override;
};

class Frame : public Control {
public:
    Frame(Form& f, const Control_Design& s, Control* c);
    void set_Caption(const std::string& c) override;
};

class PictureBox : public Control {
public:
    PictureBox(Form& f, const Control_Design& s, Control* c);
};

class Image : public Control {
public:
    Image(Form& f, const Control_Design& s, Control* c);
    // Indicator images are drawn as a filled dot of this colour (0xRRGGBB).
    void set_color(std::uint32_t rgb);
};

// A form's timer control: a Timer that lives among the controls so that tables can name it.
class Timer_Control : public Control {
public:
    Timer_Control(Form& f, const Control_Design& s, Control* c);
    ~Timer_Control() override;
    int Interval() const;
    void set_Interval(int ms);
    bool Timer_Enabled() const;
    void set_Timer_Enabled(bool on);
    std::function<void()> Timer;

private:
    struct Timer_Impl;
    std::unique_ptr<Timer_Impl> timer_;
};

}  // namespace platform
