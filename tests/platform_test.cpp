#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text_win.h"
#else
#include <locale.h>
#include <sys/mman.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/ansi_code_page.h"
#include "platform/byte_search.h"
#include "platform/code_page_names.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/interrupts.h"
#include "platform/output_file.h"
#include "platform/system_error_text.h"
#include "platform/upper_case.h"
#include "platform/utf8.h"
#include "test_support.h"

namespace tolvek {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8, DecodesEveryIllFormedSequenceToReplacement) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"ascii", "plain", "plain"},
        {"cyrillic and emoji", "кот \xF0\x9F\x98\xBA", "кот \xF0\x9F\x98\xBA"},
        {"bom kept", "\xEF\xBB\xBFw", "\xEF\xBB\xBFw"},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"stray continuation", "a\x80z", "a" + kFffd + "z"},
        {"two stray continuations", "\x80\xBF", kFffd + kFffd},
        {"overlong slash", "\xC0\xAF", kFffd + kFffd},
        {"overlong three bytes", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"truncated at end", "ab\xE2\x82", "ab" + kFffd},
        {"truncated before ascii", "\xE2\x82x", kFffd + "x"},
        {"invalid lead bytes", "\xF5\xFF", kFffd + kFffd},
        {"windows-1251 bytes", "\xEA\xEE\xF2", kFffd + kFffd + kFffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.name;
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out) << c.name;
        // At every offset among ASCII and two-byte text, so each sequence also stands across
        // the validator's 16-byte blocks.
        const std::string context = "ab кот d жёлтый ef ";
        for (std::size_t at = 0; at <= 34; ++at) {
            std::string text;
            while (text.size() < at)
                text += at - text.size() >= 2 ? "ж" : "a";
            text += c.in + context + context;
            EXPECT_EQ(IsValidUtf8(text), c.in == c.out) << c.name << " at " << at;
        }
    }
}

// The first of the bytes, wherever it falls against the sixteen-byte steps, high bytes too.
TEST(ByteSearch, FindsTheFirstOccurrenceOrNothing) {
    struct Case {
        std::string text;
        char byte;
        long long at;  // -1: not there
    };
    const std::string long_(40, 'a');
    const Case cases[] = {
        {"", '\n', -1},
        {"\n", '\n', 0},
        {"abc", '\n', -1},
        {long_ + "\n" + long_ + "\n", '\n', 40},
        {std::string(15, 'a') + "\n", '\n', 15},
        {std::string(16, 'a') + "\n", '\n', 16},
        {std::string(31, 'a') + "\r", '\r', 31},
        {long_, 'b', -1},
        {std::string("a\0b", 3), '\0', 1},
        {"слово\xFF", '\xFF', 10},
        {long_ + "\x1A", '\x1A', 40},
    };
    for (const Case& c : cases) {
        const char* found = FindByte(c.text.data(), c.text.size(), c.byte);
        EXPECT_EQ(found == nullptr ? -1 : found - c.text.data(), c.at) << c.text.size();
    }
    // Only `size` bytes are looked at.
    const std::string text = long_ + "\n";
    EXPECT_EQ(FindByte(text.data(), 40, '\n'), nullptr);
}

// Only the bytes from data to data + size count, wherever they start and end against the
// sixteen-byte blocks: the same byte just before or just after them is not found.
TEST(ByteSearch, LooksOnlyBetweenItsBounds) {
    std::string buffer(96, '\n');
    for (std::size_t start = 0; start < 32; ++start) {
        for (std::size_t size = 0; size <= 48; ++size) {
            std::string text = buffer;
            text.replace(start + 8, size, size, 'a');
            const char* data = text.data() + start + 8;
            EXPECT_EQ(FindByte(data, size, '\n'), nullptr) << start << " " << size;
            if (size == 0) continue;
            text[start + 8 + size - 1] = '\n';
            EXPECT_EQ(FindByte(data, size, '\n'), data + size - 1) << start << " " << size;
        }
    }
}

