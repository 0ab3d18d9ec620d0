#pragma once
// Every test executable links sim's main(): it makes the Qt application the widgets need.
