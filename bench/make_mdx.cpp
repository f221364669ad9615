// Writes an MDict dictionary (.mdx, version 2.0, zlib blocks) of a three-line source's
// entries, for timing the MDX import against compiling that source: make_mdx SOURCE OUT.
// The keys and records go in blocks of about 64 KiB, as MdxBuilder makes them.
#include <fstream>
#include <iostream>
#include <string>

#include "mdict_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_mdx SOURCE OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    tolvek::test::MdictFiles files;
    files.title = "Bench";
    std::string word, definition, separator;
    std::size_t bytes = 0;
    while (std::getline(in, word) && std::getline(in, definition)) {
        std::getline(in, separator);
        bytes += word.size() + definition.size();
        files.entries.push_back({word, definition});
    }
    const std::size_t perBlock =
        files.entries.empty() ? 1 : 65536 * files.entries.size() / (bytes + 1) + 1;
    files.keysPerBlock = perBlock;
    files.recordsPerBlock = perBlock;
    std::ofstream(argv[2], std::ios::binary) << tolvek::test::MdictBytes(files);
    return 0;
}
