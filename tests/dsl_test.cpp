#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "byte_pieces.h"
#include "dsl_memory_lines.h"
#include "formats/dsl_card_reader.h"
#include "formats/dsl_encoding.h"
#include "formats/dsl_headword.h"
#include "formats/dsl_markup.h"
#include "formats/dsl_text_decoder.h"

namespace tolvek {
namespace {

TEST(DslMarkup, BodyLinesToHtml) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"plain text escaped", {"a < b & c"}, "a &lt; b &amp; c"},
        {"escaped characters beside blanks, tags and commands",
         {"x &[b]<[/b] >  b&&c <<w>>a> >b", "a  &  b ~&~ [i]&[/i]& ^&"},
         "x &amp;<b>&lt;</b> &gt; b&amp;&amp;c wa&gt; &gt;b<br>a &amp; b cat&amp;cat "
         "<i>&amp;</i>&amp; &amp;"},
        {"lines are broken", {"one", "two"}, "one<br>two"},
        {"bold italic underline", {"[b]b[/b] [i]i[/i] [u]u[/u]"}, "<b>b</b> <i>i</i> <u>u</u>"},
        {"sub and superscript", {"H[sub]2[/sub]O x[sup]2[/sup]"}, "H<sub>2</sub>O x<sup>2</sup>"},
        {"a named colour", {"[c red]Red[/c]"}, "<font color='red'>Red</font>"},
        {"the default colour", {"[c]x[/c]"}, "<font color='green'>x</font>"},
        {"a colour that could break out is the default",
         {"[c re'd]x[/c]"},
         "<font color='green'>x</font>"},
        {"a label", {"[p]разг.[/p] слово"}, "<i><font color='green'>разг.</font></i> слово"},
        {"stress", {"д[']о[/']гмат"}, "д<font color='red'>о</font>гмат"},
        {"margins are blocks, no break between them",
         {"[m1]one[/m]", "[m2]two[/m]"},
         "<div style='margin-left:1em'>one</div><div style='margin-left:2em'>two</div>"},
        {"[m] and [m0] are unindented blocks", {"[m]a[/m]", "[m0]b"}, "<div>a</div><div>b</div>"},
        {"a margin opened anew closes the last",
         {"[m1]a[m3]b[/m]"},
         "<div style='margin-left:1em'>a</div><div style='margin-left:3em'>b</div>"},
        {"a margin over two lines",
         {"[m1]a", "b[/m]", "c"},
         "<div style='margin-left:1em'>a<br>b</div>c"},
        {"inline tags are reopened in a new block",
         {"[m1][b]a[m2]b[/b][/m]"},
         "<div style='margin-left:1em'><b>a</b></div><div style='margin-left:2em'><b>b</b></div>"},
        {"zones without a look keep their text",
         {"[trn]t[/trn] [ex]e[/ex] [com]c[/com] [!trs]s[/!trs] [*]o[/*] [t]ˈæ[/t] [lang "
          "id=1033]l[/lang]"},
         "t e c s o ˈæ l"},
        {"references show the word", {"см. [ref]кот[/ref], <<пёс>>"}, "см. кот, пёс"},
        {"a URL shows its text", {"[url]http://a.b/?x=1&y=2[/url]"}, "http://a.b/?x=1&amp;y=2"},
        {"sounds and pictures",
         {"[s]cat.wav[/s] [s]pics/cat.jpg[/s]"},
         "<5>cat.wav</5> <5>pics/cat.jpg</5>"},
        {"a media name is not escaped", {"[s]a&b.wav[/s]"}, "<5>a&b.wav</5>"},
        {"video is media too", {"[video]v.avi[/video]"}, "<5>v.avi</5>"},
        {"a name no file can have is text, not markup",
         {"[s]a<div>.wav[/s] [s] [/s]"},
         "[s]a&lt;div&gt;.wav[/s] [s] [/s]"},
        {"a lone CR in a media name leaves it text", {"[s]a\rb.wav[/s]"}, "[s]a b.wav[/s]"},
        {"[br]", {"a[br]b"}, "a<br>b"},
        {"escapes", {"\\[b\\] \\~ \\\\ \\{x\\} \\@"}, "[b] ~ \\ {x} @"},
        {"an escaped blank is kept", {"\\ "}, "&nbsp;"},
        {"blanks run together", {"a   b\t\tc  "}, "a b c"},
        {"a lone CR is a blank: the definition stays one line", {"a\rb\r"}, "a b"},
        {"the tilde is the headword", {"a ~ b"}, "a cat b"},
        {"^~ turns the first letter", {"^~ sat"}, "Cat sat"},
        {"^ turns the next letter", {"^мама ^Z"}, "Мама z"},
        {"a caret before a blank turns nothing", {"a^\rb ^ c^"}, "a b c"},
        {"a bracket that is no tag is text", {"[1] [x y] a]b ["}, "[1] [x y] a]b ["},
        {"a close tag that closes nothing is dropped", {"a[/b]b[/m]"}, "ab"},
        {"crossed tags", {"[b]1[i]2[/b]3[/i]"}, "<b>1<i>2</i></b><i>3</i>"},
        {"tags left open are closed",
         {"[m1][b][c blue]x"},
         "<div style='margin-left:1em'><b><font color='blue'>x</font></b></div>"},
        {"a lone < or > is text", {"a < b >> c"}, "a &lt; b &gt;&gt; c"},
        {"double quotes are the compile's", {"\"q\""}, "\"q\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DslBodyToHtml(c.lines, "cat"), c.html) << c.name;
}

// Every tag and command of the DSL reference's list of tags that a body may hold, each as the
// HTML it becomes (README's table says the same): none loses its text. "@" (a sub-card) and
// "{{…}}" (the author's note) are the card reader's, "(…)" and "{…}" the headword's.
TEST(DslMarkup, EveryTagOfTheLanguage) {
    const struct {
        const char* tag;
        const char* line;
        const char* html;
    } cases[] = {
        {"[b]", "[b]x[/b]", "<b>x</b>"},
        {"[i]", "[i]x[/i]", "<i>x</i>"},
        {"[u]", "[u]x[/u]", "<u>x</u>"},
        {"[c]", "[c]x[/c] [c darkblue]y[/c]",
         "<font color='green'>x</font> <font color='darkblue'>y</font>"},
        {"[sup]", "x[sup]2[/sup]", "x<sup>2</sup>"},
        {"[sub]", "x[sub]2[/sub]", "x<sub>2</sub>"},
        {"[m]", "[m]x[/m]", "<div>x</div>"},
        {"[m1]..[m9]", "[m4]x[/m]", "<div style='margin-left:4em'>x</div>"},
        {"[']", "д[']о[/']м", "д<font color='red'>о</font>м"},
        {"[br]", "x[br]y", "x<br>y"},
        {"^", "^x ^~", "X Cat"},
        {"[p]", "[p]сущ.[/p]", "<i><font color='green'>сущ.</font></i>"},
        {"[t]", "[t]kæt[/t]", "kæt"},
        {"[*]", "[*]x[/*]", "x"},
        {"[ex]", "[ex]x[/ex]", "x"},
        {"[com]", "[com]x[/com]", "x"},
        {"[trn]", "[trn]x[/trn]", "x"},
        {"[trn1]", "[trn1]x[/trn1]", "x"},
        {"[!trs]", "[!trs]x[/!trs]", "x"},
        {"[lang]", "[lang id=1033]x[/lang] [lang name=\"English\"]y[/lang]", "x y"},
        {"[s]", "[s]x.wav[/s]", "<5>x.wav</5>"},
        {"[video]", "[video]x.avi[/video]", "<5>x.avi</5>"},
        {"[preview]", "[preview]x[/preview] [s]p.jpg[preview][/preview][/s]", "x <5>p.jpg</5>"},
        {"<<…>>", "<<dog>>", "dog"},
        {"[ref]", "[ref]dog[/ref] [ref dict=\"Other\"]cat[/ref]", "dog cat"},
        {"[url]", "[url]https://a.b/[/url]", "https://a.b/"},
        {"~", "~", "cat"},
        {"\\", "\\[x\\]", "[x]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DslBodyToHtml({c.line}, "cat"), c.html) << c.tag;
}

TEST(DslHeadword, OptionalAndUnsortedParts) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
        std::string shown;
        bool showsMore;
    };
    const std::vector<Case> cases = {
        {"cat", {"cat"}, "cat", false},
        {"(пре)вращать(ся)",
         {"вращать", "превращать", "вращаться", "превращаться"},
         "(пре)вращать(ся)",
         true},
        {"{to }go", {"go"}, "to go", true},
        {"перед лицом {[c slategray]}кого-л.{[/c]}",
         {"перед лицом кого-л."},
         "перед лицом <font color='slategray'>кого-л.</font>",
         true},
        {"д{[']}о{[/']}гмат", {"догмат"}, "д<font color='red'>о</font>гмат", true},
        {"a (b) c", {"a c", "a b c"}, "a (b) c", true},
        {"\\(not optional\\)", {"(not optional)"}, "(not optional)", false},
        {"a\\{b\\}", {"a{b}"}, "a{b}", false},
        {"  spaced   out  ", {"spaced out"}, "spaced out", false},
        {"a\rlone CR", {"a lone CR"}, "a lone CR", false},
        {"(x)", {"x"}, "(x)", true},
        {"{all hidden}", {}, "all hidden", true},
        {"AT&T", {"AT&T"}, "AT&amp;T", false},
    };
    for (const auto& c : cases) {
        const DslHeadword headword = ReadDslHeadword(c.line, {});
        EXPECT_EQ(headword.words, c.words) << c.line;
        EXPECT_EQ(headword.shownHtml, c.shown) << c.line;
        EXPECT_EQ(headword.showsMore, c.showsMore) << c.line;
    }
    // A tilde in a later headword is the first headword.
    EXPECT_EQ(ReadDslHeadword("green ~", "house").words, std::vector<std::string>{"green house"});
    EXPECT_EQ(DslTildeText("{to }(be)come"), "become");
    // Seven optional parts give 2^6 words: the seventh is always in.
    EXPECT_EQ(ReadDslHeadword("(a)(b)(c)(d)(e)(f)(g)x", {}).words.size(), 64u);
}

using Lines = test::DslMemoryLines;

// Each entry as "word@line: definition", each problem as "!line: text".
std::vector<std::string> Read(std::vector<std::string> lines, DslHeaders* headers = nullptr,
                              DslIncludes* includes = nullptr) {
    Lines source(std::move(lines));
    DslCardReader reader(source);
    reader.SetIncludes(includes);
    std::vector<std::string> read;
    DslEntry entry;
    DslProblem problem;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == DslCardReader::Step::End) break;
        if (step == DslCardReader::Step::Entry)
            read.push_back(entry.word + "@" + std::to_string(entry.line) + ": " + entry.definition);
        else
            read.push_back(std::string(1, '!')
                               .append(problem.file.empty() ? "" : problem.file + ":")
                               .append(std::to_string(problem.line))
                               .append(": ")
                               .append(problem.text));
    }
    if (headers) *headers = reader.ReadHeaders();
    return read;
}

