/*
 * Controls and the form hold their state in twips and plain fields, and push it to Qt widgets in
 * pixels. Form::add() constructs the control named by the design, whose constructor makes the
 * widget under parent_widget(), and then places, shows and registers it. What the user does to the
 * window comes back through Main_Window's event handlers into the form's fields and events.
 * Closing runs from request_close() to finish_close(), at once or after the last waiting handler
 * has returned.
 */
#include "platform/control.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/control_bridge.h"
#include "platform/controls.h"
#include "platform/event_loop.h"
#include "platform/twips.h"

namespace platform {

namespace {
// The top-level widget keeps no geometry or state of its own for the form; it reports closing,
// resizing, state changes and the first paint to it.
class Main_Window : public QWidget {
public:
    explicit Main_Window(Form& f) : form(f) {}
    Form& form;
    bool painted = false;
    bool closing_by_code = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        // finish_close() sets this flag before it closes the window. Any other close is ignored
        // here and handed to the form, so that QueryUnload can refuse it.
        if (closing_by_code) {
            e->accept();
            return;
        }
        e->ignore();
        form.request_close();
    }
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override {
        QWidget::paintEvent(e);
        if (!painted) {
            // Set before the callback, so a repaint caused by the callback does not run it a
            // second time.
            painted = true;
            if (form.on_first_paint) form.on_first_paint();
        }
    }
    void changeEvent(QEvent* e) override;
};
}  // namespace

struct Form::Impl {
    Main_Window* window = nullptr;
    bool applying = false;  // code is setting the window's geometry
    // Turns the client size in pixels into the outer size in twips by adding the frame. A
    // difference below one pixel in both directions is only rounding; ignoring it keeps the exact
    // size that code stored and raises no Resize.
    static void user_resized(Form& f, int client_w, int client_h) {
        double w = px_to_twips(client_w) + window_frame_width_twips;
        double h = px_to_twips(client_h) + window_frame_height_twips;
        if (std::abs(w - f.width_) < twips_per_pixel && std::abs(h - f.height_) < twips_per_pixel) return;
        f.width_ = w;
        f.height_ = h;
        f.raise_resize();
    }
    static void user_state(Form& f, Qt::WindowStates s) {
        // Qt can report minimized and maximized together; minimized is tested first and wins.
        f.state_ = (s & Qt::WindowMinimized)   ? Window_State::minimized
                   : (s & Qt::WindowMaximized) ? Window_State::maximized
                                               : Window_State::normal;
    }
};

namespace {
void Main_Window::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // set_Width() and set_Height() raise Resize themselves, so a resize event during their call
    // must not raise it again. Qt delays the event of a hidden window until it is shown, when the
    // flag is down; the one-pixel test in user_resized() covers that case.
    if (form.impl().applying) return;
    Form::Impl::user_resized(form, width(), height());
}
void Main_Window::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form::Impl::user_state(form, windowState());
}
}  // namespace

