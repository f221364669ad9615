#include "dictfile/batched_writes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictfile/read_ahead.h"
#include "full_disk_vfs.h"
#include "test_support.h"

namespace tolvek::sqlite {
namespace {

// One file opened through the batching file system, closed at the end unless a test did.
class BatchedFile {
  public:
    explicit BatchedFile(const std::string& path, int flags = SQLITE_OPEN_MAIN_DB) {
        vfs_ = sqlite3_vfs_find(BatchedWritesVfs());
        EXPECT_NE(vfs_, nullptr);
        file_.reset(static_cast<sqlite3_file*>(std::calloc(1, vfs_->szOsFile)));
        opened_ = vfs_->xOpen(vfs_, path.c_str(), file_.get(),
                              flags | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        EXPECT_EQ(opened_, SQLITE_OK);
    }
    ~BatchedFile() {
        if (opened_ == SQLITE_OK) Close();
    }
    BatchedFile(const BatchedFile&) = delete;
    BatchedFile& operator=(const BatchedFile&) = delete;

    int Write(const std::string& bytes, sqlite3_int64 at) {
        return Methods()->xWrite(file_.get(), bytes.data(), static_cast<int>(bytes.size()), at);
    }
    std::string Read(int amount, sqlite3_int64 at, int* rc = nullptr) {
        std::string bytes(static_cast<std::size_t>(amount), '\0');
        const int result = Methods()->xRead(file_.get(), bytes.data(), amount, at);
        if (rc != nullptr) *rc = result;
        return bytes;
    }
    sqlite3_int64 Size(int* rc = nullptr) {
        sqlite3_int64 size = -1;
        const int result = Methods()->xFileSize(file_.get(), &size);
        if (rc != nullptr) *rc = result;
        return size;
    }
    int Sync() { return Methods()->xSync(file_.get(), SQLITE_SYNC_NORMAL); }
    int Lock(int level) { return Methods()->xLock(file_.get(), level); }
    int Unlock(int level) { return Methods()->xUnlock(file_.get(), level); }
    int Truncate(sqlite3_int64 size) { return Methods()->xTruncate(file_.get(), size); }
    int Close() {
        opened_ = SQLITE_CANTOPEN;
        return Methods()->xClose(file_.get());
    }

  private:
    const sqlite3_io_methods* Methods() const { return file_->pMethods; }

    struct Free {
        void operator()(sqlite3_file* file) const { std::free(file); }
    };
    sqlite3_vfs* vfs_ = nullptr;
    std::unique_ptr<sqlite3_file, Free> file_;
    int opened_ = SQLITE_CANTOPEN;
};

std::string Bytes(std::size_t size, char first) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
}

// What the file must hold after `bytes` are written at `at`, as a plain write would leave it.
void Model(std::string& file, const std::string& bytes, std::size_t at) {
    if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes);
}

TEST(BatchedWrites, FileHoldsWhatPlainWritesWouldLeave) {
    const test::TempDir dir;
    const std::string path = (dir / "file").string();
    constexpr std::size_t kPage = 4096;
    struct Step {
        const char* what;
        std::size_t at;
        std::size_t size;
    };
    const std::vector<Step> steps = {
        {"pages one after another", 0, kPage},
        {"", kPage, kPage},
        {"", 2 * kPage, kPage},
        {"a page behind the gathered ones", kPage, kPage},
        {"a page past the end, leaving a hole", 10 * kPage, kPage},
        {"more than a batch, continuing", 11 * kPage, kBatchBytes + kPage},
        {"a batch filled to its last byte", 100 * kPage, kBatchBytes},
        {"", 100 * kPage + kBatchBytes, kPage},
        {"a few bytes inside the gathered page", 100 * kPage + kBatchBytes + 7, 12},
    };
    std::string model;
    BatchedFile file(path);
    char first = 'a';
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string bytes = Bytes(step.size, first++);
        ASSERT_EQ(file.Write(bytes, static_cast<sqlite3_int64>(step.at)), SQLITE_OK);
        Model(model, bytes, step.at);
        // Whatever was gathered is read back, and counts in the size.
        EXPECT_EQ(file.Read(static_cast<int>(step.size), static_cast<sqlite3_int64>(step.at)),
                  bytes);
        EXPECT_EQ(file.Size(), static_cast<sqlite3_int64>(model.size()));
    }
    const std::string pending = Bytes(kPage, 'x');
    ASSERT_EQ(file.Write(pending, static_cast<sqlite3_int64>(model.size())), SQLITE_OK);
    Model(model, pending, model.size());
    ASSERT_EQ(file.Sync(), SQLITE_OK);
    EXPECT_EQ(test::ReadFile(path), model);  // a sync leaves nothing behind

