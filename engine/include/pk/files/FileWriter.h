#pragma once
// Whole-file writes of the writable directory's files. A write replaces the file in one step (a
// temporary beside it is written and synced, then renamed over it), so a write cut short at any
// moment, by a failure or a kill, leaves the previous or the new file whole. The bytes are the
// caller's as they were when asked; writes land in the order they were asked for.
//
// Synchronous until a backend moves the writes to a worker thread (the window does, so that a
// sync never holds up a frame); the backend then flushes before the program ends and when the
// application goes to the background, where a phone may end it without asking. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pk {

class FileWriter {
public:
    static FileWriter* getInstance();

    /// Replaces the file at `path` with `bytes`; a file that already holds exactly these bytes is
    /// left alone. `done` (may be empty) hears true once the bytes are on disk, false after one
    /// log line naming the file when they could not be written; always on the main thread: before
    /// this returns when synchronous, else from deliverFinished or flush.
    void writeReplacing(const std::string& path, std::vector<uint8_t> bytes,
                        std::function<void(bool written)> done = {});
    /// True moves the writes to one worker thread; false (after a flush) brings them back.
    void setWritesOnWorker(bool onWorker);
    /// Returns once every write asked for so far has finished, after delivering their results.
    void flush();
    /// Delivers the results of the writes that have finished (the frame loop calls this).
    void deliverFinished();
    /// The temporary file a write of `path` goes through before it is renamed over it.
    static std::string temporaryPathOf(const std::string& path);

private:
    FileWriter();
    struct Impl;
    Impl* impl_;
};

} // namespace pk
