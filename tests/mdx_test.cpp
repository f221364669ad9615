// MDict dictionaries (.mdx) written by the tests and compiled by the run, read back with
// SQLite: every version, block compression, key-index cipher and encoding the format has, its
// links and style sheet, and what a damaged or locked file reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiled_rows.h"
#include "formats/mdict_resources.h"
#include "formats/source_format.h"
#include "mdict_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::Query;
using test::TempDir;
using test::WriteFile;
using Texts = std::vector<std::string>;

using Compiled = test::CompiledRows;

// The keys and records must already be in the file's encoding, since MdictBytes copies them as
// they are. The closing line breaks and the one between paragraphs are there to be cleaned:
// kDefinitions has the first dropped and the second as a space.
std::vector<test::MdictEntry> Entries(bool utf16) {
    std::vector<test::MdictEntry> entries = {
        {"apple", "<b>a fruit</b>\r\n"},
        {"cat", "<i>кошка</i>"},
        {"dog", "собака, пёс"},
        {"ёж", "hedgehog"},
        {"zebra", "<p>striped</p>\n<p>horse</p>"},
    };
    if (utf16) {
        for (auto& entry : entries) {
            entry.key = test::Utf16LeOf(entry.key);
            entry.record = test::Utf16LeOf(entry.record);
        }
    }
    return entries;
}

// The words come out in upper case, in the order of Entries, and each stands at the same place as
// its definition in kDefinitions.
const Texts kWords = {"APPLE", "CAT", "DOG", "ЁЖ", "ZEBRA"};
const Texts kDefinitions = {"<b>a fruit</b>", "<i>кошка</i>", "собака, пёс", "hedgehog",
                            "<p>striped</p> <p>horse</p>"};

// The cases mix the settings instead of trying every combination. The rows expected are the same
// for all, so a difference points at the reading of the layout named in the trace.
TEST(MdxFormat, EveryVersionCompressionCipherAndEncodingGivesTheSameRows) {
    struct Case {
        const char* version;
        int compression;
        const char* encrypted;
        const char* encoding;
        std::size_t keysPerBlock, recordsPerBlock;
    };
    // The last two numbers move the block borders apart. With 3 keys and 1 record per block, five
    // entries make key blocks of 3 and 2 but five record blocks, so a key's record can't be found
    // by its block number. One key per block makes the first and last key of the index equal, and
    // 5 puts everything in one block.
    const Case cases[] = {
        {"2.0", 2, "2", "UTF-8", 2, 2},   {"2.0", 0, "0", "UTF-8", 5, 5},
        {"2.0", 1, "2", "UTF-8", 1, 3},   {"2.0", 2, "0", "UTF-16", 3, 1},
        {"2.0", 1, "2", "UTF-16", 2, 2},  {"1.2", 2, "0", "UTF-8", 2, 2},
        {"1.2", 0, "No", "UTF-16", 4, 1}, {"1.2", 1, "0", "UTF-8", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " compression " + std::to_string(c.compression) +
                     " encrypted " + c.encrypted + " " + c.encoding + " " +
                     std::to_string(c.keysPerBlock) + "/" + std::to_string(c.recordsPerBlock));
        test::MdictFiles files;
        files.version = c.version;
        files.compression = c.compression;
        files.encrypted = c.encrypted;
        files.encoding = c.encoding;
        files.keysPerBlock = c.keysPerBlock;
        files.recordsPerBlock = c.recordsPerBlock;
        // Comes after the encoding is set, because utf16Keys() reads it to decide whether the
        // entries are converted.
        files.entries = Entries(files.utf16Keys());
        TempDir dir;
        WriteFile(dir / "d.mdx", test::MdictBytes(files));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.mdx");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.words, kWords);
        EXPECT_EQ(compiled.definitions, kDefinitions);
        EXPECT_EQ(compiled.fullName, "Test MDX");
        EXPECT_EQ(compiled.about, "A dictionary for the tests");
        EXPECT_NE(compiled.log.find("Формат источника: MDict (MDX)"), std::string::npos)
            << compiled.log;
    }
}

