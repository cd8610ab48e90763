/*
 * Checks the property list reader from XML text down to single values, along with the Base64 and
 * geometry string helpers. Most document tests go through parse(), which wraps a fragment in a
 * plist element, and then query the result through typed getters that take a fallback. Two kinds
 * of failure are kept apart: a broken document gives no value and one log line, while a value of
 * the wrong type inside a sound document reads as if it were missing.
 */
#include <pk/files/Plist.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The XML text is destroyed when this returns, so the parsed values must own their strings. The
// name passed last is what the tests for malformed input look for in the log line.
std::optional<pk::PlistValue> parse(const std::string& body) {
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
    return pk::parsePlist(xml.data(), xml.size(), "test.plist");
}

TEST(Plist, ReadsEveryValueType) {
    auto root = parse(R"(<dict>
        <key>s</key><string>a &amp; b</string>
        <key>r</key><real>-2.5</real>
        <key>i</key><integer>770</integer>
        <key>t</key><true/>
        <key>f</key><false/>
        <key>d</key><data>
            aGVs
            bG8=
        </data>
        <key>when</key><date>2024-01-02T03:04:05Z</date>
        <key>empty</key><string></string>
        <key>list</key><array><integer>1</integer><dict/><string>x</string></array>
        <key>nested</key><dict><key>k</key><real>1e3</real></dict>
    </dict>)");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->isDict());
    EXPECT_EQ(root->stringOr("s", ""), "a & b");
    EXPECT_EQ(root->numberOr("r", 0), -2.5);
    EXPECT_EQ(root->numberOr("i", 0), 770);
    EXPECT_TRUE(root->boolOr("t", false));
    EXPECT_FALSE(root->boolOr("f", true));
    ASSERT_TRUE(root->get("d")->asData());
    // The data is split over two indented lines: "aGVs" decodes to "hel" and "bG8=" to "lo", with
    // the whitespace skipped.
    EXPECT_EQ(std::string(root->get("d")->asData()->begin(), root->get("d")->asData()->end()), "hello");
    // A date is kept as its text and read through the string getter.
    EXPECT_EQ(root->stringOr("when", ""), "2024-01-02T03:04:05Z");
    // A string that is present but empty is returned as it is; the fallback is for a missing key
    // or another type.
    EXPECT_EQ(root->stringOr("empty", "fallback"), "");
    const pk::PlistValue* list = root->get("list");
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->items().size(), 3u);
    EXPECT_TRUE(list->items()[1].isDict());
    EXPECT_EQ(root->get("nested")->numberOr("k", 0), 1000);
    // Keys keep the order of the document: "s" is written first, though sorting would put "d"
    // ahead of it.
    EXPECT_EQ(root->keys().front(), "s");
}

TEST(Plist, WrongTypesReadAsMissing) {
    auto root = parse(R"(<dict>
        <key>n</key><string>12</string>
        <key>b</key><integer>1</integer>
        <key>s</key><real>3</real>
        <key>bad</key><real>twelve</real>
        <key>huge</key><real>1e999</real>
        <key>nan</key><real>nan</real>
        <key>baddata</key><data>*not base64*</data>
        <key>odd</key><mystery>1</mystery>
    </dict>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->numberOr("n", -1), -1);
    // Asking with both fallbacks shows that the integer 1 is not taken as true: each call returns
    // its own fallback.
    EXPECT_TRUE(root->boolOr("b", true));
    EXPECT_FALSE(root->boolOr("b", false));
    EXPECT_EQ(root->stringOr("s", "none"), "none");
    // Three ways for a real to be unusable: not a number at all, too large for a double, and NaN.
    // They give the fallback, just as the absent key does.
    for (const char* key : {"bad", "huge", "nan", "missing"}) EXPECT_EQ(root->numberOr(key, 7), 7) << key;
    EXPECT_EQ(root->get("baddata")->asData(), nullptr);
    EXPECT_EQ(root->get("odd")->type(), pk::PlistValue::Type::Null);
    // Looking up a key in something that is not a dictionary gives null, so lookups can be chained
    // as long as each result is checked.
    EXPECT_EQ(root->get("n")->get("x"), nullptr);
}

