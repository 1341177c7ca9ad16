#include "admin/PasswdUnit.h"

#include "admin/DbRekey.h"
#include "admin/GridEditor.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/Des.h"
#include "core/InstallSettings.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/Prompter.h"
#include "ui_PasswdUnit.h"

TPasswd::TPasswd(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Passwd>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("修改密码"));
    ui->Owners->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    ui->LOld->setText(QStringLiteral("原密码:"));
    ui->LNew1->setText(QStringLiteral("新密码:"));
    ui->LNew2->setText(QStringLiteral("新密码:"));
    ui->Eold_passwd->setMaxLength(8);
    ui->Enew_passwd1->setMaxLength(6);
    ui->Enew_passwd2->setMaxLength(6);
    gridedit::Code936Only(ui->Enew_passwd1);
    gridedit::Code936Only(ui->Enew_passwd2);
    for (QLineEdit* e : {ui->Eold_passwd, ui->Enew_passwd1, ui->Enew_passwd2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    }
    ui->Spok->setText(QStringLiteral("修改密码"));
    ui->SpDbPass->setText(QStringLiteral("修改数据库密码"));
    ui->SpOut->setText(QStringLiteral("返回"));
    ui->Spok->setAutoDefault(false);
    ui->SpOut->setAutoDefault(false);

    // FormCreate
    ui->Owners->setText(QStringLiteral("当前家庭成员名称:") + CurrentUserName +
                        QStringLiteral("[") + CurrentUserId + QStringLiteral("]"));
    ui->SpDbPass->setVisible(false);  // never shown, for any member
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    connect(ui->Spok, &QPushButton::clicked, this, &TPasswd::SpokClick);
    connect(ui->SpDbPass, &QPushButton::clicked, this, &TPasswd::SpDbPassClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &TPasswd::SpOutClick);
    gridedit::OnEnterKey(ui->Eold_passwd, [this] { ui->Enew_passwd1->setFocus(); });
    gridedit::OnEnterKey(ui->Enew_passwd1, [this] { ui->Enew_passwd2->setFocus(); });
    gridedit::OnEnterKey(ui->Enew_passwd2, [this] { SpokClick(); });
}

TPasswd::~TPasswd() = default;

void TPasswd::ClearEdits() {
    ui->Eold_passwd->clear();
    ui->Enew_passwd1->clear();
    ui->Enew_passwd2->clear();
}

int TPasswd::UpdatePaswd(const QString& userId, const QString& newPassword, db::Query& query) {
    QString stored, error;
    if (!EncryptToHex(newPassword, CurrentInstallSettings().desKey, stored, error)) return -1;
    const QString key = gridedit::KeyText(userId);
    if (key.isEmpty()) return -1;
    return gridedit::ExecOneRow(query,
                                QStringLiteral("update operator set passwd=:passwd "
                                               "where user_id=:user_id"),
                                {{":passwd", stored}, {":user_id", key.toLongLong()}}, error)
               ? 0
               : -1;
}

void TPasswd::SpokClick() {
    const QString oldPw = TrimBlanks(ui->Eold_passwd->text());
    if (TrimBlanks(ui->Enew_passwd1->text()) != TrimBlanks(ui->Enew_passwd2->text())) {
        ui::Warning(this, QStringLiteral("警告"),
                    QStringLiteral("两次输入的新密码不同，请重新输入！"));
        ui->Enew_passwd1->setFocus();
        return;
    }
    const QString newPw = TrimBlanks(ui->Enew_passwd1->text());
    if (!gridedit::PasswordFits(newPw)) {
        ui::Warning(this, QStringLiteral("警告"), gridedit::PasswordTooLongText());
        ui->Enew_passwd1->setFocus();
        return;
    }
    QString name, error, stored;
    GetOperatorInfo(CurrentUserId, name, QvModel->AdQuery, error, stored);
    if (!error.isEmpty()) {
        // A failed lookup is no "member without a password".
        ShowMsg(2, error);
        return;
    }
    if (stored != oldPw) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("原密码错误，请重新输入！"));
        ui->Eold_passwd->setFocus();
        return;
    }
    if (newPw.isEmpty() &&
        !ui::Question(this, QStringLiteral("提示"), QStringLiteral("新密码为空，是否继续？")))
        return;
    if (UpdatePaswd(CurrentUserId, newPw, QvModel->AdQuery) != 0) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("密码修改失败！"));
        return;
    }
    ClearEdits();
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("密码修改成功！"));
    CurrentPassword = newPw;
    accept();
}

void TPasswd::SpDbPassClick() {
    if (!gridedit::IsAdministrator()) return;
    if (!RequireEditText(ui->Eold_passwd, QStringLiteral("请输入原密码")) ||
        !RequireEditText(ui->Enew_passwd1, QStringLiteral("请输入新密码")) ||
        !RequireEditText(ui->Enew_passwd2, QStringLiteral("请输入新密码")))
        return;
    const QString newPw = TrimBlanks(ui->Enew_passwd1->text());
    if (newPw != TrimBlanks(ui->Enew_passwd2->text())) {
        ui::Warning(this, QStringLiteral("警告"),
                    QStringLiteral("两次输入的新密码不同，请重新输入！"));
        ui->Enew_passwd1->setFocus();
        return;
    }
    // The password the databases are opened with, not a copy of it elsewhere.
    QString current, error;
    if (!DatabasePassword(CurrentInstallSettings(), current, error) ||
        current != TrimBlanks(ui->Eold_passwd->text())) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("原密码错误，请重新输入！"));
        ui->Eold_passwd->setFocus();
        return;
    }
    // An empty key would leave the files unencrypted.
    if (newPw.isEmpty()) {
        ui::WarningYes(this, QStringLiteral("警告"), QStringLiteral("请输入新密码"));
        ui->Enew_passwd1->setFocus();
        return;
    }
    if (!RekeyInstallation(*QvModel, current, newPw, error)) {
        ShowMsg(2, QStringLiteral("密码修改失败！") + error);
        return;
    }
    ClearEdits();
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("密码修改成功！"));
}

void TPasswd::SpOutClick() { reject(); }
