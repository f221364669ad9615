#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace tolvek::window {

// Every control of the window, by the name users and tests know it by, in the order the
// description lists them; Form1, the window itself, is the parent of the outermost ones.
enum class ControlId : int {
    GroupBox1,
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
    Form1,
};

inline constexpr std::size_t kControlCount = static_cast<std::size_t>(ControlId::Form1);

constexpr std::size_t IndexOf(ControlId id) {
    return static_cast<std::size_t>(id);
}

enum class ControlKind {
    GroupBox,
    PushButton,
    CheckBox,
    DropDownList,
    Edit,   // one line
    Memo,   // several lines, word-wrapped; Enter starts a new line where one can type
    Label,  // a caption, no focus
    ProgressBar,
};

// What a control does beyond what its kind implies.
enum Setting : unsigned {
    kNoSettings = 0,
    kReadOnly = 1,             // its text can be selected and copied, not changed
    kScrollBarAlways = 2,      // a vertical scroll bar whether the text needs it or not
    kWidthFollowsCaption = 4,  // its caption changes while the window runs (the entry counter)
};

// The part of a compile's request that a field gives when the compile button is pressed.
enum class Feeds {
    Nothing,
    Author,
    FullName,
    ShortName,
    InputSymbols,
    OutputSymbols,
    CompiledBy,
    About,
    Encoding,    // the chosen item of kEncodingItems
    Multimedia,  // checked or not
};

// How a caption wider than its place (a font wider than the one the layout was drawn in) finds
// room: the control keeps the edge its neighbours line up with and grows the other way, up to
// its limit.
enum class Widen { No, ToTheLeft, ToTheRight };

// A rectangle in pixels at 96 dpi, relative to the parent's client area.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The window's default character height at 96 dpi.
inline constexpr int kFontPixels = 11;

// One control as the window shows it, whatever toolkit draws it.
struct ControlDescription {
    ControlId id;
    const char* name;  // the same as id's, for toolkits that name their objects
    ControlKind kind;
    ControlId parent;
    Rect rect;
    const char* caption = "";  // UTF-8
    int fontPixels = kFontPixels;
    unsigned settings = kNoSettings;
    int tabPosition = 0;  // 1 for the first the Tab key visits; 0 for a control Tab skips
    Feeds feeds = Feeds::Nothing;
    Widen widen = Widen::No;
    int widenLimit = 0;                   // the farthest the grown edge may reach, at 96 dpi
    ControlId labels = ControlId::Form1;  // the field a caption names, which its mnemonic focuses
    const char* hint = nullptr;           // shown while the pointer rests on the control
    std::span<const char* const> items = {};  // a drop-down list's, in the order shown
};

// The window itself.
struct FormDescription {
    const char* name = "Form1";
    const char* caption = ".tolvek compiler";
    int clientWidth = 910;
    int clientHeight = 653;
    int fontPixels = kFontPixels;
};
inline constexpr FormDescription kForm1;

// ComboBox1's items; the request's encoding is the chosen one.
inline constexpr std::array<const char*, 2> kEncodingItems{"UTF-8", "ANSI"};

// ProgressBar1 runs from 0 to this.
inline constexpr int kProgressMaximum = 100;

namespace detail {

// The labels of GroupBox1 keep their right edge at 492, with Button1's, and stay clear of the
// fields, which end at 324, by 6 pixels.
inline constexpr int kFieldLabelsLimit = 324 + 6;
// A caption keeps clear of its group box's right frame line by 3 pixels.
inline constexpr int kGroupBox1Limit = 529 - 3;
inline constexpr int kGroupBox2Limit = 349 - 3;
// StaticText10 ends at most where the log below it does.
inline constexpr int kLogsRight = 16 + 313;

constexpr ControlDescription FieldLabel(ControlId id, const char* name, Rect rect,
                                        const char* caption, ControlId labelled) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Label,
            .parent = ControlId::GroupBox1,
            .rect = rect,
            .caption = caption,
            .widen = Widen::ToTheLeft,
            .widenLimit = kFieldLabelsLimit,
            .labels = labelled};
}

