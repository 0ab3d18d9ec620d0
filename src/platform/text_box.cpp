#include "platform/text_box.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <functional>

#include "platform/control_bridge.h"

namespace platform {

namespace {

// The program's text keeps CR LF; the widgets show plain line feeds.
QString to_widget_text(const QString& model) {
    QString w = model;
    w.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return w;
}
QString to_model_text(const QString& widget, bool multi) {
    if (!multi) return widget;
    QString m = widget;
    m.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return m;
}
int model_to_widget_pos(const QString& model, int p) {
    int w = p;
    for (int i = 0; i + 1 < model.size() && i < p; ++i)
        if (model[i] == QLatin1Char('\r') && model[i + 1] == QLatin1Char('\n')) --w;
    return w;
}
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

// The multi-line widget: tells its box when the width it wraps at changes, and lets the box give
// the text that a copy takes (the box's own text, without breaks only the widget has).
class Plain_Edit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> width_changed;
    std::function<QString()> selected_text;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QPlainTextEdit::resizeEvent(e);
        if (width_changed) width_changed();
    }
    QMimeData* createMimeDataFromSelection() const override {
        if (!selected_text) return QPlainTextEdit::createMimeDataFromSelection();
        auto* data = new QMimeData;
        data->setText(selected_text());
        return data;
    }
};

}  // namespace

