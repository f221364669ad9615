// Lingvo compiled dictionaries (.lsd) written by the tests and compiled by the run, read back
// with SQLite: each version's user, system and abbreviation dictionaries give the entries the
// DSL source they stand for gives; the annotation, the name and the languages; the media they
// hold; and what a damaged one reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiled_rows.h"
#include "formats/source_format.h"
#include "lsd_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

using test::Query;
using test::TempDir;
using test::WriteFile;
using Texts = std::vector<std::string>;
using Compiled = test::CompiledRows;

// Five cards with seven headings. The first article can copy "[trn]" from the prefix and the
// second repeats "a dog, ", so both kinds of copy are coded; the headings bring shown-only parts
// and escaped braces.
test::LsdFiles Dictionary(std::uint32_t version) {
    test::LsdFiles files;
    files.version = version;
    files.prefix = "[trn]";
    files.annotation = "Словарь для проверки.\nВторая строка.";
    files.cards = {
        {{"кошка"}, "[m1][trn][b]cat[/b] [p]n[/p][/trn][/m]\n[m2][ex]~ и кошка, ~ и ~[/ex][/m]"},
        {{"dog", "hound"}, "a dog, a dog, a dog \\[sic\\]\n[s]bark.wav[/s]"},
        {{"{(}пре{)}вращать", "{(пре)}вращать"}, "turn [i]into[/i]"},
        {{"\\{braces\\}"}, "[c red]plain[/c] [sup]2[/sup]"},
        {{"ёж {колючий}"}, "hedgehog"},
    };
    // The size is given because the literal holds zero bytes, at the first of which a string made
    // from the bare literal would end.
    files.media = {{"bark.wav", std::string("RIFF\0\0\0\0WAVE", 12)}};
    return files;
}

// The DSL source of the same cards: what the dictionary was compiled from.
std::string DslOf(const test::LsdFiles& files) {
    std::string dsl = "#NAME \"" + files.name + "\"\n\n";
    for (const test::LsdCard& card : files.cards) {
        for (const std::string& heading : card.headings)
            dsl.append(heading).append("\n");
        // Each line of the article gets its own tab, which makes it part of the card's body. On
        // the last line end is npos, so the count runs past the text and append stops at its end.
        // An empty article still gives one line with a tab.
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = card.article.find('\n', start);
            dsl.append("\t").append(card.article, start, end - start).append("\n");
            if (end == std::string::npos) break;
            start = end + 1;
        }
        dsl += "\n";
    }
    return dsl;
}

struct Version {
    std::uint32_t number;
    const char* what;
};
// Together these take both sides of each test LsdBytes makes on the version: the two symbol
// numberings, the two table orders, the masks, the cipher, the extra header fields and the media
// left out.
constexpr Version kVersions[] = {
    {0x110001, "Lingvo 11"},
    {0x120001, "Lingvo 12"},
    {0x131001, "Lingvo x3 system"},
    {0x132001, "Lingvo x3 user"},
    {0x141004, "Lingvo x5 system"},
    {0x142001, "Lingvo x5 user"},
    {0x145001, "Lingvo x5 abbreviations"},
    {0x151005, "Lingvo x6 system (enciphered)"},
    {0x152001, "Lingvo x6 user"},
    {0x155001, "Lingvo x6 abbreviations"},
};

// The DSL source is compiled once and serves as the measure for each version, so the expected HTML
// need not be spelled out here.
TEST(LsdFormat, EveryVersionGivesTheEntriesOfItsDslSource) {
    TempDir dslDir;
    WriteFile(dslDir / "d.dsl", DslOf(Dictionary(0x152001)));
    const Compiled dsl = test::CompileRows(dslDir.path(), dslDir / "d.dsl");
    ASSERT_TRUE(dsl.outcome.completed) << dsl.log;
    // One word a heading: 1 + 2 + 2 + 1 + 1. Without this check two equally empty results would
    // pass as equal.
    ASSERT_EQ(dsl.words.size(), 7u);
    for (const Version& version : kVersions) {
        SCOPED_TRACE(version.what);
        TempDir dir;
        WriteFile(dir / "d.lsd", test::LsdBytes(Dictionary(version.number)));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.lsd");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.words, dsl.words);
        EXPECT_EQ(compiled.definitions, dsl.definitions);
        // The name and the about text are checked against literals, as DslOf writes no annotation
        // and no languages. The annotation's line end comes back as CR LF, and 1033 and 1049 come
        // back as English and Russian.
        EXPECT_EQ(compiled.fullName, "Test LSD");
        EXPECT_EQ(compiled.about,
                  "Словарь для проверки.\r\nВторая строка.\r\nЯзыки: English → Russian");
    }
}

