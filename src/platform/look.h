#pragma once
// The application's look: the window's captions are Chinese and its controls are sized for a small
// face, so an 11-pixel CJK face is chosen when one is installed; buttons keep a small padding, frames
// carry their caption on the border and combo boxes a narrow arrow.
// Call once, after the application object exists.
namespace platform {
void apply_window_look();
}
