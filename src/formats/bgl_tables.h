#pragma once

#include <string_view>

namespace tolvek {

// What a Babylon glossary's codes stand for, as Babylon's builder writes them.

// The Windows code page of a charset code (0x41 to 0x4E); 0 for an unknown one.
int BglCharsetCodePage(int code);
// The Windows code page of a language code (0x00 to 0x3D); 0 for an unknown one.
int BglLanguageCodePage(int code);
// The part of speech a definition's field 0x02 names ("noun", "verb" …); empty for an unknown
// code. They stay in English, as the glossaries' own builder shows them.
std::string_view BglPartOfSpeech(int code);

}  // namespace tolvek
