#include "cli/export_command.h"

#include <iostream>
#include <unordered_set>

#include "cli/about_text.h"
#include "cli/cli_texts.h"
#include "cli/export_files.h"
#include "cli/export_names.h"
#include "cli/media_folder_writer.h"
#include "cli/media_name_check.h"
#include "cli/output_refusal.h"
#include "cli/properties_file.h"
#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "dictfile/dictionary_reader.h"
#include "dictfile/stored_values.h"
#include "platform/file_system.h"
#include "platform/folder_case.h"
#include "platform/path_text.h"
#include "platform/staged_file.h"
#include "platform/text_file_style.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparator = "-";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// More than this many notes are counted, not shown.
constexpr long long kNotesShown = 50;

// Everything said about the export on stderr; any note makes the status 1.
class Notes {
  public:
    void Say(const std::string& text) {
        if (++count_ <= kNotesShown) std::cerr << "tolvekc: " << text << "\n";
    }
    long long Count() const { return count_; }
    void SayHidden() const {
        if (count_ > kNotesShown)
            std::cerr << "tolvekc: " << clitext::MoreNotes(count_ - kNotesShown) << "\n";
    }

  private:
    long long count_ = 0;
};

std::string Quoted(const fs::path& path) {
    return "\"" + DecodeUtf8(PathToUtf8(path)) + "\"";
}

std::string FileRefused(const fs::path& file, std::string_view refusal) {
    return clitext::FileNotWritten(Quoted(file), refusal);
}

std::string WriteFailure(const StagedFile& file, std::string_view reason) {
    return clitext::WriteFailure(DecodeUtf8(PathToUtf8(file.Target())), reason);
}

// `text` into `file` with the system's line ends. False with the reason, which names the file.
bool AppendStyled(StagedFile& file, std::string_view text, std::string& reason) {
    bool done = false;
    if (kSystemTextStyle.lineEnd == "\n") {
        done = file.Write(text, reason);
    } else {
        std::string styled;
        for (const char c : text)
            if (c == '\n')
                styled.append(kSystemTextStyle.lineEnd);
            else
                styled.push_back(c);
        done = file.Write(styled, reason);
    }
    if (!done) reason = WriteFailure(file, reason);
    return done;
}

bool Completed(StagedFile& file, std::string& reason) {
    if (file.Close(reason)) return true;
    reason = WriteFailure(file, reason);
    return false;
}

// The text as one line of a source. A line feed would split the line, a CR would be dropped
// and a Ctrl-Z would end the source: they become spaces. Bytes that are not UTF-8 become U+FFFD,
// as a compile would read them. `changed` says whether anything was replaced.
void AsSourceLine(std::string_view text, std::string& out, bool& changed) {
    out.clear();
    AppendDecodedUtf8(text, out);
    changed = out.size() != text.size() || out != text;
    for (char& c : out) {
        if (c == '\n' || c == '\r' || c == '\x1A') {
            c = ' ';
            changed = true;
        }
    }
}

// A stored description as its author wrote it: the compile writes every double quote as
// "&quot;", so each "&quot;" becomes a double quote again.
std::string WithQuotesBack(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    std::size_t start = 0;
    for (std::size_t q = stored.find("&quot;"); q != std::string_view::npos;
         q = stored.find("&quot;", start)) {
        out.append(stored.substr(start, q - start)).push_back('"');
        start = q + 6;
    }
    out.append(stored.substr(start));
    return out;
}

std::string EntryQuote(long long entry, std::string_view word) {
    return clitext::EntryQuote(entry, logtext::Quote(DecodeUtf8(word)));
}

std::vector<std::string> MediaNamesIn(std::string_view definition) {
    std::vector<std::string> names;
    std::string workingCopy(definition), name;
    while (TakeMediaReference(workingCopy, name))
        names.push_back(name);
    return names;
}

// For each of an entry's media rows, the index of the name it belongs to; names.size() for a
// row no name names. The compile stored one row per name whose file it found, in the names'
// order, under the name's last part: each row belongs to the next name with that last part.
std::vector<std::size_t> NamesOfRows(const std::vector<std::string>& names,
                                     const std::vector<MediaRow>& rows) {
    std::vector<std::size_t> owners;
    std::size_t next = 0;
    for (const MediaRow& row : rows) {
        std::size_t i = next;
        while (i < names.size() && (names[i].empty() || InternalName(names[i]) != row.internalName))
            ++i;
        owners.push_back(i);
        if (i < names.size()) next = i + 1;
    }
    return owners;
}

