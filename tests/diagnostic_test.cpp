#include "compile/diagnostic.h"

#include <gtest/gtest.h>

#include "compile/log_texts.h"

namespace tolvek {
namespace {

SourceNotice Stray(std::string path, long long line, std::string quote) {
    SourceNotice n;
    n.kind = NoticeKind::DslBodyWithoutHeadword;
    n.path = std::move(path);
    n.line = line;
    n.column = 1;
    n.quote = std::move(quote);
    return n;
}

// The line editors jump from: the file, then the line and column only when known.
TEST(Diagnostic, GnuLine) {
    const Diagnostic d = DiagnosticOf(Stray("/d/x.dsl", 3, "a"));
    EXPECT_EQ(logtext::DiagnosticLine(d, ShownFile(d, "x.dsl", "/d/x.dsl")),
              "x.dsl:3:1: предупреждение: строка с отступом «a» не следует ни за каким "
              "заголовком: карточка без заголовка.");
    SourceNotice bad;
    bad.kind = NoticeKind::BadBytes;
    bad.path = "/d/other.dsl";
    bad.offset = 12;
    const Diagnostic b = DiagnosticOf(bad);
    EXPECT_EQ(logtext::DiagnosticLine(b, ShownFile(b, "x.dsl", "/d/x.dsl")),
              "/d/other.dsl: предупреждение: байт 12: байты, которые не текст в кодировке файла, "
              "показаны знаком «\xEF\xBF\xBD».");
    SourceNotice none;
    none.kind = NoticeKind::NoEntries;
    none.severity = NoticeSeverity::Error;
    none.path = "/d/x.dsl";
    EXPECT_EQ(logtext::DiagnosticLine(DiagnosticOf(none), "x.dsl"),
              "x.dsl: ошибка: из источника не прочитано ни одной записи, хотя он не пуст: в нём "
              "нет ничего, что этот формат считает записью.");
}

// One object per line whatever the texts hold: quotes, backslashes, control characters and a
// file name that is not UTF-8 are escaped, so every line parses.
TEST(Diagnostic, JsonEscapesEverything) {
    const Diagnostic d = DiagnosticOf(Stray("/d/x.dsl", 7, "say \"hi\"\\\x01\t"));
    EXPECT_EQ(DiagnosticJson(d, "dir\\x \"q\".dsl"),
              "{\"file\":\"dir\\\\x \\\"q\\\".dsl\",\"line\":7,\"column\":1,\"severity\":"
              "\"warning\",\"kind\":\"dsl-body-without-headword\",\"message\":\"строка с "
              "отступом «say \\\"hi\\\"\\\\\\\\x01\\\\x09» не следует ни за каким заголовком: "
              "карточка без заголовка.\"}");
    const Diagnostic bad = DiagnosticOf(Stray("/d/\xFF.dsl", 1, "a"));
    const std::string json = DiagnosticJson(bad, ShownFile(bad, "x.dsl", "/d/x.dsl"));
    EXPECT_EQ(json.find('\xFF'), std::string::npos) << json;
    EXPECT_EQ(json.find('\n'), std::string::npos) << json;
}

}  // namespace
}  // namespace tolvek
