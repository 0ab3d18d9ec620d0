#pragma once
// Combo boxes whose list index is a setting of section "Settings": restored at start-up, written by
// the deferred save. A stored text that names no item of the list (no 16-bit number, or an index
// outside the list) counts as a missing key: the combo gets the first start's choice, so that the
// next save never writes an index the list lacks. A combo the window lacks is skipped.
#include <span>

#include "platform/controls.h"
#include "shell/shell_services.h"

namespace shell {

struct List_Setting {
    const char* control;
    const char* key;
    const char* def;
};

// The item the stored text names, or the default's when it names none.
void restore_list_index(platform::ComboBox& combo, const Shell_Services& shell, const char* key,
                        const char* def);
void restore_list_indexes(platform::Form& form, const Shell_Services& shell,
                          std::span<const List_Setting> list);
void store_list_indexes(platform::Form& form, Shell_Services& shell, std::span<const List_Setting> list);

}  // namespace shell
