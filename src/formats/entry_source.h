#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/headword_lookup.h"
#include "formats/read_progress.h"
#include "formats/source_encoding.h"
#include "formats/source_failure.h"
#include "formats/source_format.h"

namespace tolvek {

// What a dictionary says about itself, for the properties the user left empty. UTF-8; `about`
// with LF line ends.
struct FoundProperties {
    std::string fullName;
    std::string author;
    std::string about;
};

// Which format was read and how its text was decoded, for the log line before the words pass.
struct SourceDescription {
    SourceFormat format = SourceFormat::ThreeLine;
    SourceEncoding encoding = SourceEncoding::Utf8;
    int codePage = 0;            // with Ansi: the one used
    bool encodingFixed = false;  // the format names its own encoding: the user's choice is unused
    std::string encodingName;    // when set, the encoding's name for the log (UTF-16 LE ...)
};

// Something in the source that gives no entry, which the reading went past: a warning.
struct SourceNotice {
    std::string path;          // UTF-8
    long long line = 0;        // 0 when unknown
    std::int64_t offset = -1;  // the byte, when known
    std::string text;          // what, in the log's language
};

// A source's entries in order, each a word and its definition (one line of HTML), read from the
// start again for every pass of a compile. Every reading gives the same entries in the same
// order as long as the files are the same; SameFileAsOpened() tells when they are not.
//
// Failures are sticky: after one, Next() gives Failed and Failure() says what and where.
class EntrySource {
  public:
    // What a pass needs of each entry: the others may come empty and cost nothing.
    enum class Pass { Words, Definitions, Media };
    enum class Fetch {
        Entry,   // the next entry's texts
        End,     // the source has ended, or the pass's maximum has been read
        Failed,  // an entry began but could not be read
    };

    virtual ~EntrySource() = default;

    // The first opening: takes the files' identities.
    virtual bool Open() = 0;
    // The next reading starts at the first entry again, of the files as they are now.
    virtual bool Rewind() = 0;
    // Starts a pass that reads at most `maxEntries` entries.
    virtual void BeginPass(Pass pass, long long maxEntries) = 0;
    // The texts stay valid until the next call.
    virtual Fetch Next(std::string_view& word, std::string_view& definition) = 0;
    // Ends the pass; rethrows what reading threw (running out of memory), where the pass's
    // own loop would have met it.
    virtual void EndPass() = 0;
    // Ends a pass left early without a word: nothing read after it is kept, nothing is thrown.
    virtual void AbandonPass() noexcept {}
    // After a pass: true when no entry is left.
    virtual bool AtEnd() = 0;
    // False when a reopening met other files than the first opening, or the paths name other
    // files now.
    virtual bool SameFileAsOpened() = 0;
    virtual bool Close() = 0;

    virtual bool Failed() const = 0;
    virtual const SourceFailure& Failure() const = 0;
    // How far the current reading has come, for another thread to show.
    virtual std::shared_ptr<const ReadProgress> Progress() const = 0;
    virtual SourceDescription Description() const = 0;
    // After Open().
    virtual FoundProperties Properties() const { return {}; }
    // The longest definition the compiled file stores: a source refuses a longer article
    // before reading it, rather than hold what could never be stored.
    virtual void SetValueLimit(std::size_t /*bytes*/) {}
    // Whether the definitions name other headwords in a way only the headwords tell apart
    // (dictd's "{word}"): then the run gives the source its stored words before the
    // definitions pass, and that pass reads on the run's own thread, whose connection answers.
    virtual bool UsesHeadwords() const { return false; }
    // Until set again; nullptr, none (the braces stay as written).
    virtual void SetHeadwordLookup(HeadwordLookup* /*lookup*/) {}
    // After Open(): every file read besides the source named (a companion index, articles),
    // as UTF-8 paths, which an output must not replace.
    virtual std::vector<std::string> CompanionFiles() const { return {}; }
    // The next warning the first reading met, in the order met; false when none is waiting.
    virtual bool TakeNotice(SourceNotice& /*notice*/) { return false; }
};

// How a source without an encoding of its own is decoded.
struct TextDecoding {
    SourceEncoding encoding = SourceEncoding::Utf8;
    int codePage = 0;  // with Ansi: the named one; 0, the system's ANSI code page
};

// The source of a dictionary format read in this layer (by its row of the format table; for
// Compiled, one that refuses the file), unopened; nullptr for ThreeLine and Auto.
std::unique_ptr<EntrySource> MakeFormatSource(SourceFormat format, const std::string& utf8Path,
                                              TextDecoding decoding);

}  // namespace tolvek
