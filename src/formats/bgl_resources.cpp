#include "formats/bgl_resources.h"

#include "formats/bgl_stream.h"
#include "platform/ascii_case.h"

namespace tolvek {

bool BglResources::Open(const std::string& utf8Path, SourceFailure& failure) {
    files_.clear();
    BglStream stream;
    if (!stream.Open(utf8Path, failure, nullptr)) return false;
    BglRecord record;
    std::size_t kept = 0;
    while (true) {
        const BglStream::Step step = stream.Next(record, failure);
        if (step == BglStream::Step::Failed) return false;
        if (step == BglStream::Step::End) break;
        // A name of one length byte, then the file's bytes.
        if (record.type != 2 || record.data.empty()) continue;
        const std::size_t length = static_cast<unsigned char>(record.data[0]);
        if (length + 1 > record.data.size()) continue;
        const std::size_t size = record.data.size() - 1 - length;
        if (kept + size > kMaxBytes) continue;
        kept += size;
        files_.emplace(AsciiLower(record.data.substr(1, length)),
                       std::string(record.data.substr(1 + length)));
    }
    std::string reason;
    stream.Close(reason);
    return true;
}

const std::string* BglResources::Find(std::string_view name) const {
    const auto found = files_.find(AsciiLower(name));
    return found == files_.end() ? nullptr : &found->second;
}

}  // namespace tolvek