class Exporter {
  public:
    Exporter(const CommandLine& line, InterruptGuard& interrupts, const fs::path& folder,
             std::vector<fs::path> ownFiles)
        : interrupts_(interrupts),
          files_(interrupts),
          media_(folder, line.force, ownFiles, files_),
          folder_(folder),
          ownInputs_{
              {ownFiles.front(), clitext::kIsTheExportedDictionary}},  // the dictionary first
          force_(line.force) {}

    int Run(const fs::path& dictionary, const fs::path& output, const fs::path& propertiesFile);

  private:
    bool OpenDictionary(const fs::path& dictionary);
    // Every name the export will write, before anything is: empty, or why it cannot be had.
    std::string ClashingName(const fs::path& output, const fs::path& propertiesFile);
    bool WriteAll(const fs::path& output, const fs::path& propertiesFile, std::string& reason);
    bool WriteProperties(StagedFile& file, std::string& reason);
    bool WriteEntries(StagedFile& file, std::string& reason);
    // `entry` counts the entries written; `wordId` is the row number the media rows name.
    // False with the reason when a media file could not be written at all.
    bool WriteMedia(long long entry, long long wordId, std::string_view word,
                    std::string_view definition, std::string& reason);
    void ReportUnplacedMedia();

    InterruptGuard& interrupts_;
    CancelRequest cancel_;
    ExportFiles files_;
    MediaFolderWriter media_;
    fs::path folder_;
    std::vector<OwnInput> ownInputs_;  // the dictionary read
    bool force_;
    DictionaryReader reader_;
    Notes notes_;
    bool hasMedia_ = false;
    long long mediaRows_ = 0;
    std::unordered_set<long long> mediaHandled_;  // multimedia rowids placed or reported
};

bool Exporter::OpenDictionary(const fs::path& dictionary) {
    bool words = false;
    bool descriptions = false;
    if (reader_.Open(dictionary) == sqlite::kOk &&
        reader_.HasTable("words", words) == sqlite::kOk && words &&
        reader_.HasTable("descriptions", descriptions) == sqlite::kOk && descriptions) {
        DictionaryCounts counts;
        if (reader_.Counts(counts) == sqlite::kOk) {
            hasMedia_ = counts.hasMultimedia;
            mediaRows_ = counts.mediaFiles;
            return true;
        }
    }
    const std::string reason =
        !reader_.ErrorMessage().empty() ? reader_.ErrorMessage() : clitext::kNoDictionaryTables;
    std::cerr << "tolvekc: " << clitext::DictionaryNotRead(Quoted(dictionary), reason) << "\n";
    return false;
}

std::string Exporter::ClashingName(const fs::path& output, const fs::path& propertiesFile) {
    ExportNames names(FolderIgnoresCase(folder_));
    names.AddOwnFile(PathToUtf8(output.filename()));
    std::string clash = names.AddOwnFile(PathToUtf8(propertiesFile.filename()));
    if (!clash.empty() || !hasMedia_) return clash;
    std::string definition;
    std::vector<MediaRow> rows;
    const int rc = reader_.Entries([&](const StoredEntry& e) {
        bool changed = false;
        AsSourceLine(WithQuotesBack(e.description), definition, changed);
        const std::vector<std::string> mediaNames = MediaNamesIn(definition);
        if (mediaNames.empty()) return true;
        // Unread rows are said when the files are written.
        if (reader_.MediaRowsOf(e.rowid, rows) != sqlite::kOk) return true;
        for (const std::size_t i : NamesOfRows(mediaNames, rows)) {
            if (i == mediaNames.size() || !RefusedMediaName(mediaNames[i]).empty()) continue;
            clash = names.AddMedia(JoinedMediaName(mediaNames[i]));
            if (!clash.empty()) return false;
        }
        return true;
    });
    if (clash.empty() && rc != sqlite::kOk) clash = clitext::WordsNotRead(reader_.ErrorMessage());
    return clash;
}

