#include "cli/staged_output.h"

#include "cli/cli_texts.h"

#include "dictfile/dictionary_file_name.h"
#include "platform/path_text.h"

namespace tolvek {

std::filesystem::path StagedOutput::TemporaryJournal() const {
    return JournalPath(Temporary());
}

bool StagedOutput::Commit(std::string& reason) {
    switch (file_.Place(reason)) {
        case ReplaceResult::Replaced: {
            done_ = true;
            // Only now: until the rename the old dictionary may still need its journal.
            std::error_code ec;
            std::filesystem::remove(JournalPath(Output()), ec);
            return true;
        }
        case ReplaceResult::TargetInUse:
            // The finished dictionary is kept: the author closes the other program and
            // renames it by hand instead of compiling again.
            done_ = true;
            file_.Keep();
            reason = clitext::KeptWhileInUse(PathToUtf8(Temporary()));
            return false;
        case ReplaceResult::Failed:
            return false;
    }
    return false;
}

void StagedOutput::Discard() {
    if (done_) return;
    RemoveWithJournal(Temporary());
}

}  // namespace tolvek
