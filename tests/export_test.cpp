// tolvekc --export and --properties end to end: a compiled dictionary written back as a source
// and compiled again, both files read back with SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <map>

#include "child_process.h"
#include "file_checks.h"
#include "test_support.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Every row that a compile of the exported source must give again; the compile's date is the
// one value that differs.
const std::vector<std::string> kComparedTables = {
    "SELECT rowid, word FROM words ORDER BY rowid",
    "SELECT rowid, description FROM descriptions ORDER BY rowid",
    "SELECT author_name, short_caption, full_caption, words_amount, symbols_input, "
    "symbols_output, who_made_it, dictionary_about, compiler_version, contains_multimedia "
    "FROM properties",
};
const std::string kMediaRows =
    "SELECT rowid, word_id, internal_name, hex(mm_content), typeof(mm_content) FROM multimedia "
    "ORDER BY rowid";

// Runs SQL that changes a dictionary, as someone making a file by hand would.
void Change(const fs::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
}

bool HasMediaTable(const fs::path& db) {
    return !Query(db, "SELECT 1 FROM sqlite_master WHERE name = 'multimedia'").empty();
}

struct ExportScene {
    TempDir tmp;
    fs::path sourceFolder = tmp / "source";
    fs::path dictionary = tmp / "dictionary.tolvek";
    fs::path exportFolder = tmp / "export";
    fs::path exported = exportFolder / "dictionary.txt";
    fs::path properties = exportFolder / "dictionary.properties";
    fs::path again = tmp / "again.tolvek";
    fs::path scratch = tmp / "scratch";
    ExportScene() {
        fs::create_directories(sourceFolder);
        fs::create_directories(exportFolder);
        fs::create_directories(scratch);
    }
    ChildResult Run(const std::vector<std::string>& args) const {
        return RunTolvekc(args, scratch);
    }
    ChildResult Export(std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"--export", dictionary.string(), "-o", exported.string()};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }
    // A dictionary of one entry that names one media file, to be changed by hand.
    void CompileOneMediaEntry() {
        WriteFile(sourceFolder / "a.wav", "RIFF");
        WriteFile(sourceFolder / "one.txt", "word\nsound <5>a.wav</5>\n-\n");
        const auto r =
            Run({(sourceFolder / "one.txt").string(), "-m", "-q", "-o", dictionary.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
};

// What authors put in sources: quotes in words and definitions, lower case, Cyrillic, media in
// folders named with either separator, two files of one name in one entry, a missing file, the
// same file in two entries, an empty definition; and every property, the about text with
// quotes and line breaks.
const std::string kSource =
    "\"кошка\"\n"
    "домашнее \"животное\" <5>snd/cat.wav</5> и <5>pic\\cat.png</5>\n"
    "-\n"
    "dog\n"
    "two barks: <5>snd/bark.wav</5> <5>other/bark.wav</5>, &amp; a missing <5>gone.wav</5>\n"
    "-\n"
    "Ёж\n"
    "\n"
    "-\n"
    "cat again\n"
    "<5>snd/cat.wav</5> and an empty file <5>empty.wav</5>\n"
    "-\n";

TEST(Export, CompilingTheExportGivesTheSameRows) {
    for (const bool multimedia : {true, false}) {
        SCOPED_TRACE(multimedia ? "with -m" : "without -m");
        ExportScene s;
        WriteFile(s.sourceFolder / "dict.txt", kSource);
        fs::create_directories(s.sourceFolder / "snd");
        fs::create_directories(s.sourceFolder / "pic");
        fs::create_directories(s.sourceFolder / "other");
        WriteFile(s.sourceFolder / "snd" / "cat.wav", "meow");
        WriteFile(s.sourceFolder / "pic" / "cat.png", std::string("\x89PNG\0\1", 6));
        WriteFile(s.sourceFolder / "snd" / "bark.wav", "woof");
        WriteFile(s.sourceFolder / "other" / "bark.wav", "WOOF!");
        WriteFile(s.sourceFolder / "empty.wav", "");
        std::vector<std::string> compile = {(s.sourceFolder / "dict.txt").string(),
                                            "-q",
                                            "-o",
                                            s.dictionary.string(),
                                            "--author",
                                            "Иван \"Ваня\" Петров",
                                            "--full-name",
                                            "Словарь = 1 \\ 2",
                                            "--short-name",
                                            "сл",
                                            "--input-symbols",
                                            "абв",
                                            "--output-symbols",
                                            "abc",
                                            "--compiled-by",
                                            "я",
                                            "--about",
                                            "первая \"строка\"\nвторая\\n\n  третья  "};
        if (multimedia) compile.push_back("-m");
        ASSERT_EQ(s.Run(compile).exitCode, 0);  // gone.wav is missing: a warning only

        const auto exported = s.Export();
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_EQ(exported.out, s.exported.string() + "\n");
        EXPECT_EQ(exported.err, "");
        // The words as stored, the definitions as written: quotes are quotes again.
        EXPECT_TRUE(ReadFile(s.exported)
                        .starts_with("КОШКА\nдомашнее \"животное\" <5>snd/cat.wav</5> и "
                                     "<5>pic\\cat.png</5>\n-\nDOG\n"));
        std::map<std::string, std::string> expected = {
            {"dictionary.txt", ReadFile(s.exported)},
            {"dictionary.properties", ReadFile(s.properties)}};
        if (multimedia) {
            expected.insert({{"snd", "<folder>"},
                             {"snd/cat.wav", "meow"},
                             {"snd/bark.wav", "woof"},
                             {"pic", "<folder>"},
                             {"pic/cat.png", std::string("\x89PNG\0\1", 6)},
                             {"other", "<folder>"},
                             {"other/bark.wav", "WOOF!"},
                             {"empty.wav", ""}});
        }
        EXPECT_EQ(Tree(s.exportFolder), expected);

        std::vector<std::string> again = {
            s.exported.string(), "-q",           "-o",
            s.again.string(),    "--properties", s.properties.string()};
        if (multimedia) again.push_back("-m");
        const auto r = s.Run(again);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const std::string& sql : kComparedTables)
            EXPECT_EQ(Query(s.again, sql), Query(s.dictionary, sql)) << sql;
        ASSERT_EQ(HasMediaTable(s.again), multimedia);
        if (multimedia) {
            EXPECT_EQ(Query(s.again, kMediaRows), Query(s.dictionary, kMediaRows));
            EXPECT_EQ(Query(s.again, kMediaRows).size(), 6u);
        }
    }
}

TEST(Export, RefusesMediaNamesThatLeadOutOfTheFolderOrMeanADevice) {
    const struct {
        std::string name;  // as the definition names it; its last part is the row's name
        std::string said;
    } cases[] = {
        {"/tmp/abs.wav", "абсолютный путь"},
        {"\\\\server\\share\\x.wav", "абсолютный путь"},
        {"../up.wav", "путь выходит из папки (..)"},
        {"snd/../../up.wav", "путь выходит из папки (..)"},
        {"..\\up.wav", "путь выходит из папки (..)"},
        {"C:\\Windows\\x.wav", "путь с именем диска C:"},
        {"c:x.wav", "путь с именем диска c:"},
        {"CON", "\"CON\" — имя устройства Windows"},
        {"snd/nul.wav", "\"nul.wav\" — имя устройства Windows"},
        {"Com1.tar.gz", "\"Com1.tar.gz\" — имя устройства Windows"},
        {"LPT9 .wav", "\"LPT9 .wav\" — имя устройства Windows"},
        {"conout$", "\"conout$\" — имя устройства Windows"},
        {"a.wav:stream", "символ : недопустим в именах файлов Windows"},
        {"what?.wav", "символ ? недопустим в именах файлов Windows"},
        {"dots.", "\"dots.\" кончается точкой или пробелом, которые Windows отбрасывает"},
        {"space.wav ", "\"space.wav \" кончается точкой или пробелом, которые Windows отбрасывает"},
        {"bell\x07.wav", "в имени управляющий символ \\x07"},
        {"tab\t.wav", "в имени управляющий символ \\x09"},
        {std::string("nul\0byte.wav", 12), "в имени управляющий символ \\x00"},
        // A compile reads the bytes as U+FFFD, so the definition no longer names the row's file.
        {"bad\xFF.wav", "определение записи не называет его"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportScene s;
        s.CompileOneMediaEntry();
        // The definition names the file, the row carries its last part, as a compile of that
        // name would have stored it.
        const std::size_t slash = c.name.find_last_of("/\\");
        const std::string last = slash == std::string::npos ? c.name : c.name.substr(slash + 1);
        const auto blob = [](const std::string& text) {
            std::string hex;
            for (const unsigned char ch : text) {
                static constexpr char kHex[] = "0123456789ABCDEF";
                hex.push_back(kHex[ch >> 4]);
                hex.push_back(kHex[ch & 15]);
            }
            return "CAST(X'" + hex + "' AS TEXT)";
        };
        Change(s.dictionary,
               "UPDATE descriptions SET description = " + blob("sound <5>" + c.name + "</5>") +
                   "; UPDATE multimedia SET " + "internal_name = " + blob(last) + ";");
        const auto before = Tree(s.tmp.path());

        const auto r = s.Export();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("tolvekc: Файл мультимедиа \""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("(запись 1 \"WORD\") не записан: " + c.said + "\n"), std::string::npos)
            << r.err;
        // The source and the properties are still written; nothing else anywhere.
        auto after = Tree(s.tmp.path());
        after.erase("export/dictionary.txt");
        after.erase("export/dictionary.properties");
        for (auto it = after.begin(); it != after.end();)
            it = it->first.starts_with("scratch/") ? after.erase(it) : std::next(it);
        auto expected = before;
        for (auto it = expected.begin(); it != expected.end();)
            it = it->first.starts_with("scratch/") ? expected.erase(it) : std::next(it);
        EXPECT_EQ(after, expected);
        EXPECT_TRUE(fs::exists(s.exported));
        EXPECT_FALSE(fs::exists("/tmp/abs.wav"));
    }
}

TEST(Export, NeverWritesThroughALinkOutOfTheFolder) {
    ExportScene s;
    s.CompileOneMediaEntry();
    const fs::path outside = s.tmp / "outside";
    fs::create_directories(outside);
    WriteFile(outside / "a.wav", "theirs");
    const struct {
        std::string name;
        std::vector<std::string> options;
        std::string said;
    } cases[] = {
        {"linked/a.wav", {}, "— ссылка, а файлы пишутся только в папки"},
        {"linked/a.wav", {"--force"}, "— ссылка, а файлы пишутся только в папки"},
        {"file-link.wav", {"--force"}, "на его месте ссылка, а через ссылки файлы не пишутся"},
        {"dangling.wav", {}, "на его месте ссылка, а через ссылки файлы не пишутся"},
    };
    fs::create_directory_symlink(outside, s.exportFolder / "linked");
    fs::create_symlink(outside / "a.wav", s.exportFolder / "file-link.wav");
    fs::create_symlink(outside / "new.wav", s.exportFolder / "dangling.wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Change(s.dictionary, "UPDATE descriptions SET description = 'sound <5>" + c.name +
                                 "</5>'; UPDATE multimedia SET internal_name = '" +
                                 fs::path(c.name).filename().string() + "';");
        fs::remove(s.exported);
        fs::remove(s.properties);
        const auto r = s.Export(c.options);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(Tree(outside), (std::map<std::string, std::string>{{"a.wav", "theirs"}}));
    }
}

// A media name may be that of the export's own files or of the dictionary: never replaced.
TEST(Export, NeverPutsAMediaFileInPlaceOfItsOwnFiles) {
    for (const std::string name :
         {"dictionary.txt", "dictionary.properties", "../dictionary.tolvek", "dictionary.tolvek"}) {
        SCOPED_TRACE(name);
        ExportScene s;
        s.CompileOneMediaEntry();
        const bool beside = !name.starts_with("../");
        const std::string last = beside ? name : name.substr(3);
        // "../" is refused anyway: the dictionary beside the source is the case to look at.
        const fs::path out = beside ? s.tmp / "dictionary.txt" : s.exported;
        Change(s.dictionary, "UPDATE descriptions SET description = 'x <5>" + name +
                                 "</5>'; UPDATE multimedia SET internal_name = '" + last + "';");
        const auto dictionaryBefore = ReadFile(s.dictionary);
        const auto r = s.Run({"--export", s.dictionary.string(), "-o", out.string(), "--force"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(beside ? "не записан: это имя файла самой выгрузки или выгружаемого "
                                      "словаря"
                                    : "не записан: путь выходит из папки (..)"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(ReadFile(s.dictionary), dictionaryBefore);
        EXPECT_TRUE(ReadFile(out).starts_with("WORD\nx <5>")) << ReadFile(out);
    }
}

// The output under another name (a hard link left from an earlier export) is one of its own
// files too.
TEST(Export, NeverPutsAMediaFileInPlaceOfTheOutputUnderAnotherName) {
    ExportScene s;
    s.CompileOneMediaEntry();
    ASSERT_EQ(s.Export().exitCode, 0);
    const fs::path alias = s.exportFolder / "alias.wav";
    fs::create_hard_link(s.exported, alias);
    Change(s.dictionary,
           "UPDATE descriptions SET description = 'x <5>alias.wav</5>'; UPDATE multimedia SET "
           "internal_name = 'alias.wav';");
    const auto r = s.Export({"--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\"alias.wav\" (запись 1 \"WORD\") не записан: это имя файла самой "
                         "выгрузки или выгружаемого словаря"),
              std::string::npos)
        << r.err;
    EXPECT_NE(ReadFile(alias), "RIFF");
}

// The about text, stored with CR LF line ends, is written as an author writes it: "\n" only.
TEST(Export, TheAboutTextKeepsOnlyTheAuthorsLineBreaks) {
    ExportScene s;
    s.CompileOneMediaEntry();
    Change(s.dictionary,
           "UPDATE properties SET dictionary_about = 'one' || char(13, 10) || "
           "'two' || char(13, 10) || 'three'");
    const auto r = s.Export();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string properties = ReadFile(s.properties);
    EXPECT_NE(properties.find("\nabout=one\\ntwo\\nthree\n"), std::string::npos) << properties;
    EXPECT_EQ(properties.find('\r'), std::string::npos) << properties;
}

TEST(Export, ReplacesExistingFilesOnlyWithForce) {
    ExportScene s;
    s.CompileOneMediaEntry();
    for (const fs::path& taken : {s.exported, s.properties}) {
        SCOPED_TRACE(taken.filename().string());
        WriteFile(taken, "mine");
        const auto r = s.Export();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "tolvekc: файл \"" + taken.string() +
                             "\" не записан: файл существует; заменить его: --force\n");
        EXPECT_EQ(Tree(s.exportFolder),
                  (std::map<std::string, std::string>{{taken.filename().string(), "mine"}}));
        fs::remove(taken);
    }
    // A media file that is there already is kept, and said; the rest is written.
    WriteFile(s.exportFolder / "a.wav", "mine");
    auto r = s.Export();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("\"a.wav\" (запись 1 \"WORD\") не записан: файл уже есть; заменить: "
                         "--force"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(s.exportFolder / "a.wav"), "mine");
    EXPECT_EQ(ReadFile(s.exported), "WORD\nsound <5>a.wav</5>\n-\n");

    r = s.Export({"--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(s.exportFolder / "a.wav"), "RIFF");
    EXPECT_EQ(FolderNames(s.exportFolder),
              (std::set<std::string>{"a.wav", "dictionary.txt", "dictionary.properties"}));

    // Never the dictionary itself, even with --force.
    r = s.Run({"--export", s.dictionary.string(), "-o", s.dictionary.string(), "--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("не записан: это выгружаемый словарь"), std::string::npos) << r.err;
    EXPECT_EQ(Query(s.dictionary, "SELECT word FROM words"), (Rows{{"WORD"}}));
}

// Stored values that a plain source line would not give back unless written with care.
TEST(Export, ValuesThatNeedCareComeBackExactly) {
    const std::string cases[] = {
        // Read as a byte-order mark at the start of a source, unless one stands before it.
        "UPDATE words SET word = CAST(X'EFBBBF' AS TEXT) || word",
        "UPDATE words SET word = ''",
        "UPDATE words SET word = '-'",
        "UPDATE descriptions SET description = ''; DELETE FROM multimedia",
        "UPDATE descriptions SET description = '&quot;&amp;quot;&quot; <5>a.wav</5>'",
        "UPDATE properties SET dictionary_about = 'a' || char(13, 10) || '&quot;\\n&quot;'",
    };
    for (const std::string& sql : cases) {
        SCOPED_TRACE(sql);
        ExportScene s;
        s.CompileOneMediaEntry();
        Change(s.dictionary, sql);
        const auto exported = s.Export();
        EXPECT_EQ(exported.exitCode, 0);
        EXPECT_EQ(exported.err, "");
        const auto r = s.Run({s.exported.string(), "-q", "-m", "-o", s.again.string(),
                              "--properties", s.properties.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const std::string& query : kComparedTables)
            EXPECT_EQ(Query(s.again, query), Query(s.dictionary, query)) << query;
        EXPECT_EQ(Query(s.again, kMediaRows), Query(s.dictionary, kMediaRows));
    }
}

// What a file made by hand may hold that no source compiles to: each is said, the rest written.
TEST(Export, SaysWhatACompileWouldNotGiveBack) {
    const struct {
        std::string sql;
        std::string said;
    } cases[] = {
        {"UPDATE words SET word = 'lower'", "компиляция изменит слово"},
        {"UPDATE descriptions SET description = 'a \"quote\" <5>a.wav</5>'",
         "компиляция изменит определение"},
        {"UPDATE descriptions SET description = 'two' || char(10) || 'lines <5>a.wav</5>'",
         "компиляция изменит определение"},
        {"DELETE FROM descriptions; DELETE FROM multimedia",
         "у слова нет определения, записано пустое"},
        {"INSERT INTO descriptions (rowid, description) VALUES (7, 'x')",
         "определений без слова с тем же номером строки: 1; они не выгружены"},
        {"UPDATE multimedia SET word_id = 5",
         "Файл мультимедиа \"a.wav\" записи 5 не записан: ни одно определение этой записи не "
         "называет его"},
        {"UPDATE multimedia SET internal_name = 'b.wav'",
         "не записан: определение записи не называет его"},
        {"UPDATE descriptions SET description = '<5>a.wav</5> <5>./a.wav</5>'; "
         "INSERT INTO multimedia VALUES (1, 'a.wav', X'00')",
         "не записан: под этим именем уже записан файл с другим содержимым"},
        {"UPDATE words SET rowid = 3; UPDATE descriptions SET rowid = 3; "
         "UPDATE multimedia SET word_id = 3",
         "строки слов пронумерованы не подряд (запись 1 — строка 3): компиляция пронумерует их "
         "заново\n"},
        // A compile would end the source at the Ctrl-Z: it becomes a space.
        {"UPDATE descriptions SET description = 'a' || char(26) || 'b <5>a.wav</5>'",
         "компиляция изменит определение"},
        {"DELETE FROM properties", "в словаре нет строки свойств"},
        {"UPDATE properties SET dictionary_about = 'a\"b'", "свойство about после компиляции"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        ExportScene s;
        s.CompileOneMediaEntry();
        Change(s.dictionary, c.sql);
        const auto r = s.Export();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(s.exported));
        EXPECT_TRUE(fs::exists(s.properties));
        // Only what the case changed is said: the media file stays its entry's.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(Export, OptionsOnTheCommandLineWinOverThePropertiesFile) {
    ExportScene s;
    WriteFile(s.sourceFolder / "d.txt", "w\nd\n-\n");
    const fs::path file = s.tmp / "p.properties";
    WriteFile(file,
              "\xEF\xBB\xBF# a comment\r\n"
              "author=из файла\r\n"
              "\r\n"
              " full-name = = с пробелами \\\\ \\n\r\n"
              "about=о словаре из файла\n");
    const fs::path aboutFile = s.tmp / "about.txt";
    WriteFile(aboutFile, "из --about-file");
    const auto r = s.Run({(s.sourceFolder / "d.txt").string(), "-q", "-o", s.again.string(),
                          "--properties", file.string(), "--author", "с командной строки",
                          "--about-file", aboutFile.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Query(s.again, "SELECT author_name, full_caption, dictionary_about FROM properties"),
              (Rows{{"с командной строки", " = с пробелами \\ \n", "из --about-file"}}));
}

TEST(Export, AMalformedPropertiesFileIsAUsageError) {
    const struct {
        std::string text;
        std::string said;
    } cases[] = {
        {"author=a\nnothing here\n", "строка 2: нет знака \"=\" между ключом и значением"},
        {"autor=a\n",
         "строка 1: неизвестный ключ \"autor\" (известны: author, full-name, "
         "short-name, input-symbols, output-symbols, compiled-by, about)"},
        {"about=a\\tb\n",
         "строка 1: неизвестная последовательность \\t (допустимы \\n, \\r и \\\\)"},
        {"about=a\\\n", "строка 1: \\ в конце строки (сама обратная косая черта пишется \\\\)"},
        {"author=a\nauthor=b\n", "строка 2: ключ \"author\" уже был"},
        {"# x\nauthor=\xC0\n", "строка 2: не в кодировке UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExportScene s;
        WriteFile(s.sourceFolder / "d.txt", "w\nd\n-\n");
        const fs::path file = s.tmp / "p.properties";
        WriteFile(file, c.text);
        const auto r = s.Run({(s.sourceFolder / "d.txt").string(), "-o", s.again.string(),
                              "--properties", file.string()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "tolvekc: файл свойств \"" + file.string() + "\", " + c.said +
                             "\nСправка: tolvekc --help\n");
        EXPECT_FALSE(fs::exists(s.again));
    }
}

TEST(Export, APropertiesFileTakesEveryLineEnd) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        ExportScene s;
        WriteFile(s.sourceFolder / "d.txt", "w\nd\n-\n");
        const fs::path file = s.tmp / "p.properties";
        WriteFile(file, "# a comment" + end + "author=автор" + end + end + "full-name=полное\\r" +
                            end + "about=о" + end);
        const auto r = s.Run({(s.sourceFolder / "d.txt").string(), "-q", "-o", s.again.string(),
                              "--properties", file.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(
            Query(s.again, "SELECT author_name, full_caption, dictionary_about FROM properties"),
            (Rows{{"автор", "полное\r", "о"}}));
    }
}

// A file that gives a property is read no further than a property can hold: a device would
// never end, and a folder is no file at all.
TEST(Export, APropertyFileThatIsNoFileOrTooLongIsRefusedUnread) {
    TempDir tmp;
    const fs::path folder = tmp / "folder";
    fs::create_directories(folder);
    // Sparse: their length costs no disk, and a reading of them would cost its memory.
    const fs::path longAbout = tmp / "about.txt";
    WriteFile(longAbout, "");
    fs::resize_file(longAbout, 1'000'000'001);
    const fs::path longProperties = tmp / "long.properties";
    WriteFile(longProperties, "");
    fs::resize_file(longProperties, 2'000'065'537);
    const struct {
        std::string option;
        fs::path file;
        std::string said;
    } cases[] = {
        {"--properties", folder, "это папка, а не файл"},
        {"--about-file", folder, "это папка, а не файл"},
        {"--properties", "/dev/zero", "это не обычный файл"},
        {"--about-file", "/dev/zero", "это не обычный файл"},
        {"--about-file", longAbout,
         "файл длиннее 1000000000 байт, а больше свойство словаря не вмещает"},
        {"--properties", longProperties,
         "файл длиннее 2000065536 байт, а больше свойство словаря не вмещает"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + " " + c.file.string());
        ExportScene s;
        WriteFile(s.sourceFolder / "d.txt", "w\nd\n-\n");
        const auto r = s.Run({(s.sourceFolder / "d.txt").string(), "-o", s.again.string(), c.option,
                              c.file.string()});
        EXPECT_EQ(r.exitCode, 1);
        const std::string said = std::string(1, '"').append(c.file.string()).append("\": ");
        EXPECT_NE(r.err.find(said + c.said), std::string::npos) << r.err;
        // A child's peak counts the test's own pages until its exec: 100 MiB beyond those.
        rusage self{};
        ::getrusage(RUSAGE_SELF, &self);
        EXPECT_LT(r.maxRssKb, self.ru_maxrss + 100 * 1024);
        EXPECT_FALSE(fs::exists(s.again));
    }
}

}  // namespace
}  // namespace tolvek