bool Exporter::WriteProperties(StagedFile& file, std::string& reason) {
    std::vector<std::pair<std::string, std::string>> columns;
    if (reader_.Properties(columns) != sqlite::kOk) {
        reason = clitext::PropertiesNotRead(reader_.ErrorMessage());
        return false;
    }
    if (columns.empty()) notes_.Say(clitext::kNoPropertiesRow);
    DictionaryProperties properties;
    for (const PropertyKey& key : kPropertyKeys) {
        for (const auto& [column, value] : columns) {
            if (column != key.column) continue;
            std::string& text = properties.*key.field;
            AppendDecodedUtf8(value, text);
            bool exact = text == value;
            if (key.field == &DictionaryProperties::about) {
                // The compile stores the about text with CR LF line ends and its quotes as
                // "&quot;"; written back as an author writes it, with "\n" and '"'.
                text = WithQuotesBack(text);
                for (std::size_t crlf = text.find("\r\n"); crlf != std::string::npos;
                     crlf = text.find("\r\n", crlf))
                    text.erase(crlf, 1);
                exact = exact && ReplaceQuotes(AsMemoText(text)) == value;
            }
            if (!exact) notes_.Say(clitext::PropertyWillChange(key.key));
        }
    }
    const std::string comment = hasMedia_ ? clitext::kCompiledWithMedia : "";
    return AppendStyled(file, kSystemTextStyle.start, reason) &&
           AppendStyled(file, PropertiesFileText(properties, comment), reason);
}

bool Exporter::WriteMedia(long long entry, long long wordId, std::string_view word,
                          std::string_view definition, std::string& reason) {
    const std::vector<std::string> names = MediaNamesIn(definition);
    if (names.empty()) return true;
    std::vector<MediaRow> rows;
    if (reader_.MediaRowsOf(wordId, rows) != sqlite::kOk) {
        notes_.Say(clitext::EntryMediaNotRead(EntryQuote(entry, word), reader_.ErrorMessage()));
        return true;
    }
    const std::vector<std::size_t> owners = NamesOfRows(names, rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const MediaRow& row = rows[r];
        mediaHandled_.insert(row.rowid);
        const std::size_t i = owners[r];
        const std::string shown =
            clitext::MediaNotWritten(ShownMediaName(i < names.size() ? names[i] : row.internalName),
                                     EntryQuote(entry, word));
        if (i == names.size()) {
            notes_.Say(shown + clitext::kDefinitionDoesNotNameIt);
            continue;
        }
        std::string why = RefusedMediaName(names[i]);
        if (why.empty()) {
            switch (media_.Write(names[i], row, reader_, why)) {
                case MediaFolderWriter::Result::Written:
                    continue;
                case MediaFolderWriter::Result::Refused:
                    break;
                case MediaFolderWriter::Result::Failed:
                    reason = why;
                    return false;
            }
        }
        notes_.Say(shown + why);
    }
    return true;
}

void Exporter::ReportUnplacedMedia() {
    if (!hasMedia_ || static_cast<long long>(mediaHandled_.size()) >= mediaRows_) return;
    reader_.AllMediaRows([&](const MediaRow& row) {
        if (mediaHandled_.contains(row.rowid)) return;
        notes_.Say(clitext::UnplacedMedia(ShownMediaName(row.internalName), row.wordId));
    });
}

bool Exporter::WriteEntries(StagedFile& file, std::string& reason) {
    long long entry = 0;
    bool numberingSaid = false, written = true;
    std::string word, definition, stored, text;
    if (!AppendStyled(file, kSystemTextStyle.start, reason)) return false;
    const int rc = reader_.Entries([&](const StoredEntry& e) {
        if (cancel_.Requested()) return written = false;
        ++entry;
        if (e.rowid != entry && !numberingSaid) {
            numberingSaid = true;
            notes_.Say(clitext::RowsRenumbered(entry, e.rowid));
        }
        bool changed = false;
        AsSourceLine(e.word, word, changed);
        StoredWord(word, stored);
        if (changed || stored != e.word)
            notes_.Say(EntryQuote(entry, e.word) + clitext::kWordWillChange);
        AsSourceLine(WithQuotesBack(e.description), definition, changed);
        StoredDescription(definition, stored);
        if (!e.hasDescription)
            notes_.Say(EntryQuote(entry, e.word) + clitext::kNoDefinition);
        else if (changed || stored != e.description)
            notes_.Say(EntryQuote(entry, e.word) + clitext::kDefinitionWillChange);
        text.clear();
        // A first word that begins with U+FEFF would be read as a byte-order mark: one before
        // it keeps it.
        if (entry == 1 && word.starts_with(kUtf8Bom) && kSystemTextStyle.start.empty())
            text.append(kUtf8Bom);
        text.append(word).append("\n").append(definition).append("\n");
        text.append(kSeparator).append("\n");
        if (!AppendStyled(file, text, reason)) return written = false;
        if (hasMedia_ && !WriteMedia(entry, e.rowid, e.word, definition, reason))
            return written = false;
        return true;
    });
    if (!written) return false;
    if (rc != sqlite::kOk) {
        reason = clitext::WordsNotRead(reader_.ErrorMessage());
        return false;
    }
    long long unpaired = 0;
    if (reader_.UnpairedDescriptions(unpaired) == sqlite::kOk && unpaired > 0)
        notes_.Say(clitext::UnpairedDefinitions(unpaired));
    ReportUnplacedMedia();
    return true;
}

