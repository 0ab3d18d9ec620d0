#pragma once
// The option definition table as start-up fills it, built once for the pure tests.
#include "options/option_table.h"

namespace options::testing {

inline const Option_Table& built_table() {
    static const Option_Table t = [] {
        Option_Table table{};
        fill_option_tables(table);
        return table;
    }();
    return t;
}

}  // namespace options::testing