// memcmp orders as unsigned bytes, by the first that differs, at any length and position.
// The Windows programs link their own.
TEST(ByteCompare, OrdersByTheFirstDifferingUnsignedByte) {
    int (*const volatile compare)(const void*, const void*, std::size_t) = &std::memcmp;
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (std::size_t size = 0; size <= 40; ++size) {
        for (std::size_t offset = 0; offset < 3; ++offset) {
            std::string a(offset + size, 'x');
            std::string b(offset + size + 1, 'x');
            for (std::size_t i = 0; i < size; ++i)
                a[offset + i] = b[offset + i] = 'a' + i % 26;
            EXPECT_EQ(compare(a.data() + offset, b.data() + offset, size), 0) << size;
            for (std::size_t at = 0; at < size; ++at) {
                std::string c = b;
                c[offset + at] = '\x80';  // above every ASCII byte
                if (at + 1 < size) c[offset + at + 1] = '\0';
                EXPECT_EQ(sign(compare(a.data() + offset, c.data() + offset, size)), -1)
                    << size << " " << at;
                EXPECT_EQ(sign(compare(c.data() + offset, a.data() + offset, size)), 1)
                    << size << " " << at;
            }
        }
    }
}

// Two pages of which the second cannot be read: whatever reads past its bytes at the end of the
// first crashes.
class PageBeforeAGuard {
  public:
    PageBeforeAGuard() {
#ifdef _WIN32
        base_ = static_cast<char*>(
            VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        EXPECT_TRUE(base_ != nullptr && VirtualProtect(base_ + kPage, kPage, PAGE_NOACCESS, &old));
#else
        void* pages =
            mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
        EXPECT_TRUE(base_ != nullptr && mprotect(base_ + kPage, kPage, PROT_NONE) == 0);
#endif
    }
    ~PageBeforeAGuard() {
#ifdef _WIN32
        if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
#else
        if (base_ != nullptr) munmap(base_, 2 * kPage);
#endif
    }
    PageBeforeAGuard(const PageBeforeAGuard&) = delete;
    PageBeforeAGuard& operator=(const PageBeforeAGuard&) = delete;

    // The last `size` bytes of the readable page.
    char* Last(std::size_t size) const {
        return base_ + kPage - size;
    }
    bool Usable() const {
        return base_ != nullptr;
    }

  private:
    static constexpr std::size_t kPage = 64 * 1024;  // a multiple of every system's page
    char* base_ = nullptr;
};

TEST(ByteSearch, AndCompareReadNothingPastTheLastByte) {
    const PageBeforeAGuard a;
    const PageBeforeAGuard b;
    ASSERT_TRUE(a.Usable() && b.Usable());
    int (*const volatile compare)(const void*, const void*, std::size_t) = &std::memcmp;
    for (std::size_t size = 0; size <= 33; ++size) {
        std::memset(a.Last(size), 'a', size);
        std::memset(b.Last(size + 40), 'a', size + 40);
        EXPECT_EQ(FindByte(a.Last(size), size, '\n'), nullptr);
        EXPECT_EQ(compare(a.Last(size), b.Last(size), size), 0);
        // Only one of the two at the end of its page.
        EXPECT_EQ(compare(a.Last(size), b.Last(size + 40), size), 0);
    }
}

TEST(UpperCase, SimpleMappingKeepsLengthAndIgnoresTheCLocale) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cat-42 ok", "CAT-42 OK"},
        {"кошка ёж", "КОШКА ЁЖ"},
        {"straße", "STRAßE"},  // ß has no single upper-case letter: it stays
        {"ǆ ﬁ", "Ǆ ﬁ"},        // titlecase digraph maps, the ligature has no simple upper
        {"αβγ ğ", "ΑΒΓ Ğ"},
        {"\xEF\xBF\xBD\xEF\xBB\xBF", "\xEF\xBF\xBD\xEF\xBB\xBF"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(UpperCase(in), out) << in;
}

// Every ASCII letter, and the bytes just outside each range of them, which stay.
TEST(UpperCase, EveryAsciiLetterAndItsNeighbours) {
    EXPECT_EQ(UpperCase("abcdefghijklmnopqrstuvwxyz"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(UpperCase("`{@[ AZ z"), "`{@[ AZ Z");
}

// The two-byte characters (the letters of most alphabets) come from a table made once: each,
// between ASCII letters, as the system maps it on its own.
TEST(UpperCase, EveryTwoByteCharacterAsTheSystemMapsIt) {
    std::string text = "a";
    std::string expected = "A";
    for (char32_t cp = 0x80; cp <= 0x7FF; ++cp) {
        AppendCodePoint(cp, text);
        text.push_back('z');
        AppendCodePoint(UpperCaseOf(cp), expected);
        expected.push_back('Z');
    }
    EXPECT_EQ(UpperCase(text), expected);
}

TEST(AnsiCodePage, LocaleLanguageGivesTheWindowsCodePage) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251}, {"tt_RU@iqtelif", 1251},
        {"pl_PL.UTF-8", 1250}, {"el_GR", 1253}, {"tr_TR", 1254},
        {"he_IL", 1255},       {"fa_IR", 1256}, {"lt_LT", 1257},
        {"vi_VN", 1258},       {"th_TH", 874},  {"ja_JP.UTF-8", 932},
        {"zh_CN.UTF-8", 936},  {"zh_SG", 936},  {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},        {"ko_KR", 949},  {"en_US.UTF-8", 1252},
        {"C", 1252},           {"POSIX", 1252}, {"C.UTF-8", 1252},
        {"de", 1252},
    };
    for (const auto& [locale, page] : cases)
        EXPECT_EQ(AnsiCodePageForLocale(locale), page) << locale;
}

