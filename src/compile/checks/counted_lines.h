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
    // The finding at the first line, with the count and the quote; `codePage`: the one used.
    SourceFinding Finding(SourceFinding::Kind kind, int codePage) const {
        auto f = SourceFinding::At(kind, first);
        f.quote = firstQuote;
        f.count = count;
        f.codePage = codePage;
        return f;
    }
};

}  // namespace tolvek
