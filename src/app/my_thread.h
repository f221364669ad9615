#pragma once

#include <QThread>
#include <memory>
#include <string>

#include "compile/compile_request.h"
#include "compile/ui_update.h"

namespace tolvek::app {

// The worker of one compile: runs the whole compilation once on its own thread and reports
// only through `sink`, which it shares with the window so that it stays valid however long
// the worker outlives the window.
class myThread : public QThread {
    Q_OBJECT
  public:
    myThread(CompileRequest request, std::shared_ptr<UiUpdateSink> sink);

    // The log line after "Всё готово.": where the compiled file went.
    static constexpr const char* kDictionaryFileLine = "Файл словаря: ";

  protected:
    void run() override;

  private:
    // A failure before the run: its entry, and the compile button back.
    void GiveUp(std::string entry);

    const CompileRequest request_;
    const std::shared_ptr<UiUpdateSink> sink_;
};

}  // namespace tolvek::app
