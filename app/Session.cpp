/*
 * Steps a run through its input script, one frame per advance call. Each call checks the limits,
 * acts on the lines now due and then runs the frame; the call that ends the run writes the closing
 * screenshot and dump, and later calls only return false. next_ marks the first line not yet acted
 * on, and failed_ stays set once any output fails.
 */
#include "Session.h"

#include <pk/base/Log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Input-file times are written with six decimals; a frame that starts within this of a line's
// time is that line's frame.
constexpr double TIME_TOLERANCE = 1e-6;

bool writeDump(const std::string& path, const std::string& json) {
    if (path == "-") {
        std::printf("%s\n", json.c_str());
        return std::fflush(stdout) == 0;
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    const bool written = file && std::fprintf(file, "%s\n", json.c_str()) >= 0;
    // Buffered text may reach the disk only at fclose, so its result counts as part of the write.
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed) pk::log("%s: cannot write the state dump: %s", path.c_str(), std::strerror(errno));
    return written && closed;
}

} // namespace

bool SessionRun::advance() {
    if (ended_) return false;
    if (!limitReached()) {
        actOnDueLines();
        if (!quit_) {
            if (frontend_.runFrame()) return true;
            closed_ = true;
        }
    }
    ended_ = true;
    writeEndOutputs();
    // The end outputs come first because finish may change the game, as the window's does by
    // sending it to the background.
    if (!closed_) frontend_.finish();
    return false;
}

bool SessionRun::limitReached() const {
    if (options_.frames && frontend_.framesRun() >= *options_.frames) return true;
    // With a limit of 1 second, frames 0 to 59 run; the next would start at 60/60 and is stopped
    // here.
    if (options_.seconds && frontend_.now() + TIME_TOLERANCE >= *options_.seconds) return true;
    const bool unlimited = !options_.frames && !options_.seconds;
    return options_.headless && unlimited && next_ >= script_.size();
}

void SessionRun::actOnDueLines() {
    const double now = frontend_.now();
    // A line written as 0.016667 is due at the frame starting at 1/60 (0.0166666...), because the
    // gap of about 0.0000003 is within the tolerance.
    size_t end = next_;
    while (end < script_.size() && script_[end].at <= now + TIME_TOLERANCE) ++end;
    // Nothing after a quit line is read.
    for (size_t i = next_; i < end; ++i) {
        // Lowering end also stops this loop, so the first quit line wins.
        if (script_[i].kind == ScriptEvent::QUIT) end = i + 1;
    }
    // Actions take a pass of their own, so a dump listed below a touch of the same time still
    // shows the state before that touch.
    for (size_t i = next_; i < end; ++i) {
        if (script_[i].isAction()) act(script_[i]);
    }
    for (size_t i = next_; i < end; ++i) {
        if (!script_[i].isAction()) frontend_.deliver(script_[i]);
    }
    // A recorded window ends on the frame it was closed in: its last input, and no frame more.
    if (quit_) frontend_.deliverPending();
    next_ = end;
}

void SessionRun::act(const ScriptEvent& line) {
    if (line.kind == ScriptEvent::QUIT) quit_ = true;
    if (line.kind == ScriptEvent::DUMP) failed_ |= !writeDump(line.file, dump());
    if (line.kind == ScriptEvent::SCREENSHOT) failed_ |= !frontend_.screenshot(line.file);
}

void SessionRun::writeEndOutputs() {
    if (!options_.screenshotFile.empty()) failed_ |= !frontend_.screenshot(options_.screenshotFile);
    if (!options_.dumpStateFile.empty()) failed_ |= !writeDump(options_.dumpStateFile, dump());
}

std::string SessionRun::dump() { return StateDump::toJson(frontend_.framesRun(), frontend_.now(), sounds_); }

int runSession(Frontend& frontend, const std::vector<ScriptEvent>& script, const Options& options) {
    SessionRun session(frontend, script, options);
    while (session.advance()) {}
    return session.status();
}
