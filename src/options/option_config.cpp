/*
 * Drives the option panel: it lays the controls out for the selected chip family, reads them back
 * into option bytes and shows the options a chip reported. The option table links these parts,
 * since a row names its control, the property to set or read, its layout cells and its bit code.
 * build_option_bytes reads the controls into the table's current column, composes option_bytes and
 * derives user_option_states. A chip read-back fills that same column from the chip's bytes, so
 * its content belongs to whichever ran last. Controls are looked up by name and index, and one the
 * window lacks is skipped.
 */
#include "options/option_config.h"

#include <array>

#include "options/option_rows.h"

namespace options {

using platform::ComboBox;
using platform::Control;
using platform::OptionButton;

namespace {

const char* const caption_Frame2_double_speed = "Step4/步骤4: Double Speed  设置双倍速, 缺省为普通速度";
const char* const caption_Frame2_options = "Step4/步骤4: 设置本框和右下方“选项”中的各项";

std::string line_name(int i) {
    return "Option" + std::to_string(i);
}

// A property of a control set from a row's text, by the property's name.
void set_property(Control& c, const std::string& property, const std::string& text) {
    // For Visible and Enabled a nonzero number means True. A property name outside this list
    // changes nothing.
    double v = leading_number(text);
    if (property == "Visible")
        c.set_Visible(v != 0);
    else if (property == "Enabled")
        c.set_Enabled(v != 0);
    else if (property == "Height")
        c.set_Height(v);
    else if (property == "Width")
        c.set_Width(v);
    else if (property == "Top")
        c.set_Top(v);
    else if (property == "Left")
        c.set_Left(v);
}

// A property of a control as text, by the property's name: Value as "True"/"False" on an option
// button, as its number on a check box; Text and Caption as they stand.
std::string property_text(const Control& c, const std::string& property) {
    if (property == "Value") {
        // The exact text "True" matters: compose_option_bytes acts only on rows that hold it.
        if (auto* ob = dynamic_cast<const OptionButton*>(&c)) return ob->Value() ? "True" : "False";
        if (auto* cb = dynamic_cast<const platform::CheckBox*>(&c)) return std::to_string(cb->Value());
        return "";
    }
    if (property == "Text" || property == "Caption") return c.Caption();
    return "";
}

// Line placement of one range of option lines: each line's Top is the Top of the line before it
// plus the step, or plus wide_step before wide_line.
struct Line_Plan {
    // Both ends are included. A wide_line of -1 matches no line, so the plan then has one even
    // step.
    int first, last;
    double top, step;
    int wide_line = -1;
    double wide_step = 0;
};

}  // namespace

Option_Config::Option_Config(platform::Form& form, platform::System& sys, shell::Shell_Services& shell,
                             const catalogue::MCU_Record& selected_MCU)
    : form(form), sys(sys), shell(shell), selected_MCU(selected_MCU) {}

void Option_Config::wire_events() {
    // The event is passed as a pointer to a Control member, so one helper serves Change, Click and
    // LostFocus. When the window lacks the control, no handler is attached.
    auto on = [this](const char* name, int index, auto Control::*event, auto fn) {
        if (Control* c = find(name, index)) platform::chain(c->*event, fn);
    };
    on("comb_485_pin", -1, &Control::Change, [this] { comb_485_pin_Change(); });
    on("comb_485_pin", -1, &Control::Click, [this] { comb_485_pin_Click(); });
    on("comb_External_WDT", -1, &Control::Change, [this] { comb_External_WDT_Change(); });
    on("comb_External_WDT", -1, &Control::Click, [this] { comb_External_WDT_Click(); });
    for (int i = 0; i <= 1; ++i) {
        // The index is captured by value, because the handlers run after this loop variable is
        // gone.
        on("opt_485_pin", i, &Control::Click, [this, i] { opt_485_pin_Click(i); });
        on("opt_485_logic", i, &Control::Click, [this, i] { opt_485_logic_Click(i); });
        on("opt_External_WDT", i, &Control::Click, [this, i] { opt_External_WDT_Click(i); });
        on("opt_ISP_DEMO_WDT", i, &Control::Click, [this, i] { opt_ISP_DEMO_WDT_Click(i); });
        on("Option10", i, &Control::Click, [this, i] { Option10_Click(i); });
        on("Option9", i, &Control::Click, [this, i] { Option9_Click(i); });
    }
    on("optBeepNo", -1, &Control::Click, [this] { optBeepNo_Click(); });
    on("optBeepYes", -1, &Control::Click, [this] { optBeepYes_Click(); });
    on("optBeepYes", -1, &Control::LostFocus, [this] { optBeepYes_LostFocus(); });
    for (Control* c : form.members("optFillbyte")) {
        if (!c) continue;
        // The member's own index is taken rather than a running count, so null members skipped
        // above do not shift the numbering.
        int i = c->index();
        platform::chain(c->MouseUp, [this, i](int button, int shift, double x, double y) {
            optFillbyte_MouseUp(i, button, shift, x, y);
        });
    }
    platform::chain(form.Resize, [this] { Form_Resize(); });
}

void Option_Config::Form_Resize() {
    // The Options-tab lines span their frame, which the window's layout has just sized.
    Control* f12 = find("Frame12");
    if (!f12) return;
    // The 300 matches the inset in place_options_tab_line; change both together, or the lines
    // would change width at the next resize.
    for (int i = 8; i <= 13; ++i)
        if (Control* p = find("Picture2", i)) p->set_Width(f12->Width() - 300);
}

// ---- the table

void Option_Config::fill_option_tables() {
    options::fill_option_tables(option_table);
}

void Option_Config::clear_option_values() {
    options::clear_option_values(option_table, family());
}

std::string Option_Config::get_option_key_value(const std::string& key) const {
    return options::get_option_key_value(option_table, family(), key);
}

Control* Option_Config::control_of_row(const Option_Row& row) const {
    if (row[col_control].empty()) return nullptr;
    // An empty index cell means a control outside any array, while "0" means member 0 of one, so
    // the two must stay distinct.
    if (row[col_index].empty()) return find(row[col_control]);
    return find(row[col_control], static_cast<int>(leading_number(row[col_index])));
}

// ---- the panel

void Option_Config::apply_option_row(int page, Control& ctl, int row) {
    const Option_Row& r = option_table[page][row];
    const std::string& initial = r[col_initial];
    // An empty initial cell leaves the control's value alone, so a choice can survive a new layout
    // unless the reset in layout_option_panel cleared it.
    if (initial.empty()) return;
    const std::string& property = r[col_property];
    if (property == "Value") {
        // An option button takes a Boolean and a check box a number: "2" becomes True on the first
        // and 2 on the second. Another kind of control is left unchanged.
        if (auto* ob = dynamic_cast<OptionButton*>(&ctl))
            ob->set_Value(leading_number(initial) != 0);
        else if (auto* cb = dynamic_cast<platform::CheckBox*>(&ctl))
            cb->set_Value(static_cast<int>(leading_number(initial)));
    } else if (property == "Text") {
        if (auto* combo = dynamic_cast<ComboBox*>(&ctl))
            combo->set_Text(initial);
        else if (auto* text = dynamic_cast<platform::TextBox*>(&ctl))
            text->set_Text(initial);
    } else if (property == "Caption") {
        ctl.set_Caption(initial);
    }
}

void Option_Config::layout_row(int page, int row) {
    Control* ctl = control_of_row(option_table[page][row]);
    if (!ctl) return;
    const Option_Row& r = option_table[page][row];
    if (!r[col_initial].empty()) apply_option_row(page, *ctl, row);
    // Pairs each layout column with a name set_property knows. An empty cell is skipped below, so
    // that property keeps what the placement code or an earlier layout gave it.
    static constexpr std::array<std::pair<int, const char*>, 6> cells = {{{col_visible, "Visible"},
                                                                          {col_enabled_idle, "Enabled"},
                                                                          {col_height, "Height"},
                                                                          {col_width, "Width"},
                                                                          {col_top, "Top"},
                                                                          {col_left, "Left"}}};
    for (auto [col, property] : cells)
        if (!r[col].empty()) set_property(*ctl, property, r[col]);
}

void Option_Config::layout_family_rows(int page) {
    // Rows are applied in table order, so when two rows set the same property of one control, the
    // later row stands.
    for (int r = 0; r < defined_rows(page); ++r) layout_row(page, r);
}

void Option_Config::place_step4_line(int i, double top) {
    if (Control* p = find("Picture2", i)) {
        p->set_Visible(true);
        p->set_Width(5400);
        p->set_Top(top);
        p->set_Left(100);
    }
    if (Control* l = find("LabOption", i)) {
        l->set_Top(0);
        l->set_Left(0);
        l->set_Visible(true);
    }
}

void Option_Config::place_options_tab_line(int i, double top) {
    if (Control* p = find("Picture2", i)) {
        p->set_Top(top);
        // Without Frame12 the line keeps its former width. Form_Resize repeats this calculation
        // when the window's size changes.
        if (Control* f12 = find("Frame12")) p->set_Width(f12->Width() - 300);
        p->set_Left(200);
        p->set_Visible(true);
    }
    if (Control* l = find("LabOption", i)) {
        l->set_Top(0);
        l->set_Left(0);
        l->set_Visible(true);
    }
}

void Option_Config::layout_option_panel() {
    const int fam = family();
    auto hide = [this](const std::string& name, int index = -1) {
        if (Control* c = find(name, index)) c->set_Visible(false);
    };
    auto unchoose = [this](const std::string& name, int index) {
        if (auto* ob = find_as<OptionButton>(name, index)) ob->set_Value(false);
    };
    // width_less is what Frame16 stays short of Frame12's width: 60 leaves a margin, 0 gives both
    // the same width. Without Frame12 the width is not touched.
    auto place_Frame16 = [this](double top, int border, double left, double width_less) {
        Control* f16 = find("Frame16");
        if (!f16) return;
        f16->set_Top(top);
        f16->set_BorderStyle(border);
        f16->set_Left(left);
        if (Control* f12 = find("Frame12")) f16->set_Width(f12->Width() - width_less);
    };

    // Reset. Only the Step-4 buttons are cleared and hidden; of the Options-tab lines only
    // Option12(2) is cleared, the rest keep what they had until their rows are applied.
    shell.clear_messages();
    hide("LabOptionC", 0);
    hide("LabOptionC", 1);
    for (int i = 0; i <= 7; ++i)
        for (int m = 0; m <= 1; ++m) {
            unchoose(line_name(i), m);
            hide(line_name(i), m);
        }
    unchoose("Option2", 2);
    hide("Option2", 2);
    hide("Option3", 2);
    hide("Option5", 2);
    unchoose("Option12", 2);
    if (Control* f2 = find("Frame2")) f2->set_Caption(caption_Frame2_double_speed);
    for (int i = 0; i <= 15; ++i)
        if (Control* p = find("Picture2", i)) {
            p->set_Visible(false);
            p->set_BorderStyle(0);
        }
    for (const char* name :
         {"Frame15", "Frame20", "Frame23", "Picture4", "Picture7", "comWDT_Prescalar", "Label20"})
        hide(name);

    if (fam == 0) {
        place_Frame16(1000, 0, 25, 60);
        if (Control* p = find("Picture2", 0)) {
            p->set_Visible(true);
            p->set_Top(650);
            p->set_Left(400);
            p->set_Width(4600);
        }
        if (Control* l = find("LabOption", 0)) {
            l->set_Top(0);
            l->set_Left(0);
            l->set_Width(2600);
            l->set_Caption("Double speed / 双倍速:");
            l->set_Enabled(true);
            l->set_Visible(true);
        }
        // Applied after the fixed placement above, so a filled cell wins where a row names one of
        // the same controls.
        layout_family_rows(0);
        if (Control* n = find("LabOptionC", 0)) {
            n->set_Top(1200);
            n->set_Left(150);
            n->set_Caption("注:一旦烧录双倍速,由编程器擦除整个芯片才可恢复为单倍速");
            n->set_Width(5400);
            n->set_Enabled(true);
            n->set_Visible(true);
            // Position 0 is the front of the z-order, which keeps the note from being covered by
            // its neighbours.
            n->ZOrder(0);
        }
        hide("Label7");
    } else if (fam == 1) {
        if (Control* p = find("Picture2", 0)) {
            p->set_Visible(true);
            p->set_Top(850);
            p->set_Left(800);
            p->set_Width(4000);
        }
        if (Control* l = find("LabOption", 0)) {
            l->set_Top(0);
            l->set_Left(0);
            l->set_Width(3600);
            l->set_Caption("双倍速、加密位只能由编程器擦除、读、写。");
            l->set_Enabled(true);
            l->set_Visible(true);
        }
        hide("Label7");
        place_Frame16(1500, 0, 25, 60);
    } else if (fam == 2 || fam == 3 || fam == 4 || fam == 6) {
        const long AP_end = selected_MCU.AP_end;
        show_P10_P11_help();
        if (Control* f2 = find("Frame2")) f2->set_Caption(caption_Frame2_options);
        if (Control* f16 = find("Frame16")) f16->set_Visible(true);
        for (auto [name, index] :
             std::initializer_list<std::pair<const char*, int>>{{"Lab_485_pin", -1},
                                                                {"opt_485_pin", 0},
                                                                {"opt_485_pin", 1},
                                                                {"comb_485_pin", -1},
                                                                {"Label2", 25},
                                                                {"picBeep", -1},
                                                                {"Label6", -1},
                                                                {"comDalay_ReDownLoad", -1}})
            if (Control* c = find(name, index)) c->set_Visible(true);
        if (fam == 6)
            hide("Option12", 2);
        else
            hide("Label7");

        Line_Plan step4, tab;
        if (fam == 2) {
            step4 = {0, 5, 290, 290};
            tab = {8, 10, 600, 320};
        } else if (fam == 3 || fam == 4) {
            step4 = AP_end >= 0x3800 ? Line_Plan{0, 4, 350, 320} : Line_Plan{0, 2, 500, 460};
            tab = {8, 11, 450, 450};
        } else {
            step4 = {0, AP_end >= 0x4000 ? 4 : 3, 300, 285, 2, 570};
            tab = {8, 12, 350, 450, 11, 900};
        }
        auto place = [this, fam](const Line_Plan& plan, bool on_step4) {
            double top = plan.top;
            for (int i = plan.first; i <= plan.last; ++i) {
                if (i > plan.first) {
                    // The step is counted from the Top the line before really holds. When that
                    // line is missing, the running value stands in for it and the spacing goes on.
                    if (Control* before = find("Picture2", i - 1)) top = before->Top();
                    top += i == plan.wide_line ? plan.wide_step : plan.step;
                }
                if (on_step4)
                    place_step4_line(i, top);
                else
                    place_options_tab_line(i, top);
                if (on_step4 && fam == 6 && i == 2)
                    if (Control* l7 = find("Label7")) {
                        if (Control* p1 = find("Picture2", 1)) l7->set_Top(p1->Top() + 285);
                        l7->set_Caption("     如需低功耗,16MHz 以下振荡器增益可选 1/2 gain");
                        l7->set_Visible(true);
                    }
            }
        };
        place(step4, true);
        place(tab, false);

        // The dereference relies on page_of_family knowing a page for families 2, 3, 4 and 6. The
        // rows come after the lines are placed, so a filled cell overrides the plan for the same
        // control.
        layout_family_rows(*page_of_family(fam));

        Control* p4 = find("Picture4");
        if (p4) {
            p4->set_Top(100);
            p4->set_Left(500);
            p4->set_Visible(true);
        }
        if (Control* p7 = find("Picture7")) {
            if (p4) {
                // Puts Picture7 at 380, directly under Picture4 and on its left edge. Without
                // Picture4 it keeps its own place but is still shown.
                p7->set_Top(p4->Top() + 280);
                p7->set_Left(p4->Left());
            }
            p7->set_Visible(true);
        }
        place_Frame16(2970, 1, 0, 0);
        if (fam != 2) {
            // Family 6 keeps a gap for the prescaler between lines 10 and 11, where line 11 would
            // otherwise cover its designed place; the other families use the designed place.
            double prescaler_top = 2280;
            if (Control* line10 = find("Picture2", 10); fam == 6 && line10)
                prescaler_top = line10->Top() + 450;
            for (const char* name : {"comWDT_Prescalar", "Label20"})
                if (Control* c = find(name)) {
                    c->set_Top(prescaler_top);
                    c->set_Visible(true);
                }
        }
        // Must follow layout_family_rows, which could otherwise put back the initial value of
        // Option0(0). An AP_end of exactly 0x3400 is not affected.
        if ((fam == 3 || fam == 4) && AP_end < 0x3400)
            if (auto* ob = find_as<OptionButton>("Option0", 0)) ob->set_Value(true);
    }

    // Runs last and for every family, so enabling by state has the final word over the idle
    // Enabled cells the rows have just applied.
    shell.set_enabled_by_state();
}

void Option_Config::show_P10_P11_help() {
    auto* textMsg = find_as<platform::TextBox>("textMsg");
    if (!textMsg) return;
    std::string text;
    auto lines = P10_P11_help_lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // Breaks go between lines only, so the text does not end in an empty line.
        if (i + 1 < lines.size()) text += "\r\n";
    }
    textMsg->set_Text(text);
}