// Only the fields are filled here; impl_->w stays unset until the derived constructor makes its
// widget, which is why the setters test it. A null caption or tool tip becomes empty text, but the
// name must not be null, since std::string cannot be built from it.
Control::Control(Form& form, Kind kind, const Control_Design& design, Control* container)
    : impl_(std::make_unique<Impl>()),
      caption_(design.caption ? design.caption : ""),
      form_(form),
      kind_(kind),
      name_(design.name),
      index_(design.index),
      container_(container),
      left_(design.left),
      top_(design.top),
      width_(design.width),
      height_(design.height),
      enabled_(design.enabled),
      visible_(design.visible),
      tool_tip_(design.tool_tip ? design.tool_tip : "") {
    impl_->owner = this;
    if (design.style & no_border) border_style_ = 0;
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Control::~Control() = default;

// A control whose container is absent or has no widget is placed directly on the window.
QWidget* parent_widget(Form& f, Control* container) {
    if (container && container->impl().w) return container->impl().w;
    return f.impl().window;
}

void Control::apply_geometry() {
    if (!impl_->w) return;
    impl_->w->setGeometry(twips_to_px(left_), twips_to_px(top_), std::max(0, twips_to_px(width_)),
                          std::max(0, twips_to_px(height_)));
}

bool Control::set_Left(double v) {
    left_ = v;
    apply_geometry();
    return true;
}
bool Control::set_Top(double v) {
    top_ = v;
    apply_geometry();
    return true;
}
bool Control::set_Width(double v) {
    // NaN is not less than 0, so it is the finite test that refuses it. A refused size leaves the
    // field and the widget as they were.
    if (v < 0 || !std::isfinite(v)) return false;
    width_ = v;
    apply_geometry();
    return true;
}
bool Control::set_Height(double v) {
    if (v < 0 || !std::isfinite(v)) return false;
    height_ = v;
    apply_geometry();
    return true;
}
// A negative size refuses the whole move, position included. Otherwise all four fields are stored
// first, so the widget is placed once and not four times.
bool Control::Move(double l, double t, double w, double h) {
    if (w < 0 || h < 0) return false;
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    apply_geometry();
    return true;
}

// Only this control's own flag changes. Qt also disables the child widgets, but their enabled_
// stays as it was, so code that needs the effective state must climb the containers as SetFocus()
// does.
void Control::set_Enabled(bool on) {
    enabled_ = on;
    if (impl_->w) impl_->w->setEnabled(on);
}

void Control::set_Visible(bool on) {
    visible_ = on;
    if (impl_->w) impl_->w->setVisible(on);
}

bool Control::shown() const {
    // A visible button in a hidden frame is not shown. Whether the form's window itself is visible
    // plays no part.
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_) return false;
    return true;
}

void Control::set_ToolTipText(const std::string& t) {
    tool_tip_ = t;
    if (impl_->w) impl_->w->setToolTip(q(t));
}

void Control::set_BorderStyle(int s) {
    border_style_ = s;
    // qobject_cast gives null for another widget class and for no widget, so only the fitting
    // branches act. A QPlainTextEdit is a QFrame too; the test of the kind keeps this branch to
    // picture boxes.
    if (auto* fr = qobject_cast<QFrame*>(impl_->w)) {
        if (kind_ == Kind::PictureBox) fr->setFrameShape(s ? QFrame::Box : QFrame::NoFrame);
    }
    if (auto* gb = qobject_cast<QGroupBox*>(impl_->w)) gb->setFlat(s == 0);
    if (auto* le = qobject_cast<QLineEdit*>(impl_->w)) le->setFrame(s != 0);
    if (auto* te = qobject_cast<QPlainTextEdit*>(impl_->w))
        te->setFrameShape(s ? QFrame::StyledPanel : QFrame::NoFrame);
}

void Control::ZOrder(int position) {
    long z = form_.next_z();
    // Stamps grow with each call, so the latest move wins at either end. With stamps 1, 2 and 3,
    // sending the third back gives it -4; sending the first back after that gives -5, behind it.
    z_stamp_ = position == 0 ? z : -z;
    if (!impl_->w) return;
    if (position == 0)
        impl_->w->raise();
    else
        impl_->w->lower();
}

bool Control::SetFocus() {
    if (!shown() || !enabled_ || !impl_->w) return false;
    // Each container holds only its own enabled flag, so all of them are checked; shown() has
    // already climbed the same chain for visibility.
    for (const Control* c = container_; c; c = c->container_)
        if (!c->enabled_) return false;
    impl_->w->setFocus(Qt::OtherFocusReason);
    form_.focus_to(this);
    return true;
}

bool Control::has_focus() const {
    return form_.focused() == this;
}

// The base only stores the text. A class whose widget displays it overrides this and updates the
// widget as well.
void Control::set_Caption(const std::string& c) {
    caption_ = c;
}

void Control::user_click() {
    if (!shown() || !enabled_) return;
    raise(Click);
}

Form::Form(Event_Loop& loop, const std::string& caption)
    : loop_(loop), impl_(std::make_unique<Impl>()), caption_(caption) {
    impl_->window = new Main_Window(*this);
    impl_->window->setWindowTitle(q(caption));
    impl_->applying = true;
    // The stored size is the outer one, so the frame is taken off to get the client size that
    // resize() expects.
    impl_->window->resize(twips_to_px(width_ - window_frame_width_twips),
                          twips_to_px(height_ - window_frame_height_twips));
    impl_->applying = false;
}

