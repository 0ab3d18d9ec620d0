#pragma once
#include "platform/control.h"

namespace platform {

// Tabs are addressed by 1-based index or by key.
class TabStrip : public Control {
public:
    TabStrip(Form& f, const Control_Design& s, Control* c);
    int tab_count() const { return static_cast<int>(tabs_.size()); }
    void add_tab(const std::string& caption, const std::string& key);
    // 0 when no tab has the key.
    int tab_index(const std::string& key) const;
    std::string tab_caption(int index) const;
    std::string tab_key(int index) const;
    bool set_tab_caption(int index, const std::string& caption);
    // The selected tab's index, 0 when none is selected.
    int selected_index() const { return selected_; }
    // Selecting a tab from code raises Click, as the window system does; deselecting does not.
    bool set_tab_selected(int index, bool on);
    void user_click_tab(int index);
    // Tabs that do not fit one row wrap into more rows; the page area starts below the last one.
    // The rows the tabs take at the strip's present width, and the height of one row in twips.
    int tab_rows() const;
    double tab_row_height() const;

private:
    friend struct Control::Impl;
    void push();
    struct Tab {
        std::string caption, key;
    };
    std::vector<Tab> tabs_;
    int selected_ = 0;
};

}  // namespace platform