// ---- option bytes and named states

void Option_Config::read_option_controls() {
    const int fam = family();
    auto page = page_of_family(fam);
    if (!page) return;
    // Drops what an earlier read or a chip read-back left in the column, so a row that is not
    // filled below is empty rather than stale.
    clear_option_values();
    Option_Page& p = option_table[*page];
    // For a family without a prescaler byte, a prescaler row is treated like any other and is read
    // only if it has a bit code.
    const bool has_prescaler = prescaler_byte(fam).has_value();
    for (int r = 0; r < defined_rows(*page); ++r) {
        Option_Row& row = p[r];
        if (has_prescaler && row[col_key] == "WDT_Prescalar") {
            // Only the list position is stored here. The bits of the prescaler byte come from the
            // combo's text, which build_option_bytes fetches itself.
            if (auto* combo = find_as<ComboBox>(row[col_control]))
                row[col_current] = std::to_string(combo->ListIndex());
        } else if (!row[col_bit_code].empty()) {
            // A row whose control the window lacks stays empty and so does not act.
            if (Control* c = control_of_row(row)) row[col_current] = property_text(*c, row[col_property]);
        }
    }
}

void Option_Config::build_option_bytes() {
    // Must come first: composing looks at the current column, not at the controls, and would
    // otherwise use the values of the last read or read-back.
    read_option_controls();
    const int fam = family();
    auto page = page_of_family(fam);
    if (!page) return;
    std::optional<std::string> prescaler_text;
    if (prescaler_byte(fam)) {
        const Option_Page& p = option_table[*page];
        if (auto row = find_row_by_key(p, "WDT_Prescalar", 0, defined_rows(*page) - 1)) {
            // The text itself is handed on, so "16" reaches prescaler_code and becomes 3. If the
            // control is missing the text stays unset, and composing leaves the low three bits as
            // the defaults and rows made them.
            if (Control* c = find(p[*row][col_control])) prescaler_text = c->Caption();
        }
    }
    compose_option_bytes(fam, option_table[*page], prescaler_text, option_bytes);
    // The states are tested in option_bytes[0], so they can only be refreshed once the new bytes
    // are composed.
    get_user_option_states();
}