Form::~Form() {
    // Controls go before the window that owns their widgets.
    controls_.clear();
    // The window has no Qt parent that would delete it, so the form does.
    delete impl_->window;
}

void Form::build(const std::vector<Control_Design>& designs) {
    for (auto& s : designs) add(s);
}

namespace {
// Splits a container reference: "Picture2(3)" gives {"Picture2", 3} and "Frame2" gives {"Frame2",
// -1}. std::stoi stops at the closing bracket, and throws when no number follows the opening one.
std::pair<std::string, int> parse_ref(const std::string& ref) {
    auto open = ref.find('(');
    if (open == std::string::npos) return {ref, -1};
    return {ref.substr(0, open), std::stoi(ref.substr(open + 1))};
}
}  // namespace

// Throws std::logic_error for an unknown container or a repeated name and index, both before any
// widget is made. The returned reference stays valid while controls_ grows, because the vector
// moves the owning pointers and not the controls.
Control& Form::add(const Control_Design& s) {
    Control* container = nullptr;
    if (s.container && *s.container) {
        auto [cn, ci] = parse_ref(s.container);
        container = find(cn, ci);
        if (!container) throw std::logic_error(std::string("container not yet made: ") + s.container);
    }
    if (find(s.name, s.index))
        throw std::logic_error(std::string("control made twice: ") + s.name + "(" + std::to_string(s.index) +
                               ")");
    std::unique_ptr<Control> c;
    switch (s.kind) {
        case Kind::Label:
            c.reset(new Label(*this, s, container));
            break;
        case Kind::TextBox:
            c.reset(new TextBox(*this, s, container));
            break;
        case Kind::ComboBox:
            c.reset(new ComboBox(*this, s, container));
            break;
        case Kind::CheckBox:
            c.reset(new CheckBox(*this, s, container));
            break;
        case Kind::OptionButton:
            c.reset(new OptionButton(*this, s, container));
            break;
        case Kind::CommandButton:
            c.reset(new CommandButton(*this, s, container));
            break;
        case Kind::Frame:
            c.reset(new Frame(*this, s, container));
            break;
        case Kind::PictureBox:
            c.reset(new PictureBox(*this, s, container));
            break;
        case Kind::ListBox:
            c.reset(new ListBox(*this, s, container));
            break;
        case Kind::Image:
            c.reset(new Image(*this, s, container));
            break;
        case Kind::VScrollBar:
            c.reset(new VScrollBar(*this, s, container));
            break;
        case Kind::TreeView:
            c.reset(new TreeView(*this, s, container));
            break;
        case Kind::TabStrip:
            c.reset(new TabStrip(*this, s, container));
            break;
        case Kind::ProgressBar:
            c.reset(new ProgressBar(*this, s, container));
            break;
        case Kind::Timer:
            c.reset(new Timer_Control(*this, s, container));
            break;
    }
    Control& ref = *c;
    // A control that made no widget skips this block but is still stamped and registered below.
    if (QWidget* w = ref.impl().w) {
        w->setObjectName(
            q(s.index >= 0 ? std::string(s.name) + "(" + std::to_string(s.index) + ")" : s.name));
        ref.impl().watch(w);
        // A control's mouse events are its own: its container does not see them as well.
        w->setAttribute(Qt::WA_NoMousePropagation);
        switch (s.kind) {
            case Kind::TextBox:
            case Kind::Label:
            case Kind::Frame:
            case Kind::PictureBox:
            case Kind::Image:
                // The button classes raise Click from their widget's own clicked signal; these
                // kinds are flagged to take it from the mouse instead.
                ref.impl().click_from_mouse = true;
                break;
            default:
                break;
        }
        w->setEnabled(s.enabled);
        if (s.tool_tip && *s.tool_tip) w->setToolTip(q(s.tool_tip));
        ref.apply_geometry();
        // Qt keeps a child hidden when it is added to a window already on screen, so visibility is
        // always set explicitly. Doing it after the geometry avoids a moment at the wrong place.
        w->setVisible(s.visible);
        // Later designs lie in front of earlier ones, which agrees with the rising stamp given
        // below.
        w->raise();
        if (s.style & pointer_size_we) w->setCursor(Qt::SizeHorCursor);
    }
    ref.z_stamp_ = next_z();
    // The map only borrows the pointer, and must take it before the move empties c.
    by_name_[{s.name, s.index}] = c.get();
    controls_.push_back(std::move(c));
    return ref;
}

