#include "platform/platform_texts.h"
#include "platform/system_terms.h"

namespace tolvek {

const SystemTerms& Terms() {
    static constexpr SystemTerms kTerms{platformtext::kAnsiFromTheLocale,
                                        platformtext::kXdgDictionariesFolder};
    return kTerms;
}

}  // namespace tolvek
