#include "win32/form1.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/data_folders.h"
#include "platform/wide_text_win.h"
#include "win32/shell_execute_error.h"
#include "window/window_centring.h"

namespace tolvek::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr UINT_PTR kDrainTimer = 1;
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Painted double-buffered, the window and all its controls.
constexpr DWORD kFormExStyle = WS_EX_COMPOSITED;

const ControlRow& RowOf(ControlId id) {
    return *std::find_if(kControls.begin(), kControls.end(),
                         [id](const ControlRow& row) { return row.id == id; });
}

std::size_t IndexOf(ControlId id) {
    return static_cast<std::size_t>(static_cast<int>(id) - static_cast<int>(ControlId::GroupBox1));
}

std::wstring TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

std::string Utf8TextOf(HWND control) {
    return win::Utf8(TextOf(control));
}

// The class, styles and extended styles of each kind of control.
struct Kind {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
};

Kind KindOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::GroupBox:
            // The controls inside are its children; the dialog manager's Tab goes into it.
            return {WC_BUTTONW, BS_GROUPBOX, WS_EX_CONTROLPARENT};
        case ControlKind::PushButton:
            return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::CheckBox:
            return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case ControlKind::DropDownList:
            return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::Edit:
            return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::ReadOnlyEdit:
            return {WC_EDITW, ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::Memo:
            // Word wrap (no horizontal scrolling), no scroll bars, Enter a new line.
            return {WC_EDITW, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        case ControlKind::LogMemo:
            return {WC_EDITW, ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        case ControlKind::StaticText:
        case ControlKind::Counter:
            return {WC_STATICW, SS_LEFT | SS_NOPREFIX, WS_EX_TRANSPARENT};
        case ControlKind::ProgressBar:
            return {PROGRESS_CLASSW, 0, 0};
    }
    return {WC_STATICW, 0, 0};
}

// A group box's children send their notifications to it, and a multi-line edit its Tab too;
// the window handles them.
LRESULT CALLBACK ForwardToForm(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR form) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_NEXTDLGCTL:
            return SendMessageW(reinterpret_cast<HWND>(form), message, wParam, lParam);
        default:
            return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

// How wide `text` is in the control's own font.
int TextWidth(HWND control, const std::wstring& text) {
    HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

HFONT TahomaFont(int pixels) {
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

}  // namespace

TForm1::TForm1(const Resolution& resolution)
    : resolution_(resolution), presenter_(static_cast<window::CompilerView&>(*this)) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error(win::LastErrorText());

    // Created at the system's position with the size of a 96 dpi screen; the layout then
    // takes the window's real resolution.
    hwnd_ = CreateWindowExW(kFormExStyle, kWindowClass, kCaption, kFormStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, kClientWidth, kClientHeight, nullptr, nullptr, instance,
                            this);
    if (hwnd_ == nullptr) throw std::runtime_error(win::LastErrorText());
    dpi_ = resolution_.OfWindow(hwnd_);
    // The icon on the window and on its task-bar button.
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIconSm));
    CreateControls();
    Layout();
    DragAcceptFiles(hwnd_, TRUE);
    FormCreate();
}

TForm1::~TForm1() {
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (const auto& [pixels, font] : fonts_)
        DeleteObject(font);
}

HWND TForm1::Control(ControlId id) const {
    return controls_[IndexOf(id)];
}

int TForm1::Scaled(int pixels) const {
    return MulDiv(pixels, dpi_, 96);
}