// A one-line field of GroupBox1 that gives the request a text.
constexpr ControlDescription FieldEdit(ControlId id, const char* name, Rect rect, int tabPosition,
                                       Feeds feeds) {
    return {.id = id,
            .name = name,
            .kind = ControlKind::Edit,
            .parent = ControlId::GroupBox1,
            .rect = rect,
            .tabPosition = tabPosition,
            .feeds = feeds};
}

}  // namespace detail

// In creation order, which among siblings is also the order Tab visits the focusable ones.
inline constexpr std::array<ControlDescription, kControlCount> kControls{{
    {.id = ControlId::GroupBox1,
     .name = "GroupBox1",
     .kind = ControlKind::GroupBox,
     .parent = ControlId::Form1,
     .rect = {16, 8, 529, 578},
     .caption = "свойства словаря"},
    {.id = ControlId::Button1,
     .name = "Button1",
     .kind = ControlKind::PushButton,
     .parent = ControlId::GroupBox1,
     .rect = {338, 22, 154, 25},
     .caption = "выбрать файл",
     .tabPosition = 1},
    {.id = ControlId::CheckBox1,
     .name = "CheckBox1",
     .kind = ControlKind::CheckBox,
     .parent = ControlId::GroupBox1,
     .rect = {330, 408, 185, 17},
     .caption = "компилировать с мультимедиа",
     .tabPosition = 2,
     .feeds = Feeds::Multimedia,
     .widen = Widen::ToTheRight,
     .widenLimit = detail::kGroupBox1Limit},
    {.id = ControlId::ComboBox1,
     .name = "ComboBox1",
     .kind = ControlKind::DropDownList,
     .parent = ControlId::GroupBox1,
     .rect = {139, 264, 185, 21},
     .tabPosition = 3,
     .feeds = Feeds::Encoding,
     .items = kEncodingItems},
    {.id = ControlId::Edit1,
     .name = "Edit1",
     .kind = ControlKind::Edit,
     .parent = ControlId::GroupBox1,
     .rect = {11, 24, 313, 21},
     .settings = kReadOnly,
     .tabPosition = 4},
    detail::FieldEdit(ControlId::Edit2, "Edit2", {11, 64, 313, 21}, 5, Feeds::Author),
    detail::FieldEdit(ControlId::Edit3, "Edit3", {11, 104, 313, 21}, 6, Feeds::FullName),
    detail::FieldEdit(ControlId::Edit4, "Edit4", {11, 144, 313, 21}, 7, Feeds::ShortName),
    detail::FieldEdit(ControlId::Edit5, "Edit5", {139, 184, 185, 21}, 8, Feeds::InputSymbols),
    detail::FieldEdit(ControlId::Edit6, "Edit6", {139, 224, 185, 21}, 9, Feeds::OutputSymbols),
    detail::FieldEdit(ControlId::Edit7, "Edit7", {11, 304, 313, 21}, 10, Feeds::CompiledBy),
    {.id = ControlId::Memo1,
     .name = "Memo1",
     .kind = ControlKind::Memo,
     .parent = ControlId::GroupBox1,
     .rect = {11, 344, 313, 161},
     .tabPosition = 11,
     .feeds = Feeds::About},
    detail::FieldLabel(ControlId::StaticText1, "StaticText1", {398, 68, 94, 17}, "автор(ы) словаря",
                       ControlId::Edit2),
    detail::FieldLabel(ControlId::StaticText2, "StaticText2", {358, 108, 134, 17},
                       "полное название словаря", ControlId::Edit3),
    detail::FieldLabel(ControlId::StaticText3, "StaticText3", {346, 148, 146, 17},
                       "короткое название словаря", ControlId::Edit4),
    detail::FieldLabel(ControlId::StaticText4, "StaticText4", {411, 188, 81, 17}, "символы ввода",
                       ControlId::Edit5),
    detail::FieldLabel(ControlId::StaticText5, "StaticText5", {403, 228, 89, 17}, "символы вывода",
                       ControlId::Edit6),
    detail::FieldLabel(ControlId::StaticText6, "StaticText6", {342, 268, 150, 17},
                       "кодировка исходного файла", ControlId::ComboBox1),
    detail::FieldLabel(ControlId::StaticText7, "StaticText7", {441, 308, 51, 17}, "Ваше имя",
                       ControlId::Edit7),
    detail::FieldLabel(ControlId::StaticText8, "StaticText8", {438, 344, 54, 17}, "о словаре",
                       ControlId::Memo1),
    {.id = ControlId::GroupBox2,
     .name = "GroupBox2",
     .kind = ControlKind::GroupBox,
     .parent = ControlId::Form1,
     .rect = {551, 8, 349, 578},
     .caption = "компиляция"},
    {.id = ControlId::ProgressBar1,
     .name = "ProgressBar1",
     .kind = ControlKind::ProgressBar,
     .parent = ControlId::GroupBox2,
     .rect = {16, 24, 313, 21}},
    // The entry counter: as wide as the count it shows, from its left edge.
    {.id = ControlId::Label1,
     .name = "Label1",
     .kind = ControlKind::Label,
     .parent = ControlId::GroupBox2,
     .rect = {192, 59, 24, 23},
     .caption = "    ",
     .fontPixels = 19,
     .settings = kWidthFollowsCaption,
     .widen = Widen::ToTheRight,
     .widenLimit = detail::kGroupBox2Limit},
    {.id = ControlId::Logs,
     .name = "Logs",
     .kind = ControlKind::Memo,
     .parent = ControlId::GroupBox2,
     .rect = {16, 104, 313, 401},
     .settings = kReadOnly | kScrollBarAlways,
     .tabPosition = 12},
    {.id = ControlId::StaticText10,
     .name = "StaticText10",
     .kind = ControlKind::Label,
     .parent = ControlId::GroupBox2,
     .rect = {16, 81, 90, 17},
     .caption = "логи компиляции",
     .widen = Widen::ToTheRight,
     .widenLimit = detail::kLogsRight,
     .labels = ControlId::Logs},
    // A child of the window itself that stands over GroupBox1's lower part.
    {.id = ControlId::Button2,
     .name = "Button2",
     .kind = ControlKind::PushButton,
     .parent = ControlId::Form1,
     .rect = {362, 472, 161, 41},
     .caption = "компилировать",
     .fontPixels = 16,
     .tabPosition = 13},
    {.id = ControlId::Button3,
     .name = "Button3",
     .kind = ControlKind::PushButton,
     .parent = ControlId::Form1,
     .rect = {807, 599, 95, 41},
     .caption = "???",
     .tabPosition = 14,
     .hint = "что всё это значит???"},
}};

constexpr const ControlDescription& Describe(ControlId id) {
    return kControls[IndexOf(id)];
}

// The focusable controls in the order Tab visits them.
constexpr std::array<ControlId, 14> TabOrder() {
    std::array<ControlId, 14> order{};
    for (const ControlDescription& row : kControls)
        if (row.tabPosition > 0) order[static_cast<std::size_t>(row.tabPosition - 1)] = row.id;
    return order;
}

namespace detail {

// What a window may rely on: every row at its id's index, every parent before its children, and
// Tab's order the rows' order, so that a toolkit which visits siblings in creation order (the
// Windows dialog manager) needs no order of its own.
constexpr bool RowsInCreationAndTabOrder() {
    int lastTab = 0;
    int focusable = 0;
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDescription& row = kControls[i];
        if (IndexOf(row.id) != i) return false;
        if (row.parent != ControlId::Form1 && IndexOf(row.parent) >= i) return false;
        if (row.tabPosition == 0) continue;
        if (row.tabPosition != lastTab + 1) return false;
        lastTab = row.tabPosition;
        ++focusable;
    }
    return focusable == static_cast<int>(TabOrder().size());
}
static_assert(RowsInCreationAndTabOrder());

}  // namespace detail

}  // namespace tolvek::window
