#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "window/compiler_presenter.h"
#include "window/compiler_view.h"
#include "window/form1_description.h"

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

// The compiler's only window: the dictionary's properties on the left, the compile's log,
// counter and progress on the right, made from the window's description. Every control carries
// its name as its object name. What the window does lives in its presenter; the window shows
// and reads the controls for it.
class TForm1 : public QWidget, private window::CompilerView {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    // With what the presenter takes from outside replaced: a test's clock and folder.
    explicit TForm1(window::CompilerPresenter::Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // True while a worker's thread has not finished, even after the window was closed.
    bool CompileRunning() const;
    // Once the window is closed: waits a while for a compile under way to stop; false when it
    // still runs.
    bool AwaitCompileEnd() const;

    // What a counter update shows: `caption` in Label1, which fits itself to it.
    void SetCounterCaption(const QString& caption);

    // The entry counter's character height.
    static constexpr int kCounterPixelSize = window::Describe(window::ControlId::Label1).fontPixels;

  public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using ControlId = window::ControlId;
    QWidget* Control(ControlId id) const { return controls_[window::IndexOf(id)]; }
    void CreateControls();
    void NameControls();
    void SetTabOrder();
    void FormCreate();
    void CentreAcrossScreen();

    // The controls as the presenter reads and sets them.
    std::string Text(ControlId field) override;
    int ChosenItem(ControlId list) override;
    bool Checked(ControlId box) override;
    std::optional<ControlId> FocusedControl() override;
    void Focus(ControlId control) override;
    void ShowAbout(const std::string& about) override;
    void ShowText(ControlId field, const std::string& text) override;
    void ShowSource(const std::string& path) override;
    void EnableCompile(bool enabled) override;
    void AppendLog(const std::string& lines) override;
    void SetProgress(int position) override;
    void SetCounter(const std::string& caption) override;
    void ScheduleDrain(int delayMs) override;
    void ShowError(const std::string& text) override;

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
    std::array<QWidget*, window::kControlCount> controls_{};  // by ControlId, owned as children
    window::CompilerPresenter presenter_;
    QTimer drainTimer_;
    bool framed_ = false;  // the window has been shown in the system's frame
};

}  // namespace tolvek::app
