// Where a dictionary's media are found: its folder, NAME.dsl.files, NAME.dsl.files.zip, in that
// order, and never outside them.
#include "formats/media_locator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using Where = MediaLocator::Found::Where;
using test::TempDir;
using test::WriteFile;

// Gives the bytes loaded, or the error text if loading fails, so that a comparison with the
// expected bytes shows the reason. The limit of 1 MiB is far above any file used with it. The
// result is a copy, because the buffer ends with the call.
std::string Loaded(MediaLocator& locator, const MediaLocator::Found& found) {
    MediaBuffer buffer;
    std::string error;
    if (locator.Load(found, 1 << 20, buffer, error) != MediaBuffer::Result::Loaded) return error;
    return {reinterpret_cast<const char*>(buffer.data()), buffer.size()};
}

// The same name is put in several places with different contents, so the bytes read tell which
// place won. "a.wav" is in all three, "b.wav" in the last two, "c.wav" only in the archive.
TEST(MediaLocator, TheFolderThenTheFilesFolderThenTheArchive) {
    TempDir dir;
    const fs::path dict = dir / "dict";
    fs::create_directories(dict / "d.dsl.files" / "sub");
    WriteFile(dict / "d.dsl", "");
    WriteFile(dict / "a.wav", "beside");
    WriteFile(dict / "d.dsl.files" / "a.wav", "in the folder");
    WriteFile(dict / "d.dsl.files" / "b.wav", "in the folder");
    WriteFile(dict / "d.dsl.files" / "sub" / "s.wav", "in a subfolder");
    WriteFile(dict / "d.dsl.files.zip", test::Zip({{"a.wav", "zipped"},
                                                   {"b.wav", "zipped"},
                                                   {"c.wav", "stored"},
                                                   {"pics/d.png", std::string(5000, 'd'), true}}));
    MediaLocator locator(MediaPlacesOf(SourceFormat::Dsl, (dict / "d.dsl").string()));
    struct Case {
        const char* name;
        Where where;
        std::string bytes;
    };
    // Where::Folder stands for both the dictionary's own folder and NAME.dsl.files, so only the
    // bytes tell "a.wav" from "b.wav". Backslashes in a name work as separators in folders and in
    // the archive, whose member is written with a forward slash.
    const Case cases[] = {
        {"a.wav", Where::Folder, "beside"},
        {"b.wav", Where::Folder, "in the folder"},
        {"sub\\s.wav", Where::Folder, "in a subfolder"},
        {"c.wav", Where::Archive, "stored"},
        {"pics\\d.png", Where::Archive, std::string(5000, 'd')},
        {"pics/d.png", Where::Archive, std::string(5000, 'd')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MediaLocator::Found found = locator.Find(c.name);
        ASSERT_EQ(found.where, c.where);
        EXPECT_EQ(Loaded(locator, found), c.bytes);
    }
    const MediaLocator::Found missing = locator.Find("e.wav");
    EXPECT_EQ(missing.where, Where::Nowhere);
    // A name not found reports each path tried, in the order of the search; the archive appears as
    // if it were a folder.
    EXPECT_EQ(missing.looked, (std::vector<fs::path>{dict / "e.wav", dict / "d.dsl.files" / "e.wav",
                                                     dict / "d.dsl.files.zip" / "e.wav"}));
}

// The limit is inclusive: a member of 3000 bytes is refused at 2999 and loaded at 3000. A refusal
// still reports the member's size, and the same buffer and the same Found can be used for the next
// attempt.
TEST(MediaLocator, AMemberOverTheLimitIsRefusedUnread) {
    TempDir dir;
    WriteFile(dir / "d.dsl", "");
    WriteFile(dir / "d.dsl.files.zip", test::Zip({{"big.wav", std::string(3000, 'x'), true}}));
    MediaLocator locator(MediaPlacesOf(SourceFormat::Dsl, (dir / "d.dsl").string()));
    const MediaLocator::Found found = locator.Find("big.wav");
    ASSERT_EQ(found.where, Where::Archive);
    MediaBuffer buffer;
    std::string error;
    EXPECT_EQ(locator.Load(found, 2999, buffer, error), MediaBuffer::Result::TooLarge);
    EXPECT_EQ(buffer.refusedSize(), 3000u);
    EXPECT_EQ(locator.Load(found, 3000, buffer, error), MediaBuffer::Result::Loaded);
    EXPECT_EQ(buffer.size(), 3000u);
}

TEST(MediaLocator, NothingOutsideTheDictionaryIsRead) {
    TempDir dir;
    // The dictionary sits one level down, so that "../secret.txt" names a file that does exist. A
    // result of Outside then can't be mistaken for a file that was simply missing.
    const fs::path dict = dir / "dict";
    fs::create_directories(dict / "d.dsl.files");
    WriteFile(dict / "d.dsl", "");
    WriteFile(dir / "secret.txt", "private");
    WriteFile(dict / "inside.wav", "ok");
    // Windows lets only some users make links: there the link cases are left out.
    std::error_code noLinks;
    fs::create_symlink(dir / "secret.txt", dict / "out.wav", noLinks);
    // The second link is tried only if the first was made, so noLinks holds an error if either of
    // them failed.
    if (!noLinks)
        fs::create_symlink(dict / "inside.wav", dict / "d.dsl.files" / "link.wav", noLinks);
    // The member's name is exactly the one asked for below, so a search of the archive would match
    // it. The name must be refused before that.
    WriteFile(dict / "d.dsl.files.zip", test::Zip({{"../secret.txt", "zipped"}}));
    MediaLocator locator(MediaPlacesOf(SourceFormat::Dsl, (dict / "d.dsl").string()));
    struct Case {
        std::string name;
        Where where;
    };
    // Rooted names and drive letters are refused on every platform, also where a backslash or "C:"
    // means nothing special to the file system. A link is judged by its target: "out.wav" leads
    // out, while "link.wav" leads to a file within the dictionary's folder. Two dots inside a
    // name, as in "a..b.wav", don't climb, so that file is only missing.
    const Case cases[] = {
        {"../secret.txt", Where::Outside},
        {"..\\secret.txt", Where::Outside},
        {"d.dsl.files/../../secret.txt", Where::Outside},
        {(dir / "secret.txt").string(), Where::Outside},
        {"\\secret.txt", Where::Outside},
        {"C:\\secret.txt", Where::Outside},
        {"c:secret.txt", Where::Outside},
        {"out.wav", Where::Outside},
        {"link.wav", Where::Folder},
        {"inside.wav", Where::Folder},
        {"..", Where::Outside},
        {"a..b.wav", Where::Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without links, only "out.wav" and "link.wav" are passed over; the two other .wav names
        // don't depend on them.
        if (noLinks && c.name.find(".wav") != std::string::npos && c.name != "inside.wav" &&
            c.name != "a..b.wav")
            continue;
        EXPECT_EQ(locator.Find(c.name).where, c.where);
    }
    // The three-line source's names are its author's paths: it has no places to keep to.
    EXPECT_TRUE(MediaPlacesOf(SourceFormat::ThreeLine, (dict / "d.txt").string()).folders.empty());
}

}  // namespace
}  // namespace tolvek
