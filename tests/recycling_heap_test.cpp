#include "dictfile/recycling_heap.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dictfile/sqlite_handles.h"

namespace tolvek::sqlite {
namespace {

// Each test starts and ends with empty lists, whatever SQLite of the same process left there.
class RecyclingHeapTest : public ::testing::Test {
  protected:
    RecyclingHeapTest() { RecyclingHeap::Release(); }
    ~RecyclingHeapTest() override { RecyclingHeap::Release(); }
};

// Sizes at the edges of the classes, and on both sides of the largest class.
const int kSizes[] = {1,   15,   16,   17,   127,  128,  129,   160,   161,   255,    256,
                      257, 1000, 4095, 4096, 4097, 4200, 65535, 65536, 65537, 1 << 20};

TEST_F(RecyclingHeapTest, BlocksHoldWhatWasAskedAndLittleMore) {
    for (const int size : kSizes) {
        void* block = RecyclingHeap::Allocate(size);
        ASSERT_NE(block, nullptr) << size;
        const int capacity = RecyclingHeap::Size(block);
        EXPECT_EQ(capacity, RecyclingHeap::Roundup(size)) << size;
        EXPECT_GE(capacity, size);
        // Sixteen bytes of rounding at most for small blocks, a quarter above them.
        EXPECT_LE(capacity, size <= 128 ? size + 15 : size + size / 4 + 8) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size;
        std::memset(block, 0xAB, static_cast<std::size_t>(capacity));  // all of it is usable
        RecyclingHeap::Free(block);
    }
    EXPECT_EQ(RecyclingHeap::Allocate(0), nullptr);
    EXPECT_EQ(RecyclingHeap::Allocate(-1), nullptr);
}

TEST_F(RecyclingHeapTest, FreedSmallBlockServesTheNextOfItsClass) {
    void* first = RecyclingHeap::Allocate(200);
    RecyclingHeap::Free(first);
    EXPECT_EQ(RecyclingHeap::Cached(), static_cast<std::size_t>(RecyclingHeap::Roundup(200)));
    EXPECT_EQ(RecyclingHeap::Allocate(193), first);  // the same class: 192 < size <= 224
    EXPECT_EQ(RecyclingHeap::Cached(), 0u);
    RecyclingHeap::Free(first);

    // A large block is not kept.
    void* large = RecyclingHeap::Allocate(RecyclingHeap::kLargestClass + 1);
    RecyclingHeap::Free(large);
    EXPECT_EQ(RecyclingHeap::Cached(), static_cast<std::size_t>(RecyclingHeap::Roundup(200)));
}

TEST_F(RecyclingHeapTest, ListsKeepNoMoreThanTheLimit) {
    const int size = 4096;
    const auto capacity = static_cast<std::size_t>(RecyclingHeap::Roundup(size));
    std::vector<void*> blocks(RecyclingHeap::kCachedLimit / capacity + 10);
    for (void*& block : blocks)
        block = RecyclingHeap::Allocate(size);
    for (void* block : blocks)
        RecyclingHeap::Free(block);
    EXPECT_LE(RecyclingHeap::Cached(), RecyclingHeap::kCachedLimit);
    EXPECT_GT(RecyclingHeap::Cached(), RecyclingHeap::kCachedLimit - capacity);
}

TEST_F(RecyclingHeapTest, ReallocateKeepsTheContents) {
    // Growing and shrinking within a class, across classes, and into and out of the large
    // blocks: what both sizes hold survives.
    const std::vector<int> steps = {10, 12, 100, 3000, 70000, 200000, 65536, 20, 1};
    std::string pattern(200000, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<char>('a' + i % 26);
    void* block = RecyclingHeap::Reallocate(nullptr, steps.front());
    std::memcpy(block, pattern.data(), static_cast<std::size_t>(steps.front()));
    int held = steps.front();
    for (std::size_t i = 1; i < steps.size(); ++i) {
        block = RecyclingHeap::Reallocate(block, steps[i]);
        ASSERT_NE(block, nullptr) << steps[i];
        EXPECT_GE(RecyclingHeap::Size(block), steps[i]);
        const int kept = held < steps[i] ? held : steps[i];
        EXPECT_EQ(std::memcmp(block, pattern.data(), static_cast<std::size_t>(kept)), 0)
            << "from " << held << " to " << steps[i];
        std::memcpy(block, pattern.data(), static_cast<std::size_t>(steps[i]));
        held = steps[i];
    }
    RecyclingHeap::Free(block);
}

TEST_F(RecyclingHeapTest, SqliteAllocatesFromItAfterTheFirstLibrary) {
    const Library library;
    if (!UseRecyclingHeap())
        GTEST_SKIP() << "SQLite was initialised before the first Library of this process";
    void* block = sqlite3_malloc(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(sqlite3_msize(block), static_cast<sqlite3_uint64>(RecyclingHeap::Roundup(1000)));
    const std::size_t before = RecyclingHeap::Cached();
    sqlite3_free(block);
    EXPECT_EQ(RecyclingHeap::Cached() - before,
              static_cast<std::size_t>(RecyclingHeap::Roundup(1000)));
}

}  // namespace
}  // namespace tolvek::sqlite
