/*
 * Checks which markup problems DslCardReader reports while it reads a card, and at what line and
 * column, and that cards written correctly give none. The tests build cards in memory and call
 * Next until it answers End, sorting the answers into entries and problems. Two of the tests go
 * through Findings, which turns a problem into a short string so that a whole outcome compares as
 * one list. The third runs the loop itself, because it needs the counts that those strings leave
 * out. KindName decides what passes as markup: Findings drops a kind without a name there unless
 * asked for everything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsl_memory_lines.h"
#include "formats/dsl_card_reader.h"

namespace tolvek {
namespace {

// The names end up in the expected strings of the tests, so renaming one means changing the cases
// too. "other" is more than a fallback: Findings filters on it, so a new markup kind stays unseen
// by the mistake table until it gets a case here.
std::string KindName(DslProblem::Kind kind) {
    using K = DslProblem::Kind;
    switch (kind) {
        case K::TagNotClosed:
            return "not-closed";
        case K::CloseWithoutOpen:
            return "close-without-open";
        case K::UnknownTag:
            return "unknown-tag";
        case K::UnknownColour:
            return "unknown-colour";
        case K::TagOutOfPlace:
            return "out-of-place";
        case K::TagRepeated:
            return "repeated";
        case K::MalformedTag:
            return "malformed";
        case K::BadTagAttribute:
            return "bad-attribute";
        case K::UnknownTagLanguage:
            return "unknown-language";
        case K::BackslashAtLineEnd:
            return "backslash-at-end";
        case K::TildeWithoutText:
            return "tilde-without-headword";
        default:
            return "other";
    }
}

// The card of `headwords`, "word" unless named, and `body` (each line indented by a tab, so the
// body begins after the headwords), read through the card reader: each markup problem as
// "line:column kind", and the number of entries; with `all`, the reader's other problems too.
std::vector<std::string> Findings(const std::vector<std::string>& body, int* entries = nullptr,
                                  std::vector<std::string> headwords = {"word"}, bool all = false) {
    std::vector<std::string> lines = std::move(headwords);
    // The added tab takes column 1, so the first character of a body line is at column 2. In
    // "a[/i]" the "a" is column 2 and the closing tag column 3, which gives "2:3
    // close-without-open".
    for (const auto& line : body)
        lines.push_back("\t" + line);
    test::DslMemoryLines source(std::move(lines));
    DslCardReader reader(source);
    std::vector<std::string> found;
    DslEntry entry;
    DslProblem problem;
    int read = 0;
    for (;;) {
        // A step fills either the entry or the problem, and the returned value tells which of the
        // two to look at. Both objects are reused from step to step, so whatever is wanted later
        // has to be taken out before the next call.
        const auto step = reader.Next(entry, problem);
        if (step == DslCardReader::Step::End) break;
        if (step == DslCardReader::Step::Entry) {
            ++read;
            continue;
        }
        // The card's other problems are the reader's, tested with it.
        if (!all && KindName(problem.kind) == "other") continue;
        // The strings are kept in the order in which the reader reports, without sorting, so a
        // test that compares the whole list also fixes that order.
        found.push_back(std::to_string(problem.line) + ":" + std::to_string(problem.column) + " " +
                        KindName(problem.kind));
        // The wording of a message is not compared here, but a reported problem must come with
        // some text for the user.
        EXPECT_FALSE(problem.text.empty());
    }
    if (entries) *entries = read;
    return found;
}

// Each case pairs a faulty body with a corrected one that stays close to it. The first shows that
// the mistake is found where it stands, the second that the check does not also fire on the
// correct way of writing the same thing.
TEST(DslMarkupCheck, EachMistakeAndItsCleanTwin) {
    struct Case {
        const char* name;
        std::vector<std::string> mistake;
        std::vector<std::string> found;  // "line:column kind"
        std::vector<std::string> clean;
        std::vector<std::string> headwords = {"word"};
    };
    // Columns point into the line as written, not as it looks once notes are removed or in bytes.
    // In "{{note}}[foo]" the tab is column 1 and the note fills 2 to 9, so the tag is at 10. In
    // "кот [foo]" the Cyrillic letters count one each, so the tag is at 6. One mistake may bring a
    // second finding: "[b2]" is malformed and opens nothing, so the "[/b]" after it closes nothing
    // either.
    const std::vector<Case> cases = {
        {"a tag left open", {"[b]bold"}, {"2:2 not-closed"}, {"[b]bold[/b]"}},
        {"a tag is closed on a later line of its card",
         {"[b]one", "two[/i]"},
         {"2:2 not-closed", "3:5 close-without-open"},
         {"[b]one", "two[/b]"}},
        {"a closing tag that closes nothing", {"a[/i]"}, {"2:3 close-without-open"}, {"a[i]x[/i]"}},
        {"an unknown tag", {"[foo]x"}, {"2:2 unknown-tag"}, {"\\[foo\\]x"}},
        {"a number in brackets", {"see [1]"}, {"2:6 unknown-tag"}, {"see \\[1\\]"}},
        {"colours are lower case", {"[c Red]x[/c]"}, {"2:2 unknown-colour"}, {"[c red]x[/c]"}},
        {"an unknown colour", {"[c bluish]x[/c]"}, {"2:2 unknown-colour"}, {"[c]x[/c]"}},
        {"a colour of two words",
         {"[c dark red]x[/c]"},
         {"2:2 bad-attribute"},
         {"[c darkred]x[/c]"}},
        {"a tag in a transcription",
         {"[t][i]a[/i][/t]"},
         {"2:5 out-of-place"},
         {"[i][t]a[/t][/i]"}},
        {"a tag in a reference",
         {"[ref][b]a[/b][/ref]"},
         {"2:7 out-of-place"},
         {"[b][ref]a[/ref][/b]"}},
        {"a reference in a reference",
         {"<<a [ref]b[/ref]>>"},
         {"2:6 out-of-place"},
         {"<<a>> [ref]b[/ref]"}},
        {"a tag in angle brackets", {"<<a[i]b[/i]>>"}, {"2:5 out-of-place"}, {"[i]<<ab>>[/i]"}},
        {"a tag in a URL", {"[url][i]x[/i][/url]"}, {"2:7 out-of-place"}, {"[i][url]x[/url][/i]"}},
        {"a tag in media", {"[s][b]a.wav[/b][/s]"}, {"2:5 out-of-place"}, {"[s]a.wav[/s]"}},
        {"a preview outside media",
         {"[preview]x[/preview]"},
         {"2:2 out-of-place"},
         {"[video]v.avi[preview][/preview][/video]"}},
        {"a tag in a preview",
         {"[s]a.jpg[preview][b]x[/b][/preview][/s]"},
         {"2:19 out-of-place"},
         {"[s]a.jpg[preview]x[/preview][/s]"}},
        {"[!trs] outside the zones indexed",
         {"[!trs]x[/!trs]"},
         {"2:2 out-of-place"},
         {"[trn][!trs]x[/!trs][/trn]"}},
        {"a tag opened inside itself",
         {"[b]a[b]b[/b][/b]"},
         {"2:6 repeated"},
         {"[b]a[i]b[/i][/b]"}},
        {"a margin above 9", {"[m10]x"}, {"2:2 malformed"}, {"[m9]x"}},
        {"an extension of a name that takes none",
         {"[b2]x[/b]"},
         {"2:2 malformed", "2:7 close-without-open"},
         {"[b]x[/b]"}},
        {"a tag without a name", {"[]x"}, {"2:2 malformed"}, {"\\[\\]x"}},
        {"a bad character in a name", {"[b.]x"}, {"2:2 malformed"}, {"[b]x[/b]"}},
        {"a second bracket inside a tag", {"[b[i]x[/i]"}, {"2:4 malformed"}, {"[b][i]x[/i][/b]"}},
        {"a tag not ended on its line", {"a [b x"}, {"2:4 malformed"}, {"a [b]x[/b]"}},
        {"a closing bracket alone", {"a]b"}, {"2:3 malformed"}, {"a\\]b"}},
        {"a reference's end alone", {"a >> b"}, {"2:4 close-without-open"}, {"a > b"}},
        {"a reference not ended", {"<<a"}, {"2:2 not-closed"}, {"<<a>>"}},
        {"a language tag without attributes",
         {"[lang]x[/lang]"},
         {"2:2 bad-attribute"},
         {"[lang id=1033]x[/lang]"}},
        {"a language name in the wrong case",
         {"[lang name=\"RUSSIAN\"]x[/lang]"},
         {"2:2 unknown-language"},
         {"[lang name=\"Russian\"]x[/lang]"}},
        {"a language id that is no number",
         {"[lang id=en]x[/lang]"},
         {"2:2 unknown-language"},
         {"[lang id=2]x[/lang]"}},
        {"an unknown language id",
         {"[lang id=999]x[/lang]"},
         {"2:2 unknown-language"},
         {"[lang id=1049]x[/lang]"}},
        {"a quote not closed",
         {"[lang name=\"Russian]x[/lang]"},
         {"2:2 bad-attribute"},
         {"[lang name=\"Russian\"]x[/lang]"}},
        {"single quotes",
         {"[ref dict='X']a[/ref]"},
         {"2:2 bad-attribute"},
         {"[ref dict=\"X\"]a[/ref]"}},
        {"an empty value",
         {"[ref target=\"\"]a[/ref]"},
         {"2:2 bad-attribute"},
         {"[ref target=\"b\"]a[/ref]"}},
        {"an attribute without a name",
         {"[url =\"http://a\"]a[/url]"},
         {"2:2 bad-attribute"},
         {"[url target=\"http://a\"]a[/url]"}},
        {"an unknown attribute",
         {"[ref to=\"a\"]b[/ref]"},
         {"2:2 bad-attribute"},
         {"[ref target=\"a\"]b[/ref]"}},
        {"two attributes of a reference",
         {"[ref dict=\"D\" target=\"a\"]b[/ref]"},
         {"2:2 bad-attribute"},
         {"[ref dict=\"D\"]b[/ref]"}},
        {"an attribute of a tag that takes none",
         {"[b x]y[/b]"},
         {"2:2 bad-attribute"},
         {"[b]y[/b]"}},
        {"an attribute without its value's name",
         {"[url http://x]y[/url]"},
         {"2:2 bad-attribute"},
         {"[url]http://x[/url]"}},
        {"a backslash ends the line", {"a\\"}, {"2:3 backslash-at-end"}, {"a\\\\", "b\\ "}},
        {"columns count characters, the indent too",
         {"кот [foo]"},
         {"2:6 unknown-tag"},
         {"кот \\[foo\\]"}},
        {"columns count the notes taken out",
         {"{{note}}[foo]"},
         {"2:10 unknown-tag"},
         {"{{[foo]}}"}},
        {"and a note's end from the line before",
         {"a {{note", "x}} [foo]"},
         {"3:6 unknown-tag"},
         {"a {{note", "x}} foo"}},
        {"a subentry's tags are its own",
         {"[b]a", "@ sub", "x[/b]", "@"},
         {"2:2 not-closed", "4:3 close-without-open"},
         {"[b]a[/b]", "@ sub", "[b]x[/b]", "@"}},
        {"a headword all unsorted leaves the tilde nothing",
         {"a ~"},
         {"3:4 tilde-without-headword"},
         {"a \\~ ^\\~"},
         {"{x}", "word"}},
        {"names in either case",
         {"[B]x[/i]"},
         {"2:2 not-closed", "2:6 close-without-open"},
         {"[B]x[/b]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int entries = 0;
        // The lists must match exactly, so a finding too many fails the case just as a missing one
        // does. The entries are counted in the same reading, for the check below.
        EXPECT_EQ(Findings(c.mistake, &entries, c.headwords), c.found);
        // The card is read all the same.
        EXPECT_GE(entries, 1);
        // Problems of kinds that KindName calls "other" are left out here, so this holds the twin
        // to clean markup and not to a card without any remark.
        EXPECT_EQ(Findings(c.clean, nullptr, c.headwords), std::vector<std::string>{});
    }
}

// The reference's own examples of every tag, card by card as it writes them: [m] and [*] left
// open to the card's end among them: no finding of the markup nor of any other check.
// A made-up card of thousands of mistakes of a kind: its first thousand are told one by one and
// the rest handed on as one that counts them, at the place of the last, so that reading it
// takes neither the memory nor the time of a finding each.
TEST(DslMarkupCheck, PastAThousandOfAKindACardCountsTheRest) {
    // Well above the limit of a thousand, so that most of the findings must go into the closing
    // one. No tag is ever closed, so all 5000 are mistakes of the same kind.
    constexpr int kTags = 5000;
    std::string line;
    for (int i = 0; i < kTags; ++i)
        line += "[b]";
    test::DslMemoryLines source({"word", "\t" + line});
    DslCardReader reader(source);
    DslEntry entry;
    DslProblem problem;
    long long told = 0, counted = 0, entries = 0;
    DslProblem last;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == DslCardReader::Step::End) break;
        if (step == DslCardReader::Step::Entry) {
            ++entries;
            continue;
        }
        // The same line can give other kinds as well: a [b] inside a [b] is "repeated" in the
        // table above. Only the unclosed tags are counted, so that the numbers below speak of one
        // kind.
        if (problem.kind != DslProblem::Kind::TagNotClosed) continue;
        ++told;
        // Adding up the counts shows that no mistake is lost: a thousand findings that stand for
        // one tag each and a last one that stands for 4000 make 5000 tags out of 1001 findings.
        counted += problem.count;
        last = problem;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(told, 1001);
    EXPECT_EQ(counted, kTags);
    EXPECT_EQ(last.count, kTags - 1000);
    // The place of the last tag: the first is at column 2, after the tab, and each takes three
    // characters, so number 5000 begins at 2 + 3 * 4999 = 14999.
    EXPECT_EQ(last.column, 2 + 3 * (kTags - 1));
}

TEST(DslMarkupCheck, EveryTagUsedRightGivesNothing) {
    // An inner list is one card and its commas separate the body lines. Two literals with no comma
    // between them join into a single line, which is how the long ones are wrapped, so a comma
    // added or lost there changes the card being tested.
    const std::vector<std::vector<std::string>> cards = {
        {"[m1]Выделение [b]полужирным[/b] начертанием[/m]",
         "[m2][b]Пример действия [i]других тэгов [u]в зоне действия[/u][/i] данного[/b][/m]"},
        {"[m1]([i]слов [b][c red]Red[/c][/b] [b][c green]Green[/c][/b] [b][c "
         "blue]Blue[/c][/b][/i])",
         "[m1]аддитивная цветовая модель[/m]",
         "[m2][c][i]Подробнее[/i][/c] [p]см.[/p] [ref]Цветовые модели[/ref]."},
        {"[m1]уравнение вида ах[sup]4[/sup] + bx[sup]2[/sup] + с = 0[/m]"},
        {"[m1]этанол, винный спирт, C[sub]2[/sub]H[sub]5[/sub]OH[/m]"},
        {"[m0]Жаром,[m3]жженьем,[m6]железом,[m9]светом,[m0]жарь,[m3]жги,[m6]режь,[m9]рушь![/m]"},
        {"[m1][p]мн.ч.[/p] д[']о[/']гматы, [c]в[']е[/']сти[/c][/m]"},
        {"[m1]Хоть есть нечего.[br]Скоморохова жена.[br][p]См.[/p] [ref]Глава 155[/ref][/m]"},
        {"[m1]вертясь, стремительно (о падении)[/m]",
         "[m2][*][ex]Скатиться ^~ с лестницы.[/ex][/*][/m]"},
        {"[m1][trn][!trs](несов. довершать)[/!trs] довести до конца[/trn][/m]",
         "[m2][*][ex]\\[Бибиков \\]не успел довершить начатого им[/ex][/*][/m]",
         "[m2][*][com]Пушкин, История Пугачева, [!trs]стр. 45[/!trs][/com][/m]"},
        {"[m2][*][ex][lang name=\"Russian\"]поиск ископаемых[/lang] — prospecting[/ex][/*][/m]",
         "[m2][*][ex][lang id=1049]поиск информации[/lang] — information retrieval[/ex][/*][/m]"},
        {"[m1]Эдвард Мейбридж.[/m]", "[m1]\\ [/m]", "[m1][s]edward.jpg[/s][/m]",
         "[m1][i]Рис. 1.[/i] Эдвард Мейбридж.[/m]"},
        {"[m1]\\[[t]ˈeksɪkjuːt[/t]\\] [p]брит.[/p] [s]write_uk.wav[/s] / [p]амер.[/p] "
         "[s]write_us.wav[/s][/m]"},
        {"[m2][i]Видео[/i]:   [s]OlympicFlame_2014.avi[/s]   Передача эстафеты."},
        {"[m1]То же самое, что и <<клеи>> — вещества.[/m]"},
        {"[m1]То же самое, что и [ref]клеи[/ref] — вещества.[/m]",
         "[m1][p]См. тж.[/p] [ref dict=\"Справочник реставратора (Ru-Ru)\"]адгезивы[/ref][/m]",
         "[m1][p]См. тж.[/p] [ref target=\"самостоятельное приготовление\"]рецептуры[/ref][/m]"},
        {"[m1]Кроме природных животных клеев.[/m]", "[m0]\\ [/m]",
         "[m1][i]Подробнее [p]см.[/p] в статье[/i]: [url "
         "target=\"http://volrest.ucoz.ru/publ/8-1-0-30\"]Адгезивы[/url][/m]",
         "[m1][i]Подробнее о реставрации [p]см.[/p][/i]: Сайт: "
         "[url]http://volrest.ucoz.ru/[/url][/m]"},
        {"[m1]С автором можно связаться по адресу:[/m]",
         "[m3][url]mailto:author\\@gmail.com[/url][/m]",
         "[m3][url target=\"mailto:d\\@gmail.com?subject=SUBJECT\"]d\\@gmail.com[/url][/m]"},
        {"[m1]1) [com][i]что (чем)[/i][/com] [trn]Наполнить грузом.[/trn][/m]",
         "[m2][ex][c gray]Загрузить машину кирпичом.[/c][/ex][/m]"},
        {"[m1]\\[[t]diːˌsentr(ə)laɪ'zeɪʃ(ə)n[/t]\\][/m]", "[m1]децентрализация[/m]"},
        {"[m1][p]См. тж.[/p] [ref]Игорь Святославич[/ref][/m]",
         "[c firebrick][b][t]rait[/t][/b][/c] [com](пример)[/com]"},
        {"[m1]Кубарем ~[/m]", "@ ^~ вниз", "[m1]~ вниз[/m]", "@", "[m1]^~[/m]"},
        // What the reference allows beyond its examples.
        {"[video]v.avi[/video] [s]a.jpg[preview][/preview][/s] [M1][B]x[/B] [C red]регистр[/c]",
         "[m]a[/m] [m1]b [m2]c H[sub]2[/sub]O [ref]x[sup]2[/sup][/ref] [url]a[sub]b[/sub][/url]",
         "[b]один[i]два[/b]три[/i] a > b < c {{примечание [x}} \\~ \\^ \\@ \\\\ [c]c[c "
         "blue]d[/c][/c]",
         "[lang id=1033][lang name=\"German\"]x[/lang][/lang] [lang id = 1049]y[/lang]"},
    };
    for (const auto& card : cards) {
        SCOPED_TRACE(card.front());
        // The headword is the default one and is spelled out only to reach the last argument. With
        // that set to true, the problems that the mistake table ignores fail the test too, such as
        // a blank line inside a card.
        EXPECT_EQ(Findings(card, nullptr, {"word"}, true), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tolvek
