// Babylon glossaries (.bgl) written by the tests and compiled by the run, read back with
// SQLite: their charsets, alternates, definition fields and properties, and what a damaged one
// reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bgl_fixtures.h"
#include "compiled_rows.h"
#include "format_fixtures.h"
#include "formats/source_format.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::BglEntry;
using test::BglProperty;
using test::Query;
using test::TempDir;
using test::WriteFile;
using Texts = std::vector<std::string>;
using Records = std::vector<test::BglRecordBytes>;

using Compiled = test::CompiledRows;

// An English-Russian glossary in Babylon's code pages: keys in windows-1252, definitions in
// windows-1251.
Records EnglishRussian() {
    // Rows come out in the order of the entries, and the tests count on it. Values with zero bytes
    // pass their length, as a plain literal would stop at the first zero. Literals are split
    // before "A1.png" because A is a hex digit and would join the escape. The type 2 record is a
    // name's length (6), the name and the content: 1 + 6 + 3 = 10 bytes. "cat" names itself as an
    // alternate to show that a repeat adds no row.
    return {
        {0, std::string("\x08\x41", 2)},
        {3, BglProperty(0x01, "Test glossary")},
        {3, BglProperty(0x02, "A. Author")},
        {3, BglProperty(0x03, "author@example.org")},
        {3, BglProperty(0x09, "About\r\nit")},
        {3, BglProperty(0x07, std::string("\0\0\0\0", 4))},
        {3, BglProperty(0x08, std::string("\0\0\0\x07", 4))},
        {1, BglEntry("cat", "\xEA\xEE\xF8\xEA\xE0", {"kitty", "cat"})},
        {1, BglEntry("caf\xE9", "<charset c=U>\xE2\x98\x95</charset> \xEA\xEE\xF4\xE5")},
        {1, BglEntry("ipa", "<charset c=T>0259;02D0;</charset>x")},
        {1, BglEntry("go$1$", "\xE8\xE4\xF2\xE8\x14\x02\x32\x18\x05go on", {"/make /do"})},
        {1, BglEntry("pic",
                     "<img src='\x1e"
                     "A1.png\x1f'>")},
        {2, std::string("\x06"
                        "A1.png"
                        "PNG",
                        10)},
        {11, test::BglEntry11("long", "\xE4\xEB\xE8\xED\xED\xFB\xE9", {"longer"})},
        {1, BglEntry("tag<b>ged</b> &amp;", "x")},
    };
}

// Entries that inflate to a few mebibytes: more than the reader holds ahead of the records.
Records ManyEntries() {
    Records records;
    // Entry data runs from 1008 to 1011 bytes, so each record has a two-byte size; the whole
    // stream comes to 3,040,890 bytes, about 2.9 MiB.
    for (int k = 0; k < 3000; ++k)
        records.push_back(
            {1, BglEntry("word" + std::to_string(k), std::string(1000, 'a' + k % 26))});
    return records;
}

TEST(BglFormat, CharsetsAlternatesFieldsAndProperties) {
    // The second pass blanks the four CRC bytes before the trailer's length. The rows must be the
    // same, so a CRC that does not match may not fail the run.
    for (const bool zeroCrc : {false, true}) {
        SCOPED_TRACE(zeroCrc ? "the gzip trailer's CRC left at 0" : "a whole gzip trailer");
        TempDir dir;
        WriteFile(dir / "g.bgl", test::BglBytes(EnglishRussian(), zeroCrc));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "g.bgl");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        // Each alternate is a row of its own right after its headword. The "$1$" and the slashes
        // are dropped, and the tags in the last headword leave one space.
        EXPECT_EQ(compiled.words, (Texts{"CAT", "KITTY", "CAFÉ", "IPA", "GO", "MAKE DO", "PIC",
                                         "LONG", "LONGER", "TAG GED &"}));
        // Runs parallel to the words: an alternate repeats its headword's definition in full, as
        // for CAT and KITTY. The bytes after \x14 in "go" come out as the green "verb" and "go
        // on", ahead of the text.
        EXPECT_EQ(compiled.definitions,
                  (Texts{"кошка", "кошка", "☕ кофе", "əːx",
                         "<i><font color='green'>verb</font></i> go "
                         "on<br>идти",
                         "<i><font color='green'>verb</font></i> go on<br>идти", "<5>A1.png</5>",
                         "длинный", "длинный", "x"}));
        // Properties 0x02 and 0x03 are joined into one author line.
        EXPECT_EQ((Texts{compiled.author, compiled.fullName, compiled.about}),
                  (Texts{"A. Author <author@example.org>", "Test glossary", "About\r\nit"}));
        // The log names the definitions' charset, not the headwords' windows-1252.
        EXPECT_NE(compiled.log.find("Формат источника: Babylon (BGL), кодировка windows-1251"),
                  std::string::npos)
            << compiled.log;
    }
}

