#pragma once
// The main window as designed: every control of frmMain with its container, designed place in twips,
// caption or text, list items, designed Visible and Enabled, style, timer interval and tool tip.
#include <vector>

#include "platform/controls.h"

namespace shell {

// Containers come before their contents, in the stacking order of the design (later lies in front).
const std::vector<platform::Control_Design>& frmMain_design();

// The designed values a Control_Design cannot carry: the ticked clear-before-load boxes, the chosen
// option buttons of each group and the pictures of the port indicators. Call it right after
// Form::build and before any handler is wired, so that no handler runs for these settings.
void set_frmMain_design_values(platform::Form& form);

}  // namespace shell
