// The score service's replay workers, with the built plonkit: a run through a worker answers as
// the program started afresh would, and neither a run held to its limits nor a worker that died
// stops the next run.

#include <gtest/gtest.h>

#include "ReplayWorkers.h"
#include "support/TempPath.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A path that cannot be opened gives an empty string, not an
// error, so workers() can read the files of a process that has just gone, and two runs that both
// leave no file compare as equal.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A headless run of a fresh data directory, with its dump beside it.
std::vector<std::string> headless(const fs::path& dir, std::vector<std::string> more) {
    // Makes both levels, since the dump goes into dir itself, and accepts directories that are
    // already there. A test may therefore run twice in one directory, the second run finding the
    // data the first left.
    fs::create_directories(dir / "data");
    // The program's path comes first because runDirectly() executes argv[0]. The same list goes
    // into a request, so both ways of running see the same arguments.
    std::vector<std::string> arguments{PK_PLONKIT_PROGRAM, "--headless",
                                       "--mode",           "classic",
                                       "--seed",           "5",
                                       "--data-dir",       (dir / "data").string(),
                                       "--dump-state",     (dir / "dump.json").string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Returns the raw status from waitpid, not the exit code, so that it compares directly with what
// the pool's run() gives and can be taken apart with WIFEXITED or WIFSIGNALED.
int runDirectly(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which must stay unchanged until execv. The list
    // is built before the fork, and execv needs the null pointer at its end.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Only the child's streams are redirected; the test's own output is untouched.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit ends the child without running the test program's
        // exit handlers or flushing its copied buffers a second time.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The wall clock limit is three times the CPU limit: 30 seconds for the default of 10, and 3
// seconds for a limit of 1. The memory limit keeps the default of ReplayRequest.
ReplayRequest request(std::vector<std::string> arguments, uint32_t cpuSeconds = 10) {
    ReplayRequest r;
    r.arguments = std::move(arguments);
    r.cpuSeconds = cpuSeconds;
    r.wallSeconds = 3 * cpuSeconds;
    return r;
}

// This process's children that are replay workers.
std::vector<pid_t> workers() {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only directories with all-digit names under /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The line starts with pid, command, state and parent pid. If the process ended after the
        // listing, the text is empty and parent stays 0, which never matches this process.
        std::istringstream stat(slurp(entry.path() / "stat"));
        std::string pid, command, state;
        pid_t parent = 0;
        stat >> pid >> command >> state >> parent;
        // The command line separates its arguments with zero bytes, which std::string keeps, so
        // find() searches them all. A dead child not yet reaped has an empty command line and is
        // not counted.
        if (parent == getpid() && slurp(entry.path() / "cmdline").find("--replay-worker") != std::string::npos)
            found.push_back(std::stoi(pid));
    }
    return found;
}

TEST(ReplayWorkers, ARunAnswersAsTheProgramStartedAfreshWould) {
    const fs::path input = pktest::tempPath("worker-input.txt");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a run opens it.
    std::ofstream(input) << "3.000000 key space\n3.500000 key left\n4.000000 key up\n5.000000 key space\n";
    struct Case {
        const char* name;
        std::vector<std::string> more;
    } cases[] = {
        {"a game with input", {"--frames", "600", "--input", input.string()}},
        {"a usage error", {"--frames", "many"}},
        {"an unreadable input file", {"--frames", "60", "--input", "/nonexistent/input.txt"}},
    };
    // A single pool of one serves all three cases in turn, so anything a run left behind in the
    // worker would show up as a difference in the next case.
    ReplayWorkers pool(PK_PLONKIT_PROGRAM, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each side gets its own directory; otherwise the second run would start from the first
        // one's save.
        const fs::path direct = pktest::tempPath(std::string("direct-") + c.name);
        const fs::path worked = pktest::tempPath(std::string("worked-") + c.name);
        const int expected = runDirectly(headless(direct, c.more));
        EXPECT_EQ(pool.run(request(headless(worked, c.more))), expected);
        EXPECT_EQ(slurp(worked / "dump.json"), slurp(direct / "dump.json"));
        EXPECT_EQ(slurp(worked / "data" / "classic.sav"), slurp(direct / "data" / "classic.sav"));
    }
}

TEST(ReplayWorkers, ARunOverItsTimeIsStoppedAndTheWorkerServesTheNext) {
    ReplayWorkers pool(PK_PLONKIT_PROGRAM, 1);
    const fs::path dir = pktest::tempPath("worker-long");
    // Far more frames than one CPU second allows, so the limits must end the run. The signal shows
    // up in the run's status.
    const int stopped = pool.run(request(headless(dir, {"--frames", "100000000"}), 1));
    ASSERT_TRUE(WIFSIGNALED(stopped));
    // On a crowded machine the run's wall clock (SIGALRM) may come before its CPU time is spent.
    EXPECT_TRUE(WTERMSIG(stopped) == SIGXCPU || WTERMSIG(stopped) == SIGKILL || WTERMSIG(stopped) == SIGALRM)
        << WTERMSIG(stopped);
    // Taken after the stopped run. The same pids after the next run mean that no worker had to be
    // started for it.
    const std::vector<pid_t> before = workers();
    EXPECT_EQ(pool.run(request(headless(dir, {"--frames", "60"}))), 0);
    EXPECT_EQ(workers(), before);
}

TEST(ReplayWorkers, AWorkerThatDiedIsReplaced) {
    ReplayWorkers pool(PK_PLONKIT_PROGRAM, 1);
    const fs::path dir = pktest::tempPath("worker-killed");
    ASSERT_EQ(pool.run(request(headless(dir, {"--frames", "60"}))), 0);
    const std::vector<pid_t> first = workers();
    ASSERT_EQ(first.size(), 1u);
    // The loop below waits until the process is gone or is a zombie (state Z), so that the next
    // run meets a worker that is surely dead and not one still dying.
    kill(first.front(), SIGKILL);
    // Reaped by the pool only when it next finds its socket closed.
    while (fs::exists("/proc/" + std::to_string(first.front()) + "/cmdline") &&
           slurp("/proc/" + std::to_string(first.front()) + "/stat").find(" Z ") == std::string::npos)
        std::this_thread::yield();
    EXPECT_EQ(pool.run(request(headless(dir, {"--frames", "60"}))), 0);
    const std::vector<pid_t> then = workers();
    ASSERT_EQ(then.size(), 1u);
    EXPECT_NE(then.front(), first.front());
}

// 127 is also what the child in runDirectly() exits with when execv fails, so a failed start looks
// the same either way.
TEST(ReplayWorkers, AProgramThatCannotBeRunAnswersAsItsStartWould) {
    ReplayWorkers pool("/nonexistent/plonkit", 1);
    const int status = pool.run(request({"/nonexistent/plonkit", "--headless"}));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 127);
}

TEST(ReplayWorkers, RunsAtOnceShareTheWorkers) {
    ReplayWorkers pool(PK_PLONKIT_PROGRAM, 2);
    // The -1 is no successful status, so an element that its thread never filled fails the
    // comparison below. Each thread writes only its own element and the vector keeps its size, so
    // no lock is needed.
    std::vector<int> statuses(6, -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back([&, i] {
            // A directory for each run, as runs at the same time would otherwise write the same
            // save and dump.
            const fs::path dir = pktest::tempPath("worker-shared-" + std::to_string(i));
            statuses[i] = pool.run(request(headless(dir, {"--frames", "120"})));
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(statuses, std::vector<int>(statuses.size(), 0));
    EXPECT_LE(workers().size(), 2u);
}

// What a worker reads from its socket: anything but a whole request is the end, not a crash.
TEST(ReplayRequest, OnlyAWholeRequestIsRead) {
    // The long argument gives the truncated case something to be cut inside, and the empty one at
    // the end checks that a length of zero survives.
    ReplayRequest sent = request({"plonkit", "--headless", std::string(300, 'x'), ""});
    sent.mostMemory = uint64_t{1} << 30;
    // Takes the bytes as writeReplayRequest() puts them on a socket, so the broken requests below
    // can be made from a good one.
    std::string whole;
    {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        ASSERT_TRUE(writeReplayRequest(ends[0], sent));
        // Without this close the read loop would wait for more bytes instead of meeting the end of
        // the stream. The request is small enough to sit in the socket's buffer until then.
        close(ends[0]);
        char buffer[4096];
        for (ssize_t got; (got = read(ends[1], buffer, sizeof buffer)) > 0;) whole.append(buffer, size_t(got));
        close(ends[1]);
    }
    // Sends the bytes and closes the sending end before reading, so a reader that wants more than
    // was sent gets the end of the stream and cannot block.
    auto readBack = [](const std::string& bytes) {
        int ends[2];
        socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
        send(ends[0], bytes.data(), bytes.size(), 0);
        close(ends[0]);
        std::optional<ReplayRequest> got = readReplayRequest(ends[1]);
        close(ends[1]);
        return got;
    };
    const std::optional<ReplayRequest> back = readBack(whole);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->arguments, sent.arguments);
    EXPECT_EQ(back->cpuSeconds, sent.cpuSeconds);
    EXPECT_EQ(back->wallSeconds, sent.wallSeconds);
    EXPECT_EQ(back->mostMemory, sent.mostMemory);

    // The number of arguments is the four bytes at offset 16, after the limits, and the first
    // argument's length is the four bytes at offset 20. Only that one number is changed in each
    // copy, so it promises much more than follows.
    std::string countOfAMillion = whole;
    const uint32_t million = 1000000;
    std::memcpy(countOfAMillion.data() + 16, &million, sizeof million);
    std::string argumentOfAGigabyte = whole;
    const uint32_t gigabyte = 1u << 30;
    std::memcpy(argumentOfAGigabyte.data() + 20, &gigabyte, sizeof gigabyte);
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"nothing", ""},
        {"cut in its limits", whole.substr(0, 6)},
        {"cut in an argument", whole.substr(0, whole.size() - 200)},
        {"a million arguments", countOfAMillion},
        {"an argument of a gigabyte", argumentOfAGigabyte},
    };
    // The cut after 6 bytes ends before the limits do, and dropping the last 200 bytes ends inside
    // the argument of 300 characters.
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(readBack(b.bytes));
    }
}

} // namespace
