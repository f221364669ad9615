// Dictionaries of other formats compiled by the run, read back with SQLite: the tab, StarDict
// and dictd formats, how they are found, and what a bad one reports.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bgl_fixtures.h"
#include "compile/compilation_run.h"
#include "compile/source_conversion.h"
#include "format_fixtures.h"
#include "formats/article_file.h"
#include "formats/dictd_source.h"
#include "formats/entry_source.h"
#include "formats/source_format.h"
#include "formats/stardict_source.h"
#include "mdict_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::Query;
using test::Rows;
using test::TempDir;
using test::WriteFile;

const LocalDateTime kStart{2012, 3, 5, 9, 7, 2, 0};

struct Compiled {
    RunOutcome outcome;
    std::vector<std::string> logs;
    std::vector<std::string> words;
    std::vector<std::string> definitions;
    std::string joinedLog;
};

// Compiles `source` into a folder of its own under `dir`.
Compiled CompileSource(const TempDir& dir, const fs::path& source, CompileRequest request = {}) {
    request.sourcePath = source.string();
    const fs::path out = dir / "out";
    fs::create_directories(out);
    test::RecordingSink sink;
    Compiled compiled;
    compiled.outcome = CompilationRun(sink, [] { return kStart; }).Run(request, {out, {}});
    compiled.logs = sink.Logs();
    for (const auto& line : compiled.logs)
        compiled.joinedLog += line + "\n";
    if (compiled.outcome.completed) {
        for (const auto& row :
             Query(compiled.outcome.file, "SELECT word FROM words ORDER BY rowid"))
            compiled.words.push_back(row[0]);
        for (const auto& row :
             Query(compiled.outcome.file, "SELECT description FROM descriptions ORDER BY rowid"))
            compiled.definitions.push_back(row[0]);
    }
    return compiled;
}

using Texts = std::vector<std::string>;

TEST(TabFormat, EntriesAndEscapes) {
    struct Case {
        const char* name;
        std::string text;
        Texts words;
        Texts definitions;
    };
    const Case cases[] = {
        {"escapes", "cat\tone\\ntwo\\\\three\\tfour\n", {"CAT"}, {"one<br>two\\three\tfour"}},
        {"html is escaped", "a\t<b> & \"q\"\n", {"A"}, {"&lt;b&gt; &amp; &quot;q&quot;"}},
        {"CR LF, empty lines and no final line end",
         "\r\nx\t1\r\n\r\n\ny\t2",
         {"X", "Y"},
         {"1", "2"}},
        {"a line without a TAB is a word without a definition",
         "alone\nz\tzed\n",
         {"ALONE", "Z"},
         {"", "zed"}},
        {"an unknown escape stays", "w\ta\\qb\n", {"W"}, {"a\\qb"}},
        {"a byte-order mark is not part of the word", "\xEF\xBB\xBFkey\tval\n", {"KEY"}, {"val"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "d.tab", c.text);
        const Compiled compiled = CompileSource(dir, dir / "d.tab");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, c.words);
        EXPECT_EQ(compiled.definitions, c.definitions);
    }
}

TEST(TabFormat, TheChosenCodePageDecodesItAndTheLogSaysSo) {
    TempDir dir;
    WriteFile(dir / "d.tsv", "\xEA\xEE\xF2\t\xEA\xEE\xF8\xEA\xE0\n");  // кот, кошка
    CompileRequest request;
    request.encoding = SourceEncoding::Ansi;
    request.codePage = 1251;
    const Compiled compiled = CompileSource(dir, dir / "d.tsv", request);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, Texts{"КОТ"});
    EXPECT_EQ(compiled.definitions, Texts{"кошка"});
    ASSERT_FALSE(compiled.logs.empty());
    EXPECT_EQ(compiled.logs[0],
              "Формат источника: слова и определения через табуляцию, кодировка windows-1251 "
              "(задана явно).");
    EXPECT_EQ(compiled.logs[1], "добавляем слова и их индексы.");
}

TEST(StarDictFormat, ArticleTypes) {
    struct Case {
        const char* name;
        std::string sametypesequence;
        std::string data;
        std::string definition;
    };
    const Case cases[] = {
        {"plain text", "m", "a < b\nnext", "a &lt; b<br>next"},
        {"Pango markup", "g",
         "<b>bold</b> <span foreground=\"red\" size=\"x\">red</span><span weight=\"b\">w</span>\nx",
         "<b>bold</b> <font color='red'>red</font>w<br>x"},
        {"XDXF markup", "x", "<k>word</k>\n<abr>n.</abr> <c c=\"red\">r</c>",
         "<i><font color='green'>n.</font></i> <font color='red'>r</font>"},
        // The key says what the entry's word does not.
        {"an XDXF key other than the word is kept", "x", "<k>w</k>\n<abr>n.</abr>",
         "<b>w</b><br><i><font color='green'>n.</font></i>"},
        {"HTML stays on one line", "h", "<i>it</i>\n<br>", "<i>it</i> <br>"},
        {"phonetic and meaning, each its own part", "tm", std::string("tr\0mean", 7), "tr<br>mean"},
        {"an empty part adds no break, the next begins a line", "mg",
         std::string("\0  <b>x</b>", 11), "&nbsp;&nbsp;<b>x</b>"},
        {"markup after a text part begins a line", "mg", std::string("t\0 y", 4), "t<br>&nbsp;y"},
        {"per-entry types, a sound carries no text", "",
         std::string("mfirst\0W\0\0\0\x03wavhsecond", 23), "first<br>second"},
        {"a resource list names media files", "", std::string("rsnd:a.wav\nimg:p/b.png\0", 23),
         "<5>res/a.wav</5><5>res/p/b.png</5>"},
        // One writer of media references for every format: a name that would be markup is text.
        {"a resource name no file can have is text", "", std::string("ra<b>.wav\0", 10),
         "res/a&lt;b&gt;.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::StarDictFiles files;
        files.entries = {{"word", c.data}};
        if (!c.sametypesequence.empty())
            files.ifoExtra = "sametypesequence=" + c.sametypesequence + "\n";
        const Compiled compiled = CompileSource(dir, test::WriteStarDict(dir.path(), "d", files));
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, Texts{"WORD"});
        // Stored descriptions have their double quotes as &quot;.
        std::string expected;
        for (const char ch : c.definition)
            expected += ch == '"' ? std::string("&quot;") : std::string(1, ch);
        EXPECT_EQ(compiled.definitions, Texts{expected});
    }
}

// The synonyms' articles are found a batch of synonyms at a time: every batch size gives each
// synonym its own entry's article, in the .syn's order, in every pass.
TEST(StarDictFormat, SynonymsFoundInBatchesNameTheirEntriesArticles) {
    test::StarDictFiles files;
    files.entries = {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}};
    files.synonyms = {{"s0", 3}, {"s1", 0}, {"s2", 3}, {"s3", 2}, {"s4", 1}, {"s5", 0}, {"s6", 2}};
    files.ifoExtra = "sametypesequence=m\n";
    TempDir dir;
    const fs::path ifo = test::WriteStarDict(dir.path(), "d", files);
    const Texts expected = {"a 1",  "b 2",  "c 3",  "d 4",  "s0 4", "s1 1",
                            "s2 4", "s3 3", "s4 2", "s5 1", "s6 3"};
    for (const std::size_t batch : {1, 2, 3, 7, 100}) {
        SCOPED_TRACE(batch);
        StarDictSource source(ifo.string(), batch);
        ASSERT_TRUE(source.Open());
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                ASSERT_TRUE(source.Rewind());
            }
            source.BeginPass(EntrySource::Pass::Definitions, 100);
            Texts read;
            std::string_view word, definition;
            while (source.Next(word, definition) == EntrySource::Fetch::Entry)
                read.push_back(std::string(word) + " " + std::string(definition));
            EXPECT_FALSE(source.Failed());
            EXPECT_EQ(read, expected);
        }
        EXPECT_TRUE(source.Close());
    }
}

// Articles longer than a batch of rows: each is stored whole and in its row, the ones without
// a double quote without a copy of their own (which the batch refers to until it is stored).
TEST(StarDictFormat, LongArticlesAmongShortOnesAreStoredWholeInTheirRows) {
    const std::string plain(3 << 20, 'a');
    const std::string quoted = std::string(3 << 20, 'b') + "\"";
    test::StarDictFiles files;
    files.entries = {{"one", "1"},       {"long", plain},           {"two", "2"},
                     {"quoted", quoted}, {"longer", plain + plain}, {"three", "3"}};
    files.ifoExtra = "sametypesequence=m\n";
    TempDir dir;
    const Compiled compiled = CompileSource(dir, test::WriteStarDict(dir.path(), "d", files));
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, (Texts{"ONE", "LONG", "TWO", "QUOTED", "LONGER", "THREE"}));
    EXPECT_EQ(compiled.definitions,
              (Texts{"1", plain, "2", std::string(3 << 20, 'b') + "&quot;", plain + plain, "3"}));
}

