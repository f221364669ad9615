#include "dictfile/batched_writes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace tolvek::sqlite