TEST(DslCardReader, HeadersAndCards) {
    DslHeaders headers;
    const auto read = Read(
        {
            "\xEF\xBB\xBF#NAME\t\"Кошачий \"словарь\" (En-Ru)\"",
            "#INDEX_LANGUAGE \"English\"",
            "#CONTENTS_LANGUAGE \"Russian\"",
            "#SOURCE_CODE_PAGE \"Cyrillic\"",
            "",
            "cat",
            "kitty",
            "\t[m1]кошка[/m]",
            "\t[m1]~ и ^~[/m]",
            "",
            "",
            "dog",
            "  собака",
            "{to }run {{a note}}",
            "\tбежать",
        },
        &headers);
    EXPECT_EQ(headers.name, "Кошачий \"словарь\" (En-Ru)");
    EXPECT_EQ(headers.indexLanguage, "English");
    EXPECT_EQ(headers.contentsLanguage, "Russian");
    EXPECT_EQ(headers.sourceCodePage, "Cyrillic");
    const std::string catBody =
        "<div style='margin-left:1em'>кошка</div><div style='margin-left:1em'>cat и Cat</div>";
    EXPECT_EQ(read, (std::vector<std::string>{
                        "cat@6: " + catBody,
                        "kitty@7: " + catBody,
                        "dog@12: собака",
                        "run@14: <b>to run</b><br>бежать",
                    }));
}

