#include "dictfile/row_batch.h"

#include "dictfile/stored_values.h"

namespace tolvek {

void RowBatch::AddWord(std::string_view word) {
    AppendStoredWord(word, text_);
    ends_.push_back(text_.size());
}

void RowBatch::AddDescription(std::string_view definition) {
    if (definition.size() >= kBytes && definition.find('"') == std::string_view::npos) {
        referred_ = definition;
        ends_.push_back(text_.size());
        return;
    }
    AppendStoredDescription(definition, text_);
    ends_.push_back(text_.size());
}

}  // namespace tolvek