std::string Option_Config::get_user_option_state(const std::string& name) const {
    // Answers from option_bytes as it stands, not from the controls, so a button changed since
    // then does not show until build_option_bytes runs again.
    return get_option_state(option_table, family(), name, option_bytes[0]);
}

void Option_Config::get_user_option_states() {
    user_option_states = get_option_states(option_table, family(), option_bytes[0]);
}

std::string Option_Config::get_chip_option_state(const std::string& name,
                                                 const Chip_Option_Bytes& chip_option_bytes) const {
    return get_option_state(option_table, family(), name, chip_option_bytes);
}

void Option_Config::get_chip_option_states(const Chip_Option_Bytes& chip_option_bytes) {
    const int fam = family();
    // Resets option_bytes to the family's defaults, which replaces bytes built from the panel;
    // call build_option_bytes again before relying on them. The chip's states do not depend on
    // this, as they are tested in chip_option_bytes. user_option_states keeps its earlier content.
    if (fam != 1) init_option_bytes(fam, option_bytes);
    chip_option_states = get_option_states(option_table, fam, chip_option_bytes);
}

// ---- chip read-back

void Option_Config::show_chip_options(const Read_Back_Variant& variant,
                                      const Chip_Option_Bytes& chip_option_bytes, const std::string& name,
                                      const std::string& firmware_version,
                                      const std::string& firmware_letter) {
    // Overwrites the current column with the chip's marks, and the texts below are drawn from
    // those marks. The clearing goes by the selected family but the marking by the variant's page,
    // so the variant has to suit the selected family.
    decode_chip_options(option_table, family(), variant, chip_option_bytes);
    Chip_Option_Texts t = chip_option_texts(option_table, variant, name, firmware_version, firmware_letter);
    for (const std::string& line : t.lines) shell.append_message(line);

    Control* first = find("LabLock", 1);
    if (first) {
        first->set_Caption(t.first_label);
        first->set_Top(640);
        first->set_Left(800);
        first->set_Width(4900);
        first->set_Enabled(true);
        first->set_Visible(true);
    }
    // Goes upward because each label is placed from the one before it: with member 1 at 640,
    // member 2 lands at 880 and member 9 at 2560. A label whose predecessor is missing keeps its
    // own Top.
    for (int k = 2; k <= 9; ++k) {
        Control* l = find("LabLock", k);
        Control* before = find("LabLock", k - 1);
        if (!l) continue;
        if (before) l->set_Top(before->Top() + 240);
        if (first) {
            l->set_Left(first->Left());
            l->set_Width(first->Width());
        }
    }
    // Hidden before the fill, which shows again those that receive a text. With 10 labels, members
    // 2 to 11 are filled, and 12 and 13 stay hidden.
    for (int k = 10; k <= 13; ++k)
        if (Control* l = find("LabLock", k)) l->set_Visible(false);
    // Members 2 to 13 take the lines; LabLock has no member 14, and 15 is a heading, so the fill
    // ends after 13.
    int k = 2;
    for (const std::string& caption : t.labels) {
        if (k > 13) break;
        if (Control* l = find("LabLock", k)) {
            l->set_Caption(caption);
            l->set_Enabled(true);
            l->set_Visible(true);
        }
        // Counts on even when the member is missing, so the later texts keep their own places
        // instead of moving up.
        ++k;
    }
}