TEST(StarDictFormat, CompressedFilesLargeOffsetsAndSynonymsGiveTheSameRows) {
    test::StarDictFiles plain;
    // Articles longer than a chunk, and one across a chunk boundary.
    plain.entries = {{"alpha", "first article, long enough to cross chunks"},
                     {"beta", "second"},
                     {"gamma", "third article also rather long"}};
    plain.synonyms = {{"Bet", 1}, {"al", 0}};
    plain.ifoExtra = "sametypesequence=m\nbookname=Book\nauthor=Au\ndescription=one<br>two\n";
    const Texts words = {"ALPHA", "BETA", "GAMMA", "BET", "AL"};
    const Texts definitions = {plain.entries[0].data, "second", plain.entries[2].data, "second",
                               plain.entries[0].data};
    struct Variant {
        const char* name;
        bool idxGz, dictDz, offsets64;
    };
    for (const Variant v :
         {Variant{"plain", false, false, false}, Variant{".idx.gz and .dict.dz", true, true, false},
          Variant{"idxoffsetbits=64", false, true, true}}) {
        SCOPED_TRACE(v.name);
        TempDir dir;
        test::StarDictFiles files = plain;
        files.idxGz = v.idxGz;
        files.dictDz = v.dictDz;
        files.offsets64 = v.offsets64;
        const Compiled compiled = CompileSource(dir, test::WriteStarDict(dir.path(), "d", files));
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, words);
        EXPECT_EQ(compiled.definitions, definitions);
        EXPECT_EQ(Query(compiled.outcome.file,
                        "SELECT full_caption, author_name, dictionary_about FROM properties"),
                  (Rows{{"Book", "Au", "one\r\ntwo"}}));
        EXPECT_EQ(compiled.logs[0],
                  "Формат источника: StarDict, кодировка UTF-8 (её задаёт формат, выбор "
                  "кодировки не используется).");
    }
}

TEST(StarDictFormat, ADictDzOfMoreChunksThanAreKeptReadAllOverGivesTheSameRows) {
    // Synonyms that name the articles in a scattered order, across many more chunks than the
    // reading keeps inflated: chunks are dropped and inflated again, again and again.
    test::StarDictFiles files;
    files.dictDz = true;
    files.chunkLength = 16;
    files.ifoExtra = "sametypesequence=m\n";
    constexpr std::uint32_t kEntries = 4000;
    const auto name = [](char first, std::uint32_t k) {
        std::string text(1, first);
        return text.append(std::to_string(1000 + k));
    };
    Texts definitions;
    for (std::uint32_t k = 0; k < kEntries; ++k) {
        std::string data = "article " + std::to_string(k);
        data.append(k % 50, '.');
        files.entries.push_back({name('w', k), data});
        definitions.push_back(files.entries.back().data);
    }
    for (std::uint32_t k = 0; k < kEntries; ++k) {
        const std::uint32_t entry = k * 149 % kEntries;
        files.synonyms.push_back({name('s', k), entry});
        definitions.push_back(files.entries[entry].data);
    }
    TempDir dir;
    const Compiled compiled = CompileSource(dir, test::WriteStarDict(dir.path(), "d", files));
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.definitions, definitions);
}

// A chunk that inflates to more than its length is cut to it, and said, once, at the chunk: the
// last chunk's length is what the trailer's size leaves it.
TEST(StarDictFormat, AChunkLongerThanItsLengthIsSaid) {
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"one", "0123456789abcdef"}, {"two", "ghijklmn"}};
    files.ifoExtra = "sametypesequence=m\n";
    files.dictDz = true;
    const fs::path ifo = test::WriteStarDict(dir.path(), "d", files);
    std::string dz = test::Dictzip("0123456789abcdefghijklmnXYZ", 16);
    dz[dz.size() - 4] = 24;  // the trailer's size, 27 written
    WriteFile(dir / "d.dict.dz", dz);
    const std::size_t lastChunk =
        12 + static_cast<unsigned char>(dz[10]) + static_cast<unsigned char>(dz[22]);
    const Compiled compiled = CompileSource(dir, ifo);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.definitions, (Texts{"0123456789abcdef", "ghijklmn"}));
    EXPECT_EQ(compiled.outcome.warnings, 1) << compiled.joinedLog;
    EXPECT_NE(compiled.joinedLog.find("Внимание: \"" + (dir / "d.dict.dz").string() + "\", байт " +
                                      std::to_string(lastChunk) +
                                      ": блок dictzip распаковывается длиннее своих 8 байт, "
                                      "лишнее отброшено."),
              std::string::npos)
        << compiled.joinedLog;
}

// A chunk other than the last inflating to more than the table's chunk length.
TEST(ArticleFile, AChunkLongerThanTheTablesLengthIsToldOnce) {
    const std::string data = "0123456789abcdef0123456789ABCDEF";
    std::string dz = test::Dictzip(data + data, 32);
    dz[18] = 16;  // the table's chunk length, 32 written
    TempDir dir;
    WriteFile(dir / "d.dict.dz", dz);
    ArticleFile file;
    std::string reason;
    ASSERT_TRUE(file.Open((dir / "d.dict.dz").string(), reason)) << reason;
    for (int again = 0; again < 2; ++again) {
        std::string_view text;
        ASSERT_EQ(file.Read(2, 10, text), ArticleFile::Result::Read);
        EXPECT_EQ(text, data.substr(2, 10));
    }
    std::int64_t at = 0;
    std::uint32_t length = 0;
    ASSERT_TRUE(file.TakeOverlongChunk(at, length));
    EXPECT_EQ(at, 12 + static_cast<unsigned char>(dz[10]));
    EXPECT_EQ(length, 16u);
    EXPECT_FALSE(file.TakeOverlongChunk(at, length));
}

TEST(StarDictFormat, AnIfoWithCrLfLinesGivesItsValuesWithoutTheCr) {
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"word", "text"}};
    files.ifoExtra = "sametypesequence=m\nbookname=Book\nauthor=Au\n";
    const fs::path ifo = test::WriteStarDict(dir.path(), "d", files);
    std::string crlf;
    for (const char c : test::ReadFile(ifo))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteFile(ifo, crlf);
    const Compiled compiled = CompileSource(dir, ifo);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.definitions, Texts{"text"});
    EXPECT_EQ(Query(compiled.outcome.file, "SELECT full_caption, author_name FROM properties"),
              (Rows{{"Book", "Au"}}));
}

// The chunks' compressed data begins where the gzip header ends: after the extra field, the
// original file's name that dictzip writes there, a comment, and the header's CRC.
TEST(ArticleFile, AGzipHeaderWithANameACommentOrACrcIsSkipped) {
    std::string data;
    for (int k = 0; data.size() < 300; ++k)
        data.append("article ").append(std::to_string(k)).push_back('\n');
    const std::string dictzip = test::Dictzip(data, 64);
    const std::size_t headerEnd = 12 + static_cast<unsigned char>(dictzip[10]) +
                                  256 * static_cast<unsigned char>(dictzip[11]);
    const struct {
        const char* name;
        unsigned flags;
        std::string fields;
    } cases[] = {
        {"a name", 8, std::string("d.dict\0", 7)},
        {"a name, a comment and the header's CRC", 8 | 16 | 2,
         std::string("d.dict\0made by hand\0\x12\x34", 22)},
        {"a CRC", 2, "\x56\x78"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = dictzip;
        bytes[3] = static_cast<char>(bytes[3] | c.flags);
        bytes.insert(headerEnd, c.fields);
        TempDir dir;
        WriteFile(dir / "d.dict.dz", bytes);
        ArticleFile file;
        std::string reason;
        ASSERT_TRUE(file.Open((dir / "d.dict.dz").string(), reason)) << reason;
        ASSERT_FALSE(file.NotDictzip());
        std::string text;
        ASSERT_EQ(file.Read(0, static_cast<std::uint32_t>(data.size()), text),
                  ArticleFile::Result::Read);
        EXPECT_EQ(text, data);
    }
}

// Read in order to the last chunk, the ahead thread looks for the chunks after it: there are
// none, and it must not look past the table (the sanitizers' builds see such a look). The end
// is read again and again, a last chunk full and one cut short, so that the thread gets there.
TEST(ArticleFile, ReadingInOrderToTheLastChunkLooksNoFurther) {
    for (const std::size_t size : {std::size_t{64 * 16}, std::size_t{64 * 16 + 5}}) {
        SCOPED_TRACE(size);
        std::string data;
        for (std::size_t k = 0; data.size() < size; ++k)
            data.push_back(static_cast<char>('a' + k % 26));
        TempDir dir;
        WriteFile(dir / "d.dict.dz", test::Dictzip(data, 16));
        ArticleFile file;
        std::string reason;
        for (int round = 0; round < 20; ++round) {
            ASSERT_TRUE(file.Open((dir / "d.dict.dz").string(), reason)) << reason;
            for (std::uint64_t at = 0; at < size; at += 16) {
                const auto take =
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(16, size - at));
                std::string_view text;
                ASSERT_EQ(file.Read(at, take, text), ArticleFile::Result::Read);
                ASSERT_EQ(text, std::string_view(data).substr(at, take));
            }
            for (int look = 0; look < 100; ++look)
                std::this_thread::yield();
            std::string_view text;
            EXPECT_EQ(file.Read(size, 1, text), ArticleFile::Result::PastEnd);
            ASSERT_TRUE(file.Close(reason)) << reason;
        }
    }
}

