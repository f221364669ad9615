#pragma once

#include <memory>
#include <string>

#include "compile/diagnostic.h"
#include "compile/source_finding.h"
#include "formats/read_progress.h"

namespace tolvek {

// One request from a run to whatever shows it. The run issues them in order and never waits
// for one to be applied.
struct UiUpdate {
    enum class Kind {
        Log,       // append `text` to the log
        Progress,  // set the progress bar to `position` (0..100)
        Counter,   // set the entry counter's caption to `text`
        Button,    // enable or disable the compile button, as `enabled` says
    };
    // What a log text is, so that a front end can sort the texts (show only the problems,
    // follow the passes) without recognising any of them.
    enum class Meaning {
        Info,         // the run's own lines
        PassStarted,  // `pass` begins; `source` follows its reading of the source
        Note,         // something about the source worth knowing, not a problem
        Warning,      // a problem in the source; `line` is its line when it has one
        Error,        // an error entry
        Finished,     // "Всё готово."
    };
    enum class Pass { None, Words, Definitions, Multimedia };

    Kind kind = Kind::Log;
    std::string text;
    int position = 0;      // Progress
    bool enabled = false;  // Button
    Meaning meaning = Meaning::Info;
    Pass pass = Pass::None;
    long long line = 0;
    std::shared_ptr<const ReadProgress> source;
    // A Warning, Note or Error that is a finding about the source, as data, for a front end
    // that shows findings in a form of its own (tolvekc --diagnostics gnu or json). Its path is
    // empty when it is about the source the user named.
    std::shared_ptr<const Diagnostic> diagnostic;

    static UiUpdate Of(Kind kind, std::string text = {}) {
        UiUpdate update;
        update.kind = kind;
        update.text = std::move(text);
        return update;
    }
    static UiUpdate Log(std::string text, Meaning meaning = Meaning::Info, long long line = 0) {
        UiUpdate update = Of(Kind::Log, std::move(text));
        update.meaning = meaning;
        update.line = line;
        return update;
    }
    // `text`: the finding as the log gives it; `path`: the file it is about, when that is not
    // the source the user named.
    static UiUpdate Finding(std::string text, const SourceFinding& finding, std::string path = {}) {
        UiUpdate update =
            Log(std::move(text), finding.note ? Meaning::Note : Meaning::Warning, finding.line);
        update.diagnostic = std::make_shared<const Diagnostic>(DiagnosticOf(finding, path));
        return update;
    }
    // `text`: the notice as the log gives it.
    static UiUpdate Notice(std::string text, const SourceNotice& notice) {
        UiUpdate update =
            Log(std::move(text),
                notice.severity == NoticeSeverity::Error ? Meaning::Error : Meaning::Warning,
                notice.line);
        update.diagnostic = std::make_shared<const Diagnostic>(DiagnosticOf(notice));
        return update;
    }
    static UiUpdate PassStarted(std::string text, Pass pass,
                                std::shared_ptr<const ReadProgress> source) {
        UiUpdate update = Log(std::move(text), Meaning::PassStarted);
        update.pass = pass;
        update.source = std::move(source);
        return update;
    }
    static UiUpdate Progress(int position) {
        UiUpdate update = Of(Kind::Progress);
        update.position = position;
        return update;
    }
    static UiUpdate Counter(std::string caption) { return Of(Kind::Counter, std::move(caption)); }
    static UiUpdate Button(bool enabled) {
        UiUpdate update = Of(Kind::Button);
        update.enabled = enabled;
        return update;
    }

    // Equal when a window shows them alike: what they mean to a front end is not compared.
    bool operator==(const UiUpdate& other) const {
        return kind == other.kind && text == other.text && position == other.position &&
               enabled == other.enabled;
    }
};

// Where a run sends its updates: the window, the command line and the tests each have one.
// Called on the run's thread, for every entry of a pass: a sink takes the update over, and one
// that hands it on moves it, so no copy is made on the way.
class UiUpdateSink {
  public:
    virtual ~UiUpdateSink() = default;
    virtual void Send(UiUpdate&& update) = 0;
};

}  // namespace tolvek
