// A StarDict dictionary's resources compiled with its media: the files its articles name ('r'
// lists, 'h' and 'g' pictures, 'x' <rref>) from its res folder first, then from the resource
// storage beside it (res.rifo, res.ridx, res.rdic), never from outside its folder; and a
// storage that cannot be read says what is wrong and where. Read back with SQLite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiled_rows.h"
#include "format_fixtures.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::Query;
using test::Rows;
using test::TempDir;
using test::WriteFile;
using Texts = std::vector<std::string>;

const std::string kNul(1, '\0');

// Articles of every kind that names files, each with its own type letter.
test::StarDictFiles Articles() {
    test::StarDictFiles files;
    files.entries = {
        {"list", "rimg:pic/a.png\nsnd:b.wav" + kNul},
        {"html", "h<img src=\"c.png\">" + kNul},
        {"xdxf", "x<rref type=\"sound\">d.wav</rref>" + kNul},
        {"pango", "g<b>e</b><img src=\"e.png\"/>" + kNul},
    };
    return files;
}

// The stored media: entry, internal name, bytes.
Rows Stored(const fs::path& compiled) {
    return Query(compiled,
                 "SELECT word_id, internal_name, CAST(mm_content AS TEXT) FROM "
                 "multimedia ORDER BY rowid");
}

test::StarDictStorageFiles Holding(std::vector<std::pair<std::string, std::string>> files) {
    test::StarDictStorageFiles storage;
    storage.files = std::move(files);
    return storage;
}

// A dictionary of one entry, "w", whose article is `data`; the .ifo's path.
fs::path OneEntry(const fs::path& dir, std::string data) {
    test::StarDictFiles files;
    files.entries = {{"w", std::move(data)}};
    return test::WriteStarDict(dir, "d", files);
}

std::string Shown(const fs::path& path) {
    return fs::path(path).make_preferred().string();
}

TEST(StarDictResources, TheResFolderFirstThenTheStorageInEachOfItsForms) {
    struct Form {
        const char* name;
        bool offsets64, ridxGz, rdicDz;
    };
    const Form forms[] = {
        {"plain", false, false, false},
        {"64-bit offsets", true, false, false},
        {"res.ridx.gz", false, true, false},
        {"res.rdic.dz", false, false, true},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        TempDir dir;
        const fs::path ifo = test::WriteStarDict(dir.path(), "d", Articles());
        fs::create_directories(dir / "res");
        WriteFile(dir / "res" / "b.wav", "b from the folder");
        test::StarDictStorageFiles storage;
        // Not in the index's sorted order: nothing relies on it.
        storage.files = {{"pic/a.png", "a stored"},
                         {"b.wav", "b stored"},
                         {"e.png", std::string(40, 'e')},
                         {"c.png", "c stored"},
                         {"d.wav", "d stored"}};
        storage.offsets64 = form.offsets64;
        storage.ridxGz = form.ridxGz;
        storage.rdicDz = form.rdicDz;
        test::WriteStarDictStorage(dir.path(), storage);

        const test::CompiledRows compiled = test::CompileRows(dir.path(), ifo, test::WithMedia());
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(compiled.definitions,
                  (Texts{"<5>res/pic/a.png</5><5>res/b.wav</5>", "<5>res/c.png</5>",
                         "<5>res/d.wav</5>", "<b>e</b><5>res/e.png</5>"}));
        EXPECT_EQ(Stored(compiled.outcome.file), (Rows{{"1", "a.png", "a stored"},
                                                       {"1", "b.wav", "b from the folder"},
                                                       {"2", "c.png", "c stored"},
                                                       {"3", "d.wav", "d stored"},
                                                       {"4", "e.png", std::string(40, 'e')}}));
        EXPECT_NE(
            compiled.log.find("Файл res/pic/a.png добавлен успешно (из архива \"res.rifo\")."),
            std::string::npos)
            << compiled.log;
        EXPECT_NE(compiled.log.find("Файл res/b.wav добавлен успешно."), std::string::npos)
            << compiled.log;
    }
}

