// libasound's complaints reach the log as notes, not the terminal.

#include <pk/sdl/AlsaMessages.h>

#include <pk/base/Log.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AlsaMessages, AComplaintOfLibasoundIsANoteOfTheLog) {
    // The library is opened at run time, so the test needs no link to it and is skipped where it
    // is missing.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) GTEST_SKIP() << "libasound.so.2 is not installed: nothing prints ALSA lines here";
    using OpenPcm = int (*)(void** pcm, const char* name, int stream, int mode);
    auto openPcm = reinterpret_cast<OpenPcm>(dlsym(library, "snd_pcm_open"));
    ASSERT_NE(openPcm, nullptr);
    // The routing has to be in place before the failing open below makes libasound complain.
    ASSERT_TRUE(pk::routeAlsaMessagesToLog());

    std::vector<std::string> lines, notes;
    pk::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    pk::setNoteSink([&notes](const std::string& line) { notes.push_back(line); });
    testing::internal::CaptureStderr();
    void* pcm = nullptr;
    EXPECT_NE(openPcm(&pcm, "plonkit_no_such_device", 0, 0), 0);
    const std::string terminal = testing::internal::GetCapturedStderr();
    // The sinks hold references to the local vectors, so they are taken out before the test
    // returns.
    pk::setNoteSink({});
    pk::setLogSink({});

    EXPECT_EQ(terminal, "");
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(notes.size(), 1u);
    // rfind() from position 0 matches only at the start, so this checks the prefix.
    EXPECT_EQ(notes[0].rfind("ALSA lib pcm.c:", 0), 0u) << notes[0];
    EXPECT_NE(notes[0].find("Unknown PCM plonkit_no_such_device"), std::string::npos) << notes[0];
}

} // namespace
