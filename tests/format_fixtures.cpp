#include "format_fixtures.h"

#include <zlib.h>

#include <stdexcept>

#include "test_support.h"

namespace tolvek::test {
namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutBe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Raw deflate of `data` with `flush` at its end, appended to `out` by `stream`.
void Deflate(z_stream& stream, std::string_view data, int flush, std::string& out) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[4096];
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
}

std::string Trailer(std::string_view data) {
    std::string out;
    PutLe(out,
          static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                           static_cast<uInt>(data.size()))),
          4);
    PutLe(out, static_cast<std::uint32_t>(data.size()), 4);
    return out;
}

}  // namespace

std::string Gzip(std::string_view data) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    Deflate(stream, data, Z_FINISH, out);
    deflateEnd(&stream);
    return out + Trailer(data);
}

std::string Dictzip(std::string_view data, unsigned chunkLength) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string body;
    std::vector<std::uint32_t> sizes;
    for (std::size_t at = 0; at < data.size() || at == 0; at += chunkLength) {
        const std::string_view chunk = data.substr(at, chunkLength);
        const bool last = at + chunkLength >= data.size();
        const std::size_t before = body.size();
        Deflate(stream, chunk, last ? Z_FINISH : Z_FULL_FLUSH, body);
        sizes.push_back(static_cast<std::uint32_t>(body.size() - before));
        if (last) break;
    }
    deflateEnd(&stream);
    std::string extra("RA", 2);
    PutLe(extra, static_cast<std::uint32_t>(6 + 2 * sizes.size()), 2);
    PutLe(extra, 1, 2);
    PutLe(extra, chunkLength, 2);
    PutLe(extra, static_cast<std::uint32_t>(sizes.size()), 2);
    for (const auto size : sizes)
        PutLe(extra, size, 2);
    std::string out("\x1F\x8B\x08\x04\x00\x00\x00\x00\x00\x03", 10);
    PutLe(out, static_cast<std::uint32_t>(extra.size()), 2);
    return out + extra + body + Trailer(data);
}

std::filesystem::path WriteStarDict(const std::filesystem::path& folder, std::string_view name,
                                    const StarDictFiles& files) {
    const std::filesystem::path base = folder / name;
    std::string idx, dict, syn;
    for (const auto& entry : files.entries) {
        idx.append(entry.word).push_back('\0');
        PutBe(idx, dict.size(), files.offsets64 ? 8 : 4);
        PutBe(idx, entry.data.size(), 4);
        dict.append(entry.data);
    }
    for (const auto& [word, index] : files.synonyms) {
        syn.append(word).push_back('\0');
        PutBe(syn, index, 4);
    }
    std::string ifo =
        "StarDict's dict ifo file\nversion=" + std::string(files.offsets64 ? "3.0.0" : "2.4.2") +
        "\nwordcount=" + std::to_string(files.entries.size()) +
        "\nidxfilesize=" + std::to_string(idx.size()) + "\n";
    if (files.offsets64) ifo += "idxoffsetbits=64\n";
    if (!files.synonyms.empty())
        ifo += "synwordcount=" + std::to_string(files.synonyms.size()) + "\n";
    ifo += files.ifoExtra;
    WriteFile(base.string() + ".ifo", ifo);
    if (files.idxGz)
        WriteFile(base.string() + ".idx.gz", Gzip(idx));
    else
        WriteFile(base.string() + ".idx", idx);
    if (files.dictDz)
        WriteFile(base.string() + ".dict.dz", Dictzip(dict, files.chunkLength));
    else
        WriteFile(base.string() + ".dict", dict);
    if (!files.synonyms.empty()) WriteFile(base.string() + ".syn", syn);
    return base.string() + ".ifo";
}