// A chunk that does not inflate fails each read of it, whichever thread met it first, and
// leaves the other chunks to be read.
TEST(ArticleFile, ABrokenChunkFailsEveryReadOfItAndTheOthersStillRead) {
    std::string data;
    for (std::size_t k = 0; data.size() < 16 * 40; ++k)
        data.push_back(static_cast<char>('a' + k % 26));
    std::string bytes = test::Dictzip(data, 16);
    // The chunk table: after the 12 bytes of the header, "RA", its length, version, chunk
    // length, count, then each chunk's compressed length.
    const auto le16 = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) +
               256 * static_cast<unsigned char>(bytes[at + 1]);
    };
    constexpr std::size_t kBroken = 20;
    std::size_t start = 12 + le16(10);
    for (std::size_t chunk = 0; chunk < kBroken; ++chunk)
        start += le16(22 + 2 * chunk);
    for (int i = 0; i < le16(22 + 2 * kBroken); ++i)
        bytes[start + i] = static_cast<char>(0xFF);
    TempDir dir;
    WriteFile(dir / "d.dict.dz", bytes);
    ArticleFile file;
    std::string reason;
    ASSERT_TRUE(file.Open((dir / "d.dict.dz").string(), reason)) << reason;
    // In order up to it: the ahead thread inflates the chunks after each read, the broken one too.
    for (std::uint64_t at = 0; at < kBroken * 16; at += 16) {
        std::string text;
        ASSERT_EQ(file.Read(at, 16, text), ArticleFile::Result::Read);
        for (int look = 0; look < 100; ++look)
            std::this_thread::yield();
    }
    for (int again = 0; again < 3; ++again) {
        std::string text;
        EXPECT_EQ(file.Read(kBroken * 16 + 3, 4, text), ArticleFile::Result::Failed);
        EXPECT_TRUE(file.BrokenChunk());
        EXPECT_EQ(file.BrokenAt(), static_cast<std::int64_t>(start));
    }
    std::string text;
    ASSERT_EQ(file.Read(3 * 16, 40, text), ArticleFile::Result::Read);
    EXPECT_EQ(text, data.substr(3 * 16, 40));
    ASSERT_EQ(file.Read((kBroken + 1) * 16, 32, text), ArticleFile::Result::Read);
    EXPECT_EQ(text, data.substr((kBroken + 1) * 16, 32));
}

// Reads in order without a plan, and a pass that reads as the last one planned, have their
// chunks inflated ahead on another thread; reads that go otherwise (the file changed between
// the passes) must still get every article right.
TEST(ArticleFile, ReadsOnAndOffThePlanGiveTheArticles) {
    std::string data;
    for (int k = 0; data.size() < 20000; ++k)
        data.append(std::to_string(k)).push_back(' ');
    TempDir dir;
    const fs::path path = dir.path() / "d.dict.dz";
    WriteFile(path, test::Dictzip(data, 16));
    struct Piece {
        std::uint64_t offset;
        std::uint32_t size;
    };
    std::vector<Piece> planned;
    for (std::uint64_t k = 0; k < 900; ++k)
        planned.push_back({k * 149 % 900 * 22, static_cast<std::uint32_t>(1 + k % 40)});
    std::vector<Piece> reversed(planned.rbegin(), planned.rend());
    std::vector<Piece> leaving(planned.begin(), planned.begin() + 450);
    leaving.insert(leaving.end(), reversed.begin(), reversed.begin() + 450);

    std::vector<Piece> inOrder;
    for (std::uint64_t at = 0; at + 30 < data.size(); at += 7)
        inOrder.push_back({at, 30});

    ArticleFile file;
    std::string reason;
    const auto readAll = [&](const char* name, const std::vector<Piece>& reads) {
        for (const Piece& piece : reads) {
            std::string_view text;
            ASSERT_EQ(file.Read(piece.offset, piece.size, text), ArticleFile::Result::Read);
            ASSERT_EQ(text, std::string_view(data).substr(piece.offset, piece.size))
                << name << " at " << piece.offset;
        }
    };
    ASSERT_TRUE(file.Open(path.string(), reason)) << reason;
    readAll("in order, without a plan", inOrder);
    readAll("scattered, without a plan", planned);
    for (const Piece& piece : planned)
        file.ExpectRead(piece.offset, piece.size);
    const std::vector<std::pair<const char*, const std::vector<Piece>*>> passes = {
        {"as planned", &planned},
        {"reversed", &reversed},
        {"leaving the plan", &leaving},
        {"in order, off the plan", &inOrder},
        {"as planned again", &planned}};
    for (const auto& [name, reads] : passes) {
        ASSERT_TRUE(file.Close(reason) && file.Open(path.string(), reason)) << reason;
        readAll(name, *reads);
    }
}

// An article read in place lies in its inflated chunk, while the ahead thread inflates the
// plan's next chunks: none may go into the chunk the reader still looks at. Thousands of chunks
// of one article each, read in a scattered order that the plan foretold, and each looked at
// again while the reader lets the other thread run; the plain .dict's bytes tell the right text.
TEST(ArticleFile, AnArticleReadInPlaceStaysWhileTheNextChunksAreInflated) {
    constexpr unsigned kChunk = 512;
    constexpr std::uint64_t kChunks = 4000;
    constexpr int kLooks = 100;
    std::string data;
    for (std::uint64_t k = 0; k < kChunks; ++k) {
        std::string article = std::to_string(k) + " ";
        while (article.size() < kChunk)
            article += article;
        data += article.substr(0, kChunk);
    }
    TempDir dir;
    WriteFile(dir / "d.dict", data);
    WriteFile(dir / "d.dict.dz", test::Dictzip(data, kChunk));
    ArticleFile plain, packed;
    std::string reason;
    ASSERT_TRUE(plain.Open((dir / "d.dict").string(), reason)) << reason;
    ASSERT_TRUE(packed.Open((dir / "d.dict.dz").string(), reason)) << reason;
    std::vector<std::uint64_t> order;
    for (std::uint64_t k = 0; k < kChunks; ++k) {
        order.push_back(k * 1499 % kChunks * kChunk);
        packed.ExpectRead(order.back(), kChunk);
    }
    ASSERT_TRUE(packed.Close(reason) && packed.Open((dir / "d.dict.dz").string(), reason))
        << reason;
    for (const std::uint64_t offset : order) {
        std::string expected;
        ASSERT_EQ(plain.Read(offset, kChunk, expected), ArticleFile::Result::Read);
        std::string_view text;
        ASSERT_EQ(packed.Read(offset, kChunk, text), ArticleFile::Result::Read);
        for (int look = 0; look < kLooks && text == expected; ++look)
            std::this_thread::yield();
        ASSERT_EQ(text, expected) << "at " << offset;
    }
}

TEST(StarDictFormat, WhatTheUserGaveWinsOverTheDictionarysProperties) {
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"w", "d"}};
    files.ifoExtra = "sametypesequence=m\nbookname=Book\nauthor=Au\n";
    CompileRequest request;
    request.fullName = "Mine";
    request.encoding = SourceEncoding::Ansi;
    const Compiled compiled =
        CompileSource(dir, test::WriteStarDict(dir.path(), "d", files), request);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(Query(compiled.outcome.file, "SELECT full_caption, author_name FROM properties"),
              (Rows{{"Mine", "Au"}}));
    EXPECT_EQ(compiled.logs[0],
              "Формат источника: StarDict, кодировка UTF-8 (её задаёт формат; выбранная "
              "кодировка не используется).");
}

TEST(DictdFormat, IndexLinesPropertiesAndHeadwordsAsWritten) {
    for (const bool dz : {false, true}) {
        SCOPED_TRACE(dz ? ".dict.dz" : ".dict");
        TempDir dir;
        const fs::path index = test::WriteDictd(
            dir.path(), "d",
            // dictfmt writes the short name without the entry's own name before it.
            {{{"00databaseshort"}, "Test Dictionary\n"},
             {{"00-database-info"}, "00-database-info\n  About\n  it\n"},
             {{"00-database-utf8"}, "00-database-utf8\n"},
             {{"1butanol"}, "1-Butanol\n   an alcohol <C4>\n"},
             {{"apple", "pomme"}, "apple /ap/\n  a fruit\n"},
             {{"кот"}, "кот\n  cat\n"}},
            dz);
        const Compiled compiled = CompileSource(dir, index);
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, (Texts{"1-BUTANOL", "APPLE", "POMME", "КОТ"}));
        EXPECT_EQ(compiled.definitions,
                  (Texts{"1-Butanol<br>&nbsp;&nbsp;&nbsp;an alcohol &lt;C4&gt;",
                         "apple /ap/<br>&nbsp;&nbsp;a fruit", "apple /ap/<br>&nbsp;&nbsp;a fruit",
                         "кот<br>&nbsp;&nbsp;cat"}));
        EXPECT_EQ(
            Query(compiled.outcome.file, "SELECT full_caption, dictionary_about FROM properties"),
            (Rows{{"Test Dictionary", "About\r\nit"}}));
    }
}

TEST(DictdFormat, Headwords) {
    EXPECT_EQ(DictdHeadword("1butanol", "1-Butanol\nx"), "1-Butanol");
    EXPECT_EQ(DictdHeadword("newyork", "New-York\n"), "New-York");
    // A first line that is more than the word keeps the index's key.
    EXPECT_EQ(DictdHeadword("apple", "apple [ap]\n"), "apple");
    EXPECT_EQ(DictdHeadword("pomme", "apple\n"), "pomme");
    // The sentence's punctuation after the word and brackets around it are the article's,
    // unless the key has them too; within the word the written form stays.
    const struct {
        std::string_view key, article, word;
    } kAround[] = {
        {"abracadabra", "ABRACADABRA.\n  a charm", "ABRACADABRA"},
        {"newyork", "New-York:\n", "New-York"},
        {"kot", "(Kot)\n", "Kot"},
        {"etc.", "Etc.\n", "Etc."},
        {"c++", "C++.\n", "C++"},
        {"-ism", "-Ism,\n", "-Ism"},
        {".", "..\n", "."},
        {"ab durch die mitte", "Ab durch die Mitte!\n", "Ab durch die Mitte"},
        {"aargau ag", "Aargau /AG/\n", "Aargau /AG/"},
        {"08/15", "08/15-\n", "08/15-"},
        {"etc", "etc.;\n", "etc"},
    };
    for (const auto& c : kAround)
        EXPECT_EQ(DictdHeadword(c.key, c.article), c.word) << c.key;
    std::uint64_t value = 0;
    EXPECT_TRUE(DictdNumber("BA", value));
    EXPECT_EQ(value, 64u);
    EXPECT_TRUE(DictdNumber(test::DictdBase64(123456789), value));
    EXPECT_EQ(value, 123456789u);
    EXPECT_FALSE(DictdNumber("A*", value));
}

