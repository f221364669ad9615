// The DSL import tells every mistake of headwords, cards and the header that the format's
// compiler tells, at its line and column, and a DSL that the format's reference calls correct
// draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsl_memory_lines.h"
#include "formats/dsl_card_reader.h"
#include "formats/dsl_headword_set.h"

namespace tolvek {
namespace {

using K = DslProblem::Kind;

using Lines = test::DslMemoryLines;

// The text of a problem is left out, so rewording a message breaks no case. The defaulted equality
// lets a whole list of findings go into one comparison.
struct Found {
    K kind;
    long long line;
    long long column;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << "kind " << static_cast<int>(f.kind) << " at " << f.line << ":" << f.column;
}

// What a dictionary's reading tells (its texts aside), and how many entries it gives.
std::vector<Found> Check(std::vector<std::string> lines, long long* entries = nullptr,
                         std::vector<std::string>* texts = nullptr) {
    Lines source(std::move(lines));
    DslCardReader reader(source);
    // Checks the header as well: lines without a name or languages then draw DirectiveMissing at
    // 0:0. Lists that expect anything else must bring a header, through Headed or in their own
    // lines.
    reader.SetHeadersRequired(true);
    std::vector<Found> found;
    DslEntry entry;
    DslProblem problem;
    if (entries) *entries = 0;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == DslCardReader::Step::End) break;
        if (step == DslCardReader::Step::Entry) {
            if (entries) ++*entries;
            continue;
        }
        found.push_back({problem.kind, problem.line, problem.column});
        if (texts) texts->push_back(problem.text);
    }
    return found;
}

// Cases about the header take single lines from here. The name is tied to the case of a name given
// again: its twin repeats exactly this line and draws nothing, while another name draws
// DirectiveRepeated.
const std::vector<std::string> kHead = {
    "#NAME \"Проверка (En-Ru)\"",
    "#INDEX_LANGUAGE \"English\"",
    "#CONTENTS_LANGUAGE \"Russian\"",
};

std::vector<std::string> Headed(const std::vector<std::string>& card) {
    std::vector<std::string> lines = kHead;
    lines.insert(lines.end(), card.begin(), card.end());
    return lines;
}

