/*
 * Builds a form from design records and keeps the controls' values beside the Qt widgets that draw
 * them. Form::add makes a control, whose constructor creates the widget, and then sets its event
 * filter, geometry and stacking. Setters called by code store the value, push it into the widget
 * with the pushing flag up where the widget's signals would echo it, and raise the event
 * themselves. The user's changes come back through widget signals or the Impl filter and end in
 * the same events. Sizes are held in twips and become pixels at the widget. Focus changes and
 * closing pass through Form, which asks Validate or QueryUnload first.
 */
#include "platform/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "platform/event_loop.h"
#include "platform/twips.h"

namespace platform {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s_of(const QString& s) {
    return s.toStdString();
}

// Splits at '|' and keeps empty fields, so "x|" gives "x" and "". The early return makes a null or
// empty string mean no items instead of one empty item.
std::vector<std::string> split_items(const char* items) {
    std::vector<std::string> out;
    if (!items || !*items) return out;
    std::string all = items, cur;
    for (char ch : all) {
        if (ch == '|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out.push_back(cur);
    return out;
}

// The program's text keeps CR LF; the widgets show plain line feeds.
QString to_widget_text(const QString& model) {
    QString w = model;
    w.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return w;
}
QString to_model_text(const QString& widget, bool multi) {
    if (!multi) return widget;
    QString m = widget;
    // Pairs are reduced to line feeds first; otherwise an existing CR LF would grow into CR CR LF
    // in the next step.
    m.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return m;
}
// Takes one off for each CR LF pair that starts before p, as the widget holds it as one character.
// In "a\r\nb" the b stands at 3 in the model and at 2 in the widget. A position between CR and LF
// lands before the line break.
int model_to_widget_pos(const QString& model, int p) {
    int w = p;
    for (int i = 0; i + 1 < model.size() && i < p; ++i)
        if (model[i] == QLatin1Char('\r') && model[i + 1] == QLatin1Char('\n')) --w;
    return w;
}
// The inverse walk: a CR LF pair moves the model position by two and the widget position by one,
// so widget position 2 in "a\r\nb" gives 3. A position past the end gives the model's length.
int widget_to_model_pos(const QString& model, int wp) {
    int w = 0;
    int i = 0;
    while (i < model.size() && w < wp) {
        if (model[i] == QLatin1Char('\r') && i + 1 < model.size() && model[i + 1] == QLatin1Char('\n')) {
            i += 2;
        } else {
            ++i;
        }
        ++w;
    }
    return i;
}

// Window-system key codes as the window's handlers compare them.
int vb_key_code(const QKeyEvent* e) {
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    // The function keys are consecutive in both numberings: F1 gives 112 and F12 gives 123.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        default:
            // What the table does not name keeps the low 16 bits of its Qt code; a full stop gives
            // 46 this way, the same number as Delete.
            return k & 0xFFFF;
    }
}
// Modifier mask for the handlers: Shift 1, Control 2, Alt 4, so Control with Alt gives 6.
int vb_shift(Qt::KeyboardModifiers m) {
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}
// Serves both the one button of a press or release and the set of buttons held during a move; left
// and right together give 3.
int vb_button(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
           ((b & Qt::MiddleButton) ? 4 : 0);
}

class Dot_Widget : public QWidget {
public:
    using QWidget::QWidget;
    QColor color = QColor(0x80, 0x80, 0x80);
    bool has_color = false;

protected:
    void paintEvent(QPaintEvent*) override {
        // Nothing is drawn until a colour has been set, so an image without one shows what lies
        // behind it.
        if (!has_color) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        // One pixel is taken off the right and bottom so that the smoothed edge of the ellipse is
        // not cut by the widget's border.
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

// The tab strip draws its tabs over a panel, as the window system's tab control does.
class Tab_Widget : public QFrame {
public:
    explicit Tab_Widget(QWidget* parent) : QFrame(parent) {
        tabs = new QTabBar(this);
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
        panel = new QFrame(this);
        panel->setFrameShape(QFrame::StyledPanel);
        // The panel is made after the bar and would cover it; lowering it keeps the tabs in front
        // where the two overlap.
        panel->lower();
    }
    QTabBar* tabs;
    QFrame* panel;

protected:
    void resizeEvent(QResizeEvent*) override {
        int h = tabs->sizeHint().height();
        tabs->setGeometry(2, 0, width() - 4, h);
        // The panel starts one pixel above the bar's lower edge, so the tabs touch its frame
        // without a gap.
        panel->setGeometry(0, h - 1, width(), height() - h + 1);
    }
};

// The bar would move its own highlight on a press, a double click or the wheel, also onto a tab that
// the strip's Click handler then refuses. Here a press only asks the strip, whose selection alone
// decides which tab is drawn selected.
class Tab_Press_Filter : public QObject {
public:
    // The bar is the parent and so deletes this filter along with itself; the caller keeps no
    // pointer to it.
    Tab_Press_Filter(QTabBar* bar, std::function<void(int)> click)
        : QObject(bar), bar_(bar), click_(std::move(click)) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto* me = static_cast<QMouseEvent*>(ev);
                int i = bar_->tabAt(me->position().toPoint());
                // tabAt counts from 0 and gives -1 beside the tabs, while the strip counts from 1:
                // a press on the first tab reports 1.
                if (me->button() == Qt::LeftButton && i >= 0) click_(i + 1);
                // Presses of the other buttons and presses beside the tabs are consumed too, so
                // the bar's own selection code does not run for them.
                return true;
            }
            case QEvent::Wheel:
                return true;
            default:
                return QObject::eventFilter(obj, ev);
        }
    }

private:
    QTabBar* bar_;
    std::function<void(int)> click_;
};

class Main_Window;

// The hex views' fixed-pitch face, sized so that a row of 16 bytes fits the designed boxes (one row
// per 194 twips, about 13 pixels).
QFont hex_font() {
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(10);
    return mono;
}

}  // namespace

// ---- Control::Impl: the widget and the bridge of its events

struct Control::Impl : public QObject {
    Control* owner = nullptr;
    QWidget* w = nullptr;
    QObject* filter_target = nullptr;
    bool pushing = false;  // suppresses the widget's signals while code pushes a value

