// The window reads and writes its numbers with a point whatever the C library's locale is: a
// download, a project saved and opened again give the same texts under a decimal-comma locale as
// under "C".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "board/board_frames.h"
#include "download/chip_rig.h"
#include "download/download_core.h"

using namespace download_test;
using platform::TextBox;

namespace {

// The German locale for the time of one run; scripts/setup compiles it into ISP_LOCALE_DIR, so that
// nothing system-wide is needed.
struct Locale_Scope {
    std::string old = std::setlocale(LC_ALL, nullptr);
    bool active = false;
    explicit Locale_Scope(const char* name) {
        ::setenv("LOCPATH", ISP_LOCALE_DIR, 1);
        active = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~Locale_Scope() { std::setlocale(LC_ALL, old.c_str()); }
};

struct Outcome {
    std::string messages, sizes, project, boxes;
};

// A download of a chip with a clock of many digits, then a project saved and opened again.
Outcome download_and_project() {
    Chip_Rig r("locale", 0);
    r.chip.model.clock_hz = 24'000'942;
    const Bytes image = pattern(12 * 1024 + 5);
    r.open_program(r.write_hex("a.hex", 0, image));
    r.download();
    EXPECT_TRUE(r.flash_holds(0, image));
    Outcome out;
    out.messages = r.messages();
    // The byte counts of the download's and the board's progress.
    out.sizes = download::kbyte_text(12 * 1024 + 5) + " " + board::kbyte_caption(12.0);

    auto& tabs = r.ctl<platform::TabStrip>("TabStrip2");
    tabs.user_click_tab(tabs.tab_index("Batch_quantity"));
    const std::string project = (r.dir / "a.VRK").string();
    r.dialogs.files.push_back(project);
    r.ctl("comSaveBatchFile").user_click();
    std::ifstream f(project, std::ios::binary);
    out.project.assign(std::istreambuf_iterator<char>(f), {});
    r.dialogs.shown.clear();
    r.dialogs.files.push_back(project);
    r.ctl("comOpenBatchFile").user_click();
    for (const auto& m : r.dialogs.shown) out.boxes += m.text + "\n";
    EXPECT_TRUE(r.w.production.project_loaded);
    return out;
}

TEST(Decimal_Comma_Locale, texts_and_files_are_those_of_the_C_locale) {
    const Outcome c = download_and_project();
    // The run under "C" shows what is compared: fractions with a point.
    EXPECT_NE(c.messages.find("Internal clock:23.999976MHz."), std::string::npos) << c.messages;
    EXPECT_EQ(c.sizes, "12.005K 12.000K");
    EXPECT_EQ(c.boxes, "");

    Outcome de;
    {
        Locale_Scope german("de_DE.UTF-8");
        ASSERT_TRUE(german.active) << "the de_DE.UTF-8 locale is missing from " ISP_LOCALE_DIR
                                      " (scripts/setup makes it)";
        // The locale is in force: the C library itself now writes a comma.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        ASSERT_STREQ(buf, "1,5");
        de = download_and_project();
    }
    EXPECT_EQ(de.messages, c.messages);
    EXPECT_EQ(de.sizes, c.sizes);
    EXPECT_EQ(de.project, c.project);
    EXPECT_EQ(de.boxes, "");
}

}  // namespace
