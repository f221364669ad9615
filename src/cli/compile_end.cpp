#include "cli/compile_end.h"

#include "cli/cli_texts.h"
#include "compile/log_texts.h"

namespace tolvek {

void FinishHoldingSink::Send(UiUpdate&& update) {
    holding_ = holding_ || (update.kind == UiUpdate::Kind::Log &&
                            update.meaning == UiUpdate::Meaning::Finished);
    if (holding_)
        held_.push_back(std::move(update));
    else
        to_.Send(std::move(update));
}

void FinishHoldingSink::Release(bool finished) {
    for (UiUpdate& update : held_) {
        if (!finished && update.kind == UiUpdate::Kind::Log &&
            update.meaning == UiUpdate::Meaning::Finished)
            continue;
        to_.Send(std::move(update));
    }
    held_.clear();
    holding_ = false;
}

bool StrictFailure(const RunOutcome& outcome, bool strict) {
    return strict && outcome.completed && !outcome.errorLogged && outcome.Warned();
}

bool Succeeded(const RunOutcome& outcome, bool strict) {
    return outcome.completed && !outcome.errorLogged && !StrictFailure(outcome, strict);
}

void SayHowItWent(UiUpdateSink& sink, const RunOutcome& outcome, bool strict) {
    if (!outcome.completed || !outcome.Warned()) return;
    if (StrictFailure(outcome, strict))
        sink.Send(UiUpdate::Log(
            logtext::NotWritten(logtext::WarningCount(outcome.warnings, outcome.missingMedia) +
                                clitext::kStrictWarningIsError),
            UiUpdate::Meaning::Error));
    else
        sink.Send(UiUpdate::Log(logtext::WarningsSummary(outcome.warnings, outcome.missingMedia)));
}

}  // namespace tolvek