// dictfmt's "{word}" is a reference where it names a headword of the same dictionary: the
// braces go; a gender label or a formula in braces stays as written.
TEST(DictdFormat, BracedHeadwordsAreReferences) {
    TempDir dir;
    const fs::path index = test::WriteDictd(
        dir.path(), "d",
        {{{"00-database-utf8"}, "00-database-utf8\n"},
         {{"bit bucket"}, "bit bucket\n  where lost {bits} go; see {byte}\n"},
         {{"bits"}, "bits\n  {pl} of {bit\n     bucket}, {x < y}, {nothing here}\n"},
         {{"byte"}, "byte\n  {{byte}} {byte} {bits}{byte}\n"},
         // A letter that is a headword is still a label in braces.
         {{"f"}, "f\n  the letter; {f} is feminine\n"}});
    const Compiled compiled = CompileSource(dir, index);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.definitions,
              (Texts{"bit bucket<br>&nbsp;&nbsp;where lost bits go; see byte",
                     "bits<br>&nbsp;&nbsp;{pl} of bit bucket, {x &lt; y}, {nothing here}",
                     "byte<br>&nbsp;&nbsp;{byte} byte bitsbyte",
                     "f<br>&nbsp;&nbsp;the letter; {f} is feminine"}));
}

TEST(SourceFormatDetection, ByNameNeighboursAndContent) {
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"w", "d"}};
    test::WriteStarDict(dir.path(), "star", files);
    test::WriteDictd(dir.path(), "dd", {{{"w"}, "w\n"}}, true);
    WriteFile(dir / "ifo.txt", "StarDict's dict ifo file\nversion=2.4.2\n");
    WriteFile(dir / "lone.index", "w\tA\tB\n");
    WriteFile(dir / "x.txt", "<?xml version=\"1.0\"?>\n<!DOCTYPE xdxf>\n<xdxf lang_from=\"x\">");
    WriteFile(dir / "d.txt", std::string("\xFF\xFE#\0N\0A\0M\0E\0\t\0\"\0", 16));
    WriteFile(dir / "plain.txt", "word\ndefinition\n-\n");
    WriteFile(dir / "bom.txt", "\xEF\xBB\xBF#NAME \"x\"\n");
    WriteFile(dir / "be.txt", std::string("\xFE\xFF\0#\0N\0A\0M\0E\0 \0\"", 16));
    // Three-line sources whose first word only starts like a header.
    WriteFile(dir / "word.txt", "#NAMEw \"x\"\ndefinition\n-\n");
    WriteFile(dir / "unquoted.txt", "#NAME\ndefinition\n-\n");
    WriteFile(dir / "tagword.txt", "<xdxfword>\ndefinition\n-\n");
    WriteFile(dir / "commented.txt", "<!-- made by hand -->\n<xdxf>");
    WriteFile(dir / "html.txt", "<html><xdxf>");
    struct Case {
        const char* file;
        SourceFormat format;
    };
    const Case cases[] = {
        {"star.ifo", SourceFormat::StarDict},
        {"star.idx", SourceFormat::StarDict},
        {"star.dict", SourceFormat::StarDict},
        {"dd.index", SourceFormat::Dictd},
        {"dd.dict.dz", SourceFormat::Dictd},
        {"ifo.txt", SourceFormat::StarDict},
        {"lone.index", SourceFormat::ThreeLine},
        {"x.txt", SourceFormat::Xdxf},
        {"d.txt", SourceFormat::Dsl},
        {"any.DSL", SourceFormat::Dsl},
        {"a.dsl.dz", SourceFormat::Dsl},
        {"a.xdxf", SourceFormat::Xdxf},
        {"a.TAB", SourceFormat::Tab},
        {"a.tsv", SourceFormat::Tab},
        {"plain.txt", SourceFormat::ThreeLine},
        {"bom.txt", SourceFormat::Dsl},
        {"be.txt", SourceFormat::Dsl},
        {"commented.txt", SourceFormat::Xdxf},
        {"html.txt", SourceFormat::ThreeLine},
        {"word.txt", SourceFormat::ThreeLine},
        {"unquoted.txt", SourceFormat::ThreeLine},
        {"tagword.txt", SourceFormat::ThreeLine},
        {"missing.txt", SourceFormat::ThreeLine},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectSourceFormat((dir / c.file).string()), c.format) << c.file;
    EXPECT_EQ(SourceFormatNamed("StarDict"), SourceFormat::StarDict);
    EXPECT_EQ(SourceFormatNamed("three-line"), SourceFormat::ThreeLine);
    EXPECT_EQ(SourceFormatNamed("pdf"), std::nullopt);
}

TEST(SourceFormatDetection, AThreeLineSourceNamedOutrightIsReadAsOne) {
    TempDir dir;
    WriteFile(dir / "d.tab", "w\td\n-\n");
    CompileRequest request;
    request.format = SourceFormat::ThreeLine;
    const Compiled compiled = CompileSource(dir, dir / "d.tab", request);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, Texts{"W\tD"});
}

// Each bad dictionary: an error entry saying what and where, and no file left behind.
TEST(BadDictionaries, SayWhatAndWhereAndLeaveNoFile) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> write;
        std::string message;
    };
    test::StarDictFiles good;
    good.entries = {{"one", "first"}, {"two", "second"}};
    good.ifoExtra = "sametypesequence=m\n";
    const Case cases[] = {
        {"a truncated .idx",
         [&](const fs::path& folder) {
             const fs::path ifo = test::WriteStarDict(folder, "d", good);
             const std::string idx = test::ReadFile(folder / "d.idx");
             WriteFile(folder / "d.idx", idx.substr(0, idx.size() - 3));
             return ifo;
         },
         "d.idx\", байт 12: индекс обрывается"},
        {"an offset past the .dict's end",
         [&](const fs::path& folder) {
             const fs::path ifo = test::WriteStarDict(folder, "d", good);
             WriteFile(folder / "d.dict", "first");
             return ifo;
         },
         "d.idx\", байт 12: статья выходит за конец файла"},
        {"a broken .dz",
         [&](const fs::path& folder) {
             test::StarDictFiles files = good;
             files.dictDz = true;
             const fs::path ifo = test::WriteStarDict(folder, "d", files);
             std::string dz = test::ReadFile(folder / "d.dict.dz");
             // The data after the header: 12 bytes, then the extra field's XLEN bytes.
             const std::size_t data = 12 + static_cast<unsigned char>(dz[10]);
             EXPECT_EQ(data, 24u);
             for (std::size_t i = data; i < dz.size() - 8; ++i)
                 dz[i] = static_cast<char>(0xFF);
             WriteFile(folder / "d.dict.dz", dz);
             return ifo;
         },
         "d.dict.dz\", байт 24: сжатые данные повреждены"},
        {"a .dict.dz cut short",
         [&](const fs::path& folder) {
             test::StarDictFiles files = good;
             files.dictDz = true;
             const fs::path ifo = test::WriteStarDict(folder, "d", files);
             // The header and its chunk table whole, the data cut two bytes into its chunk.
             WriteFile(folder / "d.dict.dz", test::ReadFile(folder / "d.dict.dz").substr(0, 26));
             return ifo;
         },
         "d.dict.dz\", байт 26: файл обрывается на этом байте, а его блоки dictzip идут до "
         "байта "},
        {"a gzip .dz without dictzip's table",
         [&](const fs::path& folder) {
             const fs::path ifo = test::WriteStarDict(folder, "d", good);
             WriteFile(folder / "d.dict.dz", test::Gzip("firstsecond"));
             fs::remove(folder / "d.dict");
             return ifo;
         },
         "d.dict.dz\": файл сжат gzip без таблицы блоков dictzip"},
        {"a .syn index out of range",
         [&](const fs::path& folder) {
             test::StarDictFiles files = good;
             files.synonyms = {{"syn", 0}, {"bad", 7}};
             return test::WriteStarDict(folder, "d", files);
         },
         "d.syn\", байт 8: синоним ссылается на запись 7 индекса, а в индексе их 2"},
        {"a .syn entry one past the last index entry",
         [&](const fs::path& folder) {
             test::StarDictFiles files = good;
             files.synonyms = {{"syn", 1}, {"bad", 2}};
             return test::WriteStarDict(folder, "d", files);
         },
         "d.syn\", байт 8: синоним ссылается на запись 2 индекса, а в индексе их 2"},
        {"an article one byte past the .dict.dz's end",
         [&](const fs::path& folder) {
             test::StarDictFiles files = good;
             files.dictDz = true;
             const fs::path ifo = test::WriteStarDict(folder, "d", files);
             WriteFile(folder / "d.dict.dz", test::Dictzip("firstsecon", 16));
             return ifo;
         },
         "d.idx\", байт 12: статья выходит за конец файла"},
        {"an article one byte past the .dict's end",
         [&](const fs::path& folder) {
             const fs::path ifo = test::WriteStarDict(folder, "d", good);
             WriteFile(folder / "d.dict", "firstsecon");
             return ifo;
         },
         "d.idx\", байт 12: статья выходит за конец файла"},
        {"no .dict beside the .ifo",
         [&](const fs::path& folder) {
             const fs::path ifo = test::WriteStarDict(folder, "d", good);
             fs::remove(folder / "d.dict");
             return ifo;
         },
         "d.ifo\": рядом с ним нет нужного файла с тем же именем (.dict, .dict.dz)"},
        {"an .ifo that is none",
         [&](const fs::path& folder) {
             const fs::path ifo = test::WriteStarDict(folder, "d", good);
             WriteFile(ifo, "version=2.4.2\n");
             return ifo;
         },
         "d.ifo\": это не файл .ifo словаря StarDict"},
        {"a dictd index line without its numbers",
         [](const fs::path& folder) {
             const fs::path index = test::WriteDictd(folder, "d", {{{"w"}, "w\n"}});
             WriteFile(index, "w\tA\tC\nbroken line\n");
             return index;
         },
         "d.index\", строка 2: строка индекса не в виде"},
        {"a dictd article past the end",
         [](const fs::path& folder) {
             const fs::path index = test::WriteDictd(folder, "d", {{{"w"}, "w\n"}});
             WriteFile(index, "w\tA\tZ\n");
             return index;
         },
         "d.index\", строка 1: статья выходит за конец файла"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir / "dict");
        const fs::path source = c.write(dir / "dict");
        const Compiled compiled = CompileSource(dir, source);
        EXPECT_FALSE(compiled.outcome.completed);
        EXPECT_TRUE(compiled.outcome.errorLogged);
        EXPECT_NE(compiled.joinedLog.find(c.message), std::string::npos) << compiled.joinedLog;
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
}

