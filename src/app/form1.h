#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>
#include <vector>

#include "compile/compile_request.h"
#include "compile/ui_update.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tolvek::app {

class UpdateQueue;
class myThread;

// The compiler's only window: the dictionary's properties on the left, the compile's log,
// counter and progress on the right. Every control carries its name as its object name.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // True while a worker's thread has not finished, even after the window was closed.
    bool CompileRunning() const;

    // What a counter update shows: `caption` in Label1, which fits itself to it.
    void SetCounterCaption(const QString& caption);

    // How often the window applies what the worker has queued, and how long one turn of the
    // event loop may spend on it (in pieces of about kLogChunkChars of log text).
    static constexpr int kDrainIntervalMs = 30;
    static constexpr int kDrainBudgetMs = 15;
    static constexpr int kLogChunkChars = 64 * 1024;
    // The entry counter's character height.
    static constexpr int kCounterPixelSize = 19;

  public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();

  protected:
    // The worker for one compile, not yet started. A test makes one whose thread cannot be
    // created, to see the window's one dialog.
    virtual myThread* NewWorker(const CompileRequest& request, std::shared_ptr<UiUpdateSink> sink);

    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void SetTabOrder();
    void FormCreate();
    void CentreAcrossScreen();
    void ChooseSource(const QString& path);
    void SetButton2Enabled(bool enabled);
    CompileRequest TakeRequest() const;
    void ReplaceQuotesInMemo1();
    bool StartWorker(const CompileRequest& request);
    void WorkerFinished(myThread* worker);
    void DrainUpdates();
    void ShowSomeUpdates();

  public:
    // The controls, under the names the window's users and tests know them by.
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText8 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* Logs = nullptr;
    QLabel* StaticText10 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;

  private:
    QString sourcePath_;  // the path last confirmed in OpenDialog1; empty until then
    std::shared_ptr<UpdateQueue> updates_;
    QTimer drainTimer_;
    std::deque<UiUpdate> backlog_;  // taken from the queue, not yet shown
    // Workers whose thread may still run; normally one, briefly two when a compile starts
    // while the previous worker is returning from its last update.
    std::vector<myThread*> workers_;
    bool framed_ = false;  // the window has been shown in the system's frame
    bool focusBackToButton2_ = false;
    QPointer<QWidget> focusWhileCompiling_;
};

}  // namespace tolvek::app