    ASSERT_EQ(file.Write(Bytes(kPage, 'y'), 3 * kPage), SQLITE_OK);
    Model(model, Bytes(kPage, 'y'), 3 * kPage);
    ASSERT_EQ(file.Truncate(4 * kPage), SQLITE_OK);
    model.resize(4 * kPage);
    EXPECT_EQ(file.Size(), static_cast<sqlite3_int64>(model.size()));

    ASSERT_EQ(file.Write(Bytes(kPage, 'z'), 4 * kPage), SQLITE_OK);
    Model(model, Bytes(kPage, 'z'), 4 * kPage);
    ASSERT_EQ(file.Close(), SQLITE_OK);
    EXPECT_EQ(test::ReadFile(path), model);  // nor does the close
}

// A write that fails when the gathered bytes go out fails the call that sends them: the next
// write elsewhere, a read of them, the size, the sync or the close.
TEST(BatchedWrites, FailureOfGatheredWritesFailsTheCallThatSendsThem) {
    const test::TempDir dir;
    const std::string page = Bytes(4096, 'p');
    struct Row {
        const char* call;
        int (*send)(BatchedFile&);
    };
    const std::vector<Row> rows = {
        {"a write elsewhere", [](BatchedFile& f) { return f.Write(Bytes(4096, 'q'), 1 << 20); }},
        {"a read of them",
         [](BatchedFile& f) {
             int rc = SQLITE_OK;
             f.Read(100, 4096 + 50, &rc);
             return rc;
         }},
        {"the size",
         [](BatchedFile& f) {
             int rc = SQLITE_OK;
             f.Size(&rc);
             return rc;
         }},
        {"the sync", [](BatchedFile& f) { return f.Sync(); }},
        {"the close", [](BatchedFile& f) { return f.Close(); }},
    };
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        const test::FullDiskVfs fullDisk(SQLITE_OPEN_MAIN_DB);
        BatchedFile f((dir / ("file" + std::to_string(file++))).string());
        ASSERT_EQ(f.Write(page, 0), SQLITE_OK);  // gathered: nothing written yet
        ASSERT_EQ(f.Write(page, 4096), SQLITE_OK);
        EXPECT_EQ(fullDisk.RefusedWrites(), 0);
        EXPECT_EQ(row.send(f), SQLITE_FULL);
        EXPECT_EQ(fullDisk.RefusedWrites(), 1);
    }
}

// The database and the sorter's files are read through windows read ahead; every read still
// gives what the file holds at that moment: after a write that is still gathered, a write over a
// window, a truncation inside one, at the file's end and for a read larger than a window.
class ReadAheadTest : public ::testing::TestWithParam<int> {};

TEST_P(ReadAheadTest, ReadsWhatTheFileHolds) {
    const test::TempDir dir;
    constexpr int kPage = 4096;
    constexpr sqlite3_int64 kPages = 40;
    BatchedFile file((dir / "file").string(), GetParam());
    std::string model;
    const auto write = [&](sqlite3_int64 page, char first) {
        const std::string bytes = Bytes(kPage, first);
        ASSERT_EQ(file.Write(bytes, page * kPage), SQLITE_OK);
        Model(model, bytes, static_cast<std::size_t>(page * kPage));
    };
    const auto expectPage = [&](sqlite3_int64 page, const char* what) {
        int rc = SQLITE_ERROR;
        const std::string read = file.Read(kPage, page * kPage, &rc);
        EXPECT_EQ(rc, SQLITE_OK) << what;
        EXPECT_EQ(read, model.substr(static_cast<std::size_t>(page * kPage), kPage)) << what;
    };
    for (sqlite3_int64 page = 0; page < kPages; ++page)
        write(page, 'a');
    ASSERT_EQ(file.Sync(), SQLITE_OK);

    write(5, 'b');  // gathered, not yet in the file
    expectPage(4, "a window that would reach a gathered write");
    expectPage(5, "the gathered write");

    expectPage(8, "a window from page 8 on");
    write(9, 'c');
    expectPage(9, "a page written over inside a window");
    ASSERT_EQ(file.Sync(), SQLITE_OK);
    expectPage(10, "the rest of that window");

    expectPage(30, "a window up to the file's end");
    ASSERT_EQ(file.Truncate(32 * kPage), SQLITE_OK);
    model.resize(32 * kPage);
    int rc = SQLITE_OK;
    EXPECT_EQ(file.Read(kPage, 33 * kPage, &rc), std::string(kPage, '\0'));
    EXPECT_EQ(rc, SQLITE_IOERR_SHORT_READ) << "a page truncated away";
    const std::string across = file.Read(2 * kPage, 31 * kPage, &rc);
    EXPECT_EQ(rc, SQLITE_IOERR_SHORT_READ) << "a read across the end";
    EXPECT_EQ(across, model.substr(31 * kPage) + std::string(kPage, '\0'));

    write(32, 'd');  // the file grows past a window that ended at its end
    ASSERT_EQ(file.Sync(), SQLITE_OK);
    expectPage(32, "a page past a window's end");
    const std::string all = file.Read(static_cast<int>(model.size()), 0, &rc);
    EXPECT_EQ(rc, SQLITE_OK);
    EXPECT_EQ(all, model) << "a read larger than a window";
}

