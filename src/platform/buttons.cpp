/*
 * The three button kinds turn a Qt click into user_click(), so a user's click and a call from code
 * take the same path. For check boxes and option buttons value_ is the truth and the widget
 * follows it: set_Value() stores the value, updates the widget and then raises Click.
 */
#include "platform/buttons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/control_bridge.h"

namespace platform {

CommandButton::CommandButton(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::CommandButton, s, c) {
    auto* b = new QPushButton(parent_widget(f, c));
    b->setText(q(caption_));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, [this]() { impl_->widget_click([this] { user_click(); }); });
    impl_->w = b;
}
void CommandButton::set_Caption(const std::string& c) {
    caption_ = c;
    static_cast<QPushButton*>(impl_->w)->setText(q(c));
}

CheckBox::CheckBox(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::CheckBox, s, c) {
    auto* cb = new QCheckBox(parent_widget(f, c));
    cb->setText(q(caption_));
    // The widget's own toggling is replaced by ours so that code and user raise Click alike.
    cb->setCheckable(true);
    // Qt has already toggled the box when clicked arrives, so the handler first puts value_ back
    // and then lets user_click() decide. From 0, Qt shows a tick, the tick is taken off, and
    // set_Value(1) sets it again. If user_click() declines, the box still shows value_.
    QObject::connect(cb, &QCheckBox::clicked, [this, cb]() {
        if (impl_->pushing) return;
        impl_->pushing = true;
        cb->setCheckState(value_ == 1 ? Qt::Checked : value_ == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        impl_->pushing = false;
        impl_->widget_click([this] { user_click(); });
    });
    impl_->w = cb;
}
bool CheckBox::set_Value(int v) {
    if (v < 0 || v > 2) return false;
    if (v == value_) return true;
    value_ = v;
    impl_->pushing = true;
    auto* cb = static_cast<QCheckBox*>(impl_->w);
    // Three states are on only while the value is 2, so Qt itself never offers the grey state to a
    // click.
    cb->setTristate(v == 2);
    cb->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    impl_->pushing = false;
    raise(Click);
    return true;
}
void CheckBox::set_Caption(const std::string& c) {
    caption_ = c;
    static_cast<QCheckBox*>(impl_->w)->setText(q(c));
}
void CheckBox::user_click() {
    if (!shown() || !Enabled()) return;
    // A click on the grey state ticks the box: 2 gives 1, 1 gives 0, 0 gives 1.
    set_Value(value_ == 1 ? 0 : 1);
}

OptionButton::OptionButton(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::OptionButton, s, c) {
    auto* rb = new QRadioButton(parent_widget(f, c));
    rb->setText(q(caption_));
    // Qt's own grouping would uncheck sibling widgets without clearing their value_, so
    // set_Value() does the grouping instead.
    rb->setAutoExclusive(false);
    QObject::connect(rb, &QRadioButton::clicked, [this, rb]() {
        if (impl_->pushing) return;
        impl_->pushing = true;
        rb->setChecked(value_);
        impl_->pushing = false;
        impl_->widget_click([this] { user_click(); });
    });
    impl_->w = rb;
}
void OptionButton::set_Value(bool v) {
    if (v == value_) return;
    value_ = v;
    impl_->pushing = true;
    static_cast<QRadioButton*>(impl_->w)->setChecked(v);
    impl_->pushing = false;
    if (v) {
        // Buttons placed directly on the form share a null container and so form one group. The
        // others are cleared without a Click of their own, and before this button raises its
        // Click, so its handler sees the finished group.
        for (auto& other : form().controls()) {
            if (other.get() == this || other->kind() != Kind::OptionButton ||
                other->container() != container())
                continue;
            auto* ob = static_cast<OptionButton*>(other.get());
            if (!ob->value_) continue;
            ob->value_ = false;
            ob->impl_->pushing = true;
            static_cast<QRadioButton*>(ob->impl_->w)->setChecked(false);
            ob->impl_->pushing = false;
        }
        raise(Click);
    }
}
void OptionButton::set_Caption(const std::string& c) {
    caption_ = c;
    static_cast<QRadioButton*>(impl_->w)->setText(q(c));
}
void OptionButton::user_click() {
    if (!shown() || !Enabled()) return;
    set_Value(true);
}

}  // namespace platform
