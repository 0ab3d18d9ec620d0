#pragma once
// Window controls with the properties and events that the window's code uses, in twips.
// Setters that the window system can refuse return false (the caller that "ignores run-time errors"
// simply ignores the result; one that does not stops at the first false).
#include "platform/bars.h"
#include "platform/buttons.h"
#include "platform/control.h"
#include "platform/list_controls.h"
#include "platform/passive_controls.h"
#include "platform/tab_strip.h"
#include "platform/text_box.h"
#include "platform/tree_view.h"