TEST(DslCardReader, CommentsAcrossLinesAndSubentries) {
    const auto read = Read({
        "{{ a note",
        "over lines }}",
        "little",
        "\t[m1]1) маленький[/m]",
        "\t{{ only a note }}",
        "\t@ little one",
        "\tмалыш",
        "\t@",
        "\t[m1]2) немного[/m]",
    });
    EXPECT_EQ(read, (std::vector<std::string>{
                        "little@3: <div style='margin-left:1em'>1) маленький</div>little "
                        "one<br><div style='margin-left:1em'>2) немного</div>",
                        "little one@6: малыш",
                    }));
}

TEST(DslCardReader, BadCardsAreReportedAndSkipped) {
    const auto read = Read({
        "#NAME \"x\"",
        "\torphan body",
        "\tmore of it",
        "lonely",
        "",
        "cat",
        "\tкошка",
        "",
        "\tafter a blank line",
        "{hidden}",
        "\tbody",
        "dog",
        "\tсобака {{ never closed",
        "end",
        "\tx",
    });
    // A blank line inside a card no longer ends it: "lonely" and "cat" are one card, and the
    // line after the blank one is its body's.
    const std::string inHeadwords =
        "пустая строка внутри карточки (после заголовка: карточка "
        "продолжается); компилятор DSL отбросил бы такую карточку";
    const std::string inBody =
        "пустая строка внутри карточки (в её теле: прочитана как пустая "
        "строка тела); компилятор DSL отбросил бы такую карточку";
    EXPECT_EQ(read, (std::vector<std::string>{
                        "!2: строка с отступом «orphan body» не следует ни за каким заголовком: "
                        "карточка без заголовка",
                        "!5: " + inHeadwords,
                        "!8: " + inBody,
                        "lonely@4: кошка<br>after a blank line",
                        "cat@6: кошка<br>after a blank line",
                        "!10: в заголовке «{hidden}» нечего искать: он весь в фигурных скобках",
                        "!13: комментарий «{{» не закрыт до конца файла: всё после него пропущено",
                        "dog@12: собака",
                    }));
    EXPECT_EQ(Read({"cat"}), (std::vector<std::string>{
                                 "!1: у заголовка «cat» нет строк карточки с отступом: за ним "
                                 "конец файла"}));
}

