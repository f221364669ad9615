/*
 * Turns a list of entries into the bytes of an MDict file, so tests can compile dictionaries of a
 * chosen layout. MdictBytes lays out the UTF-16 header, then the key section, then the record
 * section; it cuts the records first, since each key is stored with its record's offset. Block
 * wraps a piece of data with its kind and checksum, and Encipher then scrambles a finished key
 * index in place. Numbers go through Be, most significant byte first, except the header's
 * checksum.
 */
#include "mdict_fixtures.h"

#include <lzo/lzo1x.h>
#include <zlib.h>

#include <cstdint>

#include "formats/ripemd128.h"

namespace tolvek::test {
namespace {

// Writes the low bytes of value: Be(0x0102, 4, out) appends 00 00 01 02. Higher bits are dropped,
// and bytes may be at most 8.
void Be(std::uint64_t value, std::size_t bytes, std::string& out) {
    for (std::size_t i = bytes; i-- > 0;)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

std::uint32_t Adler(std::string_view data) {
    return static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0),
                                              reinterpret_cast<const Bytef*>(data.data()),
                                              static_cast<uInt>(data.size())));
}

// Eight bytes precede the payload: the kind, three zeros and the Adler-32 of the data before
// compression. A kind other than 0 or 1 is packed with zlib but keeps its own number in the first
// byte, which lets a test write a block of kind 7.
std::string Block(std::string_view data, int compression) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(i == 0 ? compression : 0));
    Be(Adler(data), 4, out);
    if (compression == 0) {
        out.append(data);
    } else if (compression == 1) {
        static const bool ready = lzo_init() == LZO_E_OK;
        (void)ready;
        std::string work(LZO1X_1_MEM_COMPRESS, '\0');
        // Data that does not compress grows under LZO, so the buffer has room beyond the input:
        // 100000 bytes get 106317. The call sets size to the bytes written, and only those are
        // kept.
        std::string packed(data.size() + data.size() / 16 + 64 + 3, '\0');
        lzo_uint size = packed.size();
        lzo1x_1_compress(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         reinterpret_cast<unsigned char*>(packed.data()), &size, work.data());
        out.append(packed, 0, size);
    } else {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                 reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
        out.append(packed, 0, size);
    }
    return out;
}

