// The command line and input files, parsed without running the game.

#include "InputScript.h"
#include "Options.h"

#include <pk/base/Random.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as a real command line has, so the tests list only the options.
// The count includes it: parse({"--frames", "120"}) passes 3 arguments. The vector is taken by
// value, so the insertion does not reach the caller's list, which the table of bad command lines
// relies on.
ParsedOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "plonkit");
    return parseOptions(int(args.size()), args.data());
}

TEST(Options, EveryOptionReadsItsValue) {
    // Mixes both ways of giving a value, as the next argument and after an equals sign. The seed
    // is the largest 32-bit unsigned number, and the table of bad command lines tries the one
    // above it.
    const ParsedOptions p =
        parse({"--headless", "--frames", "120", "--seconds=2.5", "--seed", "4294967295", "--data-dir", "/tmp/d",
               "--input", "in.txt", "--dump-state", "-", "--screenshot", "s.png", "--window", "300x500"});
    ASSERT_EQ(p.error, "");
    const Options& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120ul);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.inputFile, "in.txt");
    // A lone dash is accepted as the value of the option and is not taken for another option.
    EXPECT_EQ(o.dumpStateFile, "-");
    EXPECT_EQ(o.screenshotFile, "s.png");
    EXPECT_EQ(o.windowWidth, 300);
    EXPECT_EQ(o.windowHeight, 500);
    EXPECT_TRUE(o.windowGiven);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(parse({"--scores", "http://127.0.0.1:8090"}).options.scoresUrl, "http://127.0.0.1:8090");
    EXPECT_EQ(parse({"--best=0"}).options.best, 0);
    // The text is kept in a named string because the argument list holds only a pointer to its
    // characters.
    const std::string state = "--random-state=" + pk::saveRandomState();
    const ParsedOptions started = parse({state.c_str()});
    ASSERT_EQ(started.error, "");
    // One comparison covers two rules: the option keeps its text unchanged, and parsing draws no
    // random numbers, since a draw would alter the state saved here.
    EXPECT_EQ(started.options.randomState, pk::saveRandomState()) << "reading the option leaves the generators";
    const ParsedOptions flags = parse({"--verbose", "--dev-keys"});
    ASSERT_EQ(flags.error, "");
    EXPECT_TRUE(flags.options.verbose);
    EXPECT_TRUE(flags.options.devKeys);
}

