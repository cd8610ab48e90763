/*
 * Formats log lines and hands each to one destination: notes to the note sink if set, other lines
 * to the general sink, and stderr when neither applies. A single recursive lock covers both
 * delivery and replacing a sink. A failed assertion logs through the same route, then calls its
 * hook, then aborts if stopping is on.
 */
#include <pk/base/Log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pk {
namespace {

using Sink = std::function<void(const std::string&)>;

// Allocated once and never destroyed, so logging still works during static destruction.
Sink& sink() {
    static auto* s = new Sink();
    return *s;
}

Sink& noteSink() {
    static auto* s = new Sink();
    return *s;
}

// Libraries report from their own threads (sound); a sink that logs again must not deadlock.
std::recursive_mutex& sinkLock() {
    static auto* lock = new std::recursive_mutex();
    return *lock;
}

std::function<void(const char*, int, const char*)>& assertionHook() {
    static auto* hook = new std::function<void(const char*, int, const char*)>();
    return *hook;
}

#ifdef NDEBUG
// Builds with NDEBUG carry on after a failed assertion unless setAssertionsStop(true) is called;
// others abort by default.
bool assertionsStop = false;
#else
bool assertionsStop = true;
#endif

__attribute__((format(printf, 2, 0))) void deliver(bool note, const char* format, va_list args) {
    char line[4096];
    // Longer text is cut to 4095 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    const std::lock_guard<std::recursive_mutex> held(sinkLock());
    if (note && noteSink()) {
        noteSink()(line);
    } else if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    deliver(false, format, args);
    va_end(args);
}

void logNote(const char* format, ...) {
    va_list args;
    va_start(args, format);
    deliver(true, format, args);
    va_end(args);
}

void setLogSink(Sink s) {
    // Waits for a delivery on another thread, so that thread is not left running a replaced sink.
    const std::lock_guard<std::recursive_mutex> held(sinkLock());
    sink() = std::move(s);
}

void setNoteSink(Sink s) {
    const std::lock_guard<std::recursive_mutex> held(sinkLock());
    noteSink() = std::move(s);
}

void setAssertionsStop(bool stop) { assertionsStop = stop; }

void assertionFailed(const char* file, const char* function, int line, const char* message) {
    if (message && *message) log("Assert failed: %s", message);
    log("%s function:%s line:%d", file, function, line);
    // Runs before the abort, so the hook still sees assertions that end the process.
    if (assertionHook()) assertionHook()(file, line, message);
    if (assertionsStop) std::abort();
}

void setAssertionHook(std::function<void(const char*, int, const char*)> hook) { assertionHook() = std::move(hook); }

} // namespace pk
