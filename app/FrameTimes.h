#pragma once
// When each frame reached the screen, one line of seconds on the monotonic clock (the clock a
// benchmark that started the program reads too), for measuring start-up and frame pacing.

#include <cstdio>
#include <string>

class FrameTimes {
public:
    /// Opens (truncates) the file; false with one log line when it cannot be written.
    bool open(const std::string& path);
    ~FrameTimes();
    /// Notes the present moment; does nothing when no file is open.
    void record();

private:
    std::FILE* file_ = nullptr;
};