TEST(AnsiCodePage, EnvironmentOrderIsLcAllThenLcCtypeThenLang) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the ANSI code page is the system's own, whatever the variables";
#endif
    {
        test::ScopedEnvironment env(
            {{"LC_ALL", ""}, {"LC_CTYPE", "el_GR.UTF-8"}, {"LANG", "ru_RU.UTF-8"}});
        EXPECT_EQ(SystemAnsiCodePage(), 1253);
    }
    {
        test::ScopedEnvironment env(
            {{"LC_ALL", "pl_PL"}, {"LC_CTYPE", "el_GR.UTF-8"}, {"LANG", "ru_RU.UTF-8"}});
        EXPECT_EQ(SystemAnsiCodePage(), 1250);
    }
    {
        test::ScopedEnvironment env(
            {{"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", "ru_RU"}});
        EXPECT_EQ(SystemAnsiCodePage(), 1251);
    }
    test::ScopedEnvironment env({{"LC_ALL", nullptr}, {"LC_CTYPE", nullptr}, {"LANG", nullptr}});
    EXPECT_EQ(SystemAnsiCodePage(), 1252);
    EXPECT_FALSE(SystemAnsiCodePageOrigin().system);
}

#ifdef _WIN32
// Windows: the system's own code page (GetACP), said to be the system's.
TEST(AnsiCodePage, TheSystemsOwnOnWindows) {
    const AnsiCodePageOrigin origin = SystemAnsiCodePageOrigin();
    EXPECT_TRUE(origin.system);
    EXPECT_EQ(origin.codePage, static_cast<int>(::GetACP()));
}
#endif

