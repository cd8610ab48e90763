#pragma once
// Collects log lines for the lifetime of a test scope, so loader tests can assert on "one line
// naming the file". Lines may come from other threads (the file writer's worker, Java threads).

#include <pk/base/Log.h>

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace pktest {

class LogCapture {
public:
    LogCapture() {
        pk::setLogSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { pk::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines logged so far, copied, since another thread may still be logging.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    /// Index of the first line that contains the fragment, or -1.
    int indexOf(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].find(fragment) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    }

    /// Whether some line contains the fragment.
    bool contains(const std::string& fragment) const { return indexOf(fragment) >= 0; }

    /// True when exactly one line was logged and it contains every fragment.
    bool oneLineWith(std::initializer_list<std::string> fragments) const {
        std::lock_guard lock(mutex_);
        if (lines_.size() != 1) return false;
        for (const std::string& f : fragments) {
            if (lines_[0].find(f) == std::string::npos) return false;
        }
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace pktest