TEST(StarDictResources, AFileFoundNowhereSaysWhereItWasLookedFor) {
    TempDir dir;
    const fs::path ifo = OneEntry(dir.path(), "rimg:gone.png" + kNul);
    // Without a storage the folder is the one place; with one, the storage too.
    for (const bool withStorage : {false, true}) {
        SCOPED_TRACE(withStorage);
        std::string looked = "\"" + Shown(dir / "res" / "gone.png") + "\"";
        if (withStorage) {
            test::WriteStarDictStorage(dir.path(), Holding({{"other.png", "x"}}));
            looked += ", \"" + Shown(dir / "res.rifo" / "gone.png") + "\"";
        }
        TempDir out;
        const test::CompiledRows compiled = test::CompileRows(out.path(), ifo, test::WithMedia());
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(Query(compiled.outcome.file, "SELECT count(*) FROM multimedia"), (Rows{{"0"}}));
        EXPECT_NE(compiled.log.find("файл не существует: res/gone.png (искали " + looked + ")"),
                  std::string::npos)
            << compiled.log;
    }
}

TEST(StarDictResources, NamesThatLeadOutOfTheFolderAreNotRead) {
    TempDir top;
    const fs::path dir = top / "dict";
    fs::create_directories(dir / "res");
    WriteFile(top / "secret.png", "private");
    test::StarDictFiles files;
    files.entries = {
        {"list", "rimg:../../secret.png" + kNul},
        {"html", "h<img src=\"../../secret.png\">" + kNul},
        {"xdxf", "x<rref>../../secret.png</rref>" + kNul},
        {"pango", "g<img src='../../secret.png'/>" + kNul},
        // Under res/ an absolute path is one more folder of it, where no file is.
        {"absolute", "rimg:" + (top / "secret.png").string() + kNul},
    };
    const fs::path ifo = test::WriteStarDict(dir, "d", files);
    // The storage's own names are no way out either.
    test::WriteStarDictStorage(dir, Holding({{"../../secret.png", "stored"}}));
    const test::CompiledRows compiled = test::CompileRows(top.path(), ifo, test::WithMedia());
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(Query(compiled.outcome.file, "SELECT count(*) FROM multimedia"), (Rows{{"0"}}));
    std::size_t refused = 0;
    for (std::size_t at = 0;
         (at = compiled.log.find("вне папки словаря: не сохранён", at)) != std::string::npos; ++at)
        ++refused;
    EXPECT_EQ(refused, 4u) << compiled.log;
}

