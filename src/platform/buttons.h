#pragma once
// Command buttons, check boxes and option buttons.
#include "platform/control.h"

namespace platform {

class CommandButton : public Control {
public:
    CommandButton(Form& f, const Control_Design& s, Control* c);
    void set_Caption(const std::string& c) override;
};

class CheckBox : public Control {
public:
    CheckBox(Form& f, const Control_Design& s, Control* c);
    int Value() const { return value_; }
    // 0, 1 or 2; a change raises Click, from code as from the user. Other values are refused.
    bool set_Value(int v);
    void set_Caption(const std::string& c) override;
    void user_click() override;

private:
    int value_ = 0;
};

class OptionButton : public Control {
public:
    OptionButton(Form& f, const Control_Design& s, Control* c);
    bool Value() const { return value_; }
    // True clears the other option buttons of the same container and raises Click when the value
    // changes; false only clears this one, so all of a group may be off.
    void set_Value(bool v);
    void set_Caption(const std::string& c) override;
    void user_click() override;

private:
    bool value_ = false;
};

}  // namespace platform