TEST(Plist, MalformedDocumentsLogOneLineAndGiveNothing) {
    // The 300 arrays are properly closed, so their depth is the one reason for the parser to
    // refuse them.
    std::string nested;
    for (int i = 0; i < 300; ++i) nested += "<array>";
    for (int i = 0; i < 300; ++i) nested += "</array>";
    const std::string cases[] = {
        "<dict><key>a</key><string>x</string>", // truncated
        "<dict><string>no key</string></dict>",
        "",
        nested,
    };
    for (const std::string& body : cases) {
        // A new capture for each document, so the check for one line is not disturbed by the cases
        // before it.
        pktest::LogCapture logs;
        EXPECT_FALSE(parse(body)) << body.substr(0, 60);
        EXPECT_TRUE(logs.oneLineWith({"test.plist"})) << body.substr(0, 60);
    }
}

TEST(Plist, MissingFileLogsOneLine) {
    pktest::LogCapture logs;
    EXPECT_FALSE(pk::loadPlist("nowhere/sheet.plist"));
    EXPECT_TRUE(logs.oneLineWith({"nowhere/sheet.plist"}));
}

TEST(Plist, Base64SkipsWhitespaceAndRejectsJunk) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // Padding may be left out: "TWE" carries 18 bits, enough for the two bytes of "Ma". A lone "T"
    // has 6 bits, less than one byte, and is refused, as are a character after the padding and one
    // outside the alphabet. Empty text decodes to an empty value, not to a failure.
    const Case cases[] = {
        {"", std::string()},
        {"TQ==", std::string("M")},
        {"TWE=", std::string("Ma")},
        {"TWFu", std::string("Man")},
        {" T W\nF u\r\n\t", std::string("Man")},
        {"TWE", std::string("Ma")},
        {"T", std::nullopt},
        {"TW=E", std::nullopt},
        {"TW!u", std::nullopt},
    };
    for (const Case& c : cases) {
        auto bytes = pk::decodeBase64(c.text);
        // Stops the test on a mismatch, so that below a decoded value implies an expected one and
        // the dereference has something to read.
        ASSERT_EQ(bytes.has_value(), c.expected.has_value()) << c.text;
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.expected) << c.text;
        }
    }
}

TEST(Plist, GeometryStringsAreReadRobustly) {
    struct Case {
        const char* text;
        std::optional<pk::Rect> rect;
    };
    // Spacing and number style are free, so ".25" and "3e1" read as 0.25 and 30, but the shape is
    // strict: two pairs of exactly two numbers. A lone minus sign is not a number, and one bad
    // part rejects the whole rectangle.
    const Case cases[] = {
        {"{{252,1},{251,181}}", pk::Rect(252, 1, 251, 181)},
        {"{{252, 1},{251, 181}}", pk::Rect(252, 1, 251, 181)},
        {" { { -1.5 , .25 } , { 3e1 , 4 } } ", pk::Rect(-1.5f, 0.25f, 30, 4)},
        {"{{1,2},{3}}", std::nullopt},
        {"{{1,2},{3,4,5}}", std::nullopt},
        {"garbage", std::nullopt},
        {"{{1,2},{-,4}}", std::nullopt},
        {"{{1e300,2},{3,4}}", std::nullopt}, // no float holds it
    };
    for (const Case& c : cases) EXPECT_EQ(pk::parsePlistRect(c.text), c.rect) << c.text;
    // Points and sizes are a single pair in the same notation, and a pair with one number missing
    // is refused too.
    EXPECT_EQ(pk::parsePlistPoint("{-2, 0.5}"), pk::Vec2(-2, 0.5f));
    EXPECT_EQ(pk::parsePlistSize("{62,56}"), pk::Size(62, 56));
    EXPECT_FALSE(pk::parsePlistPoint("{1}"));
}

} // namespace