// Lowers the value limit of every connection opened from now on, until cancelled.
int LowerLengthLimit(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000);
    return SQLITE_OK;
}

// An article longer than a stored value can be is refused at its entry, from its index's
// length, before a byte of it is read: the files hold only a few bytes of the 2000 named.
TEST(BadDictionaries, AnArticleLongerThanAValueHoldsIsRefusedUnread) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path&)> write;
        std::string message;
    };
    const Case cases[] = {
        {"StarDict",
         [](const fs::path& folder) {
             test::StarDictFiles files;
             files.entries = {{"one", "first"}, {"two", "second"}};
             files.ifoExtra = "sametypesequence=m\n";
             const fs::path ifo = test::WriteStarDict(folder, "d", files);
             std::string idx = test::ReadFile(folder / "d.idx");
             idx[idx.size() - 2] = '\x07';  // two's length: 0x7D0 + 6
             idx[idx.size() - 1] = '\xD6';
             WriteFile(folder / "d.idx", idx);
             return ifo;
         },
         "d.idx\", байт 12: статья записи \"two\" длиной 2006 байт не поместится в словарь "
         "(SQLite хранит не больше 1000 байт)"},
        {"dictd",
         [](const fs::path& folder) {
             const fs::path index = test::WriteDictd(folder, "d", {{{"w"}, "w\n"}});
             WriteFile(index, "w\tA\tC\nlong\tA\t" + test::DictdBase64(1001) + "\n");
             return index;
         },
         "d.index\", строка 2: статья записи \"long\" длиной 1001 байт не поместится в словарь "
         "(SQLite хранит не больше 1000 байт)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir / "dict");
        const fs::path source = c.write(dir / "dict");
        // The run's end shuts SQLite down, which forgets the extension.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
        const Compiled compiled = CompileSource(dir, source);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(LowerLengthLimit));
        EXPECT_FALSE(compiled.outcome.completed);
        EXPECT_NE(compiled.joinedLog.find(c.message), std::string::npos) << compiled.joinedLog;
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
}

// UTF-16 LE of UTF-8 text (the tests' texts are all in the Basic Multilingual Plane).
std::string Utf16Le(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        int more = 0;
        if (c >= 0xE0) {
            cp = c & 0x0F;
            more = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            more = 1;
        }
        ++i;
        for (; more > 0; --more, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out.push_back(static_cast<char>(cp & 0xFF));
        out.push_back(static_cast<char>(cp >> 8));
    }
    return out;
}

const char* const kDslCards =
    "#NAME \"Test DSL\"\n"
    "#INDEX_LANGUAGE \"English\"\n"
    "#CONTENTS_LANGUAGE \"Russian\"\n"
    "\n"
    "cat\n"
    "kitty\n"
    "\t[b]кошка[/b] [s]sound/cat.wav[/s]\n"
    "\t[i]pet[/i] {{a comment}}~\n"
    "\n"
    "dog\n"
    "\tсобака\n";

TEST(DslFormat, EveryEncodingAndTheCompressedFileGiveTheSameRows) {
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* encoding;
    };
    const std::string utf8 = kDslCards;
    const Case cases[] = {
        {"UTF-8", "d.dsl", utf8, "кодировка UTF-8 (её задаёт формат"},
        {"UTF-16 LE with a mark", "d.dsl", "\xFF\xFE" + Utf16Le(utf8),
         "кодировка UTF-16 LE (её задаёт формат"},
        {"UTF-16 LE in a .dsl.dz", "d.dsl.dz", test::Dictzip("\xFF\xFE" + Utf16Le(utf8), 64),
         "кодировка UTF-16 LE"},
        {"gzip without dictzip's table", "g.dsl.dz", test::Gzip(utf8), "кодировка UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / c.file, c.bytes);
        const Compiled compiled = CompileSource(dir, dir / c.file);
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, (Texts{"CAT", "KITTY", "DOG"}));
        const std::string cat = "<b>кошка</b> <5>sound/cat.wav</5><br><i>pet</i> cat";
        EXPECT_EQ(compiled.definitions, (Texts{cat, cat, "собака"}));
        EXPECT_EQ(Query(compiled.outcome.file, "SELECT full_caption FROM properties"),
                  Rows{{"Test DSL"}});
        EXPECT_NE(compiled.joinedLog.find(std::string("Формат источника: DSL, ") + c.encoding),
                  std::string::npos)
            << compiled.joinedLog;
    }
}

TEST(DslFormat, NamedOutrightAndTheUsersNameWins) {
    TempDir dir;
    WriteFile(dir / "cards.txt", kDslCards);
    CompileRequest request;
    request.format = SourceFormat::Dsl;
    request.fullName = "Mine";
    const Compiled compiled = CompileSource(dir, dir / "cards.txt", request);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, (Texts{"CAT", "KITTY", "DOG"}));
    EXPECT_EQ(Query(compiled.outcome.file, "SELECT full_caption FROM properties"), Rows{{"Mine"}});
}

// A file that shows no encoding of its own is read in the one the user chose.
TEST(DslFormat, AnUnmarkedFileTakesTheChosenCodePage) {
    TempDir dir;
    WriteFile(dir / "d.dsl", "cat\n\t\xEA\xEE\xF8\xEA\xE0\n");
    CompileRequest request;
    request.encoding = SourceEncoding::Ansi;
    request.codePage = 1251;
    const Compiled compiled = CompileSource(dir, dir / "d.dsl", request);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.definitions, Texts{"кошка"});
    EXPECT_EQ(compiled.joinedLog.find("её задаёт формат"), std::string::npos) << compiled.joinedLog;
}

// What gives no entry is told with its file and line (or byte), an error as the format's
// compiler has it (bytes that are no text a warning), and the rest is read.
TEST(DslFormat, CardsWithoutHeadwordsAndBadBytesAreWarnings) {
    struct Case {
        const char* name;
        std::string bytes;
        Texts words;
        std::string warning;
        const char* framed;
    };
    // The header every dictionary needs: three lines.
    const std::string head =
        "#NAME \"x\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n";
    const char* const error = "Ошибка в исходном словаре ";
    const Case cases[] = {
        {"body lines without a headword",
         head + "\n\tstray\n\ncat\n\tкошка\n",
         {"CAT"},
         "d.dsl\", строка 5: строка с отступом",
         error},
        {"a headword without a body",
         head + "dog\n\tсобака\ncat\n",
         {"DOG"},
         "d.dsl\", строка 6: у заголовка",
         error},
        {"a blank line between headwords: one card, reported",
         head + "cat\n\ndog\n\tсобака\n",
         {"CAT", "DOG"},
         "d.dsl\", строка 5: пустая строка внутри карточки",
         error},
        {"an unpaired surrogate in UTF-16",
         "\xFF\xFE" + Utf16Le(head + "cat\n\t") + std::string("\x00\xD8", 2) + Utf16Le("x\n"),
         {"CAT"},
         "d.dsl\", строка 5, столбец 2: байты, которые не текст",
         "Внимание: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "d.dsl", c.bytes);
        const Compiled compiled = CompileSource(dir, dir / "d.dsl");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, c.words);
        EXPECT_EQ(compiled.outcome.warnings, 1) << compiled.joinedLog;
        EXPECT_NE(compiled.joinedLog.find(c.framed), std::string::npos) << compiled.joinedLog;
        EXPECT_NE(compiled.joinedLog.find(c.warning), std::string::npos) << compiled.joinedLog;
    }
}

