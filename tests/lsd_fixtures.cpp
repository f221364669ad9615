/*
 * Builds an .lsd dictionary in memory from an LsdFiles. LsdBytes has Coder turn the texts into
 * characters and copies and gathers the symbols in Tables, which must be finished before a code is
 * written, since the number of symbols sets the code length. Bits collects the output, highest bit
 * first. Article offsets are settled before the heading pages, which store them, and the blocks
 * are joined last, when their sizes give the header its offsets.
 */
#include "lsd_fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "formats/lsd_bits.h"

namespace tolvek::test {
namespace {

// A byte string written bit by bit. used_ counts the bits taken in the last byte, and 0 means that
// the next bit opens a new one, so whole bytes may be appended through Bytes() while used_ is 0.
class Bits {
  public:
    // Writes the low count bits of value, the highest first. Put(5, 3) on an empty object gives
    // the bits 101 and so the byte 0xA0; the other five stay zero until later bits fill them.
    void Put(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ == 0) bytes_.push_back('\0');
            if ((value >> i) & 1)
                bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> used_));
            used_ = (used_ + 1) % 8;
        }
    }
    void Align() { used_ = 0; }
    // Starts on a byte boundary and writes the lowest byte first: Little(0x152001, 4) gives 01 20
    // 15 00.
    void Little(std::uint32_t value, int bytes) {
        Align();
        for (int i = 0; i < bytes; ++i)
            Put((value >> (8 * i)) & 0xFF, 8);
    }
    std::string& Bytes() { return bytes_; }

  private:
    std::string bytes_;
    int used_ = 0;
};

// The bits needed to hold value, at least one: 0 and 1 give 1, 4 gives 3, 8 gives 4.
int Width(std::uint64_t value) {
    int width = 1;
    while ((value >>= 1) != 0)
        ++width;
    return width;
}

// Expects well-formed UTF-8, as the lead byte alone tells how many bytes follow. D0 BA gives (0x10
// << 6) | 0x3A = 0x43A. Text lengths and copy positions count the UTF-16 units returned here, not
// bytes.
std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        int extra = 0;
        if (c >= 0xF0)
            cp = c & 0x07, extra = 3;
        else if (c >= 0xE0)
            cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0)
            cp = c & 0x1F, extra = 1;
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        // Beyond 16 bits a character becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // whose upper part 0x3D gives D83D and whose low ten bits 0x200 give DE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// A code table whose codes are all of one length: the k-th placed symbol's code is k.
struct Table {
    std::vector<std::uint32_t> values;  // by index
    std::map<std::uint32_t, std::uint32_t> index;
    int length = 1;

    // A value met again keeps its first index, and so its code.
    std::uint32_t Add(std::uint32_t value) {
        const auto it = index.find(value);
        if (it != index.end()) return it->second;
        index[value] = static_cast<std::uint32_t>(values.size());
        values.push_back(value);
        return static_cast<std::uint32_t>(values.size() - 1);
    }
    // Has to run after the last Add and before Code or WriteCodes, as one more symbol may need
    // longer codes. Five symbols have indices 0 to 4 and get Width(4) = 3 bits.
    void Finish() {
        if (values.empty()) Add(0x80);  // a table holds one symbol at least
        length = values.size() <= 1 ? 1 : Width(values.size() - 1);
    }
    void WriteSymbols(Bits& bits, std::uint32_t mask) const {
        bits.Put(values.size(), 32);
        bits.Put(32, 8);
        for (const std::uint32_t v : values)
            bits.Put(v ^ mask, 32);
    }
    // Writes pairs of a symbol's index and its code length; the codes themselves follow from the
    // order. The index takes Width(count) bits, so 8 symbols take 4 bits each though the highest
    // index is 7.
    void WriteCodes(Bits& bits) const {
        const std::size_t count = std::max<std::size_t>(values.size(), 1);
        bits.Put(count, 32);
        bits.Put(8, 8);
        for (std::size_t i = 0; i < count; ++i) {
            bits.Put(i, Width(count));
            bits.Put(length, 8);
        }
    }
    // at() throws for a value that was not added, so the symbols of a text must be in the table
    // before the text is written.
    void Code(Bits& bits, std::uint32_t value) const { bits.Put(index.at(value), length); }
};

// A heading line as the text found by and the characters shown besides.
struct Heading {
    std::u16string sorted;
    std::vector<std::pair<std::uint8_t, char16_t>> shown;
};

