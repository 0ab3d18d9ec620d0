#pragma once
// Message boxes and the open/save file dialogs, behind one interface that tests answer.
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Buttons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel };
enum class Icon { none, information, exclamation, critical, question };
enum class Answer { ok, cancel, yes, no, retry };

struct Message_Box {
    std::string text;
    std::string title;
    Buttons buttons = Buttons::ok;
    Icon icon = Icon::none;
    int default_button = 1;  // 1-based, as the window system counts them
    // Text drawn unwrapped in a fixed-pitch CJK face, for pages whose columns line up by blanks
    // (with the OK button only).
    bool monospace = false;
};

struct File_Dialog {
    std::string title;
    // "Hex files (*.hex)|*.hex|All files (*.*)|*.*", as the window system writes filters.
    std::string filter;
    int filter_index = 1;
    std::string initial_dir;
    std::string file_name;
    bool file_must_exist = false;
    bool ask_before_overwrite = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer message_box(const Message_Box& m) = 0;
    // The chosen full path, or nothing when cancelled.
    virtual std::optional<std::string> open_file(const File_Dialog& d) = 0;
    virtual std::optional<std::string> save_file(const File_Dialog& d) = 0;
};

// Dialogs on the screen (Qt).
class Qt_Dialogs : public Dialogs {
public:
    Answer message_box(const Message_Box& m) override;
    std::optional<std::string> open_file(const File_Dialog& d) override;
    std::optional<std::string> save_file(const File_Dialog& d) override;
};

// Dialogs for tests: every box and dialog shown is recorded; answers are taken from queues. A message
// box with no queued answer gets its default button; a file dialog with none is cancelled.
class Scripted_Dialogs : public Dialogs {
public:
    Answer message_box(const Message_Box& m) override;
    std::optional<std::string> open_file(const File_Dialog& d) override;
    std::optional<std::string> save_file(const File_Dialog& d) override;

    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> files;  // for open and save alike
    std::vector<Message_Box> shown;
    std::vector<File_Dialog> file_dialogs;
};

// The default button's answer for a button set.
Answer default_answer(const Message_Box& m);

}  // namespace platform
