// The dump's screen and service fields on the real menus: the scene's name, its popups, the main
// menu's switches, the buttons a script can tap by their centres, and each asker's own place in
// the service calls.

#include "support/DumpReading.h"
#include "game/Menus/MenuFixture.h"

#include "App/StateDump.h"
#include "Core/GameManager.h"
#include "Core/SceneIds.h"
#include "Persistence/UserData.h"
#include "Services/NativeUtils.h"

#include <pk/events/NotificationCenter.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

namespace {

using DumpedButton = dumpreading::Button;
using dumpreading::buttonsOf;

// The list's order is kept, so comparing the result checks the order of the buttons as well as
// which ones are there.
std::vector<std::string> namesOf(const std::vector<DumpedButton>& buttons) {
    std::vector<std::string> names;
    for (const DumpedButton& b : buttons) names.push_back(b.name);
    return names;
}

// Each test gets its own fixture object and so its own mark, and its first dump starts from an
// unread place.
class StateDumpMenusTest : public MenuFixture {
protected:
    // Frame and time are fixed at 0 because these tests don't look at them. Each call moves mark_
    // on, so a service call is listed by one dump and gone from the next. Tapping through
    // tapDumped dumps too, and uses up whatever calls were waiting.
    std::string dump() { return StateDump::toJson(0, 0, mark_); }
    static bool has(const std::string& json, const std::string& text) { return json.find(text) != std::string::npos; }
    /// Taps the dumped button of that name at its centre.
    void tapDumped(const std::string& name) {
        // x and y are the button's lower left corner in world space, so half the size is added to
        // reach the centre. The first match wins, which is the topmost button of that name.
        for (const DumpedButton& b : buttonsOf(dump()))
            if (b.name == name) return tap(pk::Vec2(b.x + b.w / 2, b.y + b.h / 2));
        ADD_FAILURE() << "no button " << name;
    }

    /// The dump's "music" object, as text.
    static std::string musicOf(const std::string& json) {
        // The object holds no nested object, so the first closing brace after the key is its own.
        const size_t at = json.find("\"music\":");
        if (at == std::string::npos) return "<missing>";
        const size_t end = json.find_first_of("}", at);
        return json.substr(at, end - at + 1);
    }