void TForm1::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const ControlRow& row : kControls) {
        const Kind kind = KindOf(row.kind);
        HWND parent = row.parent == kForm1 ? hwnd_ : Control(row.parent);
        // A label that keeps its right edge with its neighbours' draws its text against it,
        // whatever the font's width.
        const DWORD align = row.widen == Widen::ToTheLeft ? SS_RIGHT : 0;
        HWND control = CreateWindowExW(
            kind.exStyle, kind.windowClass, row.text, WS_CHILD | WS_VISIBLE | kind.style | align, 0,
            0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance,
            nullptr);
        if (control == nullptr) throw std::runtime_error(win::LastErrorText());
        controls_[IndexOf(row.id)] = control;
        if (row.kind == ControlKind::GroupBox)
            SetWindowSubclass(control, ForwardToForm, 0, reinterpret_cast<DWORD_PTR>(hwnd_));
    }
    HWND combo = Control(ControlId::ComboBox1);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"UTF-8"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"ANSI"));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(Control(ControlId::ProgressBar1), PBM_SETRANGE32, 0, 100);
    SendMessageW(Control(ControlId::ProgressBar1), PBM_SETPOS, 0, 0);
    // The log has no length limit but memory.
    SendMessageW(Control(ControlId::Logs), EM_SETLIMITTEXT, 0, 0);
    SendMessageW(Control(ControlId::Memo1), EM_SETLIMITTEXT, 0, 0);

    // The one hint: Button3's, while the pointer rests on it.
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
    if (tooltip_ != nullptr) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(Control(ControlId::Button3));
        tool.lpszText = const_cast<wchar_t*>(kButton3Hint);
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Places every control for the window's resolution: positions, sizes and fonts scaled from
// 96 dpi, and the client area 910 x 653 scaled.
void TForm1::Layout() {
    // The old fonts go once the controls have the new ones.
    std::map<int, HFONT> oldFonts;
    oldFonts.swap(fonts_);
    for (const ControlRow& row : kControls)
        if (!fonts_.contains(row.fontPixels))
            fonts_[row.fontPixels] = TahomaFont(Scaled(row.fontPixels));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.at(kFontPixels)), FALSE);

    SetClientSize(Scaled(kClientWidth), Scaled(kClientHeight));

    for (const ControlRow& row : kControls) {
        HWND control = Control(row.id);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.at(row.fontPixels)),
                     FALSE);
        int height = Scaled(row.height);
        // A drop-down list's height is its list's; the closed box is as high as its items.
        if (row.kind == ControlKind::DropDownList) height = Scaled(row.height + 100);
        SetWindowPos(control, nullptr, Scaled(row.left), Scaled(row.top), Scaled(row.width), height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (row.kind == ControlKind::DropDownList) {
            // The closed box's height is its selection field's plus the frame, 3 pixels each
            // side at any resolution.
            const int frame = resolution_.SystemMetric(SM_CYEDGE, dpi_) + 1;
            SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                         Scaled(row.height) - 2 * frame);
        }
        FitCaption(row);
    }
    FitCounter(TextOf(Control(ControlId::Label1)));
    for (const auto& [pixels, font] : oldFonts)
        DeleteObject(font);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// The outer size for the resolution's frame; where the frame drawn differs from the one
// computed (a window manager's, under wine), corrected by what the client area came out as.
void TForm1::SetClientSize(int width, int height) {
    RECT outer{0, 0, width, height};
    resolution_.AdjustWindowRect(outer, kFormStyle, kFormExStyle, dpi_);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SetWindowPos(hwnd_, nullptr, 0, 0, outerWidth, outerHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(hwnd_, &client);
        if (client.right == width && client.bottom == height) return;
        outerWidth += width - client.right;
        outerHeight += height - client.bottom;
    }
}