void WriteStarDictStorage(const std::filesystem::path& folder, const StarDictStorageFiles& files) {
    std::string ridx, rdic;
    for (const auto& [name, bytes] : files.files) {
        ridx.append(name).push_back('\0');
        PutBe(ridx, rdic.size(), files.offsets64 ? 8 : 4);
        PutBe(ridx, bytes.size(), 4);
        rdic.append(bytes);
    }
    std::string rifo = files.rifo;
    if (rifo.empty()) {
        rifo = "StarDict's storage ifo file\nversion=3.0.0\nfilecount=" +
               std::to_string(files.files.size()) +
               "\nridxfilesize=" + std::to_string(ridx.size()) + "\n";
        if (files.offsets64) rifo += "idxoffsetbits=64\n";
    }
    WriteFile(folder / "res.rifo", rifo);
    WriteFile(folder / (files.ridxGz ? "res.ridx.gz" : "res.ridx"),
              files.ridxGz ? Gzip(ridx) : ridx);
    if (files.rdicDz)
        WriteFile(folder / "res.rdic.dz", Dictzip(rdic, 16));
    else
        WriteFile(folder / "res.rdic", rdic);
}

std::string DictdBase64(std::uint64_t value) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[value % 64]);
        value /= 64;
    } while (value > 0);
    return out;
}

std::filesystem::path WriteDictd(const std::filesystem::path& folder, std::string_view name,
                                 const std::vector<DictdArticle>& articles, bool dz) {
    const std::filesystem::path base = folder / name;
    std::string index, dict;
    for (const auto& article : articles) {
        for (const auto& key : article.keys)
            index += key + "\t" + DictdBase64(dict.size()) + "\t" +
                     DictdBase64(article.text.size()) + "\n";
        dict += article.text;
    }
    WriteFile(base.string() + ".index", index);
    WriteFile(base.string() + (dz ? ".dict.dz" : ".dict"), dz ? Dictzip(dict, 32) : dict);
    return base.string() + ".index";
}

std::string Zip(const std::vector<ZipMember>& members) {
    std::string out, directory;
    for (const ZipMember& member : members) {
        std::string packed = member.data;
        if (member.deflate) {
            z_stream stream{};
            deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            packed.clear();
            Deflate(stream, member.data, Z_FINISH, packed);
            deflateEnd(&stream);
        }
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.data.data()),
                                             static_cast<uInt>(member.data.size())));
        const auto offset = static_cast<std::uint32_t>(out.size());
        // The fields a local header and a directory entry share, from the version needed on.
        std::string common;
        PutLe(common, 20, 2);
        PutLe(common, 0, 2);  // flags
        PutLe(common, member.deflate ? 8 : 0, 2);
        PutLe(common, 0, 4);  // time and date
        PutLe(common, crc, 4);
        PutLe(common, static_cast<std::uint32_t>(packed.size()), 4);
        PutLe(common, static_cast<std::uint32_t>(member.data.size()), 4);
        PutLe(common, static_cast<std::uint32_t>(member.name.size()), 2);
        PutLe(common, 0, 2);  // extra
        PutLe(out, 0x04034b50, 4);
        out += common + member.name + packed;
        PutLe(directory, 0x02014b50, 4);
        PutLe(directory, 20, 2);  // made by
        directory += common;
        PutLe(directory, 0, 2);  // comment
        PutLe(directory, 0, 2);  // disk
        PutLe(directory, 0, 2);  // internal attributes
        PutLe(directory, 0, 4);  // external attributes
        PutLe(directory, offset, 4);
        directory += member.name;
    }
    const auto directoryAt = static_cast<std::uint32_t>(out.size());
    out += directory;
    PutLe(out, 0x06054b50, 4);
    PutLe(out, 0, 4);  // disks
    PutLe(out, static_cast<std::uint32_t>(members.size()), 2);
    PutLe(out, static_cast<std::uint32_t>(members.size()), 2);
    PutLe(out, static_cast<std::uint32_t>(directory.size()), 4);
    PutLe(out, directoryAt, 4);
    PutLe(out, 0, 2);  // comment
    return out;
}

}  // namespace tolvek::test
