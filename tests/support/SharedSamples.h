#pragma once
// The sample asset files of other tools, shared beside the repository (PK_FORMATS_DIR), for the
// loader-compatibility tests only. A developer without them gets the test skipped, and ./test
// names it at the end with the first line of the message as the reason; in CI (the environment
// variable CI set) they must be there, and a missing one fails the test instead of hiding it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace pktest {

inline bool runningInCi() { return std::getenv("CI") != nullptr; }

} // namespace pktest

/// Skips (fails, in CI) the test when `path`, a file or folder of the shared samples, is absent.
#define PKTEST_NEED_SHARED_SAMPLE(path)                                                                                \
    do {                                                                                                               \
        if (!std::filesystem::exists(path)) {                                                                          \
            if (::pktest::runningInCi()) FAIL() << "shared sample missing in CI: " << (path);                          \
            GTEST_SKIP() << "needs the real-tool samples, kept beside the checkout in ../shared/formats; CI fails "    \
                            "without them\nmissing: "                                                                  \
                         << (path);                                                                                    \
        }                                                                                                              \
    } while (0)
