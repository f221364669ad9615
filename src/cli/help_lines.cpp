#include "cli/help_lines.h"

#include "cli/progress_line.h"

namespace tolvek {
namespace {

// Where a table row's text starts: after the label and the run of spaces that follows it.
std::size_t RowTextColumn(std::string_view line) {
    if (!line.starts_with(' ')) return 0;
    const std::size_t label = line.find_first_not_of(' ');
    const std::size_t gap = line.find("  ", label);
    if (label == std::string_view::npos || gap == std::string_view::npos) return label;
    const std::size_t text = line.find_first_not_of(' ', gap);
    return text == std::string_view::npos ? label : Characters(line.substr(0, text));
}

}  // namespace

std::string WrappedLine(std::string_view line, std::size_t width, std::size_t hanging) {
    std::string out;
    std::string piece;
    std::size_t pieceWidth = 0;
    bool pieceHasWord = false;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t wordStart = line.find_first_not_of(' ', at);
        if (wordStart == std::string_view::npos) break;
        std::size_t wordEnd = line.find(' ', wordStart);
        if (wordEnd == std::string_view::npos) wordEnd = line.size();
        const std::string_view spaces = line.substr(at, wordStart - at);
        const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
        const std::size_t wordWidth = Characters(word);
        if (pieceHasWord && pieceWidth + spaces.size() + wordWidth > width) {
            out.append(piece).push_back('\n');
            piece.assign(hanging, ' ');
            pieceWidth = hanging;
        } else {
            piece.append(spaces);
            pieceWidth += spaces.size();
        }
        piece.append(word);
        pieceWidth += wordWidth;
        pieceHasWord = true;
        at = wordEnd;
    }
    return out.append(piece);
}

std::string WrappedText(std::string_view text, std::size_t width) {
    std::string out;
    while (true) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        out.append(WrappedLine(line, width, RowTextColumn(line)));
        if (end == std::string_view::npos) return out;
        out.push_back('\n');
        text.remove_prefix(end + 1);
    }
}

}  // namespace tolvek
