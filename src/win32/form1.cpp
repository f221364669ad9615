#include "win32/form1.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/wide_text_win.h"
#include "win32/shell_open.h"
#include "window/help_page.h"
#include "window/window_texts.h"

namespace tolvek::win32 {
namespace {

using window::ControlDescription;
using window::ControlKind;
using window::Describe;

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Painted double-buffered, the window and all its controls.
constexpr DWORD kFormExStyle = WS_EX_COMPOSITED;
// Control IDs begin above IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc
// on an edit and which the window ignores.
constexpr int kFirstControlId = 100;

}  // namespace

TForm1::TForm1(const Resolution& resolution)
    : TForm1(window::CompilerPresenter::Services(), resolution) {}

TForm1::TForm1(window::CompilerPresenter::Services services, const Resolution& resolution)
    : controls_{&GroupBox1,   &Button1,      &CheckBox1,   &ComboBox1,   &Edit1,
                &Edit2,       &Edit3,        &Edit4,       &Edit5,       &Edit6,
                &Edit7,       &Memo1,        &StaticText1, &StaticText2, &StaticText3,
                &StaticText4, &StaticText5,  &StaticText6, &StaticText7, &StaticText8,
                &GroupBox2,   &ProgressBar1, &Label1,      &Logs,        &StaticText10,
                &Button2,     &Button3},
      resolution_(resolution),
      presenter_(static_cast<window::CompilerView&>(*this), std::move(services)) {
    // Created at the system's position with the size of a 96 dpi screen; the layout then
    // takes the window's real resolution.
    Create({.windowClass = L"TForm1",
            .caption = win::Wide(window::kForm1.caption),
            .style = kFormStyle,
            .exStyle = kFormExStyle,
            .width = window::kForm1.clientWidth,
            .height = window::kForm1.clientHeight,
            .iconResource = 1});
    dpi_ = resolution_.OfWindow(Hwnd());
    CreateControls();
    Layout();
    AcceptDrops();
    // Before the first show: the top stays where the system placed it.
    CentreAcrossScreen();
}

TForm1::~TForm1() {
    // Before the fonts the controls draw with.
    DestroyQuietly();
}

int TForm1::Scaled(int pixels) const {
    return MulDiv(pixels, dpi_, 96);
}

void TForm1::CreateControls() {
    for (const ControlDescription& row : window::kControls) {
        win32::Control& control = *controls_[window::IndexOf(row.id)];
        // A label that keeps its right edge with its neighbours' draws its text against it,
        // whatever the font's width.
        control.Create({.parent = row.parent == ControlId::Form1 ? Hwnd() : Control(row.parent),
                        .id = kFirstControlId + static_cast<int>(row.id),
                        .text = win::Wide(row.caption),
                        .readOnly = (row.settings & window::kReadOnly) != 0,
                        .verticalScrollBar = (row.settings & window::kScrollBarAlways) != 0,
                        .alignRight = row.widen == window::Widen::ToTheLeft});
        Adopt(control);
    }
    for (const char* item : Describe(ControlId::ComboBox1).items)
        ComboBox1.AddItem(win::Wide(item));
    ComboBox1.Choose(0);
    ProgressBar1.SetMaximum(window::kProgressMaximum);
    ProgressBar1.SetPosition(0);
    Button1.onClick = [this] { Button1Click(); };
    Button2.onClick = [this] { Button2Click(); };
    Button3.onClick = [this] { Button3Click(); };

    tooltip_.Create(Hwnd());
    for (const ControlDescription& row : window::kControls)
        if (row.hint != nullptr) tooltip_.AddHint(Control(row.id), win::Wide(row.hint));
}

// Places every control for the window's resolution: positions, sizes and fonts scaled from
// 96 dpi, and the client area scaled.
void TForm1::Layout() {
    // The old fonts go once the controls have the new ones.
    FontSet oldFonts = std::move(fonts_);
    fonts_ = FontSet();
    SendMessageW(Hwnd(), WM_SETFONT,
                 reinterpret_cast<WPARAM>(fonts_.Tahoma(Scaled(window::kForm1.fontPixels))), FALSE);
    SetClientSize(Scaled(window::kForm1.clientWidth), Scaled(window::kForm1.clientHeight),
                  resolution_, dpi_);

    for (const ControlDescription& row : window::kControls) {
        win32::Control& control = *controls_[window::IndexOf(row.id)];
        control.SetFont(fonts_.Tahoma(Scaled(row.fontPixels)));
        const window::Rect& rect = row.rect;
        if (row.kind == ControlKind::DropDownList) {
            // The closed box's frame: 3 pixels each side at any resolution.
            const int frame = resolution_.SystemMetric(SM_CYEDGE, dpi_) + 1;
            ComboBox1.PlaceClosed(Scaled(rect.left), Scaled(rect.top), Scaled(rect.width),
                                  Scaled(rect.height), frame,
                                  Scaled(rect.height + 100) - Scaled(rect.height));
        } else {
            control.Place(Scaled(rect.left), Scaled(rect.top), Scaled(rect.width),
                          Scaled(rect.height));
        }
        FitCaption(row);
    }
    FitCounter();
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

// A caption that the font draws wider than its place widens its control, away from the edge
// its neighbours line up with, as far as the description allows.
void TForm1::FitCaption(const ControlDescription& row) {
    if (row.widen == window::Widen::No || (row.settings & window::kWidthFollowsCaption) != 0)
        return;
    win32::Control& control = *controls_[window::IndexOf(row.id)];
    int needed = control.TextWidth(win::Wide(row.caption));
    if (row.kind == ControlKind::CheckBox)
        needed += resolution_.SystemMetric(SM_CXMENUCHECK, dpi_) + Scaled(6);
    // Where Layout put it.
    int left = Scaled(row.rect.left);
    int right = left + Scaled(row.rect.width);
    if (needed <= right - left) return;
    if (row.widen == window::Widen::ToTheLeft)
        left = std::max(right - needed, Scaled(row.widenLimit));
    else
        right = std::min(left + needed, Scaled(row.widenLimit));
    control.Place(left, Scaled(row.rect.top), right - left, Scaled(row.rect.height));
}

// Label1 fits its caption: its left edge stays, its width follows the text, as far as the
// description allows.
void TForm1::FitCounter() {
    const window::Rect& rect = Describe(ControlId::Label1).rect;
    const int left = Scaled(rect.left);
    const int width = std::min(Label1.TextWidth(Label1.Text()),
                               Scaled(Describe(ControlId::Label1).widenLimit) - left);
    Label1.Place(left, Scaled(rect.top), width, Scaled(rect.height));
}

void TForm1::OnTimer(UINT_PTR id) {
    if (id != kDrainTimer) return;
    KillTimer(Hwnd(), kDrainTimer);
    presenter_.Drain();
}

void TForm1::OnDropFiles(const std::vector<std::wstring>& paths) {
    std::vector<std::string> utf8;
    for (const std::wstring& path : paths)
        utf8.push_back(win::Utf8(path));
    if (presenter_.Drop(utf8)) {
        OpenDialog1.SetFileName(win::Wide(presenter_.SourcePath()));
        SetForegroundWindow(Hwnd());
    }
}

void TForm1::OnDpiChanged(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    Layout();
    SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::OnClose() {
    presenter_.Close();
    KillTimer(Hwnd(), kDrainTimer);
    DestroyNow();
}

void TForm1::Button1Click() {
    if (const auto chosen = OpenDialog1.Choose(Hwnd())) presenter_.SourceChosen(win::Utf8(*chosen));
}

void TForm1::Button2Click() {
    presenter_.CompileClicked();
}

void TForm1::Button3Click() {
    // The page beside the program, wherever the program was started from.
    const std::filesystem::path page = window::HelpPagePath();
    const std::string name = win::Utf8(page.wstring());
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        ShowError(windowtext::HelpPageNotFound(name));
        return;
    }
    if (const unsigned long failure = OpenWithShell(Hwnd(), page.wstring()); failure != 0)
        ShowError(windowtext::HelpPageNotOpened(name, win::ErrorText(failure)));
}

bool TForm1::CompileRunning() const {
    return presenter_.CompileRunning();
}

bool TForm1::AwaitCompileEnd() const {
    return presenter_.AwaitWorkers(window::CompilerPresenter::kStopWaitOnClose);
}

}  // namespace tolvek::win32
