// Lingvo's sound archives (.lsa) as a DSL dictionary's media: each sound found by its name and
// stored as the PCM WAV file its Ogg Vorbis frames decode to; broken archives told by what is
// wrong and where.
#include "formats/lsa_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiled_rows.h"
#include "format_fixtures.h"
#include "formats/format_texts.h"
#include "formats/media_locator.h"
#include "lsa_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using Where = MediaLocator::Found::Where;
using test::LsaSound;
using test::Query;
using test::TempDir;
using test::WriteFile;

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string Unhex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The WAV file's header says what it holds and its samples are the stream's own frames
// [first, first + frames) as the whole stream decodes them.
void ExpectWav(const std::string& wav, unsigned rate, unsigned channels, const std::string& pcm,
               std::uint64_t first, std::uint32_t frames) {
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(U32At(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32At(wav, 16), 16u);
    EXPECT_EQ(U32At(wav, 20), 1u | channels << 16);  // PCM, the channels
    EXPECT_EQ(U32At(wav, 24), rate);
    EXPECT_EQ(U32At(wav, 28), rate * channels * 2);
    EXPECT_EQ(U32At(wav, 32), channels * 2 | 16u << 16);  // a frame's bytes, 16 bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    const std::size_t frameBytes = channels * 2;
    EXPECT_EQ(U32At(wav, 40), frames * frameBytes);
    ASSERT_EQ(wav.size(), 44 + frames * frameBytes);
    EXPECT_TRUE(wav.compare(44, std::string::npos, pcm, first * frameBytes, frames * frameBytes) ==
                0);
}

// With -m every sound of a card is found by its name (a group's heading between them takes no
// frames; case aside, as Lingvo looks them up) and stored under the name the card writes.
TEST(LsaArchive, SoundsAreStoredAsTheWavFilesTheirFramesDecodeTo) {
    struct Case {
        unsigned rate, channels;
    };
    for (const Case c : {Case{22050, 1}, Case{44100, 2}}) {
        SCOPED_TRACE(c.channels);
        TempDir dir;
        const test::LsaBytes lsa = test::Lsa({{"a.wav", 3000},
                                              {"Звери", 0, true},
                                              {" кот.wav ", 5000},
                                              {"c\xF0\x9F\x90\x88.wav", 1234}},
                                             c.rate, c.channels);
        WriteFile(dir / "Sound_En.lsa", lsa.bytes);
        WriteFile(dir / "d.dsl",
                  "cat\n\t[s]КОТ.wav[/s] [s]A.wav[/s]\ndog\n\t[s]c\xF0\x9F\x90\x88.wav[/s]\n");
        const test::CompiledRows compiled =
            test::CompileRows(dir.path(), dir / "d.dsl", test::WithMedia());
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        const test::Rows rows =
            Query(compiled.outcome.file,
                  "SELECT word_id, internal_name, hex(mm_content) FROM multimedia ORDER BY rowid");
        ASSERT_EQ(rows.size(), 3u);
        const std::string pcm = test::DecodedWhole(lsa.bytes.substr(lsa.streamStart));
        ASSERT_EQ(pcm.size(), (3000 + 5000 + 1234) * c.channels * 2u);
        struct Expected {
            const char* word;
            const char* name;
            std::uint64_t first;
            std::uint32_t frames;
        };
        const Expected expected[] = {{"1", "КОТ.wav", 3000, 5000},
                                     {"1", "A.wav", 0, 3000},
                                     {"2", "c\xF0\x9F\x90\x88.wav", 8000, 1234}};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(expected[i].name);
            EXPECT_EQ(rows[i][0], expected[i].word);
            EXPECT_EQ(rows[i][1], expected[i].name);
            ExpectWav(Unhex(rows[i][2]), c.rate, c.channels, pcm, expected[i].first,
                      expected[i].frames);
            EXPECT_NE(compiled.log.find(std::string("Файл ") + expected[i].name +
                                        " добавлен успешно (из архива \"Sound_En.lsa\")."),
                      std::string::npos)
                << compiled.log;
        }
    }
}

