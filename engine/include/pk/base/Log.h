#pragma once
// The debug log and the assertion handler. Every engine and game log line goes through `log`,
// so tests can capture lines by installing a sink.

#include <functional>
#include <string>

namespace pk {

/// printf-style debug log; one call is one line. Lines and notes may come from any thread: the
/// sinks hear one at a time.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Replaces where log lines go (default: stderr). An empty function restores the default.
void setLogSink(std::function<void(const std::string& line)> sink);

/// printf-style line for the record, never for the player's eyes: what this platform lacks, what a
/// library or helper program said. Goes to the note sink, or where log lines go when none is set.
void logNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Replaces where notes go (a windowed run: its log file only). Empty: with the other log lines.
void setNoteSink(std::function<void(const std::string& line)> sink);

/// Called by PK_ASSERT: logs the message, then the place as "%s function:%s line:%d", then stops
/// the program in debug builds (NDEBUG unset) or when stopping was asked for; otherwise returns.
void assertionFailed(const char* file, const char* function, int line, const char* message);

/// Whether a failed assertion stops the program (default: debug builds only). Tests turn it off.
void setAssertionsStop(bool stop);

/// Called on every failed assertion, after its log lines and before any stop, with the place and
/// message (tests install one that fails a test hitting an assertion it did not expect). Empty
/// restores none. Install it before any thread that may assert starts.
void setAssertionHook(std::function<void(const char* file, int line, const char* message)> hook);

} // namespace pk

#define PK_ASSERT(cond, message)                                                                                       \
    do {                                                                                                               \
        if (!(cond)) ::pk::assertionFailed(__FILE__, __func__, __LINE__, message);                                     \
    } while (0)
