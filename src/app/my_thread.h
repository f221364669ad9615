#pragma once

#include <QThread>
#include <memory>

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

  protected:
    void run() override;

  private:
    const CompileRequest request_;
    const std::shared_ptr<UiUpdateSink> sink_;
};

}  // namespace tolvek::app