// The first card labels its word with [p]n[/p], and the dictionary beside it explains "n". Both
// pairs of files carry the _abrv suffix on the second name.
TEST(LsdFormat, TheAbbreviationDictionaryBesideItGivesTheLabelsTheirFullForms) {
    test::LsdFiles abbreviations;
    abbreviations.version = 0x155001;
    abbreviations.cards = {{{"n"}, "noun"}, {{"v"}, "verb"}};
    TempDir dslDir;
    WriteFile(dslDir / "d.dsl", DslOf(Dictionary(0x152001)));
    WriteFile(dslDir / "d_abrv.dsl", DslOf(abbreviations));
    const Compiled dsl = test::CompileRows(dslDir.path(), dslDir / "d.dsl");
    ASSERT_TRUE(dsl.outcome.completed) << dsl.log;
    // Makes sure the DSL pair does expand the label; otherwise the comparison below would also
    // hold if neither format did.
    ASSERT_NE(dsl.definitions.front().find("title='noun'"), std::string::npos);
    for (const std::uint32_t version : {0x142001u, 0x151005u}) {
        SCOPED_TRACE(version);
        TempDir dir;
        WriteFile(dir / "d.lsd", test::LsdBytes(Dictionary(version)));
        WriteFile(dir / "d_abrv.lsd", test::LsdBytes(abbreviations));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.lsd");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.definitions, dsl.definitions);
    }
}

TEST(LsdFormat, PagesOfEveryShapeGiveEveryHeading) {
    test::LsdFiles files = Dictionary(0x152001);
    // With prefix, annotation and media cleared too, this also covers empty blocks: a prefix of
    // length 0, an annotation of length 0 and a media list that is just its count.
    files.cards.clear();
    files.prefix.clear();
    files.annotation.clear();
    files.media.clear();
    for (int i = 0; i < 200; ++i) {
        // Counting from 1000 keeps the headings equally long and in order. Neighbours share long
        // beginnings: "…1000" and "…1001" have 28 of 29 characters in common, so the second is
        // coded as 28 shared and 1 new.
        const std::string word = "a heading of some length " + std::to_string(1000 + i);
        files.cards.push_back({{word}, "article " + std::to_string(i)});
    }
    struct Shape {
        std::size_t perPage;
        bool inner;
    };
    // One heading a page, seven and an inner page, as many as fit.
    for (const Shape shape : {Shape{1, false}, Shape{7, true}, Shape{0, false}}) {
        // The shapes give 200 leaf pages, then 29 leaves behind an inner page, then 2 leaves. In
        // the last, the first page takes 140 headings: the first costs 167 bits and most others
        // 27, which with the 88 of the header makes 4078 of 4096.
        SCOPED_TRACE(shape.perPage);
        files.headingsPerPage = shape.perPage;
        files.innerPage = shape.inner;
        TempDir dir;
        WriteFile(dir / "d.lsd", test::LsdBytes(files));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.lsd");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.words.size(), 200u);
        EXPECT_EQ(compiled.definitions.back(), "article 199");
        // The languages alone make the about text of a dictionary without an annotation.
        EXPECT_EQ(compiled.about, "Языки: English → Russian");
    }
}

TEST(LsdFormat, WhatLooksLikeACommentOrASubentryIsTextAndEveryHeadingAnEntry) {
    test::LsdFiles files = Dictionary(0x142001);
    // "@" and "{{…}}" stay in the text here, unlike tags such as [b], which become HTML. The blank
    // that begins the second line goes, and the empty article of "y" still yields an entry, with
    // "&nbsp;" as its definition.
    files.cards = {{{"x"}, "@ sub\n {{not a comment}} [b]b[/b]"}, {{"y"}, ""}, {{"z"}, "last"}};
    TempDir dir;
    WriteFile(dir / "d.lsd", test::LsdBytes(files));
    const Compiled compiled = test::CompileRows(dir.path(), dir / "d.lsd");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(compiled.words, (Texts{"X", "Y", "Z"}));
    EXPECT_EQ(compiled.definitions,
              (Texts{"@ sub<br>{{not a comment}} <b>b</b>", "&nbsp;", "last"}));
}