TEST(StarDictResources, AStorageThatCannotBeReadSaysWhatAndWhere) {
    struct Case {
        const char* name;
        test::StarDictStorageFiles storage;
        // What is done to the files once written.
        void (*spoil)(const fs::path& dir);
        // What the warning says after the places looked in; "DIR/" stands for the folder.
        std::string told;
        // A fault of one entry is told with each name that finds it, one of the whole storage
        // with the first name only.
        bool eachName = false;
    };
    const test::StarDictStorageFiles two = Holding({{"a.png", "aaaa"}, {"b.png", "bbbb"}});
    test::StarDictStorageFiles notRifo = two;
    notRifo.rifo = "StarDict's dict ifo file\nversion=3.0.0\n";
    test::StarDictStorageFiles bits = two;
    bits.rifo = "StarDict's storage ifo file\nversion=3.0.0\nidxoffsetbits=16\n";
    test::StarDictStorageFiles gz = two;
    gz.ridxGz = true;
    const Case cases[] = {
        {"not a storage's .rifo", notRifo, nullptr,
         "\"DIR/res.rifo\": это не файл res.rifo хранилища ресурсов StarDict: первая строка не "
         "\"StarDict's storage ifo file\""},
        {"offsets of 16 bits", bits, nullptr,
         "\"DIR/res.rifo\": idxoffsetbits=16: смещения бывают только 32- или 64-битными"},
        {"no index", two, [](const fs::path& dir) { fs::remove(dir / "res.ridx"); },
         "\"DIR/res.rifo\": рядом с ним нет нужного файла с тем же именем (.ridx, .ridx.gz)"},
        {"no data", two, [](const fs::path& dir) { fs::remove(dir / "res.rdic"); },
         "\"DIR/res.rifo\": рядом с ним нет нужного файла с тем же именем (.rdic, .rdic.dz)"},
        {"an index cut short", two,
         [](const fs::path& dir) { fs::resize_file(dir / "res.ridx", 14 + 6); },
         "\"DIR/res.ridx\", байт 14: индекс хранилища обрывается: у последней записи нет "
         "смещения и длины файла"},
        {"a compressed index cut short", gz,
         [](const fs::path& dir) {
             fs::resize_file(dir / "res.ridx.gz", fs::file_size(dir / "res.ridx.gz") - 12);
         },
         "\"DIR/res.ridx.gz\", байт "},
        {"a file past the data's end", two,
         [](const fs::path& dir) { fs::resize_file(dir / "res.rdic", 6); },
         "\"DIR/res.ridx\", байт 14: файл выходит за конец \"DIR/res.rdic\" (его конец на байте "
         "8, а в данных 6 байт)",
         true},
        {"data gzipped without dictzip's table", two,
         [](const fs::path& dir) {
             fs::remove(dir / "res.rdic");
             WriteFile(dir / "res.rdic.dz", test::Gzip("aaaabbbb"));
         },
         "\"DIR/res.rdic.dz\": файл сжат gzip без таблицы блоков dictzip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // b.png twice: is the fault told again?
        const fs::path ifo = OneEntry(dir.path(), "rimg:b.png\nimg:b.png" + kNul);
        test::WriteStarDictStorage(dir.path(), c.storage);
        if (c.spoil != nullptr) c.spoil(dir.path());
        TempDir out;
        const test::CompiledRows compiled = test::CompileRows(out.path(), ifo, test::WithMedia());
        ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
        EXPECT_EQ(Query(compiled.outcome.file, "SELECT count(*) FROM multimedia"), (Rows{{"0"}}));
        std::string told = c.told;
        for (std::size_t at; (at = told.find("DIR/")) != std::string::npos;)
            told.replace(at, 4, Shown(dir.path() / ""));
        const std::string missing = "файл не существует: res/b.png (искали \"" +
                                    Shown(dir / "res" / "b.png") + "\", \"" +
                                    Shown(dir / "res.rifo" / "b.png") + "\"); ";
        const std::size_t first = compiled.log.find(missing + told);
        ASSERT_NE(first, std::string::npos) << compiled.log;
        EXPECT_EQ(compiled.log.find(missing + told, first + 1) != std::string::npos, c.eachName)
            << compiled.log;
    }
}

// A storage's file that is a link out of the dictionary's folder is not read: its index could
// take any of the user's files.
TEST(StarDictResources, AStorageLinkedFromOutsideIsNotRead) {
    TempDir top;
    const fs::path dir = top / "dict";
    fs::create_directories(dir);
    WriteFile(top / "secret", "private!");
    const fs::path ifo = OneEntry(dir, "rimg:b.png" + kNul);
    test::WriteStarDictStorage(dir, Holding({{"b.png", "private!"}}));
    fs::remove(dir / "res.rdic");
    std::error_code noLinks;
    fs::create_symlink(top / "secret", dir / "res.rdic", noLinks);
    if (noLinks) GTEST_SKIP() << "no symbolic links here: " << noLinks.message();
    const test::CompiledRows compiled = test::CompileRows(top.path(), ifo, test::WithMedia());
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(Query(compiled.outcome.file, "SELECT count(*) FROM multimedia"), (Rows{{"0"}}));
    EXPECT_NE(compiled.log.find("\"" + Shown(dir / "res.rdic") +
                                "\": ссылка на файл вне папки словаря: хранилище не читается"),
              std::string::npos)
        << compiled.log;
}

// The storage's other files are read where they are: an entry past the data's end spoils only
// its own file.
TEST(StarDictResources, AnEntryPastTheEndSpoilsOnlyItsOwnFile) {
    TempDir dir;
    const fs::path ifo = OneEntry(dir.path(), "rimg:a.png\nimg:b.png" + kNul);
    test::WriteStarDictStorage(dir.path(), Holding({{"a.png", "aaaa"}, {"b.png", "bbbb"}}));
    fs::resize_file(dir / "res.rdic", 6);
    TempDir out;
    const test::CompiledRows compiled = test::CompileRows(out.path(), ifo, test::WithMedia());
    ASSERT_TRUE(compiled.outcome.completed) << compiled.log;
    EXPECT_EQ(Stored(compiled.outcome.file), (Rows{{"1", "a.png", "aaaa"}}));
}

}  // namespace
}  // namespace tolvek