// Each blank line inside a card is reported at its line and loses nothing: the card reads as
// its twin without the blank lines does (a blank body line is an empty line of the body).
TEST(DslCardReader, BlankLinesInsideACardAreReportedAndRead) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<long long> reported;
    };
    const Case cases[] = {
        {"between headwords", {"cat", "", "kitty", "\tкошка"}, {2}},
        {"two between headwords", {"cat", "", " ", "kitty", "\tкошка"}, {2, 3}},
        {"between the headwords and the body", {"cat", "kitty", "", "\tкошка"}, {3}},
        {"inside the body", {"cat", "\t[m1]кошка[/m]", "", "\t[m1]киса[/m]"}, {3}},
        {"after a note inside the body", {"cat", "\tкошка {{x}}", "\t", "\tкиса"}, {3}},
        {"in a second card", {"dog", "\tпёс", "", "cat", "", "\tкошка"}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> twin;
        for (const auto& line : c.lines)
            if (line.find_first_not_of(" \t") != std::string::npos) twin.push_back(line);
        const auto clean = Read(twin);
        for (const auto& item : clean)
            EXPECT_NE(item[0], '!') << item;
        const auto read = Read(c.lines);
        std::vector<std::string> entries;
        std::vector<long long> reported;
        for (const auto& item : read) {
            if (item[0] == '!') {
                reported.push_back(std::stoll(item.substr(1)));
                EXPECT_NE(item.find("пустая строка внутри карточки"), std::string::npos) << item;
            } else {
                entries.push_back(item.substr(0, item.find('@')));
            }
        }
        EXPECT_EQ(reported, c.reported);
        std::vector<std::string> cleanEntries;
        for (const auto& item : clean)
            cleanEntries.push_back(item.substr(0, item.find('@')));
        EXPECT_EQ(entries, cleanEntries);
    }
}

