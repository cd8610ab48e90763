// Every sample file cut short at many points: each loader either reads what is there or refuses
// with a log line; none crashes, hangs or reads past the end (the sanitizer build checks that).

#include "support/SharedSamples.h"

#include <pk/base/Log.h>
#include <pk/files/Plist.h>
#include <pk/render/BitmapFont.h>
#include <pk/render/ParticleConfig.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TruncatedSamples, LoadersRefuseOrReadWhatIsThere) {
    PKTEST_NEED_SHARED_SAMPLE(PK_FORMATS_DIR);
    size_t lines = 0;
    pk::setLogSink([&](const std::string&) { ++lines; });
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PK_FORMATS_DIR)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".plist" && ext != ".fnt") continue;
        const std::string whole = contents(entry.path());
        // The step is 1 + size / 97, so a file gets at most 97 cuts: a 9700-byte file is cut at 0,
        // 101, 202 and so on, and one under 97 bytes at each length. The first cut is the empty
        // string and the last stops short of the whole file.
        for (size_t cut = 0; cut < whole.size(); cut += 1 + whole.size() / 97) {
            const std::string part = whole.substr(0, cut);
            const size_t before = lines;
            bool loaded = false;
            if (ext == ".fnt") {
                loaded = pk::BitmapFont::parse(part, entry.path().string()) != nullptr;
            } else if (auto root = pk::parsePlist(part.data(), part.size(), entry.path().string())) {
                // A root that is no dictionary, or one with "frames", counts as read; other
                // dictionaries go to ParticleConfig, which must then accept them or log.
                loaded = !root->isDict() || root->get("frames") ||
                         pk::ParticleConfig::fromPlist(*root, entry.path().string());
            }
            EXPECT_TRUE(loaded || lines > before) << entry.path() << " cut at " << cut;
        }
    }
    // The sink holds a reference to the local counter, so it must be replaced before this function
    // returns.
    pk::setLogSink({});
}

void needAMissingSample() { PKTEST_NEED_SHARED_SAMPLE(PK_FORMATS_DIR "/no such sample"); }

TEST(SharedSamples, AMissingOneFailsInCi) {
    const char* ci = std::getenv("CI");
    // Copied before setenv, which may overwrite the storage getenv pointed to; afterwards ci
    // serves just to tell set from unset.
    const std::string before = ci ? ci : "";
    ::setenv("CI", "true", 1);
    EXPECT_FATAL_FAILURE(needAMissingSample(), "shared sample missing in CI");
    if (ci) {
        ::setenv("CI", before.c_str(), 1);
    } else {
        ::unsetenv("CI");
    }
}

} // namespace