bool Exporter::WriteAll(const fs::path& output, const fs::path& propertiesFile,
                        std::string& reason) {
    StagedFile* text = files_.Stage(output, reason);
    StagedFile* properties = text == nullptr ? nullptr : files_.Stage(propertiesFile, reason);
    if (properties == nullptr) {
        reason = clitext::WriteFailure(
            DecodeUtf8(PathToUtf8(text == nullptr ? output : propertiesFile)), reason);
        return false;
    }
    interrupts_.CancelOnInterrupt(&cancel_);
    const bool done = WriteEntries(*text, reason) && WriteProperties(*properties, reason) &&
                      Completed(*text, reason) && Completed(*properties, reason);
    interrupts_.CancelOnInterrupt(nullptr);
    if (cancel_.Requested() || interrupts_.Interrupted()) {
        files_.Discard();
        interrupts_.EndInterrupted(true);
    }
    return done;
}

int Exporter::Run(const fs::path& dictionary, const fs::path& output,
                  const fs::path& propertiesFile) {
    if (!OpenDictionary(dictionary)) return 1;
    if (const std::string clash = ClashingName(output, propertiesFile); !clash.empty()) {
        std::cerr << "tolvekc: " << clash << "; " << clitext::kExportNotStarted << "\n";
        return 1;
    }
    interrupts_.RemoveOnInterrupt({});
    std::string reason;
    const bool done = WriteAll(output, propertiesFile, reason) && interrupts_.Finish([&] {
        // Looked at again: another file may have taken a name meanwhile.
        for (const fs::path& file : {output, propertiesFile}) {
            const std::string refusal = RefusedOutput(file, ownInputs_, force_);
            if (refusal.empty()) continue;
            reason = FileRefused(file, refusal);
            return false;
        }
        return files_.PlaceAll(reason);
    });
    notes_.SayHidden();
    if (!done) {
        files_.Discard();
        std::cerr << "tolvekc: " << reason << "\n";
        return 1;
    }
    std::cout << PathToUtf8(output) << std::endl;
    return notes_.Count() == 0 ? 0 : 1;
}

}  // namespace

int ExportCommand(const CommandLine& line, InterruptGuard& interrupts) {
    std::error_code ec;
    const fs::path dictionary = fs::absolute(PathFromUtf8(line.exportFile), ec);
    const fs::path output = fs::absolute(PathFromUtf8(line.output), ec).lexically_normal();
    fs::path propertiesFile = output;
    propertiesFile.replace_extension(".properties");
    if (propertiesFile == output) return UsageError(clitext::kPropertiesExtension);
    const fs::path folder = fs::canonical(output.parent_path(), ec);
    if (ec || !fs::is_directory(folder)) {
        const std::error_code why = ec ? ec : std::make_error_code(std::errc::not_a_directory);
        std::cerr << "tolvekc: "
                  << clitext::NoExportFolder(Quoted(output.parent_path()), SystemErrorText(why))
                  << "\n";
        return 1;
    }
    for (const fs::path& file : {output, propertiesFile}) {
        const std::string refusal =
            RefusedOutput(file, {{dictionary, clitext::kIsTheExportedDictionary}}, line.force);
        if (refusal.empty()) continue;
        std::cerr << "tolvekc: " << FileRefused(file, refusal) << "\n";
        return 1;
    }
    sqlite::Library library;  // before the exporter's connection, ended after it
    Exporter exporter(line, interrupts, folder, {dictionary, output, propertiesFile});
    return exporter.Run(dictionary, output, propertiesFile);
}

}  // namespace tolvek
