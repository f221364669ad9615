// Writes a Lingvo sound archive of the tests' tone, for the scripts that compare the two
// programs: write_lsa OUT RATE CHANNELS NAME=FRAMES...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "lsa_fixtures.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: write_lsa OUT RATE CHANNELS NAME=FRAMES...\n");
        return 2;
    }
    std::vector<tolvek::test::LsaSound> sounds;
    for (int i = 4; i < argc; ++i) {
        const std::string sound = argv[i];
        const std::size_t equals = sound.rfind('=');
        if (equals == std::string::npos) return 2;
        sounds.push_back({sound.substr(0, equals),
                          static_cast<std::uint32_t>(std::stoul(sound.substr(equals + 1)))});
    }
    const tolvek::test::LsaBytes lsa =
        tolvek::test::Lsa(sounds, static_cast<unsigned>(std::atoi(argv[2])),
                          static_cast<unsigned>(std::atoi(argv[3])));
    std::ofstream out(argv[1], std::ios::binary);
    out.write(lsa.bytes.data(), static_cast<std::streamsize>(lsa.bytes.size()));
    return out ? 0 : 1;
}
