#pragma once
// Inside the controls: the widget behind each control and the one bridge that turns the widget's
// events into the control's events. Only the controls' own files include this.
#include <QFont>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/control.h"

namespace platform {

QString q(const std::string& s);
std::string s_of(const QString& s);
// List items of a design, joined by '|'.
std::vector<std::string> split_items(const char* items);
// The hex views' fixed-pitch face.
QFont hex_font();
// The widget that a control inside this container (nullptr: the form) is made in.
QWidget* parent_widget(Form& f, Control* container);

// The bridge follows the window system the controls stand in for: key events reach the control's
// handlers before the widget acts on them (a handler may swallow the key), mouse events after the
// widget's own handling (a press has placed the caret when MouseDown runs). Every mouse event goes to
// the one control under the pointer, never on to its container, and moves without a button count.
struct Control::Impl : public QObject {
    Control* owner = nullptr;
    QWidget* w = nullptr;
    bool pushing = false;  // suppresses the widget's signals while code pushes a value
    // Kinds without a click signal of their own (text boxes, labels, frames, pictures, images) raise
    // Click from a press and release inside the control.
    bool click_from_mouse = false;
    // Wheel turns over the control go to this widget instead (a view that scrolls by its bar).
    QWidget* wheel_target = nullptr;
    // Runs before the widget handles a press (a text box drops its selection, see there).
    std::function<void()> before_press;

    bool eventFilter(QObject* obj, QEvent* ev) override;
    // A click signal of the widget: raised at once, or after MouseUp when the widget gives it while
    // it handles the release of a press.
    void widget_click(std::function<void()> click);
    // Bridges the events of this widget (and of a scroll area's viewport) to the control.
    void watch(QWidget* target);

private:
    void mouse_event(QObject* obj, QEvent* ev);
    QEvent* own_handling = nullptr;  // the event the widget is handling inside the bridge
    bool pressed = false;            // the left button went down inside the control
    bool in_release = false;         // the widget is handling a button's release
    std::function<void()> click_after_release;
};

}  // namespace platform
