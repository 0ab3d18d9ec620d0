#pragma once
#include <vector>

#include "platform/control.h"

namespace platform {

// Text is kept as the program sees it (line breaks as CR LF); positions count characters of that
// text, a CR LF counting two, and are mapped when shown.
class TextBox : public Control {
public:
    TextBox(Form& f, const Control_Design& s, Control* c);
    std::string Text() const { return caption_; }
    // Raises Change when the text differs.
    void set_Text(const std::string& t);
    std::string Caption() const override { return caption_; }
    void set_Caption(const std::string& c) override { set_Text(c); }
    int SelStart() const;
    bool set_SelStart(int pos);  // beyond the end goes to the end; negative is refused
    int SelLength() const;
    bool set_SelLength(int n);  // negative is refused
    std::string SelText() const;
    bool Locked() const { return locked_; }
    void set_Locked(bool on);
    bool MultiLine() const { return multi_line_; }
    // Adds t at the end without giving the widget the whole text again (a terminal's receive area
    // grows by small pieces); raises Change. The selection is left as it was.
    void append_Text(const std::string& t);
    // What a user's typing does (a test stands in for the keyboard).
    void user_type(const std::string& t);
    int length() const;  // characters, CR LF counting two

private:
    friend struct Control::Impl;
    void sync_from_widget();
    void push_selection();
    // A locked box that wraps at its width keeps each wrapped run of appended text in blocks of its
    // own in the widget (breaks the user does not see: each falls where the line wraps anyway), so
    // an append lays out only the last line, not one paragraph of the whole text. Widget positions
    // of those breaks, and the same positions in the widget's text without them.
    void split_tail();
    bool drop_soft_breaks();  // the widget's text is made anew; false when it had no breaks
    void show_whole_text();   // gives the widget the text (multi-line)
    int to_widget(int model_pos) const;
    int to_model(int widget_pos) const;
    std::vector<int> soft_widget_, soft_plain_;
    int soft_width_ = -1;  // the viewport width the breaks were made at
    bool multi_line_, locked_;
    int sel_start_ = 0, sel_length_ = 0;
};

}  // namespace platform
