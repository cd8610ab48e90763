/*
 * Replaces whole files by writing a temporary one and renaming it over the target, and skips the
 * write when the content is already there. Without a worker, the write and its callback both
 * happen inside writeReplacing. With one, the worker writes and queues the result, and the
 * callback waits until deliverFinished or flush runs, on the thread that calls it.
 */
#include <pk/files/FileWriter.h>

#include <pk/base/Log.h>
#include <pk/base/WorkQueue.h>
#include <pk/files/FileUtils.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace pk {
namespace {

using Bytes = std::vector<uint8_t>;

/// How a write ended: empty when the bytes are on disk, else why not.
using Problem = std::string;

bool holdsExactly(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // One byte more than expected tells a longer file apart.
    Bytes current(bytes.size() + 1);
    // If 10 bytes are expected and the file has 12, 11 are read and the sizes differ.
    current.resize(std::fread(current.data(), 1, current.size(), file));
    std::fclose(file);
    return current == bytes;
}

// Data reaches the disk before the rename makes it the file, so a power loss cannot leave a
// renamed but empty record behind.
bool writeAndSync(FILE* file, const Bytes& bytes) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before "&& written" so that it runs even after a failure; the file is thus
    // closed in every case.
    written = std::fflush(file) == 0 && written;
    written = fsync(fileno(file)) == 0 && written;
    return std::fclose(file) == 0 && written;
}

Problem replaceFile(const std::string& path, const Bytes& bytes) {
    if (holdsExactly(path, bytes)) return {};
    const std::string temporary = FileWriter::temporaryPathOf(path);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return std::strerror(errno);
    if (!writeAndSync(file, bytes) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Read before the remove, which may itself set errno.
        Problem problem = std::strerror(errno);
        std::remove(temporary.c_str());
        return problem;
    }
    // Comes after the rename, so the callback finds the new file in place.
    FileUtils::getInstance()->flushWritablePath();
    return {};
}

struct Finished {
    std::string path;
    Problem problem;
    std::function<void(bool)> done;
};

void deliver(const Finished& write) {
    if (!write.problem.empty()) log("%s: cannot write (%s)", write.path.c_str(), write.problem.c_str());
    if (write.done) write.done(write.problem.empty());
}

} // namespace

struct FileWriter::Impl {
    std::unique_ptr<WorkQueue> worker;
    std::mutex mutex;
    std::deque<Finished> finished;
};

FileWriter::FileWriter() : impl_(new Impl) {}

FileWriter* FileWriter::getInstance() {
    static FileWriter* instance = new FileWriter();
    return instance;
}

void FileWriter::writeReplacing(const std::string& path, std::vector<uint8_t> bytes, std::function<void(bool)> done) {
    if (!impl_->worker) {
        deliver({path, replaceFile(path, bytes), std::move(done)});
        return;
    }
    impl_->worker->post([this, path, bytes = std::move(bytes), done = std::move(done)]() mutable {
        Problem problem = replaceFile(path, bytes);
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->finished.push_back({path, std::move(problem), std::move(done)});
    });
}

std::string FileWriter::temporaryPathOf(const std::string& path) { return path + ".tmp"; }

void FileWriter::setWritesOnWorker(bool onWorker) {
    if (onWorker == bool(impl_->worker)) return;
    // Must come before the worker is replaced: it waits for the posted writes and delivers their
    // results.
    flush();
    impl_->worker = onWorker ? std::make_unique<WorkQueue>(1) : nullptr;
}

void FileWriter::flush() {
    // A job queues its result before it ends, so once the worker is idle the results of all posted
    // writes are there to deliver.
    if (impl_->worker) impl_->worker->waitIdle();
    deliverFinished();
}

void FileWriter::deliverFinished() {
    // Called every frame, which mostly finishes no write: an empty vector costs no allocation.
    std::vector<Finished> finished;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        std::move(impl_->finished.begin(), impl_->finished.end(), std::back_inserter(finished));
        impl_->finished.clear();
    }
    // The lock is released by now, so a callback may start another write or call flush without a
    // deadlock.
    for (const Finished& write : finished) deliver(write);
}

} // namespace pk