// A caption that the font draws wider than its place widens its control, away from the edge
// its neighbours line up with, as far as the layout allows.
void TForm1::FitCaption(const ControlRow& row) {
    if (row.widen == Widen::No) return;
    HWND control = Control(row.id);
    int needed = TextWidth(control, row.text);
    if (row.kind == ControlKind::CheckBox)
        needed += resolution_.SystemMetric(SM_CXMENUCHECK, dpi_) + Scaled(6);
    // Where Layout put it.
    int left = Scaled(row.left);
    int right = left + Scaled(row.width);
    if (needed <= right - left) return;
    if (row.widen == Widen::ToTheLeft)
        left = std::max(right - needed, Scaled(row.widenLimit));
    else
        right = std::min(left + needed, Scaled(row.widenLimit));
    SetWindowPos(control, nullptr, left, Scaled(row.top), right - left, Scaled(row.height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Before the first show: the window's left edge centres its outer width across the primary
// screen; the top stays where the system placed it.
void TForm1::FormCreate() {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const int left = window::CenteredLeft(GetSystemMetrics(SM_CXSCREEN), outer.right - outer.left);
    SetWindowPos(hwnd_, nullptr, left, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TForm1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm1*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return form->OnMessage(message, wParam, lParam);
}

LRESULT TForm1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (lParam != 0) CommandFrom(static_cast<ControlId>(LOWORD(wParam)), HIWORD(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == kDrainTimer) {
                KillTimer(hwnd_, kDrainTimer);
                presenter_.Drain();
            }
            return 0;
        case WM_ACTIVATE:
            // As a dialog does: the focus leaves with the window and comes back to the same
            // control (after the open-file dialog, a message box, another program).
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(hwnd_, focus)) focusWhenInactive_ = focus;
            } else {
                HWND focus = focusWhenInactive_ != nullptr && IsWindow(focusWhenInactive_)
                                 ? focusWhenInactive_
                                 : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
                if (focus != nullptr) SetFocus(focus);
            }
            return 0;
        case WM_NEXTDLGCTL: {
            // What a dialog does: the next or previous control in Tab's order, or the one
            // named; an edit entered so has its text selected.
            HWND next = LOWORD(lParam) != 0
                            ? reinterpret_cast<HWND>(wParam)
                            : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0 ? TRUE : FALSE);
            if (next == nullptr) return 0;
            SetFocus(next);
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageW(next, EM_SETSEL, 0, -1);
            return 0;
        }
        case WM_DROPFILES:
            DropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            Layout();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            Close();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void TForm1::CommandFrom(ControlId id, int code) {
    if (code != BN_CLICKED) return;
    switch (id) {
        case ControlId::Button1:
            Button1Click();
            break;
        case ControlId::Button2:
            Button2Click();
            break;
        case ControlId::Button3:
            Button3Click();
            break;
        default:
            break;
    }
}

bool TForm1::PreTranslate(MSG& message) {
    if (hwnd_ == nullptr) return false;
    // Enter on a focused button clicks it, like Space; no button is the default.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
        IsPushButton(message.hwnd)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    return IsDialogMessageW(hwnd_, &message) != FALSE;
}

// One of the window's own push buttons, which Enter clicks when it has the focus.
bool TForm1::IsPushButton(HWND hwnd) const {
    return std::any_of(kControls.begin(), kControls.end(), [&](const ControlRow& row) {
        return row.kind == ControlKind::PushButton && Control(row.id) == hwnd;
    });
}

void TForm1::Button1Click() {
    // The system's dialog with no settings of its own: every file, its own title and folder.
    std::vector<wchar_t> name(32768, L'\0');
    std::copy(openFileName_.begin(), openFileName_.end(), name.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) return;
    openFileName_ = name.data();
    presenter_.SourceChosen(win::Utf8(openFileName_));
}

void TForm1::Button2Click() {
    presenter_.CompileClicked();
}

void TForm1::Button3Click() {
    // The page beside the program, wherever the program was started from.
    std::filesystem::path page = ProgramDataFile("help/help.html");
    page.make_preferred();
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        ShowError("Страница справки не найдена: " + win::Utf8(page.wstring()));
        return;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(hwnd_, L"open", page.c_str(), nullptr, nullptr, SW_RESTORE));
    // Values up to 32 are the shell's failures; it has shown nothing of its own then.
    if (result <= 32)
        ShowError("Не удалось открыть страницу справки " + win::Utf8(page.wstring()) + ": " +
                  win::ErrorText(win::ShellExecuteError(result)));
}

void TForm1::DropFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> paths;
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(win::Utf8(path));
    }
    DragFinish(drop);
    if (presenter_.Drop(paths)) {
        openFileName_ = win::Wide(presenter_.SourcePath());
        SetForegroundWindow(hwnd_);
    }
}

