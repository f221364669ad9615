#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// StarDict's 'g' articles, Pango markup, as one line of HTML with the same look: <b> <i> <u> <s>
// <sub> <sup> <big> <small> <tt> as they are; a <span>'s weight, style, underline,
// strikethrough, colours, size and family as the HTML tags for them; character references
// resolved; line ends as "<br>". Text is never dropped: a '<' or '&' that starts no markup is
// shown as written, and the tags are balanced as html_writer.h balances every format's (a close
// tag that closes nothing open is dropped, crossed tags are closed and opened again, tags left
// open at the end are closed), whatever the input. Pango has no pictures, but StarDict's 'g'
// articles may write HTML's <img src="NAME">: it becomes the media reference of `mediaFolder`
// + NAME. Appended to `out`, as the start of a line of its own.
void AppendPangoAsHtml(std::string_view markup, std::string& out,
                       std::string_view mediaFolder = {});

inline std::string PangoToHtml(std::string_view markup) {
    std::string out;
    AppendPangoAsHtml(markup, out);
    return out;
}

}  // namespace tolvek
