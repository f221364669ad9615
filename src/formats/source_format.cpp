#include "formats/source_format.h"

#include <array>

#include "formats/stardict_ifo.h"
#include "formats/text_decoder.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/read_only_file.h"

namespace tolvek {
namespace {

struct Named {
    std::string_view name;
    SourceFormat format;
};
constexpr std::array<Named, 6> kNames = {{
    {"three-line", SourceFormat::ThreeLine},
    {"tab", SourceFormat::Tab},
    {"stardict", SourceFormat::StarDict},
    {"dictd", SourceFormat::Dictd},
    {"dsl", SourceFormat::Dsl},
    {"xdxf", SourceFormat::Xdxf},
}};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool Exists(const std::string& utf8Path) {
    return FileExists(PathFromUtf8(utf8Path));
}

// The path without `suffix`, when it ends so (in any case).
bool Strip(const std::string& path, std::string_view suffix, std::string& base) {
    if (path.size() <= suffix.size() || !Lower(path).ends_with(suffix)) return false;
    base = path.substr(0, path.size() - suffix.size());
    return true;
}

// The file's first bytes, UTF-16 narrowed to its ASCII, without a byte-order mark.
std::string Head(const std::string& utf8Path) {
    ReadOnlyFile file;
    std::string reason;
    if (!file.Open(utf8Path, reason)) return {};
    std::string head(512, '\0');
    const std::int64_t n = file.Read(head.data(), head.size(), reason);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const MarkedEncoding mark = SniffByteOrderMark(head);
    if (mark.length == 0) return head;
    if (mark.encoding == TextEncoding::Utf8) return head.substr(mark.length);
    const bool le = mark.encoding == TextEncoding::Utf16Le;
    std::string narrow;
    for (std::size_t i = 2; i + 1 < head.size(); i += 2) {
        const char low = le ? head[i] : head[i + 1];
        const char high = le ? head[i + 1] : head[i];
        narrow.push_back(high == 0 ? low : '?');
    }
    return narrow;
}

// A DSL file opens with its headers: `#NAME "…"`. The quote keeps a three-line source whose
// first word merely starts with "#NAME" a three-line source.
bool LooksDsl(std::string_view head) {
    if (!head.starts_with("#NAME")) return false;
    const std::size_t quote = head.find_first_not_of(" \t", 5);
    return quote > 5 && quote != std::string_view::npos && head[quote] == '"';
}

bool IsNameEnd(char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool LooksXdxf(std::string_view head) {
    std::size_t at = 0;
    while (at < head.size()) {
        at = head.find('<', at);
        if (at == std::string_view::npos) return false;
        const std::string_view rest = head.substr(at + 1);
        if (rest.starts_with("xdxf")) return rest.size() > 4 && IsNameEnd(rest[4]);
        // The XML declaration, comments and the DOCTYPE come before the root.
        if (!rest.starts_with("?") && !rest.starts_with("!")) return false;
        ++at;
    }
    return false;
}

}  // namespace

std::optional<SourceFormat> SourceFormatNamed(std::string_view name) {
    const std::string lower = Lower(name);
    for (const Named& named : kNames)
        if (named.name == lower) return named.format;
    return std::nullopt;
}

std::string_view SourceFormatName(SourceFormat format) {
    for (const Named& named : kNames)
        if (named.format == format) return named.name;
    return "auto";
}

SourceFormat DetectSourceFormat(const std::string& utf8Path) {
    std::string base;
    const std::string lower = Lower(utf8Path);
    if (lower.ends_with(".ifo")) return SourceFormat::StarDict;
    for (const std::string_view suffix : {".idx", ".idx.gz", ".syn"})
        if (Strip(utf8Path, suffix, base) && Exists(base + ".ifo")) return SourceFormat::StarDict;
    if (Strip(utf8Path, ".dict.dz", base) || Strip(utf8Path, ".dict", base)) {
        if (Exists(base + ".ifo")) return SourceFormat::StarDict;
        if (Exists(base + ".index")) return SourceFormat::Dictd;
    }
    if (Strip(utf8Path, ".index", base) && (Exists(base + ".dict") || Exists(base + ".dict.dz")))
        return SourceFormat::Dictd;
    if (lower.ends_with(".dsl") || lower.ends_with(".dsl.dz")) return SourceFormat::Dsl;
    if (lower.ends_with(".xdxf")) return SourceFormat::Xdxf;
    if (lower.ends_with(".tab") || lower.ends_with(".tsv")) return SourceFormat::Tab;
    const std::string head = Head(utf8Path);
    if (head.starts_with(kIfoMagic)) return SourceFormat::StarDict;
    if (LooksDsl(head)) return SourceFormat::Dsl;
    if (LooksXdxf(head)) return SourceFormat::Xdxf;
    return SourceFormat::ThreeLine;
}

}  // namespace tolvek