TEST(AnsiCodePage, EveryListedCodePageDecodes) {
    struct Case {
        int page;
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1251, "\xEA\xEE\xF2 \xA8", "кот Ё"},
        {1252, "caf\xE9 \x80 \xEF\xBB\xBF", "café € ï»¿"},
        {1250,
         "\xB3\xF3"
         "d\xBF",
         "łódż"},
        {1253, "\xE1\xE2", "αβ"},
        {1254, "\xF0", "ğ"},
        {1255, "\xF9", "ש"},
        {1256, "\xC7", "ا"},
        {1257, "\xE0", "ą"},
        {1258, "\xE0", "à"},
        {874, "\xA1", "ก"},
        {932, "\x82\xA0", "あ"},
        {936, "\xC4\xE3", "你"},
        {949, "\xB0\xA1", "가"},
        {950, "\xA7\x41", "你"},
        {437, "\x82", "é"},
        {850, "\x82", "é"},
        {866, "\xAA\xAE\xE2", "кот"},
        {10007, "\x8A\xEE\xF2", "Кот"},
        {20866, "\xCB\xCF\xDB\xCB\xC1", "кошка"},
        {21866, "\xA4", "є"},
        {28591, "caf\xE9", "café"},
        {28592, "\xB3", "ł"},
        {28595, "\xDA\xDE\xE2", "кот"},
        {28597, "\xE1", "α"},
        {28605, "\xA4", "€"},
    };
    for (const auto& c : cases) {
        AnsiDecoder decoder(c.page);
        EXPECT_TRUE(decoder.Valid()) << c.page;
        std::string out;
        decoder.Append(c.bytes, out);
        EXPECT_EQ(out, c.text) << c.page;
    }
}

#ifdef _WIN32
// A byte its code page leaves unassigned is no character: U+FFFD, as an ill-formed UTF-8
// sequence becomes, never the system's best-fit stand-in.
TEST(AnsiCodePage, UnassignedBytesBecomeTheReplacementCharacter) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1253, "\xAA"}, {1253, "\xD2"}, {1253, "\xFF"}, {1255, "\xD9"},
        {1255, "\xFF"}, {874, "\xDB"},  {874, "\xFC"},
    };
    for (const auto& [page, byte] : cases) {
        AnsiDecoder decoder(page);
        std::string out;
        decoder.Append("a" + byte + "b", out);
        EXPECT_EQ(out, "a" + kFffd + "b")
            << page << " " << std::hex << static_cast<int>(static_cast<unsigned char>(byte[0]));
    }
}
#endif

// -e takes a code page by the names people know it under, or by its number; the logs show
// the usual name.
TEST(CodePageNames, NameOrNumberGivesTheWindowsCodePage) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"windows-1251", 1251},
        {"WINDOWS-1251", 1251},
        {"cp1251", 1251},
        {"1251", 1251},
        {"CP1252", 1252},
        {"koi8-r", 20866},
        {"KOI8-R", 20866},
        {"20866", 20866},
        {"koi8-u", 21866},
        {"cp866", 866},
        {"ibm866", 866},
        {"866", 866},
        {"iso-8859-5", 28595},
        {"28595", 28595},
        {"latin1", 28591},
        {"shift_jis", 932},
        {"x-mac-cyrillic", 10007},
        // Not one of the table's: refused, not guessed.
        {"koi8", 0},
        {"utf-8", 0},
        {"ansi", 0},
        {"", 0},
        {"cp", 0},
        {"windows-", 0},
        {"1251x", 0},
        {"12345", 0},
        {"-1251", 0},
        {"cp 1251", 0},
    };
    for (const auto& [name, page] : cases)
        EXPECT_EQ(CodePageNamed(name), page) << name;
    const std::vector<std::pair<int, const char*>> names = {
        {1251, "windows-1251"}, {20866, "koi8-r"},        {866, "cp866"},
        {28595, "iso-8859-5"},  {12345, "windows-12345"},
    };
    for (const auto& [page, name] : names)
        EXPECT_EQ(CodePageName(page), name) << page;
}

// The user's folder never depends on the current directory: an empty or relative variable
// is no folder.
TEST(DataFolders, UserDictionariesFolderIsAlwaysAbsolute) {
#ifdef _WIN32
    const std::vector<const char*> values = {"", "relative\\data", "data"};
    for (const char* value : values) {
        test::ScopedEnvironment env({{"LOCALAPPDATA", value}});
        EXPECT_TRUE(UserDictionariesFolder().is_absolute()) << value;
    }
#else
    const std::vector<const char*> homes = {nullptr, "", "relative/home"};
    for (const char* home : homes) {
        test::ScopedEnvironment env({{"HOME", home}, {"XDG_DATA_HOME", nullptr}});
        EXPECT_TRUE(UserDictionariesFolder().is_absolute()) << (home ? home : "(unset)");
    }
#endif
}