// "#INCLUDE" reads the named file where it stands, in its own encoding; what is wrong inside
// it is told by its own name and line, and a missing or recursive include at the directive.
TEST(DslFormat, IncludedFilesAreReadWhereTheyStand) {
    TempDir dir;
    fs::create_directories(dir / "dict" / "extra");
    WriteFile(dir / "dict" / "d.dsl",
              "#NAME \"x\"\n#INCLUDE \"extra\\\\more.dsl\"\n#INCLUDE \"gone.dsl\"\n"
              "#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
              "cat\n\tкошка\n");
    WriteFile(dir / "dict" / "extra" / "more.dsl",
              "\xFF\xFE" + Utf16Le("#INCLUDE \"../d.dsl\"\ndog\n\n\tсобака\n"));
    const Compiled compiled = CompileSource(dir, dir / "dict" / "d.dsl");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, (Texts{"DOG", "CAT"}));
    EXPECT_EQ(compiled.outcome.warnings, 3) << compiled.joinedLog;
    const std::string more = (dir / "dict" / "extra" / "more.dsl").string();
    for (const std::string& warning :
         {"\"" + more + "\", строка 1: #INCLUDE \"../d.dsl\" включает файл, который уже читается",
          "\"" + more + "\", строка 3: пустая строка внутри карточки",
          std::string("d.dsl\", строка 3: файл \"gone.dsl\" из #INCLUDE не прочитан")})
        EXPECT_NE(compiled.joinedLog.find(warning), std::string::npos) << warning << "\n"
                                                                       << compiled.joinedLog;
}

TEST(DslFormat, AnIncludeOutsideTheFolderIsNotRead) {
    TempDir dir;
    fs::create_directories(dir / "dict");
    WriteFile(dir / "secret.dsl", "password\n\thunter2\n");
    WriteFile(dir / "dict" / "d.dsl", "#INCLUDE \"../secret.dsl\"\ncat\n\tкошка\n");
    const Compiled compiled = CompileSource(dir, dir / "dict" / "d.dsl");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, Texts{"CAT"});
    EXPECT_NE(compiled.joinedLog.find("не прочитан: он вне папки словаря"), std::string::npos)
        << compiled.joinedLog;
}

// NAME_abrv.dsl gives each "[p]" label its full form as a title; its cards are no entries.
// NAME.ann, in any encoding, is the about text when none is given.
TEST(DslFormat, AbbreviationsAndAnnotation) {
    struct Case {
        const char* name;
        std::string annotation;
    };
    const Case cases[] = {
        {"UTF-16 LE with a mark",
         "\xFF\xFE" + Utf16Le("#LANGUAGE \"Russian\"\nО словаре.\r\n\r\nВторая.\r\n")},
        {"UTF-8 with a mark", "\xEF\xBB\xBF#LANGUAGE \"Russian\"\nО словаре.\n\nВторая.\n"},
        {"UTF-8 without one", "О словаре.\n\nВторая.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "d.dsl", "cat\n\t[p]разг.[/p] [p]n[/p] кошка\n");
        WriteFile(dir / "d_abrv.dsl",
                  "\xFF\xFE" + Utf16Le("#NAME \"abbr\"\nразг.\n\t[i]разговорное[/i] 'слово'\n"));
        WriteFile(dir / "d.ann", c.annotation);
        const Compiled compiled = CompileSource(dir, dir / "d.dsl");
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, Texts{"CAT"});
        EXPECT_EQ(
            compiled.definitions,
            Texts{"<i><font color='green' title='разговорное &#39;слово&#39;'>разг.</font></i> "
                  "<i><font color='green'>n</font></i> кошка"});
        EXPECT_EQ(Query(compiled.outcome.file, "SELECT dictionary_about FROM properties"),
                  (Rows{{"О словаре.\r\n\r\nВторая."}}));
    }
}

// With -m, a card's media are found beside the dictionary, in NAME.dsl.files and in
// NAME.dsl.files.zip, stored under the name the card writes; the log says where each was.
TEST(DslFormat, MediaFromTheFolderTheFilesFolderAndTheArchive) {
    TempDir dir;
    fs::create_directories(dir / "d.dsl.files");
    WriteFile(dir / "d.dsl", "cat\n\t[s]a.wav[/s] [s]b.wav[/s] [s]pics/c.png[/s] [s]e.wav[/s]\n");
    WriteFile(dir / "a.wav", "A");
    WriteFile(dir / "d.dsl.files" / "b.wav", "B");
    WriteFile(dir / "d.dsl.files.zip", test::Zip({{"pics/c.png", "CCCCCCCC", true}}));
    CompileRequest request;
    request.multimedia = true;
    const Compiled compiled = CompileSource(dir, dir / "d.dsl", request);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(Query(compiled.outcome.file,
                    "SELECT word_id, internal_name, mm_content FROM multimedia ORDER BY rowid"),
              (Rows{{"1", "a.wav", "A"}, {"1", "b.wav", "B"}, {"1", "c.png", "CCCCCCCC"}}));
    EXPECT_EQ(compiled.outcome.missingMedia, 1);
    for (const std::string& line :
         {std::string("Файл a.wav добавлен успешно.\n"),
          std::string("Файл b.wav добавлен успешно (из папки \"d.dsl.files\")."),
          std::string("Файл pics/c.png добавлен успешно (из архива \"d.dsl.files.zip\")."),
          "файл не существует: e.wav (искали \"" + (dir / "e.wav").string() + "\", \"" +
              (dir / "d.dsl.files" / "e.wav").string() + "\", \"" +
              (dir / "d.dsl.files.zip" / "e.wav").string() + "\")"})
        EXPECT_NE(compiled.joinedLog.find(line), std::string::npos) << line << "\n"
                                                                    << compiled.joinedLog;
}

// No imported format reads a media file outside the dictionary's folder, whatever its name
// or a link says.
TEST(MediaOutsideTheDictionary, IsNeverStoredInAnyFormat) {
    TempDir dir;
    fs::create_directories(dir / "dict" / "res");
    WriteFile(dir / "secret.txt", "private");
    std::error_code noLinks;
    fs::create_symlink(dir / "secret.txt", dir / "dict" / "link.wav", noLinks);
    fs::create_symlink(dir / "secret.txt", dir / "dict" / "res" / "link.wav", noLinks);
    const std::string absolute = (dir / "secret.txt").string();
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        bool link = false;
    };
    std::vector<Case> cases = {
        {"DSL ..", "d.dsl", "cat\n\t[s]../secret.txt[/s]\n"},
        {"DSL absolute", "d.dsl", "cat\n\t[s]" + absolute + "[/s]\n"},
        {"DSL link", "d.dsl", "cat\n\t[s]link.wav[/s]\n", true},
        {"XDXF ..", "x.xdxf", "<xdxf><ar><k>w</k><rref>../secret.txt</rref></ar></xdxf>"},
        {"XDXF link", "x.xdxf", "<xdxf><ar><k>w</k><rref>link.wav</rref></ar></xdxf>", true},
    };
    CompileRequest request;
    request.multimedia = true;
    for (const Case& c : cases) {
        if (c.link && noLinks) continue;
        SCOPED_TRACE(c.name);
        WriteFile(dir / "dict" / c.file, c.bytes);
        TempDir out;
        const Compiled compiled = CompileSource(out, dir / "dict" / c.file, request);
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(Query(compiled.outcome.file, "SELECT count(*) FROM multimedia"), (Rows{{"0"}}));
        EXPECT_NE(compiled.joinedLog.find("вне папки словаря: не сохранён"), std::string::npos)
            << compiled.joinedLog;
    }
    // StarDict's resources live in res/: "../" there leads out of the dictionary's folder.
    for (const std::string resource : {"../../secret.txt", "link.wav"}) {
        if (resource == "link.wav" && noLinks) continue;
        SCOPED_TRACE(resource);
        TempDir sd;
        test::StarDictFiles files;
        files.entries = {{"snd", "rsnd:" + resource + std::string(1, '\0')}};
        fs::create_directories(sd / "res");
        if (resource == "link.wav") fs::create_symlink(dir / "secret.txt", sd / "res" / "link.wav");
        const fs::path ifo = test::WriteStarDict(sd.path(), "d", files);
        TempDir out;
        const Compiled compiled = CompileSource(out, ifo, request);
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(Query(compiled.outcome.file, "SELECT count(*) FROM multimedia"), (Rows{{"0"}}));
        EXPECT_NE(compiled.joinedLog.find("вне папки словаря: не сохранён"), std::string::npos)
            << compiled.joinedLog;
    }
}

const char* const kXdxf =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xdxf lang_from=\"ENG\" lang_to=\"RUS\" format=\"visual\">\n"
    "<full_name>Test XDXF</full_name>\n"
    "<description>About it</description>\n"
    "<ar><k>cat</k><k>kitty</k>\n<b>кошка</b></ar>\n"
    "<ar><k>dog</k>\nсобака &amp; пёс</ar>\n"
    "</xdxf>\n";

TEST(XdxfFormat, KeysArticlesAndProperties) {
    for (const char* file : {"d.xdxf", "d.xml"}) {
        SCOPED_TRACE(file);
        TempDir dir;
        WriteFile(dir / file, kXdxf);
        const Compiled compiled = CompileSource(dir, dir / file);
        ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        EXPECT_EQ(compiled.words, (Texts{"CAT", "KITTY", "DOG"}));
        ASSERT_EQ(compiled.definitions.size(), 3u);
        EXPECT_EQ(compiled.definitions[0], compiled.definitions[1]);
        EXPECT_NE(compiled.definitions[0].find("<b>кошка</b>"), std::string::npos)
            << compiled.definitions[0];
        EXPECT_NE(compiled.definitions[2].find("собака &amp; пёс"), std::string::npos)
            << compiled.definitions[2];
        EXPECT_EQ(
            Query(compiled.outcome.file, "SELECT full_caption, dictionary_about FROM properties"),
            (Rows{{"Test XDXF", "About it"}}));
        EXPECT_NE(compiled.joinedLog.find("Формат источника: XDXF"), std::string::npos)
            << compiled.joinedLog;
    }
}

