#include "shell/list_settings.h"

#include <string>

#include "shell/vb_text.h"

namespace shell {

void restore_list_indexes(platform::Form& form, const Shell_Services& shell,
                          std::span<const List_Setting> list) {
    for (auto& s : list)
        if (auto v = vb_cint(shell.get_setting(s.key, s.def)))
            if (auto* cb = dynamic_cast<platform::ComboBox*>(form.find(s.control))) cb->set_ListIndex(*v);
}

void store_list_indexes(platform::Form& form, Shell_Services& shell, std::span<const List_Setting> list) {
    for (auto& s : list)
        if (auto* cb = dynamic_cast<platform::ComboBox*>(form.find(s.control)))
            shell.save_setting(s.key, std::to_string(cb->ListIndex()));
}

}  // namespace shell
