// The window's controls: where each stands, what it says and in which order Tab visits them.
// Positions are device-independent pixels; Qt scales them on high-resolution screens.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/caption_fit.h"
#include "app/enter_clicks_button.h"
#include "app/form1.h"
#include "app/form_font.h"
#include "app/memo_frame.h"

namespace tolvek::app {
namespace {

template <class Control>
Control* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// How close a caption may come to the field it labels, to the right of it.
constexpr int kFieldGap = 6;
// The fields of GroupBox1 end here; their labels stand to the right.
constexpr int kFieldsRight = 324;

QLabel* MakeStaticText(QWidget* parent, const char* name, int left, int top, int width, int height,
                       const QString& text, QWidget* labelled) {
    auto* label = Make<QLabel>(parent, name, left, top, width, height);
    label->setText(text);
    label->setBuddy(labelled);
    return label;
}

// A label of GroupBox1: sized to its text, its right edge where the table puts it (492, with
// Button1's), clear of the field to its left.
QLabel* MakeFieldLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                       const QString& text, QWidget* labelled) {
    auto* label = MakeStaticText(parent, name, left, top, width, height, text, labelled);
    FitCaption(label, Keep::Right, kFieldsRight + kFieldGap);
    return label;
}

// Dropped files go to the window, which takes one as the source; an edit would insert the
// path as text instead.
void RefuseDrops(QWidget* edit) {
    edit->setAcceptDrops(false);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(edit))
        area->viewport()->setAcceptDrops(false);
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, int left, int top, int width,
                         int height) {
    auto* memo = Make<QPlainTextEdit>(parent, name, left, top, width, height);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawMemoFrameAtAnyScale(memo);
    return memo;
}

}  // namespace

void TForm1::CreateControls() {
    GroupBox1 = Make<QGroupBox>(this, "GroupBox1", 16, 8, 529, 578);
    GroupBox1->setTitle(QStringLiteral("свойства словаря"));

    Button1 = Make<QPushButton>(GroupBox1, "Button1", 338, 22, 154, 25);
    Button1->setText(QStringLiteral("выбрать файл"));
    Button1->setAutoDefault(false);

    CheckBox1 = Make<QCheckBox>(GroupBox1, "CheckBox1", 330, 408, 185, 17);
    CheckBox1->setText(QStringLiteral("компилировать с мультимедиа"));
    FitCaption(CheckBox1, Keep::Left, GroupBox1->width() - kCaptionFrameGap, true);

    ComboBox1 = Make<QComboBox>(GroupBox1, "ComboBox1", 139, 264, 185, 21);
    ComboBox1->addItems({QStringLiteral("UTF-8"), QStringLiteral("ANSI")});
    ComboBox1->setEditable(false);
    ComboBox1->setCurrentIndex(0);

    Edit1 = Make<QLineEdit>(GroupBox1, "Edit1", 11, 24, 313, 21);
    Edit1->setReadOnly(true);
    Edit2 = Make<QLineEdit>(GroupBox1, "Edit2", 11, 64, 313, 21);
    Edit3 = Make<QLineEdit>(GroupBox1, "Edit3", 11, 104, 313, 21);
    Edit4 = Make<QLineEdit>(GroupBox1, "Edit4", 11, 144, 313, 21);
    Edit5 = Make<QLineEdit>(GroupBox1, "Edit5", 139, 184, 185, 21);
    Edit6 = Make<QLineEdit>(GroupBox1, "Edit6", 139, 224, 185, 21);
    Edit7 = Make<QLineEdit>(GroupBox1, "Edit7", 11, 304, 313, 21);

    Memo1 = MakeMemo(GroupBox1, "Memo1", 11, 344, 313, 161);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);

    StaticText1 = MakeFieldLabel(GroupBox1, "StaticText1", 398, 68, 94, 17,
                                 QStringLiteral("автор(ы) словаря"), Edit2);
    StaticText2 = MakeFieldLabel(GroupBox1, "StaticText2", 358, 108, 134, 17,
                                 QStringLiteral("полное название словаря"), Edit3);
    StaticText3 = MakeFieldLabel(GroupBox1, "StaticText3", 346, 148, 146, 17,
                                 QStringLiteral("короткое название словаря"), Edit4);
    StaticText4 = MakeFieldLabel(GroupBox1, "StaticText4", 411, 188, 81, 17,
                                 QStringLiteral("символы ввода"), Edit5);
    StaticText5 = MakeFieldLabel(GroupBox1, "StaticText5", 403, 228, 89, 17,
                                 QStringLiteral("символы вывода"), Edit6);
    StaticText6 = MakeFieldLabel(GroupBox1, "StaticText6", 342, 268, 150, 17,
                                 QStringLiteral("кодировка исходного файла"), ComboBox1);
    StaticText7 = MakeFieldLabel(GroupBox1, "StaticText7", 441, 308, 51, 17,
                                 QStringLiteral("Ваше имя"), Edit7);
    StaticText8 = MakeFieldLabel(GroupBox1, "StaticText8", 438, 344, 54, 17,
                                 QStringLiteral("о словаре"), Memo1);

    GroupBox2 = Make<QGroupBox>(this, "GroupBox2", 551, 8, 349, 578);
    GroupBox2->setTitle(QStringLiteral("компиляция"));

    ProgressBar1 = Make<QProgressBar>(GroupBox2, "ProgressBar1", 16, 24, 313, 21);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setOrientation(Qt::Horizontal);

    Label1 = Make<QLabel>(GroupBox2, "Label1", 192, 59, 24, 23);
    Label1->setFont(FormFont(kCounterPixelSize));
    Label1->setText(QStringLiteral("    "));

    Logs = MakeMemo(GroupBox2, "Logs", 16, 104, 313, 401);
    Logs->setReadOnly(true);
    // Read-only, yet its text can be selected and copied with the keyboard too.
    Logs->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Logs->setFocusPolicy(Qt::StrongFocus);
    Logs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    StaticText10 = MakeStaticText(GroupBox2, "StaticText10", 16, 81, 90, 17,
                                  QStringLiteral("логи компиляции"), Logs);
    FitCaption(StaticText10, Keep::Left, Logs->geometry().right() + 1);

    // A child of the window itself that stands over GroupBox1's lower part.
    Button2 = Make<QPushButton>(this, "Button2", 362, 472, 161, 41);
    Button2->setText(QStringLiteral("компилировать"));
    Button2->setFont(FormFont(16));
    Button2->setAutoDefault(false);
    Button2->raise();

    Button3 = Make<QPushButton>(this, "Button3", 807, 599, 95, 41);
    Button3->setText(QStringLiteral("???"));
    Button3->setToolTip(QStringLiteral("что всё это значит???"));
    Button3->setAutoDefault(false);

    for (QWidget* edit : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6,
                                                         Edit7, Memo1, Logs})
        RefuseDrops(edit);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);

    for (QPushButton* button : {Button1, Button2, Button3})
        ClickOnEnter(button);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
}

void TForm1::SetTabOrder() {
    QWidget* const order[] = {Button1, CheckBox1, ComboBox1, Edit1, Edit2, Edit3,   Edit4,
                              Edit5,   Edit6,     Edit7,     Memo1, Logs,  Button2, Button3};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace tolvek::app
