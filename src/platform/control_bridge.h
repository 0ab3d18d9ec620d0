#pragma once
// Inside the controls: the widget behind each control and the one bridge that turns the widget's
// events into the control's events. Only the controls' own files include this.
#include <QFont>
#include <QObject>
#include <QString>
#include <QWidget>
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

struct Control::Impl : public QObject {
    Control* owner = nullptr;
    QWidget* w = nullptr;
    QObject* filter_target = nullptr;
    bool pushing = false;  // suppresses the widget's signals while code pushes a value

    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Bridges the events of this widget (and of a scroll area's viewport) to the control.
    void watch(QWidget* target);
};

}  // namespace platform
