#include "compile/entry_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "compile/diagnostic.h"
#include "format_fixtures.h"
#include "formats/entry_source.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// What one reading of every entry told, each as "kind@line:column" (a finding of the text
// file's check as "kind@line"), in the order a caller meets them, and how many entries came.
struct Told {
    std::vector<std::string> items;
    long long entries = 0;
    long long warnings = 0;
    long long errors = 0;
    std::string textPath;
};

Told ReadEvery(const fs::path& path, SourceFormat format) {
    const std::unique_ptr<EntrySource> source = MakeFormatSource(format, path.string(), {});
    Told told;
    if (!source->Open()) {
        told.items.push_back("failed");
        return told;
    }
    EntryReading reading(*source, path.string(), 1252);
    const auto notices = [&] {
        for (SourceNotice n; reading.TakeNotice(n);)
            told.items.push_back(
                std::string(NoticeKindId(n.kind)) + "@" + std::to_string(n.line) + ":" +
                std::to_string(n.column) +
                (n.kind == NoticeKind::MoreOfKind
                     ? "+" + std::to_string(n.value) + " " + std::string(NoticeKindId(n.of))
                     : ""));
    };
    std::string_view word, definition;
    reading.Begin(EntrySource::Pass::Definitions, std::numeric_limits<long long>::max());
    while (reading.Next(word, definition) == EntrySource::Fetch::Entry)
        notices();
    reading.End();
    notices();
    for (const SourceFinding& f : reading.TakeFindings())
        told.items.push_back(std::string(FindingKindId(f.kind)) + "@" + std::to_string(f.line));
    told.entries = reading.Entries();
    told.warnings = reading.Warnings();
    told.errors = reading.Errors();
    told.textPath = reading.TextPath();
    source->Close();
    return told;
}

const std::string kCat1251 = "\xEA\xEE\xF2";  // "кот" in windows-1251
// The header a DSL dictionary needs: three lines.
const std::string kDslHead =
    "#NAME \"x\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n";

