#pragma once

#include <string_view>

namespace tolvek {

// What this system calls the things tolvekc's help tells a user about, in the help's
// Russian, so that the help describes the system the program runs on.
struct SystemTerms {
    // Where "-e ansi" takes its code page from, after "кодовая страница ANSI ".
    std::string_view ansiCodePage;
    // The user's own dictionaries folder (UserDictionariesFolder()) as the user writes it;
    // lines end with "\n".
    std::string_view dictionariesFolder;
};

const SystemTerms& Terms();

}  // namespace tolvek
