#pragma once

namespace tolvek {

// How the bytes of a source that carries no encoding of its own become text.
enum class SourceEncoding {
    Utf8,  // invalid sequences become U+FFFD
    Ansi,  // a single- or double-byte code page: the system's ANSI one unless named
};

}  // namespace tolvek
