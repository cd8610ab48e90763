#pragma once
// Where a windowed run's log lines go: every line to "plonkit.log" in the data directory (the
// previous run's kept as "plonkit.log.1", each run's file capped), and to the terminal only the
// problems, unless the player asked for every line; notes (pk::logNote) to the file only. Headless
// runs keep the engine's default of every line on standard error.

#include <cstdio>
#include <filesystem>
#include <string>

class RunLog {
public:
    static constexpr size_t LARGEST_FILE = 4 << 20;
    static constexpr const char* FILE_NAME = "plonkit.log";

    explicit RunLog(size_t largestFile = LARGEST_FILE) : largest_(largestFile) {}
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    /// A problem is what the engine and the game log as "SUBJECT: what is wrong", or an assertion;
    /// the rest ("cpp ComGroup::doMoveBottom", "Combo count 2", "Classic : 0") is the game's diary.
    static bool isProblem(const std::string& line);

    /// Starts this run's file in `directory` (created when missing), moving the last run's aside;
    /// false when it cannot be written, and the lines then go to the terminal only. The file is
    /// opened for appending, so that a helper program given it (the browser) writes after our lines.
    bool open(const std::filesystem::path& directory);
    /// Appends the line to the file (until the cap, then one line saying so) and echoes it to
    /// standard error when it is a problem or `everyLine` is set.
    void write(const std::string& line, bool everyLine);
    /// As write, but echoed only when `everyLine` is set, problem or not.
    void writeNote(const std::string& line, bool everyLine);

private:
    void append(const std::string& line);

    std::FILE* file_ = nullptr;
    size_t written_ = 0;
    size_t largest_;
};

/// Installs a RunLog in `directory` as the engine's log sink for the rest of the program.
void routeWindowLog(const std::filesystem::path& directory, bool verbose);
