// The window's controls, made from the window's description: each kind as Qt's widget for it,
// with what Qt needs besides. Positions are device-independent pixels; Qt scales them on
// high-resolution screens.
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

using window::ControlDescription;
using window::ControlKind;

QString Caption(const ControlDescription& row) {
    return QString::fromUtf8(row.caption);
}

// Dropped files go to the window, which takes one as the source; an edit would insert the
// path as text instead.
void RefuseDrops(QWidget* edit) {
    edit->setAcceptDrops(false);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(edit))
        area->viewport()->setAcceptDrops(false);
}

QWidget* MakeMemo(const ControlDescription& row, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy((row.settings & window::kScrollBarAlways) != 0
                                         ? Qt::ScrollBarAlwaysOn
                                         : Qt::ScrollBarAlwaysOff);
    DrawMemoFrameAtAnyScale(memo);
    if ((row.settings & window::kReadOnly) != 0) {
        memo->setReadOnly(true);
        // Read-only, yet its text can be selected and copied with the keyboard too.
        memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        memo->setFocusPolicy(Qt::StrongFocus);
    } else {
        memo->setTabChangesFocus(true);
    }
    return memo;
}

QWidget* MakeOfKind(const ControlDescription& row, QWidget* parent) {
    switch (row.kind) {
        case ControlKind::GroupBox:
            return new QGroupBox(Caption(row), parent);
        case ControlKind::PushButton: {
            auto* button = new QPushButton(Caption(row), parent);
            button->setAutoDefault(false);
            ClickOnEnter(button);
            return button;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(Caption(row), parent);
        case ControlKind::DropDownList: {
            auto* list = new QComboBox(parent);
            for (const char* item : row.items)
                list->addItem(QString::fromUtf8(item));
            list->setEditable(false);
            list->setCurrentIndex(0);
            return list;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            edit->setReadOnly((row.settings & window::kReadOnly) != 0);
            return edit;
        }
        case ControlKind::Memo:
            return MakeMemo(row, parent);
        case ControlKind::Label:
            return new QLabel(Caption(row), parent);
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, window::kProgressMaximum);
            bar->setValue(0);
            bar->setTextVisible(false);
            bar->setOrientation(Qt::Horizontal);
            return bar;
        }
    }
    return new QWidget(parent);
}

}  // namespace

void TForm1::CreateControls() {
    for (const ControlDescription& row : window::kControls) {
        QWidget* parent = row.parent == ControlId::Form1 ? this : Control(row.parent);
        QWidget* control = MakeOfKind(row, parent);
        controls_[window::IndexOf(row.id)] = control;
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.rect.left, row.rect.top, row.rect.width, row.rect.height);
        if (row.fontPixels != window::kForm1.fontPixels) control->setFont(FormFont(row.fontPixels));
        if (row.hint != nullptr) control->setToolTip(QString::fromUtf8(row.hint));
        if (row.kind == ControlKind::Edit || row.kind == ControlKind::Memo) RefuseDrops(control);
        if (auto* label = qobject_cast<QLabel*>(control); label && row.labels != ControlId::Form1)
            label->setBuddy(Control(row.labels));
        // The counter fits each count it is given, beginning with the first.
        if ((row.settings & window::kWidthFollowsCaption) == 0) FitToCaption(control, row);
    }
    NameControls();

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
}

void TForm1::NameControls() {
    const auto as = [this]<class Widget>(Widget*& member, ControlId id) {
        member = qobject_cast<Widget*>(Control(id));
    };
    as(GroupBox1, ControlId::GroupBox1);
    as(Button1, ControlId::Button1);
    as(CheckBox1, ControlId::CheckBox1);
    as(ComboBox1, ControlId::ComboBox1);
    as(Edit1, ControlId::Edit1);
    as(Edit2, ControlId::Edit2);
    as(Edit3, ControlId::Edit3);
    as(Edit4, ControlId::Edit4);
    as(Edit5, ControlId::Edit5);
    as(Edit6, ControlId::Edit6);
    as(Edit7, ControlId::Edit7);
    as(Memo1, ControlId::Memo1);
    as(StaticText1, ControlId::StaticText1);
    as(StaticText2, ControlId::StaticText2);
    as(StaticText3, ControlId::StaticText3);
    as(StaticText4, ControlId::StaticText4);
    as(StaticText5, ControlId::StaticText5);
    as(StaticText6, ControlId::StaticText6);
    as(StaticText7, ControlId::StaticText7);
    as(StaticText8, ControlId::StaticText8);
    as(GroupBox2, ControlId::GroupBox2);
    as(ProgressBar1, ControlId::ProgressBar1);
    as(Label1, ControlId::Label1);
    as(Logs, ControlId::Logs);
    as(StaticText10, ControlId::StaticText10);
    as(Button2, ControlId::Button2);
    as(Button3, ControlId::Button3);
}

void TForm1::SetTabOrder() {
    const auto order = window::TabOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(Control(order[i - 1]), Control(order[i]));
}

}  // namespace tolvek::app
