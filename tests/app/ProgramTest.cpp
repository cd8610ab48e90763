// The built plonkit program, run as scripts and players run it: exit codes, error lines,
// input replay, state dumps and screenshots.

#include <gtest/gtest.h>

#include "support/FileText.h"
#include "support/TempPath.h"
#include "support/UnexpectedAssertions.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// How one run ended. The -1 stands when the shell itself did not exit normally. A program killed
// by a signal is usually turned by the shell into 128 plus the signal number, 139 for a
// segmentation fault, so a crash never looks like the 0, 1 or 2 the tests expect.
struct Outcome {
    int status = -1;
    std::string out, err;
};

using pktest::slurp;

// Counts line feeds, so a last line without one is not counted: "a\nb" gives 1 and an empty string
// 0.
int countLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// Gives each test a directory named after it, in which the program finds its input and leaves its
// output. Runs within one test share that directory, saves and logs included, so a test that needs
// a fresh start must empty "data" between its runs.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = pktest::tempPath("plonkit_" + std::string(info->name()));
        // A test run that was killed never reached TearDown, so leftovers are cleared here too;
        // old saves would change how the game starts.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the program with `args` (shell words) in the test's directory; `env` goes before it.
    Outcome run(const std::string& args, const std::string& env = "") {
        // The cd comes first, so relative names in `args` land in the test's directory. `env`
        // stands right before the program and so affects it alone; it may be assignments or an
        // "env -u" command. The shell splits `args`, so a path with spaces needs its own quotes.
        // Both output files are emptied by the redirection at each run.
        const std::string command =
            "cd '" + dir.string() + "' && " + env + " '" PK_PLONKIT "' " + args + " >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        Outcome result;
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS takes the 2 out of it.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = slurp(dir / "out.txt");
        result.err = slurp(dir / "err.txt");
        // Checked here so that every run of every test is covered, even where the test looks at
        // stdout only.
        pktest::expectNoAssertionIn(result.err);
        return result;
    }

    Outcome headless(const std::string& args) { return run("--headless --data-dir data " + args); }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the program starts. An existing file is replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
};

