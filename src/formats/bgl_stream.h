#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/read_progress.h"
#include "formats/source_failure.h"
#include "platform/read_only_file.h"

namespace tolvek {

// One record of a Babylon glossary: its type (the low four bits of its first byte) and its
// bytes.
struct BglRecord {
    int type = 0;
    std::string data;
    std::int64_t offset = 0;  // in the inflated stream, for a message
};

// A Babylon glossary (.bgl): a 6-byte header that says where its gzip stream starts, and the
// stream's records one after another. The stream is inflated as it is read (raw deflate: many
// glossaries leave the gzip trailer's CRC at 0, and Babylon takes them); one record is held at
// a time.
class BglStream {
  public:
    BglStream();
    ~BglStream();
    BglStream(const BglStream&) = delete;
    BglStream& operator=(const BglStream&) = delete;

    bool Open(const std::string& utf8Path, SourceFailure& failure, ReadProgress* progress);
    bool Close(std::string& reason) { return file_.Close(reason); }
    const FileIdentity& Identity() const { return file_.Identity(); }

    enum class Step { Record, End, Failed };
    Step Next(BglRecord& record, SourceFailure& failure);

  private:
    bool Fill(std::size_t wanted, SourceFailure& failure);
    bool Fail(SourceFailure& failure, SourceFailure::Problem problem, std::int64_t offset,
              std::string detail = {});

    struct Inflater;
    std::string path_;
    ReadOnlyFile file_;
    std::unique_ptr<Inflater> inflater_;
    ReadProgress* progress_ = nullptr;
    std::string raw_;
    std::string pending_;  // inflated bytes not yet taken
    std::size_t at_ = 0;
    std::int64_t taken_ = 0;  // inflated bytes taken before pending_[at_]
    bool streamEnded_ = false;
};

}  // namespace tolvek
