/*
 * Asks the user questions and for file names in two interchangeable ways: one answers from queues
 * filled beforehand and opens no window, the other shows modal Qt dialogs. The queued side records
 * each request before it answers, so the requests can be inspected afterwards. The Qt side first
 * translates the request's pipe-separated filters, 1-based indexes and button sets into Qt's
 * forms, then maps the result back. Both fall back on the same rule for a message box that yields
 * no explicit answer, and both report a file dialog without a choice as an empty optional.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QVBoxLayout>

namespace platform {

// default_button counts from 1 in the order the buttons are listed. A number outside the set falls
// to the first button: yes_no_cancel gives no for 2, cancel for 3, and yes for 0, 1 or 4.
Answer default_answer(const Message_Box& m) {
    int d = m.default_button;
    switch (m.buttons) {
        case Buttons::ok:
            return Answer::ok;
        case Buttons::ok_cancel:
            return d == 2 ? Answer::cancel : Answer::ok;
        case Buttons::yes_no:
            return d == 2 ? Answer::no : Answer::yes;
        case Buttons::yes_no_cancel:
            return d == 2 ? Answer::no : d == 3 ? Answer::cancel : Answer::yes;
        case Buttons::retry_cancel:
            return d == 2 ? Answer::cancel : Answer::retry;
    }
    return Answer::ok;
}

Answer Scripted_Dialogs::message_box(const Message_Box& m) {
    shown.push_back(m);
    // With no answer queued, the box acts as if its default button had been pressed.
    if (answers.empty()) return default_answer(m);
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<std::string> Scripted_Dialogs::open_file(const File_Dialog& d) {
    file_dialogs.push_back(d);
    // An empty queue counts as a cancelled dialog.
    if (files.empty()) return std::nullopt;
    auto f = files.front();
    files.pop_front();
    return f;
}

// Open and save requests share one queue and one record, so file names must be queued in the order
// the dialogs will be asked for, whichever kind they are.
std::optional<std::string> Scripted_Dialogs::save_file(const File_Dialog& d) {
    return open_file(d);
}

namespace {

QString qt_filter(const std::string& vb_filter) {
    // "Desc|pattern|Desc|pattern" becomes "Desc (pattern);;Desc (pattern)"; patterns use ';' in both.
    QStringList parts = QString::fromStdString(vb_filter).split(QLatin1Char('|'));
    QStringList out;
    // Steps over whole pairs, so a trailing description without a pattern is dropped.
    // "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pat = parts[i + 1];
        pat.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + pat + QStringLiteral(")");
    }
    return out.join(QStringLiteral(";;"));
}

QString selected_filter(const File_Dialog& d) {
    // Splits the converted string, not the original, so the result matches exactly one of the
    // entries given to the dialog.
    QStringList all = qt_filter(d.filter).split(QStringLiteral(";;"));
    int i = d.filter_index - 1;
    // filter_index counts from 1. With 0 or a number past the end the string is empty, and the
    // callers then leave the dialog's own first choice alone.
    return (i >= 0 && i < all.size()) ? all[i] : QString();
}

QString start_path(const File_Dialog& d) {
    QString dir = QString::fromStdString(d.initial_dir);
    if (d.file_name.empty()) return dir;
    if (dir.isEmpty()) return QString::fromStdString(d.file_name);
    return dir + QLatin1Char('/') + QString::fromStdString(d.file_name);
}

// A colon that starts a long word (a HEX record in a message) stays joined to it: the box would break
// the line after the colon and leave it on a line of its own.
QString shown_text(const std::string& text) {
    QString t = QString::fromStdString(text);
    // Runs backwards so that an insertion doesn't shift positions still to be visited. Starting at
    // size - 2 keeps t[i + 1] in range, and the signed index skips texts shorter than two
    // characters. "Rec:10AB" gets the zero-width word joiner at position 4; "Rec: 10AB" stays as
    // it is.
    for (qsizetype i = t.size() - 2; i >= 0; --i)
        if (t[i] == QLatin1Char(':') && !t[i + 1].isSpace()) t.insert(i + 1, QChar(0x2060));
    return t;
}

// Columns line up by blanks only where a CJK character is exactly two blanks wide: a dual-width
// face first, the window's fixed-pitch CJK face otherwise.
QFont page_face() {
    for (const char* face :
         {"Noto Sans Mono CJK SC", "Sarasa Mono SC", "Unifont", "WenQuanYi Micro Hei Mono"}) {
        QString name = QString::fromUtf8(face);
        // QFont accepts an unknown family and silently substitutes another, so the name has to be
        // looked up first.
        if (!QFontDatabase::families().contains(name)) continue;
        QFont f(name);
        f.setPixelSize(name == QStringLiteral("Unifont") ? 16 : 13);  // Unifont's drawn size
        return f;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

// A page of fixed-pitch text with an OK button. The message box would wrap its long lines.
Answer monospace_page(const Message_Box& m) {
    QDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(QString::fromStdString(m.title));
    // The layout, label and button box belong to dlg, which deletes them when it goes out of
    // scope.
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(QString::fromStdString(m.text), &dlg);
    // Otherwise Qt guesses the format, and text taken for rich text would lose its runs of blanks.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setFont(page_face());
    layout->addWidget(label);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(ok, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    layout->addWidget(ok);
    // The result is ignored because OK and closing the window mean the same here.
    dlg.exec();
    return Answer::ok;
}

}  // namespace

Answer Qt_Dialogs::message_box(const Message_Box& m) {
    if (m.monospace && m.buttons == Buttons::ok) return monospace_page(m);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(m.title));
    box.setText(shown_text(m.text));
    if (m.monospace) {
        box.setFont(page_face());
        box.setTextFormat(Qt::PlainText);
    }
    switch (m.icon) {
        case Icon::none:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case Icon::information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    // Kept in the order default_button counts, since the position is used below to find the
    // default.
    std::vector<std::pair<QMessageBox::StandardButton, Answer>> set;
    switch (m.buttons) {
        case Buttons::ok:
            set = {{QMessageBox::Ok, Answer::ok}};
            break;
        case Buttons::ok_cancel:
            set = {{QMessageBox::Ok, Answer::ok}, {QMessageBox::Cancel, Answer::cancel}};
            break;
        case Buttons::yes_no:
            set = {{QMessageBox::Yes, Answer::yes}, {QMessageBox::No, Answer::no}};
            break;
        case Buttons::yes_no_cancel:
            set = {{QMessageBox::Yes, Answer::yes},
                   {QMessageBox::No, Answer::no},
                   {QMessageBox::Cancel, Answer::cancel}};
            break;
        case Buttons::retry_cancel:
            set = {{QMessageBox::Retry, Answer::retry}, {QMessageBox::Cancel, Answer::cancel}};
            break;
    }
    QMessageBox::StandardButtons buttons;
    for (auto& [b, a] : set) buttons |= b;
    box.setStandardButtons(buttons);
    int d = m.default_button - 1;
    // For yes_no_cancel a default_button of 2 gives index 1, No. Out of range, the choice is left
    // to Qt.
    if (d >= 0 && d < static_cast<int>(set.size())) box.setDefaultButton(set[d].first);
    int r = box.exec();
    for (auto& [b, a] : set)
        if (r == b) return a;
    // Closing the box: the window system answers Cancel where there is one, else the default.
    for (auto& [b, a] : set)
        if (a == Answer::cancel) return a;
    // Reached only when the result matches no entry and the set has no cancel.
    return default_answer(m);
}

std::optional<std::string> Qt_Dialogs::open_file(const File_Dialog& d) {
    QString sel = selected_filter(d);
    QFileDialog dlg(QApplication::activeWindow(), QString::fromStdString(d.title), start_path(d),
                    qt_filter(d.filter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also lets a name be returned that doesn't exist yet, so the caller can't count on
    // the file being there.
    dlg.setFileMode(d.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!sel.isEmpty()) dlg.selectNameFilter(sel);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

std::optional<std::string> Qt_Dialogs::save_file(const File_Dialog& d) {
    QString sel = selected_filter(d);
    QFileDialog dlg(QApplication::activeWindow(), QString::fromStdString(d.title), start_path(d),
                    qt_filter(d.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the option is only needed to turn that off.
    if (!d.ask_before_overwrite) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!sel.isEmpty()) dlg.selectNameFilter(sel);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first().toStdString();
}

}  // namespace platform
