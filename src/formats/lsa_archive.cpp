#include "formats/lsa_archive.h"

#include <cstring>
#include <limits>

#include "formats/format_texts.h"
#include "formats/wav_header.h"
#include "platform/upper_case.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// The index read through a buffer of its own, since it is read a byte at a time.
class IndexReader {
  public:
    explicit IndexReader(ReadOnlyFile& file) : file_(file) {}

    std::int64_t Offset() const { return offset_; }
    // False at the file's end (with `reason` empty) or when the system fails (with its reason).
    bool Byte(std::uint8_t& byte, std::string& reason) {
        if (next_ == filled_ && !Fill(reason)) return false;
        byte = buffer_[next_++];
        ++offset_;
        return true;
    }
    bool U32(std::uint32_t& value, std::string& reason) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte = 0;
            if (!Byte(byte, reason)) return false;
            value |= static_cast<std::uint32_t>(byte) << (8 * i);
        }
        return true;
    }

  private:
    bool Fill(std::string& reason) {
        const std::int64_t got = file_.Read(buffer_, sizeof buffer_, reason);
        if (got <= 0) return false;
        filled_ = static_cast<std::size_t>(got);
        next_ = 0;
        return true;
    }

    ReadOnlyFile& file_;
    std::uint8_t buffer_[1 << 14];
    std::size_t filled_ = 0, next_ = 0;
    std::int64_t offset_ = 0;
};

// A name of the index: UTF-16LE code units up to a byte 0xFF where a unit's low or high byte
// would be. Lingvo's names are short; one without its end within this many units is a fault.
constexpr std::size_t kLongestName = 4096;

enum class Got { Ok, End, Failed, TooLong };

Got ReadName(IndexReader& in, std::string& name, std::string& reason) {
    name.clear();
    char32_t high = 0;  // a surrogate waiting for its pair
    for (std::size_t units = 0;; ++units) {
        if (units == kLongestName) return Got::TooLong;
        std::uint8_t low = 0, top = 0;
        if (!in.Byte(low, reason)) return reason.empty() ? Got::End : Got::Failed;
        if (low == 0xFF) break;
        if (!in.Byte(top, reason)) return reason.empty() ? Got::End : Got::Failed;
        if (top == 0xFF) break;
        const char32_t unit = low | static_cast<char32_t>(top) << 8;
        if (unit >= 0xDC00 && unit < 0xE000 && high != 0) {
            AppendCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), name);
            high = 0;
            continue;
        }
        if (high != 0) AppendCodePoint(0xFFFD, name);
        high = 0;
        if (unit >= 0xD800 && unit < 0xDC00)
            high = unit;
        else
            AppendCodePoint(unit >= 0xDC00 && unit < 0xE000 ? 0xFFFD : unit, name);
    }
    if (high != 0) AppendCodePoint(0xFFFD, name);
    // Lingvo's own tools leave blanks around some names; cards name the sounds without them.
    const std::size_t start = name.find_first_not_of(" \t");
    if (start == std::string::npos) {
        name.clear();
        return Got::Ok;
    }
    name.erase(0, start);
    name.erase(name.find_last_not_of(" \t") + 1);
    return Got::Ok;
}

// Names are kept and looked up by their upper case.
std::string Key(std::string_view name) {
    return IsValidUtf8(name) ? UpperCase(name) : std::string(name);
}

}  // namespace

bool LsaArchive::Open(const std::string& utf8Path, std::string& reason) {
    if (!file_.Open(utf8Path, reason)) return false;
    std::int64_t end = 0;
    if (!ReadIndex(end, reason)) return false;
    return stream_.Open(file_, end, file_.Identity().size, reason);
}

bool LsaArchive::ReadIndex(std::int64_t& end, std::string& reason) {
    IndexReader in(file_);
    std::string name;
    auto failed = [&](Got got) {
        if (got == Got::End) reason = formattext::LsaIndexCut(in.Offset());
        if (got == Got::TooLong) reason = formattext::LsaNameTooLong(in.Offset());
        return false;
    };
    Got got = ReadName(in, name, reason);
    if (got == Got::Failed) return false;
    if (got != Got::Ok || name != "L9SA") {
        reason = formattext::kLsaNotArchive;
        return false;
    }
    std::uint32_t count = 0;
    if (!in.U32(count, reason)) return failed(reason.empty() ? Got::End : Got::Failed);
    // The index's own offsets are 32 bits and wrap in a large archive: each sound starts where
    // the one before it ends.
    std::uint64_t next = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if ((got = ReadName(in, name, reason)) != Got::Ok) return failed(got);
        if (i > 0) {
            std::uint32_t offset = 0;
            std::uint8_t kind = 0;
            if (!in.U32(offset, reason) || !in.Byte(kind, reason))
                return failed(reason.empty() ? Got::End : Got::Failed);
            if (kind == 0) continue;  // a group's heading, no sound
            if (kind != 0xFF) {
                reason = formattext::LsaRecordUnknown(in.Offset() - 1, kind);
                return false;
            }
        }
        std::uint32_t frames = 0;
        if (!in.U32(frames, reason)) return failed(reason.empty() ? Got::End : Got::Failed);
        sounds_.try_emplace(Key(name), Sound{next, frames});
        next += frames;
    }
    end = in.Offset();
    return true;
}

const LsaArchive::Sound* LsaArchive::Find(std::string_view name) const {
    const auto found = sounds_.find(Key(name));
    return found == sounds_.end() ? nullptr : &found->second;
}

std::uint64_t LsaArchive::WavSize(const Sound& sound) const {
    return WavFileSize(sound.frames, stream_.Channels());
}

bool LsaArchive::ReadWav(const Sound& sound, std::byte* into, std::string& reason) {
    WriteWavHeader(into, stream_.Rate(), stream_.Channels(), sound.frames);
    return stream_.Decode(sound.first, sound.frames, into + kWavHeaderSize, reason);
}

}  // namespace tolvek