void TForm1::Close() {
    presenter_.Close();
    KillTimer(hwnd_, kDrainTimer);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

bool TForm1::CompileRunning() const {
    return presenter_.CompileRunning();
}

bool TForm1::AwaitCompileEnd(std::chrono::milliseconds limit) const {
    return presenter_.AwaitWorkers(limit);
}

window::WindowFields TForm1::ReadFields() {
    window::WindowFields fields;
    fields.properties.author = Utf8TextOf(Control(ControlId::Edit2));
    fields.properties.fullName = Utf8TextOf(Control(ControlId::Edit3));
    fields.properties.shortName = Utf8TextOf(Control(ControlId::Edit4));
    fields.properties.inputSymbols = Utf8TextOf(Control(ControlId::Edit5));
    fields.properties.outputSymbols = Utf8TextOf(Control(ControlId::Edit6));
    fields.properties.compiledBy = Utf8TextOf(Control(ControlId::Edit7));
    // A multi-line edit's text has its lines joined by CR LF already; word wrap adds nothing.
    fields.properties.about = Utf8TextOf(Control(ControlId::Memo1));
    fields.encodingIndex =
        static_cast<int>(SendMessageW(Control(ControlId::ComboBox1), CB_GETCURSEL, 0, 0));
    fields.multimedia =
        SendMessageW(Control(ControlId::CheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return fields;
}

void TForm1::ShowAbout(const std::string& about) {
    SetWindowTextW(Control(ControlId::Memo1), win::Wide(about).c_str());
}

void TForm1::ShowProperties(const DictionaryProperties& properties) {
    SetWindowTextW(Control(ControlId::Edit2), win::Wide(properties.author).c_str());
    SetWindowTextW(Control(ControlId::Edit3), win::Wide(properties.fullName).c_str());
    SetWindowTextW(Control(ControlId::Edit4), win::Wide(properties.shortName).c_str());
    SetWindowTextW(Control(ControlId::Edit5), win::Wide(properties.inputSymbols).c_str());
    SetWindowTextW(Control(ControlId::Edit6), win::Wide(properties.outputSymbols).c_str());
    SetWindowTextW(Control(ControlId::Edit7), win::Wide(properties.compiledBy).c_str());
    ShowAbout(properties.about);
}

void TForm1::ShowSource(const std::string& path) {
    HWND edit1 = Control(ControlId::Edit1);
    SetWindowTextW(edit1, win::Wide(path).c_str());
    // A new text shows its start; the caret at the end scrolls the file's name into view.
    const int end = GetWindowTextLengthW(edit1);
    SendMessageW(edit1, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(edit1, EM_SCROLLCARET, 0, 0);
}

void TForm1::EnableCompile(bool enabled) {
    HWND button = Control(ControlId::Button2);
    if (enabled == (IsWindowEnabled(button) != FALSE)) return;
    if (!enabled) {
        // A disabled button keeps no focus: it goes on to Button3, and comes back with the
        // button unless the user moved it meanwhile, so Space or Enter compiles again.
        focusBackToButton2_ = GetFocus() == button;
        if (focusBackToButton2_) SetFocus(Control(ControlId::Button3));
        EnableWindow(button, FALSE);
        focusWhileCompiling_ = GetFocus();
        return;
    }
    EnableWindow(button, TRUE);
    if (!focusBackToButton2_) return;
    focusBackToButton2_ = false;
    if (GetFocus() == focusWhileCompiling_) SetFocus(button);
}

void TForm1::AppendLog(const std::string& lines) {
    HWND logs = Control(ControlId::Logs);
    const std::wstring text = win::Wide(lines);
    const int end = GetWindowTextLengthW(logs);
    SendMessageW(logs, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(logs, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(logs, EM_SCROLLCARET, 0, 0);
}

void TForm1::SetProgress(int position) {
    SendMessageW(Control(ControlId::ProgressBar1), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TForm1::SetCounter(const std::string& caption) {
    const std::wstring text = win::Wide(caption);
    SetWindowTextW(Control(ControlId::Label1), text.c_str());
    FitCounter(text);
}

// Label1 fits its caption: its left edge stays, its width follows the text.
void TForm1::FitCounter(const std::wstring& caption) {
    const ControlRow& row = RowOf(ControlId::Label1);
    HWND label = Control(ControlId::Label1);
    SetWindowPos(label, nullptr, Scaled(row.left), Scaled(row.top), TextWidth(label, caption),
                 Scaled(row.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::ScheduleDrain(int delayMs) {
    if (hwnd_ != nullptr) SetTimer(hwnd_, kDrainTimer, static_cast<UINT>(delayMs), nullptr);
}

void TForm1::ShowError(const std::string& text) {
    MessageBoxW(hwnd_, win::Wide(text).c_str(), kCaption, MB_OK | MB_ICONERROR);
}

}  // namespace tolvek::win32
