#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// An article's HTML (MDict's, Babylon's) with its media as the compile's references: a picture
// (`<img src="NAME">`) becomes "<5>NAME</5>" in its place, and a sound link
// (`<a href="sound://NAME">text</a>`) its text followed by "<5>NAME</5>", so the multimedia
// pass finds them (in an .mdd, among a glossary's resources) by the names the article uses. A
// source on the web (http:, https:, data:) stays as it is, and so does everything else. `folder`,
// when given, goes before each name: a StarDict article names its pictures from the dictionary's
// res folder ("res/").
void AppendHtmlWithMedia(std::string_view html, std::string& out, std::string_view folder = {});

// The same article as a view: `html` itself when it holds no <img> or <a> tag (most articles),
// else what AppendHtmlWithMedia writes into `room`.
std::string_view HtmlWithMedia(std::string_view html, std::string& room,
                               std::string_view folder = {});

// Whether a picture's source names a file of the dictionary that a media reference can carry:
// not one on the web (http:, https:, data:, …), and one the reference reads back.
bool NamesMediaFile(std::string_view source);

// The name a resource has in an .mdd's keys, from the name an article uses or an .mdd key:
// "\" for every "/", one "\" before it, ASCII letters in lower case (MDict looks resources up
// without regard to case).
std::string MdictResourceKey(std::string_view name);

}  // namespace tolvek
