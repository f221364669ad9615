// The user's words live in the texts modules: no other C++ file of src/ has Cyrillic outside
// its comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// Files that still hold words of their own, until those move into their layer's texts module;
// each line goes when its file's words have moved.
const std::set<std::string> kNotYetMoved = {};

// A layer's texts module is named for its texts (log_texts.cpp, cli_texts.h); the window's
// description holds its captions.
bool IsTextsModule(const std::string& path) {
    const std::string stem = fs::path(path).stem().string();
    return stem.ends_with("_texts") || path == "src/window/form1_description.h";
}

bool IsCyrillicLead(unsigned char c) {
    return c >= 0xD0 && c <= 0xD3;  // U+0400 to U+04FF in UTF-8
}

// The code of a C++ file without its comments: string and character literals (raw ones too)
// stay, since they are what a user reads.
std::string WithoutComments(std::string_view text) {
    std::string code;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, 2) == "//") {
            i = text.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (text.substr(i, 2) == "/*") {
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            i += 2;
        } else if (text.substr(i, 2) == "R\"") {
            const std::size_t open = text.find('(', i);
            if (open == std::string_view::npos) break;
            std::string close = ")";
            close.append(text.substr(i + 2, open - i - 2)).push_back('"');
            const std::size_t end = text.find(close, open);
            const std::size_t stop =
                end == std::string_view::npos ? text.size() : end + close.size();
            code.append(text.substr(i, stop - i));
            i = stop;
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != quote && text[j] != '\n')
                j += text[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, text.size());
            code.append(text.substr(i, j - i));
            i = j;
        } else {
            code.push_back(text[i++]);
        }
    }
    return code;
}

bool HasRussianOutsideComments(const std::string& text) {
    const std::string code = WithoutComments(text);
    return std::any_of(code.begin(), code.end(),
                       [](char c) { return IsCyrillicLead(static_cast<unsigned char>(c)); });
}

TEST(RussianWords, TheCommentStripperKeepsOnlyWhatTheUserReads) {
    EXPECT_FALSE(HasRussianOutsideComments("int a; // слово\n/* и\nещё */ int b;"));
    EXPECT_FALSE(HasRussianOutsideComments("char c = '\"'; // \"слово\""));
    EXPECT_TRUE(HasRussianOutsideComments("const char* s = \"слово\";"));
    EXPECT_TRUE(HasRussianOutsideComments("auto s = R\"x(// слово)x\";"));
    EXPECT_TRUE(HasRussianOutsideComments("auto s = \"a \\\" // \" \"слово\";"));
}

TEST(RussianWords, OnlyTheTextsModulesHoldThem) {
    const fs::path root = DOCUMENTS_DIR;
    std::vector<std::string> offending, moved;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string path = entry.path().lexically_relative(root).generic_string();
        if (IsTextsModule(path)) continue;
        const bool russian = HasRussianOutsideComments(test::ReadFile(entry.path()));
        if (russian && kNotYetMoved.count(path) == 0) offending.push_back(path);
        if (!russian && kNotYetMoved.count(path) != 0) moved.push_back(path);
    }
    std::sort(offending.begin(), offending.end());
    std::string list;
    for (const std::string& path : offending)
        list.append("\n  ").append(path);
    EXPECT_TRUE(offending.empty())
        << "Russian outside the texts modules (move it into the layer's *_texts module):" << list;
    // Files whose words have all moved no longer need their exception.
    for (const std::string& path : moved)
        std::cout << "No Russian left in " << path << ": its line in kNotYetMoved can go.\n";
}

}  // namespace
}  // namespace tolvek
