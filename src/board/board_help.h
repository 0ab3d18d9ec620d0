#pragma once
// The three help pages of the offline download board, as the help button shows them. Pure.
#include <array>
#include <string>
#include <vector>

namespace board {

struct Help_Page {
    std::string title;
    std::vector<std::string> lines;
};

// Pages 1 to 3, in the order they are shown.
const std::array<Help_Page, 3>& help_pages();
// A page's text: its lines joined by CR LF.
std::string help_text(const Help_Page& page);

}  // namespace board
