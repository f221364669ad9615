// The Win32 window as a person meets it, in this process, at the screen's resolution: where each
// control stands and what it says, the keyboard's order, the hint, and a compile driven through
// the controls. Runs on an X server under wine (form1_x_server_test.sh), at 96 and 144 dpi.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/wide_text_win.h"
#include "self_named_sources.h"
#include "shell_drop.h"
#include "test_support.h"
#include "win32/form1.h"
#include "win32/resolution.h"
#include "window/window_centring.h"
#include "window_dictionaries.h"

namespace tolvek::win32 {
namespace {

namespace fs = std::filesystem;
using test::Query;
using test::Rows;

// The window's layout at 96 dpi, as drawn: left and top relative to the parent's client area.
struct Expected {
    ControlId id;
    const wchar_t* windowClass;
    int left, top, width, height;
    const wchar_t* caption;
    int fontPixels;
};

const Expected kLayout[] = {
    {ControlId::GroupBox1, L"Button", 16, 8, 529, 578, L"свойства словаря", 11},
    {ControlId::Button1, L"Button", 338, 22, 154, 25, L"выбрать файл", 11},
    {ControlId::CheckBox1, L"Button", 330, 408, 185, 17, L"компилировать с мультимедиа", 11},
    {ControlId::ComboBox1, L"ComboBox", 139, 264, 185, 21, L"UTF-8", 11},
    {ControlId::Edit1, L"Edit", 11, 24, 313, 21, L"", 11},
    {ControlId::Edit2, L"Edit", 11, 64, 313, 21, L"", 11},
    {ControlId::Edit3, L"Edit", 11, 104, 313, 21, L"", 11},
    {ControlId::Edit4, L"Edit", 11, 144, 313, 21, L"", 11},
    {ControlId::Edit5, L"Edit", 139, 184, 185, 21, L"", 11},
    {ControlId::Edit6, L"Edit", 139, 224, 185, 21, L"", 11},
    {ControlId::Edit7, L"Edit", 11, 304, 313, 21, L"", 11},
    {ControlId::Memo1, L"Edit", 11, 344, 313, 161, L"", 11},
    {ControlId::StaticText1, L"Static", 398, 68, 94, 17, L"автор(ы) словаря", 11},
    {ControlId::StaticText2, L"Static", 358, 108, 134, 17, L"полное название словаря", 11},
    {ControlId::StaticText3, L"Static", 346, 148, 146, 17, L"короткое название словаря", 11},
    {ControlId::StaticText4, L"Static", 411, 188, 81, 17, L"символы ввода", 11},
    {ControlId::StaticText5, L"Static", 403, 228, 89, 17, L"символы вывода", 11},
    {ControlId::StaticText6, L"Static", 342, 268, 150, 17, L"кодировка исходного файла", 11},
    {ControlId::StaticText7, L"Static", 441, 308, 51, 17, L"Ваше имя", 11},
    {ControlId::StaticText8, L"Static", 438, 344, 54, 17, L"о словаре", 11},
    {ControlId::GroupBox2, L"Button", 551, 8, 349, 578, L"компиляция", 11},
    {ControlId::ProgressBar1, L"msctls_progress32", 16, 24, 313, 21, L"", 11},
    {ControlId::Label1, L"Static", 192, 59, 24, 23, L"    ", 19},
    {ControlId::Logs, L"Edit", 16, 104, 313, 401, L"", 11},
    {ControlId::StaticText10, L"Static", 16, 81, 90, 17, L"логи компиляции", 11},
    {ControlId::Button2, L"Button", 362, 472, 161, 41, L"компилировать", 16},
    {ControlId::Button3, L"Button", 807, 599, 95, 41, L"???", 11},
};

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

// The rectangle relative to the parent's client area.
RECT RectInParent(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW font{};
    auto handle = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    if (handle != nullptr) GetObjectW(handle, sizeof font, &font);
    return font;
}

// Runs the window's messages until `done` or the time is up.
template <class Done>
bool PumpUntil(TForm1& form, Done done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (form.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return true;
}

void InitCommonControls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

class Win32Window : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InitCommonControls(); }
    int Scaled(int pixels) const { return MulDiv(pixels, form.Dpi(), 96); }
    // Compiles go into a folder of the test's own, under its clock.
    test::WindowDictionaries made;
    TForm1 form{made.Services()};
};

// The client area 910 x 653 at 96 dpi, scaled.
void ExpectClientAreaScaled(const TForm1& form) {
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, MulDiv(910, form.Dpi(), 96));
    EXPECT_EQ(client.bottom, MulDiv(653, form.Dpi(), 96));
}

