// Writes a compiled dictionary of another format from a three-line source's entries, by the
// tests' own writers, for timing its import against compiling that source:
//   make_dictionary mdx|bgl|slob|lsd SOURCE OUT
// MDX gets zlib blocks of about 64 KiB as MdxBuilder makes them, slob zlib bins of about
// 512 KiB as Aard's writer makes them, BGL one gzip stream; an LSD is a user dictionary of
// Lingvo x6 whose articles are the definitions as DSL text (their HTML shown as written).
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bgl_fixtures.h"
#include "lsd_fixtures.h"
#include "mdict_fixtures.h"
#include "slob_fixtures.h"

int main(int argc, char** argv) {
    const std::string_view format = argc == 4 ? argv[1] : "";
    if (format != "mdx" && format != "bgl" && format != "slob" && format != "lsd") {
        std::cerr << "usage: make_dictionary mdx|bgl|slob|lsd SOURCE OUT\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    tolvek::test::MdictFiles mdx;
    mdx.title = "Bench";
    // The source is UTF-8: the glossary says so.
    std::vector<tolvek::test::BglRecordBytes> bgl = {
        {3, tolvek::test::BglProperty(0x11, std::string("\0\0\x80\0", 4))}};
    tolvek::test::SlobFiles slob;
    slob.tags = {{"label", "Bench"}};
    tolvek::test::LsdFiles lsd;
    lsd.name = "Bench";
    // DSL's markup characters made plain: in a headword its optional parts' brackets too; "<"
    // and ">" only where two make a reference.
    const auto plain = [](const std::string& text, bool headword) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool twice = (c == '<' || c == '>') && i + 1 < text.size() && text[i + 1] == c;
            if (std::string_view("[]{}\\~@^").find(c) != std::string_view::npos || twice ||
                (headword && (c == '(' || c == ')' || (i == 0 && c == '#'))))
                out.push_back('\\');
            out.push_back(c);
        }
        return out;
    };
    std::string word, definition, separator;
    std::size_t bytes = 0;
    while (std::getline(in, word) && std::getline(in, definition)) {
        std::getline(in, separator);
        bytes += word.size() + definition.size();
        if (format == "mdx") mdx.entries.push_back({word, definition});
        // BGL's short entries hold a headword of at most 255 bytes and a definition of 64 KiB.
        if (format == "bgl" && word.size() < 256 && definition.size() < 65536)
            bgl.push_back({1, tolvek::test::BglEntry(word, definition)});
        if (format == "slob") slob.items.push_back({{word}, "text/html", definition});
        // A heading's places are counted in a byte.
        if (format == "lsd" && word.size() < 120)
            lsd.cards.push_back({{plain(word, true)}, plain(definition, false)});
    }
    const std::size_t count = format == "mdx" ? mdx.entries.size() : slob.items.size();
    const std::size_t average = count == 0 ? 1 : bytes / count + 1;
    std::ofstream out(argv[3], std::ios::binary);
    if (format == "mdx") {
        mdx.keysPerBlock = mdx.recordsPerBlock = 65536 / average + 1;
        out << tolvek::test::MdictBytes(mdx);
    } else if (format == "bgl") {
        out << tolvek::test::BglBytes(bgl);
    } else if (format == "lsd") {
        out << tolvek::test::LsdBytes(lsd);
    } else {
        slob.itemsPerBin = std::min<std::size_t>(65535, 524288 / average + 1);
        out << tolvek::test::SlobBytes(slob);
    }
    return 0;
}
