#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace tolvek {

// The Windows ANSI code page of the user's language, read from LC_ALL, then LC_CTYPE, then
// LANG (the first set and non-empty), without the locale having to be installed. C, POSIX
// and unknown languages give 1252.
int SystemAnsiCodePage();

// The same, with the variable it came from and its value, so a log can show why; `variable`
// is empty when none of the three is set.
struct AnsiCodePageOrigin {
    int codePage = 1252;
    std::string variable;
    std::string value;
};
AnsiCodePageOrigin SystemAnsiCodePageOrigin();

// The same rule applied to one locale name such as "ru_RU.UTF-8".
int AnsiCodePageForLocale(std::string_view locale);

// Decodes bytes of one Windows code page into UTF-8. Single-byte code pages go through a
// 256-entry table built once; the double-byte ones through an ICU converter.
class AnsiDecoder {
  public:
    explicit AnsiDecoder(int codePage);
    ~AnsiDecoder();
    AnsiDecoder(const AnsiDecoder&) = delete;
    AnsiDecoder& operator=(const AnsiDecoder&) = delete;

    // False when ICU has no converter for the code page; such a decoder yields U+FFFD for
    // every non-ASCII byte.
    bool Valid() const { return valid_; }
    void Append(std::string_view bytes, std::string& out);

  private:
    struct ConverterCloser {
        void operator()(UConverter* c) const;
    };
    std::unique_ptr<UConverter, ConverterCloser> converter_;
    bool singleByte_ = false;
    bool valid_ = false;
    std::array<std::string, 256> table_;
    std::u16string scratch_;
};

}  // namespace tolvek
