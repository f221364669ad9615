#include "win32/controls/form.h"

#include <shellapi.h>

#include <algorithm>
#include <stdexcept>

#include "platform/wide_text_win.h"
#include "win32/controls/button.h"
#include "window/window_centring.h"

namespace tolvek::win32 {
namespace {

HICON LoadIconSized(HINSTANCE instance, int resource, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric), 0));
}

std::vector<std::wstring> DroppedPaths(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::wstring> paths;
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(std::move(path));
    }
    DragFinish(drop);
    return paths;
}

}  // namespace

Form::~Form() {
    DestroyQuietly();
}

void Form::Create(const FormArgs& args) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    if (args.iconResource != 0) {
        windowClass.hIcon = LoadIconSized(instance, args.iconResource, SM_CXICON, SM_CYICON);
        windowClass.hIconSm = LoadIconSized(instance, args.iconResource, SM_CXSMICON, SM_CYSMICON);
    }
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = args.windowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error(win::LastErrorText());

    style_ = args.style;
    exStyle_ = args.exStyle;
    hwnd_ = CreateWindowExW(args.exStyle, args.windowClass, args.caption.c_str(), args.style,
                            CW_USEDEFAULT, CW_USEDEFAULT, args.width, args.height, nullptr, nullptr,
                            instance, this);
    if (hwnd_ == nullptr) throw std::runtime_error(win::LastErrorText());
    // The icon on the window and on its task-bar button.
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowClass.hIcon));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowClass.hIconSm));
}

void Form::Adopt(Control& control) {
    adopted_.push_back(&control);
}

void Form::AcceptDrops() {
    DragAcceptFiles(hwnd_, TRUE);
}

void Form::DestroyNow() {
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

void Form::DestroyQuietly() {
    if (hwnd_ == nullptr) return;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

// Where the frame drawn differs from the one computed (a window manager's, under wine), the
// outer size is corrected by what the client area came out as.
void Form::SetClientSize(int width, int height, const Resolution& resolution, int dpi) {
    RECT outer{0, 0, width, height};
    resolution.AdjustWindowRect(outer, style_, exStyle_, dpi);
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

void Form::CentreAcrossScreen() {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const int left = window::CenteredLeft(GetSystemMetrics(SM_CXSCREEN), outer.right - outer.left);
    SetWindowPos(hwnd_, nullptr, left, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Control* Form::Adopted(HWND hwnd) const {
    const auto found = std::find_if(
        adopted_.begin(), adopted_.end(),
        [hwnd](const Control* control) { return hwnd != nullptr && control->Hwnd() == hwnd; });
    return found == adopted_.end() ? nullptr : *found;
}

bool Form::PreTranslate(MSG& message) {
    if (hwnd_ == nullptr) return false;
    // Enter on a focused button clicks it, like Space; no button is the default.
    if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
        if (auto* button = dynamic_cast<Button*>(Adopted(message.hwnd))) {
            button->Click();
            return true;
        }
    }
    return IsDialogMessageW(hwnd_, &message) != FALSE;
}

LRESULT CALLBACK Form::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return form->OnMessage(message, wParam, lParam);
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (Control* control = Adopted(reinterpret_cast<HWND>(lParam)))
                control->OnCommand(HIWORD(wParam));
            return 0;
        case WM_TIMER:
            OnTimer(wParam);
            return 0;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_NEXTDLGCTL:
            NextControl(wParam, lParam);
            return 0;
        case WM_DROPFILES:
            OnDropFiles(DroppedPaths(reinterpret_cast<HDROP>(wParam)));
            return 0;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

// As a dialog does: the focus leaves with the window and comes back to the same control (after
// the open-file dialog, a message box, another program).
void Form::OnActivate(bool active) {
    if (!active) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) focusWhenInactive_ = focus;
        return;
    }
    HWND focus = focusWhenInactive_ != nullptr && IsWindow(focusWhenInactive_)
                     ? focusWhenInactive_
                     : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (focus != nullptr) SetFocus(focus);
}

// What a dialog does: the next or previous control in Tab's order, or the one named; an edit
// entered so has its text selected.
void Form::NextControl(WPARAM wParam, LPARAM lParam) {
    HWND next = LOWORD(lParam) != 0
                    ? reinterpret_cast<HWND>(wParam)
                    : GetNextDlgTabItem(hwnd_, GetFocus(), wParam != 0 ? TRUE : FALSE);
    if (next == nullptr) return;
    SetFocus(next);
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
}

}  // namespace tolvek::win32
