#include "window_dictionaries.h"

#include <chrono>
#include <string>

#include "dictfile/dictionary_file_name.h"
#include "platform/local_date_time.h"

namespace fs = std::filesystem;

namespace tolvek::test {
namespace {

LocalDateTime SecondsInto2001(int seconds) {
    return {2001, 1, 1, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
}

}  // namespace

WindowDictionaries::WindowDictionaries() = default;

window::CompilerPresenter::Services WindowDictionaries::Services() const {
    window::CompilerPresenter::Services services;
    services.clock = [readings = readings_] { return SecondsInto2001((*readings)++); };
    services.pause = [](std::chrono::milliseconds) {};
    services.dictionariesFolder = [folder = Folder()](fs::path& out, std::string&) {
        out = folder;
        return true;
    };
    return services;
}

std::set<fs::path> WindowDictionaries::Added() const {
    std::set<fs::path> files;
    for (const auto& entry : fs::directory_iterator(Folder()))
        files.insert(entry.path());
    return files;
}

std::vector<fs::path> WindowDictionaries::NamesAhead(int count) const {
    std::vector<fs::path> names;
    for (int k = 0; k < count; ++k)
        names.push_back(Folder() /
                        (DictionaryFileStem(SecondsInto2001(*readings_ + k)) + ".tolvek"));
    return names;
}

}  // namespace tolvek::test
