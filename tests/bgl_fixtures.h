#pragma once

#include <string>
#include <string_view>
#include <vector>

// Babylon glossaries (.bgl) written by the tests from the format's description.
namespace tolvek::test {

struct BglRecordBytes {
    int type = 1;
    std::string data;
};

// A type 3 record's data: a property's code and its value.
std::string BglProperty(int code, std::string_view value);
// A type 1 entry's data: the headword, the definition, the alternates.
std::string BglEntry(std::string_view word, std::string_view definition,
                     const std::vector<std::string>& alternates = {});
// A type 11 entry's data, with its four- and five-byte sizes.
std::string BglEntry11(std::string_view word, std::string_view definition,
                       const std::vector<std::string>& alternates = {});

// The whole file: the signature, the gzip stream's place, the records gzipped. `zeroCrc`
// leaves the gzip trailer's CRC at 0, as many glossaries do.
std::string BglBytes(const std::vector<BglRecordBytes>& records, bool zeroCrc = false);
// The same with the records' deflate stream going on, after them, with a block that no deflate
// stream holds.
std::string BglBytesDamagedAfter(const std::vector<BglRecordBytes>& records);

}  // namespace tolvek::test
