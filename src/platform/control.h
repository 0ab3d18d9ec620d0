#pragma once
// The base of every window control (twips geometry, the common properties and events) and the
// form that holds them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Event_Loop;
class Form;

// Adds a handler to an event that may already have one (two subsystems can both listen to a
// control); the earlier handler runs first.
template <class... A, class F>
void chain(std::function<void(A...)>& ev, F fn) {
    auto prev = std::move(ev);
    ev = [prev = std::move(prev), fn = std::move(fn)](A... a) {
        if (prev) prev(a...);
        fn(a...);
    };
}

enum class Kind {
    Label,
    TextBox,
    ComboBox,
    CheckBox,
    OptionButton,
    CommandButton,
    Frame,
    PictureBox,
    ListBox,
    Image,
    VScrollBar,
    TreeView,
    TabStrip,
    ProgressBar,
    Timer,
};

// Style bits of the declarative description.
enum Style : unsigned {
    multi_line = 1u << 0,       // TextBox
    locked = 1u << 1,           // TextBox: read-only for the user
    scroll_v = 1u << 2,         // TextBox: vertical scroll bar
    scroll_h = 1u << 3,         // TextBox: horizontal scroll bar
    list_only = 1u << 4,        // ComboBox: drop-down list, no edit part (VB Style 2)
    multi_select = 1u << 5,     // ListBox
    no_border = 1u << 6,        // Frame/PictureBox/TextBox: BorderStyle 0
    align_right = 1u << 7,      // Label
    mono_font = 1u << 8,        // TextBox/ListBox: fixed-pitch font (hex views)
    pointer_size_we = 1u << 9,  // the horizontal-resize mouse pointer over the control (a splitter)
    pinned_text = 1u << 10,     // TextBox: the text never scrolls inside the box (a view code redraws)
};

// One control of a form as designed. Geometry in twips, relative to the container.
struct Control_Design {
    Kind kind;
    const char* name;
    int index = -1;              // member of a control array, -1 when not
    const char* container = "";  // "" = the form; "Frame2" or "Picture2(3)" otherwise
    int left = 0, top = 0, width = 0, height = 0;
    const char* caption = "";  // Caption, or Text of a TextBox/ComboBox
    const char* items = "";    // list items joined by '|'; TabStrip: "caption=key|caption|..."
    bool visible = true;
    bool enabled = true;
    unsigned style = 0;
    int interval = 0;                        // Timer: Interval in ms (Timers start disabled)
    int small_change = 1, large_change = 1;  // VScrollBar
    const char* tool_tip = "";
};

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    int index() const { return index_; }
    Kind kind() const { return kind_; }
    Control* container() const { return container_; }
    Form& form() const { return form_; }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    bool set_Left(double v);
    bool set_Top(double v);
    bool set_Width(double v);   // refused when negative
    bool set_Height(double v);  // refused when negative
    bool Move(double left, double top, double width, double height);

    bool Enabled() const { return enabled_; }
    void set_Enabled(bool on);
    bool Visible() const { return visible_; }
    void set_Visible(bool on);
    // Visible, and every container up to the form visible too.
    bool shown() const;
    const std::string& ToolTipText() const { return tool_tip_; }
    void set_ToolTipText(const std::string& t);
    int BorderStyle() const { return border_style_; }
    void set_BorderStyle(int s);
    // 0 brings the control to the front of its container, 1 sends it to the back.
    void ZOrder(int position = 0);
    // Refused (false) when the control or a container is hidden or disabled.
    bool SetFocus();
    bool has_focus() const;
    int TabIndex() const { return tab_index_; }
    void set_TabIndex(int i) { tab_index_ = i; }
    // Stacking order among siblings: a higher stamp lies in front (ZOrder 0 gives the highest yet).
    long z_stamp() const { return z_stamp_; }

    // Caption of labels, buttons, frames, check boxes, option buttons; Text of text and combo boxes.
    virtual std::string Caption() const { return caption_; }
    virtual void set_Caption(const std::string& c);

    // Events, wired by the window's code.
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> Change;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> Scroll;
    std::function<void(int& key_code, int shift)> KeyDown;
    std::function<void(int& key_code, int shift)> KeyUp;
    std::function<void(int& key_ascii)> KeyPress;
    std::function<void(int button, int shift, double x, double y)> MouseDown;
    std::function<void(int button, int shift, double x, double y)> MouseMove;
    std::function<void(int button, int shift, double x, double y)> MouseUp;
    std::function<void(bool& cancel)> Validate;

    // What a user's click does: nothing when the control is disabled or hidden. Tests and the
    // window system's own signals come through here.
    virtual void user_click();

    struct Impl;
    Impl& impl() { return *impl_; }

