/*
 * Checks how the shared FileUtils object finds names, reads files and manages its writable folder.
 * Each test gets its own temporary resource root, fills it through write(), and compares the path
 * or bytes that FileUtils gives with what was put there. The object outlives the tests, so
 * whatever one changes would be seen by the next. TearDown undoes the root, the search paths and
 * the fixed flag; a test that changes the writable folder, the program name or the flush hook has
 * to put it back itself.
 */
#include <pk/app/Application.h>
#include <pk/backend/WritableFlush.h>
#include <pk/files/FileUtils.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A resource root in a fresh temp folder; restores the shared FileUtils state afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs that happen at the same time out of each
        // other's folder.
        root_ = fs::temp_directory_path() / ("pk_files_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that stopped before TearDown may have left a folder under the same name,
        // and its files would be found by the lookups.
        fs::remove_all(root_);
        fs::create_directories(root_);
        files_->setResourceRoot(root_.string());
        files_->setSearchPaths({});
    }
    void TearDown() override {
        files_->setResourcesFixed(false);
        files_->setSearchPaths({});
        files_->setResourceRoot("");
        fs::remove_all(root_);
    }
    // Returns the full path, which is what a lookup of the file is expected to give. Missing
    // folders are created and an existing file is replaced. The temporary stream closes at the end
    // of its statement, so the content is on hand for reading when the path is returned.
    std::string write(const std::string& relative, const std::string& content = "x") {
        fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    pk::FileUtils* files_ = pk::FileUtils::getInstance();
    fs::path root_;
};

