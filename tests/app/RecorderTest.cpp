// Recordings replay: what the recorder writes, the input parser reads back unchanged.

#include "InputScript.h"
#include "Recorder.h"

#include "support/TempPath.h"

#include <pk/base/Log.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Feeds a list of events to a Recorder, parses the text it wrote with parseInputScript and
// compares the two lists event by event. A second case records through a Recorder whose open
// failed. Both build their events here, where a location or key left out stays at the origin or
// KeyCode::None.
ScriptEvent input(ScriptEvent::Kind kind, double at, pk::Vec2 location = {}, pk::KeyCode key = pk::KeyCode::None) {
    ScriptEvent event;
    event.kind = kind;
    event.at = at;
    event.location = location;
    event.key = key;
    return event;
}

TEST(Recorder, WritesLinesThatReplayAsPlayed) {
    const fs::path path = pktest::tempPath("pk_recording.txt");
    const std::vector<ScriptEvent> played = {
        input(ScriptEvent::TOUCH_BEGAN, 1.0 / 60, {320, 600}),
        input(ScriptEvent::TOUCH_MOVED, 2.0 / 60, {356.5f, 600}),
        input(ScriptEvent::TOUCH_ENDED, 3.0 / 60, {356.5f, 598}),
        input(ScriptEvent::KEY, 100.0 / 60, {}, pk::KeyCode::Space),
        input(ScriptEvent::KEY, 101.0 / 60, {}, pk::KeyCode::Tab), // no script name: left out
        input(ScriptEvent::BACKGROUND, 2),
        input(ScriptEvent::FOREGROUND, 2),
    };
    {
        // The inner scope destroys the recorder before the file is read, so text still buffered in
        // it cannot be missed.
        Recorder recorder;
        ASSERT_EQ(recorder.open(path.string()), "");
        for (const ScriptEvent& e : played) recorder.record(e);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const ParsedScript back = parseInputScript(text.str(), path.string());
    ASSERT_EQ(back.error, "") << text.str();
    ASSERT_EQ(back.events.size(), played.size() - 1);
    for (size_t i = 0, j = 0; i < back.events.size(); ++i, ++j) {
        // From the Tab entry on, j runs one ahead of i: parsed event 4 is compared with played[5],
        // and event 5 with played[6].
        if (played[j].key == pk::KeyCode::Tab) ++j;
        EXPECT_EQ(back.events[i].kind, played[j].kind) << i;
        EXPECT_NEAR(back.events[i].at, played[j].at, 1e-6) << i;
        EXPECT_EQ(back.events[i].location, played[j].location) << i;
        EXPECT_EQ(back.events[i].key, played[j].key) << i;
    }
}

TEST(Recorder, UnwritableFileIsReportedOnceAndRecordsNothing) {
    std::vector<std::string> lines;
    // The sink writes to a local by reference, so it is replaced with an empty one before the test
    // returns.
    pk::setLogSink([&](const std::string& line) { lines.push_back(line); });
    Recorder recorder;
    const std::string problem = recorder.open("/no/such/dir/rec.txt");
    recorder.record(input(ScriptEvent::QUIT, 0));
    pk::setLogSink({});
    EXPECT_EQ(problem, "cannot write the recording /no/such/dir/rec.txt: No such file or directory");
    EXPECT_TRUE(lines.empty()) << "the caller prints the problem, once";
}

} // namespace