    StateDump::SoundMark mark_;
};

TEST_F(StateDumpMenusTest, TheMenuScreenItsSwitchesAndItsButtonsTopMostFirst) {
    // Before any menu is switched to, the fields are still present, as null or empty lists. The
    // commas at both ends of the expected text also fix which fields stand next to each other.
    EXPECT_TRUE(has(dump(), ",\"sceneName\":null,\"popups\":[],\"menu\":null,\"buttons\":[],"));
    // Both are set before the switch so that the menu comes up with them. Sound off reads as
    // effect 1 while music, left alone, reads 0, and a rated game has no rate item.
    UserData::getInstance()->setSoundOn(false);
    UserData::getInstance()->setRated(true);
    switchTo(SceneIds::MAIN_MENU);
    const std::string json = dump();
    EXPECT_TRUE(has(json, ",\"sceneName\":\"menu\","));
    // A hidden popup is still listed with its items, but none of those items may turn up among the
    // buttons checked below.
    EXPECT_TRUE(has(json, ",\"popups\":[{\"name\":\"confirm\",\"visible\":false,\"closeType\":1,\"labels\":{},"
                          "\"shown\":[\"continue\",\"new\",\"close\"]}],"));
    EXPECT_TRUE(has(json, ",\"menu\":{\"music\":0,\"effect\":1,\"rate\":false,\"more\":true},"));
    EXPECT_EQ(namesOf(buttonsOf(json)), (std::vector<std::string>{"more", "effect", "music", "share", "rank", "timely",
                                                                  "challenge", "endless", "classic"}))
        << "the hidden rate item is left out; later children are drawn on top";
    const pk::Node* classic = find("classic");
    const pk::Rect box = classic->getBoundingBox();
    // A bounding box is given in the parent's space, so it is the parent that converts its corner
    // to world space.
    const pk::Vec2 corner = classic->getParent()->convertToWorldSpace(box.origin);
    const DumpedButton dumped = buttonsOf(json).back();
    EXPECT_NEAR(dumped.x, corner.x, 1e-3);
    EXPECT_NEAR(dumped.y, corner.y, 1e-3);
    EXPECT_NEAR(dumped.w, box.size.width, 1e-3);
    EXPECT_NEAR(dumped.h, box.size.height, 1e-3);
}

TEST_F(StateDumpMenusTest, AShownPopupsButtonsComeFirstAndItsStateShows) {
    // With a save that can be continued, tapping classic brings up the confirm popup that the rest
    // of the test works on.
    ModeSave save;
    save.canContinue = true;
    UserData::getInstance()->setSaveFile(save, MODE_CLASSIC);
    switchTo(SceneIds::MAIN_MENU);
    tapDumped("classic");
    frames(40);
    const std::string json = dump();
    EXPECT_TRUE(has(json, "{\"name\":\"confirm\",\"visible\":true,\"closeType\":1,"));
    const auto names = namesOf(buttonsOf(json));
    // This stops the test on a short list, which would put begin() + 3 past the end.
    ASSERT_GE(names.size(), 3u);
    // Buttons run from the top down, so the popup's three come in the reverse of its "shown"
    // order, and ahead of the menu's own.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"close", "new", "continue"}));
    tapDumped("continue");
    frames(40);
    const std::string playing = dump();
    EXPECT_TRUE(has(playing, ",\"sceneName\":\"gameplay\","));
    EXPECT_TRUE(has(playing, "\"popups\":[{\"name\":\"over\",\"visible\":false,\"closeType\":1,"
                             "\"labels\":{\"best\":\"0\",\"score\":\"0\"},\"shown\":[\"replay\",\"share\",\"menu\"]},"
                             "{\"name\":\"pause\",\"visible\":false,\"closeType\":1,\"labels\":{},"
                             "\"shown\":[\"resume\",\"replay\",\"home\",\"music\",\"effect\"]}]"))
        << playing;
    // The whole list is compared, so buttons of the two hidden popups would fail it.
    EXPECT_EQ(namesOf(buttonsOf(playing)), (std::vector<std::string>{"pause", "holdright"}));
}

TEST_F(StateDumpMenusTest, ServiceCallsSinceEachAskersPreviousDump) {
    NativeUtils::shareGame("Plonkit!", "say \"hi\"", "");
    GameManager::getInstance()->showFullAds();
    // The closing brackets in the expected text show that services is the dump's last field.
    // Quotes inside an argument must come out escaped.
    EXPECT_TRUE(has(dump(), ",\"services\":[{\"name\":\"shareGame\",\"args\":[\"Plonkit!\",\"say \\\"hi\\\"\",\"\"]},"
                            "{\"name\":\"showFullAds\",\"args\":[]}]}"));
    NativeUtils::submitScore("board", -5);
    EXPECT_TRUE(has(dump(), ",\"services\":[{\"name\":\"submitScore\",\"args\":[\"board\",\"-5\"]}]}"));
    EXPECT_TRUE(has(dump(), ",\"services\":[]}"));
    StateDump::SoundMark fresh;
    EXPECT_EQ(buttonsOf(StateDump::toJson(0, 0, fresh)).size(), 0u);
    // By now mark_ has read three calls, while the next call is the first in the emptied record. A
    // reader that simply skipped three would miss it.
    ServiceCalls::clear();
    NativeUtils::rateApp();
    EXPECT_TRUE(has(dump(), ",\"services\":[{\"name\":\"rateApp\",\"args\":[]}]}"))
        << "a clear starts the places again";
}

// Both music switches must pause the track and then resume it, not restart or pause it again.
TEST_F(StateDumpMenusTest, TheMusicSwitchesPauseAndResumeTheTrackTheDumpShows) {
    struct Case {
        const char* screen;
        bool inGame;
    };
    for (const Case& c : {Case{"main menu", false}, Case{"pause popup", true}}) {
        SCOPED_TRACE(c.screen);
        UserData::getInstance()->setMusicOn(true);
        if (c.inGame) {
            GameManager::getInstance()->setGameMode(MODE_CLASSIC);
            switchTo(SceneIds::GAMEPLAY);
            // Play starts after a varying number of frames, so this steps one at a time and gives
            // up after 600 rather than hang.
            for (int i = 0; i < 600 && !GameManager::getInstance()->isStarted(); ++i) frames(1);
            // The popup has to be open before the tap, since only a visible popup's buttons are
            // dumped.
            pk::NotificationCenter::getInstance()->postNotification("pause");
            frames(40);
        } else {
            switchTo(SceneIds::MAIN_MENU);
        }
        const std::string before = musicOf(dump());
        ASSERT_TRUE(has(before, "\"state\":\"playing\"")) << before;
        // The expected text is the earlier one with just the state word changed, so a different
        // track or volume fails too. The assert above makes sure that "playing" is there to be
        // found.
        const auto paused = [&] {
            std::string text = before;
            text.replace(text.find("playing"), 7, "paused");
            return text;
        }();
        tapDumped("music");
        EXPECT_EQ(musicOf(dump()), paused);
        tapDumped("music");
        EXPECT_EQ(musicOf(dump()), before) << "the same track resumed at the same volume";
    }
}

TEST(ServiceCallsTest, AReaderFallenBehindTheKeptCallsReadsFromTheOldest) {
    ServiceCalls::clear();
    // Each call carries its own index, so the checks below can tell which calls were kept.
    for (size_t i = 0; i < ServiceCalls::MAX_KEPT + 10; ++i) ServiceCalls::record("call", {std::to_string(i)});
    EXPECT_LE(ServiceCalls::recorded().size(), ServiceCalls::MAX_KEPT);
    EXPECT_EQ(ServiceCalls::count(), ServiceCalls::MAX_KEPT + 10);
    // At least the ten oldest calls have been dropped, so call 3 is gone and the answer begins at
    // the oldest one kept. The count still includes the dropped calls.
    const auto behind = ServiceCalls::since(3);
    ASSERT_FALSE(behind.empty());
    EXPECT_EQ(behind.front(), ServiceCalls::recorded().front());
    const auto recent = ServiceCalls::since(ServiceCalls::count() - 2);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent.back().args, std::vector<std::string>{std::to_string(ServiceCalls::MAX_KEPT + 9)});
    // The record is shared by the whole process, so it is emptied for the tests that follow.
    ServiceCalls::clear();
}

} // namespace
