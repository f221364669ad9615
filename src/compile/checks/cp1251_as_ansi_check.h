#pragma once

#include "compile/checks/counted_lines.h"
#include "compile/checks/finding_sink.h"
#include "compile/checks/quote_decoder.h"
#include "compile/checks/source_line.h"

namespace tolvek {

// Russian text in windows-1251 decoded by another ANSI code page that the locale gave: most
// lines beyond ASCII read as Cyrillic words in windows-1251, so the locale is probably not the
// source's. A code page the user named is the user's word: KOI8-R and ISO-8859-5 text looks
// much like windows-1251 by these bytes.
class Cp1251AsAnsiCheck {
  public:
    // `codePage`: the one the source is decoded by; `named` when the user named it.
    Cp1251AsAnsiCheck(int codePage, bool named)
        : codePage_(codePage), watching_(codePage != 1251 && !named) {}

    void OnLineEnd(const SourceLine& line);
    void Finish(FindingSink& sink);
    bool FoundWrongEncoding() const { return found_; }

  private:
    const int codePage_;
    const bool watching_;
    long long otherLines_ = 0;    // lines with non-ASCII bytes that are not UTF-8
    CountedLines cyrillicLines_;  // of them, the ones that look windows-1251
    bool found_ = false;
    QuoteDecoder decoder_;
};

}  // namespace tolvek