TEST(Options, DefaultsAreAWindowOf450By800WithNoLimits) {
    const ParsedOptions p = parse({});
    ASSERT_EQ(p.error, "");
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.frames);
    EXPECT_FALSE(p.options.seconds);
    EXPECT_FALSE(p.options.seed);
    EXPECT_EQ(p.options.windowWidth, 450);
    EXPECT_EQ(p.options.windowHeight, 800);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        // Needs only to occur somewhere in the message, so an entry may give the whole text or
        // just the part that matters. An option without its value is told what it "needs", and one
        // with a bad value what it "wants".
        const char* says;
    };
    // The numeric limits are tried one step too far: 4294967296 for the seed and 2147483648 for
    // the best. The last entry is refused for its combination, since --headless by itself is
    // accepted above.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "--frames needs a whole number"},
        {{"--frames", "ten"}, "--frames wants a whole number of frames, not 'ten'"},
        {{"--frames", "-1"}, "not '-1'"},
        {{"--frames", "1.5"}, "not '1.5'"},
        {{"--frames", "99999999999999999999999"}, "not '99999999999999999999999'"},
        {{"--seconds", "nan"}, "--seconds wants"},
        {{"--seconds", "-2"}, "--seconds wants"},
        {{"--seed", "4294967296"}, "--seed wants"},
        {{"--window", "450"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "0x800"}, "--window wants"},
        {{"--window", "450x800x2"}, "--window wants"},
        {{"--window", "99999x800"}, "--window wants"},
        {{"--input", ""}, "--input wants a file"},
        {{"--best", "-1"}, "--best wants a whole number from 0 to 2147483647, not '-1'"},
        {{"--best", "2147483648"}, "--best wants"},
        {{"--best=12x"}, "--best wants"},
        {{"--random-state", "r1"}, "--random-state wants the text of a game's start state"},
        {{"--random-state=0000"}, "--random-state wants"},
        {{"--random-state"}, "--random-state needs"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless", "--record", "r.txt"}, "--record records a player in a window"},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parse(c.args);
        EXPECT_NE(p.error.find(c.says), std::string::npos) << c.args[0] << " gave: " << p.error;
        // The message is meant to be printed as a single line, so no case may put a line break in
        // it.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(InputScript, ReadsEveryEventWithCommentsAndBlankLines) {
    // The text also varies the layout: a comment after an event, leading spaces, a tab as
    // separator, and a carriage return or vertical tab at the end of a line. None of these may end
    // up in a key or file name.
    const ParsedScript s = parseInputScript("# a demo\n"
                                            "\n"
                                            "0.5 touch-begin 320 400   # the centre\n"
                                            "0.6 touch-move 320.5 -10\n"
                                            "0.7 touch-end 1e2 0\n"
                                            "1 key left\n"
                                            "  1.25\tkey 7\n"
                                            "2 background\n"
                                            "3 foreground\r\n"
                                            "4 screenshot out.png\v\n"
                                            "5 dump -\n"
                                            "6 quit\n",
                                            "demo.txt");
    ASSERT_EQ(s.error, "");
    // The text has twelve lines, but the comment and the blank line produce no event.
    ASSERT_EQ(s.events.size(), 10u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::TOUCH_BEGAN);
    EXPECT_EQ(s.events[0].at, 0.5);
    EXPECT_EQ(s.events[0].location, pk::Vec2(320, 400));
    // The coordinates are values a float holds exactly, so they can be compared without a
    // tolerance.
    EXPECT_EQ(s.events[1].location, pk::Vec2(320.5f, -10));
    EXPECT_EQ(s.events[2].location, pk::Vec2(100, 0));
    EXPECT_EQ(s.events[3].key, pk::KeyCode::LeftArrow);
    EXPECT_EQ(s.events[4].key, pk::KeyCode::Key7);
    EXPECT_EQ(s.events[4].at, 1.25);
    EXPECT_EQ(s.events[5].kind, ScriptEvent::BACKGROUND);
    EXPECT_EQ(s.events[6].kind, ScriptEvent::FOREGROUND);
    EXPECT_EQ(s.events[7].file, "out.png");
    EXPECT_EQ(s.events[8].file, "-");
    EXPECT_EQ(s.events[9].kind, ScriptEvent::QUIT);
}

TEST(InputScript, OutOfOrderLinesPlayInTimeOrderKeepingTies) {
    // Both keys at 1 s must keep the order in which they were written, so left comes before right.
    // The result is down, left, right, up.
    const ParsedScript s = parseInputScript("2 key up\n1 key left\n1 key right\n0 key down\n", "x");
    ASSERT_EQ(s.error, "");
    std::vector<pk::KeyCode> keys;
    for (const ScriptEvent& e : s.events) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<pk::KeyCode>{pk::KeyCode::DownArrow, pk::KeyCode::LeftArrow, pk::KeyCode::RightArrow,
                                              pk::KeyCode::UpArrow}));
    EXPECT_EQ(s.warning, "x:2: its time 1 is before line 1's; lines are acted on in time order")
        << "once, at the first";
}

TEST(InputScript, LinesInTimeOrderGiveNoWarning) {
    // Two events at the same time count as being in order, so the pair at 0 s gives no warning.
    EXPECT_EQ(parseInputScript("0 key up\n0 key left\n# 0.5 key p\n1 key right\n", "x").warning, "");
}

TEST(InputScript, BinaryBytesAreQuotedInTheError) {
    // The length of 17 is given because the text contains a zero byte, at which a plain C string
    // would stop after 14.
    const std::string binary("1 \x89PNG\r\n\x1a\x1b[2J\x7f\0z\n", 17);
    const ParsedScript s = parseInputScript(binary, "shot.png");
    // Unprintable bytes appear as \x and two hexadecimal digits, so they cannot act on a terminal
    // that shows the message. The carriage return that ends the line is not part of the quoted
    // word.
    EXPECT_EQ(s.error, "shot.png:1: unknown event '\\x89PNG'");
    const ParsedScript escape = parseInputScript("1 key \x1b[2J\x7f\n", "in.txt");
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the text after the bracket open.
    EXPECT_EQ(escape.error.rfind("in.txt:1: unknown key '\\x1b[2J\\x7f' (", 0), 0u) << escape.error;
    const ParsedScript huge = parseInputScript("1 " + std::string(5000, '\x01') + "\n", "in.txt");
    // Written as \x01, each byte takes four characters, so quoting all 5000 would need 20000.
    EXPECT_LT(huge.error.size(), 1000u) << "a long run of bytes is cut short";
}

