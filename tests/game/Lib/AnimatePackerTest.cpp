// Animation files: what the reader takes from them, what loading puts in the engine's caches,
// and that bad files load nothing.

#include "Lib/AnimatePacker.h"
#include "Lib/AnimateSaxDelegator.h"

#include "support/LogCapture.h"

#include <pk/actions/Animation.h>
#include <pk/backend/AutoreleasePool.h>
#include <pk/base/Ref.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/xml/SaxParser.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks animation files in two stages: XML given to the reader as text in memory, and fixture
// files loaded through the shared AnimatePacker. After a load, the tests compare the packer's own
// entries with what the engine's animation and sprite frame caches hold. Both caches outlive a
// test, so the fixture empties them before and after each one. The packer's entries are not
// cleared there.
const std::string DIR = std::string(PK_FIXTURES_DIR) + "/game/animations/";

// Parses the buffers as one document, in order, and returns the filled delegator by value. The
// views own no text, so the caller's strings must live until the call ends. EXPECT is used because
// a function that returns a value cannot contain ASSERT.
AnimateSaxDelegator read(const std::vector<std::string_view>& buffers) {
    AnimateSaxDelegator delegator;
    EXPECT_TRUE(pk::SaxParser("UTF-8").parse(buffers, delegator));
    return delegator;
}

pk::Animation* cached(const char* name) { return pk::AnimationCache::getInstance()->getAnimation(name); }

class AnimatePackerTest : public ::testing::Test {
protected:
    // Emptied before the test as well as after it, because code outside this fixture may have
    // filled the same caches.
    void SetUp() override {
        pk::AnimationCache::getInstance()->removeAll();
        pk::SpriteFrameCache::getInstance()->removeAll();
    }
    void TearDown() override {
        pk::AnimationCache::getInstance()->removeAll();
        pk::SpriteFrameCache::getInstance()->removeAll();
        // No frames run in these tests, so the pool is drained by hand to let go of autoreleased
        // objects, such as the actions made here.
        pk::AutoreleasePool::instance().drain();
    }
    // The one shared packer, so entries loaded by an earlier test may still be in it.
    AnimatePacker& packer = *AnimatePacker::getInstance();
};

} // namespace

// ── the reader ──────────────────────────────────────────────────────────────────────────────

TEST(AnimateSaxDelegatorTest, ReadsSheetsAndEntriesInFileOrder) {
    AnimateSaxDelegator file = read({R"(<root><plist>a.plist</plist><plist>b.plist</plist>
        <animation><name>one</name><delay>0.125</delay><flipX>true</flipX><flipY>false</flipY>
          <spriteFrame>f1.png</spriteFrame><spriteFrame>f2.png</spriteFrame></animation>
        <animation><name>two</name></animation></root>)"});
    EXPECT_EQ(file.getPlists(), (std::vector<std::string>{"a.plist", "b.plist"}));
    ASSERT_EQ(file.getAnimates().size(), 2u);
    const Anime& one = file.getAnimates()[0];
    EXPECT_EQ(one.name, "one");
    EXPECT_FLOAT_EQ(one.delay, 0.125f);
    EXPECT_TRUE(one.flipX);
    EXPECT_FALSE(one.flipY);
    EXPECT_EQ(one.spriteFrames, (std::vector<std::string>{"f1.png", "f2.png"}));
    // The second entry gives only a name. It must show the defaults, 0 and no frames, and not the
    // 0.125 or the frames of the entry before it.
    const Anime& two = file.getAnimates()[1];
    EXPECT_EQ(two.name, "two");
    EXPECT_EQ(two.delay, 0);
    EXPECT_TRUE(two.spriteFrames.empty());
}

// Expat hands text over in pieces at buffer ends and around entities; each element still
// yields one whole value.
TEST(AnimateSaxDelegatorTest, TextSplitAcrossPiecesIsOneValue) {
    // The cuts fall inside a sheet name, a name, a number, a flag and a frame name. The entity
    // splits its text further, so that one name arrives in several pieces.
    AnimateSaxDelegator file =
        read({"<r><plist>sheet_", "a.plist</plist><animation><name>fi", "re&amp;ice</name>", "<delay>0.",
              "25</delay><flipX>tr", "ue</flipX><spriteFrame>fr", "ame_01.png", "</spriteFrame></animation></r>"});
    EXPECT_EQ(file.getPlists(), (std::vector<std::string>{"sheet_a.plist"}));
    ASSERT_EQ(file.getAnimates().size(), 1u);
    const Anime& entry = file.getAnimates()[0];
    EXPECT_EQ(entry.name, "fire&ice");
    // The text comes as "0." and "25". Converting each piece by itself would give 0 or 25, so the
    // number may be read only once the element is complete.
    EXPECT_FLOAT_EQ(entry.delay, 0.25f);
    EXPECT_TRUE(entry.flipX);
    EXPECT_EQ(entry.spriteFrames, (std::vector<std::string>{"frame_01.png"}));
}

// The match is exact in case and spacing; everything else, even " true" with a leading space,
// reads as off.
TEST(AnimateSaxDelegatorTest, FlipIsOnOnlyForTheExactTextTrue) {
    const struct {
        const char* text;
        bool on;
    } cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"1", false}, {"yes", false}, {" true", false}};
    for (const auto& c : cases) {
        // Held in a named string because read takes views into it.
        std::string xml =
            std::string("<r><animation><flipX>") + c.text + "</flipX><flipY>" + c.text + "</flipY></animation></r>";
        AnimateSaxDelegator file = read({xml});
        ASSERT_EQ(file.getAnimates().size(), 1u);
        EXPECT_EQ(file.getAnimates()[0].flipX, c.on) << c.text;
        EXPECT_EQ(file.getAnimates()[0].flipY, c.on) << c.text;
    }
}

