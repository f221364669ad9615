#include "dictfile/recycling_heap.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "dictfile/sqlite_calls.h"

namespace tolvek::sqlite {
namespace {

// Every block starts with its capacity, in a header that keeps the C library's 16-byte
// alignment for what follows.
constexpr std::size_t kHeader = 16;
// Sixteen-byte steps up to 128 bytes, then four classes per power of two.
constexpr std::size_t kLinearClasses = 8;
constexpr std::size_t kLinearStep = 16;
constexpr std::size_t kLinearLimit = kLinearClasses * kLinearStep;

constexpr std::size_t ClassOf(std::size_t size) {
    if (size <= kLinearLimit) return size == 0 ? 0 : (size + kLinearStep - 1) / kLinearStep - 1;
    const std::size_t power = std::bit_width(size - 1) - 1;  // 2^power < size <= 2^(power+1)
    const std::size_t step = std::size_t{1} << (power - 2);
    const std::size_t quarter = (size - (std::size_t{1} << power) + step - 1) / step;  // 1..4
    return kLinearClasses + (power - 7) * 4 + (quarter - 1);
}

constexpr std::size_t CapacityOf(std::size_t index) {
    if (index < kLinearClasses) return (index + 1) * kLinearStep;
    const std::size_t power = 7 + (index - kLinearClasses) / 4;
    const std::size_t quarter = (index - kLinearClasses) % 4 + 1;
    return (std::size_t{1} << power) + quarter * (std::size_t{1} << (power - 2));
}

constexpr std::size_t kClasses = ClassOf(RecyclingHeap::kLargestClass) + 1;
static_assert(CapacityOf(kClasses - 1) == RecyclingHeap::kLargestClass);
static_assert(CapacityOf(ClassOf(129)) == 160 && CapacityOf(ClassOf(4097)) == 5120);

// A rounded size, or 0 when the request cannot be met.
std::size_t Rounded(int size) {
    if (size <= 0) return 0;
    const auto wanted = static_cast<std::size_t>(size);
    if (wanted <= RecyclingHeap::kLargestClass) return CapacityOf(ClassOf(wanted));
    const std::size_t rounded = (wanted + 7) & ~std::size_t{7};
    return rounded <= static_cast<std::size_t>(std::numeric_limits<int>::max()) ? rounded : 0;
}

std::size_t& CapacityField(void* block) {
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader);
}

// A freed block's first bytes link it to the next one of its class.
struct FreeBlock {
    FreeBlock* next;
};

class Lists {
  public:
    void* Take(std::size_t index) {
        const Lock lock(busy_);
        FreeBlock* block = heads_[index];
        if (block != nullptr) {
            heads_[index] = block->next;
            cached_ -= CapacityOf(index);
        }
        return block;
    }

    bool Keep(void* block, std::size_t index) {
        const Lock lock(busy_);
        if (cached_ + CapacityOf(index) > RecyclingHeap::kCachedLimit) return false;
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = heads_[index];
        heads_[index] = freed;
        cached_ += CapacityOf(index);
        return true;
    }

    void Release() {
        std::array<FreeBlock*, kClasses> heads{};
        {
            const Lock lock(busy_);
            heads.swap(heads_);
            cached_ = 0;
        }
        for (FreeBlock* block : heads) {
            while (block != nullptr) {
                FreeBlock* next = block->next;
                std::free(reinterpret_cast<char*>(block) - kHeader);
                block = next;
            }
        }
    }

    std::size_t Cached() {
        const Lock lock(busy_);
        return cached_;
    }

  private:
    // Held for a few instructions, and almost never wanted by two threads at once.
    class Lock {
      public:
        explicit Lock(std::atomic_flag& busy) : busy_(busy) {
            while (busy_.test_and_set(std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~Lock() { busy_.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        std::atomic_flag& busy_;
    };

    std::atomic_flag busy_;
    std::array<FreeBlock*, kClasses> heads_{};
    std::size_t cached_ = 0;
};

Lists& TheLists() {
    static Lists lists;  // never destroyed before SQLite's last free: SQLite ends first
    return lists;
}

void* FromSystem(std::size_t capacity) {
    void* raw = std::malloc(kHeader + capacity);
    if (raw == nullptr) return nullptr;
    void* block = static_cast<char*>(raw) + kHeader;
    CapacityField(block) = capacity;
    return block;
}

}  // namespace

void* RecyclingHeap::Allocate(int size) {
    const std::size_t capacity = Rounded(size);
    if (capacity == 0) return nullptr;
    if (capacity <= kLargestClass) {
        void* block = TheLists().Take(ClassOf(capacity));
        if (block != nullptr) {
            CapacityField(block) = capacity;
            return block;
        }
    }
    return FromSystem(capacity);
}

void RecyclingHeap::Free(void* block) {
    if (block == nullptr) return;
    const std::size_t capacity = CapacityField(block);
    if (capacity <= kLargestClass && TheLists().Keep(block, ClassOf(capacity))) return;
    std::free(static_cast<char*>(block) - kHeader);
}

void* RecyclingHeap::Reallocate(void* block, int size) {
    if (block == nullptr) return Allocate(size);
    const std::size_t capacity = Rounded(size);
    if (capacity == 0) return nullptr;
    const std::size_t old = CapacityField(block);
    if (capacity == old) return block;
    if (capacity > kLargestClass && old > kLargestClass) {
        // Large to large: the C library may grow it where it is.
        void* raw = std::realloc(static_cast<char*>(block) - kHeader, kHeader + capacity);
        if (raw == nullptr) return nullptr;
        void* moved = static_cast<char*>(raw) + kHeader;
        CapacityField(moved) = capacity;
        return moved;
    }
    void* moved = Allocate(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, old < capacity ? old : capacity);
    Free(block);
    return moved;
}

int RecyclingHeap::Size(void* block) {
    return block == nullptr ? 0 : static_cast<int>(CapacityField(block));
}

int RecyclingHeap::Roundup(int size) {
    const std::size_t capacity = Rounded(size);
    return capacity == 0 ? size : static_cast<int>(capacity);
}

void RecyclingHeap::Release() {
    TheLists().Release();
}

std::size_t RecyclingHeap::Cached() {
    return TheLists().Cached();
}

bool UseRecyclingHeap() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {
            &RecyclingHeap::Allocate,
            &RecyclingHeap::Free,
            &RecyclingHeap::Reallocate,
            &RecyclingHeap::Size,
            &RecyclingHeap::Roundup,
            [](void*) { return SQLITE_OK; },
            [](void*) { RecyclingHeap::Release(); },
            nullptr,
        };
        // Refused once SQLite is initialised: then it keeps its own allocator for good.
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

}  // namespace tolvek::sqlite
