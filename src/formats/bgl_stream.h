#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/inflate_ahead.h"
#include "formats/read_progress.h"
#include "formats/source_failure.h"
#include "platform/read_only_file.h"

namespace tolvek {

// One record of a Babylon glossary: its type (the low four bits of its first byte) and its
// bytes, valid until the stream's next record.
struct BglRecord {
    int type = 0;
    std::string_view data;
    std::int64_t offset = 0;  // in the inflated stream, for a message
};

// A Babylon glossary (.bgl): a 6-byte header that says where its gzip stream starts, and the
// stream's records one after another. The stream is inflated on a thread of its own ahead of
// the records' reading (raw deflate: many glossaries leave the gzip trailer's CRC at 0, and
// Babylon takes them); a record is given where it lies in the inflated bytes, without a copy.
class BglStream {
  public:
    BglStream();
    ~BglStream();
    BglStream(const BglStream&) = delete;
    BglStream& operator=(const BglStream&) = delete;

    bool Open(const std::string& utf8Path, SourceFailure& failure, ReadProgress* progress);
    bool Close(std::string& reason);
    const FileIdentity& Identity() const { return file_.Identity(); }

    enum class Step { Record, End, Failed };
    Step Next(BglRecord& record, SourceFailure& failure);

  private:
    bool Fill(std::size_t wanted, SourceFailure& failure);
    bool Fail(SourceFailure& failure, SourceFailure::Problem problem, std::int64_t offset,
              std::string detail = {});

    std::string path_;
    ReadOnlyFile file_;
    InflateAhead inflater_;
    InflateAhead::Chunk chunk_;
    ReadProgress* progress_ = nullptr;
    std::string pending_;  // inflated bytes not yet taken
    std::size_t at_ = 0;
    std::int64_t taken_ = 0;  // inflated bytes taken before pending_[at_]
    InflateAhead::Ending ending_ = InflateAhead::Ending::None;
    std::string endingDetail_;
};

}  // namespace tolvek
