// The plonkit program in a window on an X server of the test's own, as a player launches it:
// under a real window manager it opens where it was left, launch after launch, its title bar on
// the screen; and without --verbose, on a machine with no sound card, a whole game prints
// nothing on the terminal.

#ifdef PK_HAS_SDL

#include "support/FileText.h"
#include "support/TempPath.h"
#include "support/UnexpectedAssertions.h"
#include "support/VirtualDisplay.h"

#include <pk/sdl/WindowPlacement.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pktest::VirtualDisplay;

using pktest::slurp;

class WindowProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            pktest::tempPath(std::string("window_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }

    /// Runs plonkit in the test's directory with `env` before it; the terminal's output.
    std::string run(const std::string& env, const std::string& args) {
        const std::string command = "cd '" + dir.string() + "' && env -u SDL_VIDEODRIVER " + env +
                                    " '" PK_PLONKIT "' " + args + " >terminal.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << slurp(dir / "terminal.txt");
        const std::string terminal = slurp(dir / "terminal.txt");
        pktest::expectNoAssertionIn(terminal);
        return terminal;
    }

    fs::path dir;
};

TEST_F(WindowProgramTest, TenLaunchesUnderAWindowManagerOpenInTheSamePlace) {
    const VirtualDisplay display(VirtualDisplay::Manager::Openbox, "1366x768x24");
    if (display.name().empty()) GTEST_SKIP() << "no X server with a window manager: " << display.missing();
    const SDL_Rect fitted = pk::fitPortraitWindow({0, 0, 1366, 768});
    std::ostringstream first;
    first << "display 0\nx " << fitted.x << "\ny " << fitted.y << "\nwidth " << fitted.w << "\nheight " << fitted.h
          << "\nfullscreen 0\n";
    const std::string env = "DISPLAY=" + display.name() + " SDL_AUDIODRIVER=dummy";
    for (int launch = 1; launch <= 10; ++launch) {
        run(env, "--data-dir data --frames 30");
        ASSERT_EQ(slurp(dir / "data/desktop.cfg"), first.str()) << "launch " << launch;
    }
    // Left with its client area at the top of the screen: the title bar comes back onto it, once.
    std::ofstream(dir / "data/desktop.cfg") << "display 0\nx 100\ny 0\nwidth 387\nheight 688\nfullscreen 0\n";
    run(env, "--data-dir data --frames 30");
    const std::string moved = slurp(dir / "data/desktop.cfg");
    EXPECT_EQ(moved.find("\ny 0\n"), std::string::npos) << moved;
    run(env, "--data-dir data --frames 30");
    EXPECT_EQ(slurp(dir / "data/desktop.cfg"), moved);
}

TEST_F(WindowProgramTest, AWholeGameWithoutASoundCardPrintsNothing) {
    const VirtualDisplay display(VirtualDisplay::Manager::None);
    // SDL's offscreen window where there is no X server: the same program and messages.
    const std::string screen = display.name().empty() ? "SDL_VIDEODRIVER=offscreen" : "DISPLAY=" + display.name();
    // A browser that talks, as real ones do, on both of its outputs.
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin/xdg-open") << "#!/bin/sh\necho \"browser: opening $1\"\necho \"browser: no GPU\" >&2\n";
    fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
    // Rate on the main menu, then classic (key 1), hard drops until the game is lost, the
    // game-over popup.
    std::ofstream script(dir / "game.txt");
    script << "1 touch-begin 310 150\n1.05 touch-end 310 150\n1.5 key 1\n";
    for (int drop = 0; drop < 28; ++drop) script << 4.3 + 0.15 * drop << " key space\n";
    script << "11.5 dump end.json\n11.5 quit\n";
    script.close();

    const std::string terminal =
        run(screen + " SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH='" PK_FIXTURES_DIR "/app/no-sound-card.conf' PATH='" +
                (dir / "bin").string() + ":" + std::getenv("PATH") + "'",
            "--data-dir data --window 90x160 --seed 3 --input game.txt");
    EXPECT_EQ(terminal, "");
    const std::string end = slurp(dir / "end.json");
    EXPECT_NE(end.find("\"rateApp\""), std::string::npos) << end;
    EXPECT_NE(end.find("{\"name\":\"over\",\"visible\":true"), std::string::npos) << "the game was lost: " << end;
    const std::string log = slurp(dir / "data/plonkit.log");
    for (const char* kept :
         {"ALSA lib pcm.c:", "audio: no audio device", "JNI: no Java VM, Java calls are skipped",
          "submitScore: game services are not available here", "browser: opening https://", "browser: no GPU"})
        EXPECT_NE(log.find(kept), std::string::npos) << kept << " is in the log:\n" << log;
}

} // namespace

#endif
