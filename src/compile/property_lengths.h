#pragma once

#include <cstddef>
#include <optional>

#include "dictfile/dictionary_properties.h"

namespace tolvek {

// A property too long for the properties row: SQLite stores a row no longer than its value
// limit, all the properties together.
struct PropertyOverLimit {
    std::size_t index = 0;   // in DictionaryProperties' order, author first
    std::size_t length = 0;  // its bytes
    std::size_t limit = 0;   // the most it may have beside the others
    std::size_t rowLimit = 0;
};

// The longest property when the row would be longer than `valueLimit`; nothing when it fits.
std::optional<PropertyOverLimit> PropertyTooLong(const DictionaryProperties& properties,
                                                 std::size_t valueLimit);

}  // namespace tolvek