TEST_F(FileUtilsTest, SearchPathsComeFirstThenTheRoot) {
    std::string hdSheet = write("hd/board_edge.plist");
    write("board_edge.plist");
    std::string sound = write("sounds/x.mp3");
    std::string nested = write("hd/x.plist");
    files_->setSearchPaths({"hd"});

    struct Case {
        const char* name;
        std::string expected;
    };
    // "board_edge.plist" is in both places and the search path wins. "hd/x.plist" does not exist
    // below "hd" itself, so it is found from the root. A missing or empty name gives an empty
    // path.
    const Case cases[] = {
        {"board_edge.plist", hdSheet}, {"sounds/x.mp3", sound}, {"hd/x.plist", nested}, {"missing.plist", ""}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(files_->fullPathForFilename(c.name), c.expected) << c.name;
}

TEST_F(FileUtilsTest, SearchPathsKeepTheirOrderAndCanBeReplaced) {
    write("a/f.txt", "a");
    std::string inB = write("b/f.txt", "b");
    // A search path works with or without its closing slash, and the resulting path has no doubled
    // one.
    files_->setSearchPaths({"b/", "a"});
    EXPECT_EQ(files_->fullPathForFilename("f.txt"), inB);
    files_->setSearchPaths({"a"});
    EXPECT_EQ(files_->getStringFromFile("f.txt"), "a");
    // An added path goes to the end of the list, so "a" still answers first.
    files_->addSearchPath("b");
    EXPECT_EQ(files_->getStringFromFile("f.txt"), "a");
}

TEST_F(FileUtilsTest, AbsoluteNamesAndAbsoluteSearchPathsAreTakenAsTheyAre) {
    std::string outside = write("elsewhere/abs.txt", "abs");
    EXPECT_EQ(files_->fullPathForFilename(outside), outside);
    EXPECT_EQ(files_->fullPathForFilename(outside + ".missing"), "");
    // The bare name is not in the root itself, only in "elsewhere", so it can be found only
    // through the absolute search path.
    files_->setSearchPaths({(root_ / "elsewhere").string()});
    EXPECT_EQ(files_->fullPathForFilename("abs.txt"), outside);
}

// What a second look finds once the disk or the search paths changed after the first. Each case
// starts with the search path "a" and, unless it is the one that appears, "a/f.txt".
TEST_F(FileUtilsTest, FixedResourcesAreLookedForOnceUntilTheSearchPathsChange) {
    const std::string inA = (root_ / "a/f.txt").string(), save = (root_ / "saves/game.sav").string();
    // `change` runs between two lookups of `name`, and `second` is what the later lookup must
    // return.
    struct Case {
        const char* what;
        bool fixed;
        std::string name;
        std::function<void()> change;
        std::string second;
    } cases[] = {
        {"a file that appears, not fixed", false, "new.txt", [&] { write("a/new.txt"); },
         (root_ / "a/new.txt").string()},
        {"a file that goes, not fixed", false, "f.txt", [&] { fs::remove(inA); }, ""},
        {"a file that goes, fixed", true, "f.txt", [&] { fs::remove(inA); }, inA},
        {"a search path put in front, fixed", true, "f.txt",
         [&] {
             write("b/f.txt");
             files_->setSearchPaths({"b", "a"});
         },
         (root_ / "b/f.txt").string()},
        {"a search path added, fixed", true, "g.txt",
         [&] {
             write("b/g.txt");
             // "g.txt" was nowhere at the first lookup, so a remembered miss has to be forgotten
             // here as well as a remembered path.
             files_->addSearchPath("b");
         },
         (root_ / "b/g.txt").string()},
        {"a saved file written during the run, fixed", true, save, [&] { write("saves/game.sav"); }, save},
    };
    for (const Case& c : cases) {
        // Earlier cases leave files behind, such as "b/f.txt", which would otherwise answer for a
        // later case.
        for (const char* folder : {"a", "b", "saves"}) fs::remove_all(root_ / folder);
        write("a/f.txt");
        files_->setSearchPaths({"a"});
        files_->setResourcesFixed(c.fixed);
        // The result is not used: this lookup is there to give FileUtils an answer that it may
        // remember. In the last case it misses an absolute path, and that miss must not stick even
        // with fixed resources.
        files_->fullPathForFilename(c.name);
        c.change();
        EXPECT_EQ(files_->fullPathForFilename(c.name), c.second) << c.what;
        files_->setResourcesFixed(false);
    }
}

TEST_F(FileUtilsTest, DirectoriesAreNotFiles) {
    fs::create_directories(root_ / "hd" / "folder");
    files_->setSearchPaths({"hd"});
    EXPECT_FALSE(files_->isFileExist("folder"));
    EXPECT_FALSE(files_->getDataFromFile("folder"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesIncludingZeroBytes) {
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a". The six bytes are a, 0, b, CR, LF and 0xff.
    const std::string content("a\0b\r\n\xff", 6);
    write("bin.dat", content);
    auto bytes = files_->getDataFromFile("bin.dat");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
    write("empty.dat", "");
    // An empty file is a result with no bytes in it, which differs from the missing file below,
    // where there is no result at all.
    ASSERT_TRUE(files_->getDataFromFile("empty.dat"));
    EXPECT_TRUE(files_->getDataFromFile("empty.dat")->empty());
    EXPECT_FALSE(files_->getStringFromFile("nope.dat"));
}

TEST_F(FileUtilsTest, RelativeFilesResolveBesideTheirNeighbour) {
    struct Case {
        const char* name;
        const char* relativeTo;
        const char* expected;
    };
    // The name takes the place of whatever follows the neighbour's last slash. An absolute name
    // ignores the neighbour, and a neighbour without a folder adds nothing.
    const Case cases[] = {
        {"sheet.png", "/res/hd/sheet.plist", "/res/hd/sheet.png"},
        {"sub/a.png", "/res/hd/sheet.plist", "/res/hd/sub/a.png"},
        {"/abs/a.png", "/res/hd/sheet.plist", "/abs/a.png"},
        {"a.png", "sheet.plist", "a.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(files_->fullPathFromRelativeFile(c.name, c.relativeTo), c.expected);
}

TEST_F(FileUtilsTest, WritablePathEndsWithASeparatorAndIsCreated) {
    std::string previous = files_->getWritablePath();
    files_->setWritablePath((root_ / "data" / "nested").string());
    std::string writable = files_->getWritablePath();
    EXPECT_EQ(writable, (root_ / "data" / "nested").string() + "/");
    EXPECT_TRUE(fs::is_directory(writable));
    // The old path already ends with a slash, and setting it again must not add a second one.
    files_->setWritablePath(previous);
    EXPECT_EQ(files_->getWritablePath(), previous);
    EXPECT_EQ(previous.back(), '/');
}

TEST_F(FileUtilsTest, TheDefaultWritableFolderIsNamedAfterTheProgram) {
    const std::string previous = files_->getWritablePath();
    // An empty path brings back the default. The program name is set after that and still counts,
    // since the folder is only asked for on the line that follows.
    files_->setWritablePath("");
    pk::Application::setProgramName({"pk_files_demo", "Demo"});
    const std::string writable = files_->getWritablePath();
    EXPECT_EQ(writable, (fs::temp_directory_path() / "pk_files_demo").string() + "/");
    EXPECT_TRUE(fs::is_directory(writable));
    // This folder lies outside the test's root, so TearDown would not remove it.
    fs::remove_all(writable);
    pk::Application::setProgramName({});
    files_->setWritablePath(previous);
}

TEST_F(FileUtilsTest, FlushRunsTheBackendsFlushFromAnyThreadAndNothingWithoutOne) {
    files_->flushWritablePath();
    int flushes = 0;
    pk::setWritableFlush([&flushes] { ++flushes; });
    files_->flushWritablePath();
#ifdef __EMSCRIPTEN__
    files_->flushWritablePath(); // the browser build has no threads
#else
    std::thread saver([this] { files_->flushWritablePath(); });
    // Joining first makes the worker's increment visible to this thread before the count is read.
    saver.join();
#endif
    EXPECT_EQ(flushes, 2);
    // The hook refers to a local variable, so it must be gone before the test returns.
    pk::setWritableFlush({});
    files_->flushWritablePath();
    EXPECT_EQ(flushes, 2);
}

} // namespace
