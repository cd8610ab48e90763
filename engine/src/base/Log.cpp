#include <pk/base/Log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pk {
namespace {

std::function<void(const std::string&)>& sink() {
    static auto* s = new std::function<void(const std::string&)>();
    return *s;
}

#ifdef NDEBUG
bool assertionsStop = false;
#else
bool assertionsStop = true;
#endif

// Source paths are logged from the project root ("Classes/Components/ComGroup.cpp"), as a
// developer reads them, not as the build machine happened to lay them out.
const char* projectRelative(const char* path) {
    for (const char* top : {"/Classes/", "/engine/", "/app/", "/tests/", "/bench/"}) {
        if (const char* at = std::strstr(path, top)) return at + 1;
    }
    return path;
}

} // namespace

void log(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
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
    log("%s function:%s line:%d", projectRelative(file), function, line);
    if (assertionsStop) std::abort();
}

} // namespace pk
