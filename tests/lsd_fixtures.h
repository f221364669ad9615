#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Lingvo compiled dictionaries (.lsd) written by the tests from the format's description: the
// header, the coding tables (every code table of codes of one length), leaf pages of headings,
// the articles (characters, copies of the prefix and of the article's own text) and the media.
namespace tolvek::test {

struct LsdCard {
    // Each as a DSL headword line writes it: "{…}" shown only, "\" before a plain character.
    std::vector<std::string> headings;
    std::string article;  // DSL markup, lines split by "\n"
};

struct LsdMediumFile {
    std::string name;
    std::string bytes;  // stored zlib-compressed
};

struct LsdFiles {
    std::uint32_t version = 0x152001;  // Lingvo x6's user dictionary
    std::string name = "Test LSD";
    std::string annotation;
    std::uint16_t sourceLanguage = 1033, targetLanguage = 1049;
    std::string prefix;  // the text articles copy from
    std::vector<LsdCard> cards;
    std::vector<LsdMediumFile> media;
    std::size_t headingsPerPage = 0;  // at most in a page, besides what fits; 0 no limit
    bool innerPage = false;           // an inner page first, as a tree of more than one leaf has
    int headingCountChange = 0;       // added to the count the header gives
};

std::string LsdBytes(const LsdFiles& files);

}  // namespace tolvek::test