// Each case changes only the fields it needs and leaves the rest of MdictFiles at its defaults:
// version 2.0, zlib, an enciphered key index, UTF-8.
TEST(MdxFormat, CodePagesLinksStyleSheetAndPlainText) {
    struct Case {
        const char* name;
        std::function<void(test::MdictFiles&)> set;
        Texts words, definitions;
        std::string logged;
    };
    const Case cases[] = {
        {"GBK text",
         [](test::MdictFiles& f) {
             // The escapes are the GBK bytes themselves; the fixture does no conversion for this
             // encoding. The expected rows are UTF-8.
             f.encoding = "GBK";
             f.entries = {{"\xC4\xE3\xBA\xC3", "\xCA\xC0\xBD\xE7"}};  // 你好, 世界
         },
         {"你好"},
         {"世界"},
         ""},
        {"Big5 text",
         [](test::MdictFiles& f) {
             f.encoding = "Big5";
             f.entries = {{"\xA4\xA4", "\xA4\xE5"}};  // 中, 文
         },
         {"中"},
         {"文"},
         ""},
        {"a link takes its target's record and keeps its word",
         [](test::MdictFiles& f) {
             // The chain takes two steps for "hue": it links to "colour", which links to "color",
             // whose record is the plain text "hue". The line break after the first link must not
             // become part of the key looked for.
             f.entries = {
                 {"colour", "@@@LINK=color\r\n"}, {"color", "hue"}, {"hue", "@@@LINK=colour"}};
         },
         {"COLOUR", "COLOR", "HUE"},
         {"hue", "hue", "hue"},
         ""},
        {"a link to no key is told and keeps its text",
         [](test::MdictFiles& f) {
             // A link that can't be followed does not fail the compile: the other entry is still
             // written, and the log names the missing key.
             f.entries = {{"a", "@@@LINK=nowhere"}, {"b", "bee"}};
         },
         {"A", "B"},
         {"@@@LINK=nowhere", "bee"},
         "ссылается (@@@LINK) на \"nowhere\", а такого ключа в словаре нет"},
        {"links in a circle are told",
         [](test::MdictFiles& f) {
             // Following these links would never end. Both entries keep their own text, and the
             // compile still completes.
             f.entries = {{"a", "@@@LINK=b"}, {"b", "@@@LINK=a"}};
         },
         {"A", "B"},
         {"@@@LINK=b", "@@@LINK=a"},
         "идут по кругу"},
        {"the style sheet's marks",
         [](test::MdictFiles& f) {
             // Each style takes three lines: its number, the text that opens it and the text that
             // closes it. A mark closes the style before it, and the end of the record closes the
             // last one. `3` has no style and vanishes, leaving the two spaces around it;
             // backticks without a number between them stay.
             f.styleSheet = "1\n<b>\n</b>\n2\n<i>\n</i>\n";
             f.entries = {{"w", "`1`bold`2`italic"}, {"x", "plain `3` `x` back`tick"}};
         },
         {"W", "X"},
         {"<b>bold</b><i>italic</i>", "plain  `x` back`tick"},
         ""},
        {"a plain text dictionary is escaped",
         [](test::MdictFiles& f) {
             // In the Text format the record is not markup, so "<" is escaped, and the pair \r\n
             // makes one <br>, not two.
             f.format = "Text";
             f.entries = {{"lt", "a < b\r\nnext"}};
         },
         {"LT"},
         {"a &lt; b<br>next"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MdictFiles files;
        c.set(files);
        TempDir dir;
        WriteFile(dir / "d.mdx", test::MdictBytes(files));
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.mdx");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.words, c.words);
        EXPECT_EQ(compiled.definitions, c.definitions);
        // An empty string means the case expects nothing particular of the log.
        if (!c.logged.empty()) {
            EXPECT_NE(compiled.log.find(c.logged), std::string::npos) << compiled.log;
        }
    }
}

// The name ends in .bin, so the extension can't help: detection and the compile both have to go by
// the file's content.
TEST(MdxFormat, FoundByItsHeaderWhateverItsName) {
    test::MdictFiles files;
    files.entries = Entries(false);
    TempDir dir;
    WriteFile(dir / "dictionary.bin", test::MdictBytes(files));
    EXPECT_EQ(DetectSourceFormat((dir / "dictionary.bin").string()), SourceFormat::Mdx);
    EXPECT_EQ(SourceFormatNamed("mdx"), SourceFormat::Mdx);
    const Compiled compiled = test::CompileRows(dir.path(), dir / "dictionary.bin");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(compiled.words, kWords);
}

TEST(MdxFormat, DamagedOrLockedFilesSayWhatAndWhereAndLeaveNoFile) {
    test::MdictFiles good;
    good.entries = Entries(false);
    // The cases that damage a file each work on a copy of these bytes, which use the default zlib
    // blocks. The others build a file of their own.
    const std::string bytes = test::MdictBytes(good);
    struct Case {
        const char* name;
        std::function<std::string()> make;
        std::string message;
    };
    const Case cases[] = {
        {"cut short", [&] { return bytes.substr(0, bytes.size() - 20); }, "файл обрывается"},
        {"a damaged last block",
         [&] {
             std::string damaged = bytes;
             // The file ends with the last record block, and a zlib stream ends with its own
             // four-byte checksum. The third byte from the end lies in that checksum, so the
             // compressed data before it is unchanged.
             damaged[damaged.size() - 3] ^= 0x55;
             return damaged;
         },
         "сжатые данные повреждены"},
        {"a damaged header",
         [&] {
             std::string damaged = bytes;
             // Four bytes of length come first, so offset 10 is the low byte of the header's
             // fourth character: "c" of "<Dictionary" becomes "b". The text still decodes, and
             // only the checksum shows the change. Byte 4 in the message is where the header text
             // starts.
             damaged[10] ^= 0x01;
             return damaged;
         },
         "байт 4: контрольная сумма не сходится"},
        {"version 3",
         [] {
             test::MdictFiles files;
             // MdictBytes gives this file the version 2 layout, so the refusal must come from the
             // version in the header.
             files.version = "3.0";
             files.entries = {{"a", "b"}};
             return test::MdictBytes(files);
         },
         "словарь MDict версии 3.0"},
        {"keys enciphered for a registered user",
         [] {
             test::MdictFiles files;
             // Only the attribute differs here: the fixture leaves the key index in clear for "1",
             // so the header alone must cause the message.
             files.encrypted = "1";
             files.entries = {{"a", "b"}};
             return test::MdictBytes(files);
         },
         "ключом регистрации пользователя"},
        {"an unknown block kind",
         [] {
             test::MdictFiles files;
             // The key index is still written as kind 2 and can be read; the unknown kind is met
             // in the key and record blocks.
             files.compression = 7;
             files.entries = {{"a", "b"}};
             return test::MdictBytes(files);
         },
         "сжат неизвестным способом (7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "d.mdx", c.make());
        const Compiled compiled = test::CompileRows(dir.path(), dir / "d.mdx");
        test::ExpectFailedWithoutFile(compiled, dir.path(), c.message);
        EXPECT_NE(compiled.log.find("d.mdx"), std::string::npos) << compiled.log;
    }
}

// Resources are looked up directly here, without a compile, to pin down which files are opened and
// how a name from an article is matched to a key.
TEST(MdxResources, FoundInEveryMddBesideByTheNamesArticlesUse) {
    TempDir dir;
    // An empty file is enough, since FilesBeside is asked only for what lies next to this path.
    WriteFile(dir / "d.mdx", "");
    // Takes the list by value so the bytes can be moved into the entries. Names are given in UTF-8
    // and converted, because an .mdd's keys are UTF-16 here.
    const auto mdd = [](std::vector<std::pair<std::string, std::string>> resources) {
        test::MdictFiles files;
        files.resources = true;
        files.encoding = "";
        // Each resource gets a record block to itself, while the keys stay two to a block.
        files.recordsPerBlock = 1;
        for (auto& [name, bytes] : resources)
            files.entries.push_back({test::Utf16LeOf(name), std::move(bytes)});
        return test::MdictBytes(files);
    };
    const std::string big(100000, 'x');
    // The explicit length of 6 keeps the zero byte inside; without it the string would end after
    // "PNG". The keys begin with a backslash, and one has a capital letter, unlike the names asked
    // for below.
    WriteFile(dir / "d.mdd", mdd({{"\\img\\Cat.png", std::string("\x89PNG\0\1", 6)},
                                  {"\\snd\\кот.wav", "RIFF"},
                                  {"\\big.bin", big}}));
    // The second "cat.png" differs from the first only in case and bytes. The lookup below must
    // give the one from d.mdd.
    WriteFile(dir / "d.1.mdd", mdd({{"\\more.css", "body{}"}, {"\\img\\cat.png", "second"}}));
    // There is no d.2.mdd, so the numbering stops at 1 and this file must not be opened: two files
    // are expected, and "skipped.css" is not found.
    WriteFile(dir / "d.3.mdd", mdd({{"\\skipped.css", "after a gap"}}));

    const auto files = MdictResources::FilesBeside((dir / "d.mdx").string());
    ASSERT_EQ(files.size(), 2u);
    MdictResources resources;
    SourceFailure failure;
    ASSERT_TRUE(resources.Open(files, failure)) << failure.path;
    struct Case {
        const char* name;
        bool found;
        std::string bytes;
    };
    // A name may use either slash, may lack or have the leading one, and may differ in case.
    const Case cases[] = {
        {"img/cat.png", true, std::string("\x89PNG\0\1", 6)},
        {"/IMG/CAT.PNG", true, std::string("\x89PNG\0\1", 6)},
        {"snd\\кот.wav", true, "RIFF"},
        {"more.css", true, "body{}"},
        {"big.bin", true, big},
        {"skipped.css", false, ""},
        {"img/dog.png", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MdictResources::Resource resource;
        ASSERT_EQ(resources.Find(c.name, resource), c.found);
        if (!c.found) continue;
        // The size is known from Find, before any bytes are read.
        EXPECT_EQ(resource.Size(), c.bytes.size());
        std::string bytes;
        ASSERT_TRUE(resources.Read(resource, bytes, failure));
        EXPECT_EQ(bytes, c.bytes);
    }
}

// The picture is first in the .mdd but second in the article. The rows follow the article, and
// both belong to word 1.
TEST(MdxFormat, ItsMediaAreReadFromTheMddBesideIt) {
    test::MdictFiles files;
    files.entries = {{"cat", "<a href=\"sound://snd/cat.wav\">♫</a><img src=\"/img/Cat.png\">"},
                     {"dog", "<img src=\"none.png\">"}};
    TempDir dir;
    WriteFile(dir / "d.mdx", test::MdictBytes(files));
    test::MdictFiles mdd;
    mdd.resources = true;
    mdd.encoding = "";
    mdd.entries = {{test::Utf16LeOf("\\img\\cat.png"), "PNG"},
                   {test::Utf16LeOf("\\snd\\cat.wav"), "RIFF"}};
    WriteFile(dir / "d.mdd", test::MdictBytes(mdd));
    const Compiled compiled = test::CompileRows(dir.path(), dir / "d.mdx", test::WithMedia());
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    // Names are stored without their folder and in the article's spelling, "Cat.png", though the
    // key is "cat.png". The picture missing from the .mdd gives no row, only a line in the log.
    EXPECT_EQ(
        Query(compiled.outcome.file,
              "SELECT word_id, internal_name, mm_content FROM multimedia ORDER BY rowid"),
        (std::vector<std::vector<std::string>>{{"1", "cat.wav", "RIFF"}, {"1", "Cat.png", "PNG"}}));
    EXPECT_NE(compiled.log.find("none.png"), std::string::npos) << compiled.log;
}

// No media are asked for in this compile, so the references are rewritten though no .mdd exists.
// The tags cover double, single and no quotes, and capitals. The picture tag starts at byte 24 in
// "dog" and at byte 30 of 45 in "owl".
TEST(MdxFormat, PicturesAndSoundsAreTheCompilesMediaReferences) {
    test::MdictFiles files;
    // The names further in than the first sixteen bytes, and in the last few, are found too;
    // an article of many "s" and no media stays as it is.
    files.entries = {
        {"cat", "<a href=\"sound://cat.wav\">♫</a> <img src=\"img/cat.png\"/>"},
        {"dog", "seasons, sorts and sums <IMG SRC='dog.png'>"},
        {"owl", "seasons, sorts and sums, sour <img src=o.png>"},
        {"yak", "seasons, sorts and sums, sour sounds"},
    };
    TempDir dir;
    WriteFile(dir / "d.mdx", test::MdictBytes(files));
    const Compiled compiled = test::CompileRows(dir.path(), dir / "d.mdx");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(compiled.definitions,
              (Texts{"♫<5>cat.wav</5> <5>img/cat.png</5>", "seasons, sorts and sums <5>dog.png</5>",
                     "seasons, sorts and sums, sour <5>o.png</5>",
                     "seasons, sorts and sums, sour sounds"}));
}

}  // namespace
}  // namespace tolvek
