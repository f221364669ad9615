#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// The texts of rows of one table in the form they are stored, gathered so that one statement
// inserts kRows of them (TDictionaryFile::AddWords, AddDescriptions): running a statement costs
// SQLite more than a row as short as a word, and a million words took twice as long one
// statement each.
class RowBatch {
  public:
    static constexpr std::size_t kRows = 64;
    // Long texts gain nothing from sharing a statement: past this many bytes the batch is
    // stored as it is, so that it holds little more than its longest text.
    static constexpr std::size_t kBytes = 1 << 20;

    // Adds a word as it is stored (StoredWord).
    void AddWord(std::string_view word);
    // Adds a definition as it is stored (StoredDescription). One of kBytes or more that is
    // stored as it stands is not copied: the batch refers to it and is Full() at once, so the
    // caller stores it before the text goes (a long article would otherwise be held once more).
    void AddDescription(std::string_view definition);
    std::size_t Size() const { return ends_.size(); }
    // Time to store it: kRows texts (one statement's), or kBytes.
    bool Full() const { return Size() == kRows || text_.size() >= kBytes || !referred_.empty(); }
    std::string_view Stored(std::size_t i) const {
        if (!referred_.empty() && i + 1 == ends_.size()) return referred_;
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(start, ends_[i] - start);
    }
    void Clear() {
        // A long text's space is not kept for the short ones that follow.
        if (text_.capacity() > 4 * kBytes) std::string().swap(text_);
        text_.clear();
        ends_.clear();
        referred_ = {};
    }

  private:
    std::string text_;  // the stored texts one after the other
    std::vector<std::size_t> ends_;
    std::string_view referred_;  // the last text, when it is not in text_
};

}  // namespace tolvek
