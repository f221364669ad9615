#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// One StarDict article's data as one line of HTML, appended to `out`. `types` is the .ifo's
// sametypesequence, or empty when every part carries its own type letter. Plain text (m, l, t,
// y, k, w, n) is escaped, Pango markup (g) and XDXF (x) become HTML tags, HTML (h) stays, a
// resource list (r) becomes <5>res/NAME</5> references, as the pictures of h and g and the
// <rref> of x do (the files of the res folder), binary parts carry no text. Parts are
// joined by <br>. `headword` is the entry's word: an XDXF key that differs from it is shown.
// False when a part runs past the data's end (what came before is in `out`).
bool AppendStarDictArticle(std::string_view data, std::string_view types, std::string& out,
                           std::string_view headword = {});

}  // namespace tolvek