TEST(LsdFormat, ItsPicturesAndSoundsAreItsMedia) {
    // Two versions from each side of 0x140000, so that media offsets from the start of the file
    // and from the start of the data are both read.
    for (const std::uint32_t version : {0x120001u, 0x132001u, 0x151005u, 0x152001u}) {
        SCOPED_TRACE(version);
        TempDir dir;
        WriteFile(dir / "d.lsd", test::LsdBytes(Dictionary(version)));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.lsd", test::WithMedia());
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        // One card refers to the sound and it has two headings; two rows are expected. The hex
        // form shows that the zero bytes in the middle survive.
        EXPECT_EQ(Query(compiled.outcome.file,
                        "SELECT internal_name, hex(mm_content) FROM multimedia ORDER BY rowid"),
                  (std::vector<Texts>{{"bark.wav", "524946460000000057415645"},
                                      {"bark.wav", "524946460000000057415645"}}));
    }
}

// A zlib stream ends in a four-byte checksum, so changing the last byte but one leaves the
// compressed data and the sizes in the media list as they were.
TEST(LsdFormat, AMediumThatDoesNotInflateIsToldByItsName) {
    std::string bytes = test::LsdBytes(Dictionary(0x152001));
    // The medium's zlib stream is the file's end: its checksum no longer matches.
    bytes[bytes.size() - 2] ^= 0x55;
    TempDir dir;
    WriteFile(dir / "d.lsd", bytes);
    const Compiled compiled = test::CompileRows(dir.path(), dir / "d.lsd", test::WithMedia());
    EXPECT_FALSE(compiled.outcome.completed);
    EXPECT_NE(compiled.log.find("d.lsd\": файл словаря с мультимедиа не прочитать: его файл "
                                "bark.wav не распаковать: данные повреждены"),
              std::string::npos)
        << compiled.log;
}

TEST(LsdFormat, FoundByItsSignature) {
    TempDir dir;
    // The name has no extension, so the content has to decide.
    WriteFile(dir / "dictionary", test::LsdBytes(Dictionary(0x152001)));
    EXPECT_EQ(DetectSourceFormat((dir / "dictionary").string()), SourceFormat::Lsd);
}

TEST(LsdFormat, DamagedFilesSayWhatAndWhereAndLeaveNoFile) {
    const test::LsdFiles files = Dictionary(0x152001);
    const std::string good = test::LsdBytes(files);
    // Reads a header field as Bits::Little wrote it, starting from its highest byte.
    const auto little = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(good[at + i]);
        return value;
    };
    // Works on a copy with four bytes overwritten, so the length and the rest of the file stay
    // good and one field is wrong at a time.
    const auto withLittle = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    // Header layout: version at 8, offset of the coding tables at 0x1C, of the articles at 0x20,
    // of the pages at 0x24.
    const std::uint32_t articlesAt = little(0x20), pagesAt = little(0x24);
    test::LsdFiles miscounted = files;
    miscounted.headingCountChange = 1;
    // Offsets past the end are reported at the byte of the header field that gives them, 0x20
    // being byte 32 and 0x24 byte 36. Offsets a few bytes before the end pass that check and fail
    // while the block is read. The cut at 40 falls right behind the page offset, so the signature
    // and version are still good there.
    const std::pair<std::string, std::string> cases[] = {
        {"LingVX" + good.substr(6), "d.lsd\", байт 0: это не словарь Lingvo (.lsd)"},
        {withLittle(8, 0x162001), "байт 8: словарь Lingvo неизвестной версии 0x162001"},
        {good.substr(0, 40), "файл обрывается посреди заголовка"},
        {withLittle(0x1C, static_cast<std::uint32_t>(good.size() - 3)),
         "файл обрывается посреди таблиц кодирования"},
        {good.substr(0, pagesAt + 5), "файл обрывается посреди страницы заголовков"},
        {withLittle(0x20, static_cast<std::uint32_t>(good.size() + 10)),
         "байт 32: файл обрывается: по его же оглавлению дальше должны быть данные, а файл "
         "длиной " +
             std::to_string(good.size())},
        {withLittle(0x24, static_cast<std::uint32_t>(good.size() - 5)),
         "файл обрывается посреди страницы заголовков"},
        {withLittle(0x24, static_cast<std::uint32_t>(good.size() + 100)),
         "байт 36: файл обрывается: по его же оглавлению"},
        {test::LsdBytes(miscounted), "заголовков 7, а по заголовку файла их 8"},
        {withLittle(0x20, articlesAt + 1), "статью не раскодировать"},
    };
    // The expected text is a part of the log, and it doubles as the trace that tells the cases
    // apart.
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        TempDir dir;
        WriteFile(dir / "d.lsd", bytes);
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.lsd");
        test::ExpectFailedWithoutFile(compiled, dir.path(), message);
    }
}

}  // namespace
}  // namespace tolvek