    bool eventFilter(QObject* obj, QEvent* ev) override {
        Control& c = *owner;
        switch (ev->type()) {
            case QEvent::FocusIn:
                // Focus gained by mouse, Tab key or code arrives here, and the form then raises
                // Validate, LostFocus and GotFocus.
                c.form().focus_to(&c);
                break;
            case QEvent::KeyPress: {
                auto* ke = static_cast<QKeyEvent*>(ev);
                int code = vb_key_code(ke);
                if (c.KeyDown) {
                    c.KeyDown(code, vb_shift(ke->modifiers()));
                    // The handler can change the code; 0 means that the key is swallowed, so
                    // KeyPress is skipped and the widget does not get the event.
                    if (code == 0) return true;
                }
                if (c.KeyPress && !ke->text().isEmpty()) {
                    int ascii = ke->text().at(0).unicode();
                    // Enter can arrive as a line feed; handlers get 13 for it, the same number as
                    // its key code.
                    if (ascii == '\n') ascii = 13;
                    c.KeyPress(ascii);
                    if (ascii == 0) return true;
                }
                break;
            }
            case QEvent::KeyRelease: {
                auto* ke = static_cast<QKeyEvent*>(ev);
                int code = vb_key_code(ke);
                if (c.KeyUp) c.KeyUp(code, vb_shift(ke->modifiers()));
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(ev);
                QWidget* src = qobject_cast<QWidget*>(obj);
                QPoint p = me->position().toPoint();
                // A viewport or inner editor reports positions in its own coordinates, so they are
                // moved into those of the control's widget before the change to twips.
                if (src && src != w) p = src->mapTo(w, p);
                double x = px_to_twips(p.x()), y = px_to_twips(p.y());
                int shift = vb_shift(me->modifiers());
                if (ev->type() == QEvent::MouseButtonPress && c.MouseDown)
                    c.MouseDown(vb_button(me->button()), shift, x, y);
                else if (ev->type() == QEvent::MouseMove && c.MouseMove)
                    c.MouseMove(vb_button(me->buttons()), shift, x, y);
                else if (ev->type() == QEvent::MouseButtonRelease && c.MouseUp)
                    c.MouseUp(vb_button(me->button()), shift, x, y);
                break;
            }
            default:
                break;
        }
        // Returning false passes the event on, so the widget acts after the handlers have run.
        return false;
    }
    void watch(QWidget* target) {
        target->installEventFilter(this);
        // A scroll area receives its mouse events at the viewport, a separate child widget, while
        // keys and focus go to the area itself. The filter therefore has to sit on both.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
            area->viewport()->installEventFilter(this);
    }
};

// ---- the main window's widget

namespace {
// The top-level widget. It holds no layout state of its own and reports closing, resizing, state
// changes and the first paint to the form.
class Main_Window : public QWidget {
public:
    explicit Main_Window(Form& f) : form(f) {}
    Form& form;
    bool painted = false;
    bool closing_by_code = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        // A close by the user is refused at first and handed to request_close, which may ask
        // handlers or have to wait. finish_close sets the flag before it calls close(), and that
        // close is accepted without asking again.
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
            // Set before the callback, so a repaint that the callback causes does not run it a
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
    // Takes the client size in pixels and adds the frame, because the form's width and height
    // include it.
    static void user_resized(Form& f, int client_w, int client_h) {
        double w = px_to_twips(client_w) + window_frame_width_twips;
        double h = px_to_twips(client_h) + window_frame_height_twips;
        // A change below one pixel in both directions counts as none. The twips set by code then
        // survive their rounding to pixels, and a late resize event for a size already stored does
        // not raise Resize again.
        if (std::abs(w - f.width_) < twips_per_pixel && std::abs(h - f.height_) < twips_per_pixel) return;
        f.width_ = w;
        f.height_ = h;
        f.raise_resize();
    }
    static void user_state(Form& f, Qt::WindowStates s) {
        // Minimized is tested first because Qt can report a window as minimized and maximized at
        // once.
        f.state_ = (s & Qt::WindowMinimized)   ? Window_State::minimized
                   : (s & Qt::WindowMaximized) ? Window_State::maximized
                                               : Window_State::normal;
    }
};

namespace {
void Main_Window::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (form.impl().applying) return;
    Form::Impl::user_resized(form, width(), height());
}
void Main_Window::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Form::Impl::user_state(form, windowState());
}
}  // namespace

// ---- Control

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
    // The filter reaches the handlers through this pointer, so it has to be set before an event
    // can arrive.
    impl_->owner = this;
    if (design.style & no_border) border_style_ = 0;
}

// Defined here because destroying the unique_ptr needs the complete Impl type. The widget is not
// deleted by it; it belongs to its Qt parent. Destroying Impl takes its event filter off the
// widgets.
Control::~Control() = default;

namespace {
QWidget* parent_widget(Form& f, Control* container) {
    // A container without a widget, such as a timer, falls back to the form's window.
    if (container && container->impl().w) return container->impl().w;
    return f.impl().window;
}
// The widget of a container that holds children: a group box's or tab strip's client is itself.
}  // namespace

// Does nothing for a control without a widget; the model values stay valid there. A negative size
// from a design is drawn as 0 pixels while the model keeps its value.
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
    // A refused size returns false and leaves model and widget as they were. Infinity and NaN are
    // caught as well, since they have no pixel count.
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
// Sets the four values in one step, so the widget gets a single geometry change instead of passing
// through half-moved positions.
bool Control::Move(double l, double t, double w, double h) {
    if (w < 0 || h < 0) return false;
    left_ = l;
    top_ = t;
    width_ = w;
    height_ = h;
    apply_geometry();
    return true;
}

void Control::set_Enabled(bool on) {
    enabled_ = on;
    if (impl_->w) impl_->w->setEnabled(on);
}

void Control::set_Visible(bool on) {
    visible_ = on;
    if (impl_->w) impl_->w->setVisible(on);
}

// Follows the model's flags up the chain of containers and does not ask Qt, so the answer holds
// also while the form's window is not on screen. One hidden container hides what is inside it.
bool Control::shown() const {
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
    if (auto* fr = qobject_cast<QFrame*>(impl_->w)) {
        // Labels, lists and multi-line boxes are QFrames too in Qt, so the kind is checked to keep
        // this line to picture boxes.
        if (kind_ == Kind::PictureBox) fr->setFrameShape(s ? QFrame::Box : QFrame::NoFrame);
    }
    if (auto* gb = qobject_cast<QGroupBox*>(impl_->w)) gb->setFlat(s == 0);
    if (auto* le = qobject_cast<QLineEdit*>(impl_->w)) le->setFrame(s != 0);
    if (auto* te = qobject_cast<QPlainTextEdit*>(impl_->w))
        te->setFrameShape(s ? QFrame::StyledPanel : QFrame::NoFrame);
}

// Position 0 brings the control to the front, other values send it to the back. The stamp is
// stored also for a control without a widget, and its negative sign marks one sent back.
void Control::ZOrder(int position) {
    long z = form_.next_z();
    z_stamp_ = position == 0 ? z : -z;
    if (!impl_->w) return;
    if (position == 0)
        impl_->w->raise();
    else
        impl_->w->lower();
}

