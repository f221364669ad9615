#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "compile/compile_request.h"
#include "compile/ui_update.h"
#include "dictfile/sqlite_handles.h"
#include "platform/media_file.h"

namespace tolvek {

class TSourceReader;

// The third reading of the source, run after the compiled file is complete and closed: every
// media file that a definition names is stored in `multimedia`, one row per reference, each
// row with its own file's bytes. Works through a connection of its own and without a
// transaction, so every row is committed as it is inserted.
class MultimediaPass {
  public:
    // A busy database (another process writing the file) is asked again after 10 ms, and
    // given up on at this many busy answers in a row.
    static constexpr int kMaxBusyAnswers = 8;

    explicit MultimediaPass(UiUpdateSink& sink) : sink_(sink) {}

    // Reads the source again from its beginning and stores the media of each entry under
    // the entry's number. `file` must exist: it is opened for reading and writing, never
    // created. `entryTotal` is the divisor of the progress positions.
    //
    // Returns true when the source is exhausted. On a failure the pass stops there and returns
    // false with the framed entry that says why in `errorEntry`; rows stored before it stay.
    // Either way the connection and the media buffer are released before it returns.
    bool Run(const CompileRequest& request, const std::filesystem::path& file, long long entryTotal,
             TSourceReader& reader, std::string& errorEntry);

  private:
    bool Scan(const CompileRequest& request, const std::filesystem::path& file,
              long long entryTotal, TSourceReader& reader, std::string& errorEntry);
    // Looks up one media file and stores it; a missing file is logged, not a failure.
    bool StoreMedia(long long entry, const std::string& mediaName, std::string& errorEntry);
    int InsertWithRetry(long long entry, std::string_view internalName);
    int TryInsert(long long entry, std::string_view internalName);
    void Log(std::string text) { sink_.Send(UiUpdate::Log(std::move(text))); }

    UiUpdateSink& sink_;
    std::filesystem::path sourceFolder_;
    MediaBuffer buffer_;
    sqlite::Connection db_;
    sqlite::Statement insert_;  // after db_: finalised before the connection closes
    std::string errorMessage_;  // SQLite's message for the last failed insert
};

}  // namespace tolvek
