// A DSL's references to words that are no headword, and its bytes that are no text, are each
// told at their file, line and column, in the included files too; a reference that some rule
// of the format lets find a headword is never told.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "byte_pieces.h"
#include "child_process.h"
#include "formats/dsl_card_reader.h"
#include "formats/dsl_encoding.h"
#include "formats/dsl_lines.h"
#include "test_support.h"

namespace tolvek {
namespace {

using std::string_literals::operator""s;

// A file's bytes, read as the import reads a file: in the encoding its mark shows (UTF-8
// without one), three bytes at a time so that pieces cut its sequences.
class ByteFile : public DslLineSource {
  public:
    explicit ByteFile(const std::string& bytes)
        : bytes_(bytes, 3), lines_(bytes_, Found(bytes), 0) {}
    bool NextLine(std::string& line) override { return lines_.NextLine(line); }
    void TakeBadPlaces(std::vector<std::size_t>& places) override { lines_.TakeBadPlaces(places); }
    std::uint64_t BadNotPlaced() const override { return lines_.BadNotPlaced(); }

  private:
    // Without a mark the guess of the detection is replaced as a whole by UTF-8. A test's few
    // bytes are little to guess from, and a lone \xFF must stay a bad byte instead of becoming a
    // letter of some other encoding.
    static DslEncodingFound Found(const std::string& bytes) {
        DslEncodingFound found = DetectDslEncoding(bytes);
        if (found.by != DslEncodingFound::By::ByteOrderMark) found = {DslEncoding::Utf8};
        return found;
    }
    // Must stay declared before `lines_`, which is constructed from it: members are initialized in
    // the order of their declaration.
    test::BytePieces bytes_;
    DslDecodedLines lines_;
};

class ByteIncludes : public DslIncludes {
  public:
    std::map<std::string, std::string> files;
    Opened Open(const std::string&, const std::string& name) override {
        Opened opened;
        const auto found = files.find(name);
        // A name that is not in the map gives back a result without lines, which is how a test
        // makes an included file that cannot be read.
        if (found == files.end()) return opened;
        opened.lines = std::make_unique<ByteFile>(found->second);
        opened.path = opened.identity = name;
        return opened;
    }
    // No included file of these tests bears this name, so none shares the identity of the main
    // one.
    std::string MainIdentity() override { return "main"; }
};

// Writes the byte order mark and then each unit as two bytes: к, U+043A, becomes 3A 04 in little
// endian and 04 3A in big endian. Units are not checked, so lone surrogates reach the reader as
// they are.
std::string Utf16(std::u16string_view text, bool little) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes.push_back(little ? low : high);
        bytes.push_back(little ? high : low);
    }
    return bytes;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// Each finding of the two kinds as "FILE:LINE:COLUMN WORD" (the main file's name empty, a
// bad place's word "?"), one that stands for many as "FILE×COUNT WORD".
std::vector<std::string> Findings(const std::string& main,
                                  const std::map<std::string, std::string>& included = {}) {
    ByteFile lines(main);
    ByteIncludes includes;
    includes.files = included;
    DslCardReader reader(lines);
    reader.SetIncludes(&includes);
    reader.SetLinksChecked(true);
    std::vector<std::string> found;
    DslEntry entry;
    DslProblem problem;
    for (DslCardReader::Step step;
         (step = reader.Next(entry, problem)) != DslCardReader::Step::End;) {
        if (step != DslCardReader::Step::Problem) continue;
        std::string word = "?";
        // The word is cut out of the message, from the first « to the last », so a » within the
        // word would not end it early. Each sign takes two bytes in UTF-8, hence the 2 in both
        // places. A message without the signs, as the one that gives a count, leaves the word
        // empty.
        if (problem.kind == DslProblem::Kind::SuspendedReference) {
            const std::size_t open = problem.text.find("«"), close = problem.text.rfind("»");
            word = open == std::string::npos ? "" : problem.text.substr(open + 2, close - open - 2);
        } else if (problem.kind != DslProblem::Kind::BadBytes) {
            // Problems of other kinds are passed over, so the lines of these tests need no header.
            continue;
        }
        found.push_back(problem.count > 1
                            ? problem.file + "×" + std::to_string(problem.count) + " " + word
                            : problem.file + ":" + std::to_string(problem.line) + ":" +
                                  std::to_string(problem.column) + " " + word);
    }
    return found;
}

TEST(DslLinkCheck, ReferencesToWordsThatAreNoHeadword) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> found;
        std::map<std::string, std::string> included = {};
    };
    const Case cases[] = {
        {"a reference to a missing word", {"cat", "\tсм. <<dog>>"}, {":2:6 dog"}},
        {"its clean twin, the card after it", {"cat", "\tсм. <<dog>>", "dog", "\tпёс"}, {}},
        {"[ref] and [ref target] are checked, [ref dict] leads elsewhere",
         {"cat", "\t[ref]dog[/ref] [ref target=\"bird\"]птица[/ref] [ref dict=\"X\"]fish[/ref]"},
         {":2:2 dog", ":2:17 bird"}},
        {"a headword only through an optional part",
         {"(пре)вращать", "\tx", "cat", "\t<<превращать>> <<вращать>> <<(пре)вращать>>"},
         {":4:29 (пре)вращать"}},
        {"more optional parts than words are made of",
         {"a(b)(c)(d)(e)(f)(g)(h)", "\tx", "cat", "\t<<ab>> <<abcdefgh>> <<ai>>"},
         {":4:22 ai"}},
        {"an unsorted part is no part of the word",
         {"{to }go", "\t<<go>> <<to go>>"},
         {":2:9 to go"}},
        {"escaped brackets with or without their escapes",
         {"вдохновить\\(ся\\)", "\t<<вдохновить(ся)>> <<вдохновить\\(ся\\)>> <<вдохновить>>"},
         {":2:42 вдохновить"}},
        {"a sub-card's headword",
         {"cat", "\tкошка", "\t@ kitten", "\tкотёнок", "\t@", "dog", "\t<<kitten>> <<puppy>>"},
         {":7:13 puppy"}},
        {"a card without a body is still a headword", {"cat", "\t<<lonely>>", "lonely"}, {}},
        {"case as a viewer finds it, blanks, the tilde",
         {"cat", "\tx", "хлеб да соль", "\t<<Cat>> <<CAT>> <<  хлеб да   соль >> <<~>> <<Хлеб>>"},
         {":4:46 Хлеб"}},
        {"a no-break space is a blank", {"хлеб да соль", "\t<<хлеб\u00A0да соль>>"}, {}},
        {"columns count a note taken out, an escape is no reference",
         {"cat", "\t{{note}} <<dog>> \\<<bird>> [ref]a [i]b[/i][/ref] <<>>"},
         {":2:11 dog"}},
        {"in an included file, by its own name",
         {"#INCLUDE \"inc.dsl\"", "cat", "\t<<dog>> <<bird>>"},
         {"inc.dsl:2:2 fish", ":3:10 bird"},
         {{"inc.dsl", "dog\n\t<<fish>> <<cat>>\n"}}},
        {"none past an included file that is not read: it may hold them",
         {"#INCLUDE \"gone.dsl\"", "cat", "\t<<dog>>"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Findings(Lines(c.lines), c.included), c.found);
    }
}

