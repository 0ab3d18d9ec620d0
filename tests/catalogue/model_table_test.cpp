#include "catalogue/model_table.h"

#include <gtest/gtest.h>
