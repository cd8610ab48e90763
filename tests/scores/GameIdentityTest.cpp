// What makes two submitted replays one game: a copy padded after the loss, or written otherwise,
// is the game it copies; another start or other play before the end is another game.

#include <gtest/gtest.h>

#include "GameIdentity.h"

#include <functional>

namespace {

// The case with other generators uses the same form filled with 'b', so only the content differs.
const std::string STATE = "r1" + std::string(40, 'a');

// The replay all the tests start from, built anew on each call so that edits stay local. Times are
// in seconds at 60 frames each: its 1000 frames end at 16.666667, and its last key, at 16, falls
// on frame 960.
nlohmann::json kept() {
    return {{"mode", "classic"},
            {"seed", 5},
            {"randomState", STATE},
            {"best", 100},
            {"window", "450x800"},
            {"frames", 1000},
            {"input", {"3.500000 key left", "4.000000 key up", "16.000000 key space"}}};
}

// `edit` changes a copy of kept(), and `same` says whether the result must still count as the same
// game, whichever of the two is compared first.
struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    bool same;
};

const Case CASES[] = {
    {"the same replay", [](nlohmann::json&) {}, true},
    {"frames run on after the end", [](nlohmann::json& r) { r["frames"] = 5000; }, true},
    {"keys after the end",
     [](nlohmann::json& r) {
         // At 5000 frames the copy runs on past 83 seconds. Its new key at 17 seconds falls on
         // frame 1020, beyond the kept game's 1000.
         r["frames"] = 5000;
         r["input"].push_back("17.000000 key left");
     },
     true},
    {"a key on the frame after the last one played",
     [](nlohmann::json& r) {
         // 16.666667 seconds is frame 1000. The kept game plays frames 0 to 999, so this is the
         // first one outside it.
         r["frames"] = 5000;
         r["input"].push_back("16.666667 key left");
     },
     true},
    {"times, spaces and comments written otherwise",
     [](nlohmann::json& r) {
         // The times need not be equal as numbers: 16.0000001 seconds still falls on frame 960.
         r["input"] = {"3.5   key left # mine", "4 key up", "16.0000001 key space"};
     },
     true},
    {"two lines in one",
     [](nlohmann::json& r) {
         // A line break inside one entry separates two keys, just as two entries do.
         r["input"] = {"3.5 key left\n4 key up", "16 key space"};
     },
     true},
    {"another best in a mode whose score it does not change", [](nlohmann::json& r) { r["best"] = 0; }, true},
    {"another seed beside the same generators' state", [](nlohmann::json& r) { r["seed"] = 6; }, true},
    {"a key changed before the end", [](nlohmann::json& r) { r["input"][1] = "4.000000 key down"; }, false},
    {"a key moved by a frame", [](nlohmann::json& r) { r["input"][1] = "4.016667 key up"; }, false},
    {"a key added before the end", [](nlohmann::json& r) { r["input"].push_back("15.000000 key left"); }, false},
    {"other generators", [](nlohmann::json& r) { r["randomState"] = "r1" + std::string(40, 'b'); }, false},
    {"another frame size", [](nlohmann::json& r) { r["window"] = "300x600"; }, false},
    {"another mode", [](nlohmann::json& r) { r["mode"] = "endless"; }, false},
    {"a saved game it continues", [](nlohmann::json& r) { r["from"] = "00ff"; }, false},
    {"a chain before it",
     [](nlohmann::json& r) {
         // An array of one object with its own seed, frames and input.
         r["before"] = {{{"seed", 1}, {"frames", 60}, {"input", nlohmann::json::array()}}};
     },
     false},
};

TEST(GameIdentity, ACopyIsTheGameItCopiesAndOtherPlayIsAnotherGame) {
    const GameIdentity first = *identify(kept());
    for (const Case& c : CASES) {
        nlohmann::json copy = kept();
        c.edit(copy);
        const std::optional<GameIdentity> second = identify(copy);
        // Stops before an empty result would be dereferenced below.
        ASSERT_TRUE(second) << c.name;
        EXPECT_EQ(sameGame(first, *second), c.same) << c.name;
        EXPECT_EQ(sameGame(*second, first), c.same) << c.name << ", the other way round";
    }
}

// The table above shows that `best` makes no difference in classic mode. In time mode 100 and 0
// are two games, and setting it back to 100 makes them one again.
TEST(GameIdentity, TheTimeModesBestIsPartOfItsStart) {
    nlohmann::json time = kept();
    time["mode"] = "time";
    nlohmann::json lower = time;
    lower["best"] = 0;
    EXPECT_FALSE(sameGame(*identify(time), *identify(lower)));
    lower["best"] = 100;
    EXPECT_TRUE(sameGame(*identify(time), *identify(lower)));
}

// The cut replay's 990 frames last 16.5 seconds and still hold the key at 16, so its play matches
// the kept game. It covers the game only if it has at least as many frames: 1200 and 1000 do, 990
// does not.
TEST(GameIdentity, OnlyAReplayThatReachesAKeptGamesEndCoversIt) {
    nlohmann::json cut = kept(), padded = kept();
    cut["frames"] = 990;
    padded["frames"] = 1200;
    const GameIdentity game = *identify(kept());
    EXPECT_TRUE(covers(*identify(padded), game));
    EXPECT_TRUE(covers(game, game));
    // The same play cut before the kept game's end may stop before its loss: it must be played.
    EXPECT_TRUE(sameGame(*identify(cut), game));
    EXPECT_FALSE(covers(*identify(cut), game));
}

TEST(GameIdentity, WhatIsNoReplayHasNone) {
    // Each entry spoils one thing in an otherwise valid replay, and identify must answer with no
    // identity.
    const std::function<void(nlohmann::json&)> breaks[] = {
        [](nlohmann::json& r) { r = nlohmann::json::array(); },
        [](nlohmann::json& r) { r.erase("mode"); },
        [](nlohmann::json& r) { r["mode"] = 3; },
        [](nlohmann::json& r) { r["input"] = "3.5 key left"; },
        [](nlohmann::json& r) { r["input"][0] = 7; },
        [](nlohmann::json& r) { r["input"][0] = "soon key left"; },
        [](nlohmann::json& r) { r["input"][0] = "3.5 key nothing"; },
        [](nlohmann::json& r) { r["frames"] = -1; },
        [](nlohmann::json& r) { r["frames"] = "1000"; },
        [](nlohmann::json& r) {
            // The object in the chain has no frame count, so the whole replay is refused.
            r["before"] = {{{"seed", 1}, {"input", nlohmann::json::array()}}};
        },
        [](nlohmann::json& r) { r["before"] = 1; },
    };
    for (size_t i = 0; i < std::size(breaks); ++i) {
        nlohmann::json replay = kept();
        breaks[i](replay);
        EXPECT_FALSE(identify(replay)) << "case " << i;
    }
    // startHashOf takes the replay as text. Text that cannot be parsed gives an empty string, and
    // a valid replay gives the same hash as its identity.
    EXPECT_EQ(startHashOf("not json"), "");
    EXPECT_EQ(startHashOf(kept().dump()), identify(kept())->startHash);
}

} // namespace
