#include <cstring>

#include "platform/byte_search.h"

namespace tolvek {

const char* FindByte(const char* data, std::size_t size, char byte) {
    return static_cast<const char*>(std::memchr(data, static_cast<unsigned char>(byte), size));
}

}  // namespace tolvek
