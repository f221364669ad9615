#pragma once

#include "compile/compilation_run.h"
#include "compile/ui_update.h"

namespace tolvek {

// How tolvekc judges the end of a compile and what it adds to the run's log.

// Under --strict a warning, or a media file not found, fails a compile that is otherwise
// complete and without error entries.
bool StrictFailure(const RunOutcome& outcome, bool strict);

// Complete, without an error entry, and not failed by --strict: the file may be put in place.
bool Succeeded(const RunOutcome& outcome, bool strict);

// After "Всё готово.", when there were warnings: how many ("Предупреждений: 3."), or under
// --strict the error entry that says the file was not written because of them. The run's own
// log is not touched: it still ends in "Всё готово.".
void SayHowItWent(UiUpdateSink& sink, const RunOutcome& outcome, bool strict);

}  // namespace tolvek
