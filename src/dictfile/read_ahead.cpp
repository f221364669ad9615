#include "dictfile/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tolvek::sqlite {

int ReadAhead::Read(sqlite3_file& file, void* into, int amount, sqlite3_int64 offset) {
    const auto plainRead = [&] { return file.pMethods->xRead(&file, into, amount, offset); };
    if (amount > kWindowBytes) return plainRead();
    for (Window& window : windows_) {
        if (window.start >= 0 && offset >= window.start &&
            offset + amount <= window.start + window.length) {
            std::memcpy(into, window.bytes.get() + (offset - window.start),
                        static_cast<std::size_t>(amount));
            window.lastUse = ++uses_;
            return SQLITE_OK;
        }
    }
    sqlite3_int64 size = 0;
    if (file.pMethods->xFileSize(&file, &size) != SQLITE_OK || offset + amount > size)
        return plainRead();
    Window& window = LeastRecentlyUsed();
    window.start = -1;
    if (!window.bytes) window.bytes.reset(new (std::nothrow) char[kWindowBytes]);
    if (!window.bytes) return plainRead();
    const int length = static_cast<int>(std::min<sqlite3_int64>(kWindowBytes, size - offset));
    if (file.pMethods->xRead(&file, window.bytes.get(), length, offset) != SQLITE_OK)
        return plainRead();
    window.start = offset;
    window.length = length;
    window.lastUse = ++uses_;
    std::memcpy(into, window.bytes.get(), static_cast<std::size_t>(amount));
    return SQLITE_OK;
}

void ReadAhead::Forget(sqlite3_int64 offset, sqlite3_int64 amount) {
    for (Window& window : windows_) {
        const bool before = amount >= 0 && offset + amount <= window.start;
        const bool after = window.start + window.length <= offset;
        if (window.start >= 0 && !before && !after) window.start = -1;
    }
}

ReadAhead::Window& ReadAhead::LeastRecentlyUsed() {
    return *std::min_element(
        windows_.begin(), windows_.end(),
        [](const Window& a, const Window& b) { return a.lastUse < b.lastUse; });
}

}  // namespace tolvek::sqlite
