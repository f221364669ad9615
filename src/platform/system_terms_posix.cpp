#include "platform/system_terms.h"

namespace tolvek {

const SystemTerms& Terms() {
    static constexpr SystemTerms kTerms{
        "языка из LC_ALL, LC_CTYPE или LANG",
        "$XDG_DATA_HOME/tolvek/dictionaries\n(по умолчанию ~/.local/share/tolvek/dictionaries)"};
    return kTerms;
}

}  // namespace tolvek