void Option_Config::show_chip_options_xy2(const Chip_Option_Bytes& chip_option_bytes, const std::string& name,
                                          const std::string& firmware_version,
                                          const std::string& firmware_letter) {
    show_chip_options(read_back_xy2, chip_option_bytes, name, firmware_version, firmware_letter);
}

void Option_Config::show_chip_options_xy4(const Chip_Option_Bytes& chip_option_bytes, const std::string& name,
                                          const std::string& firmware_version,
                                          const std::string& firmware_letter) {
    show_chip_options(read_back_xy4, chip_option_bytes, name, firmware_version, firmware_letter);
}

// ---- pin, beep, fill-byte and prescaler controls

bool Option_Config::chosen(const std::string& name, int index) const {
    auto* ob = find_as<OptionButton>(name, index);
    // A missing button counts as not chosen. Callers that negate the result therefore enable their
    // controls in that case.
    return ob && ob->Value();
}

void Option_Config::check_485_WDT_pin_conflict() {
    Control* a = find("comb_485_pin");
    Control* b = find("comb_External_WDT");
    // Compares the texts shown in the two combos, so both lists must write a pin the same way for
    // a clash to be noticed. It only warns: neither choice is changed.
    if (!a || !b || a->Caption() != b->Caption()) return;
    platform::Message_Box m;
    m.text = "请不要用同一个 I/O 口线控制 485 和 外部看门狗。";
    m.title = shell::app_title;
    m.buttons = platform::Buttons::ok;
    sys.dialogs.message_box(m);
}

