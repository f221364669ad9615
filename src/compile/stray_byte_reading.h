#pragma once

#include <string>
#include <string_view>

namespace tolvek {

class AnsiDecoder;

// The script a code point is a letter of; None for everything else (digits, punctuation,
// symbols, controls, letters of scripts no single-byte code page holds).
enum class Script { None, Latin, Greek, Cyrillic, Hebrew, Arabic, Thai };
Script LetterScript(char32_t c);

// A line of a UTF-8 source as it reads with each byte that is not UTF-8 taken as a character
// of `decoder`'s code page, the UTF-8 around them left as it is: into `text`. True when that
// reading is plausible: those bytes become letters, at least one of them joins another letter,
// and no word mixes scripts ("façade" in windows-1252; not "faзade", its windows-1251 reading,
// nor a lone "é" among Cyrillic words).
bool ReadStrayBytes(std::string_view line, AnsiDecoder& decoder, std::string& text);

}  // namespace tolvek
