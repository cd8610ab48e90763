// Sound ids and states, the record of calls, and what reaches a device.

#include "support/LogCapture.h"

#include <pk/audio/AudioEngine.h>
#include <pk/backend/AudioDevice.h>
#include <pk/files/FileUtils.h>
#include <pk/sched/Director.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pk;

// Relative to the resource root that SetUp points at the engine fixtures. The record keeps this
// short form, while a device is handed the full path.
const std::string TICK = "audio/tick.wav";

// Turns a call into one line, such as "play 3 audio/tick.wav loop 0.4". A call without a file
// leaves two spaces in a row, as in "pauseAll -1  once 1", and a volume of 1.0f prints as plain 1.
std::string describe(const AudioCall& call) {
    std::ostringstream out;
    out << call.what << ' ' << call.id << ' ' << call.file << (call.loop ? " loop " : " once ") << call.volume;
    return out.str();
}

std::vector<std::string> recorded() {
    std::vector<std::string> out;
    for (const AudioCall& call : AudioEngine::recordedCalls()) out.push_back(describe(call));
    return out;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine");
        setAudioDevice(nullptr);
        // The engine is static and outlives each test, so leftovers are cleared here. The record
        // is emptied last because stopAll is itself recorded: the other way round, every test
        // would start with a "stopAll -1  once 1" entry.
        AudioEngine::stopAll();
        AudioEngine::clearRecordedCalls();
    }
    void TearDown() override {
        AudioEngine::stopAll();
        AudioEngine::clearRecordedCalls();
        setAudioDevice(nullptr);
        FileUtils::getInstance()->setResourceRoot("");
        Director::getInstance()->reset();
    }
    void frame() { Director::getInstance()->runFrame(1.0 / 60); }
};

TEST_F(AudioEngineTest, EveryPlayGetsAFreshId) {
    const int first = AudioEngine::play(TICK);
    const int second = AudioEngine::play(TICK, true);
    EXPECT_GE(first, 1);
    EXPECT_GT(second, first);
    // The first sound is stopped before the third play, so an engine that handed freed ids out
    // again would fail here.
    AudioEngine::stop(first);
    EXPECT_GT(AudioEngine::play(TICK), second);
}

TEST_F(AudioEngineTest, AMissingFileGivesNoIdAndOneLogLine) {
    pktest::LogCapture log;
    EXPECT_EQ(AudioEngine::play("sounds/none.mp3"), AudioEngine::INVALID_ID);
    EXPECT_TRUE(log.oneLineWith({"sounds/none.mp3"}));
    // A play that fails still enters the record, under INVALID_ID, which prints as -1.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"play -1 sounds/none.mp3 once 1"}));
    EXPECT_EQ(AudioEngine::getState(AudioEngine::INVALID_ID), AudioState::Error);
}

TEST_F(AudioEngineTest, StatesFollowTheCalls) {
    struct Step {
        const char* what;
        std::function<void(int)> call;
        AudioState state;
    };
    // The steps run in turn on one sound, so their order matters: each row starts from the state
    // the row before it left. After "stop", neither resume nor a second stop brings the id back
    // from Error.
    const Step steps[] = {
        {"pause", AudioEngine::pause, AudioState::Paused},
        {"pause again", AudioEngine::pause, AudioState::Paused},
        {"resume", AudioEngine::resume, AudioState::Playing},
        {"volume", [](int id) { AudioEngine::setVolume(id, 0.3f); }, AudioState::Playing},
        {"stop", AudioEngine::stop, AudioState::Error},
        {"resume after stop", AudioEngine::resume, AudioState::Error},
        {"stop again", AudioEngine::stop, AudioState::Error},
    };
    const int id = AudioEngine::play(TICK, true);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    for (const Step& step : steps) {
        step.call(id);
        EXPECT_EQ(AudioEngine::getState(id), step.state) << step.what;
    }
    EXPECT_EQ(AudioEngine::getState(12345), AudioState::Error);
}

TEST_F(AudioEngineTest, WithoutADeviceAOneShotSoundEndsAfterAFrame) {
    const int once = AudioEngine::play(TICK);
    const int looped = AudioEngine::play(TICK, true);
    const int paused = AudioEngine::play(TICK);
    AudioEngine::pause(paused);
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Playing);
    frame();
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Error);
    EXPECT_EQ(AudioEngine::getState(paused), AudioState::Paused);
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(AudioEngine::getState(looped), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(paused), AudioState::Paused);
    // Being paused only puts the end off: once resumed, the sound plays until the next frame and
    // ends there, like the first one-shot.
    AudioEngine::resume(paused);
    EXPECT_EQ(AudioEngine::getState(paused), AudioState::Playing);
    frame();
    EXPECT_EQ(AudioEngine::getState(paused), AudioState::Error);
}

TEST_F(AudioEngineTest, ResumeAllLeavesASoundPausedOnItsOwnPaused) {
    const int music = AudioEngine::play(TICK, true, 0.4f);
    AudioEngine::pause(music); // the player switched music off
    const int effect = AudioEngine::play(TICK, true);
    // Both sounds are paused from here on, and the state alone does not tell them apart. resumeAll
    // must wake only what pauseAll itself paused, or music the player switched off would start
    // again.
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::Paused);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Paused);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(effect), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(music), AudioState::Paused);
}

