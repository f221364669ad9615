#pragma once

#include <vector>

#include "compile/compilation_run.h"
#include "compile/ui_update.h"

namespace tolvek {

// How tolvekc judges the end of a compile and what it adds to the run's log.

// Under --strict a warning, or a media file not found, fails a compile that is otherwise
// complete and without error entries.
bool StrictFailure(const RunOutcome& outcome, bool strict);

// Complete, without an error entry, and not failed by --strict: the file may be put in place.
bool Succeeded(const RunOutcome& outcome, bool strict);

// Holds back the run's "Всё готово." and what follows it until tolvekc has judged the end:
// under --strict a compile with warnings is no success, and its log must not say it is.
class FinishHoldingSink : public UiUpdateSink {
  public:
    explicit FinishHoldingSink(UiUpdateSink& to) : to_(to) {}
    void Send(UiUpdate&& update) override;
    // Passes the held updates on, "Всё готово." only when `finished`.
    void Release(bool finished);

  private:
    UiUpdateSink& to_;
    std::vector<UiUpdate> held_;
    bool holding_ = false;
};

// After "Всё готово.", when there were warnings: how many ("Предупреждений: 3."), or under
// --strict the error entry that says the file was not written because of them, which then
// takes the place of "Всё готово." (FinishHoldingSink).
void SayHowItWent(UiUpdateSink& sink, const RunOutcome& outcome, bool strict);

}  // namespace tolvek
