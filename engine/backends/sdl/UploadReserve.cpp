// Backend contract (engine/backend/README.md): none of its own; the first frame's uploads (item 5)
// made in memory already resident, shown by
// UploadReserve.HandedOverItIsWhereTheNextLargeBlocksAreMadeAlreadyResident and
// UploadReserve.CalledOffEarlyTheWorkerNeverWritesIntoMemoryGivenOut.

#include <pk/sdl/UploadReserve.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pk {

namespace {

#ifdef __GLIBC__
constexpr int OWN_MAPPING_BYTES = 256 * 1024;
// glibc's own figures: the largest threshold it takes (32 MiB on 64 bits) and its default trim.
constexpr int HEAP_SERVES_UP_TO = 4 * 1024 * 1024 * int(sizeof(long));
constexpr int DEFAULT_TRIM_BYTES = 128 * 1024;
// Faulted in a stretch at a time, so that a hand-over stops it soon.
constexpr size_t STRETCH_BYTES = 1024 * 1024;

// One call per stretch where the kernel takes it (Linux 5.14 on): about a third cheaper than a
// fault per page; else a write per page. The pages the stretch only partly covers are written.
void faultIn(char* from, size_t bytes, size_t page) {
    volatile char* touched = from;
#ifdef MADV_POPULATE_WRITE
    char* start = from + (page - reinterpret_cast<uintptr_t>(from) % page) % page;
    char* end = from + bytes - reinterpret_cast<uintptr_t>(from + bytes) % page;
    if (end > start && madvise(start, size_t(end - start), MADV_POPULATE_WRITE) == 0) {
        touched[0] = 0;
        touched[bytes - 1] = 0;
        return;
    }
#endif
    for (size_t at = 0; at < bytes; at += page) touched[at] = 0;
    touched[bytes - 1] = 0;
}
#endif

} // namespace

void keepLargeBlocksInOwnMappings() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, OWN_MAPPING_BYTES);
#endif
}

UploadReserve::UploadReserve(size_t bytes, WorkQueue& workers) : workers_(workers) {
#ifdef __GLIBC__
    bytes_ = std::min(bytes, size_t(HEAP_SERVES_UP_TO - OWN_MAPPING_BYTES));
    if (bytes_ == 0) return;
    // Freed, the reserve must stay in the heap even where it lies at the top, until the uploads
    // are made; glibc serves a large block from free heap memory before it maps any.
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    mallopt(M_MMAP_THRESHOLD, HEAP_SERVES_UP_TO);
    memory_ = static_cast<char*>(std::malloc(bytes_));
    keepLargeBlocksInOwnMappings();
    if (!memory_) return;
    faulting_ = std::make_shared<Faulting>();
    faulted_ = faulting_->done.get_future();
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    workers.post([faulting = faulting_, memory = memory_, bytes = bytes_, page] {
        int queued = QUEUED;
        if (!faulting->state.compare_exchange_strong(queued, FAULTING)) return;
        for (size_t at = 0; at < bytes && !faulting->stop.load(std::memory_order_relaxed); at += STRETCH_BYTES)
            faultIn(memory + at, std::min(STRETCH_BYTES, bytes - at), page);
        faulting->done.set_value();
    });
#else
    (void)bytes;
#endif
}

UploadReserve::~UploadReserve() {
    handOver();
#ifdef __GLIBC__
    if (bytes_ == 0) return;
    mallopt(M_TRIM_THRESHOLD, DEFAULT_TRIM_BYTES);
    // What the uploads left of the reserve goes back to the system, off the main thread.
    workers_.post([] { malloc_trim(0); });
#endif
}

void UploadReserve::handOver() {
    if (!memory_) return;
    int queued = QUEUED;
    if (!faulting_->state.compare_exchange_strong(queued, CALLED_OFF)) {
        // The worker must be done with the memory before anything else may be given it.
        faulting_->stop = true;
        faulted_.wait();
    }
    std::free(memory_);
    memory_ = nullptr;
}

} // namespace pk
