#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// The first bytes of a file, for the formats to be known by: UTF-16 narrowed to its ASCII,
// without a byte-order mark; empty when the file cannot be read.
std::string SourceHead(const std::string& utf8Path);

// The first bytes as they are, at most `size`.
std::string RawHead(const std::string& utf8Path, std::size_t size);

// Each format's look, from the head of its file.
bool LooksStarDictIfo(std::string_view head);
// A DSL file opens with its headers: `#NAME "…"`.
bool LooksDsl(std::string_view head);
// XML whose root, after the declaration, comments and DOCTYPE, is <xdxf>.
bool LooksXdxf(std::string_view head);

// MDict's header: its size (big-endian), then its XML in UTF-16 LE, whose root is a
// dictionary's or a resource library's.
bool LooksMdict(std::string_view head);
// Babylon's signature, 12 34 00 01 or 12 34 00 02.
bool LooksBgl(std::string_view head);
// Babylon's source text opens with its header, "### Glossary title:".
bool LooksGls(std::string_view head);

// Aard 2's signature, "!-1SLOB" and 0x1F.
bool LooksSlob(std::string_view head);

// Lingvo's compiled dictionary: "LingVo" and a NUL.
bool LooksLsd(std::string_view head);

// Any SQLite database, a compiled dictionary among them: its 16-byte header.
bool LooksSqlite(std::string_view rawHead);
inline constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

}  // namespace tolvek
