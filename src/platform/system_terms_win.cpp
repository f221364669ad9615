#include "platform/platform_texts.h"
#include "platform/system_terms.h"

namespace tolvek {

const SystemTerms& Terms() {
    static constexpr SystemTerms kTerms{platformtext::kAnsiOfTheSystem,
                                        platformtext::kWindowsDictionariesFolder};
    return kTerms;
}

}  // namespace tolvek
