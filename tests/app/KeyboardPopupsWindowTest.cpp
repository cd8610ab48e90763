// The popups opened by keys in a real window, on an X server of the test's own: each one's
// screenshot shows its first choice highlighted in the box the dump gives for it, Enter presses
// that choice, and the back key closes the continue question.

#ifdef PK_HAS_SDL

#include "app/PlayerRun.h"
#include "support/VirtualDisplay.h"

#include "Menus/MenuFocus.h"

#include <pk/sdl/Surface.h>

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace playerrun;

constexpr int WIDTH = 270, HEIGHT = 480;
// The frame's height holds the design's.
constexpr float DESIGN_HEIGHT = 1136;
// Left out of every box: its edges blend the button into what lies under it.
constexpr int EDGE_PIXELS = 2;

using Means = std::array<double, 3>;

/// A screenshot's pixels, read back from its PNG.
class Picture {
public:
    explicit Picture(const fs::path& path) {
        const pk::SurfacePtr loaded(IMG_Load(path.c_str()));
        if (loaded) pixels_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    bool valid() const { return pixels_ && pixels_->w == WIDTH && pixels_->h == HEIGHT; }

    /// The mean red, green and blue inside a dumped button's box.
    Means meansIn(const Button& box) const {
        const float scale = HEIGHT / DESIGN_HEIGHT;
        const int left = std::max(0, int(box.x * scale) + EDGE_PIXELS);
        const int right = std::min(WIDTH, int((box.x + box.w) * scale) - EDGE_PIXELS);
        const int top = std::max(0, int(HEIGHT - (box.y + box.h) * scale) + EDGE_PIXELS);
        const int bottom = std::min(HEIGHT, int(HEIGHT - box.y * scale) - EDGE_PIXELS);
        Means sums{};
        for (int y = top; y < bottom; ++y) {
            const auto* row = static_cast<const uint8_t*>(pixels_->pixels) + y * pixels_->pitch;
            for (int x = left; x < right; ++x)
                for (int c = 0; c < 3; ++c) sums[size_t(c)] += row[4 * x + c];
        }
        const double count = std::max(1, (right - left) * (bottom - top));
        for (double& sum : sums) sum /= count;
        return sums;
    }

private:
    pk::SurfacePtr pixels_;
};

/// Each channel's mean in one picture over the same box's in another.
Means ratios(const Means& of, const Means& to) {
    Means out{};
    for (size_t c = 0; c < 3; ++c) out[c] = (of[c] + 1) / (to[c] + 1);
    return out;
}

// The highlight multiplies an item's colours by the focus tint, so each channel's mean over its
// box falls to the tint's share of it; a box also holds a little of what lies under the item,
// hence the tolerance. A box highlighted in neither picture stays as it was.
constexpr double TINT_WITHIN = 0.06;
constexpr double UNCHANGED_WITHIN = 0.02;

std::string shown(const Means& m) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << "red x" << m[0] << ", green x" << m[1] << ", blue x" << m[2];
    return text.str();
}