TEST_F(Win32Window, TheWindowIsFixedAndCentredWithItsClientAreaScaled) {
    ExpectClientAreaScaled(form);
    EXPECT_EQ(TextOf(form.Handle()), L".tolvek compiler");
    const auto style = GetWindowLongPtrW(form.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    EXPECT_EQ(outer.left,
              window::CenteredLeft(GetSystemMetrics(SM_CXSCREEN), outer.right - outer.left));
    EXPECT_NE(SendMessageW(form.Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(form.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

// Every control where the layout puts it, at the window's resolution, with its caption and font.
void ExpectLayout(const TForm1& form) {
    auto Scaled = [&](int pixels) { return MulDiv(pixels, form.Dpi(), 96); };
    // Rounding at other resolutions, and a drop-down list's height, which follows its items.
    const int slack = form.Dpi() == 96 ? 0 : 1;
    for (const Expected& e : kLayout) {
        SCOPED_TRACE(static_cast<int>(e.id));
        HWND control = form.Control(e.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), e.windowClass);
        EXPECT_EQ(TextOf(control), e.caption);
        const RECT rect = RectInParent(control);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        EXPECT_NEAR(rect.top, Scaled(e.top), slack);
        EXPECT_NEAR(height, Scaled(e.height), e.id == ControlId::ComboBox1 ? slack + 1 : slack);
        const LOGFONTW font = FontOf(control);
        EXPECT_STREQ(font.lfFaceName, L"Tahoma");
        EXPECT_EQ(-font.lfHeight, Scaled(e.fontPixels));
        const std::wstring_view name = ClassOf(control);
        if (e.id == ControlId::Label1) {
            // Sized to its text; the left edge fixed.
            EXPECT_EQ(rect.left, Scaled(e.left));
        } else if (name == L"Static" || e.id == ControlId::CheckBox1) {
            // A caption may need more room in the font at hand than in the one the layout was
            // drawn in; it takes it on the side away from its neighbours' common edge.
            EXPECT_GE(width, Scaled(e.width) - slack);
            if (e.id == ControlId::StaticText10 || e.id == ControlId::CheckBox1)
                EXPECT_NEAR(rect.left, Scaled(e.left), slack);
            else
                EXPECT_NEAR(rect.right, Scaled(e.left + e.width), slack);
        } else {
            EXPECT_NEAR(rect.left, Scaled(e.left), slack);
            EXPECT_NEAR(width, Scaled(e.width), slack);
        }
    }
    // The labels' right edges line up with Button1's.
    EXPECT_EQ(RectInParent(form.Control(ControlId::StaticText1)).right,
              RectInParent(form.Control(ControlId::Button1)).right);
}

TEST_F(Win32Window, EveryControlStandsWhereTheLayoutPutsItWithItsCaptionAndFont) {
    ExpectLayout(form);
}

// Where the system has none of the later resolution services (Windows 7), the window takes the
// system's resolution and lays itself out for it the same way.
TEST(Win32WindowOnWindows7, TakesTheSystemsResolutionAndTheSameLayout) {
    InitCommonControls();
    const Resolution windows7 = Resolution::OfWindows7();
    TForm1 form(windows7);
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(form.Dpi(), systemDpi);
    ExpectClientAreaScaled(form);
    ExpectLayout(form);
}

// Moved to a monitor of another resolution, the window lays itself out again for it.
TEST_F(Win32Window, AnotherResolutionScalesTheWholeLayout) {
    const int to = form.Dpi() == 96 ? 144 : 96;
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(to, to),
                 reinterpret_cast<LPARAM>(&outer));
    ASSERT_EQ(form.Dpi(), to);
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, Scaled(910));
    EXPECT_EQ(client.bottom, Scaled(653));
    for (const ControlId id : {ControlId::Button2, ControlId::Memo1, ControlId::Logs}) {
        const Expected& e = *std::find_if(std::begin(kLayout), std::end(kLayout),
                                          [id](const Expected& x) { return x.id == id; });
        const RECT rect = RectInParent(form.Control(id));
        EXPECT_EQ(rect.left, Scaled(e.left));
        EXPECT_EQ(rect.bottom - rect.top, Scaled(e.height));
        EXPECT_EQ(-FontOf(form.Control(id)).lfHeight, Scaled(e.fontPixels));
    }
}

TEST_F(Win32Window, ControlsBehaveAsTheirKindsSay) {
    auto style = [&](ControlId id) { return GetWindowLongPtrW(form.Control(id), GWL_STYLE); };
    EXPECT_TRUE(style(ControlId::Edit1) & ES_READONLY);
    EXPECT_FALSE(style(ControlId::Edit2) & ES_READONLY);
    EXPECT_TRUE(style(ControlId::Logs) & ES_READONLY);
    EXPECT_TRUE(style(ControlId::Logs) & WS_VSCROLL);
    EXPECT_FALSE(style(ControlId::Memo1) & (WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL));
    EXPECT_TRUE(style(ControlId::Memo1) & ES_WANTRETURN);
    EXPECT_EQ(style(ControlId::ComboBox1) & 3, CBS_DROPDOWNLIST);
    HWND combo = form.Control(ControlId::ComboBox1);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
    wchar_t item[16] = {};
    SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, L"ANSI");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(form.Control(ControlId::CheckBox1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(form.Control(ControlId::ProgressBar1), PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(style(ControlId::Button2) & BS_TYPEMASK, BS_PUSHBUTTON);  // not the default
}

TEST_F(Win32Window, TabVisitsTheFocusableControlsInTheirOrder) {
    const ControlId order[] = {ControlId::Button1, ControlId::CheckBox1, ControlId::ComboBox1,
                               ControlId::Edit1,   ControlId::Edit2,     ControlId::Edit3,
                               ControlId::Edit4,   ControlId::Edit5,     ControlId::Edit6,
                               ControlId::Edit7,   ControlId::Memo1,     ControlId::Logs,
                               ControlId::Button2, ControlId::Button3,   ControlId::Button1};
    HWND at = form.Control(order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        at = GetNextDlgTabItem(form.Handle(), at, FALSE);
        EXPECT_EQ(at, form.Control(order[i])) << "step " << i;
    }
    // The memos take Tab for the focus, not as text, though a group box is their parent.
    ShowWindow(form.Handle(), SW_SHOW);
    SetForegroundWindow(form.Handle());
    for (const auto& [from, to] : {std::pair{ControlId::Memo1, ControlId::Logs},
                                   std::pair{ControlId::Logs, ControlId::Button2}}) {
        SetFocus(form.Control(from));
        PostMessageW(form.Control(from), WM_KEYDOWN, VK_TAB, 0);
        EXPECT_TRUE(PumpUntil(
            form, [&] { return GetFocus() == form.Control(to); }, std::chrono::seconds(5)))
            << static_cast<int>(from);
    }
    EXPECT_EQ(TextOf(form.Control(ControlId::Memo1)), L"");
}

TEST_F(Win32Window, Button3AloneCarriesTheHint) {
    HWND tooltip = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM found) {
            if (ClassOf(hwnd) == TOOLTIPS_CLASSW) *reinterpret_cast<HWND*>(found) = hwnd;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[80] = {};
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = form.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(form.Control(ControlId::Button3));
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"что всё это значит???");
}

// A path longer than the field shows its end, the file's name, however it was chosen.
TEST_F(Win32Window, ALongSourcePathShowsTheFileName) {
    test::TempDir dir;
    const fs::path folder = dir.path() / std::wstring(120, L'п');
    fs::create_directory(folder);
    const fs::path source = folder / L"словарь.txt";
    test::WriteFile(source, "кот\nдомашнее животное\n-\n");
    ShowWindow(form.Handle(), SW_SHOW);
    HWND edit1 = form.Control(ControlId::Edit1);
    DropFile(form.Handle(), source.wstring());
    ASSERT_TRUE(PumpUntil(form, [&] { return fs::path(TextOf(edit1)) == source; }));
    // For a single-line edit: the first character shown.
    EXPECT_GT(SendMessageW(edit1, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // The last character's left edge is inside the field.
    const int length = GetWindowTextLengthW(edit1);
    const LRESULT last = SendMessageW(edit1, EM_POSFROMCHAR, length - 1, 0);
    RECT client{};
    GetClientRect(edit1, &client);
    EXPECT_GE(static_cast<short>(LOWORD(last)), 0);
    EXPECT_LT(static_cast<short>(LOWORD(last)), client.right);
}

// What the window filled in from one dictionary is replaced by the next one's, or emptied when
// that one names nothing; a field the user typed into keeps the user's text.
TEST_F(Win32Window, FilledFieldsFollowTheNextSource) {
    test::TempDir dir;
    const test::SelfNamedSources sources(dir.path());
    const fs::path& ifo = sources.stardict;
    const fs::path& dsl = sources.dsl;
    ShowWindow(form.Handle(), SW_SHOW);
    HWND edit1 = form.Control(ControlId::Edit1);
    HWND edit2 = form.Control(ControlId::Edit2);
    const auto fields = [&] {
        return std::vector<std::wstring>{TextOf(edit2), TextOf(form.Control(ControlId::Edit3)),
                                         TextOf(form.Control(ControlId::Memo1))};
    };
    const auto choose = [&](const fs::path& source) {
        DropFile(form.Handle(), source.wstring());
        return PumpUntil(form, [&] { return fs::path(TextOf(edit1)) == source; });
    };
    using Fields = std::vector<std::wstring>;
    ASSERT_TRUE(choose(ifo));
    EXPECT_EQ(fields(), (Fields{L"Stardicter", L"Slovník cizích slov", L"Jedna\r\ndvě"}));
    ASSERT_TRUE(choose(dsl));
    EXPECT_EQ(fields(), (Fields{L"", L"Мой словарь", L""}));
    ASSERT_TRUE(choose(ifo));
    // The user types over the author the dictionary gave.
    SendMessageW(edit2, EM_SETSEL, 0, -1);
    SendMessageW(edit2, WM_CHAR, L'Я', 1);
    ASSERT_TRUE(choose(dsl));
    EXPECT_EQ(fields(), (Fields{L"Я", L"Мой словарь", L""}));
}

// The compile button pressed from the keyboard hands the focus on while it is off, and gets it
// back with the compile's end, unless the user put it elsewhere meanwhile.
TEST_F(Win32Window, TheFocusComesBackToTheCompileButtonWhereItLeftIt) {
    test::TempDir dir;
    const fs::path source = dir / "словарь.txt";
    test::WriteFile(source, "кот\nдомашнее животное\n-\n");
    ShowWindow(form.Handle(), SW_SHOW);
    SetForegroundWindow(form.Handle());
    DropFile(form.Handle(), source.wstring());
    HWND edit1 = form.Control(ControlId::Edit1);
    ASSERT_TRUE(PumpUntil(form, [&] { return !TextOf(edit1).empty(); }));
    HWND button2 = form.Control(ControlId::Button2);
    HWND edit2 = form.Control(ControlId::Edit2);
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved to Edit2" : "left alone");
        SetFocus(button2);
        ASSERT_EQ(GetFocus(), button2);
        const std::size_t logged = TextOf(form.Control(ControlId::Logs)).size();
        SendMessageW(button2, BM_CLICK, 0, 0);
        ASSERT_FALSE(IsWindowEnabled(button2));
        EXPECT_EQ(GetFocus(), form.Control(ControlId::Button3));
        if (moved) SetFocus(edit2);
        ASSERT_TRUE(PumpUntil(form, [&] {
            return IsWindowEnabled(button2) && !form.CompileRunning() &&
                   TextOf(form.Control(ControlId::Logs)).find(L"Файл словаря: ", logged) !=
                       std::wstring::npos;
        }));
        EXPECT_EQ(GetFocus(), moved ? edit2 : button2);
    }
}

// The whole way a person goes: a source chosen (dropped here; the open-file dialog is the
// X server test's), the fields filled, the compile clicked, the log read.
TEST_F(Win32Window, ACompileThroughTheControlsWritesTheDictionaryAndSaysWhere) {
    test::TempDir dir;
    const fs::path source = dir / "словарь.txt";
    test::WriteFile(source, "кот\nдомашнее животное\n-\nпёс\nдруг человека\n-\n");
    ShowWindow(form.Handle(), SW_SHOW);
    DropFile(form.Handle(), source.wstring());
    HWND edit1 = form.Control(ControlId::Edit1);
    ASSERT_TRUE(PumpUntil(form, [&] { return !TextOf(edit1).empty(); }));
    EXPECT_EQ(fs::path(TextOf(edit1)), source);
    // Each field a text of its own, so that no two can be read into each other's place.
    SetWindowTextW(form.Control(ControlId::Edit2), L"Автор");
    SetWindowTextW(form.Control(ControlId::Edit3), L"Полное имя");
    SetWindowTextW(form.Control(ControlId::Edit4), L"Короткое");
    SetWindowTextW(form.Control(ControlId::Edit5), L"абв");
    SetWindowTextW(form.Control(ControlId::Edit6), L"xyz");
    SetWindowTextW(form.Control(ControlId::Edit7), L"Составитель");
    SetWindowTextW(form.Control(ControlId::Memo1), L"строка \"одна\"\r\nдве");

    SendMessageW(form.Control(ControlId::Button2), BM_CLICK, 0, 0);
    HWND logs = form.Control(ControlId::Logs);
    HWND button2 = form.Control(ControlId::Button2);
    ASSERT_TRUE(PumpUntil(form, [&] {
        return TextOf(logs).find(L"Файл словаря: ") != std::wstring::npos &&
               IsWindowEnabled(button2);
    })) << win::Utf8(TextOf(logs));

    EXPECT_EQ(TextOf(form.Control(ControlId::Memo1)), L"строка &quot;одна&quot;\r\nдве");
    const std::wstring log = TextOf(logs);
    EXPECT_NE(log.find(L"Всё готово.\r\n"), std::wstring::npos);
    const std::size_t at = log.find(L"Файл словаря: ") + std::wstring(L"Файл словаря: ").size();
    const fs::path file = log.substr(at, log.find(L"\r\n", at) - at);
    ASSERT_TRUE(fs::is_regular_file(file)) << file.string();
    EXPECT_EQ(file.parent_path(), made.Folder());
    EXPECT_EQ(Query(file, "SELECT word FROM words ORDER BY rowid"), (Rows{{"КОТ"}, {"ПЁС"}}));
    EXPECT_EQ(Query(file,
                    "SELECT author_name, full_caption, short_caption, symbols_input, "
                    "symbols_output, who_made_it, dictionary_about FROM properties"),
              (Rows{{"Автор", "Полное имя", "Короткое", "абв", "xyz", "Составитель",
                     "строка &quot;одна&quot;\r\nдве"}}));
    EXPECT_EQ(SendMessageW(form.Control(ControlId::ProgressBar1), PBM_GETPOS, 0, 0), 0);
}

}  // namespace
}  // namespace tolvek::win32
