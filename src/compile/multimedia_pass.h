#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compile/cancel_request.h"
#include "compile/compile_request.h"
#include "compile/ui_update.h"
#include "dictfile/media_table.h"
#include "formats/media_locator.h"
#include "platform/media_file.h"

namespace tolvek {

class EntrySource;

// When the multimedia pass commits a batch: at whichever bound it reaches first, checked after
// each entry.
struct MediaBatchBounds {
    std::size_t bytes = std::size_t{64} << 20;  // of media stored in it
    std::chrono::milliseconds time{500};        // since its first file
    std::size_t updates = 1 << 16;              // held back, mostly progress positions
};

// The third reading of the source, run after the compiled file is complete and closed: every
// media file that a definition names is stored in `multimedia`, one row per reference, each
// row with its own file's bytes. Works through a connection of its own. The rows are committed
// in batches, each a transaction (a commit costs several fsyncs; one per file was the whole of
// the pass's time), and the updates issued while a batch is open, among them the success line
// of each of its files, are sent only once it is committed: a file logged as added is in the
// file, whatever happens next. A kill loses at most the last batch.
class MultimediaPass {
  public:
    explicit MultimediaPass(UiUpdateSink& sink, MediaBatchBounds bounds = {})
        : sink_(sink), bounds_(bounds) {}
    ~MultimediaPass();

    // Reads the source again from its beginning and stores the media of each entry under
    // the entry's number. `file` must exist: it is opened for reading and writing, never
    // created. `entryTotal` is the divisor of the progress positions.
    //
    // Returns true when the source is exhausted. On a failure the pass stops there and returns
    // false with the framed entry that says why in `errorEntry`; rows stored before it stay.
    // Either way the connection and the media buffer are released before it returns.
    bool Run(const CompileRequest& request, const std::filesystem::path& file, long long entryTotal,
             EntrySource& source, std::string& errorEntry);

    // How the pass waits for a file another process keeps busy; a test's own moves it on.
    void SetBusyWait(MediaTable::BusyWait wait) { table_.SetBusyWait(std::move(wait)); }
    // Asked between entries; a cancelled pass returns false with no error entry.
    void SetCancelRequest(const CancelRequest* cancel) { cancel_ = cancel; }
    bool Cancelled() const { return cancelled_; }
    // The media files named but not found in the last Run, each logged as missing.
    long long MissingFiles() const { return missingFiles_; }

  private:
    bool Scan(const CompileRequest& request, const std::filesystem::path& file,
              long long entryTotal, EntrySource& source, std::string& errorEntry);
    // Looks up one media file and stores it; a missing file is logged, not a failure.
    bool StoreMedia(long long entry, const std::string& mediaName, std::string& errorEntry);
    bool BatchFull() const;
    // Commits the open batch, if any, and sends its updates. On failure the batch's rows and
    // updates are dropped and `errorEntry` says why.
    bool CommitBatch(std::string& errorEntry);
    // Before a failure is reported: keeps what the open batch holds, if that can still be done.
    void SaveBatch();
    void Send(UiUpdate update);
    void Log(std::string text) { Send(UiUpdate::Log(std::move(text))); }

    UiUpdateSink& sink_;
    const MediaBatchBounds bounds_;
    const CancelRequest* cancel_ = nullptr;
    bool cancelled_ = false;
    bool inBatch_ = false;
    std::size_t batchBytes_ = 0;
    std::chrono::steady_clock::time_point batchStarted_;
    std::vector<UiUpdate> heldBack_;  // the open batch's updates
    std::filesystem::path sourceFolder_;
    // A dictionary format's places for its media; none for the three-line source.
    std::unique_ptr<MediaLocator> locator_;
    MediaBuffer buffer_;
    MediaTable table_;
    long long missingFiles_ = 0;
};

}  // namespace tolvek