::testing::AssertionResult withinOf(const Means& r, const Means& expected, double tolerance) {
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(r[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure() << "the box's colours changed by " << shown(r) << " instead of "
                                                 << shown(expected) << ", within " << tolerance;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult tinted(const Means& r) {
    const pk::Color3B tint = MenuFocus::FOCUS_TINT;
    return withinOf(r, {tint.r / 255.0, tint.g / 255.0, tint.b / 255.0}, TINT_WITHIN);
}

::testing::AssertionResult unchanged(const Means& r) { return withinOf(r, {1, 1, 1}, UNCHANGED_WITHIN); }

std::optional<Button> buttonNamed(const Dump& dump, const std::string& name) {
    for (const Button& button : buttonsOf(dump.json))
        if (button.name == name) return button;
    return std::nullopt;
}

/// The names a popup shows, in the dump's order.
std::vector<std::string> shownIn(const Dump& dump, const std::string& popup) {
    std::string list = after(after(dump.json, "{\"name\":\"" + popup + "\","), "\"shown\":[");
    list = list.substr(0, list.find(']'));
    std::vector<std::string> names;
    for (size_t at = list.find('"'); at != std::string::npos; at = list.find('"', list.find('"', at + 1) + 1))
        names.push_back(quotedAtStart(list.substr(at)));
    return names;
}

std::string at(double seconds, const std::string& line) { return std::to_string(seconds) + " " + line + "\n"; }

class KeyboardPopupsWindowTest : public PlayerRun {
protected:
    void SetUp() override {
        PlayerRun::SetUp();
        if (display_.name().empty()) GTEST_SKIP() << "no X server for the window: " << display_.missing();
    }

    /// Runs the windowed program on the test's display, with the script and the options.
    void playInWindow(const std::string& script, const std::string& options) {
        std::ofstream(dir_ / "window.txt") << script;
        const std::string command = "cd '" + dir_.string() + "' && env -u SDL_VIDEODRIVER DISPLAY=" + display_.name() +
                                    " SDL_AUDIODRIVER=dummy '" PK_PLONKIT "' --seed 7 --data-dir data --window " +
                                    std::to_string(WIDTH) + "x" + std::to_string(HEIGHT) + " --input window.txt " +
                                    options + " >/dev/null 2>window-log.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << script << slurp(dir_ / "window-log.txt");
        pktest::expectNoAssertionIn(slurp(dir_ / "window-log.txt"));
    }

    /// A line of a script, some seconds after a moment that the caller chooses.
    struct Later {
        double seconds;
        std::string event;
    };

    /// With the popup open at `shownAt`: a screenshot, then Down and another, then the lines that
    /// bring the highlight back to the first choice, a dump `readyAfter` seconds later, Enter, and
    /// a dump once the press has acted. Dumps "first", "second", "ready", "pressed"; pictures
    /// "first.png", "second.png".
    void shootPopup(const std::string& opening, double shownAt, const std::vector<Later>& backToFirst,
                    double readyAfter, const std::string& options) {
        const double back = shownAt + 0.3, ready = back + readyAfter;
        std::string script = opening + at(shownAt, "dump first.json") + at(shownAt, "screenshot first.png") +
                             at(shownAt + 0.1, "key down") + at(shownAt + 0.2, "dump second.json") +
                             at(shownAt + 0.2, "screenshot second.png");
        for (const Later& line : backToFirst) script += at(back + line.seconds, line.event);
        script += at(ready, "dump ready.json") + at(ready + 0.1, "key enter") + at(ready + 0.6, "dump pressed.json") +
                  at(ready + 0.7, "quit");
        playInWindow(script, options);
    }

    /// The popup shown in "first" with `choice` highlighted, in the dump and in the picture; Down
    /// moved the highlight, in both; nothing else of the popup changed colour.
    void expectFirstChoiceHighlighted(const std::string& popup, const std::string& choice) {
        const Dump first = dump("first.json"), second = dump("second.json");
        ASSERT_TRUE(first.popupShown(popup)) << first.json;
        ASSERT_EQ(first.focus(), choice);
        const std::string next = second.focus();
        ASSERT_FALSE(next.empty() || next == choice) << "Down moves the highlight: " << second.json;
        ASSERT_TRUE(buttonNamed(first, choice) && buttonNamed(first, next)) << "both are buttons: " << first.json;
        const Picture highlighted(dir_ / "first.png"), moved(dir_ / "second.png");
        ASSERT_TRUE(highlighted.valid() && moved.valid()) << "two screenshots of " << WIDTH << "x" << HEIGHT;

        for (const std::string& item : shownIn(first, popup)) {
            const std::optional<Button> before = buttonNamed(first, item), later = buttonNamed(second, item);
            if (!before) continue;
            SCOPED_TRACE(item);
            ASSERT_TRUE(later && before->x == later->x && before->y == later->y && before->w == later->w &&
                        before->h == later->h)
                << "the popup had finished opening: " << second.json;
            const Means ratio = ratios(highlighted.meansIn(*before), moved.meansIn(*before));
            if (item == choice) {
                EXPECT_TRUE(tinted(ratio)) << "the first choice is highlighted";
            } else if (item == next) {
                EXPECT_TRUE(tinted(ratios(moved.meansIn(*before), highlighted.meansIn(*before))))
                    << "the second picture highlights what Down moved to";
            } else {
                EXPECT_TRUE(unchanged(ratio)) << "only the highlighted choice is tinted";
            }
        }
        EXPECT_EQ(dump("ready.json").focus(), choice) << "back on the first choice before Enter";
    }

    const pktest::VirtualDisplay display_{pktest::VirtualDisplay::Manager::None};
};

TEST_F(KeyboardPopupsWindowTest, ThePauseOpensOnResumeAndEnterResumes) {
    shootPopup(at(4.6, "key p"), 5.7, {{0, "key up"}}, 0.1, "--mode classic");
    expectFirstChoiceHighlighted("pause", "resume");
    const Dump pressed = dump("pressed.json");
    EXPECT_EQ(pressed.sceneName(), "gameplay");
    EXPECT_EQ(pressed.popupsShown(), 0);
    EXPECT_FALSE(pressed.flag("paused"));
}

TEST_F(KeyboardPopupsWindowTest, TheContinueQuestionOpensOnContinueEscapeClosesItAndEnterContinues) {
    saveGameInProgress("classic");
    const int savedScore = int32At(saved("classic.sav"), SAVED_SCORE_AT);
    ASSERT_GT(savedScore, 0);
    shootPopup(at(0.5, "key 1"), 1.2, {{0, "key escape"}, {0.2, "dump closed.json"}, {0.3, "key 1"}}, 1, "");
    expectFirstChoiceHighlighted("confirm", "continue");
    const Dump closed = dump("closed.json");
    EXPECT_EQ(closed.sceneName(), "menu");
    EXPECT_EQ(closed.popupsShown(), 0) << "escape closes the question";
    EXPECT_TRUE(dump("ready.json").popupShown("confirm")) << "asked again";
    const Dump pressed = dump("pressed.json");
    EXPECT_EQ(pressed.sceneName(), "gameplay");
    EXPECT_EQ(pressed.score(), savedScore) << "the saved game goes on";
}

TEST_F(KeyboardPopupsWindowTest, TheGameOverOpensOnReplayAndEnterReplays) {
    // A classic game saved one piece or two from its loss, so that the window loses it soon
    // after its countdown.
    play(drops(4.5, 7.3) + "7.4 background\n7.5 quit\n", "--mode classic");
    ASSERT_TRUE(continues("classic.sav"));
    shootPopup(drops(4.3, 5.2), 7.6, {{0, "key up"}}, 0.1, "--mode classic");
    expectFirstChoiceHighlighted("over", "replay");
    const Dump pressed = dump("pressed.json");
    EXPECT_EQ(pressed.sceneName(), "gameplay");
    EXPECT_EQ(pressed.popupsShown(), 0);
    EXPECT_FALSE(pressed.flag("gameOver"));
    EXPECT_EQ(pressed.score(), 0) << "a new game";
}

} // namespace

#endif
