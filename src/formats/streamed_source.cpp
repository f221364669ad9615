#include "formats/streamed_source.h"

namespace tolvek {
namespace {

constexpr std::size_t kHead = 64 * 1024;

}  // namespace

// The head read to tell the encoding, then the rest of the stream.
class StreamedSource::Bytes : public MarkupByteSource {
  public:
    Bytes(ByteStream& stream, std::string head) : stream_(stream), head_(std::move(head)) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        if (at_ < head_.size()) {
            const std::size_t take = std::min(capacity, head_.size() - at_);
            head_.copy(buffer, take, at_);
            at_ += take;
            return take;
        }
        return stream_.ReadSome(buffer, capacity);
    }
    const std::string& Head() const { return head_; }

  private:
    ByteStream& stream_;
    std::string head_;
    std::size_t at_ = 0;
};

StreamedSource::StreamedSource(std::string utf8Path) : path_(std::move(utf8Path)) {}

StreamedSource::~StreamedSource() = default;

bool StreamedSource::OpenFiles() {
    std::string reason;
    pending_ = ended_ = false;
    if (!stream_.Open(path_, reason, progress_.get()))
        return Fail(OpenStep(), path_, std::move(reason));
    opened_ = true;
    Track(path_, stream_.Identity());
    std::string head(kHead, '\0');
    head.resize(stream_.ReadSome(head.data(), head.size()));
    if (StreamFailed()) return false;
    bytes_ = std::make_unique<Bytes>(stream_, std::move(head));
    return StartReading(*bytes_, bytes_->Head());
}

bool StreamedSource::CloseFiles() {
    StopReading();
    bytes_.reset();
    if (!opened_) return true;
    opened_ = false;
    std::string reason;
    if (!stream_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, std::move(reason));
    return true;
}

bool StreamedSource::StreamFailed() {
    if (!stream_.Failed()) return false;
    if (stream_.BrokenCompression()) {
        SourceFailure failure;
        failure.problem = SourceFailure::Problem::BrokenCompression;
        failure.path = path_;
        failure.offset = stream_.Position();
        failure.detail = stream_.Reason();
        return !Fail(std::move(failure));
    }
    return !Fail(SourceFailure::Step::Read, path_, stream_.Reason());
}

bool StreamedSource::NoEntryLeft() {
    while (!pending_ && !ended_) {
        SourceNotice notice;
        switch (Advance(word_, definition_, notice)) {
            case Got::Entry:
                pending_ = true;
                break;
            case Got::Notice:
                Notice(std::move(notice));
                break;
            case Got::End:
                ended_ = true;
                StreamFailed();
                break;
            case Got::Failed:
                ended_ = true;
                break;
        }
    }
    return !pending_;
}

bool StreamedSource::ReadEntry() {
    pending_ = false;
    FormatSource::word_.swap(word_);
    if (pass_ != Pass::Words) FormatSource::definition_.swap(definition_);
    return true;
}

}  // namespace tolvek
