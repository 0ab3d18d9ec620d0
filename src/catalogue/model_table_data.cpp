#include "catalogue/model_table_data.h"

namespace catalogue {

std::span<const Built_In_Row> built_in_rows(int) {
    return {};
}

}  // namespace catalogue
