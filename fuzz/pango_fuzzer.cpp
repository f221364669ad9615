// StarDict's Pango markup to HTML: any bytes give one balanced line.
#include <cstdint>
#include <string>

#include "formats/markup_pango.h"
#include "formats/markup_plain.h"
#include "markup_checks.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool utf8 = IsValidUtf8(text);
    const std::string html = PangoToHtml(text);
    fuzz::CheckDefinition(html, utf8);
    fuzz::Check(fuzz::Count(html, "<b>") == fuzz::Count(html, "</b>"), "unbalanced <b>");
    fuzz::Check(fuzz::Count(html, "<font") == fuzz::Count(html, "</font>"), "unbalanced <font>");
    fuzz::CheckDefinition(PlainTextToHtml(text), utf8);
    fuzz::Check(HtmlOnOneLine(text).find_first_of("\r\n") == std::string::npos,
                "a line end left in HTML put on one line");
    return 0;
}