TEST(BglFormat, ItsPicturesAreItsEmbeddedFiles) {
    TempDir dir;
    WriteFile(dir / "g.bgl", test::BglBytes(EnglishRussian()));
    const Compiled compiled = test::CompileRows(dir.path(), dir / "g.bgl", test::WithMedia());
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    // PIC is the seventh word, as the alternates KITTY and MAKE DO are counted too.
    EXPECT_EQ(Query(compiled.outcome.file,
                    "SELECT word_id, internal_name, mm_content FROM multimedia ORDER BY rowid"),
              (std::vector<Texts>{{"7", "A1.png", "PNG"}}));
}

TEST(BglFormat, AGlossaryInUtf8AndOneFoundByItsSignature) {
    TempDir dir;
    // The .dat name says nothing of the format, so only the content can give it away.
    WriteFile(dir / "glossary.dat",
              test::BglBytes({{3, BglProperty(0x11, std::string("\0\0\x80\0", 4))},
                              {1, BglEntry("ёж", "hedgehog, <b>ёжик</b>")}}));
    EXPECT_EQ(DetectSourceFormat((dir / "glossary.dat").string()), SourceFormat::Bgl);
    const Compiled compiled = test::CompileRows(dir.path(), dir / "glossary.dat");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(compiled.words, Texts{"ЁЖ"});
    EXPECT_EQ(compiled.definitions, Texts{"hedgehog, <b>ёжик</b>"});
}

TEST(BglFormat, DamagedGlossariesSayWhatAndWhereAndLeaveNoFile) {
    const std::string good = test::BglBytes(EnglishRussian());
    struct Case {
        const char* name;
        std::string bytes;
        // Empty for the one case that is looked for in the log instead.
        std::string message;
    };
    // A header's last two bytes give the stream's place: 8 skips "zz" and lands on another
    // signature instead of gzip data. In the record cut off, \x01 means type 1 with a one-byte
    // size, \x10 asks for 16 bytes, and only "ab" follows. The entry "\x05" sits in a whole record
    // but promises a five-byte headword that is not there.
    const Case cases[] = {
        {"no signature", "\x12\x34\x00\x01\x00", "это не словарь Babylon"},
        {"no gzip stream where the header says",
         std::string("\x12\x34\x00\x01\x00\x08zz", 8) + good, "байт 8: это не словарь Babylon"},
        {"cut short", good.substr(0, good.size() - 40), "сжатые данные обрываются"},
        {"a record the stream ends inside",
         std::string("\x12\x34\x00\x02\x00\x06", 6) + test::Gzip(std::string("\x01\x10"
                                                                             "ab",
                                                                             4)),
         "байт 0: запись обрывается"},
        {"an entry whose own sizes run past it", test::BglBytes({{1, std::string("\x05", 1)}}), ""},
        // Damaged where the stream has given a few mebibytes of entries already, and at once.
        {"a stream damaged after its entries", test::BglBytesDamagedAfter(ManyEntries()),
         "сжатые данные повреждены (zlib: invalid block type)"},
        {"a stream damaged at its start", test::BglBytesDamagedAfter({}),
         "сжатые данные повреждены (zlib: invalid block type)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no earlier output can be taken for this one's.
        TempDir dir;
        WriteFile(dir / "g.bgl", c.bytes);
        const Compiled compiled = test::CompileRows(dir.path(), dir / "g.bgl");
        if (c.message.empty()) {
            // An entry whose own sizes run past it is skipped with a word, not a failure.
            EXPECT_NE(compiled.log.find("обрывается раньше своего конца"), std::string::npos)
                << compiled.log;
            continue;
        }
        test::ExpectFailedWithoutFile(compiled, dir.path(), c.message);
    }
}

}  // namespace
}  // namespace tolvek
