// A whole compile of any bytes, with and without multimedia, into a real file on a memory
// file system. The run must finish without an error entry, and the file must hold the model's
// entries: every word and definition in order, stored as the dictionary's rules say.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compile/compilation_run.h"
#include "dictfile/stored_values.h"
#include "formats/format_sniffers.h"
#include "platform/ansi_code_page.h"
#include "source_model.h"

using namespace tolvek;
namespace fs = std::filesystem;

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "compile and model disagree: %s\n", what);
    std::abort();
}

// One folder for the whole fuzzing process, in memory when /dev/shm exists, with two media
// files that definitions may name; removed when the process ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "tolvek-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        std::ofstream(path_ / "a.png", std::ios::binary) << "PNG";
        std::ofstream(path_ / "empty.bin", std::ios::binary);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

fs::path Scratch() {
    static const ScratchFolder folder;
    return folder.path();
}

class CountingSink : public UiUpdateSink {
  public:
    static constexpr std::size_t kHead = 2 + 47 + 2;  // CR LF, the rule, CR LF

    void Send(UiUpdate&& update) override {
        // By the head of the warning: the quoted word may hold any text, warnings' included.
        if (update.kind == UiUpdate::Kind::Log && update.text.size() > kHead) {
            const std::string_view text = std::string_view(update.text).substr(kHead);
            emptyWords += text.starts_with("Внимание: пустая строка в слове после слова \"");
            emptyDefinitions += text.starts_with("Внимание: пустая строка в определении слова \"");
        }
        last = std::move(update);
    }
    std::size_t emptyWords = 0;
    std::size_t emptyDefinitions = 0;
    UiUpdate last;
};

std::vector<std::string> Column(const fs::path& db, const char* sql) {
    std::vector<std::string> values;
    sqlite3* handle = nullptr;
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
          "open the file");
    Check(sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK, sql);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        values.emplace_back(bytes ? bytes : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return values;
}

}  // namespace

// ANSI is windows-1251 for the run, as for the model's decoder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    return 0;
}

// The first byte: bit 0 asks for multimedia, bit 1 for an ANSI source. The rest is the source.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CompileRequest request;
    // Media names may climb out of the folder; the fuzzer must not read the machine's files.
    request.multimedia = (data[0] & 1) != 0 && bytes.find("..") == std::string::npos;
    request.encoding = (data[0] & 2) != 0 ? SourceEncoding::Ansi : SourceEncoding::Utf8;
    request.sourcePath = (Scratch() / "source.txt").string();
    // The model is the three-line reader's: bytes that open like another format stay three-line.
    request.format = SourceFormat::ThreeLine;
    request.author = "fuzz";
    std::ofstream(request.sourcePath, std::ios::binary | std::ios::trunc) << bytes;
    const fs::path file = Scratch() / "out.tolvek";
    fs::remove(file);

    CountingSink sink;
    const RunOutcome outcome = CompilationRun(sink).Run(request, {{}, file});
    // An SQLite file is refused whatever format is asked for: no source is read from it.
    if (bytes.starts_with(kSqliteHeader)) {
        Check(!outcome.completed, "an SQLite file was compiled");
        return 0;
    }
    Check(outcome.completed && !outcome.errorLogged, "the run did not finish cleanly");
    Check(sink.last == UiUpdate::Button(true), "the button was not handed back");

    bool marked = false;
    const auto model = fuzz::ModelEntries(fuzz::ModelWithoutMark(bytes, marked));
    static AnsiDecoder ansi(1251);
    const auto decode = [&](const std::string& raw) {
        if (marked || request.encoding == SourceEncoding::Utf8) return fuzz::ModelUtf8(raw);
        std::string text;
        ansi.Append(raw, text);
        return text;
    };
    const auto words = Column(file, "SELECT word FROM words ORDER BY rowid;");
    const auto descriptions = Column(file, "SELECT description FROM descriptions ORDER BY rowid;");
    Check(words.size() == model.size() && descriptions.size() == model.size(), "entry count");
    std::size_t emptyWords = 0, emptyDefinitions = 0;
    std::string stored, unquoted;
    for (std::size_t k = 0; k < model.size(); ++k) {
        const std::string word = decode(model[k].word);
        const std::string definition = decode(model[k].definition);
        StoredWord(word, stored);
        Check(words[k] == stored, "stored word");
        StoredDescription(definition, stored);
        Check(descriptions[k] == stored, "stored definition");
        WithoutQuotes(word, unquoted);
        emptyWords += unquoted.empty();
        emptyDefinitions += definition.empty();
    }
    Check(sink.emptyWords == emptyWords, "empty-word warnings");
    Check(sink.emptyDefinitions == emptyDefinitions, "empty-definition warnings");
    Check(Column(file, "SELECT words_amount FROM properties;") ==
              std::vector<std::string>{std::to_string(model.size())},
          "words_amount");
    if (request.multimedia) {
        for (const auto& id : Column(file, "SELECT word_id FROM multimedia;"))
            Check(std::stoll(id) >= 1 && std::stoull(id) <= model.size(), "media row of no entry");
    }
    Check(Column(file, "PRAGMA integrity_check;") == std::vector<std::string>{"ok"}, "integrity");
    return 0;
}
