/*
 * Plays a game through scripted touches and checks it through the JSON state dump alone. Touches
 * are handed to the driver with a time stamp, and playUntil() then runs frames past those times.
 * field() cuts a value out of the dump as text, and cellsIn() and landedIn() turn cell lists and
 * board rows into sets that can be compared whatever their order.
 */
#include "game/Components/SpawnerFixture.h"

#include "App/StateDump.h"

#include <pk/base/Random.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The value of a top-level field of the dump, as written.
std::string field(const std::string& json, const std::string& name) {
    // Takes the first match at any depth, so a name that occurs in several objects, such as
    // "cells", needs its parent cut out first. The value ends at a comma or closing bracket at
    // depth 0: in {"a":[1,2],"b":3} the comma inside the list is at depth 1 and is passed over,
    // and the one after ] ends it. Text inside quotes is skipped, on the condition that it holds
    // no escaped quotes.
    const std::string key = "\"" + name + "\":";
    size_t at = json.find(key);
    if (at == std::string::npos) return "<missing>";
    at += key.size();
    size_t end = at;
    int depth = 0;
    bool inText = false;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (c == '"') inText = !inText;
        if (inText) continue;
        if (c == '{' || c == '[') ++depth;
        if ((c == '}' || c == ']' || c == ',') && depth == 0) break;
        if (c == '}' || c == ']') --depth;
    }
    return json.substr(at, end - at);
}

// "[[c,r],[c,r],...]" as index pairs.
std::set<std::pair<int, int>> cellsIn(const std::string& text) {
    std::set<std::pair<int, int>> cells;
    // Starting at 1 skips the outer bracket, so "[]" gives an empty set.
    for (size_t at = text.find("[", 1); at != std::string::npos; at = text.find("[", at + 1)) {
        int column = 0, row = 0;
        if (std::sscanf(text.c_str() + at, "[%d,%d]", &column, &row) == 2) cells.emplace(column, row);
    }
    return cells;
}

// The '#' cells of the dump's board, whose rows come top first.
std::set<std::pair<int, int>> landedIn(const std::string& board) {
    std::set<std::pair<int, int>> cells;
    int line = 0;
    // Each step jumps past the closing quote to the next opening one. The first string is row 21,
    // so a '#' at index 2 of the second string is cell (2, 20).
    for (size_t at = board.find('"'); at != std::string::npos; at = board.find('"', board.find('"', at + 1) + 1)) {
        const size_t close = board.find('"', at + 1);
        const std::string row = board.substr(at + 1, close - at - 1);
        for (size_t column = 0; column < row.size(); ++column)
            if (row[column] == '#') cells.emplace(int(column), 21 - line);
        ++line;
    }
    return cells;
}

class HeadlessPlay : public SpawnerFixture {
protected:
    std::string dump() { return StateDump::toJson(driver_->frameCount(), now(), sounds_); }
    // Stops on the first frame at or after the given time.
    void playUntil(double seconds) {
        while (now() < seconds) play(1);
    }
    StateDump::SoundMark sounds_;
};

TEST_F(HeadlessPlay, ScriptedTouchesBringAPieceFromSpawnToLandingAndTheDumpShowsIt) {
    // A fixed seed makes the pieces drawn the same on every run.
    pk::seedRandomEngine(20261223);
    start();
    const std::string spawned = dump();
    EXPECT_EQ(field(spawned, "pool"), "[0,1,2,3,4,5,6]");
    EXPECT_EQ(field(spawned, "hold"), "{\"type\":14,\"color\":8,\"angle\":-1,\"thunders\":[]}");
    const std::string next = field(spawned, "next");
    // One queued piece with a one-digit type, such as "[3]"; the check at the end relies on this
    // when it cuts out the digit.
    ASSERT_EQ(next.size(), 3u) << next;
    const std::string piece = field(spawned, "piece");
    ASSERT_NE(piece, "null");

    // A drag two columns left in small moves, a tap to turn, then a flick down.
    for (int i = 0; i <= 8; ++i) {
        // Nine points from x 400 to x 320, 1/60 s apart.
        const pk::Vec2 at(400 - 10.0f * float(i), 500);
        if (i == 0) driver_->touchBegan(1.0, at);
        else driver_->touchMoved(1.0 + i / 60.0, at);
    }
    driver_->touchEnded(1.2, pk::Vec2(320, 500));
    // Down and up within 0.05 s and about two units, so it counts as a tap and not as a drag.
    driver_->touchBegan(1.5, pk::Vec2(300, 500));
    driver_->touchEnded(1.55, pk::Vec2(302, 501));
    playUntil(1.7);
    const std::string aimed = dump();
    const std::string ghost = field(aimed, "ghost");
    ASSERT_NE(ghost, "null");
    // The ghost is read after the tap and before the flick, when column and turn are settled; the
    // landed cells must match it.
    const auto landing = cellsIn(field(ghost, "cells"));
    EXPECT_EQ(cellsIn(field(field(aimed, "piece"), "cells")).size(), landing.size());
    EXPECT_TRUE(landedIn(field(aimed, "board")).empty());

    // 130 units down in 0.1 s make the flick that drops the piece.
    driver_->touchBegan(2.0, pk::Vec2(300, 700));
    driver_->touchMoved(2.05, pk::Vec2(300, 590));
    driver_->touchEnded(2.1, pk::Vec2(300, 570));
    playUntil(2.2);
    const std::string landed = dump();
    EXPECT_EQ(landedIn(field(landed, "board")), landing) << "the piece landed where its ghost showed";
    EXPECT_EQ(field(field(landed, "piece"), "type"), next.substr(1, 1)) << "the queued piece came in";
    EXPECT_EQ(field(landed, "next").size(), 3u);
    EXPECT_EQ(field(field(landed, "counter"), "dropDistance"), "0");
}

TEST_F(HeadlessPlay, TheDumpShowsThunderPiecesAndTheHoldSlot) {
    // Added before the start, so the first piece already carries it.
    spawner_->addThunder(THUNDER2);
    start({GROUP_T});
    const int color = spawner_->getGCurrentInfo().color;
    EXPECT_EQ(field(dump(), "piece"), "{\"type\":2,\"color\":" + std::to_string(color) +
                                          ",\"cells\":[[5,22],[4,23],[5,23],[6,23]],\"thunders\":[1]}");
    spawner_->HoldBlockRight();
    const GroupInfo held = spawner_->getGHoldRightInfo();
    play(1);
    EXPECT_EQ(field(dump(), "hold"), "{\"type\":2,\"color\":" + std::to_string(color) +
                                         ",\"angle\":" + std::to_string(held.angle) + ",\"thunders\":[1]}");
    EXPECT_EQ(field(dump(), "ghost"), "{\"cells\":[[5,0],[4,1],[5,1],[6,1]]}");
}

TEST_F(HeadlessPlay, WithoutASpawnerThePieceFieldsAreEmpty) {
    // Without the spawner, single values must read null and lists must be empty, and the closing
    // brace shows that the dump was still written to its end.
    blockParent_->removeComponent("COMSPAWNER");
    const std::string json = dump();
    EXPECT_EQ(field(json, "piece"), "null");
    EXPECT_EQ(field(json, "ghost"), "null");
    EXPECT_EQ(field(json, "next"), "[]");
    EXPECT_EQ(field(json, "hold"), "null");
    EXPECT_EQ(field(json, "pool"), "[]");
    EXPECT_EQ(json.back(), '}');
}

} // namespace
