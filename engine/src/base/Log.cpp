/*
 * Formats messages for a replaceable sink, or for stderr while none is set. Failed assertions use
 * the same log, then call a hook and may abort.
 */
#include <pk/base/Log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace pk {
namespace {

std::function<void(const std::string&)>& sink() {
    static auto* s = new std::function<void(const std::string&)>();
    return *s;
}

std::function<void(const char*, int, const char*)>& assertionHook() {
    static auto* hook = new std::function<void(const char*, int, const char*)>();
    return *hook;
}

#ifdef NDEBUG
// Only the default depends on the build; setAssertionsStop overrides it at run time.
bool assertionsStop = false;
#else
bool assertionsStop = true;
#endif

} // namespace

void log(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    // Text beyond 4095 characters is cut off.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (sink()) {
        sink()(buffer);
    } else {
        std::fprintf(stderr, "%s\n", buffer);
    }
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

void setAssertionsStop(bool stop) { assertionsStop = stop; }

void assertionFailed(const char* file, const char* function, int line, const char* message) {
    if (message && *message) log("Assert failed: %s", message);
    log("%s function:%s line:%d", file, function, line);
    if (assertionHook()) assertionHook()(file, line, message);
    // Comes last so that the log and hook see the failure first. With stopping off, control
    // returns to the caller, which needs its own error path.
    if (assertionsStop) std::abort();
}

void setAssertionHook(std::function<void(const char*, int, const char*)> hook) { assertionHook() = std::move(hook); }

} // namespace pk