protected:
    Control(Form& form, Kind kind, const Control_Design& design, Control* container);
    void raise(const std::function<void()>& ev) {
        if (ev) ev();
    }
    std::unique_ptr<Impl> impl_;
    std::string caption_;

private:
    friend class Form;
    void apply_geometry();
    Form& form_;
    Kind kind_;
    std::string name_;
    int index_;
    Control* container_;
    double left_, top_, width_, height_;
    bool enabled_ = true, visible_ = true;
    std::string tool_tip_;
    int border_style_ = 1;
    int tab_index_ = 0;
    long z_stamp_ = 0;
};

// The main window: a registry of its controls by name and index, its outer geometry in twips,
// and the close protocol (QueryUnload may refuse; Unload runs before the window goes).
class Form {
public:
    Form(Event_Loop& loop, const std::string& caption);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the controls in order; a container must come before what it holds.
    void build(const std::vector<Control_Design>& designs);
    Control& add(const Control_Design& design);

    // Lookup by name and index; nullptr when there is no such control.
    Control* find(const std::string& name, int index = -1) const;
    // Lookup that expects the control to exist with this kind (throws std::logic_error otherwise:
    // a missing control is a fault of the form's description, not a run-time condition).
    template <class T>
    T& get(const std::string& name, int index = -1) const {
        Control* c = find(name, index);
        T* t = dynamic_cast<T*>(c);
        if (!t) missing(name, index);
        return *t;
    }
    std::vector<Control*> members(const std::string& name) const;  // a control array, by index
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    Event_Loop& loop() const { return loop_; }

    // Outer geometry of the window, twips. Refused while minimised or maximised.
    // Left and Top are where the window is now, also after the user has moved it.
    double Left() const;
    double Top() const;
    double Width() const { return width_; }
    double Height() const { return height_; }
    bool set_Left(double v);
    bool set_Top(double v);
    // Moves the window onto the nearest screen's free area when its title bar is out of reach there
    // (stored geometry from another screen layout).
    void keep_title_bar_on_screen();
    bool set_Width(double v);   // raises Resize
    bool set_Height(double v);  // raises Resize
    enum class Window_State { normal, minimized, maximized };
    Window_State WindowState() const { return state_; }
    void set_WindowState(Window_State s);
    std::string Caption() const { return caption_; }
    void set_Caption(const std::string& c);

    // The window's mouse pointer: 0 the default, 11 the busy (hourglass) pointer.
    int MousePointer() const { return mouse_pointer_; }
    void set_MousePointer(int pointer);

    void show();
    bool is_shown() const;
    // Saves a picture of the window as it is drawn now (PNG); false when it cannot be written.
    bool save_picture(const std::string& png_path) const;
    // A request to close, as from the close box: QueryUnload may refuse it; otherwise Unload runs and
    // the window goes. Returns true when the window has gone.
    bool request_close();
    // Unload from code (Unload Me): the same protocol.
    bool unload() { return request_close(); }
    bool unloaded() const { return unloaded_; }

    std::function<void()> Resize;
    std::function<void(bool& cancel, int unload_mode)> QueryUnload;
    std::function<void()> Unload;
    // Runs once the window has gone (the application quits here).
    std::function<void()> on_closed;
    // Runs when the window is first painted (benchmarks).
    std::function<void()> on_first_paint;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    [[noreturn]] void missing(const std::string& name, int index) const;
    void raise_resize();
    void finish_close();
    long next_z_ = 0;
    Control* focused_ = nullptr;

public:
    // Moves the focus in the form's own record, raising LostFocus (after Validate) and GotFocus.
    void focus_to(Control* c);
    Control* focused() const { return focused_; }
    long next_z() { return ++next_z_; }

private:
    friend class Control;
    friend struct Impl;
    Event_Loop& loop_;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::map<std::pair<std::string, int>, Control*> by_name_;
    double left_ = 0, top_ = 0, width_ = 12000, height_ = 9045;
    Window_State state_ = Window_State::normal;
    std::string caption_;
    bool unloaded_ = false;
    int resize_depth_ = 0;
    int mouse_pointer_ = 0;
};

}  // namespace platform
