#pragma once

namespace tolvek {

// A blank inside a DSL line as its markup reads it: a space, a tab, or a carriage return left by
// a line end written as CR LF.
inline bool IsDslBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace tolvek
