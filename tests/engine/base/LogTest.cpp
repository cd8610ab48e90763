// Failed assertions: the log lines, the hook, and the test programs' rule that an assertion no
// test expected fails the test it fired in. Notes: where they go with and without their own sink.

#include "support/UnexpectedAssertions.h"

#include <pk/base/Log.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kept in a function of its own because the logged place names the function, which the first test
// checks.
void misuse() { PK_ASSERT(1 + 1 == 3, "arithmetic is broken"); }

TEST(Assertions, LogTheMessageAndThePlace) {
    pktest::ExpectAssertions expected;
    std::vector<std::string> lines;
    pk::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    misuse();
    // The sink writes to a local vector, so it is removed before ASSERT_EQ, which leaves the test
    // at once on failure.
    pk::setLogSink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Assert failed: arithmetic is broken");
    // rfind from position 0 is a prefix check; it leaves the line number open, so edits above do
    // not break the test.
    EXPECT_EQ(lines[1].rfind("tests/engine/base/LogTest.cpp function:misuse line:", 0), 0u) << lines[1];
    EXPECT_EQ(expected.count(), 1);
}

TEST(Assertions, OneNoTestExpectedFailsTheTest) {
    pk::setAssertionsStop(false);
    EXPECT_NONFATAL_FAILURE(misuse(), "unexpected failed assertion: arithmetic is broken");
    // Created only after the first misuse, so the count below is 1, not 2.
    pktest::ExpectAssertions expected;
    misuse();
    EXPECT_EQ(expected.count(), 1) << "inside the scope it is only counted";
}

TEST(Assertions, OneInAProgramATestRanFailsThatTest) {
    EXPECT_NONFATAL_FAILURE(pktest::expectNoAssertionIn("started\nClasses/Core/X.cpp function:f line:12\n"),
                            "the program hit an assertion");
    // Holds both words but not the "function:f line:12" shape of a logged place, so it must pass.
    pktest::expectNoAssertionIn("a line: about a function: and nothing more\n");
}

TEST(Notes, GoToTheirOwnSinkOrElseWithTheLogLines) {
    std::vector<std::string> lines, notes;
    pk::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    pk::logNote("JNI: no Java VM, Java calls are skipped");
    pk::setNoteSink([&notes](const std::string& line) { notes.push_back(line); });
    pk::logNote("submitScore: %s", "game services are not available here");
    pk::log("a line");
    // Without a sink of their own, notes fall back to the log sink, so the third note lands in
    // lines, after the plain log line.
    pk::setNoteSink({});
    pk::logNote("back with the lines");
    pk::setLogSink({});
    EXPECT_EQ(lines,
              (std::vector<std::string>{"JNI: no Java VM, Java calls are skipped", "a line", "back with the lines"}));
    EXPECT_EQ(notes, std::vector<std::string>{"submitScore: game services are not available here"});
}

} // namespace