Control* Form::find(const std::string& name, int index) const {
    auto it = by_name_.find({name, index});
    return it == by_name_.end() ? nullptr : it->second;
}

std::vector<Control*> Form::members(const std::string& name) const {
    std::vector<Control*> out;
    // The map is sorted by name and then index, so one name's entries are neighbours and come out
    // in index order. A plain control of that name has index -1 and is left out: keys -1, 0 and 2
    // give the members 0 and 2.
    for (auto it = by_name_.lower_bound({name, -1}); it != by_name_.end() && it->first.first == name; ++it)
        if (it->first.second >= 0) out.push_back(it->second);
    return out;
}

// get() ends here both when the control does not exist and when it has another type.
void Form::missing(const std::string& name, int index) const {
    throw std::logic_error("no control " + name + (index >= 0 ? "(" + std::to_string(index) + ")" : "") +
                           " of the expected kind");
}

// The user may have dragged the window since the code last placed it: where it is wins.
double Form::Left() const {
    const int px = impl_->window->x();
    // While the window is still on the pixel that left_ maps to, the stored value is returned, so
    // a position set by code reads back without rounding.
    return px == twips_to_px(left_) ? left_ : px_to_twips(px);
}
double Form::Top() const {
    const int px = impl_->window->y();
    return px == twips_to_px(top_) ? top_ : px_to_twips(px);
}
bool Form::set_Left(double v) {
    if (state_ != Window_State::normal) return false;
    // move() takes both coordinates, so the other one is first read from the window; with an old
    // top_ the window would jump back from where the user dragged it.
    top_ = Top();
    left_ = v;
    impl_->window->move(twips_to_px(v), twips_to_px(top_));
    return true;
}
bool Form::set_Top(double v) {
    if (state_ != Window_State::normal) return false;
    left_ = Left();
    top_ = v;
    impl_->window->move(twips_to_px(left_), twips_to_px(v));
    return true;
}

