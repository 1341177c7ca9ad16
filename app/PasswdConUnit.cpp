/*
 * Shows the modal login dialog and decides whether a member gets in. RunLogin creates it, and its
 * constructor fills the member list and reads the limits from the Sys_Login section of Quvan.ini.
 * The OK button and Enter in the password field both lead to BOKClick, which compares the entry
 * with the stored password and on success sets the current-member values. Cancelling, closing the
 * dialog and too many wrong passwords pass through RequestTerminate, so RunLogin returns true only
 * after a successful login.
 */
#include "app/PasswdConUnit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <limits>

#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "core/orvanepack.h"
#include "platform/ui/Prompter.h"
#include "ui_PasswdConUnit.h"

namespace {

const QString kSection = QStringLiteral("Sys_Login");

// A decimal 32-bit integer: leading blanks, an optional sign, digits only.
bool parseInt32(const QString& text, qint32& value) {
    // value is written only on success. "  -7" gives -7, while an empty text, "+", "1.5" and "12 "
    // with its trailing blank all fail.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size()) return false;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        n = n * 10 + (c - u'0');
        // Tested at each digit, so n cannot overflow however long the text is. The limit is one
        // above the maximum because 2147483648 is still valid with a minus sign; without one, the
        // range check below rejects it.
        if (n > qint64(std::numeric_limits<qint32>::max()) + 1) return false;
    }
    if (negative) n = -n;
    if (n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min())
        return false;
    value = static_cast<qint32>(n);
    return true;
}

QString readSetting(const QString& ini, const QString& key) {
    QString value;
    IniReadString(ini, kSection, key, value);
    return value;
}

}  // namespace

// The result is at least 1: "15" gives 15, while "0", "-4", an empty text and "abc" all give 1.
qint32 LockMinutesFromSetting(const QString& lockM) {
    qint32 v = 1;
    if (!parseInt32(lockM, v)) return 1;
    return v < 1 ? 1 : v;
}

// Empty, "-1" and unreadable texts give 5. Other numbers pass unchanged, with no lower bound: "3"
// gives 3 and "0" gives 0, which ends the login at the first wrong password.
qint32 MaxCountFromSetting(const QString& maxCount) {
    if (maxCount.isEmpty() || maxCount == QLatin1String("-1")) return 5;
    qint32 v = 5;
    return parseInt32(maxCount, v) ? v : 5;
}

