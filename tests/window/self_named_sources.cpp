#include "self_named_sources.h"

#include "format_fixtures.h"
#include "platform/path_text.h"
#include "test_support.h"

namespace tolvek::test {

SelfNamedSources::SelfNamedSources(const std::filesystem::path& folder) {
    StarDictFiles files;
    files.entries = {{"w", "d"}};
    files.ifoExtra = "bookname=Slovník cizích slov\nauthor=Stardicter\ndescription=Jedna<br>dvě\n";
    stardict = WriteStarDict(folder, "czech-cizi", files);
    dsl = folder / PathFromUtf8("Мой словарь.dsl");
    WriteFile(dsl,
              "#NAME \"Мой словарь\"\n#INDEX_LANGUAGE \"Russian\"\n#CONTENTS_LANGUAGE "
              "\"Russian\"\n\nслово\n\tзначение\n");
}

}  // namespace tolvek::test
