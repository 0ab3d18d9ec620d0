#pragma once
// The application's look: the window's captions are Chinese and its controls are sized for a
// 12-pixel face, so a CJK face is chosen when one is installed (drawn unhinted) and buttons keep a
// small padding.
// Call once, after the application object exists.
namespace platform {
void apply_window_look();
}