// Every format's findings, at their lines and columns, with the kinds editors match: the
// format's own notices, and the generic ones of every text file (lines that are not UTF-8,
// with the code page that reads them, found in the file the entries came from).
TEST(EntryReading, FindingsOfEveryFormat) {
    struct Case {
        const char* name;
        SourceFormat format;
        // Writes the dictionary into the folder; returns the path to read.
        std::function<fs::path(const fs::path&)> write;
        std::vector<std::string> told;
        long long entries;
        const char* textFile;  // the file the text check read, beside the dictionary
        long long errors = 0;  // of the told
    };
    const auto file = [](const char* name, std::string bytes) {
        return [name, bytes](const fs::path& dir) {
            WriteFile(dir / name, bytes);
            return dir / name;
        };
    };
    const Case cases[] = {
        {"a tab line without a TAB",
         SourceFormat::Tab,
         file("t.tab", "cat\tкот\nno tab here\n"),
         {"tab-line-without-tab@2:1"},
         2,
         "t.tab"},
        {"a tab file in windows-1251 read as UTF-8",
         SourceFormat::Tab,
         file("t.tab", "cat\t" + kCat1251 + "\ndog\tdog\n"),
         {"not-utf8@1", "not-utf8-summary@1"},
         2,
         "t.tab"},
        {"a DSL card without a headword",
         SourceFormat::Dsl,
         file("d.dsl", kDslHead + "\n\tstray\n\ncat\n\tкот\n"),
         {"dsl-body-without-headword@5:1"},
         1,
         "d.dsl",
         1},
        {"a DSL blank line inside a card, and a headword with nothing to find",
         SourceFormat::Dsl,
         file("d.dsl", kDslHead + "lonely\n\n{hidden}\n\tbody\ncat\n\tкот\n"),
         {"dsl-blank-line-in-card@5:1", "dsl-nothing-to-find@6:1"},
         2,
         "d.dsl",
         2},
        {"a DSL without a byte-order mark in windows-1251 read as UTF-8",
         SourceFormat::Dsl,
         file("d.dsl", kDslHead + "cat\n\t" + kCat1251 + "\n"),
         {"bad-bytes@5:2", "bad-bytes@5:3", "bad-bytes@5:4", "not-utf8@5", "not-utf8-summary@5"},
         1,
         "d.dsl"},
        {"an XDXF article without a key",
         SourceFormat::Xdxf,
         file("d.xdxf", "<xdxf>\n<ar>x</ar>\n<ar><k>a</k>b</ar>\n</xdxf>\n"),
         {"xdxf-article-without-key@2:0"},
         1,
         "d.xdxf"},
        {"an XDXF article in windows-1251",
         SourceFormat::Xdxf,
         file("d.xdxf", "<xdxf>\n<ar><k>a</k>\n" + kCat1251 + "</ar>\n</xdxf>\n"),
         {"not-utf8@3", "not-utf8-summary@3"},
         1,
         "d.xdxf"},
        {"a dictd article that is not UTF-8",
         SourceFormat::Dictd,
         [](const fs::path& dir) {
             return test::WriteDictd(dir, "dd", {{{"cat"}, "cat\n  " + kCat1251 + "\n"}});
         },
         {"not-utf8@2", "not-utf8-summary@2"},
         1,
         "dd.dict"},
        {"a StarDict article that is not UTF-8",
         SourceFormat::StarDict,
         [](const fs::path& dir) {
             test::StarDictFiles files;
             files.entries = {{"cat", kCat1251}};
             files.ifoExtra = "sametypesequence=m\n";
             return test::WriteStarDict(dir, "sd", files);
         },
         {"not-utf8@1", "not-utf8-summary@1"},
         1,
         "sd.dict"},
        {"a Babylon source text in windows-1251 read as UTF-8",
         SourceFormat::Gls,
         file("g.gls", "cat\n" + kCat1251 + "\n\ndog\ndog\n"),
         {"not-utf8@2", "not-utf8-summary@2"},
         2,
         "g.gls"},
        {"a clean DSL",
         SourceFormat::Dsl,
         file("d.dsl", kDslHead + "\ncat\n\tкот\n"),
         {},
         1,
         "d.dsl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Told told = ReadEvery(c.write(dir.path()), c.format);
        EXPECT_EQ(told.items, c.told);
        EXPECT_EQ(told.entries, c.entries);
        EXPECT_EQ(told.errors, c.errors);
        EXPECT_EQ(told.textPath, (dir / c.textFile).string());
    }
}

// Ten of a kind are told one by one, then how many more from where; every one is counted.
TEST(EntryReading, TenOfAKindThenTheCount) {
    TempDir dir;
    std::string dsl = kDslHead + "\n";
    for (int i = 0; i < 25; ++i)
        dsl += "\tstray " + std::to_string(i) + "\n\n";
    dsl += "cat\n\tкот\n";
    WriteFile(dir / "d.dsl", dsl);
    const Told told = ReadEvery(dir / "d.dsl", SourceFormat::Dsl);
    ASSERT_EQ(told.items.size(), 11u);
    EXPECT_EQ(told.items[9], "dsl-body-without-headword@23:1");
    EXPECT_EQ(told.items[10], "more-of-kind@25:1+15 dsl-body-without-headword");
    EXPECT_EQ(told.errors, 25);
    EXPECT_EQ(told.entries, 1);
}

// A source with bytes and no entry is an error that names what took its lines; an empty one
// is only empty.
TEST(EntryReading, NoEntryFromASourceWithBytesIsAnError) {
    struct Case {
        const char* name;
        SourceFormat format;
        const char* file;
        std::string bytes;
        std::string last;  // the last thing told
        long long errors;
    };
    std::string flat = kDslHead;
    for (int i = 0; i < 3; ++i)
        flat += "word" + std::to_string(i) + "\nbody\n\n";
    const Case cases[] = {
        // No entry, and what the format's compiler refuses: two blank lines among headwords, a
        // card without body.
        {"a DSL whose bodies are not indented", SourceFormat::Dsl, "d.dsl", flat, "no-entries@0:0",
         4},
        {"a tab file of empty lines", SourceFormat::Tab, "t.tab", "\n\r\n\n", "no-entries@0:0", 1},
        {"an XDXF without articles", SourceFormat::Xdxf, "d.xdxf", "<xdxf></xdxf>\n",
         "no-entries@0:0", 1},
        {"an empty tab file", SourceFormat::Tab, "t.tab", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / c.file, c.bytes);
        const Told told = ReadEvery(dir / c.file, c.format);
        EXPECT_EQ(told.entries, 0);
        EXPECT_EQ(told.errors, c.errors);
        EXPECT_EQ(told.items.empty() ? "" : told.items.back(), c.last);
    }
}

// A source of one entry whose every pass meets `perPass[i]` notices of one kind, as a format
// meets what only its definitions show in a later pass.
class NoticingSource : public EntrySource {
  public:
    explicit NoticingSource(std::vector<int> perPass) : perPass_(std::move(perPass)) {}
    bool Open() override { return true; }
    bool Rewind() override { return true; }
    void BeginPass(Pass /*pass*/, long long /*maxEntries*/) override { given_ = false; }
    Fetch Next(std::string_view& word, std::string_view& definition) override {
        if (given_) return Fetch::End;
        given_ = true;
        for (int i = 0; i < perPass_[pass_]; ++i) {
            SourceNotice n;
            n.kind = NoticeKind::MdxLinkToNoKey;
            n.line = 100 * static_cast<long long>(pass_) + i + 1;
            waiting_.push_back(n);
        }
        word = "w";
        definition = "d";
        return Fetch::Entry;
    }
    void EndPass() override { ++pass_; }
    bool AtEnd() override { return true; }
    bool SameFileAsOpened() override { return true; }
    bool Close() override { return true; }
    bool Failed() const override { return false; }
    const SourceFailure& Failure() const override { return failure_; }
    std::shared_ptr<const ReadProgress> Progress() const override { return progress_; }
    SourceDescription Description() const override { return {}; }
    bool TakeNotice(SourceNotice& notice) override {
        if (waiting_.empty()) return false;
        notice = waiting_.front();
        waiting_.erase(waiting_.begin());
        return true;
    }

  private:
    std::vector<int> perPass_;
    std::size_t pass_ = 0;
    bool given_ = false;
    std::vector<SourceNotice> waiting_;
    SourceFailure failure_;
    std::shared_ptr<ReadProgress> progress_ = std::make_shared<ReadProgress>();
};

// Notices a later pass meets go through the same count of their kind: the ten told one by one
// are ten in all, and each pass's end counts what it did not tell, from the first of them.
TEST(EntryReading, ALaterPassCountsOnFromTheFirst) {
    NoticingSource source({15, 13});
    EntryReading reading(source, "/d/x.mdx", 1252);
    std::vector<std::string> told;
    std::string_view word, definition;
    for (const auto pass : {EntrySource::Pass::Words, EntrySource::Pass::Definitions}) {
        reading.Begin(pass, 1);
        while (reading.Next(word, definition) == EntrySource::Fetch::Entry) {
        }
        reading.End();
        for (SourceNotice n; reading.TakeNotice(n);)
            told.push_back(std::string(NoticeKindId(n.kind)) + "@" + std::to_string(n.line) +
                           (n.kind == NoticeKind::MoreOfKind ? "+" + std::to_string(n.value) : ""));
    }
    ASSERT_EQ(told.size(), 12u);
    EXPECT_EQ(told[9], "mdx-link-to-no-key@10");
    EXPECT_EQ(told[10], "more-of-kind@11+5");
    EXPECT_EQ(told[11], "more-of-kind@101+13");
    EXPECT_EQ(reading.Warnings(), 28);
}

}  // namespace
}  // namespace tolvek
