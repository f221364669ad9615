#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// The value stored in `words`: every double quote removed, then upper-cased character by
// character. `out` is overwritten; its capacity is reused.
void StoredWord(std::string_view word, std::string& out);
// The same appended to `out`.
void AppendStoredWord(std::string_view word, std::string& out);

// The word with its double quotes removed, as the empty-word test and the previous word see it.
void WithoutQuotes(std::string_view text, std::string& out);

// The value stored in `descriptions`: every double quote becomes "&quot;", nothing else
// changes. Also what the window does to the about text.
void StoredDescription(std::string_view definition, std::string& out);
// The same appended to `out`.
void AppendStoredDescription(std::string_view definition, std::string& out);

// The same as a view: `definition` itself when it holds no double quote (most do), so that it
// is stored without a copy; else `buffer`, filled by StoredDescription.
std::string_view StoredDescriptionView(std::string_view definition, std::string& buffer);

inline std::string ReplaceQuotes(std::string_view text) {
    std::string out;
    StoredDescription(text, out);
    return out;
}

}  // namespace tolvek
