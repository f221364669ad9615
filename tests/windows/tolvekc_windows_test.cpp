// tolvekc.exe as a Windows user runs it: names outside the system's code page, the system's own
// ANSI code page, and a dictionary that another program (the reader) holds open.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "test_support.h"
#include "windows_process.h"

namespace tolvek {
namespace {

using namespace test;
namespace fs = std::filesystem;

ProcessResult Tolvekc(const std::vector<std::string>& args, const fs::path& folder,
                      const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    return RunProgram(PathFromUtf8(TOLVEKC_PATH), args, folder, environment);
}

std::string Utf8(const fs::path& path) {
    return PathToUtf8(path);
}

TEST(TolvekcOnWindows, CyrillicNamesAndTheSystemsCaseTables) {
    TempDir tmp;
    const fs::path folder = tmp.path() / PathFromUtf8("словари");
    fs::create_directory(folder);
    const fs::path source = folder / PathFromUtf8("кот и пёс.txt");
    WriteFile(source,
              "кот\nдомашнее \"животное\"\n-\nΣοφία\nGreek\n-\nStraße ǆ\nLatin\n-\n"
              "ёлка\nдерево\n-\n");
    const fs::path output = folder / PathFromUtf8("итог.tolvek");
    const ProcessResult r =
        Tolvekc({Utf8(source), "-o", Utf8(output), "--author", "Автор «А»"}, tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, Utf8(output) + "\r\n");
    EXPECT_NE(r.err.find("Всё готово."), std::string::npos) << r.err;
    EXPECT_EQ(Query(output, "SELECT word FROM words ORDER BY rowid"),
              (Rows{{"КОТ"}, {"ΣΟΦΊΑ"}, {"STRAßE Ǆ"}, {"ЁЛКА"}}));
    EXPECT_EQ(Query(output, "SELECT description FROM descriptions ORDER BY rowid"),
              (Rows{{"домашнее &quot;животное&quot;"}, {"Greek"}, {"Latin"}, {"дерево"}}));
    EXPECT_EQ(Query(output, "SELECT author_name, words_amount FROM properties"),
              (Rows{{"Автор «А»", "4"}}));
}

// The system's ANSI code page decodes an ANSI source, and the log says which it is and that it
// is the system's. Registered twice: under wine a Russian user's locale gives 1251, an English
// one's 1252.
TEST(TolvekcOnWindows, AnsiSourceInTheSystemsCodePage) {
    const unsigned codePage = ::GetACP();
    if (codePage != 1251 && codePage != 1252) GTEST_SKIP() << "code page " << codePage;
    TempDir tmp;
    WriteFile(tmp / "ansi.txt", "\xEA\xEE\xF2\n\xE6\n-\n");
    const ProcessResult r = Tolvekc({"ansi.txt", "-e", "ansi", "-o", "ansi.tolvek"}, tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_NE(r.err.find("Кодировка ANSI: windows-" + std::to_string(codePage) +
                         " (кодовая страница ANSI системы)."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Query(tmp / "ansi.tolvek", "SELECT word FROM words"),
              (Rows{{codePage == 1251 ? "КОТ" : "ÊÎÒ"}}));
}

// The reader keeps the dictionary it shows open, and Windows then refuses to replace it: the
// old file stays whole, the new one is kept under its temporary name, and the message says so.
TEST(TolvekcOnWindows, DictionaryHeldOpenByAnotherProgramIsNotReplaced) {
    TempDir tmp;
    WriteFile(tmp / "s.txt", "cat\nкошка\n-\n");
    ASSERT_EQ(Tolvekc({"s.txt", "-o", "d.tolvek"}, tmp.path()).exitCode, 0u);
    WriteFile(tmp / "s.txt", "dog\nсобака\n-\n");
    sqlite3* reader = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(Utf8(tmp / "d.tolvek").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "SELECT count(*) FROM words", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const ProcessResult r = Tolvekc({"s.txt", "-o", "d.tolvek"}, tmp.path());
    sqlite3_close(reader);
    EXPECT_EQ(r.exitCode, 1u) << r.err;
    EXPECT_NE(r.err.find("Не удалось поставить файл словаря на место"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("открыт другой программой"), std::string::npos) << r.err;
    EXPECT_EQ(Query(tmp / "d.tolvek", "SELECT word FROM words"), (Rows{{"CAT"}}));
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        if (entry.path().filename().string().find(".unfinished-") != std::string::npos)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(r.err.find(Utf8(kept[0])), std::string::npos) << r.err;
    EXPECT_EQ(Query(kept[0], "SELECT word FROM words"), (Rows{{"DOG"}}));
}

// The read-back commands and the check, as on Linux.
TEST(TolvekcOnWindows, InfoLookupAndCheck) {
    TempDir tmp;
    WriteFile(tmp / "s.txt", "кот\nзверь\n-\nпёс\xC3\x28\nне UTF-8\n-\n");
    ASSERT_EQ(Tolvekc({"s.txt", "-o", "d.tolvek", "-q"}, tmp.path()).exitCode, 0u);
    const ProcessResult info = Tolvekc({"--info", "d.tolvek"}, tmp.path());
    EXPECT_EQ(info.exitCode, 0u) << info.err;
    EXPECT_NE(info.out.find("ok"), std::string::npos) << info.out;
    const ProcessResult lookup = Tolvekc({"--lookup", "d.tolvek", "Кот"}, tmp.path());
    EXPECT_EQ(lookup.exitCode, 0u) << lookup.err;
    EXPECT_EQ(lookup.out, "зверь\r\n");
    // A path that begins with "/" is a path, as on Linux, not a Windows-style option (wine
    // passes Unix paths so; it also reads them as Unix paths, so this one is not found).
    const ProcessResult slashes =
        Tolvekc({"/no/such/folder/s.txt", "-o", "slashes.tolvek"}, tmp.path());
    EXPECT_EQ(slashes.exitCode, 1u);
    EXPECT_NE(slashes.err.find("Не удалось открыть исходный файл"), std::string::npos)
        << slashes.err;
    const ProcessResult check = Tolvekc({"--check", "s.txt"}, tmp.path());
    EXPECT_EQ(check.exitCode, 1u) << check.out << check.err;
    EXPECT_NE(check.out.find("s.txt:4: "), std::string::npos) << check.out;
}

// The export with Cyrillic names and media in a folder named with "\", compiled back to the
// same rows; and a device name, which Windows would open as the device, is refused.
TEST(TolvekcOnWindows, ExportRoundTripAndADeviceName) {
    TempDir tmp;
    const fs::path sounds = tmp.path() / PathFromUtf8("звуки");
    fs::create_directory(sounds);
    WriteFile(sounds / PathFromUtf8("кот.wav"), "мяу");
    WriteFile(tmp / "s.txt", "кот\nмяукает \"громко\" <5>звуки\\кот.wav</5>\n-\n");
    ASSERT_EQ(
        Tolvekc({"s.txt", "-m", "-o", "d.tolvek", "--about", "о \"нём\""}, tmp.path()).exitCode,
        0u);
    const fs::path out = tmp.path() / PathFromUtf8("выгрузка");
    fs::create_directory(out);
    ProcessResult r = Tolvekc(
        {"--export", "d.tolvek", "-o", Utf8(out / PathFromUtf8("словарь.txt"))}, tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(ReadFile(out / PathFromUtf8("звуки") / PathFromUtf8("кот.wav")), "мяу");
    r = Tolvekc({Utf8(out / PathFromUtf8("словарь.txt")), "-m", "-o", "again.tolvek",
                 "--properties", Utf8(out / PathFromUtf8("словарь.properties"))},
                tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    for (const char* sql :
         {"SELECT rowid, word FROM words", "SELECT rowid, description FROM descriptions",
          "SELECT word_id, internal_name, hex(mm_content) FROM multimedia",
          "SELECT author_name, dictionary_about, contains_multimedia FROM properties"})
        EXPECT_EQ(Query(tmp / "again.tolvek", sql), Query(tmp / "d.tolvek", sql)) << sql;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Utf8(tmp / "d.tolvek").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "UPDATE descriptions SET description = '<5>nul.wav</5>';"
                           "UPDATE multimedia SET internal_name = 'nul.wav';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    r = Tolvekc({"--export", "d.tolvek", "-o", Utf8(out / "nul.txt")}, tmp.path());
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("не записан: \"nul.wav\" — имя устройства Windows"), std::string::npos)
        << r.err;
}

// Every command's every output in folders with Cyrillic names (the path of a Russian user's
// profile): the compiled file, the converted source, the exported source, properties and
// media. Each is put in place whole and nothing else is left beside it. The exported texts are
// what Notepad reads (a byte-order mark, CR LF), and they compile back to the same rows.
TEST(TolvekcOnWindows, EveryOutputInCyrillicFolders) {
    TempDir tmp;
    const fs::path authors = tmp.path() / PathFromUtf8("Словари автора");
    fs::create_directories(authors / PathFromUtf8("звуки"));
    WriteFile(authors / PathFromUtf8("звуки") / PathFromUtf8("кот.wav"), "мяу");
    WriteFile(authors / "s.txt", "кот\nмяукает <5>звуки/кот.wav</5>\n-\nпёс\nлает\n-\n");
    const fs::path compiled = authors / PathFromUtf8("итог.tolvek");
    ProcessResult r =
        Tolvekc({Utf8(authors / "s.txt"), "-m", "-o", Utf8(compiled), "--author", "Я"}, tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(Query(compiled, "SELECT word FROM words ORDER BY rowid"), (Rows{{"КОТ"}, {"ПЁС"}}));

    WriteFile(authors / PathFromUtf8("таб.tab"), "кот\tзверь\n");
    const fs::path converted = authors / PathFromUtf8("из таба.txt");
    r = Tolvekc({"--convert", Utf8(authors / PathFromUtf8("таб.tab")), "-o", Utf8(converted)},
                tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, Utf8(converted) + "\r\n");
    EXPECT_EQ(ReadFile(converted), "кот\nзверь\n-\n");
    r = Tolvekc({"--convert", Utf8(authors / PathFromUtf8("таб.tab")), "-o", Utf8(converted)},
                tmp.path());
    EXPECT_EQ(r.exitCode, 1u);
    EXPECT_NE(r.err.find("файл существует; заменить его: --force"), std::string::npos) << r.err;

    const fs::path exportFolder = authors / PathFromUtf8("Выгрузка");
    fs::create_directory(exportFolder);
    const fs::path exported = exportFolder / PathFromUtf8("словарь.txt");
    const fs::path properties = exportFolder / PathFromUtf8("словарь.properties");
    r = Tolvekc({"--export", Utf8(compiled), "-o", Utf8(exported)}, tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(ReadFile(exported),
              "\xEF\xBB\xBFКОТ\r\nмяукает <5>звуки/кот.wav</5>\r\n-\r\nПЁС\r\nлает\r\n-\r\n");
    const std::string props = ReadFile(properties);
    EXPECT_TRUE(props.starts_with("\xEF\xBB\xBF#")) << props;
    EXPECT_NE(props.find("\r\nauthor=Я\r\n"), std::string::npos) << props;
    EXPECT_EQ(std::count(props.begin(), props.end(), '\n'),
              std::count(props.begin(), props.end(), '\r'))
        << "every line ends with CR LF";
    EXPECT_EQ(ReadFile(exportFolder / PathFromUtf8("звуки") / PathFromUtf8("кот.wav")), "мяу");
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(authors))
        names.push_back(Utf8(fs::relative(entry.path(), authors)));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "s.txt", "Выгрузка", "Выгрузка\\звуки", "Выгрузка\\звуки\\кот.wav",
                         "Выгрузка\\словарь.properties", "Выгрузка\\словарь.txt", "звуки",
                         "звуки\\кот.wav", "из таба.txt", "итог.tolvek", "таб.tab"}));

    // Read back as Windows wrote them: the same rows.
    r = Tolvekc({Utf8(exported), "-m", "-o", Utf8(authors / PathFromUtf8("снова.tolvek")),
                 "--properties", Utf8(properties)},
                tmp.path());
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    for (const char* sql :
         {"SELECT rowid, word FROM words", "SELECT rowid, description FROM descriptions",
          "SELECT word_id, internal_name, hex(mm_content) FROM multimedia",
          "SELECT author_name, dictionary_about, contains_multimedia FROM properties"})
        EXPECT_EQ(Query(authors / PathFromUtf8("снова.tolvek"), sql), Query(compiled, sql)) << sql;
}

// Windows takes names that differ only by case for one: an export whose media names do so,
// with each other or with the export's own files, is refused before anything is written,
// naming both.
TEST(TolvekcOnWindows, ExportRefusesNamesThatDifferOnlyByCase) {
    struct Case {
        const char* first;
        const char* second;
        const char* said;
    };
    for (const Case c :
         {Case{"snd/cat.wav", "Snd/Cat.wav", "\"snd/cat.wav\" и \"Snd/Cat.wav\""},
          Case{"OUT.TXT", "x.wav", "\"out.txt\" и \"OUT.TXT\""},
          Case{"a.wav", "Out.Properties", "\"out.properties\" и \"Out.Properties\""}}) {
        SCOPED_TRACE(c.said);
        TempDir tmp;
        fs::create_directories(tmp / "m1");
        fs::create_directories(tmp / "m2");
        WriteFile(tmp / "m1" / fs::path(c.first).filename(), "one");
        WriteFile(tmp / "m2" / fs::path(c.second).filename(), "two");
        WriteFile(tmp / "s.txt", std::string("a\n<5>m1/") + fs::path(c.first).filename().string() +
                                     "</5>\n-\nb\n<5>m2/" + fs::path(c.second).filename().string() +
                                     "</5>\n-\n");
        ASSERT_EQ(Tolvekc({"s.txt", "-m", "-q", "-o", "d.tolvek"}, tmp.path()).exitCode, 0u);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Utf8(tmp / "d.tolvek").c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("UPDATE descriptions SET description = '<5>") +
                                c.first +
                                "</5>' WHERE rowid = 1; UPDATE descriptions SET "
                                "description = '<5>" +
                                c.second + "</5>' WHERE rowid = 2;";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        fs::create_directory(tmp / "out");
        const ProcessResult r = Tolvekc(
            {"--export", "d.tolvek", "-o", Utf8(tmp / "out" / "out.txt"), "--force"}, tmp.path());
        EXPECT_EQ(r.exitCode, 1u);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("различаются только регистром букв"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(tmp / "out"));
    }
}

// The system's reasons in tolvekc's Russian lines are in the user's language, for the errno
// values the runtime reports too: a missing export folder and a missing --properties file.
TEST(TolvekcOnWindows, SystemReasonsInTheUsersLanguage) {
    TempDir tmp;
    WriteFile(tmp / "s.txt", "кот\nмяукает\n-\n");
    ASSERT_EQ(Tolvekc({"s.txt", "-o", "d.tolvek"}, tmp.path()).exitCode, 0u);
    const std::string missingFolder = Utf8(tmp.path() / PathFromUtf8("Выгрузка3") / "x.txt");
    const std::string missingProperties = Utf8(tmp.path() / PathFromUtf8("нет.properties"));
    // Wine's words, then Windows': the folder's path is not found; the properties file, read
    // by the system's own call, is a file not found.
    const struct {
        std::vector<std::string> args;
        std::string wine, windows;
    } runs[] = {{{"--export", "d.tolvek", "-o", missingFolder},
                 ": Путь не найден",
                 ": Системе не удается найти указанный путь"},
                {{"s.txt", "-o", "e.tolvek", "--properties", missingProperties},
                 ": Файл не найден",
                 ": Не удается найти указанный файл"}};
    if (PRIMARYLANGID(::GetUserDefaultUILanguage()) != LANG_RUSSIAN)
        GTEST_SKIP() << "the user's Windows is not in Russian";
    for (const auto& run : runs) {
        const ProcessResult r = Tolvekc(run.args, tmp.path());
        EXPECT_NE(r.exitCode, 0u) << r.err;
        EXPECT_EQ(r.err.find("No such file"), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.find(run.wine) != std::string::npos ||
                    r.err.find(run.windows) != std::string::npos)
            << r.err;
    }
}

// The help describes Windows: the system's code page, its console events with the statuses
// they end with, and the folder under %LOCALAPPDATA%; none of Linux's words.
TEST(TolvekcOnWindows, HelpDescribesWindows) {
    TempDir tmp;
    const ProcessResult help = Tolvekc({"--help"}, tmp.path());
    EXPECT_EQ(help.exitCode, 0u) << help.err;
    for (const char* text :
         {"\n  129       прервано: консоль закрыта",
          "\n  130       прервано: Ctrl-C или Ctrl-Break",
          "\n  143       прервано: завершение сеанса", "\n  141       прервано: вывод закрыт"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
    // The help breaks its paragraphs to its width: a phrase may span two lines.
    for (const char* text : {"страница ANSI системы, или", "%LOCALAPPDATA%\\tolvek\\dictionaries"})
        EXPECT_NE(Flowed(help.out).find(text), std::string::npos) << text << "\n" << help.out;
    // An 80-column console shows every line whole.
    EXPECT_EQ(LinesWiderThan(help.out, 80), "");
    for (const char* linux : {"LC_ALL", "LC_CTYPE", "LANG", "SIG", "XDG", "~/"})
        EXPECT_EQ(help.out.find(linux), std::string::npos) << linux;
}

// tolvekc.exe says what it is and its version in its properties, as the window does.
TEST(TolvekcOnWindows, VersionResource) {
    const std::wstring program = PathFromUtf8(TOLVEKC_PATH).wstring();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_NE(::GetFileVersionInfoW(program.c_str(), 0, size, info.data()), 0);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_NE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length), 0);
    EXPECT_EQ(fixed->dwFileVersionMS, (2u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    const auto value = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT chars = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
        if (::VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &chars) ==
                0 ||
            chars == 0)
            return std::string();
        return PathToUtf8(std::filesystem::path(std::wstring(text, chars - 1)));
    };
    EXPECT_EQ(value(L"OriginalFilename"), "tolvekc.exe");
    EXPECT_EQ(value(L"FileVersion"), "2.00");
    EXPECT_EQ(value(L"ProductVersion"), "2.00");
    EXPECT_NE(value(L"FileDescription"), "");
}

}  // namespace
}  // namespace tolvek
