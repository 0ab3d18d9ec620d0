#include "platform/passive_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

#include "platform/control_bridge.h"
#include "platform/event_loop.h"

namespace platform {

namespace {

// Frames are opaque: a page hides what lies behind it. The group box's own background fill gives way
// to the application's style sheet, so the frame paints its background itself.
class Opaque_Group_Box : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.fillRect(rect(), palette().window());
        }
        // A child's repaint (a download's progress bar and byte count, every frame) leaves only the inside
        // to draw, where the box draws nothing but that background; laying out its caption again for it
        // was most of the window's work per frame.
        if (inside().contains(e->rect())) return;
        QGroupBox::paintEvent(e);
    }

private:
    // The part away from the border lines and the caption, as the style places them; found again only
    // when something it depends on changed.
    QRect inside() {
        const QSize size = this->size();
        if (size != size_ || title() != title_ || font() != font_ || style() != style_ || isFlat() != flat_) {
            size_ = size;
            title_ = title();
            font_ = font();
            style_ = style();
            flat_ = isFlat();
            QStyleOptionGroupBox o;
            initStyleOption(&o);
            const QRect frame =
                style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxFrame, this);
            const QRect label =
                style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, this);
            const QRect check =
                style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxCheckBox, this);
            inside_ = frame.adjusted(3, 3, -3, -3);
            for (const QRect& r : {label, check})
                if (r.isValid()) inside_.setTop(std::max(inside_.top(), r.bottom() + 3));
        }
        return inside_;
    }
    QSize size_;
    QString title_;
    QFont font_;
    const QStyle* style_ = nullptr;
    bool flat_ = false;
    QRect inside_;
};

class Dot_Widget : public QWidget {
public:
    using QWidget::QWidget;
    QColor color = QColor(0x80, 0x80, 0x80);
    bool has_color = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!has_color) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

Label::Label(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::Label, s, c) {
    auto* l = new QLabel(parent_widget(f, c));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(((s.style & align_right) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    l->setText(q(caption_));
    impl_->w = l;
}
void Label::set_Caption(const std::string& c) {
    caption_ = c;
    static_cast<QLabel*>(impl_->w)->setText(q(c));
}

Frame::Frame(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::Frame, s, c) {
    auto* g = new Opaque_Group_Box(parent_widget(f, c));
    g->setTitle(q(caption_));
    if (s.style & no_border) g->setFlat(true);
    impl_->w = g;
}
void Frame::set_Caption(const std::string& c) {
    caption_ = c;
    static_cast<QGroupBox*>(impl_->w)->setTitle(q(c));
}

PictureBox::PictureBox(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::PictureBox, s, c) {
    auto* fr = new QFrame(parent_widget(f, c));
    fr->setFrameShape((s.style & no_border) ? QFrame::NoFrame : QFrame::Box);
    fr->setAutoFillBackground(true);
    impl_->w = fr;
}

Image::Image(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::Image, s, c) {
    auto* d = new Dot_Widget(parent_widget(f, c));
    impl_->w = d;
}
void Image::set_color(std::uint32_t rgb) {
    auto* d = static_cast<Dot_Widget*>(impl_->w);
    d->color = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    d->has_color = true;
    d->update();
}

struct Timer_Control::Timer_Impl {
    explicit Timer_Impl(Event_Loop& loop, int ms) : t(loop, ms) {}
    platform::Timer t;
};

Timer_Control::Timer_Control(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::Timer, s, c), timer_(std::make_unique<Timer_Impl>(f.loop(), s.interval)) {
    timer_->t.on_Timer = [this]() {
        if (Timer) Timer();
    };
}
Timer_Control::~Timer_Control() = default;
int Timer_Control::Interval() const {
    return timer_->t.Interval();
}
void Timer_Control::set_Interval(int ms) {
    timer_->t.set_Interval(ms);
}
bool Timer_Control::Timer_Enabled() const {
    return timer_->t.Enabled();
}
void Timer_Control::set_Timer_Enabled(bool on) {
    timer_->t.set_Enabled(on);
}

}  // namespace platform