// The header's names: every language and code page the format knows is read without a word,
// any other is reported at its line, as is a directive the format does not have.
TEST(DslCardReader, HeaderNamesTheFormatDoesNotKnow) {
    struct Case {
        const char* line;
        const char* reported;  // null: nothing
    };
    const Case cases[] = {
        {"#INDEX_LANGUAGE \"English\"", nullptr},
        {"#CONTENTS_LANGUAGE \"SpanishModernSort\"", nullptr},
        {"#INDEX_LANGUAGE \"AzeriLatin\"", nullptr},
        {"#CONTENTS_LANGUAGE \"russian\"", "язык \"russian\" в #CONTENTS_LANGUAGE"},
        {"#INDEX_LANGUAGE \"Klingon\"", "язык \"Klingon\" в #INDEX_LANGUAGE"},
        {"#SOURCE_CODE_PAGE \"Cyrillic\"", nullptr},
        {"#SOURCE_CODE_PAGE \"EasternEuropean\"", nullptr},
        {"#SOURCE_CODE_PAGE \"Martian\"", "кодовая страница \"Martian\""},
        {"#ICON_FILE \"d.bmp\"", nullptr},
        {"#NAMEZ \"x\"", "неизвестная директива «#NAMEZ»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto read = Read({"#NAME \"n\"", c.line, "cat", "\tкошка"});
        if (c.reported == nullptr) {
            EXPECT_EQ(read, std::vector<std::string>{"cat@3: кошка"});
            continue;
        }
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].rfind("!2: ", 0), 0u) << read[0];
        EXPECT_NE(read[0].find(c.reported), std::string::npos) << read[0];
    }
}

// Included files from memory, by name; "main" is the dictionary itself.
class MemoryIncludes : public DslIncludes {
  public:
    std::map<std::string, std::vector<std::string>> files;
    Opened Open(const std::string&, const std::string& name) override {
        Opened opened;
        const auto found = files.find(name);
        if (found == files.end()) {
            opened.reason = "нет такого";
            return opened;
        }
        opened.lines = std::make_unique<Lines>(found->second);
        opened.path = name;
        opened.identity = name;
        return opened;
    }
    std::string MainIdentity() override { return "main"; }
};

TEST(DslCardReader, IncludesAreReadWhereTheyStand) {
    MemoryIncludes includes;
    includes.files["a.dsl"] = {"#INCLUDE \"b.dsl\"", "ant", "\tмуравей", "", "bee", "\t{{ open"};
    includes.files["b.dsl"] = {"#INCLUDE \"a.dsl\"", "#INCLUDE \"main\"", "bat", "", "\tмышь"};
    includes.files["main"] = {};
    const auto read =
        Read({"#INCLUDE \"a.dsl\"", "#INCLUDE \"c.dsl\"", "#INCLUDE \"a.dsl\"", "cat", "\tкошка"},
             nullptr, &includes);
    EXPECT_EQ(read, (std::vector<std::string>{
                        "!b.dsl:1: #INCLUDE \"a.dsl\" включает файл, который уже читается: он не "
                        "прочитан ещё раз",
                        "!b.dsl:2: #INCLUDE \"main\" включает файл, который уже читается: он не "
                        "прочитан ещё раз",
                        "!b.dsl:4: пустая строка внутри карточки (после заголовка: карточка "
                        "продолжается); компилятор DSL отбросил бы такую карточку",
                        "bat@3: мышь",
                        "ant@2: муравей",
                        "!a.dsl:6: комментарий «{{» не закрыт до конца файла: всё после него "
                        "пропущено",
                        "!a.dsl:5: у заголовка «bee» нет строк карточки с отступом: за ним конец "
                        "файла",
                        "!2: файл \"c.dsl\" из #INCLUDE не прочитан: нет такого",
                        "!3: файл \"a.dsl\" из #INCLUDE уже прочитан: он не прочитан ещё раз",
                        "cat@4: кошка",
                    }));
}

