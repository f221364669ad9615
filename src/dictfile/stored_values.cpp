#include "dictfile/stored_values.h"

#include "platform/byte_search.h"
#include "platform/upper_case.h"

namespace tolvek {
namespace {

// Calls `piece` with every stretch of `text` that a double quote ends, then with the rest.
// Every word and definition of a compile passes here: the search must not go a byte at a time
// (std::string_view::find is the C library's memchr, which on Windows does).
template <typename Piece>
void ForEachQuoteSeparated(std::string_view text, Piece piece) {
    const char* at = text.data();
    const char* const end = at + text.size();
    if (!text.empty()) {
        for (const char* q = FindByte(at, text.size(), '"'); q != nullptr;
             q = FindByte(at, static_cast<std::size_t>(end - at), '"')) {
            piece(std::string_view(at, static_cast<std::size_t>(q - at)), true);
            at = q + 1;
        }
    }
    piece(std::string_view(at, static_cast<std::size_t>(end - at)), false);
}

bool HasQuote(std::string_view text) {
    return !text.empty() && FindByte(text.data(), text.size(), '"') != nullptr;
}

}  // namespace

void WithoutQuotes(std::string_view text, std::string& out) {
    out.clear();
    ForEachQuoteSeparated(text, [&out](std::string_view piece, bool) { out.append(piece); });
}

void StoredWord(std::string_view word, std::string& out) {
    out.clear();
    AppendStoredWord(word, out);
}

void AppendStoredWord(std::string_view word, std::string& out) {
    if (!HasQuote(word)) {
        AppendUpperCase(word, out);
        return;
    }
    // Upper-cased whole, not piece by piece: a quote inside a broken UTF-8 sequence must not
    // change how the bytes around it read.
    std::string unquoted;
    WithoutQuotes(word, unquoted);
    AppendUpperCase(unquoted, out);
}

void StoredDescription(std::string_view definition, std::string& out) {
    out.clear();
    AppendStoredDescription(definition, out);
}

void AppendStoredDescription(std::string_view definition, std::string& out) {
    ForEachQuoteSeparated(definition, [&out](std::string_view piece, bool quoted) {
        out.append(piece);
        if (quoted) out.append("&quot;");
    });
}

std::string_view StoredDescriptionView(std::string_view definition, std::string& buffer) {
    if (!HasQuote(definition)) return definition;
    StoredDescription(definition, buffer);
    return buffer;
}

}  // namespace tolvek