// A new file's permissions are what the user's umask leaves of read and write for all, as any
// other program's new file.
TEST(OutputFile, NewFileTakesTheUmasksPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no permission bits";
#else
    test::TempDir dir;
    for (const ::mode_t mask : {022, 077, 002}) {
        const ::mode_t before = ::umask(mask);
        const auto path = dir / ("new-" + std::to_string(mask) + ".tolvek");
        std::string reason;
        const CreateResult created = CreateNewFile(path, reason);
        ::umask(before);
        ASSERT_EQ(created, CreateResult::Created) << reason;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
#endif
}

#ifdef _WIN32
// The status a console event ends tolvekc with is the one a shell gives its signal: the
// console closed is a hang-up.
TEST(Interrupts, ConsoleEventsEndWithTheirSignalsStatus) {
    const std::vector<std::pair<DWORD, int>> cases = {
        {CTRL_C_EVENT, 130},      {CTRL_BREAK_EVENT, 130},    {CTRL_CLOSE_EVENT, 129},
        {CTRL_LOGOFF_EVENT, 143}, {CTRL_SHUTDOWN_EVENT, 143},
    };
    for (const auto& [event, status] : cases) {
        const auto interrupt = ConsoleEventInterrupt(event);
        ASSERT_TRUE(interrupt) << event;
        EXPECT_EQ(interrupt->exitStatus, status) << event;
    }
    EXPECT_FALSE(ConsoleEventInterrupt(99));
}

// Another program holding the old file open, whether it lets others write or not: the file
// is in use, and both files stay.
TEST(OutputFile, ReplacingAFileHeldOpenSaysItIsInUse) {
    test::TempDir dir;
    for (const DWORD sharing :
         {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        test::WriteFile(dir / "new.tolvek", "new");
        test::WriteFile(dir / "old.tolvek", "old");
        const HANDLE held = ::CreateFileW((dir / "old.tolvek").c_str(), GENERIC_READ, sharing,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::string reason;
        const ReplaceResult result = PutFileInPlace(dir / "new.tolvek", dir / "old.tolvek", reason);
        ::CloseHandle(held);
        EXPECT_EQ(result, ReplaceResult::TargetInUse) << sharing << " " << reason;
        EXPECT_EQ(test::ReadFile(dir / "old.tolvek"), "old") << sharing;
        EXPECT_EQ(test::ReadFile(dir / "new.tolvek"), "new") << sharing;
    }
}

// Which refusals are another program's handle. wine answers only "access denied" above, so the
// other codes real Windows gives are read here from the table.
TEST(OutputFile, RefusalsThatMeanTheOldFileIsHeldOpen) {
    const struct {
        DWORD error;
        bool targetExists;
        ReplaceResult expected;
    } cases[] = {
        {ERROR_SHARING_VIOLATION, true, ReplaceResult::TargetInUse},
        {ERROR_LOCK_VIOLATION, true, ReplaceResult::TargetInUse},
        {ERROR_ACCESS_DENIED, true, ReplaceResult::TargetInUse},
        {ERROR_ACCESS_DENIED, false, ReplaceResult::Failed},
        {ERROR_DISK_FULL, true, ReplaceResult::Failed},
        {ERROR_PATH_NOT_FOUND, false, ReplaceResult::Failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusedReplacement(c.error, c.targetExists), c.expected)
            << c.error << (c.targetExists ? " with" : " without") << " the old file";
}
#endif

TEST(FileSystem, FileExistsSaysNoForFoldersAndMissingPaths) {
    test::TempDir dir;
    test::WriteFile(dir / "f.txt", "x");
    EXPECT_TRUE(FileExists(dir / "f.txt"));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir / "missing"));
    EXPECT_FALSE(FileExists(""));
#ifdef _WIN32
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "core_tests.exe"));
#else
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "core_tests"));
#endif
}