TEST(XdxfFormat, MalformedXmlSaysWhereAndLeavesNoFile) {
    TempDir dir;
    WriteFile(dir / "d.xdxf",
              "<xdxf>\n<ar><k>cat</k>кошка</ar>\n<ar><k>dog</k>x</b></ar>\n</xdxf>\n");
    const Compiled compiled = CompileSource(dir, dir / "d.xdxf");
    EXPECT_FALSE(compiled.outcome.completed);
    EXPECT_NE(compiled.joinedLog.find("Ошибка в исходном словаре \"" + (dir / "d.xdxf").string() +
                                      "\", строка 3, байт "),
              std::string::npos)
        << compiled.joinedLog;
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// A headword's escaped braces and parentheses are its text; so are the escaped characters of a
// media file's name.
TEST(DslFormat, EscapesInHeadwordsAndMediaNamesAreText) {
    TempDir dir;
    WriteFile(dir / "d.dsl",
              "#NAME \"x\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n"
              "a\\(b\\)\n\tone\n\n\\{x\\}y\n\ttwo\n\nsound\n\t[s]a\\[1\\]\\ b.wav[/s]\n");
    const Compiled compiled = CompileSource(dir, dir / "d.dsl");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, (Texts{"A(B)", "{X}Y", "SOUND"}));
    ASSERT_EQ(compiled.definitions.size(), 3u);
    EXPECT_EQ(compiled.definitions[2], "<5>a[1] b.wav</5>");
    EXPECT_EQ(compiled.outcome.warnings, 0) << compiled.joinedLog;
}

// The file is read in pieces, which cut characters of two to four bytes wherever they fall.
// Cards of an odd length put a character's every byte at every piece boundary somewhere.
TEST(DslFormat, CharactersCutByTheReadingsPiecesComeWhole) {
    const std::string body = "\xD0\xB6\xE2\x82\xAC\xF0\x9F\x98\x80";  // ж € 😀
    // Headwords of one length, each its own: a headword of two cards is a finding.
    const auto card = [&](std::size_t k) {
        std::string number = std::to_string(k);
        return "ab" + std::string(5 - number.size(), '0') + number + "\n\t" + body + "\n";
    };
    ASSERT_EQ(card(0).size() % 2, 1u);
    constexpr std::size_t kCards = 65536;
    std::string text =
        "\xEF\xBB\xBF#NAME \"x\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n";
    text.reserve(kCards * card(0).size() + text.size());
    for (std::size_t k = 0; k < kCards; ++k)
        text += card(k);
    TempDir dir;
    WriteFile(dir / "d.dsl", text);
    const Compiled compiled = CompileSource(dir, dir / "d.dsl");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.outcome.warnings, 0) << compiled.joinedLog.substr(0, 2000);
    ASSERT_EQ(compiled.definitions.size(), kCards);
    EXPECT_EQ(std::count(compiled.definitions.begin(), compiled.definitions.end(), body),
              static_cast<long>(kCards));
}

// Tags, comments and CDATA sections cut by the reading's pieces: articles of an odd length put
// each of their bytes at a piece boundary somewhere, "-->" and "]]>" among them.
TEST(XdxfFormat, MarkupCutByTheReadingsPiecesIsReadWhole) {
    const std::string article = "<ar><k>ab</k><!--c-->b<![CDATA[d]]></ar>\n";
    ASSERT_EQ(article.size() % 2, 1u);
    constexpr std::size_t kArticles = 65536;
    std::string text = "<?xml version=\"1.0\"?>\n<xdxf format=\"visual\">\n";
    for (std::size_t k = 0; k < kArticles; ++k)
        text += article;
    text += "</xdxf>\n";
    TempDir dir;
    WriteFile(dir / "d.xdxf", text);
    const Compiled compiled = CompileSource(dir, dir / "d.xdxf");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    ASSERT_EQ(compiled.definitions.size(), kArticles);
    EXPECT_EQ(std::count(compiled.definitions.begin(), compiled.definitions.end(),
                         compiled.definitions[0]),
              static_cast<long>(kArticles));
    EXPECT_EQ(compiled.definitions[0], "bd");
}

// An article's own f attribute decides how its text is laid out, whatever the file's format.
TEST(XdxfFormat, AnArticlesOwnFormatWinsOverTheFiles) {
    const auto compile = [](const std::string& format, const std::string& attribute) {
        TempDir dir;
        WriteFile(dir / "d.xdxf", "<xdxf format=\"" + format + "\"><ar" + attribute +
                                      "><k>a</k>one\n   two  three\n four</ar></xdxf>");
        const Compiled compiled = CompileSource(dir, dir / "d.xdxf");
        EXPECT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
        return compiled.definitions;
    };
    const Texts logical = compile("logical", "");
    const Texts visual = compile("visual", "");
    ASSERT_NE(logical, visual);
    EXPECT_EQ(compile("visual", " f=\"l\""), logical);
    EXPECT_EQ(compile("logical", " f=\"v\""), visual);
}

TEST(XdxfFormat, EmptyKeysAndTheFullTitle) {
    TempDir dir;
    WriteFile(dir / "d.xdxf",
              "<xdxf><meta_info><title>Short</title><full_title>The Full Title</full_title>"
              "</meta_info><lexicon><ar><k></k><k>cat</k>x</ar><ar><k>dog</k>y</ar></lexicon>"
              "</xdxf>");
    Compiled compiled = CompileSource(dir, dir / "d.xdxf");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, (Texts{"CAT", "DOG"}));
    EXPECT_EQ(Query(compiled.outcome.file, "SELECT full_caption FROM properties"),
              Rows{{"The Full Title"}});
    TempDir titled;
    WriteFile(titled / "d.xdxf",
              "<xdxf><meta_info><title>Short</title></meta_info><lexicon><ar><k>dog</k>y</ar>"
              "</lexicon></xdxf>");
    compiled = CompileSource(titled, titled / "d.xdxf");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(Query(compiled.outcome.file, "SELECT full_caption FROM properties"), Rows{{"Short"}});
}

// Each pass reads the source again: what it gives no entry for is said once, at the first.
TEST(XdxfFormat, AWarningIsSaidOnceThoughEveryPassReadsTheSource) {
    TempDir dir;
    WriteFile(dir / "d.xdxf", "<xdxf><ar>no key</ar><ar><k>dog</k>y</ar></xdxf>");
    const Compiled compiled = CompileSource(dir, dir / "d.xdxf");
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.words, Texts{"DOG"});
    EXPECT_EQ(compiled.outcome.warnings, 1) << compiled.joinedLog;
    long said = 0;
    for (const std::string& line : compiled.logs)
        said += line.find("Внимание: ") != std::string::npos;
    EXPECT_EQ(said, 1) << compiled.joinedLog;

    const std::unique_ptr<EntrySource> source =
        MakeFormatSource(SourceFormat::Xdxf, (dir / "d.xdxf").string(), {});
    ASSERT_TRUE(source->Open());
    for (const int expected : {1, 0, 0}) {
        source->BeginPass(EntrySource::Pass::Definitions, 100);
        std::string_view word, definition;
        while (source->Next(word, definition) == EntrySource::Fetch::Entry) {
        }
        source->EndPass();
        int notices = 0;
        for (SourceNotice notice; source->TakeNotice(notice);)
            ++notices;
        EXPECT_EQ(notices, expected);
        ASSERT_TRUE(source->Rewind());
    }
    EXPECT_TRUE(source->Close());
}

// A companion file replaced between two readings is noticed, even when the first file is back
// under its name by the time the source is asked: the reading met another file. The first
// file is kept aside meanwhile, so the replacement cannot reuse its place on the disk.
TEST(FormatSources, AFileReplacedBetweenReadingsIsNoticed) {
    SKIP_WHERE_AN_OPEN_SOURCE_IS_LOCKED();
    TempDir dir;
    test::StarDictFiles files;
    files.entries = {{"one", "first"}, {"two", "second"}};
    files.ifoExtra = "sametypesequence=m\n";
    const fs::path ifo = test::WriteStarDict(dir.path(), "d", files);
    const std::unique_ptr<EntrySource> source =
        MakeFormatSource(SourceFormat::StarDict, ifo.string(), {});
    ASSERT_TRUE(source->Open());
    const auto readAll = [&] {
        source->BeginPass(EntrySource::Pass::Definitions, 100);
        std::string_view word, definition;
        int entries = 0;
        while (source->Next(word, definition) == EntrySource::Fetch::Entry)
            ++entries;
        source->EndPass();
        return entries;
    };
    EXPECT_EQ(readAll(), 2);
    ASSERT_TRUE(source->Rewind());
    EXPECT_TRUE(source->SameFileAsOpened());
    fs::rename(dir / "d.dict", dir / "kept.dict");
    WriteFile(dir / "d.dict", "FIRSTSECOND");
    ASSERT_TRUE(source->Rewind());
    readAll();
    fs::rename(dir / "kept.dict", dir / "d.dict");
    EXPECT_FALSE(source->SameFileAsOpened());
    EXPECT_TRUE(source->Close());
}

}  // namespace
}  // namespace tolvek

