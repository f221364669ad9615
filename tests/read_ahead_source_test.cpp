#include "compile/read_ahead_source.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

namespace tolvek {
namespace {

using Fetch = EntrySource::Fetch;
using Pass = EntrySource::Pass;

// A source that gives `entries` numbered entries, then fails or throws at entry `breakAt` if
// asked, and notes the threads it was read on. Its description names how many entries it has
// given: a source may describe itself from what it has read. It meets a notice before every
// seventh entry (its line the entry's number), one at its end (line -1) and one as a pass ends
// (line -2).
class ScriptedSource : public EntrySource {
  public:
    enum class Break { None, Fail, Throw };

    ScriptedSource(long long entries, Break how = Break::None, long long breakAt = 0)
        : entries_(entries), how_(how), breakAt_(breakAt) {}

    bool Open() override { return true; }
    bool Rewind() override {
        given_ = 0;
        return !failed_;
    }
    void BeginPass(Pass, long long maxEntries) override { left_ = maxEntries; }
    Fetch Next(std::string_view& word, std::string_view& definition) override {
        threads.push_back(std::this_thread::get_id());
        if (failed_) return Fetch::Failed;
        if (left_ == 0 || given_ == entries_) {
            if (!endNoticed_) Noticed(-1);
            endNoticed_ = true;
            return Fetch::End;
        }
        if (given_ + 1 == breakAt_ && how_ == Break::Throw) throw std::bad_alloc();
        if (given_ + 1 == breakAt_ && how_ == Break::Fail) {
            failed_ = true;
            failure_.path = "broken";
            return Fetch::Failed;
        }
        ++given_;
        --left_;
        if (given_ % 7 == 0) Noticed(given_);
        word_ = "word" + std::to_string(given_);
        // Some entries longer than a whole batch, so they fall on every kind of boundary.
        definition_ = given_ % 1000 == 0 ? std::string(EntryPrefetcher::kBatchBytes + 3, 'd')
                                         : "definition " + std::to_string(given_);
        word = word_;
        definition = definition_;
        return Fetch::Entry;
    }
    void EndPass() override {
        Noticed(-2);
        endNoticed_ = false;
    }
    bool TakeNotice(SourceNotice& notice) override {
        if (notices_.empty()) return false;
        notice = notices_.front();
        notices_.erase(notices_.begin());
        return true;
    }
    bool AtEnd() override { return given_ == entries_; }
    bool SameFileAsOpened() override { return true; }
    bool Close() override { return true; }
    bool Failed() const override { return failed_; }
    const SourceFailure& Failure() const override { return failure_; }
    std::shared_ptr<const ReadProgress> Progress() const override { return nullptr; }
    SourceDescription Description() const override {
        SourceDescription d;
        d.encodingName = std::to_string(given_);
        return d;
    }

    std::vector<std::thread::id> threads;

  private:
    void Noticed(long long line) {
        SourceNotice notice;
        notice.line = line;
        notices_.push_back(notice);
    }

