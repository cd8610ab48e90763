// Where the desktop window opens: the largest 9:16 window inside a display's usable area, and
// windows asked for or remembered pulled back onto the screen, on the display they were on.

#include <pk/sdl/WindowPlacement.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace pk;

bool inside(const SDL_Rect& window, const SDL_Rect& area) {
    return window.x >= area.x && window.y >= area.y && window.x + window.w <= area.x + area.w &&
           window.y + window.h <= area.y + area.h;
}

TEST(WindowPlacement, TheDefaultIsTheLargestPortraitWindowThatFitsWithAMargin) {
    struct Case {
        SDL_Rect usable;
        int width, height;
    };
    const Case cases[] = {
        {{0, 0, 1366, 728}, 360, 640}, // a laptop with a task bar below
        {{0, 0, 1366, 768}, 387, 688},      {{0, 0, 3840, 2160}, 1170, 2080},
        {{0, 27, 1280, 997}, 513, 912},     // a bar on top moves the area down
        {{1920, 0, 1080, 1920}, 999, 1776}, // a second, upright display
        {{0, 0, 700, 300}, 117, 208},       // a wide, low area: the height decides
        {{0, 0, 100, 100}, 45, 80},         // smaller than any sensible window: still one
    };
    for (const Case& c : cases) {
        const SDL_Rect window = fitPortraitWindow(c.usable);
        EXPECT_EQ(window.w, c.width) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(window.h, c.height) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(window.w * 16, window.h * 9) << "9:16";
        if (c.usable.h > 2 * WINDOW_MARGIN + 96) {
            EXPECT_TRUE(inside(window, {c.usable.x + WINDOW_MARGIN, c.usable.y + WINDOW_MARGIN,
                                        c.usable.w - 2 * WINDOW_MARGIN, c.usable.h - 2 * WINDOW_MARGIN}))
                << c.usable.w << "x" << c.usable.h;
        }
        // Centred in the area.
        EXPECT_LE(std::abs((window.x - c.usable.x) - (c.usable.x + c.usable.w - window.x - window.w)), 1);
    }
}

TEST(WindowPlacement, WindowsAreKeptOnTheScreen) {
    const SDL_Rect screen{0, 0, 1280, 1024};
    struct Case {
        SDL_Rect wanted, kept;
    };
    const Case cases[] = {
        {{100, 100, 450, 800}, {100, 100, 450, 800}},    // already on screen: left alone
        {{100, -428, 450, 800}, {100, 0, 450, 800}},     // its title bar above the screen
        {{1100, 500, 450, 800}, {830, 224, 450, 800}},   // past the right and bottom edges
        {{-5000, 90, 450, 800}, {0, 90, 450, 800}},      // on a display unplugged since
        {{100, -428, 1080, 1920}, {100, 0, 1080, 1024}}, // taller than the screen
    };
    for (const Case& c : cases) {
        const SDL_Rect kept = keepOnScreen(c.wanted, screen);
        EXPECT_EQ(kept.x, c.kept.x) << c.wanted.x << "," << c.wanted.y;
        EXPECT_EQ(kept.y, c.kept.y) << c.wanted.x << "," << c.wanted.y;
        EXPECT_EQ(kept.w, c.kept.w) << c.wanted.x << "," << c.wanted.y;
        EXPECT_EQ(kept.h, c.kept.h) << c.wanted.x << "," << c.wanted.y;
    }
}

// Displays as a test lays them out.
class FakeDisplays : public Displays {
public:
    explicit FakeDisplays(std::vector<SDL_Rect> areas) : areas_(std::move(areas)) {}
    std::optional<SDL_Rect> usableArea(int index) const override {
        if (index < 0 || index >= static_cast<int>(areas_.size())) return std::nullopt;
        return areas_[static_cast<size_t>(index)];
    }

private:
    std::vector<SDL_Rect> areas_;
};

TEST(WindowPlacement, ARememberedWindowOpensOnItsDisplayWhereItWas) {
    // A laptop with a bar below, and a larger display to its right.
    const FakeDisplays two({{0, 0, 1366, 728}, {1366, 0, 1920, 1040}});
    const FakeDisplays none({});
    const WindowFrame titleBar{20, 1, 5, 1};
    struct Case {
        const char* what;
        const Displays& displays;
        int width, height;
        std::optional<WindowPlace> remembered;
        WindowFrame frame;
        SDL_Rect opens;
    };
    const Case cases[] = {
        {"on the second display", two, 0, 0, WindowPlace{1, 2000, 100, 450, 800, false}, {}, {2000, 100, 450, 800}},
        {"past the second display's bottom",
         two,
         0,
         0,
         WindowPlace{1, 2000, 900, 450, 800, false},
         {},
         {2000, 240, 450, 800}},
        {"on a display unplugged since",
         two,
         0,
         0,
         WindowPlace{2, 2000, 100, 450, 600, false},
         {},
         {916, 100, 450, 600}},
        {"the default on the remembered display",
         two,
         0,
         0,
         WindowPlace{1, 0, 0, 0, 0, false},
         {},
         {2056, 40, 540, 960}},
        {"an asked-for size on the first display",
         two,
         270,
         480,
         WindowPlace{1, 2000, 100, 450, 800, false},
         {},
         {548, 124, 270, 480}},
        {"its title bar on the screen",
         two,
         0,
         0,
         WindowPlace{0, 100, 0, 450, 700, false},
         titleBar,
         {100, 20, 450, 700}},
        {"no display says its area",
         none,
         0,
         0,
         std::nullopt,
         {},
         {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800}},
    };
    for (const Case& c : cases) {
        const SDL_Rect opens = chooseWindowRect(c.width, c.height, c.remembered, c.displays, c.frame);
        EXPECT_EQ(opens.x, c.opens.x) << c.what;
        EXPECT_EQ(opens.y, c.opens.y) << c.what;
        EXPECT_EQ(opens.w, c.opens.w) << c.what;
        EXPECT_EQ(opens.h, c.opens.h) << c.what;
    }
}

} // namespace