// Positions count sorted and shown characters alike, without the braces. "{(}пре{)}вращать" gives
// the sorted "превращать" and the shown "(" at 0 and ")" at 4.
Heading Split(const std::string& line) {
    const std::u16string text = Utf16(line);
    Heading heading;
    bool inShown = false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'{' || c == u'}') {
            inShown = c == u'{';
            continue;
        }
        const auto put = [&](char16_t ch) {
            if (inShown)
                heading.shown.push_back({static_cast<std::uint8_t>(at), ch});
            else
                heading.sorted.push_back(ch);
            ++at;
        };
        put(c);
        // The character after a backslash goes in unexamined, so an escaped brace is text and does
        // not switch between shown and sorted. The backslash itself is kept.
        if (c == u'\\' && i + 1 < text.size()) put(text[++i]);
    }
    return heading;
}

// One step of a coded text. startBits of 0 marks a plain character, for which writeText writes no
// start.
struct Piece {
    std::uint32_t symbol;
    int startBits = 0;  // a copy's
    std::uint32_t start = 0;
};

class Coder {
  public:
    Coder(bool system, const std::u16string& prefix) : system_(system), prefix_(prefix) {}

    // A text as characters and copies: of the prefix, the longest; of the text itself, from
    // where its next three characters were last seen.
    std::vector<Piece> Pieces(const std::u16string& text) const {
        std::vector<Piece> pieces;
        // Keyed by three UTF-16 units packed into 48 bits; a later place replaces an earlier one.
        std::unordered_map<std::uint64_t, std::size_t> seen;
        const auto key = [&](std::size_t at) {
            return (std::uint64_t{text[at]} << 32) | (std::uint64_t{text[at + 1]} << 16) |
                   text[at + 2];
        };
        // Counts the units that agree, 66 at most. A copy of the text itself must end before i, so
        // source and target do not overlap: in "aaaa" the match at 1 stops after one unit and no
        // copy is made.
        const auto length = [&](const std::u16string& in, std::size_t j, std::size_t i,
                                bool prefix) {
            std::size_t n = 0;
            while (n < 66 && j + n < in.size() && (prefix || j + n < i) && i + n < text.size() &&
                   in[j + n] == text[i + n])
                ++n;
            return n;
        };
        for (std::size_t i = 0; i < text.size();) {
            std::size_t best = 0, from = 0;
            bool fromPrefix = false;
            for (std::size_t j = 0; j < prefix_.size(); ++j) {
                const std::size_t n = length(prefix_, j, i, true);
                if (n >= 3 && n > best) best = n, from = j, fromPrefix = true;
            }
            if (i + 3 <= text.size()) {
                const auto it = seen.find(key(i));
                if (it != seen.end()) {
                    const std::size_t n = length(text, it->second, i, false);
                    // Only a longer match displaces the prefix's. In "[m1][trn][b]cat[/b]
                    // [p]n[/p][/trn][/m]" the closing "trn][" is copied from position 5 of the
                    // text, five units, against four for "trn]" in the prefix.
                    if (n >= 3 && n > best) best = n, from = it->second, fromPrefix = false;
                }
            }
            const std::size_t step = best == 0 ? 1 : best;
            if (best == 0) {
                // The symbol ranges must not meet. With system_ set, prefix copies of 3 to 66
                // units are 0 to 0x3F, text copies 0x40 to 0x7F, and characters start at 0x80.
                // Otherwise characters stay below 0x10000, prefix copies are 0x10000 to 0x1003F
                // and text copies 0x10040 to 0x1007F.
                pieces.push_back({system_ ? text[i] + 0x80u : text[i]});
            } else {
                const auto n = static_cast<std::uint32_t>(best);
                Piece p;
                if (fromPrefix)
                    p.symbol = system_ ? n - 3 : n + 0xFFFD;
                else
                    p.symbol = system_ ? n + 0x3D : n + 0x1003D;
                p.start = static_cast<std::uint32_t>(from);
                // The width of a start depends on the whole length of the prefix or text, which is
                // why both lengths are written ahead of the pieces.
                p.startBits = fromPrefix ? Width(prefix_.size()) : Width(text.size());
                pieces.push_back(p);
            }
            // Places inside a copied stretch are recorded too, so later copies can start there.
            for (std::size_t k = i; k < i + step; ++k)
                if (k + 3 <= text.size()) seen[key(k)] = k;
            i += step;
        }
        return pieces;
    }

