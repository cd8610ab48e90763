// The windowed run's log: which lines reach the terminal, the file, its cap and the previous run.

#include "RunLog.h"

#include "support/FileText.h"
#include "support/TempPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using pktest::slurp;

// True decides that a line is shown in the terminal, not that something failed: the saved
// screenshot counts as well, so that the player learns the file's name. The empty line does not
// count.
TEST(RunLog, ProblemsAreTheLinesThatNameWhatWentWrong) {
    struct Case {
        const char* line;
        bool problem;
    };
    const Case cases[] = {
        {"hd/board_edge.plist: sprite sheet not found", true},
        {"Director: ignoring frame size 0 x 0", true},
        {"audio: no audio device (dummy); the game plays silently", true},
        {"Assert failed: a sequence needs two actions", true},
        {"Classes/Components/ComGroup.cpp function:doMoveLeft line:40", true},
        {"screenshot: saved plonkit-20261224-101010.png", true},
        {"cpp ComSwipeDetect::onTouchEnded", false},
        {"Classic : 0", false},
        {"Space : move bottom", false},
        {"#save classic.sav", false},
        {"Level == 2, next target 20 , currScore 12", false},
        {"[ads] MyAdmobListener onAdLoaded", false},
        {"hdr 1920.0", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RunLog::isProblem(c.line), c.problem) << c.line;
}

TEST(RunLog, EveryLineGoesToTheFileUpToItsCapAndTheLastRunIsKept) {
    // The directory is made here because the test puts an old log in it before the log is opened.
    // Nothing removes it afterwards; the stream below replaces whatever an earlier run left.
    const fs::path dir = pktest::tempPath("runlog") / "data";
    fs::create_directories(dir);
    std::ofstream(dir / "plonkit.log") << "the last run\n";
    {
        // The first two lines take 11 + 12 = 23 bytes with their line feeds. The third needs 24
        // more, passes 30 and is replaced by the notice. The fourth would bring 23 to just 30, yet
        // it is dropped too: once stopped, the log stays stopped. The block closes the log before
        // the files are read.
        RunLog log(30);
        ASSERT_TRUE(log.open(dir));
        log.write("first line", false);
        log.write("second line", false);
        log.write("third line over the cap", false);
        log.write("fourth", false);
    }
    EXPECT_EQ(slurp(dir / "plonkit.log.1"), "the last run\n");
    EXPECT_EQ(slurp(dir / "plonkit.log"), "first line\nsecond line\n(the log stops here: it reached 30 bytes)\n");
}

TEST(RunLog, NotesGoToTheFileAndReachTheTerminalOnlyWhenEveryLineIsAsked) {
    const fs::path dir = pktest::tempPath("runlog_notes");
    struct Case {
        bool everyLine;
        const char* terminal;
    };
    const Case cases[] = {
        {false, "hd/x.plist: sprite sheet not found\n"},
        {true, "hd/x.plist: sprite sheet not found\nsubmitScore: game services are not available here\n"},
    };
    for (const Case& c : cases) {
        // A new log for each case, in the same directory: the file must hold only this case's two
        // lines, so opening starts it afresh.
        RunLog log;
        ASSERT_TRUE(log.open(dir));
        testing::internal::CaptureStderr();
        log.write("hd/x.plist: sprite sheet not found", c.everyLine);
        log.writeNote("submitScore: game services are not available here", c.everyLine);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.terminal);
        // Read while the log is still open, so lines must reach the file as they are written, not
        // when it closes.
        EXPECT_EQ(slurp(dir / "plonkit.log"),
                  "hd/x.plist: sprite sheet not found\nsubmitScore: game services are not available here\n");
    }
}

// The browser is started with the log as its output: its lines land after ours, not under them.
TEST(RunLog, AHelperWritingToTheFileKeepsItsLinesAndOurs) {
    const fs::path dir = pktest::tempPath("runlog_helper");
    RunLog log;
    ASSERT_TRUE(log.open(dir));
    log.write("before the browser", false);
    // A second stream appends while the log is open. The log has to write at the file's current
    // end; from a position of its own, its next line would overwrite the browser's.
    std::ofstream(dir / "plonkit.log", std::ios::app) << "browser: its own noise\n";
    log.write("after the browser", false);
    EXPECT_EQ(slurp(dir / "plonkit.log"), "before the browser\nbrowser: its own noise\nafter the browser\n");
}

TEST(RunLog, AnUnwritableDirectoryRefusesTheFile) {
    // A directory cannot be created below a regular file, whoever runs the test, whereas
    // permission bits would not stop root.
    const fs::path file = pktest::tempPath("runlog_file");
    std::ofstream(file) << "not a directory";
    RunLog log;
    EXPECT_FALSE(log.open(file / "data"));
    // Writing after a failed open must be harmless, since the program goes on without its log
    // file.
    log.write("still fine", false);
}

} // namespace
