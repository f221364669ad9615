/*
 * Builds Lingvo sound archives in memory for the tests and decodes Ogg Vorbis streams back to PCM.
 * Lsa writes the index through PutName and PutU32, adding up frame counts as it goes, and then
 * appends the stream that Tone encodes. Tone hands its finished pages over through TakePages,
 * while DecodedWhole lets libvorbisfile pull bytes out of a string through MemoryRead. A refused
 * encoder set-up, stream opening or read throws std::runtime_error.
 */
#include "lsa_fixtures.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace tolvek::test {
namespace {

// Little-endian whatever the host's byte order: 3000 (0x0BB8) becomes B8 0B 00 00.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// UTF-16LE units, then the 0xFF that ends a name.
void PutName(std::string& out, const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for lengths 2,
        // 3 and 4. Nothing is validated, so names have to be well-formed UTF-8.
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            cp = cp << 6 | (utf8[i + k] & 0x3F);
        i += length;
        auto unit = [&](char32_t u) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        };
        if (cp >= 0x10000) {
            // A surrogate pair: U+1F408 less 0x10000 is 0xF408, which gives the units 0xD83D and
            // 0xDC08.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    out.push_back('\xFF');
}

// Flushing gives out even a page that is not full, so no queued packet stays behind. The page
// points into the stream's own memory, hence the copy before the next call.
void TakePages(ogg_stream_state& os, std::string& out) {
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), page.header_len);
        out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }
}

// A 440 Hz tone, a little louder in each channel after the first.
std::string Tone(std::uint32_t frames, unsigned rate, unsigned channels) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, static_cast<long>(channels), static_cast<long>(rate), 0.3f))
        throw std::runtime_error("vorbis_encode_init_vbr");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    // Vorbis requires these three packets first and in this order; flushing them before any sound
    // makes the audio start on a fresh page.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    std::string out;
    TakePages(os, out);
    std::uint32_t written = 0;
    for (bool ended = false; !ended;) {
        const std::uint32_t block = std::min<std::uint32_t>(1024, frames - written);
        // Zero frames tell the encoder that the input is over, so that it marks its last packet
        // with e_o_s and the loop can end. For 2500 frames the blocks are 1024, 1024, 452 and then
        // this one.
        if (block == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(block));
            // Counting from `written` keeps the sine unbroken across blocks. The first channel
            // peaks at 0.3, the second at 0.5.
            for (std::uint32_t i = 0; i < block; ++i)
                for (unsigned c = 0; c < channels; ++c)
                    buffer[c][i] =
                        static_cast<float>((0.3 + 0.2 * c) * std::sin(2 * std::numbers::pi * 440 *
                                                                      (written + i) / rate));
            vorbis_analysis_wrote(&vd, static_cast<int>(block));
            written += block;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // A page or so a block, as a stream of many short sounds has: seeking has
                // pages to choose from, and a cut or damage leaves pages before it whole.
                TakePages(os, out);
                if (packet.e_o_s) ended = true;
            }
        }
    }
    TakePages(os, out);
    ogg_stream_clear(&os);
    // The block depends on the encoder state and that on vi, so they are cleared in this order, vi
    // last.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A read position in a borrowed string, which must outlive the decoder; `at` never passes its end.
struct Memory {
    const std::string* bytes;
    std::size_t at = 0;
};

std::size_t MemoryRead(void* into, std::size_t size, std::size_t count, void* source) {
    auto& m = *static_cast<Memory*>(source);
    // Clamped to what is left, so at the end it copies nothing and returns 0, which libvorbisfile
    // takes as the end of the file.
    const std::size_t n = std::min(size * count, m.bytes->size() - m.at);
    std::memcpy(into, m.bytes->data() + m.at, n);
    m.at += n;
    return size == 0 ? 0 : n / size;
}

}  // namespace

LsaBytes Lsa(const std::vector<LsaSound>& sounds, unsigned rate, unsigned channels,
             std::uint32_t streamFrames) {
    LsaBytes lsa;
    PutName(lsa.bytes, "L9SA");
    PutU32(lsa.bytes, static_cast<std::uint32_t>(sounds.size()));
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        PutName(lsa.bytes, sounds[i].name);
        // The first record has neither a start frame nor a kind byte. A heading adds nothing to
        // the total, so after a sound of 3000 frames both a heading and the sound following it
        // carry 3000.
        if (i > 0) {
            PutU32(lsa.bytes, total);
            lsa.bytes.push_back(sounds[i].group ? '\0' : '\xFF');
        }
        if (sounds[i].group) continue;
        PutU32(lsa.bytes, sounds[i].frames);
        total += sounds[i].frames;
    }
    lsa.streamStart = lsa.bytes.size();
    lsa.bytes += Tone(streamFrames == 0 ? total : streamFrames, rate, channels);
    return lsa;
}

std::string DecodedWhole(const std::string& ogg) {
    Memory memory{&ogg};
    OggVorbis_File vf;
    // Without a seek callback the stream is read strictly forwards; without a close callback the
    // string stays the caller's.
    const ov_callbacks callbacks{&MemoryRead, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks) != 0)
        throw std::runtime_error("ov_open_callbacks");
    std::string pcm;
    char buffer[4096];
    int link = 0;
    for (long got; (got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &link)) != 0;) {
        // A gap or damage is reported as a negative count; throwing keeps a shortened PCM from
        // passing as the whole.
        if (got < 0) throw std::runtime_error("ov_read");
        pcm.append(buffer, static_cast<std::size_t>(got));
    }
    ov_clear(&vf);
    return pcm;
}

}  // namespace tolvek::test