// Each mistake at its line and column (the header takes lines 1 to 3), and its twin without the
// mistake draws nothing; either gives its cards' entries all the same.
TEST(DslCardCheck, EachMistakeAtItsPlaceAndItsTwinClean) {
    // `found` is the complete expected list, so a mistake that sets off a second check fails its
    // case. With `headed` false the lines are read as they stand, numbered from 1.
    struct Case {
        const char* name;
        std::vector<std::string> mistaken;
        std::vector<Found> found;
        std::vector<std::string> twin;
        bool headed = true;  // after kHead
    };
    const std::string long246(246, 'x');
    // With an x and two blanks before it this makes 247 characters as written, but 246 once the
    // blanks count as one, which is the longest headword that draws nothing.
    const std::string long244(244, 'x');
    // The name directive with a name of `n` characters.
    const auto name = [](std::size_t n) {
        std::string line = "#NAME \"";
        line.append(n, 'n').push_back('"');
        return line;
    };
    // The letter takes two bytes in UTF-8, so it is appended as a string. The 255 letters fill 510
    // bytes and pass, while one letter more is too long: characters count, not bytes.
    std::string word255;
    for (int i = 0; i < 255; ++i)
        word255 += "ж";
    // Cuts four bytes, which are two whole letters. With [b], an escaped bracket and [/b] added,
    // the word has 254 characters, though 262 are written.
    const std::string word253 = word255.substr(4);
    // Columns count characters from 1, the tab included: in a tab and кошка}} the letters take 2
    // to 6 and the braces stand at 7. An unclosed part is told at its opening sign, a reopened one
    // at the second sign, and a headword too long, all optional or repeated at its first
    // character. A sub-card that is empty or not closed is told at its heading, and 0:0 stands for
    // a directive that is absent.
    const Case cases[] = {
        {"a bracket of an optional part left open",
         {"a(b", "\tx"},
         {{K::OptionalNotClosed, 4, 2}},
         {"a(b)", "\tx"}},
        {"a brace of an unsorted part left open",
         {"a{b", "\tx"},
         {{K::UnsortedNotClosed, 4, 2}},
         {"a{b}", "\tx"}},
        {"a closing bracket without its opening",
         {"ab)", "\tx"},
         {{K::OptionalNotOpened, 4, 3}},
         {"ab\\)", "\tx"}},
        {"a closing brace without its opening",
         {"ab}", "\tx"},
         {{K::UnsortedNotOpened, 4, 3}},
         {"ab\\}", "\tx"}},
        {"an optional part opened again",
         {"a(b(c)", "\tx"},
         {{K::OptionalReopened, 4, 4}},
         {"a(b\\(c)", "\tx"}},
        {"an unsorted part opened again",
         {"a{b{c}d", "\tx"},
         {{K::UnsortedReopened, 4, 4}},
         {"a{b\\{c}d", "\tx"}},
        {"a headword all optional", {"(ab)", "\tx"}, {{K::OnlyOptional, 4, 1}}, {"(a)b", "\tx"}},
        {"a tag that works in bodies only",
         {"{[b]}cat{[/b]} [m1]", "\tx"},
         {{K::TagInHeadword, 4, 2}},
         {"{[c red]}cat{[/c]} {[p]}сущ.{[/p]}", "\tx"}},
        {"an empty unsorted part", {"a{}b", "\tx"}, {{K::EmptyUnsorted, 4, 2}}, {"a{x}b", "\tx"}},
        {"a headword of 247 characters",
         {long246 + "y", "\tx"},
         {{K::HeadwordTooLong, 4, 1}},
         {long246, "\tx"}},
        {"blanks that follow one another count as one",
         {long246 + "   ", "\tx"},
         {},
         {"x  " + long244, "\tx"}},
        {"a headword twice in its card",
         {"cat", "kitty", "cat", "\tкошка"},
         {{K::HeadwordTwiceInCard, 6, 1}},
         {"cat", "kitty", "Cat", "\tкошка"}},
        {"a headword of an earlier card",
         {"cat", "\tкошка", "dog", "cat", "\tпёс"},
         {{K::HeadwordRepeated, 7, 1}},
         {"cat", "\tкошка", "dog", "{the }cat", "\tпёс"}},
        {"a headword ended by a backslash",
         {"cat\\", "\tx"},
         {{K::BackslashAtLineEnd, 4, 4}},
         {"cat\\\\", "\tx"}},
        {"an escaped blank ends a headword", {"cat\\ ", "\tx"}, {}, {"cat\\ ", "\tx"}},
        {"a sub-card's heading ended by a backslash",
         {"cat", "\tx", "\t@ kitten\\", "\ty", "\t@"},
         {{K::BackslashAtLineEnd, 6, 10}},
         {"cat", "\tx", "\t@ kitten\\  ", "\ty", "\t@"}},
        {"a body line ended by a backslash",
         {"cat", "\tкошка\\"},
         {{K::BackslashAtLineEnd, 5, 7}},
         {"cat", "\tкошка\\\\"}},
        {"a note's end without its start",
         {"cat", "\tкошка}}"},
         {{K::CommentNotOpened, 5, 7}},
         {"cat", "\tкошка\\}}"}},
        {"a word of 256 characters",
         {"cat", "\t" + word255 + "ж"},
         {{K::WordTooLong, 5, 2}},
         {"cat", "\t[i]" + word255 + "[/i] ж"}},
        {"tags and escapes are no characters of a word",
         {"cat", "\t" + word255 + "\\ж"},
         {{K::WordTooLong, 5, 2}},
         {"cat", "\t" + word253 + "[b]\\[[/b]"}},
        {"a sign of a directive inside a body line",
         {"cat", "\tзнак #"},
         {{K::HashInLine, 5, 7}},
         {"cat", "\tзнак \\#"}},
        {"a sign of a directive inside a headword",
         {"C#", "\tx"},
         {{K::HashInLine, 4, 2}},
         {"C\\#", "\tx"}},
        {"a directive after a card",
         {"cat", "\tx", "#ICON_FILE \"d.bmp\"", "dog", "\ty"},
         {{K::DirectiveNotAtStart, 6, 1}},
         {"#ICON_FILE \"d.bmp\"", "cat", "\tx", "dog", "\ty"}},
        {"a directive among headwords",
         {"cat", "#ICON_FILE \"d.bmp\"", "\tx"},
         {{K::DirectiveNotAtStart, 5, 1}},
         {"#ICON_FILE \"d.bmp\"", "cat", "\tx"}},
        {"an at sign inside a body line",
         {"cat", "\tmail a@b"},
         {{K::AtMisplaced, 5, 8}},
         {"cat", "\tmail a\\@b"}},
        {"an at sign inside a headword",
         {"a@b", "\tx"},
         {{K::AtMisplaced, 4, 2}},
         {"a\\@b", "\tx"}},
        {"a sub-card without lines",
         {"cat", "\tx", "\t@ kitten", "\t@"},
         {{K::SubcardEmpty, 6, 1}},
         {"cat", "\tx", "\t@ kitten", "\tкотёнок", "\t@"}},
        {"sub-cards not closed",
         {"cat", "\tx", "\t@ kitten", "\tкотёнок"},
         {{K::SubcardNotClosed, 6, 1}},
         {"cat", "\tx", "\t@ kitten", "\tкотёнок", "\t@"}},
        {"a lone at sign outside sub-cards",
         {"cat", "\tx", "\t@"},
         {{K::SubheadingEmpty, 6, 2}},
         {"cat", "\tx"}},
        {"a sub-card's heading is a headword",
         {"cat", "\tx", "\t@ kit(ten", "\ty", "\t@"},
         {{K::OptionalNotClosed, 6, 7}},
         {"cat", "\tx", "\t@ kit(ten)", "\ty", "\t@"}},
        {"a tilde with nothing to stand for",
         {"{hidden}", "shown", "\t~ x"},
         {{K::TildeWithoutText, 6, 2}, {K::NothingToFind, 4, 1}},
         {"{hidden}x", "shown", "\t~ x"}},
        {"no name",
         {kHead[1], kHead[2], "cat", "\tx"},
         {{K::DirectiveMissing, 0, 0}},
         Headed({"cat", "\tx"}),
         false},
        {"no languages",
         {kHead[0], "cat", "\tx"},
         {{K::DirectiveMissing, 0, 0}, {K::DirectiveMissing, 0, 0}},
         Headed({"cat", "\tx"}),
         false},
        {"a name of 256 characters",
         {name(256), kHead[1], kHead[2], "cat", "\tx"},
         {{K::NameTooLong, 1, 1}},
         {name(255), kHead[1], kHead[2], "cat", "\tx"},
         false},
        {"an empty value",
         {"#NAME \"\"", kHead[1], kHead[2], "cat", "\tx"},
         {{K::DirectiveValueEmpty, 1, 7}},
         Headed({"cat", "\tx"}),
         false},
        {"a value without quotes",
         {"#NAME  x", kHead[1], kHead[2], "cat", "\tx"},
         {{K::ValueNotQuoted, 1, 8}},
         Headed({"cat", "\tx"}),
         false},
        {"a value not closed",
         {kHead[0], "#INDEX_LANGUAGE \"English", kHead[2], "cat", "\tx"},
         {{K::DirectiveMalformed, 2, 17}},
         Headed({"cat", "\tx"}),
         false},
        {"text after the value",
         {kHead[0], kHead[1], kHead[2], "#SOURCE_CODE_PAGE \"Latin\" x", "cat", "\tx"},
         {{K::DirectiveMalformed, 4, 19}},
         Headed({"#SOURCE_CODE_PAGE \"Latin\"", "cat", "\tx"}),
         false},
        {"a lone sign of a directive",
         {"#", "cat", "\tx"},
         {{K::DirectiveEmpty, 4, 1}},
         Headed({"cat", "\tx"})},
        {"a name given again",
         {"#NAME \"other\"", "cat", "\tx"},
         {{K::DirectiveRepeated, 4, 1}},
         {"#NAME \"Проверка (En-Ru)\"", "cat", "\tx"}},
        {"a note before a mistake moves its column",
         {"a {{note}}(b", "\tx"},
         {{K::OptionalNotClosed, 4, 11}},
         {"a {{note}}(b)", "\tx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long long entries = 0, twinEntries = 0;
        std::vector<std::string> texts;
        EXPECT_EQ(Check(c.headed ? Headed(c.mistaken) : c.mistaken, &entries, &texts), c.found);
        for (const auto& text : texts)
            EXPECT_FALSE(text.empty());
        // The twin stays close to the mistaken lines, so it fails when a check grows too eager,
        // for example when it takes the escaped bracket in a(b\(c) for a second opening.
        EXPECT_EQ(Check(c.headed ? Headed(c.twin) : c.twin, &twinEntries), std::vector<Found>{});
        EXPECT_GT(entries, 0);
    }
}

// A dictionary that the format's reference calls correct, using every construct of headwords,
// sub-cards, escapes and notes, draws nothing.
TEST(DslCardCheck, ACorrectDictionaryDrawsNothing) {
    // Three of these words share one body line, parted by a blank and a no-break space. Both must
    // end a word, or the check would see at least 511 characters in one.
    std::string word255;
    for (int i = 0; i < 255; ++i)
        word255 += "ё";
    // Many lines come close to a mistake. A byte order mark stands before #NAME and must not hide
    // it. The address holds 300 letters in a row and a bare #, which draw nothing inside [url].
    // дом and Дом differ in case, so they are no repeat, and neither are {to }go and go(es). The
    // second sub-card starts without a lone @ after the first, and one @ closes them.
    const std::vector<std::string> lines = {
        "\xEF\xBB\xBF#NAME\t\t\"Словарь синонимов (Ru-Ru)\"",
        "#INDEX_LANGUAGE\t\"Russian\"",
        "",
        "#CONTENTS_LANGUAGE\t\"Russian\"",
        "#SOURCE_CODE_PAGE \"Cyrillic\"",
        "#ICON_FILE \"d.bmp\"",
        "{{ a note",
        "over lines }}",
        "(пре)вращать(ся)",
        "{[c slategray]}{to }{[/c]}tell {[c slategray]}smb{[/c]} how to do {[c "
        "slategray]}smth{[/c]}",
        "д{[']}о{[/']}гмат",
        "перед лицом {[c slategray]}кого-л.{[/c]} {{ a note }}",
        "a\\(b\\) \\{c\\} \\~ \\@ \\# \\\\ C\\#",
        "Хоть есть нечего, {[br]}да жить весело",
        "green ~",
        "\t[m1]1) [trn]признак числа, знак \"\\#\"[/trn][/m]",
        "\t[m1]Деревянный ~. ^~ с лестницы. [ref]дом[/ref] <<дом>>[/m]",
        "\t[m1][s]a\\[1\\]\\ b.wav[/s] [url]http://example.com/" + std::string(300, 'p') +
            "#top[/url][/m]",
        "\t[m3][*]",
        "\t@ little one",
        "\tмалыш",
        "\t@little by little",
        "\tмало-помалу {{ note }}",
        "\t@",
        "\t[/*][/m]",
        "\t" + word255 + " " + word255 + "\xC2\xA0" + word255,
        "\t\\ ",
        "\tмайл a\\@b {{ } }} text",
        "",
        "",
        "дом",
        "Дом",
        "\t[m1]здание[/m]",
        "{to }go",
        "go(es)",
        "\tидти",
        "(to) go(ing) away",
        "\tуходить",
        std::string(246, 'x'),
        "\tдлинный",
    };
    long long entries = 0;
    std::vector<std::string> texts;
    EXPECT_EQ(Check(lines, &entries, &texts), std::vector<Found>{});
    for (const auto& text : texts)
        ADD_FAILURE() << text;
    // An empty list of findings would also come from a reader that read nothing, so the entries
    // are counted too.
    EXPECT_GT(entries, 10);
}

// Add takes a word, its place and whether the word is the headword line as written. Repeats looks
// only at words with that flag, while Contains answers for the others too.
TEST(DslHeadwordSet, RepeatsOfExactWordsAndWhatIsAHeadword) {
    DslHeadwordSet set;
    set.Add("cat", 1, true);
    set.Add("dog", 2, true);
    set.Add("go", 3, false);  // from "{to }go": not the line as written
    set.Add("cat", 7, true);
    set.Add("go", 8, true);
    set.Add("cat", 9, true);
    set.Add("Cat", 10, true);  // case tells words apart
    // Words go in first, then Finish is called, and the questions come last; both tests of the set
    // keep this order.
    set.Finish();
    EXPECT_TRUE(set.Contains("cat"));
    EXPECT_TRUE(set.Contains("go"));
    EXPECT_FALSE(set.Contains("bird"));
    EXPECT_FALSE(set.Contains("ca"));
    const auto repeats = set.Repeats();
    // cat stands at 1, 7 and 9, and each later place is paired with the first: (1, 7) and (1, 9),
    // not (7, 9). go gives no pair, because its place 3 was not a line as written.
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0].first, 1u);
    EXPECT_EQ(repeats[0].again, 7u);
    EXPECT_EQ(repeats[1].first, 1u);
    EXPECT_EQ(repeats[1].again, 9u);
}

// More words than one piece holds keep their places.
TEST(DslHeadwordSet, ManyPieces) {
    DslHeadwordSet set;
    // The words 0 to 49999 come twice, at place i and again at i + 150000; the words 50000 to
    // 149999 come once.
    for (std::uint32_t i = 0; i < 200000; ++i)
        set.Add(std::to_string(i % 150000), i, true);
    set.Finish();
    // Size counts repeats too, so it is 200000 and not the 150000 different words.
    EXPECT_EQ(set.Size(), 200000u);
    const auto repeats = set.Repeats();
    ASSERT_EQ(repeats.size(), 50000u);
    EXPECT_EQ(repeats.front().first, 0u);
    EXPECT_EQ(repeats.front().again, 150000u);
    EXPECT_TRUE(set.Contains("149999"));
}

}  // namespace
}  // namespace tolvek
