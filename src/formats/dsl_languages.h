#pragma once

#include <string_view>

namespace tolvek {

// Whether `name` is one of the languages the format's "#INDEX_LANGUAGE" and
// "#CONTENTS_LANGUAGE" take: the English names of the languages Lingvo supports, written
// exactly so (the format's compiler tells case apart).
bool IsDslLanguage(std::string_view name);

// Whether "[lang id=…]" names one of those languages by number.
bool IsDslLanguageId(long long id);

}  // namespace tolvek
