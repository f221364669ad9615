#pragma once

#include <array>

namespace tolvek::win32 {

// Every control of the window, by the name users and tests know it by. The value is its
// control ID; IDs begin above IDOK and IDCANCEL, which the dialog manager sends for Enter and
// Esc on an edit and which the window ignores.
enum class ControlId : int {
    GroupBox1 = 100,
    Button1,
    CheckBox1,
    ComboBox1,
    Edit1,
    Edit2,
    Edit3,
    Edit4,
    Edit5,
    Edit6,
    Edit7,
    Memo1,
    StaticText1,
    StaticText2,
    StaticText3,
    StaticText4,
    StaticText5,
    StaticText6,
    StaticText7,
    StaticText8,
    GroupBox2,
    ProgressBar1,
    Label1,
    Logs,
    StaticText10,
    Button2,
    Button3,
};

enum class ControlKind {
    GroupBox,
    PushButton,
    CheckBox,
    DropDownList,
    Edit,
    ReadOnlyEdit,
    Memo,
    LogMemo,
    StaticText,
    Counter,
    ProgressBar,
};

// How a caption wider than its place (a font wider than the one the layout was drawn in)
// finds room: the controls keep the edge their neighbours line up with.
enum class Widen { No, ToTheLeft, ToTheRight };

// One control as the layout places it: position and size in pixels at 96 dpi, relative to
// the parent's client area; `fontPixels` the character height of its font at 96 dpi.
struct ControlRow {
    ControlId id;
    ControlKind kind;
    ControlId parent;  // Form1 for the window itself
    int left, top, width, height;
    const wchar_t* text;
    int fontPixels;
    Widen widen;
    int widenLimit;  // how far the widened control may reach: its left or right edge
};

// The window itself, as a parent.
inline constexpr ControlId kForm1 = static_cast<ControlId>(0);

inline constexpr int kClientWidth = 910;
inline constexpr int kClientHeight = 653;
inline constexpr int kFontPixels = 11;
inline constexpr const wchar_t* kCaption = L".tolvek compiler";
inline constexpr const wchar_t* kButton3Hint = L"что всё это значит???";

// In creation order, which is the order Tab visits the focusable ones among their siblings.
// The labels of GroupBox1 keep their right edge at 492, with Button1's, and stay clear of the
// fields, which end at 324.
inline constexpr std::array<ControlRow, 27> kControls{{
    {ControlId::GroupBox1, ControlKind::GroupBox, kForm1, 16, 8, 529, 578, L"свойства словаря",
     kFontPixels, Widen::No, 0},
    {ControlId::Button1, ControlKind::PushButton, ControlId::GroupBox1, 338, 22, 154, 25,
     L"выбрать файл", kFontPixels, Widen::No, 0},
    {ControlId::CheckBox1, ControlKind::CheckBox, ControlId::GroupBox1, 330, 408, 185, 17,
     L"компилировать с мультимедиа", kFontPixels, Widen::ToTheRight, 527},
    {ControlId::ComboBox1, ControlKind::DropDownList, ControlId::GroupBox1, 139, 264, 185, 21, L"",
     kFontPixels, Widen::No, 0},
    {ControlId::Edit1, ControlKind::ReadOnlyEdit, ControlId::GroupBox1, 11, 24, 313, 21, L"",
     kFontPixels, Widen::No, 0},
    {ControlId::Edit2, ControlKind::Edit, ControlId::GroupBox1, 11, 64, 313, 21, L"", kFontPixels,
     Widen::No, 0},
    {ControlId::Edit3, ControlKind::Edit, ControlId::GroupBox1, 11, 104, 313, 21, L"", kFontPixels,
     Widen::No, 0},
    {ControlId::Edit4, ControlKind::Edit, ControlId::GroupBox1, 11, 144, 313, 21, L"", kFontPixels,
     Widen::No, 0},
    {ControlId::Edit5, ControlKind::Edit, ControlId::GroupBox1, 139, 184, 185, 21, L"", kFontPixels,
     Widen::No, 0},
    {ControlId::Edit6, ControlKind::Edit, ControlId::GroupBox1, 139, 224, 185, 21, L"", kFontPixels,
     Widen::No, 0},
    {ControlId::Edit7, ControlKind::Edit, ControlId::GroupBox1, 11, 304, 313, 21, L"", kFontPixels,
     Widen::No, 0},
    {ControlId::Memo1, ControlKind::Memo, ControlId::GroupBox1, 11, 344, 313, 161, L"", kFontPixels,
     Widen::No, 0},
    {ControlId::StaticText1, ControlKind::StaticText, ControlId::GroupBox1, 398, 68, 94, 17,
     L"автор(ы) словаря", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::StaticText2, ControlKind::StaticText, ControlId::GroupBox1, 358, 108, 134, 17,
     L"полное название словаря", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::StaticText3, ControlKind::StaticText, ControlId::GroupBox1, 346, 148, 146, 17,
     L"короткое название словаря", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::StaticText4, ControlKind::StaticText, ControlId::GroupBox1, 411, 188, 81, 17,
     L"символы ввода", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::StaticText5, ControlKind::StaticText, ControlId::GroupBox1, 403, 228, 89, 17,
     L"символы вывода", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::StaticText6, ControlKind::StaticText, ControlId::GroupBox1, 342, 268, 150, 17,
     L"кодировка исходного файла", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::StaticText7, ControlKind::StaticText, ControlId::GroupBox1, 441, 308, 51, 17,
     L"Ваше имя", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::StaticText8, ControlKind::StaticText, ControlId::GroupBox1, 438, 344, 54, 17,
     L"о словаре", kFontPixels, Widen::ToTheLeft, 330},
    {ControlId::GroupBox2, ControlKind::GroupBox, kForm1, 551, 8, 349, 578, L"компиляция",
     kFontPixels, Widen::No, 0},
    {ControlId::ProgressBar1, ControlKind::ProgressBar, ControlId::GroupBox2, 16, 24, 313, 21, L"",
     kFontPixels, Widen::No, 0},
    {ControlId::Label1, ControlKind::Counter, ControlId::GroupBox2, 192, 59, 24, 23, L"    ", 19,
     Widen::No, 0},
    {ControlId::Logs, ControlKind::LogMemo, ControlId::GroupBox2, 16, 104, 313, 401, L"",
     kFontPixels, Widen::No, 0},
    {ControlId::StaticText10, ControlKind::StaticText, ControlId::GroupBox2, 16, 81, 90, 17,
     L"логи компиляции", kFontPixels, Widen::ToTheRight, 329},
    {ControlId::Button2, ControlKind::PushButton, kForm1, 362, 472, 161, 41, L"компилировать", 16,
     Widen::No, 0},
    {ControlId::Button3, ControlKind::PushButton, kForm1, 807, 599, 95, 41, L"???", kFontPixels,
     Widen::No, 0},
}};

}  // namespace tolvek::win32
