// The reader against the model: the words pass's and the definitions pass's readings of any
// bytes, in either encoding and through any buffer size, give the model's entries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compile/source_reader.h"
#include "memory_file.h"
#include "platform/ansi_code_page.h"
#include "source_model.h"

using namespace tolvek;

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "reader and model disagree: %s\n", what);
    std::abort();
}

}  // namespace

// ANSI is windows-1251 for the reader, as for the model's decoder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    return 0;
}

// The first byte chooses the encoding and the reader's buffer size (1 to 64 bytes, or the
// run's megabyte), so every line end and sequence also falls across a buffer boundary.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto options = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto encoding = (options & 0x80) != 0 ? SourceEncoding::Ansi : SourceEncoding::Utf8;
    const std::size_t bufferSize = (options & 0x40) != 0 ? (1 << 20) : (options & 0x3F) + 1;

    static AnsiDecoder ansi(1251);
    bool marked = false;
    const std::string unmarked = fuzz::ModelWithoutMark(bytes, marked);
    const auto decode = [&](const std::string& raw) {
        if (marked || encoding == SourceEncoding::Utf8) return fuzz::ModelUtf8(raw);
        std::string text;
        ansi.Append(raw, text);
        return text;
    };
    const auto model = fuzz::ModelEntries(unmarked);

    fuzz::MemoryFile file(bytes);
    TSourceReader reader(bufferSize);
    Check(reader.Open(file.path(), encoding), "open");

    // The definitions pass: word and definition read, separator skipped.
    std::string word, definition;
    std::size_t k = 0;
    while (!reader.AtEnd()) {
        reader.ReadLine(word);
        reader.ReadLine(definition);
        reader.SkipLine();
        Check(k < model.size(), "more entries than the model");
        Check(word == decode(model[k].word), "word");
        Check(definition == decode(model[k].definition), "definition");
        ++k;
    }
    Check(k == model.size(), "fewer entries than the model");
    reader.ReadLine(word);  // at the end: empty, and nothing breaks
    Check(word.empty(), "a line after the end");

    // The words pass after a rewind: the word line read, the other two skipped.
    Check(reader.Rewind(), "rewind");
    k = 0;
    while (!reader.AtEnd()) {
        reader.ReadLine(word);
        reader.SkipLine();
        reader.SkipLine();
        Check(k < model.size() && word == decode(model[k].word), "word after rewind");
        ++k;
    }
    Check(k == model.size(), "entries after rewind");
    Check(!reader.Failed(), "failed");
    Check(reader.Close(), "close");
    return 0;
}
