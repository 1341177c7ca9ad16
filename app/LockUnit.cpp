#include "app/LockUnit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "core/CurrentUser.h"
#include "core/PubFun.h"
#include "core/orvanepack.h"
#include "platform/ui/Prompter.h"
#include "ui_LockUnit.h"

namespace {

// A message box without an icon and one OK button.
void plainMessage(QWidget* parent, const QString& text) {
    ui::Prompt p;
    p.kind = ui::PromptKind::Information;
    p.title = QCoreApplication::applicationName();
    p.text = text;
    ui::prompter().ask(parent, p, [&] {
        QMessageBox box(QMessageBox::NoIcon, p.title, text, QMessageBox::Ok, parent);
        if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("确定"));
        box.exec();
        return ui::Answer{};
    });
}

}  // namespace

QString AutoLockText(int minutes) {
    return QString::number(minutes) +
           QStringLiteral("分钟没有用户使用，程序自动加锁，请输入密码解锁");
}

// Without a parent: a transient of the minimised main window would be hidden
// with it by the window manager.
TLockForm::TLockForm(QWidget* mainWindow, QTimer* mainTimer)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TLockForm>()),
      mainWindow_(mainWindow),
      mainTimer_(mainTimer) {
    InitFormsResources();
    ui_->setupUi(this);
    OrvaneGradientButton1 = ui_->OrvaneGradientButton1;
    OrvaneGradientButton2 = ui_->OrvaneGradientButton2;
    HintLabel = ui_->HintLabel;
    OrvaneLabel1 = ui_->OrvaneLabel1;
    PwdEdit = ui_->PwdEdit;
    UnLockSpeedButton = ui_->UnLockSpeedButton;

    setFixedSize(size());
    setWindowModality(Qt::ApplicationModal);

    OrvaneGradientButton1->SetLightColor(orvane::BtnHighlightColor());
    OrvaneGradientButton1->SetShadowColor(orvane::AppWorkspaceColor());
    OrvaneGradientButton1->SetVertical(true);
    OrvaneGradientButton1->setEnabled(false);
    OrvaneGradientButton2->SetLightColor(orvane::BtnHighlightColor());
    OrvaneGradientButton2->SetShadowColor(orvane::BtnShadowColor());
    OrvaneGradientButton2->SetVertical(true);
    OrvaneGradientButton2->setEnabled(false);
    OrvaneGradientButton2->raise();  // over the background, under the controls
    OrvaneGradientButton1->lower();

    QFont hintFont(QStringLiteral("Arial"), 12);
    hintFont.setItalic(true);
    HintLabel->setFont(hintFont);
    HintLabel->setWordWrap(true);
    QPalette grey = HintLabel->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    HintLabel->setPalette(grey);
    OrvaneLabel1->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    OrvaneLabel1->setText(QStringLiteral("请输入用户密码："));
    for (TOrvaneLabel* label : {HintLabel, OrvaneLabel1}) {
        label->SetTransparent(true);
        label->SetBorderWidth(1);
    }
    HintLabel->SetShadowColor(orvane::BtnShadowColor());
    HintLabel->SetOnMouseShadowColor(orvane::BtnShadowColor());
    OrvaneLabel1->SetBorderColor(orvane::Lime());
    OrvaneLabel1->SetOnMouseBorderColor(orvane::Lime());
    OrvaneLabel1->SetShadowColor(orvane::Green());
    OrvaneLabel1->SetOnMouseShadowColor(orvane::Green());

    PwdEdit->setEchoMode(QLineEdit::Password);
    PwdEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    UnLockSpeedButton->setAutoRaise(true);
    UnLockSpeedButton->setToolTip(QStringLiteral("解锁"));
    UnLockSpeedButton->setIcon(QIcon(QStringLiteral(":/forms/lock_unlock.png")));
    UnLockSpeedButton->setIconSize(QSize(32, 32));

    connect(UnLockSpeedButton, &QToolButton::clicked, this, &TLockForm::UnLockSpeedButtonClick);
    connect(PwdEdit, &QLineEdit::returnPressed, this, &TLockForm::PwdEditKeyPress);

    if (mainWindow_) mainGeometry_ = mainWindow_->frameGeometry();
    FormCreate();
    if (!mainGeometry_.isEmpty()) {
        // Centred over where the main window was before it was minimised, on screen.
        QRect r(mainGeometry_.center() - rect().center(), size());
        if (const QScreen* s = QGuiApplication::screenAt(mainGeometry_.center())) {
            const QRect a = s->availableGeometry();
            r.moveLeft(
                std::clamp(r.left(), a.left(), std::max(a.left(), a.right() + 1 - r.width())));
            r.moveTop(std::clamp(r.top(), a.top(), std::max(a.top(), a.bottom() + 1 - r.height())));
        }
        move(r.topLeft());
    }
}

TLockForm::~TLockForm() = default;

void TLockForm::FormCreate() {
    if (mainWindow_) mainWindow_->setEnabled(false);
    FUnlocked = 0;
    if (mainWindow_) mainWindow_->showMinimized();
    if (mainTimer_) mainTimer_->stop();
    IdleSeconds = 0;
    FLockMessage.clear();
}

void TLockForm::FormShow() {
    HintLabel->setText(FLockMessage.isEmpty() ? AutoLockText(LockMinutes) : FLockMessage);
    // Shown from the timer, not by a user's action: a window manager need not
    // give a new window the keyboard by itself, so ask for it.
    raise();
    activateWindow();
    PwdEdit->setFocus();
}

void TLockForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TLockForm::UnLockSpeedButtonClick() {
    if (TrimBlanks(PwdEdit->text()) == CurrentPassword) {
        FUnlocked = 1;
        if (FormCloseQuery()) done(QDialog::Accepted);
        return;
    }
    plainMessage(this, QStringLiteral("密码错误"));
}

void TLockForm::PwdEditKeyPress() { UnLockSpeedButtonClick(); }

bool TLockForm::FormCloseQuery() {
    if (FUnlocked != 1) return false;
    FUnlocked = 0;
    if (mainTimer_) mainTimer_->start();
    if (mainWindow_) {
        mainWindow_->showMaximized();
        mainWindow_->setEnabled(true);
    }
    IdleSeconds = 0;
    return true;
}

void TLockForm::reject() {
    if (FormCloseQuery()) QDialog::reject();
}

void LockScreen(QWidget* mainWindow, QTimer* mainTimer, const QString& message) {
    TLockForm form(mainWindow, mainTimer);
    form.SetLockMessage(message);
    form.exec();
}