// Expects a whole block from Block. The first eight bytes stay clear, because the key is the hash
// of the checksum in bytes 4 to 7 plus four fixed bytes.
void Encipher(std::string& block) {
    std::string seed = block.substr(4, 4);
    // The explicit length keeps the two zero bytes, where a plain C string would end.
    seed.append("\x95\x36\x00\x00", 4);
    const auto key = Ripemd128(seed);
    unsigned char previous = 0x36;
    for (std::size_t i = 8; i < block.size(); ++i) {
        const std::size_t at = i - 8;
        const auto mixed =
            static_cast<unsigned char>(static_cast<unsigned char>(block[i]) ^ previous ^
                                       static_cast<unsigned char>(at) ^ key[at % key.size()]);
        // The halves are swapped after the XOR, and the swapped byte feeds the next step. With
        // 0x78 first and a key byte of 0, 0x78 ^ 0x36 gives 0x4E, stored as 0xE4.
        const auto stored = static_cast<unsigned char>((mixed >> 4) | (mixed << 4));
        block[i] = static_cast<char>(stored);
        previous = stored;
    }
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // An XML parser turns a raw line break in an attribute into a space; the style sheet
            // needs its lines, so breaks go as character references.
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string Utf16LeOf(std::string_view utf8) {
    std::string out;
    const auto unit = [&](std::uint32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = c;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload bits. For "ё" (D1 91) more is 1, so 0xD1 & 0x1F
        // is 0x11, and the next byte makes it 0x451, written 51 04.
        if (more) cp = c & (0x3F >> more);
        ++i;
        for (; more > 0 && i < utf8.size(); --more, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        if (cp >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed: 0x1F600 becomes D83D DE00.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::string MdictBytes(const MdictFiles& files) {
    // A string comparison, so "3.0" also gets the version 2 layout, with 8-byte numbers.
    const bool v2 = files.version >= "2";
    const std::size_t number = v2 ? 8 : 4;
    const std::size_t unit = files.utf16Keys() ? 2 : 1;
    const std::string terminator(unit, '\0');

    std::string header = std::string(files.resources ? "<Library_Data" : "<Dictionary") +
                         " GeneratedByEngineVersion=\"" + files.version +
                         "\" RequiredEngineVersion=\"" + files.version + "\" Encrypted=\"" +
                         files.encrypted + "\" Encoding=\"" + files.encoding + "\" Format=\"" +
                         files.format + "\" Title=\"" + XmlEscaped(files.title) +
                         "\" Description=\"" + XmlEscaped(files.description) + "\" StyleSheet=\"" +
                         XmlEscaped(files.styleSheet) + "\"/>\r\n";
    header = Utf16LeOf(header);
    header.append(2, '\0');
    std::string out;
    // The length is in bytes and counts the two closing zeros, as does the checksum.
    Be(header.size(), 4, out);
    out += header;
    const std::uint32_t headerSum = Adler(header);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(headerSum >> (8 * i)));

    // The records, and each entry's offset among them.
    std::vector<std::uint64_t> offsets;
    std::vector<std::string> recordBlocks;
    std::uint64_t recordsSize = 0;
    // recordsPerBlock, like keysPerBlock below, must be above zero or the loop never ends.
    for (std::size_t i = 0; i < files.entries.size(); i += files.recordsPerBlock) {
        std::string block;
        for (std::size_t k = i; k < files.entries.size() && k < i + files.recordsPerBlock; ++k) {
            // Offsets count uncompressed bytes across all blocks, terminators included. UTF-8
            // records of 3, 5 and 4 bytes in an .mdx start at 0, 4 and 10.
            offsets.push_back(recordsSize + block.size());
            block += files.entries[k].record;
            if (!files.resources) block += terminator;
        }
        recordsSize += block.size();
        recordBlocks.push_back(std::move(block));
    }

    std::string keyIndex, keyBlocks;
    std::size_t keyBlockCount = 0;
    for (std::size_t i = 0; i < files.entries.size(); i += files.keysPerBlock) {
        std::string block;
        const std::size_t end = std::min(files.entries.size(), i + files.keysPerBlock);
        for (std::size_t k = i; k < end; ++k) {
            Be(offsets[k], number, block);
            block += files.entries[k].key + terminator;
        }
        const std::string stored = Block(block, files.compression);
        Be(end - i, number, keyIndex);
        // The index holds the block's first and last key, which are the same key twice when the
        // block has one. Entries keep the order they were given in.
        for (const std::string* word : {&files.entries[i].key, &files.entries[end - 1].key}) {
            // The length is in code units without the terminator: "cat" in UTF-16 is 6 bytes and
            // gives 3. Version 1 has a single byte for it, so its keys stop at 255 units.
            Be(word->size() / unit, v2 ? 2 : 1, keyIndex);
            keyIndex += *word;
            if (v2) keyIndex += terminator;
        }
        Be(stored.size(), number, keyIndex);
        Be(block.size(), number, keyIndex);
        keyBlocks += stored;
        ++keyBlockCount;
    }
    std::string storedIndex = keyIndex;
    if (v2) {
        // The version 2 index is zlib whatever files.compression says. With encrypted "1" it stays
        // readable, and only the header tells of the lock.
        storedIndex = Block(keyIndex, 2);
        if (files.encrypted == "2" || files.encrypted == "3") Encipher(storedIndex);
    }
    std::string keyHead;
    Be(keyBlockCount, number, keyHead);
    Be(files.entries.size(), number, keyHead);
    if (v2) Be(keyIndex.size(), number, keyHead);
    Be(storedIndex.size(), number, keyHead);
    Be(keyBlocks.size(), number, keyHead);
    // The sum is taken before it is appended, so it covers the five numbers ahead of it, 40 bytes.
    if (v2) Be(Adler(keyHead), 4, keyHead);
    out += keyHead + storedIndex + keyBlocks;

    std::string recordIndex, stored;
    for (const std::string& block : recordBlocks) {
        const std::string packed = Block(block, files.compression);
        Be(packed.size(), number, recordIndex);
        Be(block.size(), number, recordIndex);
        stored += packed;
    }
    Be(recordBlocks.size(), number, out);
    Be(files.entries.size(), number, out);
    Be(recordIndex.size(), number, out);
    Be(stored.size(), number, out);
    out += recordIndex + stored;
    return out;
}

}  // namespace tolvek::test
