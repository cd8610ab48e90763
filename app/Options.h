#pragma once
// The program's command line: what to run, for how long, with which files.

#include <cstdint>
#include <optional>
#include <string>

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<unsigned long> frames;
    std::optional<double> seconds;
    std::optional<uint32_t> seed;
    /// "classic", "endless", "challenge" or "time"; empty leaves the choice to the main menu.
    std::string mode;
    std::string dataDir;
    std::string inputFile;
    std::string recordFile;
    std::string dumpStateFile;
    std::string screenshotFile;
    /// The frame; in a window without --window, the size that fits the display instead.
    std::string frameTimesFile;
    int windowWidth = 450;
    int windowHeight = 800;
    bool windowGiven = false;
    /// In a window, the terminal shows every log line, not only warnings and errors.
    bool verbose = false;
    /// The developer keys 1, 2 and 3 act during play.
    bool devKeys = false;
    /// Where the game's generators stand as the first game begins (pk::saveRandomState's text);
    /// empty leaves them as --seed and the menus put them.
    std::string randomState;
    /// The mode's best score as the first game begins; unset keeps the data directory's.
    std::optional<int32_t> best;
    /// The score service that lost games are sent to; empty for none.
    std::string scoresUrl;
};

struct ParsedOptions {
    Options options;
    /// Empty when the command line is sound; otherwise one line saying what is wrong.
    std::string error;
};

ParsedOptions parseOptions(int argc, const char* const argv[]);
const char* helpText();