TEST_F(AudioEngineTest, EveryCallIsRecordedInOrder) {
    const int id = AudioEngine::play(TICK, true, 0.4f);
    AudioEngine::setVolume(id, 2.0f);
    AudioEngine::pause(id);
    AudioEngine::resume(id);
    AudioEngine::pauseAll();
    AudioEngine::resumeAll();
    AudioEngine::stop(id);
    AudioEngine::stop(99);
    AudioEngine::play(TICK, false, -1.0f);
    AudioEngine::stopAll();
    // The expected lines are built from the id the engine returned. The second play gets exactly
    // id + 1, as the calls in between use up no ids.
    const std::string n = std::to_string(id), m = std::to_string(id + 1);
    // Volumes are recorded after clamping to 0..1: 2.0 becomes 1 and -1.0 becomes 0. Calls that
    // act on all sounds carry id -1, and like the stop of an unknown id they have no file and
    // print "once 1".
    EXPECT_EQ(recorded(), (std::vector<std::string>{
                              "play " + n + " audio/tick.wav loop 0.4", "volume " + n + " audio/tick.wav loop 1",
                              "pause " + n + " audio/tick.wav loop 1", "resume " + n + " audio/tick.wav loop 1",
                              "pauseAll -1  once 1", "resumeAll -1  once 1", "stop " + n + " audio/tick.wav loop 1",
                              "stop 99  once 1", "play " + m + " audio/tick.wav once 0", "stopAll -1  once 1"}));
    AudioEngine::clearRecordedCalls();
    EXPECT_TRUE(AudioEngine::recordedCalls().empty());
}

// Hours of play must not grow the record: it keeps the latest calls and counts every one.
TEST_F(AudioEngineTest, TheRecordKeepsTheLatestCallsAndCountsAll) {
    const size_t total = 3 * AudioEngine::RECORD_KEPT + 5;
    // No sound needs to exist: a stop is recorded whatever its id, so the loop index marks each
    // call with its position.
    for (size_t i = 0; i < total; ++i) AudioEngine::stop(int(i));
    const auto& calls = AudioEngine::recordedCalls();
    EXPECT_GE(calls.size(), AudioEngine::RECORD_KEPT);
    EXPECT_LE(calls.size(), 2 * AudioEngine::RECORD_KEPT);
    EXPECT_EQ(AudioEngine::recordedCallCount(), total);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, int(total - 1));
    // With ids 0 to total - 1 in order, the oldest kept id equals the number of calls dropped. If
    // RECORD_KEPT were 100, total would be 305; with 105 calls kept, their ids would run from 200
    // to 304.
    EXPECT_EQ(calls.front().id, int(total - calls.size())) << "the kept calls are the latest, in order";
    AudioEngine::clearRecordedCalls();
    EXPECT_EQ(AudioEngine::recordedCallCount(), 0u);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::recordedCallCount(), 1u);
    EXPECT_EQ(recorded(), std::vector<std::string>{"pauseAll -1  once 1"});
}

TEST_F(AudioEngineTest, ASoundsFileAndVolumeLastUntilItStops) {
    const int id = AudioEngine::play(TICK, true, 0.4f);
    EXPECT_EQ(AudioEngine::getFile(id), TICK);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.4f);
    AudioEngine::setVolume(id, 2.0f);
    AudioEngine::pause(id);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f) << "clamped, and kept while paused";
    AudioEngine::stop(id);
    EXPECT_EQ(AudioEngine::getFile(id), "");
    EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
    EXPECT_EQ(AudioEngine::getFile(AudioEngine::INVALID_ID), "");
}

// Notes what the engine forwards instead of making sound. A test ends a sound by adding its id to
// finished. isFinished logs nothing, so the expected log does not depend on how often the engine
// asks.
class FakeDevice : public AudioDevice {
public:
    void play(int id, const std::string& path, bool loop, float volume) override {
        log.push_back("play " + std::to_string(id) + (loop ? " loop " : " once ") + std::to_string(volume));
        lastPath = path;
    }
    void stop(int id) override { log.push_back("stop " + std::to_string(id)); }
    void pause(int id) override { log.push_back("pause " + std::to_string(id)); }
    void resume(int id) override { log.push_back("resume " + std::to_string(id)); }
    void setVolume(int id, float) override { log.push_back("volume " + std::to_string(id)); }
    bool isFinished(int id) override { return finished.count(id) > 0; }

    std::vector<std::string> log;
    std::string lastPath;
    std::set<int> finished;
};

TEST_F(AudioEngineTest, TheDeviceMakesTheNoiseAndSaysWhenASoundEnds) {
    FakeDevice device;
    setAudioDevice(&device);
    const int once = AudioEngine::play(TICK);
    const int looped = AudioEngine::play(TICK, true);
    EXPECT_EQ(device.lastPath, FileUtils::getInstance()->fullPathForFilename(TICK));
    frame();
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Playing); // the device decides, not the frame
    device.finished.insert(once);
    // No frame runs between the insert and this query, so the engine has to ask the device when
    // the state is read.
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Error);
    AudioEngine::pauseAll();
    AudioEngine::stop(once); // already over: nothing reaches the device
    AudioEngine::resumeAll();
    AudioEngine::stopAll();
    const std::string a = std::to_string(once), b = std::to_string(looped);
    // The finished sound appears only in its play line: pauseAll, resumeAll and stopAll pass over
    // it and reach the looped one alone. to_string writes six decimals, hence 1.000000.
    EXPECT_EQ(device.log, (std::vector<std::string>{"play " + a + " once 1.000000", "play " + b + " loop 1.000000",
                                                    "pause " + b, "resume " + b, "stop " + b}));
}

} // namespace
