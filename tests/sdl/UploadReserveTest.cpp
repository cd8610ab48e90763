// The first frame's texture memory, faulted in on a worker: once handed over, the next large blocks
// are made in it, resident before anyone touches them; the worker never writes into memory given
// out; and once the reserve ends, large blocks get mappings of their own again.

#include <pk/sdl/UploadReserve.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// A sanitizer's allocator takes the place of glibc's, and ignores what the reserve tells it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PK_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(PK_OWN_ALLOCATOR)
#define PK_GLIBC_HEAP 1
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using namespace pk;

constexpr size_t MIB = 1024 * 1024;

#ifdef PK_GLIBC_HEAP
size_t pageSize() { return size_t(sysconf(_SC_PAGESIZE)); }

// The share of the pages of [block, block + bytes) that are resident.
double residentShare(const void* block, size_t bytes) {
    const char* first = static_cast<const char*>(block) - reinterpret_cast<uintptr_t>(block) % pageSize();
    const size_t span = size_t(static_cast<const char*>(block) + bytes - first);
    std::vector<unsigned char> pages((span + pageSize() - 1) / pageSize());
    if (mincore(const_cast<char*>(first), span, pages.data()) != 0) return -1;
    size_t resident = 0;
    for (unsigned char page : pages) resident += page & 1;
    return double(resident) / double(pages.size());
}
#endif

TEST(UploadReserve, HandedOverItIsWhereTheNextLargeBlocksAreMadeAlreadyResident) {
#ifndef PK_GLIBC_HEAP
    GTEST_SKIP() << "large blocks come from the heap only with glibc's allocator";
#else
    keepLargeBlocksInOwnMappings();
    constexpr size_t PICTURE = 3 * MIB;
    // Without it, a large block is a fresh mapping: its pages fault in one by one as it is written.
    void* fresh = std::malloc(PICTURE);
    EXPECT_LT(residentShare(fresh, PICTURE), 0.01);
    std::free(fresh);
    WorkQueue workers(1);
    {
        UploadReserve reserve(8 * MIB, workers);
        EXPECT_EQ(reserve.size(), 8 * MIB);
        workers.waitIdle();
        reserve.handOver();
        EXPECT_EQ(reserve.size(), 0u);
        void* copy = std::malloc(PICTURE);
        EXPECT_EQ(residentShare(copy, PICTURE), 1.0) << "the driver's copy would fault page by page";
        std::free(copy);
    }
    // Once it ends, what was left of it is no longer held.
    workers.waitIdle();
    void* later = std::malloc(PICTURE);
    EXPECT_LT(residentShare(later, PICTURE), 0.01);
    std::free(later);
#endif
}

TEST(UploadReserve, CalledOffEarlyTheWorkerNeverWritesIntoMemoryGivenOut) {
// Under a sanitizer the memory is not served again, but a write after the hand-over is reported.
#ifndef __GLIBC__
    GTEST_SKIP() << "large blocks come from the heap only with glibc's allocator";
#else
    struct Case {
        const char* name;
        std::chrono::milliseconds workerBusy; // a task ahead of the faulting
        std::chrono::milliseconds beforeHandOver;
    };
    const Case cases[] = {
        {"still queued behind other work", std::chrono::milliseconds(50), std::chrono::milliseconds(0)},
        {"halfway through its pages", std::chrono::milliseconds(0), std::chrono::milliseconds(2)},
        {"done", std::chrono::milliseconds(0), std::chrono::milliseconds(200)},
    };
    constexpr size_t RESERVED = 24 * MIB;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keepLargeBlocksInOwnMappings();
        WorkQueue workers(1);
        workers.post([busy = c.workerBusy] { std::this_thread::sleep_for(busy); });
        UploadReserve reserve(RESERVED, workers);
        std::this_thread::sleep_for(c.beforeHandOver);
        reserve.handOver();
        std::vector<unsigned char*> given;
        for (size_t at = 0; at < RESERVED; at += 4 * MIB) {
            given.push_back(static_cast<unsigned char*>(std::malloc(4 * MIB)));
            std::memset(given.back(), 0xAB, 4 * MIB);
        }
        workers.waitIdle();
        for (unsigned char* block : given) {
            bool kept = true;
            for (size_t at = 0; at < 4 * MIB && kept; ++at) kept = block[at] == 0xAB;
            EXPECT_TRUE(kept) << "a byte given out was written after the hand-over";
            std::free(block);
        }
    }
    keepLargeBlocksInOwnMappings();
#endif
}

TEST(UploadReserve, SizesItCannotServeFromTheHeapHoldNothingOrWhatItCan) {
    WorkQueue workers(1);
    UploadReserve nothing(0, workers);
    EXPECT_EQ(nothing.size(), 0u);
    nothing.handOver();
    UploadReserve huge(SIZE_MAX, workers);
#if defined(__GLIBC__)
    EXPECT_GT(huge.size(), 0u);
    EXPECT_LT(huge.size(), 32 * MIB);
#else
    EXPECT_EQ(huge.size(), 0u);
#endif
    huge.handOver();
    huge.handOver();
    EXPECT_EQ(huge.size(), 0u);
    keepLargeBlocksInOwnMappings();
}

} // namespace
