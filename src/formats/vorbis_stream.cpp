#include "formats/vorbis_stream.h"

#include <algorithm>
#include <cstdint>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "formats/format_texts.h"

namespace tolvek {

// The library reads through these callbacks only: the file's part from the stream's start to
// its end, as if that were the whole file.
struct VorbisStream::State {
    OggVorbis_File file{};
    bool open = false;
    ReadOnlyFile* disk = nullptr;
    std::int64_t start = 0, end = 0, at = 0;
    std::string failure;  // the system's reason for a read that failed

    ~State() {
        if (open) ov_clear(&file);
    }

    static std::size_t Read(void* into, std::size_t size, std::size_t count, void* source) {
        State& self = *static_cast<State*>(source);
        const auto wanted = static_cast<std::int64_t>(size * count);
        const std::int64_t room = std::min(wanted, self.end - self.at);
        if (room <= 0 || size == 0) return 0;
        const std::int64_t got = self.disk->ReadAt(into, static_cast<std::size_t>(room),
                                                   self.start + self.at, self.failure);
        if (got <= 0) return 0;
        self.at += got;
        return static_cast<std::size_t>(got) / size;
    }
    static int Seek(void* source, ogg_int64_t offset, int whence) {
        State& self = *static_cast<State*>(source);
        const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self.at : self.end;
        const std::int64_t to = base + offset;
        if (to < 0 || to > self.end) return -1;
        self.at = to;
        return 0;
    }
    static long Tell(void* source) { return static_cast<long>(static_cast<State*>(source)->at); }
};

namespace {

// What libvorbis's failure means, for the log.
const char* Meaning(long code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return formattext::kVorbisNotVorbis;
        case OV_EBADHEADER:
            return formattext::kVorbisBadHeader;
        case OV_EVERSION:
            return formattext::kVorbisVersion;
        case OV_HOLE:
            return formattext::kVorbisHole;
        default:
            return formattext::kVorbisBroken;
    }
}

}  // namespace

VorbisStream::VorbisStream() : state_(std::make_unique<State>()) {}
VorbisStream::~VorbisStream() = default;

bool VorbisStream::Open(ReadOnlyFile& file, std::int64_t start, std::int64_t end,
                        std::string& reason) {
    state_ = std::make_unique<State>();
    state_->disk = &file;
    state_->start = start;
    state_->end = end - start;
    // A long here is 32 bits on Windows: a stream of 2 GiB and more is told apart by its tell,
    // which the library takes only to find where it stands, so such a stream is not read.
    if (state_->end > 0x7FFFFFFF) {
        reason = formattext::VorbisNotOpened(start, formattext::kVorbisTooLong);
        return false;
    }
    const ov_callbacks callbacks{&State::Read, &State::Seek, nullptr, &State::Tell};
    // Cleared at the end whether it opens or not: the library leaves a failed one cleared.
    state_->open = true;
    const int rc = ov_open_callbacks(state_.get(), &state_->file, nullptr, 0, callbacks);
    if (rc != 0) {
        reason = formattext::VorbisNotOpened(
            start, state_->failure.empty() ? Meaning(rc) : state_->failure);
        return false;
    }
    // libvorbis builds a link's codebooks when it first gets ready to decode, and keeps them
    // in the link's header; a book that fails to build is left there empty, and the next try
    // takes the header as ready and divides by the empty book's size. Each link is made ready
    // once here, so a header whose books do not build is refused before anything decodes.
    for (long link = 0; link < ov_streams(&state_->file); ++link) {
        vorbis_dsp_state ready;
        if (vorbis_synthesis_init(&ready, ov_info(&state_->file, static_cast<int>(link))) != 0) {
            reason = formattext::VorbisNotOpened(start, formattext::kVorbisBadHeader);
            return false;
        }
        vorbis_dsp_clear(&ready);
    }
    const vorbis_info* info = ov_info(&state_->file, -1);
    const ogg_int64_t total = ov_pcm_total(&state_->file, -1);
    // A WAV header says the bytes a second in 32 bits.
    if (info == nullptr || info->channels < 1 || info->channels > 255 || info->rate < 1 ||
        static_cast<std::uint64_t>(info->rate) * info->channels * 2 > UINT32_MAX || total < 0) {
        reason = formattext::VorbisNotOpened(start, formattext::kVorbisBadHeader);
        return false;
    }
    rate_ = static_cast<unsigned>(info->rate);
    channels_ = static_cast<unsigned>(info->channels);
    frames_ = static_cast<std::uint64_t>(total);
    return true;
}

bool VorbisStream::Decode(std::uint64_t first, std::uint64_t count, std::byte* into,
                          std::string& reason) {
    if (first > frames_ || count > frames_ - first) {
        reason = formattext::VorbisPastEnd(first, count, frames_);
        return false;
    }
    OggVorbis_File* vf = &state_->file;
    // Sounds read in the stream's own order follow each other: no seek between them.
    if (ov_pcm_tell(vf) != static_cast<ogg_int64_t>(first)) {
        const int rc = ov_pcm_seek(vf, static_cast<ogg_int64_t>(first));
        if (rc != 0) {
            reason = formattext::VorbisBroken(first, Meaning(rc));
            return false;
        }
    }
    const std::uint64_t frameBytes = channels_ * 2;
    std::uint64_t left = count * frameBytes;
    std::uint64_t frame = first;
    while (left > 0) {
        int link = 0;
        const int chunk = static_cast<int>(std::min<std::uint64_t>(left, 1 << 16));
        const long got = ov_read(vf, reinterpret_cast<char*>(into), chunk, 0, 2, 1, &link);
        if (got == 0) {
            reason = formattext::VorbisCut(frame, first + count);
            return false;
        }
        if (got < 0) {
            reason = formattext::VorbisBroken(
                frame, state_->failure.empty() ? std::string(Meaning(got)) : state_->failure);
            return false;
        }
        // A chained stream may change its channels at a link: the frames would no longer be
        // the header's.
        const vorbis_info* info = ov_info(vf, link);
        if (info == nullptr || static_cast<unsigned>(info->channels) != channels_) {
            reason = formattext::VorbisBroken(frame, formattext::kVorbisChannelsChanged);
            return false;
        }
        into += got;
        left -= static_cast<std::uint64_t>(got);
        frame += static_cast<std::uint64_t>(got) / frameBytes;
    }
    return true;
}

}  // namespace tolvek