    const long long entries_;
    const Break how_;
    const long long breakAt_;
    long long given_ = 0;
    long long left_ = 0;
    bool failed_ = false;
    bool endNoticed_ = false;
    std::vector<SourceNotice> notices_;
    SourceFailure failure_;
    std::string word_, definition_;
};

struct Read {
    std::vector<std::string> words;
    std::vector<std::string> definitions;
    Fetch ending = Fetch::Entry;
};

Read ReadPass(EntrySource& source, Pass pass, long long maxEntries) {
    Read read;
    source.BeginPass(pass, maxEntries);
    std::string_view word, definition;
    while ((read.ending = source.Next(word, definition)) == Fetch::Entry) {
        read.words.emplace_back(word);
        read.definitions.emplace_back(definition);
    }
    EXPECT_EQ(source.Next(word, definition), read.ending) << "the end stays the end";
    return read;
}

TEST(ReadAheadSource, DefinitionsPassGivesTheSourceOwnEntriesFromAnotherThread) {
    const long long entries = 3 * EntryPrefetcher::kBatchEntries + 5;
    for (const long long maxEntries : {entries, 5000LL, 0LL}) {
        SCOPED_TRACE(maxEntries);
        ScriptedSource direct(entries);
        const Read expected = ReadPass(direct, Pass::Definitions, maxEntries);

        auto owned = std::make_unique<ScriptedSource>(entries);
        ScriptedSource& scripted = *owned;
        ReadAheadSource source(std::move(owned));
        ASSERT_TRUE(source.Open());
        const Read read = ReadPass(source, Pass::Definitions, maxEntries);
        EXPECT_EQ(source.Description().encodingName, "0") << "described as before the reading";
        source.EndPass();
        EXPECT_EQ(read.words, expected.words);
        EXPECT_EQ(read.definitions, expected.definitions);
        EXPECT_EQ(read.ending, Fetch::End);
        EXPECT_EQ(source.AtEnd(), maxEntries == entries);
        for (const auto id : scripted.threads)
            EXPECT_NE(id, std::this_thread::get_id());
    }
}

// A pass as the run reads it: each entry's word, then the notices taken after it (which stood
// before it), then those after the end and after EndPass.
std::vector<std::string> Events(EntrySource& source, Pass pass, long long maxEntries) {
    std::vector<std::string> events;
    source.BeginPass(pass, maxEntries);
    std::string_view word, definition;
    auto notices = [&] {
        for (SourceNotice notice; source.TakeNotice(notice);)
            events.push_back("notice " + std::to_string(notice.line));
    };
    Fetch fetched;
    while ((fetched = source.Next(word, definition)) == Fetch::Entry) {
        events.emplace_back(word);
        notices();
    }
    notices();
    events.emplace_back("end");
    source.EndPass();
    notices();
    return events;
}

TEST(ReadAheadSource, PassesReadAheadGiveEachNoticeAfterTheEntryItStandsBefore) {
    // The words pass is read on another thread too, as the definitions pass is.
    const long long entries = 2 * EntryPrefetcher::kBatchEntries + 5;
    for (const Pass pass : {Pass::Words, Pass::Definitions}) {
        for (const long long maxEntries : {entries, 5000LL, 0LL}) {
            SCOPED_TRACE(maxEntries);
            ScriptedSource direct(entries);
            const std::vector<std::string> expected = Events(direct, pass, maxEntries);

            auto owned = std::make_unique<ScriptedSource>(entries);
            ScriptedSource& scripted = *owned;
            ReadAheadSource source(std::move(owned));
            ASSERT_TRUE(source.Open());
            EXPECT_EQ(Events(source, pass, maxEntries), expected);
            for (const auto id : scripted.threads)
                EXPECT_NE(id, std::this_thread::get_id());
        }
    }
}

TEST(ReadAheadSource, MediaPassIsReadInPlace) {
    auto owned = std::make_unique<ScriptedSource>(10);
    ScriptedSource& scripted = *owned;
    ReadAheadSource source(std::move(owned));
    ASSERT_TRUE(source.Open());
    const std::vector<std::string> events = Events(source, Pass::Media, 10);
    EXPECT_EQ(events.size(), 10U + 1 + 1 + 1 + 1);  // one notice before word7, end, -1, -2
    for (const auto id : scripted.threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(ReadAheadSource, AFailureOrAThrowComesAtItsEntry) {
    const long long at = EntryPrefetcher::kBatchEntries + 7;
    {
        ReadAheadSource source(
            std::make_unique<ScriptedSource>(2 * at, ScriptedSource::Break::Fail, at));
        const Read read = ReadPass(source, Pass::Definitions, 2 * at);
        source.EndPass();
        EXPECT_EQ(read.words.size(), static_cast<std::size_t>(at - 1));
        EXPECT_EQ(read.ending, Fetch::Failed);
        EXPECT_TRUE(source.Failed());
        EXPECT_EQ(source.Failure().path, "broken");
    }
    {
        ReadAheadSource source(
            std::make_unique<ScriptedSource>(2 * at, ScriptedSource::Break::Throw, at));
        const Read read = ReadPass(source, Pass::Definitions, 2 * at);
        EXPECT_EQ(read.words.size(), static_cast<std::size_t>(at - 1));
        EXPECT_THROW(source.EndPass(), std::bad_alloc) << "where the pass's own loop meets it";
    }
}

TEST(ReadAheadSource, AnAbandonedPassLeavesNoThreadReading) {
    ReadAheadSource source(std::make_unique<ScriptedSource>(5 * EntryPrefetcher::kBatchEntries));
    source.BeginPass(Pass::Definitions, 5 * EntryPrefetcher::kBatchEntries);
    std::string_view word, definition;
    ASSERT_EQ(source.Next(word, definition), Fetch::Entry);
    source.AbandonPass();  // joins the thread, blocked on the full queue, without a hang
    ASSERT_TRUE(source.Rewind());
    EXPECT_EQ(ReadPass(source, Pass::Definitions, 3).words,
              (std::vector<std::string>{"word1", "word2", "word3"}));
    source.EndPass();
}

}  // namespace
}  // namespace tolvek
