// The DSL import tells every mistake of headwords, cards and the header that the format's
// compiler tells, at its line and column, and a DSL that the format's reference calls correct
// draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dsl_headword_set.h"

namespace tolvek {
namespace {

TEST(DslHeadwordSet, RepeatsOfExactWordsAndWhatIsAHeadword) {
    DslHeadwordSet set;
    set.Add("cat", 1, true);
    set.Add("dog", 2, true);
    set.Add("go", 3, false);  // from "{to }go": not the line as written
    set.Add("cat", 7, true);
    set.Add("go", 8, true);
    set.Add("cat", 9, true);
    set.Add("Cat", 10, true);  // case tells words apart
    set.Finish();
    EXPECT_TRUE(set.Contains("cat"));
    EXPECT_TRUE(set.Contains("go"));
    EXPECT_FALSE(set.Contains("bird"));
    EXPECT_FALSE(set.Contains("ca"));
    const auto repeats = set.Repeats();
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0].first, 1u);
    EXPECT_EQ(repeats[0].again, 7u);
    EXPECT_EQ(repeats[1].first, 1u);
    EXPECT_EQ(repeats[1].again, 9u);
}

// More words than one piece holds keep their places.
TEST(DslHeadwordSet, ManyPieces) {
    DslHeadwordSet set;
    for (std::uint32_t i = 0; i < 200000; ++i)
        set.Add(std::to_string(i % 150000), i, true);
    set.Finish();
    EXPECT_EQ(set.Size(), 200000u);
    const auto repeats = set.Repeats();
    ASSERT_EQ(repeats.size(), 50000u);
    EXPECT_EQ(repeats.front().first, 0u);
    EXPECT_EQ(repeats.front().again, 150000u);
    EXPECT_TRUE(set.Contains("149999"));
}

}  // namespace
}  // namespace tolvek
