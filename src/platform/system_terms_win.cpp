#include "platform/system_terms.h"

namespace tolvek {

const SystemTerms& Terms() {
    static constexpr SystemTerms kTerms{"системы", "%LOCALAPPDATA%\\tolvek\\dictionaries"};
    return kTerms;
}

}  // namespace tolvek