// The dictionary's folder, then NAME.dsl.files, then the ZIP archive, then the sound archives
// of both folders by name; a sound in none is told with every place looked in.
TEST(LsaArchive, LookedInAfterTheFoldersAndTheZipArchive) {
    TempDir dir;
    fs::create_directories(dir / "d.dsl.files");
    WriteFile(dir / "d.dsl", "");
    WriteFile(dir / "a.wav", "beside");
    WriteFile(dir / "d.dsl.files.zip", test::Zip({{"b.wav", "zipped"}}));
    const std::vector<LsaSound> sounds = {{"a.wav", 100}, {"b.wav", 100}, {"c.wav", 100}};
    WriteFile(dir / "z.lsa", test::Lsa(sounds).bytes);
    WriteFile(dir / "d.dsl.files" / "y.LSA", test::Lsa({{"d.wav", 100}}).bytes);
    WriteFile(dir / "m.LSA", test::Lsa({{"c.wav", 50}, {"e.wav", 10}}).bytes);
    MediaLocator locator(MediaPlacesOf(SourceFormat::Dsl, (dir / "d.dsl").string()));
    struct Case {
        const char* name;
        Where where;
        fs::path path;
    };
    const Case cases[] = {
        {"a.wav", Where::Folder, dir / "a.wav"},
        {"b.wav", Where::Archive, dir / "d.dsl.files.zip"},
        {"c.wav", Where::Archive, dir / "m.LSA"},
        {"e.wav", Where::Archive, dir / "m.LSA"},
        {"d.wav", Where::Archive, dir / "d.dsl.files" / "y.LSA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaLocator::Found found = locator.Find(c.name);
        EXPECT_EQ(found.where, c.where);
        EXPECT_EQ(found.path, c.path);
    }
    const MediaLocator::Found missing = locator.Find("f.wav");
    EXPECT_EQ(missing.where, Where::Nowhere);
    EXPECT_EQ(
        missing.looked,
        (std::vector<fs::path>{dir / "f.wav", dir / "d.dsl.files" / "f.wav",
                               dir / "d.dsl.files.zip" / "f.wav", dir / "m.LSA" / "f.wav",
                               dir / "z.lsa" / "f.wav", dir / "d.dsl.files" / "y.LSA" / "f.wav"}));
    EXPECT_TRUE(missing.faults.empty());

    // A folder of sounds named later (another format's, the user's) brings its archives after
    // those, and those already listed stay where they are.
    MediaPlaces places = MediaPlacesOf(SourceFormat::Dsl, (dir / "d.dsl").string());
    fs::create_directories(dir / "sounds");
    WriteFile(dir / "sounds" / "x.lsa", test::Lsa({{"f.wav", 10}}).bytes);
    places.folders.push_back(dir / "sounds");
    AddSoundArchives(places);
    std::vector<fs::path> archives;
    for (const ArchivePlace& place : places.archives)
        archives.push_back(place.path);
    EXPECT_EQ(archives,
              (std::vector<fs::path>{dir / "d.dsl.files.zip", dir / "m.LSA", dir / "z.lsa",
                                     dir / "d.dsl.files" / "y.LSA", dir / "sounds" / "x.lsa"}));
}

// A sound whose WAV file would be over the largest storable value is refused before it is
// decoded, as a file that large is.
TEST(LsaArchive, ASoundOverTheLimitIsRefusedUndecoded) {
    TempDir dir;
    WriteFile(dir / "d.dsl", "");
    WriteFile(dir / "s.lsa", test::Lsa({{"big.wav", 1000}}, 8000, 2).bytes);
    MediaLocator locator(MediaPlacesOf(SourceFormat::Dsl, (dir / "d.dsl").string()));
    const MediaLocator::Found found = locator.Find("big.wav");
    ASSERT_EQ(found.where, Where::Archive);
    MediaBuffer buffer;
    std::string error;
    EXPECT_EQ(locator.Load(found, 44 + 4000 - 1, buffer, error), MediaBuffer::Result::TooLarge);
    EXPECT_EQ(buffer.refusedSize(), 44u + 4000);
    EXPECT_EQ(locator.Load(found, 44 + 4000, buffer, error), MediaBuffer::Result::Loaded) << error;
    EXPECT_EQ(buffer.size(), 44u + 4000);
}

std::string WithByte(std::string bytes, std::size_t at, char byte) {
    bytes[at] = byte;
    return bytes;
}

// An archive that does not open is told once, by what is wrong and at which byte, and its
// sounds are then missing; one whose index names frames its stream does not hold stops the
// compile at that sound, saying so.
TEST(LsaArchive, BrokenArchivesSayWhatAndWhere) {
    const std::vector<LsaSound> sounds = {{"a.wav", 2000}, {"b.wav", 3000}};
    const test::LsaBytes good = test::Lsa(sounds);
    const std::size_t start = good.streamStart;
    // "L9SA" and its end, the count, "a.wav" and its end, its frames: the second record's name.
    const std::size_t second = 9 + 4 + 11 + 4;
    const std::size_t kind = second + 11 + 4;
    struct Opening {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    const Opening openings[] = {
        {"no signature", WithByte(good.bytes, 6, 'B'), formattext::kLsaNotArchive},
        {"cut in the index", good.bytes.substr(0, kind), formattext::LsaIndexCut(kind)},
        {"cut in a name", good.bytes.substr(0, second + 3), formattext::LsaIndexCut(second + 3)},
        {"an unknown record", WithByte(good.bytes, kind, '\x07'),
         formattext::LsaRecordUnknown(kind, 7)},
        {"a name without its end", good.bytes.substr(0, second) + std::string(9000, 'a'),
         formattext::LsaNameTooLong(second + 2 * 4096)},
        {"no Ogg after the index", good.bytes.substr(0, start) + std::string(5000, 'x'),
         formattext::VorbisNotOpened(static_cast<std::int64_t>(start),
                                     formattext::kVorbisNotVorbis)},
        {"no stream at all", good.bytes.substr(0, start),
         formattext::VorbisNotOpened(static_cast<std::int64_t>(start),
                                     formattext::kVorbisNotVorbis)},
    };
    for (const Opening& c : openings) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / "d.dsl", "cat\n\t[s]a.wav[/s]\n");
        WriteFile(dir / "s.lsa", c.bytes);
        LsaArchive lsa;
        std::string reason;
        EXPECT_FALSE(lsa.Open((dir / "s.lsa").string(), reason));
        EXPECT_EQ(reason, c.reason);
        const test::CompiledRows compiled =
            test::CompileRows(dir.path(), dir / "d.dsl", test::WithMedia());
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.outcome.missingMedia, 1);
        std::string told = "; не удалось прочитать \"" + (dir / "s.lsa").string();
        told.append("\": ").append(c.reason);
        EXPECT_NE(compiled.log.find(told), std::string::npos) << compiled.log;
    }

    // The stream shorter than its index says, cut, damaged in its middle (libvorbis then takes
    // it to end before the damage), or missing a page: the sounds before the fault are stored,
    // the compile stops at the one it is in, at the frame it got to.
    const std::vector<LsaSound> longer = {{"a.wav", 20000}, {"b.wav", 60000}};
    const test::LsaBytes shortStream = test::Lsa(longer, 22050, 1, 25000);
    const test::LsaBytes whole = test::Lsa(longer);
    const std::size_t middle = whole.bytes.size() - (whole.bytes.size() - whole.streamStart) / 8;
    const std::size_t half = whole.bytes.size() - (whole.bytes.size() - whole.streamStart) / 3;
    std::string damaged = whole.bytes;
    for (std::size_t i = half; i < half + 64; ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    // A whole page taken out of the middle of the stream, after the first sound.
    std::string holed = whole.bytes;
    const std::size_t page = holed.find("OggS", half);
    holed.erase(page, holed.find("OggS", page + 4) - page);
    struct Reading {
        const char* what;
        std::string bytes;
        std::string reason;  // what the message starts with
        std::string ending;  // and ends with, after the frame it got to
    };
    const Reading readings[] = {
        {"frames past the stream's end",
         shortStream.bytes,
         formattext::VorbisPastEnd(20000, 60000, 25000),
         {}},
        {"cut in the stream",
         whole.bytes.substr(0, middle),
         "звук занимает отсчёты с 20000 по 80000",
         {}},
        {"a damaged page", damaged, "звук занимает отсчёты с 20000 по 80000", {}},
        {"a page missing", holed, "поток Ogg Vorbis не прочитать у отсчёта ",
         std::string(": ") + formattext::kVorbisHole},
    };
    for (const Reading& c : readings) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / "d.dsl", "cat\n\t[s]a.wav[/s]\ndog\n\t[s]b.wav[/s]\n");
        WriteFile(dir / "s.lsa", c.bytes);
        const test::CompiledRows compiled =
            test::CompileRows(dir.path(), dir / "d.dsl", test::WithMedia());
        EXPECT_FALSE(compiled.outcome.completed);
        EXPECT_NE(compiled.log.find("Файл a.wav добавлен успешно"), std::string::npos)
            << compiled.log;
        std::string told = (dir / "s.lsa").string();
        told.append("\": ").append(c.reason);
        const std::size_t at = compiled.log.find(told);
        ASSERT_NE(at, std::string::npos) << compiled.log;
        const std::size_t lineEnd = compiled.log.find_first_of("\r\n", at);
        EXPECT_EQ(compiled.log.substr(lineEnd - c.ending.size(), c.ending.size()), c.ending);
    }
}

}  // namespace
}  // namespace tolvek