// Refuses with false when the control or a container is hidden or disabled, or when there is no
// widget.
bool Control::SetFocus() {
    if (!shown() || !enabled_ || !impl_->w) return false;
    // shown() has covered hidden containers, but enabled_ is kept for each control alone, so
    // disabled containers need their own walk.
    for (const Control* c = container_; c; c = c->container_)
        if (!c->enabled_) return false;
    impl_->w->setFocus(Qt::OtherFocusReason);
    // Qt holds back the focus event while the window is inactive, so the form is told directly. If
    // the event has already come through the filter, focus_to finds the control focused and
    // returns.
    form_.focus_to(this);
    return true;
}

bool Control::has_focus() const {
    return form_.focused() == this;
}

void Control::set_Caption(const std::string& c) {
    caption_ = c;
}

void Control::user_click() {
    // The model decides whether a click counts, so a call from code obeys the same rule as a click
    // on the widget.
    if (!shown() || !enabled_) return;
    raise(Click);
}

// ---- Label

Label::Label(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::Label, s, c) {
    auto* l = new QLabel(parent_widget(f, c));
    // Plain text makes a caption such as "<b>" appear as written; Qt would otherwise guess whether
    // it is markup.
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

// ---- CommandButton

namespace {
// The window system's "&" marks a mnemonic; "&&" is a literal ampersand. Qt reads it the same way.
}
CommandButton::CommandButton(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::CommandButton, s, c) {
    auto* b = new QPushButton(parent_widget(f, c));
    b->setText(q(caption_));
    b->setAutoDefault(false);
    // The signal goes through user_click and not straight to the handler, so the check for shown
    // and enabled applies.
    QObject::connect(b, &QPushButton::clicked, [this]() { user_click(); });
    impl_->w = b;
}
void CommandButton::set_Caption(const std::string& c) {
    caption_ = c;
    static_cast<QPushButton*>(impl_->w)->setText(q(c));
}

// ---- Frame, PictureBox, Image

Frame::Frame(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::Frame, s, c) {
    auto* g = new QGroupBox(parent_widget(f, c));
    g->setTitle(q(caption_));
    g->setAutoFillBackground(true);  // frames are opaque: a page hides what lies behind it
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
    // Red is in the high byte of the low 24 bits: 0xFF8000 gives red 255, green 128, blue 0. Bits
    // above these are ignored.
    d->color = QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    d->has_color = true;
    d->update();
}

// ---- TextBox

TextBox::TextBox(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::TextBox, s, c),
      multi_line_(s.style & Style::multi_line),
      locked_(s.style & Style::locked) {
    QWidget* parent = parent_widget(f, c);
    if (multi_line_) {
        auto* t = new QPlainTextEdit(parent);
        t->setReadOnly(locked_);
        t->setVerticalScrollBarPolicy((s.style & scroll_v) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        t->setHorizontalScrollBarPolicy((s.style & scroll_h) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
        // With a horizontal bar long lines run on and can be scrolled to; without one they wrap at
        // the widget's width.
        t->setLineWrapMode((s.style & scroll_h) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        // Filled before the signals are connected, because their handlers read impl_->w, which is
        // set further down, and the first text should not raise Change.
        t->setPlainText(to_widget_text(q(caption_)));
        if (s.style & no_border) t->setFrameShape(QFrame::NoFrame);
        // This signal also fires when code replaces the text, so the pushing flag has to tell the
        // two apart.
        QObject::connect(t, &QPlainTextEdit::textChanged, [this]() {
            if (impl_->pushing) return;
            sync_from_widget();
        });
        QObject::connect(t, &QPlainTextEdit::cursorPositionChanged, [this]() {
            if (impl_->pushing) return;
            auto* te = static_cast<QPlainTextEdit*>(impl_->w);
            QTextCursor cur = te->textCursor();
            QString m = q(caption_);
            // The widget counts a line break as one character and the model as two, so both ends
            // are converted before the length is taken.
            int a = widget_to_model_pos(m, cur.selectionStart());
            int b = widget_to_model_pos(m, cur.selectionEnd());
            sel_start_ = a;
            sel_length_ = b - a;
        });
        impl_->w = t;
    } else {
        auto* t = new QLineEdit(parent);
        t->setReadOnly(locked_);
        t->setText(q(caption_));
        // setText leaves the caret at the end; moving it to the start shows the beginning of a
        // long text.
        t->setCursorPosition(0);
        if (s.style & no_border) t->setFrame(false);
        // textEdited fires for the user's edits and not for setText, so no pushing check is needed
        // here.
        QObject::connect(t, &QLineEdit::textEdited, [this]() { sync_from_widget(); });
        QObject::connect(t, &QLineEdit::cursorPositionChanged, [this]() {
            if (impl_->pushing) return;
            auto* le = static_cast<QLineEdit*>(impl_->w);
            if (le->hasSelectedText()) {
                sel_start_ = le->selectionStart();
                sel_length_ = le->selectionLength();
            } else {
                sel_start_ = le->cursorPosition();
                sel_length_ = 0;
            }
        });
        impl_->w = t;
    }
    if (s.style & mono_font) {
        impl_->w->setFont(hex_font());
        // A hex row is one line of the program's text: never wrapped.
        if (auto* te = qobject_cast<QPlainTextEdit*>(impl_->w)) te->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
}

// Brings the widget's text into the model with CR LF line breaks and raises Change once. The
// comparison drops signals that come without a change of text.
void TextBox::sync_from_widget() {
    QString wt;
    if (multi_line_)
        wt = static_cast<QPlainTextEdit*>(impl_->w)->toPlainText();
    else
        wt = static_cast<QLineEdit*>(impl_->w)->text();
    std::string m = s_of(to_model_text(wt, multi_line_));
    if (m == caption_) return;
    caption_ = m;
    raise(Change);
}

// Setting the same text again does nothing and raises no Change. A new text puts the caret at the
// start and drops the selection.
void TextBox::set_Text(const std::string& t) {
    if (t == caption_) return;
    caption_ = t;
    sel_start_ = 0;
    sel_length_ = 0;
    // Keeps the widget's text and caret signals from writing back half-updated values. The flag is
    // lowered before Change is raised, so a handler may set a text again.
    impl_->pushing = true;
    if (multi_line_)
        static_cast<QPlainTextEdit*>(impl_->w)->setPlainText(to_widget_text(q(t)));
    else {
        auto* le = static_cast<QLineEdit*>(impl_->w);
        le->setText(q(t));
        le->setCursorPosition(0);
    }
    impl_->pushing = false;
    raise(Change);
}

// Counts UTF-16 units and not the bytes of the stored string: an "é" counts 1 although it takes
// two bytes in UTF-8. A line break counts 2. SelStart and SelLength use the same unit.
int TextBox::length() const {
    return static_cast<int>(q(caption_).size());
}
int TextBox::SelStart() const {
    return sel_start_;
}
int TextBox::SelLength() const {
    return sel_length_;
}

// A position past the end is cut to the length: 9 in a text of 5 gives 5. The selection is
// dropped, so code that marks a range has to set SelStart first and SelLength after it.
bool TextBox::set_SelStart(int pos) {
    if (pos < 0) return false;
    sel_start_ = std::min(pos, length());
    sel_length_ = 0;
    push_selection();
    return true;
}
bool TextBox::set_SelLength(int n) {
    if (n < 0) return false;
    // The range ends with the text: start 8 in a text of 10 with n = 5 selects 2.
    sel_length_ = std::min(n, length() - sel_start_);
    push_selection();
    return true;
}
std::string TextBox::SelText() const {
    return s_of(q(caption_).mid(sel_start_, sel_length_));
}

// Shows the model's selection in the widget. With the text "a\r\nb", start 1 and length 2, the
// ends 1 and 3 become 1 and 2, which selects the one line feed there.
void TextBox::push_selection() {
    QString m = q(caption_);
    int a = model_to_widget_pos(m, sel_start_);
    int b = model_to_widget_pos(m, sel_start_ + sel_length_);
    impl_->pushing = true;
    if (multi_line_) {
        auto* te = static_cast<QPlainTextEdit*>(impl_->w);
        QTextCursor cur = te->textCursor();
        cur.setPosition(a);
        // The anchor stays at a and the caret goes to b, which makes the selection run forward.
        cur.setPosition(b, QTextCursor::KeepAnchor);
        te->setTextCursor(cur);
        te->ensureCursorVisible();
    } else {
        auto* le = static_cast<QLineEdit*>(impl_->w);
        if (b > a)
            le->setSelection(a, b - a);
        else
            le->setCursorPosition(a);
    }
    impl_->pushing = false;
}

void TextBox::set_Locked(bool on) {
    locked_ = on;
    if (multi_line_)
        static_cast<QPlainTextEdit*>(impl_->w)->setReadOnly(on);
    else
        static_cast<QLineEdit*>(impl_->w)->setReadOnly(on);
}

// Acts as typing over the current selection: "abcd" with start 1 and length 2 and the typed "X"
// becomes "aXd" with the caret at 2. Hidden, disabled and locked boxes ignore it.
void TextBox::user_type(const std::string& t) {
    if (!shown() || !Enabled() || locked_) return;
    // The cut is made on the QString because the selection counts UTF-16 units; cutting the stored
    // UTF-8 bytes could split a character.
    std::string before = s_of(q(caption_).left(sel_start_));
    std::string after = s_of(q(caption_).mid(sel_start_ + sel_length_));
    std::string now = before + t + after;
    int caret = sel_start_ + static_cast<int>(q(t).size());
    caption_ = now;
    impl_->pushing = true;
    if (multi_line_)
        static_cast<QPlainTextEdit*>(impl_->w)->setPlainText(to_widget_text(q(now)));
    else
        static_cast<QLineEdit*>(impl_->w)->setText(q(now));
    impl_->pushing = false;
    sel_start_ = caret;
    sel_length_ = 0;
    push_selection();
    // Raised after the caret is in place, so a Change handler reads the new text together with the
    // new SelStart.
    raise(Change);
}

// ---- ComboBox

ComboBox::ComboBox(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::ComboBox, s, c), items_(split_items(s.items)), list_only_(s.style & Style::list_only) {
    auto* cb = new QComboBox(parent_widget(f, c));
    cb->setEditable(!list_only_);
    for (auto& it : items_) cb->addItem(q(it));
    // Qt selects the first item added to an empty box; the control starts with none chosen.
    // Nothing is connected yet, so this raises no event.
    cb->setCurrentIndex(-1);
    if (!list_only_) cb->setEditText(q(caption_));
    // In a box without free text the text is that of the chosen item, and none is chosen yet.
    if (list_only_) caption_.clear();
    // activated reports a choice by the user and is not fired by setCurrentIndex, so the calls
    // made by code do not come back through it.
    QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), [this](int i) { user_select(i); });
    if (!list_only_) {
        QObject::connect(cb, &QComboBox::editTextChanged, [this](const QString& t) {
            if (impl_->pushing) return;
            std::string st = s_of(t);
            if (st == caption_) return;
            caption_ = st;
            raise(Change);
        });
    }
    impl_->w = cb;
    impl_->watch(cb);
    // In an editable box the mouse events over the text go to the inner line edit, which a filter
    // on the box alone would miss.
    if (cb->lineEdit()) impl_->watch(cb->lineEdit());
}

std::string ComboBox::List(int i) const {
    if (i < 0 || i >= ListCount()) return "";
    return items_[i];
}

void ComboBox::AddItem(const std::string& item) {
    items_.push_back(item);
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->addItem(q(item));
    // The first item added to an empty box becomes current in Qt. The model's index is put back,
    // and with it the typed text, which a change of index may overwrite.
    cb->setCurrentIndex(list_index_);
    if (!list_only_) cb->setEditText(q(caption_));
    impl_->pushing = false;
}

void ComboBox::Clear() {
    items_.clear();
    list_index_ = -1;
    impl_->pushing = true;
    static_cast<QComboBox*>(impl_->w)->clear();
    impl_->pushing = false;
    if (list_only_) caption_.clear();
}

// -1 means no item. An editable box then keeps its text, while a list-only box loses it. Other
// values outside the list are refused.
bool ComboBox::set_ListIndex(int i) {
    if (i < -1 || i >= ListCount()) return false;
    bool changed = i != list_index_;
    list_index_ = i;
    std::string old = caption_;
    if (i >= 0)
        caption_ = items_[i];
    else if (list_only_)
        caption_.clear();
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->setCurrentIndex(i);
    if (!list_only_) cb->setEditText(q(caption_));
    impl_->pushing = false;
    // Click follows a change to a real item; setting the index it already has, or -1, raises
    // nothing.
    if (changed && i >= 0) raise(Click);
    return true;
}

// A list-only box accepts just the text of an item, compared exactly, and reports through Click.
// An editable box takes any text, moves the index to the first equal item or to -1, and raises
// Change if the text differs.
bool ComboBox::set_Text(const std::string& t) {
    int found = -1;
    for (int i = 0; i < ListCount(); ++i)
        if (items_[i] == t) {
            found = i;
            break;
        }
    if (list_only_) {
        if (found < 0) return false;
        return set_ListIndex(found);
    }
    bool changed = t != caption_;
    caption_ = t;
    list_index_ = found;
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->setCurrentIndex(found);
    // Written after the index, because setCurrentIndex replaces the edit text with that of the
    // item, or clears it for -1.
    cb->setEditText(q(t));
    impl_->pushing = false;
    if (changed) raise(Change);
    return true;
}

// Unlike set_ListIndex this raises Click also when the same item is chosen again. Index and text
// are stored before that, so the handler reads the new choice.
void ComboBox::user_select(int i) {
    if (!shown() || !Enabled() || i < 0 || i >= ListCount()) return;
    bool changed = i != list_index_ || caption_ != items_[i];
    list_index_ = i;
    caption_ = items_[i];
    impl_->pushing = true;
    auto* cb = static_cast<QComboBox*>(impl_->w);
    cb->setCurrentIndex(i);
    if (!list_only_) cb->setEditText(q(caption_));
    impl_->pushing = false;
    (void)changed;
    raise(Click);  // the window system raises Click for every choice from the list
}

void ComboBox::user_type(const std::string& t) {
    // Typing here replaces the whole text. A list-only box has no text field and ignores it.
    if (!shown() || !Enabled() || list_only_) return;
    set_Text(t);
}

// ---- CheckBox, OptionButton

CheckBox::CheckBox(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::CheckBox, s, c) {
    auto* cb = new QCheckBox(parent_widget(f, c));
    cb->setText(q(caption_));
    // The widget's own toggling is replaced by ours so that code and user raise Click alike.
    cb->setCheckable(true);
    // Qt has already toggled the box when this fires. The drawing is first put back to value_, and
    // user_click then decides on the change; if it refuses, the box still shows the model's value.
    QObject::connect(cb, &QCheckBox::clicked, [this, cb]() {
        if (impl_->pushing) return;
        impl_->pushing = true;
        cb->setCheckState(value_ == 1 ? Qt::Checked : value_ == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        impl_->pushing = false;
        user_click();
    });
    impl_->w = cb;
}
// The values are 0 unchecked, 1 checked and 2 greyed. Setting the current value succeeds without
// an event; a real change raises Click, whether code or the user made it.
bool CheckBox::set_Value(int v) {
    if (v < 0 || v > 2) return false;
    if (v == value_) return true;
    value_ = v;
    impl_->pushing = true;
    auto* cb = static_cast<QCheckBox*>(impl_->w);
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
    // A click on a greyed box checks it: 2 goes to 1, 1 to 0 and 0 to 1.
    set_Value(value_ == 1 ? 0 : 1);
}

OptionButton::OptionButton(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::OptionButton, s, c) {
    auto* rb = new QRadioButton(parent_widget(f, c));
    rb->setText(q(caption_));
    // Qt's own exclusion would clear the other buttons without their value_ following; set_Value
    // does it for model and widget together.
    rb->setAutoExclusive(false);
    QObject::connect(rb, &QRadioButton::clicked, [this, rb]() {
        if (impl_->pushing) return;
        impl_->pushing = true;
        // With the exclusion off, a click on the chosen button would uncheck it. Drawing value_
        // again undoes that, and user_click then finds the value already true and raises nothing.
        rb->setChecked(value_);
        impl_->pushing = false;
        user_click();
    });
    impl_->w = rb;
}
// Choosing an option clears the others in the same container; those placed straight on the form,
// with a null container, make up one group. The cleared buttons raise no event, and setting a
// button to false raises none either.
void OptionButton::set_Value(bool v) {
    if (v == value_) return;
    value_ = v;
    impl_->pushing = true;
    static_cast<QRadioButton*>(impl_->w)->setChecked(v);
    impl_->pushing = false;
    if (v) {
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
        // Raised after the group has been cleared, so a handler finds this button as the one
        // chosen in its group.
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

// ---- ListBox

ListBox::ListBox(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::ListBox, s, c),
      items_(split_items(s.items)),
      multi_select_(s.style & Style::multi_select) {
    auto* lw = new QListWidget(parent_widget(f, c));
    lw->setSelectionMode(multi_select_ ? QAbstractItemView::MultiSelection
                                       : QAbstractItemView::SingleSelection);
    for (auto& it : items_) lw->addItem(q(it));
    // selected_ runs parallel to items_, with one flag for each row; adding and clearing have to
    // change both.
    selected_.assign(items_.size(), false);
    if (s.style & mono_font) lw->setFont(hex_font());
    QObject::connect(lw, &QListWidget::itemClicked, [this, lw](QListWidgetItem* item) {
        if (impl_->pushing) return;
        int i = lw->row(item);
        // Stored before Click, so the handler reads the clicked row from the index. A second click
        // on the same row raises Click again.
        list_index_ = i;
        if (i >= 0 && i < ListCount()) selected_[i] = item->isSelected();
        raise(Click);
    });
    impl_->w = lw;
    impl_->watch(lw);
}
std::string ListBox::List(int i) const {
    if (i < 0 || i >= ListCount()) return "";
    return items_[i];
}
bool ListBox::set_List(int i, const std::string& text) {
    if (i < 0 || i >= ListCount()) return false;
    items_[i] = text;
    // The widget's rows stand in the order of items_, so the index checked above also names an
    // existing row.
    static_cast<QListWidget*>(impl_->w)->item(i)->setText(q(text));
    return true;
}
void ListBox::AddItem(const std::string& item) {
    items_.push_back(item);
    selected_.push_back(false);
    static_cast<QListWidget*>(impl_->w)->addItem(q(item));
}
void ListBox::Clear() {
    items_.clear();
    selected_.clear();
    list_index_ = -1;
    top_index_ = 0;
    impl_->pushing = true;
    static_cast<QListWidget*>(impl_->w)->clear();
    impl_->pushing = false;
}
// -1 removes the choice. In a single-selection list the flags are rebuilt so that row i alone is
// set; a multi-selection list keeps its flags. Click follows a change of index, also a change to
// -1.
bool ListBox::set_ListIndex(int i) {
    if (i < -1 || i >= ListCount()) return false;
    bool changed = i != list_index_;
    list_index_ = i;
    impl_->pushing = true;
    auto* lw = static_cast<QListWidget*>(impl_->w);
    lw->setCurrentRow(i);
    if (!multi_select_) {
        for (std::size_t k = 0; k < selected_.size(); ++k) selected_[k] = static_cast<int>(k) == i;
    }
    impl_->pushing = false;
    if (changed) raise(Click);
    return true;
}
bool ListBox::Selected(int i) const {
    return i >= 0 && i < ListCount() && selected_[i];
}
// Changes the flag and the drawing of one row. It raises no event and leaves the list index alone.
bool ListBox::set_Selected(int i, bool on) {
    if (i < 0 || i >= ListCount()) return false;
    selected_[i] = on;
    impl_->pushing = true;
    static_cast<QListWidget*>(impl_->w)->item(i)->setSelected(on);
    impl_->pushing = false;
    return true;
}
int ListBox::TopIndex() const {
    return top_index_;
}
bool ListBox::set_TopIndex(int i) {
    // An empty list takes an index from 0 upwards, so code may set 0 before it adds rows; a filled
    // list refuses an index past its last row.
    if (i < 0 || (i >= ListCount() && ListCount() > 0)) return false;
    top_index_ = i;
    auto* lw = static_cast<QListWidget*>(impl_->w);
    // Scrolled only when the row exists, since an empty list has no item to scroll to.
    if (i < lw->count()) lw->scrollToItem(lw->item(i), QAbstractItemView::PositionAtTop);
    return true;
}

// ---- VScrollBar

VScrollBar::VScrollBar(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::VScrollBar, s, c) {
    auto* sb = new QScrollBar(Qt::Vertical, parent_widget(f, c));
    QObject::connect(sb, &QScrollBar::valueChanged, [this](int v) {
        // push() sets range and value, and both can fire this signal; the flag keeps them from
        // being taken for scrolling by the user.
        if (impl_->pushing) return;
        user_scroll(v);
    });
    // Dragging the thumb also raises Scroll, as the window system does.
    QObject::connect(sb, &QScrollBar::sliderMoved, [this](int) {
        if (!impl_->pushing) raise(Scroll);
    });
    impl_->w = sb;
    impl_->watch(sb);
    push();
}
namespace {
bool fits16(long v) {
    return v >= -32768 && v <= 32767;
}
}  // namespace
// Writes the model into the widget. The range goes first, because Qt cuts a value to the range
// that is in force.
void VScrollBar::push() {
    auto* sb = static_cast<QScrollBar*>(impl_->w);
    impl_->pushing = true;
    // Min may be greater than Max, but Qt needs the lower bound first: Min 10 and Max 0 are passed
    // as 0 to 10.
    sb->setRange(std::min(min_, max_), std::max(min_, max_));
    sb->setSingleStep(small_);
    sb->setPageStep(large_);
    sb->setValue(value_);
    impl_->pushing = false;
}
// Takes 16-bit signed values. If the current value falls outside the new span it moves to the new
// Min and Change is raised: with Max 100 and Value 5, setting Min to 10 gives Value 10.
bool VScrollBar::set_Min(long v) {
    if (!fits16(v)) return false;
    min_ = static_cast<int>(v);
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
        // A value left outside goes to the new Max: with Min 0 and Value 80, setting Max to 50
        // gives 50 and one Change.
        value_ = max_;
        push();
        raise(Change);
        return true;
    }
    push();
    return true;
}
bool VScrollBar::set_Value(long v) {
    // A value outside the span is refused and not cut to it; the bounds may come in either order,
    // hence min and max.
    if (!fits16(v) || v < std::min(min_, max_) || v > std::max(min_, max_)) return false;
    if (v == value_) return true;
    value_ = static_cast<int>(v);
    push();
    raise(Change);
    return true;
}
bool VScrollBar::set_SmallChange(long v) {
    // Steps run from 1 to 32767; a step of 0 would make the arrows do nothing.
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
// The way in for the user's scrolling. The value is cut to the span instead of refused, and Change
// is raised only if it differs from the stored one.
void VScrollBar::user_scroll(int v) {
    if (!Enabled()) return;
    int lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (v == value_) return;
    value_ = v;
    push();
    raise(Change);
}

// ---- ProgressBar

ProgressBar::ProgressBar(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::ProgressBar, s, c) {
    auto* pb = new QProgressBar(parent_widget(f, c));
    pb->setTextVisible(false);
    impl_->w = pb;
    push();
}
// Qt's bar counts in whole numbers, so fractions are cut for the drawing: 33.7 is drawn as 33
// while value_ keeps 33.7. No signal is connected, so the pushing flag is not needed.
void ProgressBar::push() {
    auto* pb = static_cast<QProgressBar*>(impl_->w);
    pb->setRange(static_cast<int>(min_), static_cast<int>(std::max(min_, max_)));
    pb->setValue(static_cast<int>(value_));
}
bool ProgressBar::set_Min(double v) {
    // Min may equal Max but not pass it. A value below the new Min is raised to it, so min_ <=
    // value_ <= max_ still holds afterwards.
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

// ---- TreeView

namespace {
// Walks the tree from the top and compares the key stored in the item's user data; null means that
// no item has it. The cost grows with the number of nodes.
QTreeWidgetItem* find_item(QTreeWidget* t, const std::string& key) {
    QString k = q(key);
    QTreeWidgetItemIterator it(t);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toString() == k) return *it;
        ++it;
    }
    return nullptr;
}
}  // namespace

TreeView::TreeView(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::TreeView, s, c) {
    auto* t = new QTreeWidget(parent_widget(f, c));
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    QObject::connect(t, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int) {
        if (impl_->pushing || !item) return;
        user_click_node(s_of(item->data(0, Qt::UserRole).toString()));
    });
    // Covers moves of the current node without a click, such as by the arrow keys: the selection
    // is stored but no Click is raised.
    QObject::connect(t, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* cur, QTreeWidgetItem*) {
        if (impl_->pushing || !cur) return;
        selected_ = s_of(cur->data(0, Qt::UserRole).toString());
    });
    impl_->w = t;
    impl_->watch(t);
}

// Adds a node below relative, or at the top level when relative is empty. Keys are unique in the
// whole tree, since lookups go by key alone; a known key is refused.
bool TreeView::add_node(const std::string& relative, const std::string& key, const std::string& text) {
    if (has_node(key)) return false;
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    QTreeWidgetItem* item = nullptr;
    if (relative.empty()) {
        item = new QTreeWidgetItem(t);
    } else {
        QTreeWidgetItem* parent = find_item(t, relative);
        // Checked before the item is made, so a failed call leaves neither an item nor an entry in
        // nodes_.
        if (!parent) return false;
        item = new QTreeWidgetItem(parent);
    }
    item->setText(0, q(text));
    item->setData(0, Qt::UserRole, q(key));
    nodes_.push_back({key, text, relative});
    return true;
}
void TreeView::clear_nodes() {
    nodes_.clear();
    selected_.reset();
    // While the items go, Qt can make another one current; without the flag that would fill
    // selected_ again after its reset.
    impl_->pushing = true;
    static_cast<QTreeWidget*>(impl_->w)->clear();
    impl_->pushing = false;
}
int TreeView::node_count() const {
    return static_cast<int>(nodes_.size());
}
bool TreeView::has_node(const std::string& key) const {
    for (auto& n : nodes_)
        if (n.key == key) return true;
    return false;
}
std::string TreeView::node_text(const std::string& key) const {
    for (auto& n : nodes_)
        if (n.key == key) return n.text;
    // An unknown key and an empty text look the same here; has_node tells them apart.
    return "";
}
std::string TreeView::node_parent(const std::string& key) const {
    for (auto& n : nodes_)
        if (n.key == key) return n.parent;
    return "";
}
// Gives the direct children in the order they were added. Top-level nodes store an empty parent,
// so an empty key lists them.
std::vector<std::string> TreeView::children(const std::string& key) const {
    std::vector<std::string> out;
    for (auto& n : nodes_)
        if (n.parent == key) out.push_back(n.key);
    return out;
}
std::optional<std::string> TreeView::selected() const {
    return selected_;
}
// Selects from code without raising Click; an unknown key leaves the old selection in place.
bool TreeView::select(const std::string& key) {
    if (!has_node(key)) return false;
    selected_ = key;
    impl_->pushing = true;
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    if (QTreeWidgetItem* it = find_item(t, key)) {
        t->setCurrentItem(it);
        t->scrollToItem(it);
    }
    impl_->pushing = false;
    return true;
}
void TreeView::clear_selection() {
    selected_.reset();
    impl_->pushing = true;
    static_cast<QTreeWidget*>(impl_->w)->setCurrentItem(nullptr);
    impl_->pushing = false;
}
bool TreeView::expanded(const std::string& key) const {
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    QTreeWidgetItem* it = find_item(t, key);
    // Read from the widget because folding is not kept in nodes_, so what the user opened or
    // closed counts. An unknown key gives false.
    return it && it->isExpanded();
}
void TreeView::set_expanded(const std::string& key, bool on) {
    auto* t = static_cast<QTreeWidget*>(impl_->w);
    if (QTreeWidgetItem* it = find_item(t, key)) it->setExpanded(on);
}
void TreeView::set_LineStyle(int s) {
    line_style_ = s;
    static_cast<QTreeWidget*>(impl_->w)->setRootIsDecorated(s != 0);
}
void TreeView::user_click_node(const std::string& key) {
    if (!shown() || !Enabled() || !has_node(key)) return;
    // Selected before Click, so a handler that reads selected() gets the clicked node.
    select(key);
    raise(Click);
}

// ---- TabStrip

TabStrip::TabStrip(Form& f, const Control_Design& s, Control* c) : Control(f, Kind::TabStrip, s, c) {
    auto* tw = new Tab_Widget(parent_widget(f, c));
    // Keys would move the highlight without a Click as well.
    tw->tabs->setFocusPolicy(Qt::NoFocus);
    tw->tabs->installEventFilter(new Tab_Press_Filter(tw->tabs, [this](int index) {
        if (!impl_->pushing) user_click_tab(index);
    }));
    impl_->w = tw;
    for (auto& item : split_items(s.items)) {
        // An item is a caption with an optional key after the first '=': "Main=m=1" gives the
        // caption "Main" and the key "m=1". Without '=' the key stays empty.
        auto eq = item.find('=');
        if (eq == std::string::npos)
            add_tab(item, "");
        else
            add_tab(item.substr(0, eq), item.substr(eq + 1));
    }
    // Tabs count from 1, and 0 means that none is selected. The first tab starts selected without
    // a Click.
    if (!tabs_.empty()) selected_ = 1;
    push();
}
void TabStrip::push() {
    auto* tw = static_cast<Tab_Widget*>(impl_->w);
    impl_->pushing = true;
    // With nothing selected the bar keeps its highlight, which user_click_tab relies on when it
    // puts the former tab back.
    if (selected_ > 0) tw->tabs->setCurrentIndex(selected_ - 1);
    impl_->pushing = false;
}
void TabStrip::add_tab(const std::string& caption, const std::string& key) {
    tabs_.push_back({caption, key});
    impl_->pushing = true;
    static_cast<Tab_Widget*>(impl_->w)->tabs->addTab(q(caption));
    impl_->pushing = false;
}
int TabStrip::tab_index(const std::string& key) const {
    // Tabs without a key share the empty string, so an empty key matches none of them and gives 0,
    // like an unknown key.
    if (key.empty()) return 0;
    for (int i = 0; i < tab_count(); ++i)
        if (tabs_[i].key == key) return i + 1;
    return 0;
}
std::string TabStrip::tab_caption(int index) const {
    if (index < 1 || index > tab_count()) return "";
    return tabs_[index - 1].caption;
}
std::string TabStrip::tab_key(int index) const {
    if (index < 1 || index > tab_count()) return "";
    return tabs_[index - 1].key;
}
bool TabStrip::set_tab_caption(int index, const std::string& caption) {
    if (index < 1 || index > tab_count()) return false;
    tabs_[index - 1].caption = caption;
    static_cast<Tab_Widget*>(impl_->w)->tabs->setTabText(index - 1, q(caption));
    return true;
}
// Selecting raises Click even for the tab that is selected already. Deselecting is silent, and a
// Click handler can use it to refuse the tab just chosen.
bool TabStrip::set_tab_selected(int index, bool on) {
    if (index < 1 || index > tab_count()) return false;
    if (!on) {
        if (selected_ == index) selected_ = 0;
        return true;
    }
    selected_ = index;
    push();
    raise(Click);
    return true;
}
void TabStrip::user_click_tab(int index) {
    if (!shown() || !Enabled() || index < 1 || index > tab_count()) return;
    // The highlight is read before push() moves it, since selected_ alone would not tell where to
    // return to.
    int before = static_cast<Tab_Widget*>(impl_->w)->tabs->currentIndex();
    selected_ = index;
    push();
    raise(Click);
    // A refused tab leaves the strip showing the tab that was current before.
    if (selected_ == 0) {
        impl_->pushing = true;
        static_cast<Tab_Widget*>(impl_->w)->tabs->setCurrentIndex(before);
        impl_->pushing = false;
    }
}

// ---- Timer control

struct Timer_Control::Timer_Impl {
    explicit Timer_Impl(Event_Loop& loop, int ms) : t(loop, ms) {}
    platform::Timer t;
};

Timer_Control::Timer_Control(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::Timer, s, c), timer_(std::make_unique<Timer_Impl>(f.loop(), s.interval)) {
    // The handler is looked up at each tick, so it may be assigned or replaced after the control
    // was made. This control creates no widget, so impl_->w stays null.
    timer_->t.on_Timer = [this]() {
        if (Timer) Timer();
    };
}
// Placed here because Timer_Impl is complete only in this file, and the unique_ptr needs that to
// delete it.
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

// ---- Form

Form::Form(Event_Loop& loop, const std::string& caption)
    : loop_(loop), impl_(std::make_unique<Impl>()), caption_(caption) {
    impl_->window = new Main_Window(*this);
    impl_->window->setWindowTitle(q(caption));
    impl_->applying = true;
    // The form's size includes the window frame, while Qt's resize takes the client area, so the
    // frame is taken off first.
    impl_->window->resize(twips_to_px(width_ - window_frame_width_twips),
                          twips_to_px(height_ - window_frame_height_twips));
    impl_->applying = false;
}

Form::~Form() {
    // Controls go before the window that owns their widgets.
    controls_.clear();
    delete impl_->window;
}

void Form::build(const std::vector<Control_Design>& designs) {
    // Made in list order, so a container has to stand before the controls inside it; add throws
    // otherwise.
    for (auto& s : designs) add(s);
}

namespace {
// "Frame(2)" gives the name "Frame" and the index 2; a name without a bracket gets -1, which
// stands for a control outside an array. stoi stops at the closing bracket and throws if no number
// follows the opening one.
std::pair<std::string, int> parse_ref(const std::string& ref) {
    auto open = ref.find('(');
    if (open == std::string::npos) return {ref, -1};
    return {ref.substr(0, open), std::stoi(ref.substr(open + 1))};
}
}  // namespace

// Makes one control and enters it in the form, which owns it; the reference returned is valid as
// long as the form keeps the control. An unknown container or a name and index used twice throws
// before a control is made.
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
    // Timers have no widget and skip this block, but are registered below like the others.
    if (QWidget* w = ref.impl().w) {
        w->setObjectName(
            q(s.index >= 0 ? std::string(s.name) + "(" + std::to_string(s.index) + ")" : s.name));
        // Some constructors have called watch on this widget already. Qt keeps one entry for a
        // filter installed twice on an object, so events are not doubled.
        if (!ref.impl().filter_target) ref.impl().watch(w);
        w->setEnabled(s.enabled);
        if (s.tool_tip && *s.tool_tip) w->setToolTip(q(s.tool_tip));
        ref.apply_geometry();
        w->setVisible(s.visible);
        // Later designs come to lie over earlier ones in the same container.
        w->raise();
        if (s.style & pointer_size_we) w->setCursor(Qt::SizeHorCursor);
    }
    ref.z_stamp_ = next_z();
    // The map holds plain pointers to objects that controls_ owns. Moving the unique_ptr on the
    // next line does not move the control, so pointer and reference stay valid.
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
    // Entries are ordered by name and then index, so those of one name lie together, beginning at
    // -1. That one is no array member and is skipped; the others come in rising index order, and
    // gaps are allowed.
    for (auto it = by_name_.lower_bound({name, -1}); it != by_name_.end() && it->first.first == name; ++it)
        if (it->first.second >= 0) out.push_back(it->second);
    return out;
}

void Form::missing(const std::string& name, int index) const {
    throw std::logic_error("no control " + name + (index >= 0 ? "(" + std::to_string(index) + ")" : "") +
                           " of the expected kind");
}

bool Form::set_Left(double v) {
    // A minimized or maximized window cannot be placed by code: the call returns false and the
    // stored position stays.
    if (state_ != Window_State::normal) return false;
    left_ = v;
    impl_->window->move(twips_to_px(v), twips_to_px(top_));
    return true;
}
bool Form::set_Top(double v) {
    if (state_ != Window_State::normal) return false;
    top_ = v;
    impl_->window->move(twips_to_px(left_), twips_to_px(v));
    return true;
}
// Refused unless the window is in its normal state and the width is not negative. Raises Resize
// once per accepted call, even if the width is the same.
bool Form::set_Width(double v) {
    if (state_ != Window_State::normal || v < 0) return false;
    width_ = v;
    // While this is up, resizeEvent leaves the form's size alone. It would otherwise replace
    // width_ by the value rounded to pixels and raise Resize on top of the one below.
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
void Form::set_WindowState(Window_State s) {
    // Stored before the window changes, so code that runs during the change reads the new state.
    // The calls below also make a hidden window visible.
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

void Form::set_MousePointer(int pointer) {
    // Override cursors form a stack in Qt, so a second push for the same pointer would need a
    // second restore. Returning early keeps one push for one pop. The wait cursor applies to the
    // whole application.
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
    // grab draws the widgets into a picture and does not need the window to be on screen. The
    // result is false when the file cannot be written.
    return impl_->window->grab().save(q(png_path), "PNG");
}

// Moves the form's focus in a fixed order: Validate of the old control, then its LostFocus, then
// GotFocus of the new one. A Validate that cancels ends the change, and focused_ stays with the
// old control. Null means that no control has the focus.
void Form::focus_to(Control* c) {
    if (focused_ == c) return;
    Control* old = focused_;
    if (old && old->Validate) {
        bool cancel = false;
        old->Validate(cancel);
        if (cancel) return;
    }
    // Stored before the two events, so their handlers already read the new focus, and a request
    // for the same control returns at once.
    focused_ = c;
    if (old && old->LostFocus) old->LostFocus();
    if (c && c->GotFocus) c->GotFocus();
}

// Returns true when the form is closed on return. False means that QueryUnload refused or that the
// close was put off until no handler waits; in the second case it still follows later.
bool Form::request_close() {
    if (unloaded_) return true;
    bool cancel = false;
    if (QueryUnload) QueryUnload(cancel, 0);
    if (cancel) return false;
    // The window may not go while a handler that waits is still on the stack.
    if (loop_.wait_depth() > 0) {
        loop_.when_no_wait([this]() { finish_close(); });
        return false;
    }
    finish_close();
    return true;
}

void Form::finish_close() {
    // Several close requests may be queued while a handler waits; the first one to run closes the
    // form and the rest end here.
    if (unloaded_) return;
    // Set before Unload, so a close requested inside that handler returns at once instead of
    // asking again.
    unloaded_ = true;
    if (Unload) Unload();
    // Has to come before close(), because closeEvent would otherwise ignore the event and start
    // another request.
    impl_->window->closing_by_code = true;
    impl_->window->close();
    if (on_closed) on_closed();
}

}  // namespace platform
