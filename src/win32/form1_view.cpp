// What the presenter reads from the Win32 window's controls and shows on them.
#include <string>

#include "platform/wide_text_win.h"
#include "win32/form1.h"

namespace tolvek::win32 {

// A multi-line edit's text has its lines joined by CR LF already; word wrap adds nothing.
std::string TForm1::Text(ControlId field) {
    return win::Utf8(controls_[window::IndexOf(field)]->Text());
}

int TForm1::ChosenItem(ControlId list) {
    const auto* box = dynamic_cast<const DropDownList*>(controls_[window::IndexOf(list)]);
    return box != nullptr ? box->Chosen() : -1;
}

bool TForm1::Checked(ControlId box) {
    const auto* check = dynamic_cast<const CheckBox*>(controls_[window::IndexOf(box)]);
    return check != nullptr && check->Checked();
}

std::optional<ControlId> TForm1::FocusedControl() {
    HWND focus = GetFocus();
    for (const window::ControlDescription& row : window::kControls)
        if (focus != nullptr && Control(row.id) == focus) return row.id;
    return std::nullopt;
}

void TForm1::Focus(ControlId control) {
    controls_[window::IndexOf(control)]->Focus();
}

void TForm1::ShowAbout(const std::string& about) {
    ShowText(ControlId::Memo1, about);
}

void TForm1::ShowText(ControlId field, const std::string& text) {
    controls_[window::IndexOf(field)]->SetText(win::Wide(text));
}

void TForm1::ShowSource(const std::string& path) {
    Edit1.SetText(win::Wide(path));
    // A new text shows its start; the caret at the end scrolls the file's name into view.
    Edit1.ShowEnd();
}

void TForm1::EnableCompile(bool enabled) {
    if (enabled == Button2.Enabled()) return;
    // A disabled button keeps no focus: it goes on to the next in Tab's order, Button3.
    if (!enabled && GetFocus() == Button2.Hwnd()) Button3.Focus();
    Button2.SetEnabled(enabled);
}

void TForm1::AppendLog(const std::string& lines) {
    Logs.Append(win::Wide(lines));
}

void TForm1::SetProgress(int position) {
    ProgressBar1.SetPosition(position);
}

void TForm1::SetCounter(const std::string& caption) {
    Label1.SetText(win::Wide(caption));
    FitCounter();
}

void TForm1::ScheduleDrain(int delayMs) {
    if (Hwnd() != nullptr) SetTimer(Hwnd(), kDrainTimer, static_cast<UINT>(delayMs), nullptr);
}

void TForm1::ShowError(const std::string& text) {
    MessageBoxW(Hwnd(), win::Wide(text).c_str(), win::Wide(window::kForm1.caption).c_str(),
                MB_OK | MB_ICONERROR);
}

}  // namespace tolvek::win32