namespace tolvek {
namespace {

Rows MediaRows(const fs::path& file) {
    return Query(file,
                 "SELECT word_id, internal_name, hex(mm_content) FROM multimedia ORDER BY rowid");
}

// The conversion written into `out` and put in place, as tolvekc --convert does.
ConversionOutcome Convert(const CompileRequest& request, const fs::path& out) {
    StagedFile file(out);
    std::string reason;
    ConversionOutcome failed;
    if (!file.Open(reason)) {
        failed.errorEntry = reason;
        return failed;
    }
    const CancelRequest never;
    test::RecordingSink log;
    ConversionOutcome outcome = ConvertToThreeLines(request, file, never, log);
    if (outcome.written && file.Place(reason) != ReplaceResult::Replaced) {
        failed.errorEntry = reason;
        return failed;
    }
    return outcome;
}

TEST(Conversion, TheConvertedSourceCompilesToTheSameRows) {
    TempDir dir;
    fs::create_directories(dir / "dict" / "res");
    WriteFile(dir / "dict" / "res" / "a.wav", "RIFF");
    test::StarDictFiles files;
    files.entries = {{"snd", std::string("mhear \"it\"\nnow\0rsnd:a.wav\0", 26)},
                     {"two", std::string("m<b>\0", 5)}};
    files.synonyms = {{"sound", 0}};
    const fs::path ifo = test::WriteStarDict(dir / "dict", "d", files);
    test::WriteDictd(dir / "dict", "dd",
                     {{{"00-database-short"}, "00-database-short\n x\n"},
                      {{"1butanol", "butanol"}, "1-Butanol\n text\n"}});
    WriteFile(dir / "dict" / "t.tab", "w\ta\\nb\n");
    WriteFile(dir / "dict" / "c.dsl", "cat\n\t[b]кот[/b] \"x\" [s]res/a.wav[/s]\n");
    WriteFile(dir / "dict" / "x.xdxf", "<xdxf><ar><k>w</k>a &amp; <b>\"b\"</b></ar></xdxf>");
    test::MdictFiles mdx;
    mdx.entries = {{"w", "<b>\"a\"</b>\r\n"}, {"l", "@@@LINK=w"}};
    WriteFile(dir / "dict" / "m.mdx", test::MdictBytes(mdx));
    WriteFile(dir / "dict" / "g.bgl",
              test::BglBytes({{1, test::BglEntry("w", "\"a\" <b>b</b>", {"alt"})}}));
    WriteFile(dir / "dict" / "s.gls", "w|v\n<i>\"a\"</i> <img src=\"res/a.wav\">\n\n");
    CompileRequest request;
    request.multimedia = true;
    for (const char* name :
         {"d.ifo", "dd.index", "t.tab", "c.dsl", "x.xdxf", "m.mdx", "g.bgl", "s.gls"}) {
        SCOPED_TRACE(name);
        request.sourcePath = (dir / "dict" / name).string();
        TempDir first;
        const Compiled imported = CompileSource(first, dir / "dict" / name, request);
        ASSERT_TRUE(imported.outcome.completed) << imported.joinedLog;
        // Beside the dictionary, the converted source gives every row alike.
        const ConversionOutcome beside = Convert(request, dir / "dict" / "conv.txt");
        ASSERT_TRUE(beside.written) << beside.errorEntry;
        EXPECT_EQ(beside.entries, static_cast<long long>(imported.words.size()));
        TempDir again;
        const Compiled converted = CompileSource(again, dir / "dict" / "conv.txt", request);
        ASSERT_TRUE(converted.outcome.completed) << converted.joinedLog;
        EXPECT_EQ(converted.words, imported.words);
        EXPECT_EQ(converted.definitions, imported.definitions);
        EXPECT_EQ(MediaRows(converted.outcome.file), MediaRows(imported.outcome.file));
        EXPECT_EQ(converted.outcome.warnings, 0) << converted.joinedLog;
        // Elsewhere, its media references name the same files from there.
        fs::create_directories(dir / "elsewhere");
        ASSERT_TRUE(Convert(request, dir / "elsewhere" / "conv.txt").written);
        TempDir third;
        const Compiled moved = CompileSource(third, dir / "elsewhere" / "conv.txt", request);
        ASSERT_TRUE(moved.outcome.completed) << moved.joinedLog;
        EXPECT_EQ(moved.words, imported.words);
        EXPECT_EQ(MediaRows(moved.outcome.file), MediaRows(imported.outcome.file));
        EXPECT_EQ(moved.outcome.missingMedia, 0);
    }
}

// A Ctrl-Z ends a three-line source and a line end splits its line: whichever reader lets one
// through (a character reference, a raw byte in a card), the converted source keeps every entry.
TEST(Conversion, ACtrlZOrLineEndInAnEntryKeepsEveryConvertedEntry) {
    TempDir dir;
    test::StarDictFiles pango;
    pango.ifoExtra = "sametypesequence=g\n";
    pango.entries = {{"a", "one"}, {"b", "two&#26;three"}, {"c", "four"}};
    test::WriteStarDict(dir.path(), "g", pango);
    WriteFile(dir / "x.xdxf",
              "<xdxf><ar><k>a</k>one</ar><ar><k>b</k>two&#26;three</ar>"
              "<ar><k>c</k>four&#13;five</ar><ar><k>d</k>six</ar></xdxf>");
    static constexpr char kDsl[] = "a\n\tone\nb\n\ttwo\x1Athree\nc\n\tfo\0ur\n";
    WriteFile(dir / "c.dsl", std::string(kDsl, sizeof kDsl - 1));
    const struct {
        const char* file;
        std::size_t entries;
    } cases[] = {{"g.ifo", 3}, {"x.xdxf", 4}, {"c.dsl", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CompileRequest request;
        request.sourcePath = (dir / c.file).string();
        TempDir first;
        const Compiled imported = CompileSource(first, dir / c.file, request);
        ASSERT_TRUE(imported.outcome.completed) << imported.joinedLog;
        ASSERT_EQ(imported.words.size(), c.entries);
        for (const auto& definition : imported.definitions)
            EXPECT_EQ(definition.find_first_of(std::string("\x1A\r\n\0", 4)), std::string::npos)
                << definition;
        const ConversionOutcome converted = Convert(request, dir / "conv.txt");
        ASSERT_TRUE(converted.written) << converted.errorEntry;
        EXPECT_EQ(converted.entries, static_cast<long long>(c.entries));
        TempDir again;
        const Compiled recompiled = CompileSource(again, dir / "conv.txt");
        ASSERT_TRUE(recompiled.outcome.completed) << recompiled.joinedLog;
        EXPECT_EQ(recompiled.words, imported.words);
        EXPECT_EQ(recompiled.definitions, imported.definitions);
    }
}

// A DSL's media in NAME.dsl.files are named by the converted source as the files found, and a
// name that leads out of the dictionary keeps only its last part, in the dictionary's folder.
TEST(Conversion, DslMediaInTheFilesFolderAndOutside) {
    TempDir dir;
    fs::create_directories(dir / "dict" / "d.dsl.files");
    WriteFile(dir / "dict" / "d.dsl.files" / "a.wav", "A");
    WriteFile(dir / "secret.wav", "private");
    WriteFile(dir / "dict" / "d.dsl", "cat\n\t[s]a.wav[/s] [s]../secret.wav[/s]\n");
    CompileRequest request;
    request.multimedia = true;
    request.sourcePath = (dir / "dict" / "d.dsl").string();
    fs::create_directories(dir / "elsewhere");
    ASSERT_TRUE(Convert(request, dir / "elsewhere" / "conv.txt").written);
    EXPECT_EQ(test::ReadFile(dir / "elsewhere" / "conv.txt"),
              "cat\n<5>../dict/d.dsl.files/a.wav</5> <5>../dict/secret.wav</5>\n-\n");
    TempDir out;
    const Compiled moved = CompileSource(out, dir / "elsewhere" / "conv.txt", request);
    ASSERT_TRUE(moved.outcome.completed) << moved.joinedLog;
    EXPECT_EQ(MediaRows(moved.outcome.file), (Rows{{"1", "a.wav", "41"}}));
}

TEST(StarDictFormat, PicturesOfHtmlArticlesAreFilesOfItsResFolder) {
    TempDir dir;
    fs::create_directories(dir / "dict" / "res");
    WriteFile(dir / "dict" / "res" / "pic.png", "PNG");
    test::StarDictFiles files;
    files.entries = {{"cat", "<img src=\"pic.png\"> a cat"}};
    files.ifoExtra = "sametypesequence=h\n";
    const fs::path ifo = test::WriteStarDict(dir / "dict", "d", files);
    CompileRequest request;
    request.multimedia = true;
    const Compiled compiled = CompileSource(dir, ifo, request);
    ASSERT_TRUE(compiled.outcome.completed) << compiled.joinedLog;
    EXPECT_EQ(compiled.definitions, Texts{"<5>res/pic.png</5> a cat"});
    EXPECT_EQ(MediaRows(compiled.outcome.file), (Rows{{"1", "pic.png", "504E47"}}));
}

TEST(Conversion, MediaNamesFromAnotherFolder) {
    const fs::path from = fs::path("/a/dict");
    EXPECT_EQ(MediaNamedFrom("x<5>res/s.wav</5>y<5>p\\q.png</5>", from, "/a/out"),
              "x<5>../dict/res/s.wav</5>y<5>../dict/p/q.png</5>");
    EXPECT_EQ(MediaNamedFrom("<5>res/s.wav</5>", from, from), "<5>res/s.wav</5>");
    EXPECT_EQ(MediaNamedFrom("no media <5>open", from, "/b"), "no media <5>open");
}

}  // namespace
}  // namespace tolvek
