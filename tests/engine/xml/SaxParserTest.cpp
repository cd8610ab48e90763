/*
 * Feeds XML to the parser from memory, from split buffers and from a missing path, and checks the
 * events and log lines that come out. A recorder turns each callback into one string, so the order
 * of events and the way text is cut into pieces both show in a single list. Failures are checked
 * through the return value and the captured log.
 */
#include <pk/xml/SaxParser.h>

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Records every event as one readable string.
struct Recorder : pk::SaxDelegate {
    void startElement(const char* name, const std::vector<std::pair<std::string, std::string>>& attributes) override {
        std::string event = std::string("<") + name;
        // Attributes are joined in the order they arrive, so b before a in the source must stay
        // that way.
        for (const auto& [key, value] : attributes) event += " " + key + "=" + value;
        events.push_back(event + ">");
    }
    void endElement(const char* name) override { events.push_back(std::string("</") + name + ">"); }
    void textHandler(const char* text, int length) override { events.emplace_back(text, static_cast<size_t>(length)); }
    std::vector<std::string> events;
};

TEST(SaxParser, DeliversElementsAttributesInOrderAndText) {
    const std::string xml = R"(<root b="2" a="1"><name>thunder</name><empty/></root>)";
    Recorder recorder;
    ASSERT_TRUE(pk::SaxParser().parse(xml.data(), xml.size(), recorder));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"<root b=2 a=1>", "<name>", "thunder", "</name>", "<empty>",
                                                         "</empty>", "</root>"}));
}

// The parser does not join text across buffers, so a delegate that needs the whole name has to
// collect pieces until the end tag.
TEST(SaxParser, TextSplitAcrossBuffersArrivesInTwoPieces) {
    Recorder recorder;
    ASSERT_TRUE(pk::SaxParser().parse({"<a><spriteFrame>thun", "der_01.png</spriteFrame></a>"}, recorder));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"<a>", "<spriteFrame>", "thun", "der_01.png", "</spriteFrame>", "</a>"}));
}

TEST(SaxParser, EntitiesAndLinesArePiecesOfTheirOwn) {
    const std::string xml = "<a>x&amp;y</a>";
    Recorder recorder;
    ASSERT_TRUE(pk::SaxParser().parse(xml.data(), xml.size(), recorder));
    std::string joined;
    // Skips the first and last events, the tags of a. Writing i + 1 < size keeps the unsigned
    // bound from wrapping when there are no events.
    for (size_t i = 1; i + 1 < recorder.events.size(); ++i) joined += recorder.events[i];
    EXPECT_EQ(joined, "x&y");
    EXPECT_GT(recorder.events.size(), 3u);
}

TEST(SaxParser, MalformedXmlLogsOneLineWithTheErrorAndItsLine) {
    struct Case {
        const char* xml;
        const char* line;
    };
    // In order: a closing tag that does not match the open b, input that ends inside an element,
    // empty input, and a second root element.
    const Case cases[] = {
        {"<a>\n<b>\n</a>", "line 3"},
        {"<a><b>trunc", "line 1"},
        {"", "line 1"},
        {"<a></a><b/>", "line 1"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps earlier errors out of the check for exactly one line.
        pktest::LogCapture logs;
        Recorder recorder;
        EXPECT_FALSE(pk::SaxParser().parse(c.xml, std::strlen(c.xml), recorder, "anims/eff.xml")) << c.xml;
        EXPECT_TRUE(logs.oneLineWith({"anims/eff.xml", "XML error", c.line}))
            << c.xml << " -> " << (logs.lines().empty() ? "" : logs.lines()[0]);
    }
}

TEST(SaxParser, MissingFileLogsAndFails) {
    pktest::LogCapture logs;
    Recorder recorder;
    EXPECT_FALSE(pk::SaxParser().parseFile("no/such/eff_thunder.xml", recorder));
    EXPECT_TRUE(logs.oneLineWith({"no/such/eff_thunder.xml"}));
    // A file that cannot be read fails before any event reaches the delegate.
    EXPECT_TRUE(recorder.events.empty());
}

} // namespace
