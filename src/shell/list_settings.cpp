#include "shell/list_settings.h"

#include <string>

#include "shell/vb_text.h"

namespace shell {

namespace {
bool names_an_item(const platform::ComboBox& combo, std::optional<std::int16_t> index) {
    return index && *index >= 0 && *index < combo.ListCount();
}
}  // namespace

void restore_list_index(platform::ComboBox& combo, const Shell_Services& shell, const char* key,
                        const char* def) {
    auto v = vb_cint(shell.get_setting(key, def));
    if (!names_an_item(combo, v)) v = vb_cint(def);
    if (v) combo.set_ListIndex(*v);
}

void restore_list_indexes(platform::Form& form, const Shell_Services& shell,
                          std::span<const List_Setting> list) {
    for (auto& s : list)
        if (auto* cb = dynamic_cast<platform::ComboBox*>(form.find(s.control)))
            restore_list_index(*cb, shell, s.key, s.def);
}

void store_list_indexes(platform::Form& form, Shell_Services& shell, std::span<const List_Setting> list) {
    for (auto& s : list)
        if (auto* cb = dynamic_cast<platform::ComboBox*>(form.find(s.control)))
            shell.save_setting(s.key, std::to_string(cb->ListIndex()));
}

}  // namespace shell
