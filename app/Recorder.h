#pragma once
// Writes the player's input, as the window delivers it, in the input-file format, so that the
// file replays the session with --input.

#include "InputScript.h"

#include <cstdio>
#include <string>

class Recorder {
public:
    /// Opens (truncates) the file; empty when it can be written, else the one line saying why not.
    std::string open(const std::string& path);
    ~Recorder();
    /// Appends one line and flushes it, so a crash or a killed process keeps what was played.
    void record(const ScriptEvent& event);

private:
    std::FILE* file_ = nullptr;
};
