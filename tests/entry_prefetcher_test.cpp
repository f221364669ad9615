#include "compile/entry_prefetcher.h"

#include <gtest/gtest.h>

#include "compile/source_reader.h"
#include "test_support.h"

namespace tolvek {
namespace {

using Lines = EntryPrefetcher::Lines;
using Fetch = EntryPrefetcher::Fetch;

struct Entry {
    std::string word;
    std::string definition;
    bool operator==(const Entry&) const = default;
};

// The pass's own loop over the reader, which the prefetcher must reproduce.
std::vector<Entry> ReadDirectly(const std::filesystem::path& path, Lines lines) {
    TSourceReader reader;
    EXPECT_TRUE(reader.Open(path.string(), SourceEncoding::Utf8));
    std::vector<Entry> entries;
    while (!reader.AtEnd()) {
        Entry e;
        reader.ReadLine(e.word);
        if (lines == Lines::WordAndDefinition)
            reader.ReadLine(e.definition);
        else
            reader.SkipLine();
        reader.SkipLine();
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<Entry> ReadAhead(const std::filesystem::path& path, Lines lines) {
    TSourceReader reader;
    EXPECT_TRUE(reader.Open(path.string(), SourceEncoding::Utf8));
    std::vector<Entry> entries;
    EntryPrefetcher prefetcher(reader, lines);
    std::string_view word, definition;
    while (prefetcher.Next(word, definition) == Fetch::Entry)
        entries.push_back({std::string(word), std::string(definition)});
    EXPECT_EQ(prefetcher.Next(word, definition), Fetch::End) << "the end stays the end";
    prefetcher.Finish();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Failed());
    return entries;
}

// Many batches' worth of entries: short and empty lines, CR LF, invalid UTF-8, and lines
// longer than a whole batch, so entries fall on every kind of batch boundary.
std::string ManyEntries() {
    std::string bytes;
    const std::string longLine(EntryPrefetcher::kBatchBytes + 17, 'x');
    for (int k = 1; k <= 3 * static_cast<int>(EntryPrefetcher::kBatchEntries) + 5; ++k) {
        const std::string n = std::to_string(k);
        bytes += (k % 97 == 0 ? std::string() : "слово" + n) + (k % 2 ? "\n" : "\r\n");
        if (k % 1000 == 0)
            bytes += longLine + n + "\n";
        else if (k % 89 == 0)
            bytes += "bad \xC3(" + n + "\n";
        else
            bytes += "определение " + n + "\n";
        bytes += "sep\n";
    }
    bytes += "last word";  // an incomplete last entry
    return bytes;
}

TEST(EntryPrefetcher, GivesTheEntriesOfThePassOwnLoopInOrder) {
    test::TempDir dir;
    const auto source = dir / "source.txt";
    test::WriteFile(source, ManyEntries());
    for (const Lines lines : {Lines::Word, Lines::WordAndDefinition}) {
        const auto expected = ReadDirectly(source, lines);
        ASSERT_GT(expected.size(), 3 * EntryPrefetcher::kBatchEntries);
        EXPECT_EQ(ReadAhead(source, lines), expected);
    }

    test::WriteFile(source, "");
    EXPECT_TRUE(ReadAhead(source, Lines::WordAndDefinition).empty());
}

TEST(EntryPrefetcher, StopsAfterMaxEntriesWithTheReaderRightBehindTheLast) {
    test::TempDir dir;
    const auto source = dir / "source.txt";
    test::WriteFile(source, ManyEntries());
    for (const long long limit : {0LL, 1LL, 5000LL}) {
        TSourceReader reader;
        ASSERT_TRUE(reader.Open(source.string(), SourceEncoding::Utf8));
        EntryPrefetcher prefetcher(reader, Lines::WordAndDefinition, limit);
        std::string_view word, definition;
        long long entries = 0;
        while (prefetcher.Next(word, definition) == Fetch::Entry)
            ++entries;
        prefetcher.Finish();
        EXPECT_EQ(entries, limit);
        std::string next;
        reader.ReadLine(next);
        EXPECT_EQ(next, "слово" + std::to_string(limit + 1));
    }
}

TEST(EntryPrefetcher, StoppingEarlyReleasesTheReadingThread) {
    test::TempDir dir;
    const auto source = dir / "source.txt";
    test::WriteFile(source, ManyEntries());
    TSourceReader reader;
    ASSERT_TRUE(reader.Open(source.string(), SourceEncoding::Utf8));
    {
        EntryPrefetcher prefetcher(reader, Lines::Word);
        std::string_view word, definition;
        ASSERT_EQ(prefetcher.Next(word, definition), Fetch::Entry);
        EXPECT_EQ(word, "слово1");
    }  // the reading thread is stopped and joined, not left blocked on a full queue
    EXPECT_TRUE(reader.Rewind());
    std::string word;
    reader.ReadLine(word);
    EXPECT_EQ(word, "слово1");
}

TEST(EntryPrefetcher, AnUnreadableSourceEndsThePassWithoutAnEntry) {
    // Reading /proc/self/mem from its start fails: the first AtEnd sees the failure, as the
    // pass's own loop would, so no entry has begun.
    TSourceReader reader;
    ASSERT_TRUE(reader.Open("/proc/self/mem", SourceEncoding::Utf8));
    EntryPrefetcher prefetcher(reader, Lines::WordAndDefinition);
    std::string_view word, definition;
    EXPECT_EQ(prefetcher.Next(word, definition), Fetch::End);
    prefetcher.Finish();
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.FailedStep(), SourceFailure::Step::Read);
}

}  // namespace
}  // namespace tolvek
