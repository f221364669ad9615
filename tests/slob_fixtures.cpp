#include "slob_fixtures.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>

namespace tolvek::test {
namespace {

void Be(std::uint64_t value, std::size_t bytes, std::string& out) {
    for (std::size_t i = bytes; i-- > 0;)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

void Text(std::string_view text, std::size_t lengthBytes, std::string& out, std::size_t pad = 0) {
    Be(std::max(text.size(), pad), lengthBytes, out);
    out.append(text);
    if (pad > text.size()) out.append(pad - text.size(), '\0');
}

std::string Compress(const std::string& name, const std::string& data) {
    if (name.empty()) return data;
    if (name == "zlib") {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::string out(size, '\0');
        compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
        out.resize(size);
        return out;
    }
    if (name == "bz2") {
        unsigned size = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
        std::string out(size, '\0');
        BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                 static_cast<unsigned>(data.size()), 9, 0, 0);
        out.resize(size);
        return out;
    }
    lzma_options_lzma options;
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::string out(data.size() + data.size() / 2 + 1024, '\0');
    std::size_t at = 0;
    lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const std::uint8_t*>(data.data()),
                           data.size(), reinterpret_cast<std::uint8_t*>(out.data()), &at,
                           out.size());
    out.resize(at);
    return out;
}

}  // namespace

std::string SlobBytes(const SlobFiles& files) {
    std::vector<std::string> types;
    const auto typeId = [&](const std::string& type) {
        const auto found = std::find(types.begin(), types.end(), type);
        if (found != types.end()) return static_cast<std::uint8_t>(found - types.begin());
        types.push_back(type);
        return static_cast<std::uint8_t>(types.size() - 1);
    };
    // The store, and each item's bin and place in it.
    std::vector<std::string> bins;
    std::vector<std::tuple<std::string, std::uint32_t, std::uint16_t>> refs;
    for (std::size_t start = 0; start < files.items.size(); start += files.itemsPerBin) {
        const std::size_t end = std::min(files.items.size(), start + files.itemsPerBin);
        std::string ids, directory, data;
        for (std::size_t k = start; k < end; ++k) {
            const SlobItem& item = files.items[k];
            ids.push_back(static_cast<char>(typeId(item.contentType)));
            Be(data.size(), 4, directory);
            Be(item.content.size(), 4, data);
            data += item.content;
            for (const std::string& key : item.keys)
                refs.emplace_back(key, static_cast<std::uint32_t>(bins.size()),
                                  static_cast<std::uint16_t>(k - start));
        }
        std::string bin;
        Be(end - start, 4, bin);
        bin += ids;
        const std::string packed = Compress(files.compression, directory + data);
        Be(packed.size(), 4, bin);
        bin += packed;
        bins.push_back(std::move(bin));
    }
    std::sort(refs.begin(), refs.end());

    std::string head("!-1SLOB\x1F", 8);
    head.append(16, '\x42');
    Text(files.encoding, 1, head);
    Text(files.compression, 1, head);
    Be(files.tags.size(), 1, head);
    for (const auto& [key, value] : files.tags) {
        Text(key, 1, head);
        Text(value, 1, head, 255);
    }
    Be(types.size(), 1, head);
    for (const std::string& type : types)
        Text(type, 2, head);

    std::string refList, refData;
    Be(refs.size(), 4, refList);
    for (const auto& [key, bin, item] : refs) {
        Be(refData.size(), 8, refList);
        Text(key, 2, refData);
        Be(bin, 4, refData);
        Be(item, 2, refData);
        Text("", 1, refData);
    }
    std::string store, storeData;
    Be(bins.size(), 4, store);
    for (const std::string& bin : bins) {
        Be(storeData.size(), 8, store);
        storeData += bin;
    }
    const std::size_t fixed = head.size() + 4 + 8 + 8;
    const std::size_t storeOffset = fixed + refList.size() + refData.size();
    const std::size_t size = storeOffset + store.size() + storeData.size();
    Be(files.items.size(), 4, head);
    Be(storeOffset, 8, head);
    Be(size, 8, head);
    return head + refList + refData + store + storeData;
}

}  // namespace tolvek::test
