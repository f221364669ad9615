#pragma once

#include "compile/checks/counted_lines.h"
#include "compile/checks/finding_sink.h"
#include "compile/checks/quote_decoder.h"
#include "compile/checks/source_line.h"

namespace tolvek {

// A UTF-8 source decoded by an ANSI code page: every line beyond ASCII is UTF-8. One line
// that is not makes the source no UTF-8 file, however many lines are.
class Utf8AsAnsiCheck {
  public:
    // `codePage`: the one the source is decoded by; `named` when the user named it.
    Utf8AsAnsiCheck(int codePage, bool named) : codePage_(codePage), named_(named) {}

    void OnLineEnd(const SourceLine& line);
    void Finish(FindingSink& sink);
    bool FoundWrongEncoding() const { return found_; }

  private:
    const int codePage_;
    const bool named_;
    CountedLines utf8Lines_;    // lines with non-ASCII bytes that are valid UTF-8
    long long otherLines_ = 0;  // lines with non-ASCII bytes that are not
    bool found_ = false;
    QuoteDecoder decoder_;
};

}  // namespace tolvek