TPasswdCon::TPasswdCon(TQvModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TPasswdCon>()),
      model_(model),
      iniPath_(model.ProgramFolder() + QStringLiteral("Quvan.ini")) {
    InitFormsResources();
    ui_->setupUi(this);
    // These pointers are shortcuts to widgets that setupUi has just created, so they can be set
    // only after it and must be set before FormCreate uses them.
    OrvaneGradientButton1 = ui_->OrvaneGradientButton1;
    OrvaneLabel1 = ui_->OrvaneLabel1;
    CBOperator = ui_->CBOperator;
    OrvaneLabel2 = ui_->OrvaneLabel2;
    EPasswd = ui_->EPasswd;
    BOK = ui_->BOK;
    BCancel = ui_->BCancel;

    setWindowTitle(QStringLiteral("密码验证"));
    setFixedSize(338, 161);

    OrvaneGradientButton1->SetLightColor(orvane::InfoBkColor());
    OrvaneGradientButton1->SetShadowColor(orvane::Teal());
    // Disabled and lowered, the gradient button is a mere backdrop: it takes no clicks and stays
    // behind the other widgets.
    OrvaneGradientButton1->setEnabled(false);
    OrvaneGradientButton1->lower();

    const QFont labelFont(QStringLiteral("Arial"), 12, QFont::Bold);
    for (TOrvaneLabel* label : {OrvaneLabel1, OrvaneLabel2}) {
        label->setFont(labelFont);
        label->SetTransparent(true);
        label->SetBorderWidth(1);
        label->SetShadowColor(orvane::BtnShadowColor());
        label->SetOnMouseShadowColor(orvane::BtnShadowColor());
    }
    OrvaneLabel1->setText(QStringLiteral("家庭成员:"));
    OrvaneLabel2->setText(QStringLiteral("登陆密码:"));

    EPasswd->setMaxLength(6);
    EPasswd->setEchoMode(QLineEdit::Password);
    EPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    BOK->setText(QStringLiteral("确定"));
    BOK->setIcon(QIcon(QStringLiteral(":/forms/login_ok.png")));
    BCancel->setText(QStringLiteral("放弃"));
    BCancel->setIcon(QIcon(QStringLiteral(":/forms/login_cancel.png")));
    // Enter in the password edit logs in once; no button may take it as well.
    for (QPushButton* b : {BOK, BCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(BOK, &QPushButton::clicked, this, &TPasswdCon::BOKClick);
    connect(BCancel, &QPushButton::clicked, this, &TPasswdCon::BCancelClick);
    connect(EPasswd, &QLineEdit::returnPressed, this, &TPasswdCon::EPasswdKeyPress);

    FormCreate();
    // Centred on the screen, also where no window manager places it. Placed
    // before it is shown: a frameless window moved while it is being shown
    // took itself to be at the screen's corner, and its member list opened there.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

TPasswdCon::~TPasswdCon() = default;

void TPasswdCon::FormCreate() {
    LoadOperatorsToAttachCombo(false, false, model_.AdQuery, CBOperator);
    if (CBOperator->count() > 0) CBOperator->setCurrentIndex(0);
    FFailCount = 0;
    FLoggedIn = false;
    const QString maxCount = readSetting(iniPath_, QStringLiteral("Max_Count"));
    const QString lastLog = readSetting(iniPath_, QStringLiteral("LastLog"));
    // The list must be loaded by now, since the member who logged in last is looked up in it.
    SelectAttachComboItem(CBOperator, lastLog, true);
    LockMinutes = LockMinutesFromSetting(readSetting(iniPath_, QStringLiteral("LockM")));
    FMaxCount = MaxCountFromSetting(maxCount);
}

void TPasswdCon::FormShow() { EPasswd->setFocus(); }

void TPasswdCon::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPasswdCon::EPasswdKeyPress() { BOKClick(); }

void TPasswdCon::Warn(const QString& text) {
    ui::Warning(this, QCoreApplication::applicationName(), text);
}

void TPasswdCon::BOKClick() {
    // With nothing selected the code is taken as empty, which leads to the request to choose a
    // member.
    const QString code = CBOperator->currentIndex() < 0 ? QString() : CBOperator->CurrentCode();
    if (code.isEmpty()) {
        Warn(QStringLiteral("请选择登陆的家庭成员！"));
        CBOperator->setFocus();
        return;
    }
    if (code == QLatin1String("1")) {
        Warn(QStringLiteral("该家庭成员无法登陆,请重新选择！"));
        CBOperator->setFocus();
        return;
    }
    QString name, error, plain;
    GetOperatorInfo(code, name, model_.AdQuery, error, plain);
    // A failed lookup shows its error and returns before the counter, so it does not use up an
    // attempt.
    if (plain.isEmpty() && !error.isEmpty()) {
        ShowMsg(2, error);
        return;
    }
    if (plain != TrimBlanks(EPasswd->text())) {
        // The count stops at the 32-bit maximum instead of overflowing, which matters when
        // Max_Count is very large.
        if (FFailCount < std::numeric_limits<qint32>::max()) ++FFailCount;
        // The limit is the number of errors forgiven: with 5, the first five wrong passwords only
        // warn and the sixth ends the login.
        if (FFailCount <= FMaxCount) {
            Warn(QStringLiteral("密码错误！"));
        } else {
            Warn(QStringLiteral("密码错误,登陆次数超过") + QString::number(FMaxCount) +
                 QStringLiteral(",程序退出！"));
            RequestTerminate();
        }
        return;
    }
    FLoggedIn = true;
    CurrentUserId = code;
    CurrentPassword = TrimBlanks(plain);
    CurrentUserName = TrimBlanks(name);
    // FormCreate reads this entry at the next login to preselect the member.
    IniWriteString(iniPath_, kSection, QStringLiteral("LastLog"), code);  // failure is silent
    done(QDialog::Accepted);
}

void TPasswdCon::BCancelClick() { RequestTerminate(); }

void TPasswdCon::RequestTerminate() {
    FTerminate = true;
    done(QDialog::Rejected);
}

// QDialog sends a window-system close through here. It must count as a cancelled login, so the
// request goes through RequestTerminate; after a successful login nothing is left to do.
void TPasswdCon::reject() {
    if (!FLoggedIn) RequestTerminate();
}

void TPasswdCon::keyPressEvent(QKeyEvent* event) {
    // The dialog has no cancel key: Esc does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would turn a plain Esc into reject(), which here ends the login, so the key is
        // taken before the base class sees it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// exec() blocks until done() is called, so both flags are final when they are read.
bool RunLogin(TQvModel& model, QWidget* parent) {
    TPasswdCon dialog(model, parent);
    dialog.exec();
    return dialog.LoggedIn() && !dialog.TerminateRequested();
}
