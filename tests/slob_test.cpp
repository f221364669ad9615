// Aard 2 dictionaries (.slob) written by the tests and compiled by the run, read back with
// SQLite: every compression of their bins, their tags, text and resource items, and what a
// damaged one reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiled_rows.h"
#include "formats/source_format.h"
#include "slob_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

using test::Query;
using test::TempDir;
using test::WriteFile;
using Texts = std::vector<std::string>;

using Compiled = test::CompiledRows;

test::SlobFiles Dictionary() {
    test::SlobFiles files;
    files.tags = {{"label", "Test slob"}, {"license.name", "CC BY-SA"}, {"source", "tests"}};
    files.items = {
        {{"cat", "kitty"}, "text/html; charset=utf-8", "<b>кошка</b>\n<img src=\"~/img/cat.png\">"},
        {{"~/img/cat.png"}, "image/png", std::string("\x89PNG\0", 5)},
        {{"dog"}, "text/plain; charset=utf-8", "a dog < a wolf\nline"},
        {{"~/css/a.css"}, "text/css", "b{}"},
        {{"ёж"}, "text/html", "hedgehog"},
    };
    return files;
}

TEST(SlobFormat, EveryCompressionGivesTheTextItemsAndTags) {
    for (const char* compression : {"", "zlib", "bz2", "lzma2"}) {
        SCOPED_TRACE(compression);
        test::SlobFiles files = Dictionary();
        files.compression = compression;
        TempDir dir;
        WriteFile(dir / "d.slob", test::SlobBytes(files));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.slob");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        // In the store's order: the first bin's keys, sorted, then the next bin's.
        EXPECT_EQ(compiled.words, (Texts{"CAT", "KITTY", "DOG", "ЁЖ"}));
        EXPECT_EQ(compiled.definitions,
                  (Texts{"<b>кошка</b> <5>~/img/cat.png</5>", "<b>кошка</b> <5>~/img/cat.png</5>",
                         "a dog &lt; a wolf<br>line", "hedgehog"}));
        EXPECT_EQ((Texts{compiled.fullName, compiled.about}),
                  (Texts{"Test slob", "source: tests\r\nlicense.name: CC BY-SA"}));
    }
}

TEST(SlobFormat, ItsPicturesAreItsOwnResources) {
    TempDir dir;
    WriteFile(dir / "d.slob", test::SlobBytes(Dictionary()));
    const Compiled compiled = test::CompileRows(dir.path(), dir / "d.slob", test::WithMedia());
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(
        Query(compiled.outcome.file,
              "SELECT word_id, internal_name, hex(mm_content) FROM multimedia ORDER BY rowid"),
        (std::vector<Texts>{{"1", "cat.png", "89504E4700"}, {"2", "cat.png", "89504E4700"}}));
}

TEST(SlobFormat, FoundByItsSignature) {
    TempDir dir;
    WriteFile(dir / "dictionary", test::SlobBytes(Dictionary()));
    EXPECT_EQ(DetectSourceFormat((dir / "dictionary").string()), SourceFormat::Slob);
}

TEST(SlobFormat, DamagedFilesSayWhatAndLeaveNoFile) {
    const std::string good = test::SlobBytes(Dictionary());
    test::SlobFiles utf16 = Dictionary();
    utf16.encoding = "utf-16";
    test::SlobFiles unknown = Dictionary();
    unknown.compression = "zstd";
    std::string broken = good;
    broken[broken.size() - 5] ^= 0x5A;
    // The header's size is the file's, but its store is placed past the end.
    const auto be64 = [](std::uint64_t value) {
        std::string bytes;
        for (int i = 7; i >= 0; --i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        return bytes;
    };
    std::string storePastEnd = good;
    const std::size_t sizeAt = storePastEnd.find(be64(good.size()));
    ASSERT_NE(sizeAt, std::string::npos);
    storePastEnd.replace(sizeAt - 8, 8, be64(good.size() + 1000));
    const std::pair<std::string, std::string> cases[] = {
        {storePastEnd, "а файл длиной " + std::to_string(good.size()) + " байт кончается раньше"},
        {good.substr(0, good.size() - 1), "файл обрезан или дописан"},
        {test::SlobBytes(utf16), "словарь в кодировке utf-16"},
        {broken, "сжатые данные повреждены"},
        {"!-1SLOX" + good.substr(7), "это не словарь Aard 2"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        TempDir dir;
        WriteFile(dir / "d.slob", bytes);
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.slob");
        test::ExpectFailedWithoutFile(compiled, dir.path(), message);
    }
}

}  // namespace
}  // namespace tolvek
