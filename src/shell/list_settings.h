#pragma once
// Combo boxes whose list index is a setting of section "Settings": restored at start-up, written by
// the deferred save. A stored text that is no 16-bit number, or an index outside the list, leaves the
// combo as it is; a combo the window lacks is skipped.
#include <span>

#include "platform/controls.h"
#include "shell/shell_services.h"

namespace shell {

struct List_Setting {
    const char* control;
    const char* key;
    const char* def;
};

void restore_list_indexes(platform::Form& form, const Shell_Services& shell,
                          std::span<const List_Setting> list);
void store_list_indexes(platform::Form& form, Shell_Services& shell, std::span<const List_Setting> list);

}  // namespace shell
