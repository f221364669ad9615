#include "platform/system_error_text.h"

#include <locale.h>
#include <cerrno>
#include <clocale>
#include <cstring>

namespace tolvek {
namespace {

// The process's locale with UTF-8 characters: under LC_CTYPE=C the C library would otherwise
// spell a Russian text in Latin letters ("Net takogo fajla"), or in KOI8-R under that locale.
class Utf8Messages {
  public:
    Utf8Messages() {
        const locale_t current = ::duplocale(LC_GLOBAL_LOCALE);
        if (current == locale_t{}) return;
        locale_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", current);
        if (locale_ == locale_t{}) locale_ = current;
    }
    ~Utf8Messages() {
        if (locale_ != locale_t{}) ::freelocale(locale_);
    }
    Utf8Messages(const Utf8Messages&) = delete;
    Utf8Messages& operator=(const Utf8Messages&) = delete;

    locale_t get() const { return locale_; }

  private:
    locale_t locale_{};
};

std::string Utf8Text(int errorNumber) {
    // Made at each call, since the locale is the process's as it is now; errors are rare.
    const Utf8Messages messages;
    if (messages.get() == locale_t{}) return std::generic_category().message(errorNumber);
    return ::strerror_l(errorNumber, messages.get());
}

}  // namespace

std::string SystemErrorText(int errorNumber) {
    // Callers look at errno again after taking its text (EEXIST, EINTR).
    const int saved = errno;
    std::string text = Utf8Text(errorNumber);
    errno = saved;
    return text;
}

std::string SystemErrorText(const std::error_code& error) {
    // POSIX's system category is errno's too.
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return SystemErrorText(error.value());
    return error.message();
}

}  // namespace tolvek
