#pragma once
// Every test program fails a test in which an engine or game assertion fires unless the test
// opted in with an ExpectAssertions scope: release builds (NDEBUG) and fixtures that turn stopping
// off would otherwise let a failed assertion pass silently.

#include <string>

namespace pktest {

/// For the life of a scope, failed assertions neither stop the program nor fail the test; they
/// are counted. For tests that try misuse on purpose.
class ExpectAssertions {
public:
    ExpectAssertions();
    ~ExpectAssertions();
    ExpectAssertions(const ExpectAssertions&) = delete;
    ExpectAssertions& operator=(const ExpectAssertions&) = delete;

    /// Failed assertions since the scope began.
    int count() const;

private:
    int before_;
};

/// The same rule for a program a test runs: fails the test when the program's log (its standard
/// error) holds a failed assertion's place line, "FILE function:NAME line:N".
void expectNoAssertionIn(const std::string& programLog);

} // namespace pktest
