// Writes of the writable directory's files, inline and on the worker thread: writes land in the
// order asked, a flush waits for every pending one, a failed write leaves the previous file whole
// and says so in one line, a file that already holds the bytes is not written again, and a switch
// back inline leaves nothing pending.

#include "support/LogCapture.h"
#include "support/TempPath.h"

#include <pk/files/FileWriter.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using pk::FileWriter;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class FileWriterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { writer()->setWritesOnWorker(GetParam()); }
    void TearDown() override { writer()->setWritesOnWorker(false); }
    static FileWriter* writer() { return FileWriter::getInstance(); }
    static fs::path path(const std::string& name) {
        return pktest::tempPath(name + (GetParam() ? "-worker" : "-inline"));
    }
};

TEST_P(FileWriterTest, WritesInTheOrderAsked) {
    const fs::path file = path("ordered.sav");
    std::vector<int> heard;
    for (int i = 0; i < 20; ++i) {
        writer()->writeReplacing(file.string(), Bytes(size_t(100 + i), uint8_t(i)), [&heard, i](bool written) {
            EXPECT_TRUE(written);
            heard.push_back(i);
        });
    }
    writer()->flush();
    EXPECT_EQ(contents(file), Bytes(119, 19)) << "the last write asked for is the file";
    std::vector<int> inOrder(20);
    for (int i = 0; i < 20; ++i) inOrder[size_t(i)] = i;
    EXPECT_EQ(heard, inOrder);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_P(FileWriterTest, FlushWaitsForAPendingWrite) {
    // Large enough that the worker is still at it when the flush comes.
    const fs::path file = path("pending.sav");
    const Bytes big(32 << 20, 7);
    bool heard = false;
    writer()->writeReplacing(file.string(), big, [&heard](bool written) { heard = written; });
    writer()->flush();
    EXPECT_TRUE(heard);
    EXPECT_EQ(fs::file_size(file), big.size());
}

TEST_P(FileWriterTest, AFailedWriteLeavesThePreviousFileWhole) {
    const fs::path file = path("failing.sav");
    std::ofstream(file, std::ios::binary) << "previous";
    // The temporary file cannot be created: a directory is in its way.
    fs::create_directory(file.string() + ".tmp");
    pktest::LogCapture log;
    int heard = 0;
    writer()->writeReplacing(file.string(), Bytes{'n', 'e', 'w'}, [&heard](bool written) { heard = written ? 1 : -1; });
    writer()->flush();
    EXPECT_EQ(heard, -1);
    EXPECT_EQ(contents(file), (Bytes{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    EXPECT_TRUE(log.oneLineWith({file.string(), "cannot write"})) << (log.lines().empty() ? "" : log.lines()[0]);
    fs::remove(file.string() + ".tmp");
}

TEST_P(FileWriterTest, TheSameBytesAreNotWrittenAgain) {
    const fs::path file = path("unchanged.sav");
    writer()->writeReplacing(file.string(), Bytes{1, 2, 3});
    writer()->flush();
    const ino_t first = inodeOf(file);
    bool heard = false;
    writer()->writeReplacing(file.string(), Bytes{1, 2, 3}, [&heard](bool written) { heard = written; });
    writer()->flush();
    EXPECT_TRUE(heard) << "an unchanged file counts as written";
    EXPECT_EQ(inodeOf(file), first) << "a rewrite would have renamed a new file over it";
    writer()->writeReplacing(file.string(), Bytes{1, 2});
    writer()->flush();
    EXPECT_EQ(contents(file), (Bytes{1, 2})) << "a shorter record is a change";
}

#ifdef __EMSCRIPTEN__
// The browser build has no threads: its saves are always written inline.
constexpr bool WRITES_ON_WORKER[] = {false};
#else
constexpr bool WRITES_ON_WORKER[] = {false, true};
#endif

INSTANTIATE_TEST_SUITE_P(InlineAndOnTheWorker, FileWriterTest, ::testing::ValuesIn(WRITES_ON_WORKER),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Worker" : "Inline"; });

#ifndef __EMSCRIPTEN__
TEST(FileWriterOnWorker, ResultsArriveOnlyWhenDelivered) {
    FileWriter* writer = FileWriter::getInstance();
    writer->setWritesOnWorker(true);
    bool heard = false;
    writer->writeReplacing(pktest::tempPath("delivered.sav").string(), Bytes{9}, [&heard](bool) { heard = true; });
    EXPECT_FALSE(heard) << "the caller's code runs on its own thread, not the worker's";
    writer->flush();
    EXPECT_TRUE(heard);
    writer->setWritesOnWorker(false);
}

// Bringing the writes back inline finishes what the worker still holds and answers its callers
// there and then: nothing is left waiting for a flush that inline writes never need.
TEST(FileWriterOnWorker, SwitchingBackInlineDeliversThePendingWrites) {
    FileWriter* writer = FileWriter::getInstance();
    const fs::path file = pktest::tempPath("switched.sav");
    std::vector<int> heard;
    writer->setWritesOnWorker(true);
    writer->writeReplacing(file.string(), Bytes{1}, [&heard](bool written) { heard.push_back(written ? 1 : -1); });
    writer->writeReplacing(file.string(), Bytes{2}, [&heard](bool written) { heard.push_back(written ? 2 : -2); });
    writer->setWritesOnWorker(false);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(contents(file), (Bytes{2}));

    writer->writeReplacing(file.string(), Bytes{3}, [&heard](bool written) { heard.push_back(written ? 3 : -3); });
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3})) << "an inline write answers after the pending ones";
    EXPECT_EQ(contents(file), (Bytes{3}));
}
#endif

} // namespace