TEST_F(ProgramTest, HelpListsEveryOption) {
    const Outcome r = run("--help");
    EXPECT_EQ(r.status, 0);
    // Only the presence of each name is checked, so the help may be reworded freely, but an option
    // added to the program is covered only once it is added to this list.
    for (const char* option : {"--headless", "--frames", "--seconds", "--seed", "--data-dir", "--input", "--record",
                               "--dump-state", "--screenshot", "--window", "--verbose", "--dev-keys", "--help"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    for (const char* says : {"A gamepad", "Start pauses", "F11", "1 locks touch"}) {
        EXPECT_NE(r.out.find(says), std::string::npos) << says;
    }
}

TEST_F(ProgramTest, BadOptionsGiveOneLineAndStatusTwo) {
    // Covers an unknown option, a missing value, values that do not parse, two options that
    // exclude each other and a stray word. All must be refused with status 2, the status for a run
    // that never starts.
    for (const char* args : {"--bogus", "--frames", "--frames x", "--window 12", "--headless --record r.txt", "extra",
                             "--best -5", "--random-state=r1ff"}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        // rfind with position 0 can match only at the start, so this is a "starts with" test.
        EXPECT_EQ(r.err.rfind("plonkit: ", 0), 0u) << args << ": " << r.err;
        EXPECT_EQ(countLines(r.err), 1) << args << ": " << r.err;
    }
}

TEST_F(ProgramTest, BadInputLineNamesItsLineAndNothingRuns) {
    write("in.txt", "# demo\n0.5 key left\n1 key jump\n");
    const Outcome r = headless("--input in.txt --dump-state -");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err,
        "plonkit: in.txt:3: unknown key 'jump' (left right up down space enter pad-a pad-up backspace escape p 0-9)\n");
    EXPECT_EQ(r.out, "") << "no dump from a run that never started";
}

TEST_F(ProgramTest, MissingInputFileIsAClearError) {
    const Outcome r = headless("--input nowhere.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the input file nowhere.txt"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, InputDrivesTheRunAndDumpsLandWhenScripted) {
    // At 60 frames a second the dump at 0.5 s shows frame 30 and the quit at 1 s ends the run at
    // frame 60. Had the line at 5 s counted, the final dump would show about frame 300.
    write("in.txt", "0.1 touch-begin 320 500\n"
                    "0.2 touch-move 360 500\n"
                    "0.3 touch-end 360 500\n"
                    "0.4 key left\n"
                    "0.5 dump half.json\n"
                    "0.75 screenshot mid.png\n"
                    "1 quit\n"
                    "5 key right  # after quit: never reached\n");
    const Outcome r = headless("--input in.txt --dump-state -");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string half = slurp(dir / "half.json");
    // The comma belongs to the pattern: without it, frame 300 would match as well.
    EXPECT_NE(half.find("\"frame\":30,"), std::string::npos) << half;
    EXPECT_NE(r.out.find("\"frame\":60,"), std::string::npos) << r.out;
    EXPECT_EQ(countLines(r.out), 1) << "one JSON object on stdout";
    for (const char* field : {"\"time\":", "\"scene\":", "\"game\":", "\"board\":", "\"sounds\":"}) {
        EXPECT_NE(r.out.find(field), std::string::npos) << field;
    }
    EXPECT_TRUE(fs::exists(dir / "mid.png"));
}

TEST_F(ProgramTest, HeadlessStopsAtItsLimitsOrAfterTheLastLine) {
    write("in.txt", "0.25 key left\n");
    struct Case {
        const char* args;
        const char* frame;
    };
    // Half a second is 30 frames, and when two limits are given the one reached first wins, so 3
    // frames beat 0.5 s. With no limit and no input there is nothing to wait for, and the run ends
    // at frame 0.
    const Case cases[] = {
        {"--frames 7", "\"frame\":7,"},
        {"--seconds 0.5", "\"frame\":30,"},
        {"--seconds 0.5 --frames 3", "\"frame\":3,"},
        {"--input in.txt", "\"frame\":16,"}, // the frame that starts at 0.25 s runs with the key
        {"--input in.txt --frames 2", "\"frame\":2,"},
        {"", "\"frame\":0,"},
    };
    for (const Case& c : cases) {
        const Outcome r = headless(std::string(c.args) + " --dump-state -");
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_NE(r.out.find(c.frame), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST_F(ProgramTest, SameSeedAndInputGiveTheSameRun) {
    write("in.txt", "0.5 key space\n1 key left\n1.5 key up\n2 key space\n");
    const Outcome first = headless("--seed 7 --input in.txt --seconds 3 --dump-state -");
    // The first run may have left saves behind; the second must start from the same empty data
    // directory or it would begin in another state.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    const Outcome second = headless("--seed 7 --input in.txt --seconds 3 --dump-state -");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
}

// The window runs the game in the same fixed 1/60 s steps as the headless clock, and its clock
// runs on in the background, so a line after "background" still fires there.
TEST_F(ProgramTest, TheSameInputGivesTheSameGameHeadlessAndInAWindow) {
    // Mixes keys, a sideways drag, a tap, a trip to the background and a vertical drag, since each
    // could be timed differently by a real window loop. The dump at 5.3 s compares the game in
    // mid-run, not just its end.
    write("in.txt", "3.2 key left\n3.4 key space\n"
                    "3.6 touch-begin 300 600\n3.7 touch-move 345 600\n3.8 touch-move 390 600\n3.9 touch-end 390 600\n"
                    "4.0 touch-begin 320 600\n4.05 touch-end 320 600\n"
                    "4.2 background\n4.6 foreground\n"
                    "4.7 touch-begin 320 700\n4.75 touch-move 320 590\n4.8 touch-end 320 560\n"
                    "5.0 key 0\n5.2 key up\n5.3 dump mid.json\n");
    const std::string args = "--mode classic --seed 5 --input in.txt --window 90x160 --seconds 5.5 --dump-state -";
    const Outcome headlessRun = headless(args);
    // Read now, because the window run writes a file of the same name.
    const std::string headlessMid = slurp(dir / "mid.json");
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    // SDL's offscreen and dummy drivers let the window run on a machine with no display or sound
    // device.
    const Outcome windowRun = run("--data-dir data " + args, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(windowRun.status, 0) << windowRun.err;
    // Two runs both stuck in the pause would also compare equal, so the return from the background
    // is checked on its own.
    EXPECT_NE(headlessRun.out.find("\"paused\":false"), std::string::npos)
        << "foreground came back: " << headlessRun.out;
    EXPECT_EQ(windowRun.out, headlessRun.out);
    EXPECT_EQ(slurp(dir / "mid.json"), headlessMid);
}

// A bot plays two minutes of random keys and gestures to the end of a game, dumping as it goes;
// replaying its input gives the same game at every dump.
TEST_F(ProgramTest, ALongBotPlayedGameReplays) {
    std::mt19937 bot(2026);
    // The standard fixes the numbers mt19937 produces but not those of its distributions, so a
    // plain remainder keeps the script the same with every standard library.
    auto roll = [&](unsigned below) { return static_cast<int>(bot() % below); };
    const char* keys[] = {"left", "right", "up", "down", "space", "0"};
    std::string script;
    char line[128];
    // Steps are 0.10 to 0.39 s long. A gesture lasts 0.1 s, so it is over by the time the next
    // line is due and two touches never overlap.
    for (double at = 3.2; at < 120; at += 0.1 + roll(30) / 100.0) {
        const int pick = roll(10);
        // Picks 0 to 5 press the key at that index, 6 drags sideways by 80, 7 drags by -120 in y,
        // and 8 and 9 are taps that do not move.
        if (pick < 6) {
            std::snprintf(line, sizeof line, "%.2f key %s\n", at, keys[pick]);
        } else {
            // Separate declarators are evaluated in order, which fixes which roll becomes x and
            // which y; as arguments of one call the order would be unspecified. With pick 6 and x
            // 200 the touch goes 200, 240, 280. With pick 7 the whole y distance is covered by the
            // move line already.
            const double x = 200 + roll(240), y = 400 + roll(400), dx = (pick == 6) * 80.0, dy = (pick == 7) * -120.0;
            std::snprintf(line, sizeof line,
                          "%.2f touch-begin %.0f %.0f\n%.2f touch-move %.0f %.0f\n%.2f touch-end %.0f %.0f\n", at, x, y,
                          at + 0.05, x + dx / 2, y + dy, at + 0.1, x + dx, y + dy);
        }
        script += line;
        // True when the time falls in the first tenth of a second of a ten-second span: 20.04
        // gives 200 and writes d20.json, 20.13 gives 201 and writes nothing. A span that no step
        // hits at its start has no dump.
        if (static_cast<int>(at * 10) % 100 == 0)
            script += std::to_string(at) + " dump d" + std::to_string(int(at)) + ".json\n";
    }
    // Added last although their times lie in the middle, so the script is not in time order.
    script += "60 background\n61 foreground\n";
    write("bot.txt", script);
    // Replays the script from an empty data directory and joins the final dump with the dumps
    // written on the way. Taking only .json files directly in the directory leaves out the script,
    // the captured output and the saves.
    auto play = [&] {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const Outcome r = headless("--mode classic --seed 9 --input bot.txt --dump-state -");
        EXPECT_EQ(r.status, 0) << r.err;
        std::string dumps = r.out;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".json") dumps += entry.path().filename().string() + slurp(entry.path());
        }
        return dumps;
    };
    // The first replay finishes before the second begins, which matters because both write the
    // same file names.
    const std::string first = play(), second = play();
    // The bot may leave the game-over popup before the next dump; its score submission stays on record.
    EXPECT_NE(first.find("{\"name\":\"submitScore\""), std::string::npos) << first;
    EXPECT_EQ(first, second);
}

TEST_F(ProgramTest, HeadlessScreenshotHasTheFrameSize) {
    const Outcome r = headless("--frames 2 --window 90x160 --screenshot shot.png");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string png = slurp(dir / "shot.png");
    // An assertion that stops the test, since the reads below go up to byte 23. A PNG has an
    // 8-byte signature, then the header chunk's length and type, so width is at 16 and height at
    // 20.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG numbers have their highest byte first. The casts keep a byte of 0x80 or more from being
    // sign-extended where char is signed.
    auto bigEndian = [&](size_t at) {
        return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
               uint8_t(png[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), 90u);
    EXPECT_EQ(bigEndian(20), 160u);
}

// Status 1 means the run took place but failed to deliver, unlike the 2 of a refused command line.
TEST_F(ProgramTest, OutputsThatCannotBeWrittenFailTheRun) {
    for (const char* args :
         {"--frames 1 --dump-state no/such/dir/state.json", "--frames 1 --screenshot no/such/dir/shot.png"}) {
        const Outcome r = headless(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("no/such/dir/"), std::string::npos) << args << ": " << r.err;
    }
}

TEST_F(ProgramTest, NoDisplayNamesHeadless) {
    // All three variables are removed, so the test finds no display even when started from a
    // desktop session.
    const Outcome r = run("--data-dir data --frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("plonkit: cannot open a window"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, WindowRunsFramesAndWritesItsScreenshotAndRecording) {
    const Outcome r =
        run("--data-dir data --frames 5 --window 90x160 --screenshot shot.png --record rec.txt --dump-state -",
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"frame\":5,"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    // Nobody played: the recording holds its header only, and the program's own end left no input.
    EXPECT_EQ(slurp(dir / "rec.txt").rfind("#", 0), 0u);
    EXPECT_EQ(countLines(slurp(dir / "rec.txt")), 1);
}

// In a window the terminal shows problems only, unless --verbose; plonkit.log in the data
// directory has every line, and the previous run's log is kept beside it.
TEST_F(ProgramTest, AWindowKeepsTheTerminalQuietAndLogsToItsDataDirectory) {
    write("in.txt", "4.2 touch-begin 320 600\n4.25 touch-end 320 600\n4.3 key space\n");
    const std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
    const std::string args = "--data-dir data --mode classic --window 90x160 --input in.txt --seconds 4.5";
    // The screenshot path is bad on purpose: it produces one problem line, which must reach the
    // terminal while the ordinary lines stay in the file.
    const Outcome quiet = run(args + " --screenshot no/such/dir/shot.png", env);
    EXPECT_EQ(quiet.status, 1);
    EXPECT_NE(quiet.err.find("no/such/dir/shot.png: "), std::string::npos) << "problems still show: " << quiet.err;
    for (const char* diary : {"Classic : 0", "cpp ComSwipeDetect::onTouchEnded", "Space : move bottom"}) {
        EXPECT_EQ(quiet.err.find(diary), std::string::npos) << diary << " in: " << quiet.err;
        EXPECT_NE(slurp(dir / "data/plonkit.log").find(diary), std::string::npos) << diary;
    }
    EXPECT_NE(slurp(dir / "data/plonkit.log").find("no/such/dir/shot.png: "), std::string::npos);

    // Uses the same data directory without clearing it, so opening the new log has to move the
    // first run's aside. The failed screenshot's line, which this run does not produce, identifies
    // the older log.
    const Outcome verbose = run(args + " --verbose", env);
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("cpp ComSwipeDetect::onTouchEnded"), std::string::npos) << verbose.err;
    EXPECT_NE(slurp(dir / "data/plonkit.log.1").find("no/such/dir/shot.png: "), std::string::npos)
        << "the last run's log";

    const Outcome headlessRun = headless("--mode classic --input in.txt --seconds 4.5");
    EXPECT_NE(headlessRun.err.find("cpp ComSwipeDetect::onTouchEnded"), std::string::npos)
        << "headless prints every line";
}

TEST_F(ProgramTest, DeveloperKeysActOnlyWhenAskedFor) {
    // The dump goes to stdout 0.1 s after the key. Both runs use the same script, so the option is
    // what makes the difference.
    write("in.txt", "5 key 1\n5.1 dump -\n");
    const Outcome plain = headless("--mode classic --input in.txt");
    const Outcome dev = headless("--mode classic --input in.txt --dev-keys");
    EXPECT_NE(plain.out.find("\"touchLocked\":false"), std::string::npos) << plain.out;
    EXPECT_NE(dev.out.find("\"touchLocked\":true"), std::string::npos) << dev.out;
}

TEST_F(ProgramTest, TheShippedDemoPlays) {
    // PK_SOURCE_DIR is a string literal joined at compile time, and the single quotes protect a
    // source path with spaces. The demo's quit line comes at 11 s, hence the 660 frames below.
    const Outcome r = headless("--mode classic --input '" PK_SOURCE_DIR "/examples/demo.txt' --dump-state -");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("plonkit:"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"frame\":660,"), std::string::npos) << "it ends at its quit line: " << r.out;
    EXPECT_NE(r.out.find("\"started\":true"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "demo.png"));
}

// The demo's first keys (left, left, up) come once the first piece falls, and move it.
TEST_F(ProgramTest, TheShippedDemosFirstKeysMoveThePiece) {
    // The piece of a dump, from its type to its last cell.
    const auto piece = [](const std::string& dump) {
        const size_t at = dump.find("\"piece\":{\"type\":");
        if (at == std::string::npos) return std::string("no piece");
        return dump.substr(at, dump.find("]]", at) - at);
    };
    // The first cell starts with "[[" and the others with ",[", both two characters, so the number
    // at +2 is the cell's column: "[[4,0],[5,0" reads 4 and 5 and gives 4. Without cells the
    // result stays 1000.
    const auto leftmost = [](const std::string& cells) {
        int column = 1000;
        for (size_t at = cells.find("[["); at != std::string::npos; at = cells.find(",[", at + 1))
            column = std::min(column, std::atoi(cells.c_str() + at + 2));
        return column;
    };
    const std::string demo = "--mode classic --seed 1 --input '" PK_SOURCE_DIR "/examples/demo.txt' --dump-state -";
    // The same seed and script stopped at two moments, one before the first keys and one after
    // them, so what differs is what happened in between.
    const std::string spawned = piece(headless(demo + " --seconds 4.4").out);
    const std::string moved = piece(headless(demo + " --seconds 5.1").out);
    ASSERT_NE(spawned, "no piece") << "the first piece falls before the first key";
    ASSERT_NE(moved, "no piece");
    // Compares only up to the first comma, which is the type. Otherwise a later piece could pass
    // for the first one moved.
    EXPECT_EQ(spawned.substr(0, spawned.find(',')), moved.substr(0, moved.find(','))) << "the same piece";
    EXPECT_NE(spawned, moved) << "the keys moved it";
    EXPECT_LT(leftmost(moved), leftmost(spawned)) << spawned << " -> " << moved;
}

// Frames up to 8192 pixels a side are drawn, big slanted pictures included; larger ones are refused.
TEST_F(ProgramTest, WindowSizesAreThoseTheRendererCanDraw) {
    // Covers one pixel too many on either side, zero, and sizes far above the limit. The sizes
    // accepted further down are the limits 1 and 8192 themselves.
    for (const char* size : {"8193x100", "100x8193", "100x12276", "0x100", "19999x19999"}) {
        const Outcome r = headless(std::string("--frames 1 --window ") + size + " --screenshot x.png");
        EXPECT_EQ(r.status, 2) << size;
        EXPECT_EQ(
            r.err,
            std::string("plonkit: --window wants WIDTHxHEIGHT in pixels, each from 1 to 8192, e.g. 450x800, not '") +
                size + "'\n");
    }
    for (const char* size : {"1x1", "8192x1", "1x8192"}) {
        const Outcome r = headless(std::string("--frames 1 --window ") + size + " --screenshot x.png");
        EXPECT_EQ(r.status, 0) << size << ": " << r.err;
    }
    // This size once crashed the software renderer on a big slanted picture.
    write("in.txt", "3.5 key space\n4 key space\n5 key space\n");
    const Outcome big = headless("--mode classic --window 2304x4096 --input in.txt --seconds 6.5 --screenshot x.png");
    EXPECT_EQ(big.status, 0) << big.err;
}

// Without --window the window opens where the last one was left, its drawable the frame.
TEST_F(ProgramTest, AWindowReopensWhereItWasLeft) {
    const std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
    const Outcome first = run("--data-dir data --frames 2", env);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(slurp(dir / "data/desktop.cfg").find("width "), std::string::npos) << "the place is kept";
    // Written between the runs, as the first one saves its own place when it ends. The second run
    // must both use these values and write them back unchanged.
    write("data/desktop.cfg", "display 0\nx 33\ny 44\nwidth 180\nheight 320\nfullscreen 0\n");
    const Outcome second = run("--data-dir data --frames 2 --screenshot shot.png", env);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(slurp(dir / "data/desktop.cfg"), "display 0\nx 33\ny 44\nwidth 180\nheight 320\nfullscreen 0\n");
    const std::string png = slurp(dir / "shot.png");
    ASSERT_GT(png.size(), 24u);
    // Width and height straight from the PNG header: 0xb4 is 180 and 0x0140 is 256 + 64 = 320. The
    // length 8 is needed because the literal contains zero bytes, at which a plain string would
    // end.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\xb4\0\0\x01\x40", 8)) << "a 180 x 320 frame";
}

// A window writes its saves on a worker thread; the program ends only once they are on disk.
TEST_F(ProgramTest, AWindowEndsWithItsLastSaveOnDisk) {
    const Outcome r = run("--data-dir data --mode classic --seconds 4.5 --window 90x160",
                          "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(slurp(dir / "data/plonkit.log").find("#save classic.sav"), std::string::npos);
    ASSERT_TRUE(fs::exists(dir / "data" / "classic.sav"));
    // The exact size catches a save cut short, and the missing .tmp file shows that no
    // half-finished write was left behind.
    EXPECT_EQ(fs::file_size(dir / "data" / "classic.sav"), 852u);
    EXPECT_FALSE(fs::exists(dir / "data" / "classic.sav.tmp"));
}

// A headless run (a test, a bot) pays for no window library: SDL lives in the window module.
TEST_F(ProgramTest, HeadlessRunsLoadNoSdlLibrary) {
    // On Linux with glibc this makes the loader name on stderr each library it opens.
    const Outcome r = run("--headless --data-dir data --frames 1", "LD_DEBUG=files");
    EXPECT_EQ(r.status, 0) << r.err;
    // Without this check a loader that printed no trace would pass the next one, which looks for a
    // name that must be absent.
    EXPECT_NE(r.err.find("libstdc++"), std::string::npos) << "the loader's trace is there";
    EXPECT_EQ(r.err.find("SDL"), std::string::npos) << r.err.substr(0, 2000);
    const Outcome shot = run("--headless --data-dir data --frames 1 --screenshot shot.png");
    EXPECT_EQ(shot.status, 0) << shot.err;
    EXPECT_TRUE(fs::exists(dir / "shot.png")) << "a picture loads the module when it is asked for";
}

} // namespace
