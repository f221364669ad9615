#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/article_file.h"
#include "formats/byte_stream.h"
#include "formats/companion_files.h"
#include "formats/format_source.h"
#include "formats/text_decoder.h"

namespace tolvek {

// A dictd database's files, found beside each other without regard to case.
inline constexpr FilePart kDictdFiles[] = {
    {{".index", ""}, true, false},
    {{".dict", ".dict.dz"}, true, false},
};

// A dictd database: the .index, one line an entry ("headword TAB offset TAB length", the
// numbers in dictd's base 64, an optional fourth field with the headword as written), and the
// .dict or .dict.dz the articles are in. Every index line is an entry, in the index's order, so
// several may share an article; the 00-database-* lines are the dictionary's properties, not
// words. Where the index holds dictd's normalised key and the article's first line is the same
// word as written, the word is that line. The articles are plain text; with a
// 00-database-utf8 entry in UTF-8, without one in the encoding the user chose; a "{word}" in
// them that names a headword is a reference (AppendDictdArticleAsHtml).
class DictdSource : public FormatSource {
  public:
    // `utf8Path`: the .index, or the .dict or .dict.dz beside it.
    DictdSource(const std::string& utf8Path, TextDecoding decoding);
    SourceDescription Description() const override;
    FoundProperties Properties() const override { return properties_; }
    bool UsesHeadwords() const override { return true; }
    void SetHeadwordLookup(HeadwordLookup* lookup) override { headwords_ = lookup; }

  private:
    bool OpenFiles() override;
    bool CloseFiles() override;
    bool NoEntryLeft() override;
    bool ReadEntry() override;
    // Reads the next index line that is an entry into the fields; false at the end or after
    // a failure. `properties`: the 00-database lines are taken as they pass.
    bool NextLine();
    // The first reading: whether the articles are UTF-8, and the properties.
    bool Survey();
    bool ReadArticle(std::uint64_t offset, std::uint64_t size, std::string& out);

    std::string path_;  // as named: the .index or its .dict
    std::string indexPath_, dictPath_;
    TextDecoding decoding_;
    bool utf8_ = false;
    std::unique_ptr<TextDecoder> decoder_;
    ByteStream index_;
    ArticleFile dict_;
    FoundProperties properties_;
    bool pending_ = false;  // the fields hold the next entry's line
    long long lineNumber_ = 0;
    std::string line_;
    std::string key_, written_;
    std::uint64_t offset_ = 0, size_ = 0;
    std::string decoded_;
    HeadwordLookup* headwords_ = nullptr;
};

// The headword a dictd index line stands for: `key` as the index has it, or the article's first
// line when that is the same word before dictd's normalising (lower case, punctuation dropped),
// without the sentence's punctuation after it or brackets around it that the key has not
// ("ABRACADABRA." of key "abracadabra" is ABRACADABRA; "New-York" stays as written).
std::string DictdHeadword(std::string_view key, std::string_view articleText);

// dictd's base 64 number; false for a character outside its alphabet or a number too large.
bool DictdNumber(std::string_view digits, std::uint64_t& value);

}  // namespace tolvek
