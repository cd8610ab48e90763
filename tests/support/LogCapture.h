#pragma once
// Collects log lines for the lifetime of a test scope, so loader tests can assert on "one line
// naming the file".

#include <pk/base/Log.h>

#include <string>
#include <vector>

namespace pktest {

class LogCapture {
public:
    LogCapture() {
        pk::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { pk::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// True when exactly one line was logged and it contains every fragment.
    bool oneLineWith(std::initializer_list<std::string> fragments) const {
        if (lines.size() != 1) return false;
        for (const std::string& f : fragments) {
            if (lines[0].find(f) == std::string::npos) return false;
        }
        return true;
    }

    std::vector<std::string> lines;
};

} // namespace pktest