// Between its locks another connection may write the file: what a window held before is not
// served after.
TEST_P(ReadAheadTest, ForgetsWhatAnotherConnectionMayHaveChanged) {
    const test::TempDir dir;
    const std::string path = (dir / "file").string();
    const std::string before = Bytes(8 * 4096, 'a');
    const std::string after = Bytes(4096, 'k');
    BatchedFile reader(path, GetParam());
    ASSERT_EQ(reader.Write(before, 0), SQLITE_OK);
    ASSERT_EQ(reader.Sync(), SQLITE_OK);
    ASSERT_EQ(reader.Lock(SQLITE_LOCK_SHARED), SQLITE_OK);
    EXPECT_EQ(reader.Read(4096, 0), before.substr(0, 4096));  // a window over all eight pages
    ASSERT_EQ(reader.Unlock(SQLITE_LOCK_NONE), SQLITE_OK);
    {
        BatchedFile writer(path, GetParam());
        ASSERT_EQ(writer.Lock(SQLITE_LOCK_SHARED), SQLITE_OK);
        ASSERT_EQ(writer.Lock(SQLITE_LOCK_RESERVED), SQLITE_OK);
        ASSERT_EQ(writer.Lock(SQLITE_LOCK_EXCLUSIVE), SQLITE_OK);
        ASSERT_EQ(writer.Write(after, 4096), SQLITE_OK);
        ASSERT_EQ(writer.Unlock(SQLITE_LOCK_NONE), SQLITE_OK);
    }
    ASSERT_EQ(reader.Lock(SQLITE_LOCK_SHARED), SQLITE_OK);
    EXPECT_EQ(reader.Read(4096, 4096), after);
    ASSERT_EQ(reader.Unlock(SQLITE_LOCK_NONE), SQLITE_OK);
}

INSTANTIATE_TEST_SUITE_P(DatabaseAndSorter, ReadAheadTest,
                         ::testing::Values(SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_TEMP_JOURNAL));

// A file underneath that counts its reads.
struct CountedFile {
    sqlite3_file base;
    const std::string* bytes;
    int reads;
};

int CountedRead(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
    auto& f = *reinterpret_cast<CountedFile*>(file);
    ++f.reads;
    const std::string& bytes = *f.bytes;
    if (offset + amount > static_cast<sqlite3_int64>(bytes.size())) return SQLITE_IOERR_SHORT_READ;
    std::memcpy(into, bytes.data() + offset, static_cast<std::size_t>(amount));
    return SQLITE_OK;
}

int CountedSize(sqlite3_file* file, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(reinterpret_cast<CountedFile*>(file)->bytes->size());
    return SQLITE_OK;
}

// The sorter merges up to 16 runs, each read onward a page at a time: each window of 64 KiB
// is read from the file once, whatever the order of the pages among the runs.
TEST(ReadAhead, ReadsEachWindowOnceForSixteenInterleavedRuns) {
    constexpr int kPage = 4096;
    constexpr int kRuns = ReadAhead::kWindows;
    constexpr int kPagesPerRun = 3 * ReadAhead::kWindowBytes / kPage;
    const std::string bytes = Bytes(static_cast<std::size_t>(kRuns) * kPagesPerRun * kPage, 'a');
    sqlite3_io_methods methods{};
    methods.iVersion = 1;
    methods.xRead = &CountedRead;
    methods.xFileSize = &CountedSize;
    CountedFile file{{&methods}, &bytes, 0};
    ReadAhead ahead;
    std::string page(kPage, '\0');
    for (int step = 0; step < kPagesPerRun; ++step) {
        for (int run = 0; run < kRuns; ++run) {
            const sqlite3_int64 at =
                (static_cast<sqlite3_int64>(run) * kPagesPerRun + step) * kPage;
            ASSERT_EQ(ahead.Read(file.base, page.data(), kPage, at), SQLITE_OK);
            ASSERT_EQ(page, bytes.substr(static_cast<std::size_t>(at), kPage));
        }
    }
    EXPECT_EQ(file.reads, kRuns * 3);
}

}  // namespace
}  // namespace tolvek::sqlite