// Callers look at errno (and on Windows the last error) again after taking a text: creating a
// file tells an existing one by EEXIST.
TEST(SystemErrorText, LeavesErrnoAsItWas) {
    errno = EEXIST;
    EXPECT_FALSE(SystemErrorText(ENOENT).empty());
    EXPECT_FALSE(SystemErrorText(std::error_code(EACCES, std::generic_category())).empty());
    EXPECT_EQ(errno, EEXIST);
#ifdef _WIN32
    ::SetLastError(ERROR_FILE_EXISTS);
    EXPECT_FALSE(
        win::ErrorTextIn(ERROR_PATH_NOT_FOUND, MAKELANGID(LANG_ZULU, SUBLANG_DEFAULT)).empty());
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_FILE_EXISTS});
#endif
}

#ifndef _WIN32
// The C library's reasons in the language of the process's locale, in UTF-8 even where the
// locale's characters are not (LC_CTYPE=C would spell them in Latin letters), for errno values
// and the standard library's error codes alike.
TEST(SystemErrorText, TheLocalesLanguageInUtf8) {
    const locale_t russian = ::newlocale(LC_ALL_MASK, "ru_RU.UTF-8", nullptr);
    if (russian == locale_t{}) GTEST_SKIP() << "no locale ru_RU.UTF-8";
    const std::string translated = ::strerror_l(ENOENT, russian);
    ::freelocale(russian);
    if (translated == "No such file or directory")
        GTEST_SKIP() << "the C library has no Russian texts here (Debian's libc-l10n)";
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_MESSAGES, "ru_RU.UTF-8");
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(SystemErrorText(ENOENT), "Нет такого файла или каталога");
    EXPECT_EQ(SystemErrorText(std::make_error_code(std::errc::no_such_file_or_directory)),
              "Нет такого файла или каталога");
    EXPECT_EQ(SystemErrorText(std::error_code(EISDIR, std::system_category())), "Это каталог");
    std::setlocale(LC_MESSAGES, "C");
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    std::setlocale(LC_ALL, saved.c_str());
}
#else
bool HasLatinLetters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The errno values the C runtime and the standard library report read as the system's own
// messages, which are in the user's language (msvcrt.dll's texts are English only): under
// wine's Russian locale, or on a Russian Windows, no Latin letter in them.
TEST(SystemErrorText, ErrnoValuesInTheUsersLanguage) {
    const bool russian = PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_RUSSIAN;
    for (const int number : {ENOENT, EACCES, EEXIST, ENOSPC, ENOTDIR, ENOTEMPTY, EISDIR, EAGAIN}) {
        const std::string text = SystemErrorText(number);
        EXPECT_FALSE(text.empty()) << number;
        EXPECT_EQ(SystemErrorText(std::error_code(number, std::generic_category())), text);
        if (russian) {
            EXPECT_FALSE(HasLatinLetters(text)) << number << ": " << text;
        }
    }
    // Without a Win32 error of its own, the runtime's text.
    EXPECT_EQ(SystemErrorText(EDOM), std::generic_category().message(EDOM));
    // A Win32 code in either form.
    EXPECT_EQ(SystemErrorText(std::error_code(ERROR_ACCESS_DENIED, std::system_category())),
              win::ErrorText(ERROR_ACCESS_DENIED));
}

// A language the system has no messages in gives way to the user's; a code no language has a
// text for is named by its number.
TEST(SystemErrorText, AMissingLanguageGivesWayToTheUsers) {
    const DWORD zulu = MAKELANGID(LANG_ZULU, SUBLANG_DEFAULT);
    EXPECT_EQ(win::ErrorTextIn(ERROR_PATH_NOT_FOUND, zulu), win::ErrorText(ERROR_PATH_NOT_FOUND));
    const std::string english =
        win::ErrorTextIn(ERROR_PATH_NOT_FOUND, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    EXPECT_TRUE(HasLatinLetters(english)) << english;
    EXPECT_EQ(win::ErrorText(0x2000ABCD), "Ошибка Windows 536914893");
}
#endif

}  // namespace
}  // namespace tolvek