void Option_Config::comb_485_pin_Change() {
    check_485_WDT_pin_conflict();
    shell.trigger_save_settings();
}
void Option_Config::comb_485_pin_Click() {
    check_485_WDT_pin_conflict();
    shell.trigger_save_settings();
}
void Option_Config::comb_External_WDT_Change() {
    // Only looks for a clash; unlike the 485 pin handlers it does not trigger a save.
    check_485_WDT_pin_conflict();
}
void Option_Config::comb_External_WDT_Click() {
    check_485_WDT_pin_conflict();
}

void Option_Config::opt_485_pin_Click(int) {
    // Both buttons share this handler, so it reads the state of button 0 instead of using the
    // index. Choosing button 0 disables the pin list and the logic choice, and choosing button 1
    // enables them.
    const bool on = !chosen("opt_485_pin", 0);
    for (auto [name, index] : std::initializer_list<std::pair<const char*, int>>{
             {"comb_485_pin", -1}, {"Lab__485_logic", -1}, {"opt_485_logic", 0}, {"opt_485_logic", 1}})
        if (Control* c = find(name, index)) c->set_Enabled(on);
}

void Option_Config::opt_485_logic_Click(int) {
    shell.trigger_save_settings();
}

void Option_Config::opt_External_WDT_Click(int) {
    // Button 0 switches the pin list off, as with the 485 pin.
    if (Control* c = find("comb_External_WDT")) c->set_Enabled(!chosen("opt_External_WDT", 0));
}

