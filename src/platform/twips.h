#pragma once
// The window's designed unit. The one conversion point between twips and screen pixels.
#include <cmath>

namespace platform {

inline constexpr int twips_per_pixel = 15;

inline int twips_to_px(double twips) {
    return static_cast<int>(std::lround(twips / twips_per_pixel));
}
inline double px_to_twips(int px) {
    return static_cast<double>(px) * twips_per_pixel;
}

// The main window's outer size counts its frame and title bar; these stand for them.
inline constexpr int window_frame_width_twips = 120;   // 4 px each side
inline constexpr int window_frame_height_twips = 510;  // title bar and borders, 34 px

}  // namespace platform