  private:
    bool system_;
    std::u16string prefix_;
};

// The next key comes from the stored byte, so the enciphered bytes are enough to follow it. The
// key starts afresh at each call, which lets an article be read from its own offset.
void Encipher(std::string& bytes) {
    std::uint8_t key = LsdFirstCipherKey();
    for (char& c : bytes) {
        const auto plain = static_cast<std::uint8_t>(c);
        const auto stored = static_cast<std::uint8_t>(plain ^ key);
        c = static_cast<char>(stored);
        key = LsdCipherKeyAfter(stored);
    }
}

std::string Deflated(const std::string& bytes) {
    // compressBound gives room for the worst case; compress then sets size to what it wrote, and
    // the string is cut to it.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    out.resize(size);
    return out;
}

void PutUtf16(Bits& bits, const std::u16string& text) {
    for (const char16_t c : text)
        bits.Little(c, 2);
}

}  // namespace

std::string LsdBytes(const LsdFiles& files) {
    // The version settles the layout. 0x131001 numbers its article symbols as the two system
    // versions do, yet keeps the other order of the length tables.
    const std::uint32_t v = files.version;
    const bool systemTables = v == 0x141004 || v == 0x151005;
    const bool systemArticles = systemTables || v == 0x131001;
    const bool enciphered = v == 0x151005;
    const bool abbreviations = v == 0x145001 || v == 0x155001;
    const std::u16string prefix = Utf16(files.prefix);
    const Coder coder(systemArticles, prefix);

    // The texts first, for the symbols they use.
    std::vector<std::vector<Piece>> articles;
    for (const LsdCard& card : files.cards)
        articles.push_back(coder.Pieces(Utf16(card.article)));
    const std::vector<Piece> annotation = coder.Pieces(Utf16(files.annotation));
    Table articleSymbols, headingSymbols, prefixLengths, postfixLengths;
    for (const auto* pieces : {&annotation})
        for (const Piece& p : *pieces)
            articleSymbols.Add(p.symbol);
    for (const auto& pieces : articles)
        for (const Piece& p : pieces)
            articleSymbols.Add(p.symbol);
    // Headings of one card keep the card's index and so share one article reference.
    struct Placed {
        Heading heading;
        std::size_t card;
    };
    std::vector<Placed> headings;
    for (std::size_t c = 0; c < files.cards.size(); ++c)
        for (const std::string& line : files.cards[c].headings)
            headings.push_back({Split(line), c});
    // Every length up to the longest heading's, and every character of the headings, so that
    // the codes' lengths are known before the headings are parted into pages.
    std::size_t longest = 0;
    for (const Placed& placed : headings) {
        longest = std::max(longest, placed.heading.sorted.size());
        for (const char16_t c : placed.heading.sorted)
            headingSymbols.Add(c);
    }
    // Added in order from 0, so a length's index is the length itself. The length tables are
    // written without their symbols and rely on this.
    for (std::uint32_t n = 0; n <= longest; ++n) {
        prefixLengths.Add(n);
        postfixLengths.Add(n);
    }
    for (Table* t : {&articleSymbols, &headingSymbols, &prefixLengths, &postfixLengths})
        t->Finish();

    // The length is in UTF-16 units and must be that of the text the pieces came from. 0xFFFF in
    // the 16-bit field announces a 32-bit length, so 65535 itself already takes the long form.
    const auto writeText = [&](const std::vector<Piece>& pieces, std::size_t length) {
        Bits bits;
        if (length >= 0xFFFF) {
            bits.Put(0xFFFF, 16);
            bits.Put(length, 32);
        } else {
            bits.Put(length, 16);
        }
        for (const Piece& p : pieces) {
            articleSymbols.Code(bits, p.symbol);
            if (p.startBits > 0) bits.Put(p.start, p.startBits);
        }
        std::string bytes = bits.Bytes();
        if (enciphered) Encipher(bytes);
        return bytes;
    };

    // The coding tables.
    Bits coding;
    coding.Put(prefix.size(), 32);
    for (const char16_t c : prefix)
        coding.Put(abbreviations ? c ^ 0x879A : c, 16);
    articleSymbols.WriteSymbols(coding, abbreviations ? 0x1325 : 0);
    headingSymbols.WriteSymbols(coding, abbreviations ? 0x1325 : 0);
    articleSymbols.WriteCodes(coding);
    headingSymbols.WriteCodes(coding);
    if (systemTables) {
        postfixLengths.WriteCodes(coding);
        coding.Put(0, 32);
        prefixLengths.WriteCodes(coding);
    } else {
        prefixLengths.WriteCodes(coding);
        postfixLengths.WriteCodes(coding);
    }
    std::string articleBlock;
    std::vector<std::uint32_t> references;
    for (std::size_t c = 0; c < articles.size(); ++c) {
        // A byte offset within the article block, taken before the article is added; each text
        // begins on a byte of its own.
        references.push_back(static_cast<std::uint32_t>(articleBlock.size()));
        articleBlock += writeText(articles[c], Utf16(files.cards[c].article).size());
    }
    const std::uint32_t referenceMost = static_cast<std::uint32_t>(articleBlock.size());
    coding.Put(0, 32);
    coding.Put(referenceMost, 32);
    std::string codingBytes = coding.Bytes();
    if (enciphered) Encipher(codingBytes);
    const std::string annotationBytes = writeText(annotation, Utf16(files.annotation).size());

    // The pages.
    std::string pages;
    std::size_t pageCount = 0;
    if (files.innerPage) {
        Bits page;
        page.Put(0, 1);
        page.Put(0, 16 * 4);
        page.Put(2, 16);
        page.Bytes().resize(512, '\0');
        pages += page.Bytes();
        ++pageCount;
    }
    // At least 2, because the top two bits of a reference are tested by shifting right by width -
    // 2.
    const int width = std::max(Width(referenceMost), 2);
    const auto shared = [](const std::u16string& a, const std::u16string& b) {
        std::size_t n = 0;
        while (n < a.size() && n < b.size() && a[n] == b[n])
            ++n;
        return n;
    };
    // Each leaf page holds the headings that fit in its 512 bytes, the first coded whole.
    const auto bitsOf = [&](const Heading& heading, std::size_t same, std::uint32_t reference) {
        std::size_t bits = prefixLengths.length + postfixLengths.length +
                           (heading.sorted.size() - same) * headingSymbols.length +
                           ((reference >> (width - 2)) < 3 ? width : 34) + 1;
        if (!heading.shown.empty()) bits += 8 + 24 * heading.shown.size();
        return bits;
    };
    // The page header takes 1 + 16 + 48 + 16 = 81 bits, aligned to 88.
    constexpr std::size_t kPageBits = 512 * 8, kPageHeaderBits = 88;
    std::size_t first = 0;
    // The body runs once even without headings, so there is at least one leaf page and pageCount -
    // 1 cannot go below zero.
    do {
        std::size_t last = first, used = kPageHeaderBits;
        std::u16string before;
        while (last < headings.size() &&
               (files.headingsPerPage == 0 || last - first < files.headingsPerPage)) {
            const Heading& heading = headings[last].heading;
            const std::size_t bits =
                bitsOf(heading, shared(before, heading.sorted), references[headings[last].card]);
            if (used + bits > kPageBits) break;
            used += bits;
            before = heading.sorted;
            ++last;
        }
        Bits page;
        page.Put(1, 1);
        page.Put(pageCount, 16);
        page.Put(0, 16 * 3);
        page.Put(last - first, 16);
        page.Align();
        // Sharing starts anew here as it did in the measuring loop, so a page can be read without
        // the one before it.
        before.clear();
        for (std::size_t h = first; h < last; ++h) {
            const Heading& heading = headings[h].heading;
            const std::size_t same = shared(before, heading.sorted);
            prefixLengths.Code(page, static_cast<std::uint32_t>(same));
            postfixLengths.Code(page, static_cast<std::uint32_t>(heading.sorted.size() - same));
            for (std::size_t i = same; i < heading.sorted.size(); ++i)
                headingSymbols.Code(page, heading.sorted[i]);
            const std::uint32_t reference = references[headings[h].card];
            // Two top bits of 3 mark the long form. With a width of 10, reference 700 has 2 on top
            // and takes 10 bits; 800 has 3 and takes 2 + 32.
            if ((reference >> (width - 2)) < 3) {
                page.Put(reference, width);
            } else {
                page.Put(3, 2);
                page.Put(reference, 32);
            }
            page.Put(heading.shown.empty() ? 0 : 1, 1);
            if (!heading.shown.empty()) {
                page.Put(heading.shown.size(), 8);
                for (const auto& [at, c] : heading.shown) {
                    page.Put(at, 8);
                    page.Put(c, 16);
                }
            }
            before = heading.sorted;
        }
        page.Bytes().resize(512, '\0');
        pages += page.Bytes();
        ++pageCount;
        first = last;
    } while (first < headings.size());

    // The header, whose size does not hang on the offsets it gives.
    const auto header = [&](std::uint32_t annotationAt, std::uint32_t codingAt,
                            std::uint32_t articlesAt, std::uint32_t pagesAt,
                            std::uint32_t mediaIndex, std::uint32_t mediaData) {
        Bits h;
        h.Bytes() = std::string("LingVo\0\0", 8);
        h.Little(v, 4);
        h.Little(0, 4);
        h.Little(0, 4);
        h.Little(static_cast<std::uint32_t>(headings.size() + files.headingCountChange), 4);
        h.Little(annotationAt, 4);
        h.Little(codingAt, 4);
        h.Little(articlesAt, 4);
        h.Little(pagesAt, 4);
        h.Little(0, 4);
        h.Little(static_cast<std::uint32_t>(pageCount - 1), 2);
        h.Little(0, 2);
        h.Little(files.sourceLanguage, 2);
        h.Little(files.targetLanguage, 2);
        const std::u16string name = Utf16(files.name);
        h.Little(static_cast<std::uint32_t>(name.size()), 1);
        PutUtf16(h, name);
        h.Little(0, 1);
        h.Little(0, 1);
        h.Little(2, 4);
        PutUtf16(h, u"ab");
        if (v > 0x120000) {
            h.Little(3, 2);
            h.Bytes() += "BMP";
        }
        if (v > 0x140000) h.Little(0, 4);
        h.Little(mediaIndex, 4);
        h.Little(mediaData, 4);
        return h.Bytes();
    };
    // Built once with zero offsets just to learn its size, from which the real offsets follow.
    const std::size_t headerSize = header(0, 0, 0, 0, 0, 0).size();
    const auto codingAt = static_cast<std::uint32_t>(headerSize);
    const auto annotationAt = static_cast<std::uint32_t>(codingAt + codingBytes.size());
    const auto articlesAt = static_cast<std::uint32_t>(annotationAt + annotationBytes.size());
    const auto pagesAt = static_cast<std::uint32_t>(articlesAt + articleBlock.size());
    const auto mediaIndex = static_cast<std::uint32_t>(pagesAt + pages.size());

    // The media: their list, then their data.
    std::vector<std::string> stored;
    // Has to match the list written below: 4 bytes for the count, then a length byte, the name and
    // four 4-byte fields a medium. For "bark.wav" alone that is 4 + 1 + 16 + 16 = 37.
    std::size_t listSize = 4;
    for (const LsdMediumFile& m : files.media) {
        stored.push_back(Deflated(m.bytes));
        listSize += 1 + 2 * Utf16(m.name).size() + 16;
    }
    const auto mediaData = static_cast<std::uint32_t>(mediaIndex + listSize);
    // From 0x140000 on a medium's offset counts from the start of the media data, before that from
    // the start of the file.
    const bool relative = v >= 0x140000;
    Bits list;
    list.Little(static_cast<std::uint32_t>(files.media.size()), 4);
    std::string data;
    for (std::size_t i = 0; i < files.media.size(); ++i) {
        const std::u16string name = Utf16(files.media[i].name);
        list.Little(static_cast<std::uint32_t>(name.size()), 1);
        PutUtf16(list, name);
        list.Little(static_cast<std::uint32_t>(data.size() + (relative ? 0 : mediaData)), 4);
        list.Little(0, 4);
        list.Little(static_cast<std::uint32_t>(files.media[i].bytes.size()), 4);
        list.Little(static_cast<std::uint32_t>(stored[i].size()), 4);
        data += stored[i];
    }
    std::string out = header(annotationAt, codingAt, articlesAt, pagesAt, mediaIndex, mediaData);
    out += codingBytes;
    out += annotationBytes;
    out += articleBlock;
    out += pages;
    // 0x110001 gets no media at all, though its header still gives the two offsets.
    if (v > 0x120000) {
        out += list.Bytes();
        out += data;
    }
    return out;
}

}  // namespace tolvek::test
