// The window's description, which both windows build their controls from: what a mistake in
// its table would break in both at once.
#include "window/form1_description.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tolvek::window {
namespace {

bool TakesText(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::Memo;
}

// Each part of the request comes from exactly one field, of a kind that can give it.
TEST(Form1Description, EveryPartOfTheRequestHasOneFieldOfAFittingKind) {
    std::map<Feeds, int> fields;
    for (const ControlDescription& row : kControls) {
        if (row.feeds == Feeds::Nothing) continue;
        SCOPED_TRACE(row.name);
        ++fields[row.feeds];
        EXPECT_NE(row.tabPosition, 0);
        EXPECT_EQ(row.settings & kReadOnly, 0u);
        if (row.feeds == Feeds::Encoding)
            EXPECT_EQ(row.kind, ControlKind::DropDownList);
        else if (row.feeds == Feeds::Multimedia)
            EXPECT_EQ(row.kind, ControlKind::CheckBox);
        else
            EXPECT_TRUE(TakesText(row.kind));
    }
    for (Feeds feeds : {Feeds::Author, Feeds::FullName, Feeds::ShortName, Feeds::InputSymbols,
                        Feeds::OutputSymbols, Feeds::CompiledBy, Feeds::About, Feeds::Encoding,
                        Feeds::Multimedia})
        EXPECT_EQ(fields[feeds], 1) << static_cast<int>(feeds);
}

// Inside its parent's client area, and where a caption may grow, its limit inside it too.
TEST(Form1Description, EveryControlAndItsRoomToGrowLieInsideItsParent) {
    for (const ControlDescription& row : kControls) {
        SCOPED_TRACE(row.name);
        const int parentWidth =
            row.parent == ControlId::Form1 ? kForm1.clientWidth : Describe(row.parent).rect.width;
        const int parentHeight =
            row.parent == ControlId::Form1 ? kForm1.clientHeight : Describe(row.parent).rect.height;
        EXPECT_GE(row.rect.left, 0);
        EXPECT_GE(row.rect.top, 0);
        EXPECT_LE(row.rect.left + row.rect.width, parentWidth);
        EXPECT_LE(row.rect.top + row.rect.height, parentHeight);
        if (row.widen == Widen::ToTheLeft) {
            EXPECT_GE(row.widenLimit, 0);
            EXPECT_LE(row.widenLimit, row.rect.left);
        } else if (row.widen == Widen::ToTheRight) {
            EXPECT_GE(row.widenLimit, row.rect.left + row.rect.width);
            EXPECT_LE(row.widenLimit, parentWidth);
        }
    }
}

// Names, tab positions and the fields the captions name: each once, and each a control one can
// go to.
TEST(Form1Description, NamesAndTabPositionsAreUniqueAndCaptionsNameFocusableFields) {
    std::set<std::string> names;
    std::set<int> tabs;
    for (const ControlDescription& row : kControls) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(names.insert(row.name).second);
        if (row.tabPosition != 0) {
            EXPECT_TRUE(tabs.insert(row.tabPosition).second);
        }
        if (row.labels != ControlId::Form1) {
            EXPECT_EQ(row.kind, ControlKind::Label);
            EXPECT_NE(Describe(row.labels).tabPosition, 0);
        }
        EXPECT_EQ(row.items.empty(), row.kind != ControlKind::DropDownList);
    }
    EXPECT_EQ(tabs.size(), TabOrder().size());
}

}  // namespace
}  // namespace tolvek::window
