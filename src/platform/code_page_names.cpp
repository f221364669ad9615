#include "platform/code_page_names.h"

#include <charconv>

namespace tolvek {
namespace {

struct NamedCodePage {
    int number;
    std::string_view name;   // the usual one, which the logs show
    std::string_view alias;  // another name in use, or empty
};

// Windows code page identifiers. The Windows ANSI pages are named windows-N (cpN and N work
// too); the others by the names their users know them under.
constexpr NamedCodePage kCodePages[] = {
    {437, "cp437", "ibm437"},
    {850, "cp850", "ibm850"},
    {866, "cp866", "ibm866"},
    {874, "windows-874", ""},
    {932, "windows-932", "shift_jis"},
    {936, "windows-936", "gbk"},
    {949, "windows-949", ""},
    {950, "windows-950", "big5"},
    {1250, "windows-1250", ""},
    {1251, "windows-1251", ""},
    {1252, "windows-1252", ""},
    {1253, "windows-1253", ""},
    {1254, "windows-1254", ""},
    {1255, "windows-1255", ""},
    {1256, "windows-1256", ""},
    {1257, "windows-1257", ""},
    {1258, "windows-1258", ""},
    {10007, "x-mac-cyrillic", "mac-cyrillic"},
    {20866, "koi8-r", ""},
    {21866, "koi8-u", ""},
    {28591, "iso-8859-1", "latin1"},
    {28592, "iso-8859-2", "latin2"},
    {28595, "iso-8859-5", ""},
    {28597, "iso-8859-7", ""},
    {28605, "iso-8859-15", "latin9"},
};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// "1251", "cp1251" or "windows-1251": the number, else 0.
int NumberIn(std::string_view name) {
    for (const std::string_view prefix : {"windows-", "cp"})
        if (name.starts_with(prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    return error == std::errc{} && end == name.data() + name.size() ? number : 0;
}

}  // namespace

int CodePageNamed(std::string_view name) {
    if (name.empty()) return 0;
    const std::string lower = Lower(name);
    const int number = NumberIn(lower);
    for (const NamedCodePage& page : kCodePages)
        if ((number != 0 && page.number == number) || lower == page.name ||
            (!page.alias.empty() && lower == page.alias))
            return page.number;
    return 0;
}

std::string CodePageName(int codePage) {
    for (const NamedCodePage& page : kCodePages)
        if (page.number == codePage) return std::string(page.name);
    return "windows-" + std::to_string(codePage);
}

}  // namespace tolvek
