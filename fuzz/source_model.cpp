#include "source_model.h"

#include "platform/utf8.h"

namespace tolvek::fuzz {

std::string ModelWithoutMark(std::string_view bytes, bool& marked) {
    marked = true;
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    const bool little = bytes.starts_with("\xFF\xFE");
    if (!little && !bytes.starts_with("\xFE\xFF")) {
        marked = false;
        return std::string(bytes);
    }
    std::vector<char32_t> units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(little ? (b1 << 8) | b0 : (b0 << 8) | b1);
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            AppendCodePoint(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00), out);
            ++i;
        } else {
            AppendCodePoint(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u, out);
        }
    }
    if (bytes.size() % 2 == 1) AppendCodePoint(0xFFFD, out);
    return out;
}

std::vector<ModelEntry> ModelEntries(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    std::string line;
    for (const char c : bytes) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(c);
        }
    }
    if (!bytes.empty() && bytes.back() != '\n') lines.push_back(line);
    std::vector<ModelEntry> entries;
    for (std::size_t i = 0; i < lines.size(); i += 3)
        entries.push_back({lines[i], i + 1 < lines.size() ? lines[i + 1] : std::string()});
    return entries;
}

std::string ModelUtf8(std::string_view s) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(s[i++]);
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b == 0xE0) {
            length = 3, low = 0xA0;
        } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
            length = 3;
        } else if (b == 0xED) {
            length = 3, high = 0x9F;
        } else if (b == 0xF0) {
            length = 4, low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            length = 4;
        } else if (b == 0xF4) {
            length = 4, high = 0x8F;
        }
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t good = 1;  // the lead byte and the continuation bytes that fit
        while (good < length && i + good < s.size()) {
            const auto c = static_cast<unsigned char>(s[i + good]);
            const bool fits = good == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
            if (!fits) break;
            ++good;
        }
        if (good == length)
            out.append(s.substr(i, length));
        else
            out += kReplacement;
        i += good;
    }
    return out;
}

}  // namespace tolvek::fuzz
