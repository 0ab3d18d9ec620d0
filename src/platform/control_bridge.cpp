/*
 * Feeds the input of a control's Qt widgets into that control's handlers. An event filter sees it
 * first: key events go to the handlers and then on to the widget unless a handler zeroes the code,
 * while mouse_event sends a mouse event a second time so that the widget finishes its own work
 * before the handler runs. own_handling marks that inner delivery, and the filter lets it pass. A
 * click that the widget signals during a release waits in click_after_release until MouseUp has
 * run. The helpers above the filter turn strings, keys and buttons into the values that handlers
 * get.
 */
#include "platform/control_bridge.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/twips.h"

namespace platform {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s_of(const QString& s) {
    return s.toStdString();
}

// Empty fields count as items, also at the end: "a||b|" gives "a", "", "b" and "". Null or empty
// input returns early, since the last push would otherwise yield one empty item.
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

// The hex views' fixed-pitch face. A row of the view is one line per 194 twips (about 13 pixels),
// and the two blank lines over which the column heads lie come first, so a line must be at most 11
// pixels for every row to show; the cells keep a 6-pixel pitch so that they stand under the heads.
QFont hex_font() {
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(9);
    const qreal pitch = QFontMetricsF(mono).horizontalAdvance(QLatin1Char('0'));
    // Letter spacing is added to the glyph's own advance: a digit 5.4 pixels wide gets 0.6 more. A
    // pitch of 6 or above is left as it is.
    if (pitch > 0 && pitch < 6) mono.setLetterSpacing(QFont::AbsoluteSpacing, 6 - pitch);
    return mono;
}

namespace {

// Window-system key codes as the window's handlers compare them.
int vb_key_code(const QKeyEvent* e) {
    int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    // F5, for example, gives 112 + 4 = 116.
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
            // Other keys keep the low 16 bits of Qt's code, so a comma gives 44.
            return k & 0xFFFF;
    }
}
int vb_shift(Qt::KeyboardModifiers m) {
    // A bit mask: Shift with Alt gives 1 + 4 = 5.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
           ((m & Qt::AltModifier) ? 4 : 0);
}
int vb_button(Qt::MouseButtons b) {
    return ((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
           ((b & Qt::MiddleButton) ? 4 : 0);
}

}  // namespace

bool Control::Impl::eventFilter(QObject* obj, QEvent* ev) {
    Control& c = *owner;
    switch (ev->type()) {
        case QEvent::FocusIn:
            c.form().focus_to(&c);
            break;
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(ev);
            int code = vb_key_code(ke);
            if (c.KeyDown) {
                c.KeyDown(code, vb_shift(ke->modifiers()));
                // Tested after the call: a handler that sets the code to 0 swallows the key, and
                // neither KeyPress nor the widget sees it.
                if (code == 0) return true;
            }
            if (c.KeyPress && !ke->text().isEmpty()) {
                int ascii = ke->text().at(0).unicode();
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
        case QEvent::Wheel:
            if (wheel_target) {
                QCoreApplication::sendEvent(wheel_target, ev);
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // Inside the widget's own handling (also its viewport passing the event on to it).
            if (own_handling) return false;
            mouse_event(obj, ev);
            return true;
        default:
            break;
    }
    return false;
}

void Control::Impl::mouse_event(QObject* obj, QEvent* ev) {
    auto* me = static_cast<QMouseEvent*>(ev);
    // Copied before the widget handles the event: a handler may move or hide the widget.
    QWidget* src = qobject_cast<QWidget*>(obj);
    QPoint p = me->position().toPoint();
    // Events of a viewport or child editor carry that widget's coordinates; handlers expect those
    // of the control's own widget.
    if (src && src != w) p = src->mapTo(w, p);
    const bool inside = w->rect().contains(p);
    const QEvent::Type type = ev->type();
    const Qt::MouseButton button = me->button();
    const int buttons = vb_button(me->buttons());
    const int shift = vb_shift(me->modifiers());
    if (type == QEvent::MouseButtonPress && before_press) before_press();
    // Set before the event is sent again, because that delivery passes this same filter and would
    // otherwise recurse without end.
    own_handling = ev;
    in_release = type == QEvent::MouseButtonRelease;
    QCoreApplication::sendEvent(obj, ev);
    in_release = false;
    own_handling = nullptr;
    // Qt offers an unaccepted mouse event to the parent widget next, which would raise it on the
    // container as well.
    ev->accept();

    Control& c = *owner;
    const double x = px_to_twips(p.x()), y = px_to_twips(p.y());
    switch (type) {
        case QEvent::MouseButtonPress:
            if (button == Qt::LeftButton) pressed = true;
            if (c.MouseDown) c.MouseDown(vb_button(button), shift, x, y);
            break;
        // The second press of a double click arrives as this type and leaves pressed unset. The
        // order is thus MouseDown, MouseUp, Click, DblClick, MouseUp, with no second Click from
        // the mouse.
        case QEvent::MouseButtonDblClick:
            if (c.DblClick) c.DblClick();
            break;
        case QEvent::MouseMove:
            if (c.MouseMove) c.MouseMove(buttons, shift, x, y);
            break;
        case QEvent::MouseButtonRelease: {
            const bool click = button == Qt::LeftButton && pressed && inside;
            if (button == Qt::LeftButton) pressed = false;
            if (c.MouseUp) c.MouseUp(vb_button(button), shift, x, y);
            // Moved out and reset before the call, so the stored click runs once even if its
            // handler leads to another release.
            if (auto after = std::move(click_after_release)) {
                click_after_release = nullptr;
                after();
            }
            if (click && click_from_mouse) c.user_click();
            break;
        }
        default:
            break;
    }
}

void Control::Impl::widget_click(std::function<void()> click) {
    if (in_release)
        click_after_release = std::move(click);
    else
        click();
}

void Control::Impl::watch(QWidget* target) {
    target->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is held.
    target->setMouseTracking(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) {
        area->viewport()->installEventFilter(this);
        area->viewport()->setMouseTracking(true);
    }
}

}  // namespace platform