TEST(InputScript, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"1 key left\n\n# fine\nsoon key left\n", "demo.txt:4: 'soon' is not a time"},
        {"-1 key left\n", "demo.txt:1: '-1' is not a time"},
        {"inf quit\n", "demo.txt:1: 'inf' is not a time"},
        {"1e300 quit\n", "demo.txt:1: '1e300' is not a time"},
        {"1\n", "demo.txt:1: a line is SECONDS EVENT ARGS"},
        {"1 jump\n", "demo.txt:1: unknown event 'jump'"},
        {"1 touch-begin 10\n", "demo.txt:1: touch-begin wants X Y"},
        {"1 touch-move 10 20 30\n", "demo.txt:1: touch-move wants X Y"},
        {"1 touch-end ten 20\n", "demo.txt:1: touch-end wants X Y as numbers"},
        {"1 touch-end 10 nan\n", "demo.txt:1: touch-end wants X Y as numbers"},
        {"1 touch-end -inf 10\n", "demo.txt:1: touch-end wants X Y as numbers"},
        {"1 touch-begin 1e39 10\n", "demo.txt:1: touch-begin wants X Y as numbers"},
        {"1 touch-move 10 -3.5e38\n", "demo.txt:1: touch-move wants X Y as numbers"},
        {"1 key\n", "demo.txt:1: key wants NAME"},
        {"1 key f\n", "demo.txt:1: unknown key 'f'"},
        {"1 key LEFT\n", "demo.txt:1: unknown key 'LEFT'"},
        {"1 quit now\n", "demo.txt:1: quit takes no arguments"},
        {"1 dump\n", "demo.txt:1: dump wants FILE"},
        {"1 key left\r\n2 key right\r\n3 key p q\r\n", "demo.txt:3: key wants NAME"},
    };
    for (const Case& c : cases) {
        const ParsedScript s = parseInputScript(c.text, "demo.txt");
        EXPECT_NE(s.error.find(c.says), std::string::npos) << c.text << " gave: " << s.error;
        // One bad line discards the whole script. The last entry has two good lines before the bad
        // one, and even those are not returned.
        EXPECT_TRUE(s.events.empty());
    }
}

TEST(InputScript, WrittenLinesReadBackAsTheSameEvents) {
    ScriptEvent touch;
    touch.kind = ScriptEvent::TOUCH_MOVED;
    // A frame's start time has no exact decimal form, so the times are compared within a millionth
    // of a second after the round trip. The coordinates 12.25 and 1130.5 are exact in binary and
    // must come back equal.
    touch.at = 61.0 / 60;
    touch.location = pk::Vec2(12.25f, 1130.5f);
    ScriptEvent key;
    key.kind = ScriptEvent::KEY;
    key.at = 2.0 / 60;
    key.key = pk::KeyCode::Key0;
    ScriptEvent away;
    away.kind = ScriptEvent::BACKGROUND;
    away.at = 3;
    std::string text;
    // The events are written out of time order on purpose for the checks below: reading sorts
    // them, so the key at 2/60 s comes first and the touch second. The formatter leaves out the
    // line break, which is added here.
    for (const ScriptEvent& e : {touch, key, away}) text += formatScriptLine(e) + "\n";
    const ParsedScript s = parseInputScript(text, "recorded");
    ASSERT_EQ(s.error, "") << text;
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_NEAR(s.events[0].at, 2.0 / 60, 1e-6);
    EXPECT_EQ(s.events[0].key, pk::KeyCode::Key0);
    EXPECT_NEAR(s.events[1].at, 61.0 / 60, 1e-6) << "within a frame's tolerance of its frame start";
    EXPECT_EQ(s.events[1].location, pk::Vec2(12.25f, 1130.5f));
    EXPECT_EQ(s.events[2].kind, ScriptEvent::BACKGROUND);
}

} // namespace