TextBox::TextBox(Form& f, const Control_Design& s, Control* c)
    : Control(f, Kind::TextBox, s, c),
      multi_line_(s.style & Style::multi_line),
      locked_(s.style & Style::locked) {
    QWidget* parent = parent_widget(f, c);
    if (multi_line_) {
        auto* t = new Plain_Edit(parent);
        t->setReadOnly(locked_);
        // Nobody can undo in a locked box: its appends keep no undo steps.
        t->document()->setUndoRedoEnabled(!locked_);
        t->width_changed = [this, t] {
            if (t->viewport()->width() != soft_width_ && drop_soft_breaks()) push_selection();
        };
        t->selected_text = [this, t] {
            QTextCursor cur = t->textCursor();
            int a = to_model(cur.selectionStart()), b = to_model(cur.selectionEnd());
            return to_widget_text(q(caption_).mid(a, b - a));
        };
        // A locked box still has a caret that the arrow keys move, as the window system's does.
        if (locked_) t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // A press on selected text would wait for the release to place the caret (it might start a
        // drag, which the window system's boxes do not do); without a selection it places it at once.
        impl_->before_press = [t] {
            QTextCursor cur = t->textCursor();
            if (!cur.hasSelection()) return;
            cur.clearSelection();
            t->setTextCursor(cur);
        };
        if (s.style & pinned_text) {
            // Neither the caret, the wheel nor a page key moves the text: code redraws the view.
            // The box moves its vertical bar with signals blocked; its update request follows.
            auto pin = [t] {
                for (QScrollBar* sb : {t->verticalScrollBar(), t->horizontalScrollBar()})
                    if (sb->value() != 0) sb->setValue(0);
            };
            QObject::connect(t, &QPlainTextEdit::updateRequest, t, pin);
            QObject::connect(t->horizontalScrollBar(), &QScrollBar::valueChanged, t, pin);
        }
        t->setVerticalScrollBarPolicy((s.style & scroll_v) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        t->setHorizontalScrollBarPolicy((s.style & scroll_h) ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
        t->setLineWrapMode((s.style & scroll_h) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        t->setPlainText(to_widget_text(q(caption_)));
        if (s.style & no_border) t->setFrameShape(QFrame::NoFrame);
        QObject::connect(t, &QPlainTextEdit::textChanged, [this]() {
            if (impl_->pushing) return;
            sync_from_widget();
        });
        QObject::connect(t, &QPlainTextEdit::cursorPositionChanged, [this]() {
            if (impl_->pushing) return;
            auto* te = static_cast<QPlainTextEdit*>(impl_->w);
            QTextCursor cur = te->textCursor();
            int a = to_model(cur.selectionStart());
            int b = to_model(cur.selectionEnd());
            sel_start_ = a;
            sel_length_ = b - a;
        });
        impl_->w = t;
    } else {
        auto* t = new QLineEdit(parent);
        t->setReadOnly(locked_);
        t->setText(q(caption_));
        t->setCursorPosition(0);
        if (s.style & no_border) t->setFrame(false);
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

void TextBox::set_Text(const std::string& t) {
    if (t == caption_) return;
    caption_ = t;
    sel_start_ = 0;
    sel_length_ = 0;
    impl_->pushing = true;
    if (multi_line_)
        show_whole_text();
    else {
        auto* le = static_cast<QLineEdit*>(impl_->w);
        le->setText(q(t));
        le->setCursorPosition(0);
    }
    impl_->pushing = false;
    raise(Change);
}

void TextBox::append_Text(const std::string& t) {
    if (t.empty()) return;
    // A CR LF split between the old end and t is one line break: the widget needs the whole text then.
    if (!multi_line_ || (!caption_.empty() && caption_.back() == '\r' && t.front() == '\n')) {
        int start = sel_start_, length = sel_length_;
        set_Text(caption_ + t);
        sel_start_ = start;
        sel_length_ = length;
        return;
    }
    caption_ += t;
    impl_->pushing = true;
    auto* te = static_cast<QPlainTextEdit*>(impl_->w);
    QTextCursor end(te->document());
    end.movePosition(QTextCursor::End);
    end.insertText(to_widget_text(q(t)));
    split_tail();
    impl_->pushing = false;
    raise(Change);
}

void TextBox::split_tail() {
    auto* te = static_cast<QPlainTextEdit*>(impl_->w);
    if (!locked_ || te->lineWrapMode() != QPlainTextEdit::WidgetWidth) return;
    if (!soft_widget_.empty() && te->viewport()->width() != soft_width_) return;
    // The widget has laid out the changed last block at once; a break at the start of its last line
    // leaves every line where it was, and the next append lays out that line alone.
    QTextBlock last = te->document()->lastBlock();
    const QTextLayout* layout = last.layout();
    if (!layout || layout->lineCount() < 2) return;
    const int at = last.position() + layout->lineAt(layout->lineCount() - 1).textStart();
    QTextCursor cur(te->document());
    cur.setPosition(at);
    cur.insertBlock();
    soft_plain_.push_back(at - static_cast<int>(soft_widget_.size()));
    soft_widget_.push_back(at);
    soft_width_ = te->viewport()->width();
}

bool TextBox::drop_soft_breaks() {
    if (soft_widget_.empty()) return false;
    impl_->pushing = true;
    show_whole_text();
    impl_->pushing = false;
    return true;
}

void TextBox::show_whole_text() {
    auto* te = static_cast<QPlainTextEdit*>(impl_->w);
    soft_widget_.clear();
    soft_plain_.clear();
    QString plain = to_widget_text(q(caption_));
    te->setPlainText(plain);
    if (!locked_ || te->lineWrapMode() != QPlainTextEdit::WidgetWidth) return;
    // The last paragraph is where appends go: its wrapped lines become blocks of their own now, or the
    // first append would lay it all out again (twice, with its split).
    QTextBlock last = te->document()->lastBlock();
    te->document()->documentLayout()->blockBoundingRect(last);  // lays it out if not yet
    const QTextLayout* layout = last.layout();
    if (!layout || layout->lineCount() < 2) return;
    QString shown;
    shown.reserve(plain.size() + layout->lineCount());
    int from = 0;
    for (int i = 1; i < layout->lineCount(); ++i) {
        const int at = last.position() + layout->lineAt(i).textStart();
        shown += QStringView(plain).mid(from, at - from);
        shown += QLatin1Char('\n');
        soft_plain_.push_back(at);
        soft_widget_.push_back(at + i - 1);
        from = at;
    }
    shown += QStringView(plain).mid(from);
    // Many blocks: the widget lays out only those it draws.
    te->setPlainText(shown);
    soft_width_ = te->viewport()->width();
}

int TextBox::to_widget(int model_pos) const {
    int plain = model_to_widget_pos(q(caption_), model_pos);
    // A position at a break is shown at the start of the line after it.
    return plain + static_cast<int>(std::upper_bound(soft_plain_.begin(), soft_plain_.end(), plain) -
                                    soft_plain_.begin());
}

int TextBox::to_model(int widget_pos) const {
    int plain =
        widget_pos - static_cast<int>(std::lower_bound(soft_widget_.begin(), soft_widget_.end(), widget_pos) -
                                      soft_widget_.begin());
    return widget_to_model_pos(q(caption_), plain);
}

int TextBox::length() const {
    return static_cast<int>(q(caption_).size());
}
int TextBox::SelStart() const {
    return sel_start_;
}
int TextBox::SelLength() const {
    return sel_length_;
}

bool TextBox::set_SelStart(int pos) {
    if (pos < 0) return false;
    sel_start_ = std::min(pos, length());
    sel_length_ = 0;
    push_selection();
    return true;
}
bool TextBox::set_SelLength(int n) {
    if (n < 0) return false;
    sel_length_ = std::min(n, length() - sel_start_);
    push_selection();
    return true;
}
std::string TextBox::SelText() const {
    return s_of(q(caption_).mid(sel_start_, sel_length_));
}

void TextBox::push_selection() {
    int a = to_widget(sel_start_);
    int b = to_widget(sel_start_ + sel_length_);
    impl_->pushing = true;
    if (multi_line_) {
        auto* te = static_cast<QPlainTextEdit*>(impl_->w);
        QTextCursor cur = te->textCursor();
        cur.setPosition(a);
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
    if (multi_line_) {
        // Typing would edit the widget's text, breaks and all.
        if (!on && drop_soft_breaks()) push_selection();
        static_cast<QPlainTextEdit*>(impl_->w)->setReadOnly(on);
        static_cast<QPlainTextEdit*>(impl_->w)->document()->setUndoRedoEnabled(!on);
    } else
        static_cast<QLineEdit*>(impl_->w)->setReadOnly(on);
}

void TextBox::user_type(const std::string& t) {
    if (!shown() || !Enabled() || locked_) return;
    std::string before = s_of(q(caption_).left(sel_start_));
    std::string after = s_of(q(caption_).mid(sel_start_ + sel_length_));
    std::string now = before + t + after;
    int caret = sel_start_ + static_cast<int>(q(t).size());
    caption_ = now;
    impl_->pushing = true;
    if (multi_line_)
        show_whole_text();
    else
        static_cast<QLineEdit*>(impl_->w)->setText(q(now));
    impl_->pushing = false;
    sel_start_ = caret;
    sel_length_ = 0;
    push_selection();
    raise(Change);
}

}  // namespace platform
