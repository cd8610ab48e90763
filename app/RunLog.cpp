/*
 * Writes each log line to a size-capped file and echoes some to standard error. routeWindowLog
 * opens one RunLog and installs two sinks on it; both end in append, which flushes after each line
 * and counts bytes against the cap.
 */
#include "RunLog.h"

#include <pk/base/Log.h>

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

RunLog::~RunLog() {
    if (file_) std::fclose(file_);
}

bool RunLog::isProblem(const std::string& line) {
    if (line.rfind("Assert failed", 0) == 0) return true;
    // The place of an assertion: "Classes/Components/ComGroup.cpp function:doMoveLeft line:12".
    if (line.find(" function:") != std::string::npos && line.find(" line:") != std::string::npos) return true;
    const size_t colon = line.find(": ");
    // The first ": " must follow a subject with no space in it: "scores: late" passes, with the
    // colon at 6 and the first space at 7, while "Classic : 0" has its space at 7, before the
    // colon at 8.
    return colon != std::string::npos && colon > 0 && line.find(' ') > colon;
}

bool RunLog::open(const std::filesystem::path& directory) {
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    const std::filesystem::path path = directory / FILE_NAME;
    // A failure here is ignored, since a first run has no earlier file to move.
    std::filesystem::rename(path, directory / (std::string(FILE_NAME) + ".1"), ignored);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    file_ = fd >= 0 ? fdopen(fd, "a") : nullptr;
    // When fdopen fails it has not taken the descriptor, which must then be closed here.
    if (fd >= 0 && !file_) ::close(fd);
    return file_ != nullptr;
}

void RunLog::write(const std::string& line, bool everyLine) {
    if (everyLine || isProblem(line)) std::fprintf(stderr, "%s\n", line.c_str());
    append(line);
}

void RunLog::writeNote(const std::string& line, bool everyLine) {
    if (everyLine) std::fprintf(stderr, "%s\n", line.c_str());
    append(line);
}

void RunLog::append(const std::string& line) {
    if (!file_ || written_ > largest_) return;
    written_ += line.size() + 1;
    // The line that would cross the cap is replaced by the notice, and later calls return early.
    // With a cap of 10, two four-letter lines count 5 and 10 and are written; a third makes 15.
    if (written_ > largest_) {
        std::fprintf(file_, "(the log stops here: it reached %zu bytes)\n", largest_);
    } else {
        std::fprintf(file_, "%s\n", line.c_str());
    }
    // A crash must not take the last lines with it.
    std::fflush(file_);
}

void routeWindowLog(const std::filesystem::path& directory, bool verbose) {
    // Lives until the process ends: the engine may log until the very last moment.
    static RunLog* log = new RunLog();
    if (!log->open(directory))
        std::fprintf(stderr, "plonkit: %s: cannot write the log\n", (directory / RunLog::FILE_NAME).c_str());
    pk::setLogSink([verbose](const std::string& line) { log->write(line, verbose); });
    pk::setNoteSink([verbose](const std::string& line) { log->writeNote(line, verbose); });
}
