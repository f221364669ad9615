#include "cli/media_name_check.h"

#include <array>

#include "cli/cli_texts.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

std::string Hex(unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    return quoted.append(text).append(1, '"');
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Windows takes these for devices whatever follows the first dot, with spaces before it
// ignored; the superscript digits count as digits there.
bool IsDeviceName(std::string_view part) {
    std::string base(part.substr(0, part.find('.')));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (char& c : base)
        c = Upper(c);
    static constexpr std::array<std::string_view, 6> kDevices{"CON", "PRN",    "AUX",
                                                              "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view device : kDevices)
        if (base == device) return true;
    if (base.size() < 4 || (!base.starts_with("COM") && !base.starts_with("LPT"))) return false;
    const std::string_view digit = std::string_view(base).substr(3);
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::vector<std::string_view> MediaNameParts(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name[i])) continue;
        const std::string_view part = name.substr(start, i - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = i + 1;
    }
    return parts;
}

std::string JoinedMediaName(std::string_view name) {
    std::string joined;
    for (const std::string_view part : MediaNameParts(name))
        joined.append(joined.empty() ? "" : "/").append(part);
    return joined;
}

std::string RefusedMediaName(std::string_view name) {
    if (MediaNameParts(name).empty()) return clitext::kNoFileName;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return clitext::ControlCharacter(Hex(byte));
    }
    if (!IsValidUtf8(name)) return clitext::kNameNotUtf8;
    if (IsSeparator(name[0])) return clitext::kAbsolutePath;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return clitext::DrivePath(name.substr(0, 2));
    for (const std::string_view part : MediaNameParts(name)) {
        if (part == "..") return clitext::kLeavesTheFolder;
        for (const char c : part)
            if (std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
                return clitext::NotAllowedOnWindows(c);
        if (IsDeviceName(part)) return Quoted(part).append(clitext::kDeviceName);
        if (part.back() == '.' || part.back() == ' ')
            return Quoted(part).append(clitext::kEndsInDotOrSpace);
    }
    return {};
}

std::string ShownMediaName(std::string_view name) {
    std::string shown;
    AppendUtf8ShowingInvalidBytes(name, shown);
    std::string out;
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            out.append(Hex(byte));
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace tolvek