void Form::keep_title_bar_on_screen() {
    if (state_ != Window_State::normal) return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return;
    const int title_px = twips_to_px(window_frame_height_twips);
    // Enough of the bar to take it with the mouse.
    const int grip_px = 100;
    // The strip at the window's top edge, in pixels, that the user needs in order to drag it.
    const QRect bar(twips_to_px(Left()), twips_to_px(Top()), std::max(1, twips_to_px(Width())), title_px);
    QRect nearest;
    long best = -1;
    for (QScreen* s : screens) {
        const QRect a = s->availableGeometry();
        const QRect seen = a.intersected(bar);
        // One screen that shows the full height of the bar and 100 pixels of its width, or all of
        // a narrower bar, is enough, and the window stays put. A bar 400 wide at x -350 shows only
        // 50 on a screen starting at 0, so it fails there.
        if (seen.height() == title_px && seen.width() >= std::min(grip_px, bar.width())) return;
        // The gap on each axis is 0 where the two overlap. For a screen spanning 0 to 1919 and a
        // bar starting at 2500, dx is 2500 - 1919 = 581. Squared distances suffice for comparing.
        const long dx = std::max({0, a.left() - bar.right(), bar.left() - a.right()});
        const long dy = std::max({0, a.top() - bar.bottom(), bar.top() - a.bottom()});
        if (best < 0 || dx * dx + dy * dy < best) {
            nearest = a;
            best = dx * dx + dy * dy;
        }
    }
    // Into the nearest screen's free area, whole when it fits, else with its top left corner there.
    const QRect& a = nearest;
    const int w = bar.width(), h = std::max(title_px, twips_to_px(Height()));
    // QRect's right() is the last pixel inside, hence the + 1: on a screen 0 to 1919, a window 800
    // wide may start at 1120 at most. For one 2500 wide the inner max raises the limit to the left
    // edge, since std::clamp needs its low bound not above its high one.
    const int x = std::clamp(bar.left(), a.left(), std::max(a.left(), a.right() + 1 - w));
    const int y = std::clamp(bar.top(), a.top(), std::max(a.top(), a.bottom() + 1 - h));
    left_ = px_to_twips(x);
    top_ = px_to_twips(y);
    impl_->window->move(x, y);
}
// Refused unless the window is in its normal state. Resize is raised once for each accepted call,
// even when the width is the same, and after the window has its new size.
bool Form::set_Width(double v) {
    if (state_ != Window_State::normal || v < 0) return false;
    width_ = v;
    impl_->applying = true;
    impl_->window->resize(std::max(1, twips_to_px(v - window_frame_width_twips)), impl_->window->height());
    impl_->applying = false;
    raise_resize();
    return true;
}
bool Form::set_Height(double v) {
    if (state_ != Window_State::normal || v < 0) return false;
    height_ = v;
    impl_->applying = true;
    impl_->window->resize(impl_->window->width(), std::max(1, twips_to_px(v - window_frame_height_twips)));
    impl_->applying = false;
    raise_resize();
    return true;
}
// Each of these Qt calls also makes a hidden window visible. state_ is stored first, so the
// geometry setters follow the new state from here on.
void Form::set_WindowState(Window_State s) {
    state_ = s;
    switch (s) {
        case Window_State::normal:
            impl_->window->showNormal();
            break;
        case Window_State::minimized:
            impl_->window->showMinimized();
            break;
        case Window_State::maximized:
            impl_->window->showMaximized();
            break;
    }
}
void Form::set_Caption(const std::string& c) {
    caption_ = c;
    impl_->window->setWindowTitle(q(c));
}

// Qt keeps override cursors on a stack for the whole application, so each push needs exactly one
// restore. The early return stops a second push for 11 after 11; going from 11 to 0 restores once,
// and other pointer numbers are only stored.
void Form::set_MousePointer(int pointer) {
    if (pointer == mouse_pointer_) return;
    if (mouse_pointer_ == 11) QApplication::restoreOverrideCursor();
    mouse_pointer_ = pointer;
    if (pointer == 11) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Form::raise_resize() {
    if (Resize) Resize();
}

void Form::show() {
    impl_->window->show();
}
bool Form::is_shown() const {
    return impl_->window->isVisible();
}

bool Form::save_picture(const std::string& png_path) const {
    return impl_->window->grab().save(q(png_path), "PNG");
}

// Validate runs first, and a cancel leaves the record on the old control with no further event.
// The record changes before LostFocus, so has_focus() is already true for the new control in both
// handlers. A null c leaves no control focused.
void Form::focus_to(Control* c) {
    if (focused_ == c) return;
    Control* old = focused_;
    if (old && old->Validate) {
        bool cancel = false;
        old->Validate(cancel);
        if (cancel) return;
    }
    focused_ = c;
    if (old && old->LostFocus) old->LostFocus();
    if (c && c->GotFocus) c->GotFocus();
}

// A form already unloaded answers true without raising QueryUnload again.
bool Form::request_close() {
    if (unloaded_) return true;
    bool cancel = false;
    if (QueryUnload) QueryUnload(cancel, 0);
    if (cancel) return false;
    // The window may not go while a handler that waits is still on the stack.
    if (loop_.wait_depth() > 0) {
        // False here means not closed yet, as the close has been accepted and runs when no handler
        // waits any more. Several requests may queue up before that; the test at the top of
        // finish_close() lets just the first take effect.
        loop_.when_no_wait([this]() { finish_close(); });
        return false;
    }
    finish_close();
    return true;
}

void Form::finish_close() {
    if (unloaded_) return;
    // Set before Unload, so a handler that calls unload() gets true at once and does not start the
    // close again.
    unloaded_ = true;
    if (Unload) Unload();
    // Without this, closeEvent() would ignore the close and send it back to request_close().
    impl_->window->closing_by_code = true;
    impl_->window->close();
    if (on_closed) on_closed();
}

}  // namespace platform
