/*
 * Counts failed assertions through one process-wide hook and fails the running test unless an
 * ExpectAssertions scope is open. Hook and scopes share two atomic counters, so scopes can nest. A
 * separate program's assertions never reach this hook, so expectNoAssertionIn searches its log
 * text instead.
 */
#include "support/UnexpectedAssertions.h"

#include <pk/base/Log.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

namespace pktest {
namespace {

std::atomic<int> assertions = 0;
std::atomic<int> expecting = 0;

bool stopsByDefault() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

// Installed for the whole run: an assertion outside an ExpectAssertions scope fails the test
// that is running, at the place the assertion names.
class UnexpectedAssertionsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        pk::setAssertionHook([](const char* file, int line, const char* message) {
            // Counted inside scopes too, because count() subtracts the total saved at the scope's
            // start: 5 now less 3 then gives 2.
            ++assertions;
            if (expecting > 0) return;
            ADD_FAILURE_AT(file, line) << "unexpected failed assertion: " << (message ? message : "")
                                       << " (wrap the call in pktest::ExpectAssertions if it is the point of the test)";
        });
    }
    void TearDown() override { pk::setAssertionHook({}); }
};

// GoogleTest owns and deletes the environment, so nothing here may.
[[maybe_unused]] ::testing::Environment* const ENVIRONMENT =
    ::testing::AddGlobalTestEnvironment(new UnexpectedAssertionsEnvironment);

} // namespace

ExpectAssertions::ExpectAssertions() : before_(assertions) {
    ++expecting;
    pk::setAssertionsStop(false);
}

ExpectAssertions::~ExpectAssertions() {
    // Closing an inner scope must leave stopping off for the outer one.
    if (--expecting == 0) pk::setAssertionsStop(stopsByDefault());
}

int ExpectAssertions::count() const { return assertions - before_; }

void expectNoAssertionIn(const std::string& programLog) {
    std::istringstream lines(programLog);
    for (std::string line; std::getline(lines, line);) {
        const size_t function = line.find(" function:");
        const size_t place = function == std::string::npos ? function : line.find(" line:", function);
        const size_t digit = place == std::string::npos ? place : place + std::strlen(" line:");
        // A missing part arrives as npos, which fails the size check before line[digit] is read; "
        // function:f line:12" gives digit 17, the '1'.
        const bool assertion = digit < line.size() && std::isdigit(static_cast<unsigned char>(line[digit]));
        EXPECT_FALSE(assertion) << "the program hit an assertion: " << line << "\nits log:\n" << programLog;
    }
}

} // namespace pktest
