#include <pk/sdl/AlsaMessages.h>

#include <pk/base/Log.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

namespace pk {

namespace {

// libasound's own types, declared here so that building needs no ALSA headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
using SetErrorHandler = int (*)(AlsaErrorHandler handler);
using ErrorText = const char* (*)(int err);

ErrorText errorText = nullptr;

__attribute__((format(printf, 5, 6))) void toLog(const char* file, int line, const char* function, int err,
                                                 const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const char* reason = err != 0 && errorText ? errorText(err) : nullptr;
    logNote("ALSA lib %s:%d:(%s) %s%s%s", file ? file : "?", line, function ? function : "?", message,
            reason ? ": " : "", reason ? reason : "");
}

bool install() {
    // The library SDL itself opens by this name, so the handler is the one its calls hear.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    errorText = reinterpret_cast<ErrorText>(dlsym(library, "snd_strerror"));
    // Never closed: the handler must outlive every call into the library.
    return setHandler && setHandler(&toLog) == 0;
}

} // namespace

bool routeAlsaMessagesToLog() {
    static const bool INSTALLED = install();
    return INSTALLED;
}

} // namespace pk
