#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace tolvek {

// The system's ANSI code page. On Windows the system's own (GetACP). Elsewhere the Windows
// code page of the user's language, read from LC_ALL, then LC_CTYPE, then LANG (the first set
// and non-empty), without the locale having to be installed; C, POSIX and unknown languages
// give 1252.
int SystemAnsiCodePage();

// The code page the user named for an ANSI source, or with none (0) the system's.
int NamedOrSystemAnsiCodePage(int named);

// The same, with where it came from, so a log can show why: the system's own setting, or the
// variable and its value (`variable` empty when none of the three is set).
struct AnsiCodePageOrigin {
    int codePage = 1252;
    bool system = false;
    std::string variable;
    std::string value;
};
AnsiCodePageOrigin SystemAnsiCodePageOrigin();

// The same rule applied to one locale name such as "ru_RU.UTF-8".
int AnsiCodePageForLocale(std::string_view locale);

// Decodes bytes of one Windows code page into UTF-8. Single-byte code pages go through a
// 256-entry table built once; the double-byte ones through the system's converter (ICU's
// where there is no Windows).
class AnsiDecoder {
  public:
    explicit AnsiDecoder(int codePage);
    ~AnsiDecoder();
    AnsiDecoder(const AnsiDecoder&) = delete;
    AnsiDecoder& operator=(const AnsiDecoder&) = delete;

    // False when the system has no converter for the code page; such a decoder yields U+FFFD
    // for every non-ASCII byte.
    bool Valid() const { return valid_; }
    void Append(std::string_view bytes, std::string& out);

  private:
    struct Converter;  // the system's, for double-byte code pages
    // Fills the table for a single-byte code page from the converter.
    void BuildTable();
    // The converter's UTF-16 for the bytes of a double-byte code page.
    void AppendMultiByte(std::string_view bytes, std::string& out);
    void AppendUtf16(const char16_t* units, std::size_t count, std::string& out);

    std::unique_ptr<Converter> converter_;
    bool singleByte_ = false;
    bool valid_ = false;
    std::array<std::string, 256> table_;
    std::u16string scratch_;
};

}  // namespace tolvek
