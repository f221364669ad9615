#pragma once

#include <filesystem>

namespace tolvek::test {

// Two dictionaries that fill the windows' fields, as a user meets them, written into a folder:
// czech-cizi.ifo (StarDict: author "Stardicter", name "Slovník cizích slov", description
// "Jedna<br>dvě", which the about field shows on two lines) and "Мой словарь.dsl" (DSL: its
// name "Мой словарь" and nothing else).
struct SelfNamedSources {
    explicit SelfNamedSources(const std::filesystem::path& folder);
    std::filesystem::path stardict;
    std::filesystem::path dsl;
};

}  // namespace tolvek::test
