// The stages a Lingvo dictionary is decoded through, each on inputs of its own: the bit stream
// (and its cipher), the code tables built from code lengths, and a heading's DSL line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/lsd_bits.h"
#include "formats/lsd_heading.h"
#include "formats/lsd_tables.h"
#include "test_support.h"

namespace tolvek {
namespace {

using test::TempDir;
using test::WriteFile;

// Bits as "0" and "1", written high bit first and padded with zeros.
std::string Packed(const std::string& bits) {
    // Rounded up to whole bytes: 9 bits take 2, the last 7 of them zeros.
    std::string bytes((bits.size() + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1') bytes[i / 8] = static_cast<char>(bytes[i / 8] | (0x80 >> (i % 8)));
    return bytes;
}

// Exactly `width` digits, leading zeros kept: Binary(5, 4) is "0101". Bits of the value above the
// width are dropped.
std::string Binary(std::uint32_t value, int width) {
    std::string bits;
    for (int i = width - 1; i >= 0; --i)
        bits.push_back((value >> i) & 1 ? '1' : '0');
    return bits;
}

// Puts the bytes in a real file, since LsdBits is built on a ReadOnlyFile. The order of the
// members matters: they are destroyed in reverse, so the bit reader goes before its file, and the
// file before the folder that holds it.
struct Opened {
    TempDir dir;
    ReadOnlyFile file;
    std::unique_ptr<LsdBits> bits;
    explicit Opened(const std::string& bytes) {
        WriteFile(dir / "b", bytes);
        std::string reason;
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(file.Open((dir / "b").string(), reason)) << reason;
        bits = std::make_unique<LsdBits>(file);
    }
};

TEST(LsdBits, NumbersRunHighBitFirstAcrossBytesAndFailAtTheEnd) {
    Opened o(std::string("\xA5\x0F\x80\x01\x02\x03\x04", 7));
    LsdBits& bits = *o.bits;
    EXPECT_EQ(bits.Read(1), 1u);
    EXPECT_EQ(bits.Read(3), 2u);
    EXPECT_EQ(bits.Read(8), 0x50u);  // 0101 of the first byte, 0000 of the second
    EXPECT_EQ(bits.Read(5), 0x1Fu);  // 1111 of the second byte, 1 of the third
    bits.Align();
    EXPECT_EQ(bits.ReadLittle(3), 0x030201u);  // the rest of 0x80 skipped
    EXPECT_EQ(bits.Read(8), 4u);
    EXPECT_FALSE(bits.Failed());
    // All 7 bytes are used: 17 bits read and 7 skipped make three, then come three and one.
    // Reading up to the end is no failure, reading past it is; the 0 returned could pass for data,
    // so only Failed() tells them apart.
    EXPECT_EQ(bits.Read(1), 0u);
    EXPECT_TRUE(bits.Failed());
    EXPECT_EQ(bits.FailedAt(), 7);
    EXPECT_TRUE(bits.Reason().empty());
}

TEST(LsdBits, AnEncipheredPartReadsFromItsOwnStart) {
    const std::string plain = "plain text";
    std::string stored = "xy";
    // Each key after the first comes from the stored byte before it, not from the plain one, so
    // the bytes have to be enciphered in order.
    std::uint8_t key = LsdFirstCipherKey();
    for (const char c : plain) {
        const auto s = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ key);
        stored.push_back(static_cast<char>(s));
        key = LsdCipherKeyAfter(s);
    }
    Opened o(stored);
    // The first key belongs to byte 2, where the part starts, and not to the start of the file;
    // the two bytes before it are stored plain.
    o.bits->Seek(2, true);
    std::string read;
    for (std::size_t i = 0; i < plain.size(); ++i)
        read.push_back(static_cast<char>(o.bits->Read(8)));
    EXPECT_EQ(read, plain);
    // Seeking without the flag turns the cipher off again, so the byte comes back as stored.
    o.bits->Seek(0);
    EXPECT_EQ(o.bits->Read(8), static_cast<std::uint32_t>('x'));
}

// A table: its count, 8 bits for each length, then each symbol's index and length.
std::string TableBits(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& codes,
                      std::uint32_t count) {
    std::string bits = Binary(count, 32) + Binary(8, 8);
    // The width is the bit length of the count itself: 1 for one symbol, 2 for two or three, 3 for
    // four. With a count of 2 an index of 3 can therefore still be written, which the test of bad
    // tables uses.
    int width = 1;
    for (std::uint32_t c = count; (c >>= 1) != 0;)
        ++width;
    for (const auto& [symbol, length] : codes)
        bits += Binary(symbol, width) + Binary(length, 8);
    return bits;
}

// Codes are given out in the order of the table. In the second case symbol 1 takes "00", symbol 0
// needs one bit and gets "1" because "0" is partly used, and symbol 2 then goes back to fill "01".
// The codes to decode directly follow the table in the stream, so reading the table must stop at
// exactly its last bit.
TEST(LsdCodeTable, EachSymbolTakesTheLeftmostFreeCodeOfItsLength) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;  // symbol, length
        std::vector<std::pair<std::string, std::uint32_t>> decoded;  // code, symbol
    };
    const Case cases[] = {
        {"two of one bit", {{0, 1}, {1, 1}}, {{"0", 0}, {"1", 1}}},
        {"in the table's order, not the symbols'",
         {{1, 2}, {0, 1}, {2, 2}},
         {{"00", 1}, {"01", 2}, {"1", 0}}},
        {"a longer code after a shorter one",
         {{2, 1}, {0, 3}, {1, 3}, {3, 2}},
         {{"0", 2}, {"100", 0}, {"101", 1}, {"11", 3}}},
        {"one symbol", {{0, 1}}, {{"0", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bits = TableBits(c.codes, static_cast<std::uint32_t>(c.codes.size()));
        for (const auto& [code, symbol] : c.decoded)
            bits += code;
        Opened o(Packed(bits));
        LsdCodeTable table;
        bool bad = false;
        ASSERT_TRUE(table.Read(*o.bits, bad));
        for (const auto& [code, symbol] : c.decoded) {
            // No case has a symbol 99, so a Decode that left the index alone would be caught.
            std::uint32_t index = 99;
            ASSERT_TRUE(table.Decode(*o.bits, index)) << code;
            EXPECT_EQ(index, symbol) << code;
        }
    }
}

// A false return must come with `bad` set, which marks the table itself as wrong. The count is
// given apart from the codes so that it can disagree with them: the last case claims 1000 symbols
// in a file of 58 bits padded to 64.
TEST(LsdCodeTable, NoPrefixCodeOfItsSymbolsIsBad) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"three codes of one bit", {{0, 1}, {1, 1}, {2, 1}}, 3},
        {"a symbol past the count", {{0, 1}, {3, 1}}, 2},
        {"a symbol twice", {{0, 1}, {0, 1}}, 2},
        {"a code of no bits", {{0, 0}, {1, 1}}, 2},
        {"a code longer than any", {{0, 1}, {1, 200}}, 2},
        {"more symbols than the file has bits", {{0, 1}}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened o(Packed(TableBits(c.codes, c.count)));
        LsdCodeTable table;
        bool bad = false;
        EXPECT_FALSE(table.Read(*o.bits, bad));
        EXPECT_TRUE(bad);
    }
}

TEST(LsdCodeTable, ACodeTheTableDoesNotHoldDoesNotDecode) {
    // One code of two bits: "00"; "01" and "1" lead nowhere.
    Opened o(Packed(TableBits({{0, 2}}, 1) + "01"));
    LsdCodeTable table;
    bool bad = false;
    ASSERT_TRUE(table.Read(*o.bits, bad));
    std::uint32_t index = 0;
    // The table is accepted although its codes are incomplete. Padding leaves bits after "01", so
    // it is the missing code that fails here and not the end of the data.
    EXPECT_FALSE(table.Decode(*o.bits, index));
}

// A place counts characters of the full heading, shown ones included but braces not. In the second
// case "(" is at 0 and "пре" fills 1 to 3, so ")" at 4 lands right after it. Shown characters that
// stand next to each other share one pair of braces. Escapes already in the sorted text are kept,
// while a leading "#" gains a backslash.
TEST(LsdHeadingLine, ShownCharactersGoInBracesAtTheirPlaces) {
    struct Case {
        std::u16string sorted;
        std::vector<LsdShownChar> shown;
        std::u16string line;
    };
    const Case cases[] = {
        {u"вращать", {{0, u'('}, {1, u'п'}, {2, u'р'}, {3, u'е'}, {4, u')'}}, u"{(пре)}вращать"},
        {u"превращать", {{0, u'('}, {4, u')'}}, u"{(}пре{)}вращать"},
        {u"ёж", {{2, u' '}, {3, u'x'}}, u"ёж{ x}"},
        {u"\\{a\\}", {}, u"\\{a\\}"},
        {u"a", {{1, u'\\'}, {2, u'('}}, u"a{\\(}"},
        {u"#1", {}, u"\\#1"},
        {u"", {{0, u'x'}}, u"{x}"},
        // Places past the sorted text's end follow it in order.
        {u"ab", {{9, u'c'}}, u"ab{c}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LsdHeadingLine(c.sorted, c.shown), c.line);
}

}  // namespace
}  // namespace tolvek
