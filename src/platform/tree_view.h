#pragma once
#include "platform/control.h"

namespace platform {

class TreeView : public Control {
public:
    TreeView(Form& f, const Control_Design& s, Control* c);
    // Adds a node at the top level (relative "") or as the last child of the node keyed relative.
    // Refused when the key is taken or the relative key is unknown.
    bool add_node(const std::string& relative, const std::string& key, const std::string& text);
    void clear_nodes();
    int node_count() const;
    bool has_node(const std::string& key) const;
    std::string node_text(const std::string& key) const;
    std::string node_parent(const std::string& key) const;            // "" for a root
    std::vector<std::string> children(const std::string& key) const;  // "" for the roots
    // The selected node's key, or nothing when no node is selected.
    std::optional<std::string> selected() const;
    // Selects the node (nothing is raised); an unknown key is refused and changes nothing.
    bool select(const std::string& key);
    void clear_selection();
    bool expanded(const std::string& key) const;
    void set_expanded(const std::string& key, bool on);
    int LineStyle() const { return line_style_; }
    void set_LineStyle(int s);
    // A user's click on a node: selects it, then raises Click.
    void user_click_node(const std::string& key);

private:
    friend struct Control::Impl;
    struct Node {
        std::string key, text, parent;
    };
    std::vector<Node> nodes_;
    std::optional<std::string> selected_;
    int line_style_ = 0;
};

}  // namespace platform
