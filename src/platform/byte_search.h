#pragma once

#include <cstddef>

namespace tolvek {

// The first `byte` among the `size` bytes at `data`, or nullptr. The reader and the source
// check look for line ends, NULs and CRs in every line with it, so it must not go a byte at a
// time: it is the C library's memchr where that is fast (glibc), and sixteen bytes at a time on
// Windows, whose C library (msvcrt.dll, under wine too) compares one byte after another.
const char* FindByte(const char* data, std::size_t size, char byte);

}  // namespace tolvek
