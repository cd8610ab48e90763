// The SDL2_mixer device on SDL's dummy audio driver: sounds play, pause, stop and finish under
// the audio engine's ids, and a machine without sound says so once and stays silent.

#include <pk/sdl/SdlAudioDevice.h>

#include "support/LogCapture.h"
#include "support/TempPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace pk;
namespace fs = std::filesystem;

// A mono 16-bit tone of the given length, as a WAV file.
std::string writeTone(const std::string& name, double seconds) {
    // A length that isn't a whole number of samples is cut down: 5 s gives 110250 samples and
    // 220500 bytes, 0.02 s gives 441 samples and 882 bytes.
    const uint32_t rate = 22050, samples = uint32_t(rate * seconds), bytes = samples * 2;
    const fs::path path = pktest::tempPath(name);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data header make the 36, then the samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    // Format chunk, in the order WAV fixes: 16 bytes long, PCM, one channel, sample rate, bytes
    // per second, bytes per frame, bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out << "data";
    u32(bytes);
    // A square wave 50 samples long, so 22050 / 50 = 441 Hz. The cast to unsigned keeps the bit
    // pattern of -8000.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t((i % 50) < 25 ? 8000 : -8000));
    // The stream closes as the function returns, so the file is complete before the caller plays
    // it.
    return path.string();
}

// Each test gets a device of its own, so ids may repeat from test to test. A failed assertion in
// SetUp skips the test body, which can therefore use the device unchecked.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before opening, and overwriting, because another test in this process leaves a
        // driver name that cannot open.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        device = SdlAudioDevice::open();
        ASSERT_TRUE(device);
    }
    std::unique_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, PlaysPausesResumesAndStopsById) {
    // Five seconds outlast the checks, so a finished id here means a stopped one.
    const std::string tone = writeTone("pk_audio_long.wav", 5);
    device->play(1, tone, false, 1);
    device->play(2, tone, true, 0.5f);
    EXPECT_FALSE(device->isFinished(1));
    device->pause(1);
    EXPECT_FALSE(device->isFinished(1)) << "paused is not finished";
    device->resume(1);
    device->setVolume(1, 2.0f); // out of range volumes are clamped, not refused
    device->stop(1);
    EXPECT_TRUE(device->isFinished(1));
    EXPECT_FALSE(device->isFinished(2)) << "stopping one id leaves the others";
    device->stop(2);
    EXPECT_TRUE(device->isFinished(2));
}

TEST_F(SdlAudioDeviceTest, ShortSoundFinishesByItself) {
    device->play(7, writeTone("pk_audio_blip.wav", 0.02), false, 1);
    // The tone lasts 20 ms; the deadline only keeps a sound that never finishes from hanging the
    // run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!device->isFinished(7) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(device->isFinished(7));
}

TEST_F(SdlAudioDeviceTest, MoreSoundsThanChannelsAllPlay) {
    const std::string tone = writeTone("pk_audio_many.wav", 5);
    // Forty is well over the eight channels SDL_mixer allocates by default. Id 0 counts as an
    // ordinary id.
    for (int id = 0; id < 40; ++id) device->play(id, tone, false, 1);
    for (int id = 0; id < 40; ++id) EXPECT_FALSE(device->isFinished(id)) << id;
}

TEST_F(SdlAudioDeviceTest, BadFilesAndUnknownIdsAreHarmless) {
    const fs::path junk = pktest::tempPath("pk_audio_junk.mp3");
    // The temporary stream closes at the end of this statement, so the junk is on disk before it
    // is played.
    std::ofstream(junk) << "not a sound at all";
    pktest::LogCapture log;
    device->play(3, junk.string(), false, 1);
    // Another id with the same path: the single report is per file, not per sound.
    device->play(4, junk.string(), false, 1);
    EXPECT_TRUE(device->isFinished(3));
    EXPECT_TRUE(device->isFinished(4));
    ASSERT_EQ(log.lines().size(), 1u) << "a bad file is reported once";
    EXPECT_NE(log.lines()[0].find("pk_audio_junk.mp3"), std::string::npos) << log.lines()[0];
    device->stop(99);
    device->pause(99);
    device->resume(99);
    device->setVolume(99, 1);
    EXPECT_TRUE(device->isFinished(99));
}

TEST_F(SdlAudioDeviceTest, PreloadedSoundsPlayAndBadOnesAreReportedOnce) {
    const std::string tone = writeTone("pk_audio_preloaded.wav", 5);
    const fs::path junk = pktest::tempPath("pk_audio_preloaded_junk.mp3");
    std::ofstream(junk) << "not a sound at all";
    pktest::LogCapture log;
    device->preload(tone);
    device->preload(junk.string());
    device->preload(junk.string());
    device->play(1, tone, false, 1);
    // The third attempt at the junk file, after two preloads: preloading and playing must share
    // one report.
    device->play(2, junk.string(), false, 1);
    EXPECT_FALSE(device->isFinished(1));
    EXPECT_TRUE(device->isFinished(2));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("pk_audio_preloaded_junk.mp3"), std::string::npos) << log.lines()[0];
}

TEST_F(SdlAudioDeviceTest, TwoLoopsAtOnceBothPlay) {
    // The first takes the music stream, the second a channel.
    const std::string tone = writeTone("pk_audio_loops.wav", 1);
    device->play(1, tone, true, 1);
    device->play(2, tone, true, 1);
    EXPECT_FALSE(device->isFinished(1));
    EXPECT_FALSE(device->isFinished(2));
    device->stop(1);
    EXPECT_TRUE(device->isFinished(1));
    EXPECT_FALSE(device->isFinished(2));
    device->play(3, tone, true, 1);
    EXPECT_FALSE(device->isFinished(3)) << "the stream is free again";
}

TEST_F(SdlAudioDeviceTest, EveryGameSoundDecodes) {
    const fs::path sounds = fs::path(PK_SOURCE_DIR) / "Resources" / "sounds";
    if (!fs::exists(sounds)) GTEST_SKIP() << "no sounds yet";
    pktest::LogCapture log;
    int id = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(sounds)) {
        const std::string extension = file.path().extension().string();
        if (extension != ".mp3" && extension != ".wav") continue;
        // Counting up before each play leaves the number of files tried in `id`, checked below.
        // Volume 0, since only decoding matters.
        device->play(++id, file.path().string(), false, 0);
        device->stop(id);
    }
    EXPECT_GT(id, 0);
    // The message is evaluated only on failure, when there is a first line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// Outside the fixture, whose SetUp insists on a device that opens.
TEST(SdlAudioDeviceOpen, NoDeviceMeansSilenceAndOneLine) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    pktest::LogCapture log;
    EXPECT_FALSE(SdlAudioDevice::open());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("silently"), std::string::npos) << log.lines()[0];
}

} // namespace
