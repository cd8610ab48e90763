// The desktop's answers to the game's service calls: in a window, sharing puts the text on the
// clipboard and game services say once that they are not here; headless, nothing is touched.
// (Rating and more games open the browser, which a test must not do.)

#ifdef PK_HAS_SDL

#include "DesktopServices.h"

#include <pk/base/Log.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        pk::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        pk::setLogSink({});
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::vector<std::string> lines;
};

TEST_F(DesktopServicesTest, ShareCopiesTheTextAndSaysSoInOneLine) {
    WindowServices services;
    SDL_SetClipboardText("before");
    services.shareGame("Plonkit!", "I have just reached 12 score", "");
    EXPECT_EQ(lines, std::vector<std::string>{"share: the text is on the clipboard"});
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "I have just reached 12 score");
    SDL_free(text);
}

TEST_F(DesktopServicesTest, GameServicesSayOnceEachThatTheyAreNotHere) {
    WindowServices services;
    EXPECT_FALSE(services.isSignedIn());
    services.signIn();
    services.showLeaderboards();
    services.submitScore("board", 100);
    EXPECT_EQ(lines, (std::vector<std::string>{"signIn: game services are not available here",
                                               "showLeaderboards: game services are not available here",
                                               "submitScore: game services are not available here"}));
}

TEST_F(DesktopServicesTest, HeadlessServicesTouchNothing) {
    HeadlessServices services;
    SDL_SetClipboardText("kept");
    services.shareGame("Plonkit!", "text", "");
    services.rateApp();
    services.openURL("https://example.org");
    services.signIn();
    EXPECT_FALSE(services.isSignedIn());
    EXPECT_TRUE(lines.empty());
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "kept");
    SDL_free(text);
}

} // namespace

#endif
