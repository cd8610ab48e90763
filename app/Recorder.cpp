#include "Recorder.h"

#include <cerrno>
#include <cstring>

std::string Recorder::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return "cannot write the recording " + path + ": " + std::strerror(errno);
    std::fprintf(file_, "# plonkit input recording: SECONDS EVENT ARGS\n");
    return {};
}

Recorder::~Recorder() {
    if (file_) std::fclose(file_);
}

void Recorder::record(const ScriptEvent& event) {
    if (!file_ || (event.kind == ScriptEvent::KEY && !scriptKeyName(event.key))) return;
    // Written whole: a name holding a NUL byte must not lose its tail, or the line reads back as another.
    const std::string line = formatScriptLine(event) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}