void Option_Config::opt_ISP_DEMO_WDT_Click(int) {
    // Tests button 1 directly, so comb_WDT is disabled when neither button is chosen; the negated
    // tests on button 0 above would enable their controls then.
    if (Control* c = find("comb_WDT")) c->set_Enabled(chosen("opt_ISP_DEMO_WDT", 1));
}

void Option_Config::optBeepNo_Click() {
    shell.trigger_save_settings();
}

// Armed on the choice itself too, so that a choice followed by closing the window is not lost.
void Option_Config::optBeepYes_Click() {
    shell.trigger_save_settings();
}

void Option_Config::optBeepYes_LostFocus() {
    shell.trigger_save_settings();
}

void Option_Config::optFillbyte_MouseUp(int index, int, int, double, double) {
    // The button is set here explicitly, before the save is triggered, so the choice is already in
    // place whether or not a click has updated it.
    if (auto* ob = find_as<OptionButton>("optFillbyte", index)) ob->set_Value(true);
    shell.trigger_save_settings();
}

void Option_Config::Option10_Click(int) {
    const int fam = family();
    // For families 4 and 6 the enabling is left to the shell's common pass. The direct switching
    // below must not run after it, or it would override the result.
    if (fam == 4 || fam == 6) {
        shell.set_enabled_by_state();
        return;
    }
    const bool on = !chosen("Option10", 1);
    for (auto [name, index] : std::initializer_list<std::pair<const char*, int>>{
             {"Label20", -1}, {"comWDT_Prescalar", -1}, {"LabOption", 11}, {"Option11", 0}, {"Option11", 1}})
        if (Control* c = find(name, index)) c->set_Enabled(on);
}

// On family 6's page the power-on watchdog sits on Option9: without this the idle line and the
// prescaler kept the enabling of the last pass, so a YES chosen in the idle state left the
// power-on watchdog stuck at the prescaler the layout set.
void Option_Config::Option9_Click(int) {
    if (family() == 6) shell.set_enabled_by_state();
}

// ---- settings

void Option_Config::save_option_settings() {
    shell.save_setting("fillbyte", "00");
    auto* prescaler = find_as<ComboBox>("comWDT_Prescalar");
    // Stores the list position, not the text: the third entry is saved as "2". A missing combo is
    // saved as "-1".
    shell.save_setting("WDT_Prescalar", std::to_string(prescaler ? prescaler->ListIndex() : -1));
}

}  // namespace options
