#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "compile/ui_update.h"

namespace tolvek::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// Keeps every update a run sends, in order.
class RecordingSink : public UiUpdateSink {
  public:
    void Send(UiUpdate update) override { updates.push_back(std::move(update)); }
    std::vector<std::string> Logs() const;
    std::vector<UiUpdate> updates;
};

// Reads a compiled file back with SQLite itself: every row of `sql`, each value as text, with
// NULL shown as "<NULL>".
using Rows = std::vector<std::vector<std::string>>;
Rows Query(const std::filesystem::path& db, const std::string& sql);

}  // namespace tolvek::test

namespace tolvek {

// Failed comparisons of updates show what a window would show.
inline void PrintTo(const UiUpdate& update, std::ostream* os) {
    static const char* const kKinds[] = {"Log", "Progress", "Counter", "Button"};
    *os << kKinds[static_cast<int>(update.kind)] << "(";
    if (update.kind == UiUpdate::Kind::Log || update.kind == UiUpdate::Kind::Counter)
        *os << '"' << update.text << '"';
    else
        *os << update.value;
    *os << ")";
}

}  // namespace tolvek
