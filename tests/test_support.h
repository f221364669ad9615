#pragma once

#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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

// Sets (or with nullptr removes) environment variables for its lifetime, then puts back what
// was there.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    struct Saved {
        std::string name;
        bool was = false;
        std::string value;
    };
    std::vector<Saved> saved_;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// Three-line entries "wK", "dK" and `separator` for K from `first` to `last`, LF-ended.
std::string NumberedEntries(int first, int last, std::string_view separator = "-");

// Keeps every update a run sends, in order.
class RecordingSink : public UiUpdateSink {
  public:
    void Send(UiUpdate&& update) override { updates.push_back(std::move(update)); }
    std::vector<std::string> Logs() const;
    std::vector<UiUpdate> updates;
};

// The system's reasons for a missing file and for a name already taken, as the program reports
// them: strerror's on Linux, Windows' own (in the user's language) there.
std::string NoSuchFileText();
std::string FileExistsText();

// Windows opens a source shared for reading only: while it is read no other program may write,
// rename or remove it. A test that changes a source under a reader cannot run there;
// SourceReader.WindowsRefusesWritersWhileASourceIsRead checks the refusal instead.
#ifdef _WIN32
#define SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED() \
    GTEST_SKIP() << "Windows refuses to change a source while it is read"
#else
#define SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED()
#endif

// Whether a file that SQLite holds open can be removed: POSIX removes the name at once; Windows
// refuses while SQLite's handle, opened without delete sharing, is there.
#ifdef _WIN32
inline constexpr bool kOpenFilesCanBeRemoved = false;
#else
inline constexpr bool kOpenFilesCanBeRemoved = true;
#endif

// Reads a compiled file back with SQLite itself: every row of `sql`, each value as text, with
// NULL shown as "<NULL>".
using Rows = std::vector<std::vector<std::string>>;
Rows Query(const std::filesystem::path& db, const std::string& sql);

// `text` with every line break and the indentation after it as one space: a help's paragraphs
// as one line each, wherever the help broke them.
std::string Flowed(std::string_view text);

// The lines of `text` wider than `columns` characters (not bytes), each with its width; empty
// when there is none.
std::string LinesWiderThan(std::string_view text, std::size_t columns);

}  // namespace tolvek::test

namespace tolvek {

// Failed comparisons of updates show what a window would show.
inline void PrintTo(const UiUpdate& update, std::ostream* os) {
    static const char* const kKinds[] = {"Log", "Progress", "Counter", "Button"};
    *os << kKinds[static_cast<int>(update.kind)] << "(";
    if (update.kind == UiUpdate::Kind::Log || update.kind == UiUpdate::Kind::Counter)
        *os << '"' << update.text << '"';
    else if (update.kind == UiUpdate::Kind::Progress)
        *os << update.position;
    else
        *os << (update.enabled ? "enabled" : "disabled");
    *os << ")";
}

}  // namespace tolvek