TEST(AnimateSaxDelegatorTest, DelayReadsAsTheCLibraryDoes) {
    // Leading spaces are skipped and reading stops at the first character that does not fit: "3s"
    // gives 3, and "abc" gives 0 without an error. A negative delay passes through unchanged.
    const struct {
        const char* text;
        float delay;
    } cases[] = {{"0.1", 0.1f}, {"  2.5", 2.5f}, {"3s", 3.0f}, {"1e-1", 0.1f}, {"abc", 0.0f}, {"-0.5", -0.5f}};
    for (const auto& c : cases) {
        // The joined string is a temporary that lives until the end of this full statement, long
        // enough for the parse.
        AnimateSaxDelegator file = read({std::string("<r><animation><delay>") + c.text + "</delay></animation></r>"});
        ASSERT_EQ(file.getAnimates().size(), 1u);
        EXPECT_FLOAT_EQ(file.getAnimates()[0].delay, c.delay) << c.text;
    }
}

TEST(AnimateSaxDelegatorTest, IgnoresWhatItDoesNotKnow) {
    // A name, a delay or a frame outside an animation belongs to no entry and is dropped. Tags are
    // matched with their case, so Name and Delay are unknown. An animation inside an unknown group
    // still counts, and empty plist and spriteFrame elements add nothing.
    AnimateSaxDelegator file =
        read({R"(<r>stray text<name>orphan</name><delay>9</delay><spriteFrame>lost.png</spriteFrame>
        <group><animation><Name>capital</Name><name>kept</name><Delay>4</Delay><plist/>
        <spriteFrame/></animation></group></r>)"});
    EXPECT_TRUE(file.getPlists().empty());
    ASSERT_EQ(file.getAnimates().size(), 1u);
    const Anime& entry = file.getAnimates()[0];
    EXPECT_EQ(entry.name, "kept");
    // Neither the stray 9 before the entry nor the 4 in the capitalised tag may reach it.
    EXPECT_EQ(entry.delay, 0);
    EXPECT_TRUE(entry.spriteFrames.empty());
}

// ── loading ─────────────────────────────────────────────────────────────────────────────────

TEST_F(AnimatePackerTest, LoadsSheetsAndCachesEachAnimation) {
    // Started before the load, so that it catches each line the load writes.
    pktest::LogCapture log;
    packer.loadAnimations((DIR + "spin.xml").c_str());

    EXPECT_NE(pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_02.png"), nullptr);
    pk::Animation* spin = cached("spin");
    ASSERT_NE(spin, nullptr);
    ASSERT_EQ(spin->getFrames().size(), 3u);
    // Compared by address: the animation uses the very frames in the cache, not copies of them.
    EXPECT_EQ(spin->getFrames()[0], pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_01.png"));
    EXPECT_EQ(spin->getFrames()[2], pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_03.png"));
    EXPECT_EQ(spin->getLoops(), 1u);
    ASSERT_NE(cached("blink"), nullptr);
    EXPECT_FLOAT_EQ(cached("blink")->getDuration(), 0.5f);
    // One line for each animation, in file order, and nothing else when the load goes well.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{">>>>>>>>>>>>>>>>>>>>>>> spin", ">>>>>>>>>>>>>>>>>>>>>>> blink"}));

    const Anime* entry = packer.getAnime("spin");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->flipX) << "\"True\" is not \"true\"";
    EXPECT_TRUE(entry->flipY);
    EXPECT_FALSE(packer.getAnime("blink")->flipX) << "\"1\" is not \"true\"";
    // The sheet's path comes back as the file spells it, without the folder it was found in.
    EXPECT_EQ(packer.getPlists(DIR + "spin.xml"), (std::vector<std::string>{"sheets/spin_sheet.plist"}));
    EXPECT_EQ(packer.getFrameNames(DIR + "spin.xml"),
              (std::set<std::string>{"spin_01.png", "spin_02.png", "spin_03.png"}));
}

TEST_F(AnimatePackerTest, GetAnimatePlaysTheNamedAnimationOnce) {
    packer.loadAnimations((DIR + "spin.xml").c_str());
    pk::Animate* animate = packer.getAnimate("spin");
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(animate->getAnimation(), cached("spin"));
    // Three frames in 0.3 s, which is 0.1 s a frame.
    EXPECT_NEAR(animate->getDuration(), 0.3f, 1e-6);
    EXPECT_NE(packer.getAnimate("spin"), animate) << "every call gives a fresh action";

    EXPECT_EQ(packer.getAnimate("no such animation"), nullptr);
    // Names are matched with their case, and a name that is not found gives null, as a null name
    // does.
    EXPECT_EQ(packer.getAnimate("Spin"), nullptr);
    EXPECT_EQ(packer.getAnimate(nullptr), nullptr);
}

TEST_F(AnimatePackerTest, ReloadingReplacesAnimationsOfTheSameName) {
    packer.loadAnimations((DIR + "spin.xml").c_str());
    // Holding the first animation keeps its memory in use, so the new one cannot get the same
    // address and make the comparison below meaningless.
    pk::RefPtr<pk::Animation> first = cached("spin");
    packer.loadAnimations((DIR + "spin.xml").c_str());
    ASSERT_NE(cached("spin"), nullptr);
    EXPECT_NE(cached("spin"), first.get());
    // Still three frames and not six: the new animation replaces the old one and does not add to
    // it.
    EXPECT_EQ(cached("spin")->getFrames().size(), 3u);

    packer.loadAnimations((DIR + "spin_faster.xml").c_str());
    ASSERT_EQ(cached("spin")->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(cached("spin")->getDelayPerUnit(), 0.05f);
    // The packer's entry and the engine's cached animation must change together, so both are
    // checked.
    EXPECT_FLOAT_EQ(packer.getAnime("spin")->delay, 0.05f);
    // The first file had turned this flip on; the later entry replaces the whole record, flags
    // included.
    EXPECT_FALSE(packer.getAnime("spin")->flipY);
    EXPECT_NE(cached("blink"), nullptr) << "names the later file does not define stay";
}

TEST_F(AnimatePackerTest, FindsTheFileThroughTheSearchPaths) {
    pk::FileUtils* files = pk::FileUtils::getInstance();
    // The search paths belong to the shared FileUtils. They are put back right after the load, so
    // that later tests find their files as before.
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({DIR});
    packer.loadAnimations("spin.xml");
    files->setSearchPaths(saved);
    EXPECT_NE(cached("spin"), nullptr);
    EXPECT_NE(pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_01.png"), nullptr);
}

TEST_F(AnimatePackerTest, BadFilesLoadNothing) {
    // One file does not exist and the other cannot be read to its end. Both must leave one log
    // line with the file's name, and no animation, entry, sheet or frame.
    const struct {
        const char* file;
        const char* logged;
    } cases[] = {{"missing.xml", "missing.xml"}, {"broken.xml", "broken.xml"}};
    for (const auto& c : cases) {
        pktest::LogCapture log;
        packer.loadAnimations((DIR + c.file).c_str());
        EXPECT_TRUE(log.oneLineWith({c.logged})) << c.file << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        // Checked in the engine's cache here and in the packer just below, since a load could
        // leave a partial entry in either of them.
        EXPECT_EQ(cached("half_read"), nullptr) << c.file;
        EXPECT_EQ(packer.getAnime("half_read"), nullptr) << c.file;
        EXPECT_EQ(pk::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_01.png"), nullptr) << c.file;
        EXPECT_TRUE(packer.getPlists(DIR + c.file).empty()) << c.file;
    }
    pktest::LogCapture log;
    // A null path returns quietly, without even the log line that a missing file gets.
    packer.loadAnimations(nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnimatePackerTest, UnknownFrameIsLeftOutWithALineNamingIt) {
    pktest::LogCapture log;
    packer.loadAnimations((DIR + "unknown_frame.xml").c_str());
    ASSERT_NE(cached("gappy"), nullptr);
    // The animation is still cached with the frames that were found; one bad name does not reject
    // the whole entry.
    EXPECT_EQ(cached("gappy")->getFrames().size(), 2u);
    ASSERT_EQ(log.lines().size(), 2u);
    // The line must name both the file and the frame, so that whoever edits the animation can find
    // the mistake.
    EXPECT_NE(log.lines()[0].find("unknown_frame.xml"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("not_in_any_sheet.png"), std::string::npos) << log.lines()[0];
}

// The files the game loads at launch define what the effects look up.
TEST_F(AnimatePackerTest, GameResourcesDefineTheirAnimations) {
    const std::string hd = std::string(PK_SOURCE_DIR) + "/Resources/hd/";
    packer.loadAnimations((hd + "eff_thunder.xml").c_str());
    packer.loadAnimations((hd + "eff_fever.xml").c_str());
    pk::Animation* thunder = cached("thunder");
    ASSERT_NE(thunder, nullptr);
    // An unknown frame would be left out of the animation, so equal counts show that each listed
    // frame was found.
    EXPECT_EQ(thunder->getFrames().size(), packer.getAnime("thunder")->spriteFrames.size());
    // A missing or unreadable delay reads as 0 and would give a duration of 0.
    EXPECT_GT(thunder->getDuration(), 0);
    // Goes through the frame names of both files, so that a sheet lacking a single picture is
    // reported with the file and the frame.
    for (const char* file : {"eff_thunder.xml", "eff_fever.xml"})
        for (const std::string& frame : packer.getFrameNames(hd + file))
            EXPECT_NE(pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr)
                << file << " " << frame;
}
