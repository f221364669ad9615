#include "compile/source_conversion.h"

#include <limits>
#include <system_error>

#include "compile/entry_reading.h"
#include "compile/entry_sources.h"
#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "platform/ansi_code_page.h"
#include "platform/path_text.h"

namespace tolvek {

std::string MediaNamedFrom(std::string_view definition, const std::filesystem::path& from,
                           const std::filesystem::path& to, MediaLocator* media) {
    if ((from == to && media == nullptr) || definition.find("<5>") == std::string_view::npos)
        return std::string(definition);
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = definition.find("<5>", at);
        const std::size_t close =
            open == std::string_view::npos ? open : definition.find("</5>", open + 3);
        if (close == std::string_view::npos) break;
        out.append(definition.substr(at, open + 3 - at));
        std::string name(definition.substr(open + 3, close - open - 3));
        std::filesystem::path found;
        if (media != nullptr) {
            const MediaLocator::Found where = media->Find(name);
            if (where.where == MediaLocator::Found::Where::Outside)
                name = std::string(InternalName(name));
            else if (where.where == MediaLocator::Found::Where::Folder)
                found = std::filesystem::absolute(where.path);
        }
        for (char& c : name)
            if (c == '\\') c = '/';
        if (found.empty()) found = from / PathFromUtf8(name);
        const std::filesystem::path relative = found.lexically_normal().lexically_relative(to);
        // Another drive has no relative path: the name stays, and names no file from there.
        std::string named = relative.empty() ? name : PathToUtf8(relative);
        for (char& c : named)
            if (c == '\\') c = '/';
        out.append(named);
        out.append("</5>");
        at = close + 4;
    }
    out.append(definition.substr(at));
    return out;
}

ConversionOutcome ConvertToThreeLines(const CompileRequest& request, StagedFile& out,
                                      const CancelRequest& cancel, UiUpdateSink& log) {
    ConversionOutcome outcome;
    SourceFormat format;
    std::unique_ptr<EntrySource> source = MakeEntrySource(request, format);
    if (!source->Open()) {
        outcome.errorEntry = logtext::SourceFailureEntry(source->Failure());
        return outcome;
    }
    outcome.companionFiles = source->CompanionFiles();
    std::error_code ec;
    const std::filesystem::path from =
        std::filesystem::absolute(PathFromUtf8(request.sourcePath), ec).parent_path();
    const std::filesystem::path to = out.Target().parent_path();
    MediaLocator media(MediaPlacesOf(format, request.sourcePath, request.mediaFolders));
    std::string_view word, definition;
    std::string text, reason;
    // The notices go to the log as a compile logs them.
    EntryReading reading(*source, request.sourcePath, NamedOrSystemAnsiCodePage(request.codePage));
    const auto logNotices = [&] {
        for (SourceNotice notice; reading.TakeNotice(notice);)
            log.Send(UiUpdate::Notice(logtext::SourceNoticeEntry(notice), notice));
    };
    reading.Begin(EntrySource::Pass::Definitions, std::numeric_limits<long long>::max());
    while (reading.Next(word, definition) == EntrySource::Fetch::Entry) {
        logNotices();
        if (cancel.Requested()) {
            outcome.cancelled = true;
            return outcome;
        }
        ++outcome.entries;
        text.assign(word).append("\n").append(MediaNamedFrom(definition, from, to, &media));
        text.append("\n-\n");
        if (!out.Write(text, reason)) {
            outcome.errorEntry =
                logtext::FileFailure(logtext::kWritingFileFailed, PathToUtf8(out.Target()), reason);
            return outcome;
        }
    }
    reading.End();
    logNotices();
    for (const SourceFinding& finding : reading.TakeFindings())
        log.Send(
            UiUpdate::Finding(logtext::SourceFindingEntry(finding), finding, reading.TextPath()));
    if (reading.NoEntries()) return outcome;
    if (source->Failed()) {
        outcome.errorEntry = logtext::SourceFailureEntry(source->Failure());
        return outcome;
    }
    source->Close();
    outcome.written = true;
    return outcome;
}

}  // namespace tolvek