TEST(DslEncoding, FromMarkHeaderOrText) {
    struct Case {
        const char* name;
        std::string head;
        DslEncoding encoding;
        std::size_t bomLength;
        int codePage;
    };
    using std::string_literals::operator""s;
    const std::vector<Case> cases = {
        {"UTF-16 LE mark", "\xFF\xFE#\0N\0"s, DslEncoding::Utf16Le, 2, 0},
        {"UTF-16 BE mark", "\xFE\xFF\0#\0N"s, DslEncoding::Utf16Be, 2, 0},
        {"UTF-8 mark", "\xEF\xBB\xBF#NAME", DslEncoding::Utf8, 3, 0},
        {"UTF-16 LE without a mark", "#\0N\0A\0M\0E\0 \0"s, DslEncoding::Utf16Le, 0, 0},
        {"UTF-16 BE without a mark", "\0#\0N\0A\0M\0E\0 "s, DslEncoding::Utf16Be, 0, 0},
        {"the header's code page", "#NAME \"x\"\r\n#SOURCE_CODE_PAGE \"Cyrillic\"\r\n\xEA\xEE\xF2",
         DslEncoding::CodePage, 0, 1251},
        {"a code page by its own name", "#SOURCE_CODE_PAGE \"windows-1250\"\n",
         DslEncoding::CodePage, 0, 1250},
        {"UTF-8 text wins over a header left behind",
         "#SOURCE_CODE_PAGE \"Cyrillic\"\nкот\n\tкошка", DslEncoding::Utf8, 0, 0},
        {"UTF-8 cut at the end of the sample", "кот\xD0", DslEncoding::Utf8, 0, 0},
        {"nothing tells", "#NAME \"x\"\ncat\n\tkitty\n", DslEncoding::Unstated, 0, 0},
        {"ANSI bytes without a header", "cat\n\t\xEA\xEE\xF8\xEA\xE0\n", DslEncoding::Unstated, 0,
         0},
        {"an unknown code page name", "#SOURCE_CODE_PAGE \"Klingon\"\n", DslEncoding::Unstated, 0,
         0},
    };
    for (const auto& c : cases) {
        const DslEncodingFound found = DetectDslEncoding(c.head);
        EXPECT_EQ(found.encoding, c.encoding) << c.name;
        EXPECT_EQ(found.bomLength, c.bomLength) << c.name;
        EXPECT_EQ(found.codePage, c.codePage) << c.name;
    }
}

// Decodes `bytes` handed in pieces of `piece` bytes.
std::string Decoded(DslTextDecoder& decoder, std::string_view bytes, std::size_t piece) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += piece)
        decoder.Append(bytes.substr(i, piece), out);
    decoder.Finish(out);
    return out;
}

TEST(DslTextDecoder, PiecesAndBadSequences) {
    using std::string_literals::operator""s;
    // "кот😺" in UTF-16 LE: a surrogate pair and two-byte units split at every place.
    const std::string le = "\x3A\x04\x3E\x04\x42\x04\x3D\xD8\x3A\xDE"s;
    for (std::size_t piece = 1; piece <= le.size(); ++piece) {
        DslTextDecoder decoder(DslEncoding::Utf16Le, 0);
        EXPECT_EQ(Decoded(decoder, le, piece), "кот😺") << piece;
        EXPECT_EQ(decoder.firstBadOffset(), DslTextDecoder::kNone);
    }
    DslTextDecoder be(DslEncoding::Utf16Be, 0);
    EXPECT_EQ(Decoded(be, "\x04\x3A\x00\x41"s, 3), "кA");

    // A lone low surrogate at byte 4 (after a 2-byte mark counted by the offset), a high one
    // without its pair, an odd last byte.
    DslTextDecoder bad(DslEncoding::Utf16Le, 0, 2);
    EXPECT_EQ(Decoded(bad,
                      "A\0\x00\xDC"
                      "B\0\x00\xD8"
                      "C\0Z"s,
                      5),
              "A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD"
              "C\xEF\xBF\xBD");
    EXPECT_EQ(bad.firstBadOffset(), 4u);
    EXPECT_EQ(bad.badCount(), 3u);

    // UTF-8 in pieces that cut its sequences; a bad byte found at its offset.
    const std::string utf8 = "кот😺 \xFF end";
    for (std::size_t piece = 1; piece <= utf8.size(); ++piece) {
        DslTextDecoder decoder(DslEncoding::Utf8, 0);
        EXPECT_EQ(Decoded(decoder, utf8, piece), "кот😺 \xEF\xBF\xBD end") << piece;
        EXPECT_EQ(decoder.firstBadOffset(), 11u) << piece;
    }
    DslTextDecoder cut(DslEncoding::Utf8, 0);
    EXPECT_EQ(Decoded(cut, "ab\xD0", 10), "ab\xEF\xBF\xBD");
    EXPECT_EQ(cut.firstBadOffset(), 2u);

    DslTextDecoder ansi(DslEncoding::CodePage, 1251);
    EXPECT_EQ(Decoded(ansi, "\xEA\xEE\xF2", 1), "кот");
}

