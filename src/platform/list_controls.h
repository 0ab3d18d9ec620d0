#pragma once
// Combo boxes and list boxes.
#include "platform/control.h"

namespace platform {

class ComboBox : public Control {
public:
    ComboBox(Form& f, const Control_Design& s, Control* c);
    int ListCount() const { return static_cast<int>(items_.size()); }
    std::string List(int i) const;
    void AddItem(const std::string& item);
    void Clear();
    int ListIndex() const { return list_index_; }
    // -1 clears the selection; any other value outside the list is refused and changes nothing.
    // A new index sets Text and raises Click.
    bool set_ListIndex(int i);
    std::string Text() const { return caption_; }
    // Editable combos take any text (Change); a list-only combo takes only an item's text.
    bool set_Text(const std::string& t);
    std::string Caption() const override { return caption_; }
    void set_Caption(const std::string& c) override { set_Text(c); }
    bool list_only() const { return list_only_; }
    void user_select(int i);
    void user_type(const std::string& t);

private:
    friend struct Control::Impl;
    std::vector<std::string> items_;
    int list_index_ = -1;
    bool list_only_;
};

class ListBox : public Control {
public:
    ListBox(Form& f, const Control_Design& s, Control* c);
    int ListCount() const { return static_cast<int>(items_.size()); }
    std::string List(int i) const;
    bool set_List(int i, const std::string& text);
    void AddItem(const std::string& item);
    void Clear();
    int ListIndex() const { return list_index_; }
    bool set_ListIndex(int i);
    bool Selected(int i) const;
    bool set_Selected(int i, bool on);
    int TopIndex() const;
    bool set_TopIndex(int i);
    bool MultiSelect() const { return multi_select_; }

private:
    friend struct Control::Impl;
    std::vector<std::string> items_;
    std::vector<bool> selected_;
    int list_index_ = -1;
    int top_index_ = 0;
    bool multi_select_;
};

}  // namespace platform
