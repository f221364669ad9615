#pragma once

#include <string>

#include "compile/source_finding.h"

namespace tolvek {

// Lines of one sort that a finding about the whole source counts, and the first of them, which
// it quotes.
struct CountedLines {
    long long count = 0;
    long long first = 0;
    std::string firstQuote;

    // True for the first line, whose quote is then wanted.
    bool Add(long long line) {
        if (count++ > 0) return false;
        first = line;
        return true;
    }
    // The finding at the first line, with the count and the quote; `codePage`: the one used,
    // `named` by the user.
    SourceFinding Finding(SourceFinding::Kind kind, int codePage, bool named) const {
        auto f = SourceFinding::At(
            kind, first,
            SourceFinding::Misread{.lines = count, .codePage = codePage, .codePageNamed = named});
        f.quote = firstQuote;
        return f;
    }
};

}  // namespace tolvek
