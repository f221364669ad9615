#include "cli/compile_end.h"

#include "compile/log_texts.h"

namespace tolvek {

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
            logtext::Framed("Файл словаря не записан: " +
                            logtext::WarningCount(outcome.warnings, outcome.missingMedia) +
                            ", а с --strict предупреждение считается ошибкой."),
            UiUpdate::Meaning::Error));
    else
        sink.Send(UiUpdate::Log(logtext::WarningsSummary(outcome.warnings, outcome.missingMedia)));
}

}  // namespace tolvek
