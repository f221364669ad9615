#pragma once

#include <cstddef>

namespace tolvek::sqlite {

// The memory SQLite allocates, in blocks that are kept for the next allocation of their size
// class instead of going back to the C library. Every insert allocates a cursor and a record
// and frees both at its reset (the lookaside that would serve them is compiled out of the
// SQLite we use), and on Windows each of those is a trip through the process heap's lock.
// Small requests are rounded up to one of a few dozen classes (at most a quarter more than
// asked); larger ones go to the C library directly. At most kCachedLimit bytes wait in the
// lists; above that a freed block goes back to the C library. Safe from any thread.
class RecyclingHeap {
  public:
    static constexpr std::size_t kLargestClass = 64 * 1024;
    static constexpr std::size_t kCachedLimit = 16 * 1024 * 1024;

    // The shape of SQLite's sqlite3_mem_methods: sizes are ints, and a failure is nullptr.
    static void* Allocate(int size);
    static void Free(void* block);
    static void* Reallocate(void* block, int size);
    // What `block` can hold: at least what it was asked for.
    static int Size(void* block);
    // What an allocation of `size` bytes will hold.
    static int Roundup(int size);
    // Gives every waiting block back to the C library.
    static void Release();
    // How many bytes wait in the lists now.
    static std::size_t Cached();
};

// Makes SQLite allocate from RecyclingHeap, if SQLite has not been initialised yet in this
// process: allocators must not change under memory already given out. Called before every
// initialisation; only the first call can install it. Whether SQLite allocates from it.
bool UseRecyclingHeap();

}  // namespace tolvek::sqlite
