// A game played in the window (SDL's offscreen driver, events pushed as a player's would arrive)
// and recorded with --record replays headless, through the plonkit program, to the same state.

#ifdef PK_HAS_SDL

#include "Frontends.h"
#include "ModeStart.h"
#include "Session.h"

#include "App/GameApp.h"
#include "App/StateDump.h"

#include "support/FileText.h"
#include "support/TempPath.h"

#include <pk/base/Random.h>
#include <pk/files/FileUtils.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int WIDTH = 90, HEIGHT = 160;
constexpr unsigned long STEPS = 480;
constexpr uint32_t SEED = 11;

// A design point (y up) in window pixels: the 1136-unit design height fills the 160 pixels.
SDL_Event mouse(Uint32 type, float designX, float designY) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(designX * HEIGHT / 1136), y = static_cast<int>(HEIGHT - designY * HEIGHT / 1136);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event key(SDL_Keycode sym, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// What the player does, by the step before which it arrives: keys, drags, a tap, a flick, a
// soft drop, and a trip to the background and back. The countdown ends near step 200.
std::multimap<unsigned long, SDL_Event> played() {
    std::multimap<unsigned long, SDL_Event> at;
    auto add = [&](unsigned long step, SDL_Event e) { at.emplace(step, e); };
    add(210, key(SDLK_LEFT));
    add(212, key(SDLK_LEFT, false));
    add(225, key(SDLK_SPACE));
    add(226, key(SDLK_SPACE, false));
    add(240, mouse(SDL_MOUSEBUTTONDOWN, 300, 600)); // a drag right, two columns
    add(244, mouse(SDL_MOUSEMOTION, 345, 600));
    add(250, mouse(SDL_MOUSEMOTION, 390, 600));
    add(256, mouse(SDL_MOUSEBUTTONUP, 390, 600));
    add(270, mouse(SDL_MOUSEBUTTONDOWN, 320, 600)); // a tap rotates
    add(274, mouse(SDL_MOUSEBUTTONUP, 320, 600));
    add(290, mouse(SDL_MOUSEBUTTONDOWN, 320, 700)); // a flick down drops
    add(293, mouse(SDL_MOUSEMOTION, 320, 590));
    add(296, mouse(SDL_MOUSEBUTTONUP, 320, 560));
    add(320, key(SDLK_0));
    add(340, windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    add(370, windowEvent(SDL_WINDOWEVENT_RESTORED));
    add(380, mouse(SDL_MOUSEBUTTONDOWN, 320, 800)); // a slow drag down soft-drops
    add(390, mouse(SDL_MOUSEMOTION, 320, 690));
    add(440, mouse(SDL_MOUSEBUTTONUP, 320, 680));
    add(450, key(SDLK_UP));
    return at;
}

using pktest::slurp;

// `limit`: more options, such as the run's length.
std::string headlessReplay(const fs::path& dir, const fs::path& recording, const std::string& limit) {
    fs::create_directories(dir / "replay");
    const std::string command =
        "cd '" + dir.string() + "' && '" PK_PLONKIT "' --headless --data-dir replay --mode classic --window " +
        std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + " --seed " + std::to_string(SEED) + " " + limit +
        " --input '" + recording.string() + "' --dump-state - 2>/dev/null";
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// A recording window in a folder of its own, playing classic with the test's seed.
std::unique_ptr<Frontend> openRecordingWindow(GameApp& app, const fs::path& dir) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::create_directories(dir / "window");
    pk::FileUtils::getInstance()->setResourceRoot(PK_RESOURCE_DIR);
    pk::FileUtils::getInstance()->setWritablePath((dir / "window").string() + "/");
    pk::seedRandomEngine(SEED);
    Options options;
    options.windowWidth = WIDTH;
    options.windowHeight = HEIGHT;
    options.recordFile = (dir / "rec.txt").string();
    startChosenMode("classic", app);
    std::string error;
    std::unique_ptr<Frontend> window = launchWindowed(app, options, error);
    EXPECT_TRUE(window) << error;
    return window;
}

TEST(WindowReplayTest, ARecordedWindowedGameReplaysHeadlessToTheSameState) {
    const fs::path dir = pktest::tempPath("window_replay");
    GameApp app;
    std::unique_ptr<Frontend> window = openRecordingWindow(app, dir);
    ASSERT_TRUE(window);
    const auto input = played();
    for (unsigned long step = 0; step < STEPS; ++step) {
        auto [from, to] = input.equal_range(step);
        for (auto it = from; it != to; ++it) {
            SDL_Event event = it->second;
            SDL_PushEvent(&event);
        }
        ASSERT_TRUE(window->runFrame());
    }
    // A first dump, as the headless replay's: every effect played in the run.
    StateDump::SoundMark sounds;
    const std::string windowed = StateDump::toJson(window->framesRun(), window->now(), sounds);
    window.reset();

    const std::string recording = slurp(dir / "rec.txt");
    EXPECT_NE(recording.find("background"), std::string::npos) << recording;
    EXPECT_NE(recording.find("touch-move"), std::string::npos) << recording;
    EXPECT_NE(windowed.find("\"started\":true"), std::string::npos) << windowed;
    EXPECT_EQ(headlessReplay(dir, dir / "rec.txt", "--frames " + std::to_string(STEPS)), windowed + "\n") << recording;
}

// The player closes the window: the recording ends on that frame, and so does its replay, with
// no --frames to say where, the closing's save included.
TEST(WindowReplayTest, AGameEndedByClosingTheWindowReplaysToItsLastFrame) {
    const fs::path dir = pktest::tempPath("window_replay_closed");
    GameApp app;
    std::unique_ptr<Frontend> window = openRecordingWindow(app, dir);
    ASSERT_TRUE(window);
    constexpr unsigned long CLOSED_AT = 300;
    const auto input = played();
    for (unsigned long step = 0;; ++step) {
        auto [from, to] = input.equal_range(step);
        for (auto it = from; it != to; ++it) {
            SDL_Event event = it->second;
            SDL_PushEvent(&event);
        }
        SDL_Event close{};
        close.type = SDL_QUIT;
        if (step == CLOSED_AT) SDL_PushEvent(&close);
        if (!window->runFrame()) break;
        ASSERT_LT(step, CLOSED_AT) << "the window did not close";
    }
    StateDump::SoundMark sounds;
    const std::string windowed = StateDump::toJson(window->framesRun(), window->now(), sounds);
    window.reset();

    EXPECT_NE(windowed.find("\"frame\":300,"), std::string::npos) << windowed;
    const std::string recording = slurp(dir / "rec.txt");
    EXPECT_NE(recording.find("5.000000 background\n5.000000 quit\n"), std::string::npos) << recording;
    EXPECT_EQ(headlessReplay(dir, dir / "rec.txt", ""), windowed + "\n") << recording;
    // Closing saved the game; the replay's last input does the same.
    const std::string saved = slurp(dir / "window/classic.sav");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(slurp(dir / "replay/classic.sav"), saved);
}

} // namespace

#endif