// Past the first thousand, the rest of the references that lead nowhere come as one count, so
// that a dictionary of millions holds no notice for each.
TEST(DslLinkCheck, AcrossTheCap) {
    std::vector<std::string> lines = {"cat"};
    for (int i = 0; i < 1003; ++i)
        lines.push_back("\t<<gone" + std::to_string(i) + ">> <<cat>>");
    const auto found = Findings(Lines(lines));
    ASSERT_EQ(found.size(), 1001u);
    EXPECT_EQ(found.front(), ":2:2 gone0");
    EXPECT_EQ(found[999], ":1001:2 gone999");
    // 1003 less the thousand told singly leaves 3. The file name is empty for the main file, and
    // no word follows the blank.
    EXPECT_EQ(found.back(), "×3 ");
}

TEST(DslLinkCheck, EveryBadSequenceAtItsLineAndColumn) {
    struct Case {
        const char* name;
        std::string main;
        std::vector<std::string> found;
        std::map<std::string, std::string> included = {};
    };
    // A lone low surrogate, and a high one that no low one follows.
    const std::u16string utf16 = u"cat\n\tк\xDC00x\xD800y\n\tок \xD800";
    // Both byte orders must give the same places. In the UTF-8 case \xE2\x82 is a sequence cut
    // short and counts as one place, at column 5. Literals are split after some bytes because a
    // hex escape takes in every hex digit that follows: \xFF joined to cat would swallow the c and
    // the a.
    const Case cases[] = {
        {"UTF-16 LE", Utf16(utf16, true), {":2:3 ?", ":2:5 ?", ":3:5 ?"}},
        {"UTF-16 BE", Utf16(utf16, false), {":2:3 ?", ":2:5 ?", ":3:5 ?"}},
        {"UTF-8, after a note taken out",
         "cat\n\tк\xFFx\xE2\x82\n\t{{n}}\xC3\n"s,
         {":2:3 ?", ":2:5 ?", ":3:7 ?"}},
        {"UTF-8 with its mark, the mark no column",
         "\xEF\xBB\xBF\xFF"
         "cat\n\tx\n"s,
         {":1:1 ?"}},
        {"the clean twin", Utf16(u"cat\n\tкот\n", true), {}},
        {"in included files of either encoding, by their own names",
         "#INCLUDE \"le.dsl\"\n#INCLUDE \"u8.dsl\"\ncat\n\t\xFF\n"s,
         {"le.dsl:2:2 ?", "u8.dsl:2:3 ?", ":4:2 ?"},
         {{"le.dsl", Utf16(u"dog\n\t\xDC00\n", true)},
          {"u8.dsl",
           "\xEF\xBB\xBF"
           "bee\n\tп\xC0\n"s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Findings(c.main, c.included), c.found);
    }
}

// A file of nothing but bad bytes holds no place for each: past the first thousand, one count.
TEST(DslLinkCheck, BadPlacesPastTheFirstThousandAreCounted) {
    // Each \xFF is a bad place of its own, from column 2 on, so the thousandth is at column 1001
    // and 4 are left for the count.
    const auto found = Findings("cat\n\t" + std::string(1004, '\xFF') + "\n");
    ASSERT_EQ(found.size(), 1001u);
    EXPECT_EQ(found[999], ":2:1001 ?");
    EXPECT_EQ(found.back(), "×4 ?");
}

// tolvekc --check tells them as every finding, ten of a kind and then how many more, and fails;
// a compile and --convert tell the same in their logs, with the column.
TEST(DslLinkCheck, CheckCompileAndConvertTellThem) {
    test::TempDir dir;
    std::string dsl =
        "#NAME \"x\"\n#INDEX_LANGUAGE \"English\"\n#CONTENTS_LANGUAGE \"Russian\"\n\ncat\n"
        "\tсм. <<dog>> <<cat>>\n\t\xFF\n";
    for (int i = 0; i < 11; ++i)
        dsl += "\t<<gone" + std::to_string(i) + ">>\n";
    test::WriteFile(dir / "d.dsl", dsl);
    test::ChildOptions options;
    // Running inside the folder lets the source be given as plain d.dsl, the name the expected
    // lines begin with.
    options.workingFolder = dir.path();
    const auto run = [&](const std::vector<std::string>& args) {
        return test::RunTolvekc(args, dir.path(), options);
    };
    const test::ChildResult check = run({"--check", "d.dsl"});
    EXPECT_EQ(check.exitCode, 1) << check.out;
    for (const std::string line :
         {"d.dsl:7:2: предупреждение: байты, которые не текст в кодировке файла, показаны "
          "знаком «\xEF\xBF\xBD».",
          "d.dsl:6:6: предупреждение: ссылка на «dog»: такого заголовка в словаре нет.",
          "d.dsl:16:2: предупреждение: ссылка на «gone8»: такого заголовка в словаре нет.",
          "ещё ссылок на заголовки, которых в словаре нет: 2, начиная с этого места."})
        EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;
    EXPECT_EQ(check.out.find("«cat»"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("«gone9»"), std::string::npos) << check.out;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"d.dsl", "-o", "d.tolvek"},
          std::vector<std::string>{"--convert", "d.dsl", "-o", "d.txt"}}) {
        SCOPED_TRACE(args[0]);
        const test::ChildResult r = run(args);
        // The same findings that make --check return 1 are only warnings here, so the run
        // succeeds.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Both streams are searched together, so the test does not depend on which one carries the
        // log.
        const std::string log = r.out + r.err;
        for (const std::string line :
             {"d.dsl\", строка 7, столбец 2: байты, которые не текст",
              "d.dsl\", строка 6, столбец 6: ссылка на «dog»: такого заголовка в словаре нет.",
              "ещё ссылок на заголовки, которых в словаре нет: 2"})
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

}  // namespace
}  // namespace tolvek
