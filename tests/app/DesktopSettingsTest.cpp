// desktop.cfg: the remembered window read back as written, damaged files giving nothing, and the
// score service's line kept through the window's saves.

#ifdef PK_HAS_SDL

#include "DesktopSettings.h"

#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(DesktopSettings, TheWindowPlaceReadsBackAsWritten) {
    const fs::path dir = pktest::tempPath("desktop_settings");
    fs::create_directories(dir);
    EXPECT_FALSE(DesktopSettings::loadWindowPlace(dir)) << "no file yet";
    // Each number differs from the others, so two fields swapped on the way to the file or back
    // would show. The negative x is a legal place, not damage: a window may lie left of the main
    // display.
    const pk::WindowPlace place{1, -300, 25, 540, 960, true};
    ASSERT_TRUE(DesktopSettings::saveWindowPlace(dir, place));
    const std::optional<pk::WindowPlace> back = DesktopSettings::loadWindowPlace(dir);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->display, 1);
    EXPECT_EQ(back->x, -300);
    EXPECT_EQ(back->y, 25);
    EXPECT_EQ(back->width, 540);
    EXPECT_EQ(back->height, 960);
    EXPECT_TRUE(back->fullscreen);
    // A save that reports success must leave no file of this name beside desktop.cfg.
    EXPECT_FALSE(fs::exists(dir / "desktop.cfg.new"));
}

TEST(DesktopSettings, DamagedFilesGiveNoPlace) {
    const fs::path dir = pktest::tempPath("desktop_settings_bad");
    fs::create_directories(dir);
    // Every entry must make the load return nothing, not a place with some fields guessed. A
    // display of -1 is refused although an x of -300 is fine, and the height of seventeen digits
    // is far beyond a 32-bit int, so it must not wrap round into a plausible size.
    const char* damaged[] = {
        "",
        "display 0\nx 1\ny 2\nwidth 300\n",           // a line missing
        "display 0\nx 1\ny 2\nwidth 0\nheight 800\n", // an empty window
        "display -1\nx 1\ny 2\nwidth 300\nheight 800\n",
        "display 0\nx 1\ny 2\nwidth 300\nheight 99999999999999999\n",
        "display 0\nx 1\ny 2\nwidth 3e2\nheight 800\n", // not a whole number
        "\x89PNG\r\n\x1a\n",
    };
    for (const char* text : damaged) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the load below opens it. Opening also truncates, so nothing of the
        // previous text is left.
        std::ofstream(dir / "desktop.cfg") << text;
        EXPECT_FALSE(DesktopSettings::loadWindowPlace(dir)) << text;
    }
}

TEST(DesktopSettings, TheScoreServiceLineOutlivesTheWindowsSaves) {
    const fs::path dir = pktest::tempPath("desktop_settings_scores");
    fs::create_directories(dir);
    EXPECT_EQ(DesktopSettings::loadScoresUrl(dir), "") << "no file yet";
    std::ofstream(dir / "desktop.cfg") << "scores http://127.0.0.1:8090\n";
    EXPECT_EQ(DesktopSettings::loadScoresUrl(dir), "http://127.0.0.1:8090");
    ASSERT_TRUE(DesktopSettings::saveWindowPlace(dir, pk::WindowPlace{0, 10, 20, 300, 500, false}));
    EXPECT_EQ(DesktopSettings::loadScoresUrl(dir), "http://127.0.0.1:8090") << "the window's save dropped it";
    // The file now holds the service's line as well as the window's, and the load has to pass over
    // the one it does not know.
    const std::optional<pk::WindowPlace> back = DesktopSettings::loadWindowPlace(dir);
    ASSERT_TRUE(back) << "the line must not spoil the window's";
    EXPECT_EQ(back->width, 300);
}

TEST(DesktopSettings, AnUnwritableDirectoryIsReported) {
    EXPECT_FALSE(DesktopSettings::saveWindowPlace("/no/such/dir", pk::WindowPlace{0, 0, 0, 10, 10, false}));
}

} // namespace

#endif
