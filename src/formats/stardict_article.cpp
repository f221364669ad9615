#include "formats/stardict_article.h"

#include <cstdint>

#include "formats/html_media.h"
#include "formats/html_writer.h"
#include "formats/markup_pango.h"
#include "formats/markup_plain.h"
#include "formats/xdxf_html.h"

namespace tolvek {
namespace {

// Where a dictionary's resources are, as the names of its media begin: its res folder, or the
// storage beside it that holds that folder's files.
constexpr std::string_view kResFolder = "res/";

bool IsTextType(char type) {
    return type >= 'a' && type <= 'z';
}

// A resource list: one "kind:file" a line; the files live in the dictionary's res folder.
void AppendResources(std::string_view list, std::string& out) {
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) line.remove_prefix(colon + 1);
        if (line.empty()) continue;
        std::string name(kResFolder);
        name.append(line);
        AppendMediaReference(name, out);
    }
}

// Appends a part to the article that begins at out[articleStart]; parts that show something are
// parted by a line break.
void AppendPart(char type, std::string_view data, std::string& out, std::size_t articleStart,
                std::string_view headword) {
    // Bytes that are not UTF-8 pass through the conversion and become U+FFFD where the entry
    // leaves the source, with every format's.
    const std::size_t before = out.size();
    if (before != articleStart) out.append(kHtmlLineBreak);
    const std::size_t partStart = out.size();
    switch (type) {
        // The media every kind names are files of the dictionary's res folder.
        case 'g':
            AppendPangoAsHtml(data, out, kResFolder);
            break;
        case 'x':
            out.append(XdxfArticleToHtml(data, headword, kResFolder));
            break;
        case 'h': {
            std::string withMedia;
            AppendHtmlWithMedia(WithoutTrailingLineEnds(data), withMedia, kResFolder);
            AppendHtmlOnOneLine(withMedia, out);
            break;
        }
        case 'r':
            AppendResources(data, out);
            break;
        default:
            if (IsTextType(type)) AppendPlainTextAsHtml(WithoutTrailingLineEnds(data), out);
            break;  // sounds, pictures and other binary data show no text
    }
    if (out.size() == partStart) out.resize(before);
}

std::uint32_t Be32(std::string_view data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

}  // namespace

bool AppendStarDictArticle(std::string_view data, std::string_view types, std::string& out,
                           std::string_view headword) {
    const std::size_t articleStart = out.size();
    // Room for the text and a little markup at once: growing by doubling would hold a long
    // article's text up to three times while it is copied.
    out.reserve(articleStart + data.size() + data.size() / 8 + 64);
    bool whole = true;
    std::size_t at = 0;
    const auto partOf = [&](char type, bool last, std::string_view& part) {
        std::string_view rest = data.substr(at);
        if (last) {
            part = rest;
            at = data.size();
            return true;
        }
        if (IsTextType(type)) {
            const std::size_t nul = rest.find('\0');
            part = rest.substr(0, nul);
            at += nul == std::string_view::npos ? rest.size() : nul + 1;
            return true;
        }
        if (rest.size() < 4 || Be32(rest) > rest.size() - 4) return false;
        part = rest.substr(4, Be32(rest));
        at += 4 + part.size();
        return true;
    };
    std::string_view part;
    if (!types.empty()) {
        for (std::size_t k = 0; k < types.size() && whole; ++k) {
            whole = partOf(types[k], k + 1 == types.size(), part);
            if (whole) AppendPart(types[k], part, out, articleStart, headword);
        }
    } else {
        while (at < data.size() && whole) {
            const char type = data[at++];
            whole = partOf(type, false, part);
            if (whole) AppendPart(type, part, out, articleStart, headword);
        }
    }
    return whole;
}

}  // namespace tolvek
