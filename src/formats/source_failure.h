#pragma once

#include <cstdint>
#include <string>

namespace tolvek {

// Why a source could not be read, as data: the compile's texts module words it for the log and
// tolvekc --check alike.
struct SourceFailure {
    // What was being done with the file.
    enum class Step { Open, Read, Reopen, Close };
    // What is wrong with a file that could be read; None for the system's own failures, whose
    // text is `reason`.
    enum class Problem {
        None,
        CompanionMissing,    // a file the dictionary needs beside it (`detail`: the names tried)
        NotIfo,              // a .ifo without its first line
        IfoValueMissing,     // `detail`: the key
        IfoValueBad,         // `detail`: the key, `value`: the line
        OffsetBitsUnknown,   // idxoffsetbits neither 32 nor 64 (`value`)
        TruncatedIndex,      // an index entry cut off at the file's end (`offset`)
        ArticlePastEnd,      // an article beyond the data's end (`offset`: where named, `value`:
                             // the article's end)
        BrokenCompression,   // a gzip or dictzip stream that does not decode (`offset`, `detail`)
        NotDictzip,          // a .dz without the chunk table random access needs
        DictzipCutShort,     // a .dz whose chunks run past its end (`offset`: the file's size,
                             // `value`: where the table's chunks end)
        SynonymOutOfRange,   // a .syn entry naming no index entry (`offset`, `value`)
        BadIndexLine,        // a dictd index line without its offset and length (`line`)
        ArticleDataBad,      // an article whose typed parts run past its end (`offset`)
        ArticleTooLong,      // an article longer than a stored value can be, refused unread
                             // (`offset` or `line`: where named, `value`: its bytes, `limit`,
                             // `detail`: its entry's word)
        CompiledDictionary,  // an SQLite file, a compiled dictionary most likely, as the source
        Malformed,  // XML the XDXF reader cannot go past (`detail`: what, worded by its tokenizer)
        SectionPastEnd,  // a part the file's own index places past its end (`offset`: where,
                         // `value`: the file's size)
        ChecksumWrong,   // a part whose stored checksum does not match it (`offset`)
        MdictHeaderBad,  // no MDict header at the start (`offset`)
        MdictVersionUnsupported,  // `detail`: the version the header names
        MdictNeedsUserKey,        // keys enciphered for one registered user
        MdictBlockKindUnknown,    // `value`: the block's kind, `offset`: its byte
        MdictIndexBad,            // an index that does not agree with its blocks (`offset`)
        BglHeaderBad,             // no Babylon signature or gzip stream where it says (`offset`)
        BglRecordCut,             // a record that the stream ends inside (`offset`)
        BglRecordTooLarge,        // a record over the largest storable value (`detail`: bytes)
        SlobHeaderBad,            // no slob signature at the start
        SlobEncodingUnsupported,  // `detail`: the encoding its header names
        SlobCompressionUnknown,   // `detail`: the compression its header names
        SlobSizeWrong,            // the header's size is not the file's (`detail`: the header's)
        SlobStoreBad,             // a bin or item that is not where its index says (`offset`)
        // Lingvo's compiled dictionaries (.lsd)
        LsdHeaderBad,       // no "LingVo" signature at the start
        LsdVersionUnknown,  // `value`: the version the header names
        LsdCut,             // the file ends inside a part (`offset`, `value`: its LsdPart)
        LsdTableBad,        // a coding table that is no prefix code of its symbols (`offset`)
        LsdHeadingBad,      // a heading its tables do not decode (`offset`)
        LsdArticleBad,      // an article its tables do not decode (`offset`: its start)
        LsdCountWrong,      // `value`: the headings found, `detail`: the header's count
        LsdMediumBad,       // a medium that does not inflate (`offset`, `detail`: its name)
        // A StarDict resource storage's faults.
        StorageNotRifo,       // a res.rifo without its first line
        StorageEntryCut,      // a res.ridx entry cut off at the file's end (`offset`)
        StorageEntryPastEnd,  // a file beyond the data's end (`offset`: its entry, `value`: its
                              // end, `limit`: the data's size, `detail`: the data's file)
        StorageOutside,       // one of its files a link to outside the dictionary's folder
    };

    Step step = Step::Read;
    Problem problem = Problem::None;
    std::string path;          // the file, UTF-8
    std::string reason;        // the system's text, when the system failed
    std::int64_t offset = -1;  // the byte of the file it was found at
    long long line = 0;        // the line, for a text file
    long long value = 0;
    long long limit = 0;  // the most bytes a stored value holds
    std::string detail;
};

// Fills `failure` with the system's own failure at `step` and its reason; false, for a reader
// to return.
inline bool SystemFailed(SourceFailure& failure, SourceFailure::Step step, std::string path,
                         std::string reason) {
    failure = {};
    failure.step = step;
    failure.path = std::move(path);
    failure.reason = std::move(reason);
    return false;
}

// Fills `failure` with a fault of the file itself, met while reading it; false, for a reader to
// return.
inline bool FileFaulted(SourceFailure& failure, SourceFailure::Problem problem, std::string path,
                        std::int64_t offset, long long value = 0, std::string detail = {}) {
    failure = {};
    failure.problem = problem;
    failure.path = std::move(path);
    failure.offset = offset;
    failure.value = value;
    failure.detail = std::move(detail);
    return false;
}

}  // namespace tolvek
