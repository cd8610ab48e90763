/*
 * Sorts log lines between a size-capped file and standard error. The two outputs are decided
 * apart: the wording of a line, or the caller's wish, sends it to standard error, while the count
 * of bytes so far decides whether the file still takes it. A file that could not be opened
 * therefore stops only the file half.
 */
#include "RunLog.h"

#include <pk/base/Log.h>

#include <system_error>

RunLog::~RunLog() {
    if (file_) std::fclose(file_);
}

bool RunLog::isProblem(const std::string& line) {
    if (line.rfind("Assert failed", 0) == 0) return true;
    // The place of an assertion: "Classes/Components/ComGroup.cpp function:doMoveLeft line:12".
    if (line.find(" function:") != std::string::npos && line.find(" line:") != std::string::npos) return true;
    const size_t colon = line.find(": ");
    // The colon must end the first word. In "a.png: missing" the colon is at 5 and the first space
    // at 6, so it is a problem; in "Classic : 0" the space at 7 comes before the colon at 8, so it
    // is not.
    return colon != std::string::npos && colon > 0 && line.find(' ') > colon;
}

bool RunLog::open(const std::filesystem::path& directory) {
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    const std::filesystem::path path = directory / "plonkit.log";
    // Has to come before the fopen below, which would empty the last run's file. On a first run
    // there is nothing to move, and that error is dropped.
    std::filesystem::rename(path, directory / "plonkit.log.1", ignored);
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void RunLog::write(const std::string& line, bool everyLine) {
    if (everyLine || isProblem(line)) std::fprintf(stderr, "%s\n", line.c_str());
    if (!file_ || written_ > largest_) return;
    // The line is counted, with its newline, before it is written. The one that crosses the cap is
    // replaced by the notice, and since the count stays above the cap, the notice appears once.
    written_ += line.size() + 1;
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
        std::fprintf(stderr, "plonkit: %s: cannot write the log\n", (directory / "plonkit.log").c_str());
    pk::setLogSink([verbose](const std::string& line) { log->write(line, verbose); });
}
