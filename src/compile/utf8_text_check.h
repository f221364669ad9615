#pragma once

#include <string>
#include <vector>

#include "compile/source_finding.h"

namespace tolvek {

// The lines of a dictionary's text file (plain or gzip-compressed) that are not UTF-8, found by
// the three-line source's own detector: each line at its number with the code page that reads
// its bytes right, at most ten of them and then how many more, and the
// note on the whole file (stray bytes, or a file in another encoding and which one). A format
// runs it when its entries show a byte it could not decode, so a file in windows-1251 read as
// UTF-8 is told as plainly as a three-line one. `ansiCodePage`: the first guess for bytes that
// do not look Cyrillic. False when the file could not be read again (nothing found then).
bool FindLinesNotUtf8(const std::string& utf8Path, int ansiCodePage,
                      std::vector<SourceFinding>& findings);

}  // namespace tolvek