// A whole file through its encoding, in pieces that cut units, sequences and line ends.
// Long runs of UTF-16 go through a faster path (four ASCII characters at once, the basic
// plane in blocks): cut anywhere, they decode as one unit at a time does, bad units included.
TEST(DslTextDecoder, LongRunsDecodeAsUnitByUnit) {
    std::string units;
    const char16_t pattern[] = {u'a', u'[', u'b', u']', 0x0436, u' ', 0x4E2D, 0xD83D, 0xDE00,
                                u'x', u'y', u'z', u'w', 0xDC00, u'q', 0x00E9, 0xD800, u'1'};
    for (int round = 0; round < 300; ++round)
        for (const char16_t u : pattern) {
            units.push_back(static_cast<char>(u & 0xFF));
            units.push_back(static_cast<char>(u >> 8));
        }
    for (const bool big : {false, true}) {
        std::string bytes = units;
        if (big)
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        const DslEncoding encoding = big ? DslEncoding::Utf16Be : DslEncoding::Utf16Le;
        DslTextDecoder oneByOne(encoding, 0);
        const std::string expected = Decoded(oneByOne, bytes, 1);
        EXPECT_EQ(oneByOne.firstBadOffset(), 26u);  // the lone low surrogate of the first round
        EXPECT_EQ(oneByOne.badCount(), 600u);
        EXPECT_EQ(expected.substr(0, 18), "a[b]ж 中\xF0\x9F\x98\x80xyzw");
        for (const std::size_t piece : {2u, 7u, 8u, 9u, 513u, 1024u, 100000u}) {
            SCOPED_TRACE(piece);
            DslTextDecoder decoder(encoding, 0);
            EXPECT_EQ(Decoded(decoder, bytes, piece), expected);
            EXPECT_EQ(decoder.firstBadOffset(), oneByOne.firstBadOffset());
            EXPECT_EQ(decoder.badCount(), oneByOne.badCount());
        }
    }
}

TEST(DslDecodedLines, LinesOfAFileInAnyEncoding) {
    using std::string_literals::operator""s;
    const std::vector<std::string> expected = {"#NAME \"к\"", "", "cat", "\tкошка"};
    // UTF-16 LE with its mark, CR LF line ends, a CR that ends the file.
    std::string utf16;
    for (const char16_t unit : u"#NAME \"к\"\r\n\r\ncat\r\n\tкошка\r") {
        if (unit == 0) break;
        utf16.push_back(static_cast<char>(unit & 0xFF));
        utf16.push_back(static_cast<char>(unit >> 8));
    }
    const std::string le = "\xFF\xFE"s + utf16;
    const std::string utf8 = "\xEF\xBB\xBF#NAME \"к\"\n\ncat\n\tкошка\r";
    for (const auto& [bytes, name] : {std::pair{le, "UTF-16 LE"}, std::pair{utf8, "UTF-8"}}) {
        for (std::size_t piece = 1; piece <= 5; ++piece) {
            test::BytePieces source(bytes, piece);
            DslDecodedLines lines(source, DetectDslEncoding(bytes), 1252);
            std::vector<std::string> read;
            std::string line;
            while (lines.NextLine(line))
                read.push_back(line);
            EXPECT_EQ(read, expected) << name << ", pieces of " << piece;
            EXPECT_EQ(lines.decoder().firstBadOffset(), DslTextDecoder::kNone) << name;
        }
    }
    // The offset of a bad sequence counts the mark.
    test::BytePieces bad(
        "\xFF\xFE"
        "a\0\x00\xDC"s,
        3);
    DslDecodedLines lines(bad, DetectDslEncoding("\xFF\xFE"), 1252);
    std::string line;
    ASSERT_TRUE(lines.NextLine(line));
    EXPECT_EQ(line, "a\xEF\xBF\xBD");
    EXPECT_EQ(lines.decoder().firstBadOffset(), 4u);
}

}  // namespace
}  // namespace tolvek
