#include "admin/OperUnit.h"

#include <QDate>

#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/Des.h"
#include "core/GridColumns.h"
#include "core/InstallSettings.h"
#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StringGrid.h"
#include "ui_OperUnit.h"

namespace {

enum Col { kColId = 1, kColName = 2, kColCreated = 3, kColLast = 4 };
constexpr int kFieldCount = 4;
constexpr int kSeqMember = 5;
const QString kInternal = QStringLiteral("1");
const QString kAdministrator = QStringLiteral("100000");

}  // namespace

TOperMgr::TOperMgr(QWidget* parent)
    : TGridEditorForm(true, parent), ui(std::make_unique<Ui::OperMgr>()) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("家庭成员管理"));
    ui->GroupBox1->setTitle(QStringLiteral("查询"));
    ui->LInOperId->setText(QStringLiteral("用户号码:"));
    ui->LInOperName->setText(QStringLiteral("成员名称:"));
    ui->SpSelect->setText(QStringLiteral("查询"));
    ui->LNote->setText(
        QStringLiteral("注意：这里设置的“密码”是登陆界面输入的“登陆密码”，"
                       "为空表示登陆时不需要密码"));
    ui->LName->setText(QStringLiteral("成员名称:"));
    ui->LPasswd->setText(QStringLiteral("密码:"));
    ui->Lpass->setText(QStringLiteral("再输一次密码:"));
    ui->SpAdd->setText(QStringLiteral("新增"));
    ui->SpModify->setText(QStringLiteral("修改"));
    ui->SpSave->setText(QStringLiteral("保存"));
    ui->SpDel->setText(QStringLiteral("删除"));
    ui->SpOut->setText(QStringLiteral("返回"));
    ui->InOperId->setMaxLength(6);
    ui->InOperName->setMaxLength(20);
    ui->EUserId->setMaxLength(6);
    ui->EName->setMaxLength(20);
    for (QLineEdit* e : {ui->Epaswd1, ui->Epaswd2}) {
        e->setMaxLength(6);
        gridedit::Code936Only(e);
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    }
    gridedit::DigitsOnly(ui->InOperId);
    gridedit::DigitsOnly(ui->EUserId);
    ui->EUserId->setVisible(false);
    // The labels keep their place while the repeat box comes and goes.
    AlignGridColumns({ui->EditLayout}, {0});

    // FormCreate
    InitGrid(ui->OperatorSg,
             {QStringLiteral("序号"), QStringLiteral("用户号码"), QStringLiteral("成员名称 "),
              QStringLiteral("创建时间 "), QStringLiteral("最近访问时间 ")},
             {}, kColLast, QStringLiteral("请右键点击标题排序,双击列表进行修改"));
    ui->OperatorSg->setColumnWidth(kColId, 90);
    ui->OperatorSg->setColumnWidth(kColName, 150);
    ui->OperatorSg->setColumnWidth(kColCreated, 130);
    ui->EUserId->setReadOnly(true);
    ui->SpSave->setEnabled(false);
    ui->SpModify->setEnabled(false);
    ui->SpDel->setEnabled(false);

    connect(ui->SpSelect, &QPushButton::clicked, this, &TOperMgr::SpSelectClick);
    connect(ui->SpAdd, &QPushButton::clicked, this, &TOperMgr::SpAddClick);
    connect(ui->SpModify, &QPushButton::clicked, this, &TOperMgr::SpModifyClick);
    connect(ui->SpSave, &QPushButton::clicked, this, &TOperMgr::SpSaveClick);
    connect(ui->SpDel, &QPushButton::clicked, this, &TOperMgr::SpDelClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &TOperMgr::SpOutClick);
    gridedit::OnEnterKey(ui->InOperId, [this] { ui->InOperName->setFocus(); });
    gridedit::OnEnterKey(ui->InOperName, [this] { SpSelectClick(); });
    gridedit::OnEnterKey(ui->EName, [this] { ui->Epaswd1->setFocus(); });
    gridedit::OnEnterKey(ui->Epaswd1, [this] { ui->Epaswd2->setFocus(); });
    gridedit::OnEnterKey(ui->Epaswd2, [this] { SpSaveClick(); });
}

TOperMgr::~TOperMgr() = default;

void TOperMgr::ShowRepeat(bool show) {
    ui->Epaswd2->setVisible(show);
    ui->Lpass->setVisible(show);
}

void TOperMgr::SpSelectClick() {
    if (!Allowed()) return;
    const QString number = TrimBlanks(ui->InOperId->text());
    const QString name = TrimBlanks(ui->InOperName->text());
    QString sql = QStringLiteral(
        "select user_id,name,create_time,last_load_teme from operator where user_id<>1");
    db::Params params;
    if (!number.isEmpty()) {
        sql += QStringLiteral(" and user_id=:user_id");
        params.push_back({":user_id", number.toLongLong()});
    }
    if (!name.isEmpty()) {
        sql += QStringLiteral(" and name=:name");
        params.push_back({":name", name});
    }
    sql += QStringLiteral(" order by user_id");
    FillList(kFieldCount, sql, params);
}

void TOperMgr::OperatorSgClick() {
    ui->CM1->setEnabled(false);
    ui->SpSave->setEnabled(false);
    ShowRepeat(false);
    if (!CurrentDataRow()) {
        // No member: nothing to show, and nothing 修改 or 删除 could act on.
        for (QLineEdit* e : {ui->EUserId, ui->EName, ui->Epaswd1, ui->Epaswd2}) e->clear();
        ui->SpModify->setEnabled(false);
        ui->SpDel->setEnabled(false);
        return;
    }
    const QString id = gridedit::KeyText(CurrentCell(kColId));
    ui->EUserId->setText(id);
    ui->EName->setText(CurrentCell(kColName));
    ui->Epaswd1->setText(QStringLiteral("******"));  // a placeholder, not the password
    ui->Epaswd2->setText(QStringLiteral("******"));
    const bool internal = id == kInternal || id.isEmpty();
    ui->SpModify->setEnabled(!internal);
    ui->SpDel->setEnabled(!internal && id != kAdministrator);
}

void TOperMgr::OperatorSgDblClick() { SpModifyClick(); }

void TOperMgr::SpModifyClick() {
    if (!Allowed()) return;
    if (!CurrentDataRow()) return;
    const QString id = gridedit::KeyText(CurrentCell(kColId));
    if (id.isEmpty() || id == kInternal) return;
    // The row's stored values, not what an earlier 新增 left typed.
    OperatorSgClick();
    ShowRepeat(true);
    QString name, error, password;
    GetOperatorInfo(id, name, QvModel->AdQuery, error, password);
    if (!error.isEmpty()) {
        // Without the stored password a save would remove it: stay closed.
        ShowMsg(2, error);
        return;
    }
    ui->CM1->setEnabled(true);
    ui->SpSave->setEnabled(true);
    ui->EUserId->setText(id);
    ui->EUserId->setReadOnly(true);
    ui->Epaswd1->setText(password);
    ui->Epaswd2->setText(password);
}

void TOperMgr::SpAddClick() {
    if (!Allowed()) return;
    ui->SpSave->setEnabled(true);
    for (QLineEdit* e : {ui->EUserId, ui->EName, ui->Epaswd1, ui->Epaswd2}) e->clear();
    ui->CM1->setEnabled(true);
    ui->SpDel->setEnabled(false);
    ui->EUserId->setReadOnly(false);
    ShowRepeat(true);
    ui->Epaswd1->setReadOnly(false);
    ui->Epaswd2->setReadOnly(false);
    ui->EName->setFocus();
}

void TOperMgr::WriteToSg_Add(const QString& number, const QString& name, const QString& today) {
    TStringGrid* g = Grid();
    const GridTable t = g->Table();
    int row = int(t.rows.size()) + 1;
    if (t.rows.size() == 1 && t.isBlank(1)) {
        row = 1;  // the empty list's row takes the first member
    } else {
        g->SetRowCount(row + 1);
    }
    g->SetCells(0, row, QString::number(row));
    g->SetCells(kColId, row, number);
    g->SetCells(kColName, row, name);
    g->SetCells(kColCreated, row, today);
    g->SetCells(kColLast, row, today);
}

void TOperMgr::WriteToSg_Update(const QString& name) {
    if (const int row = CurrentDataRow()) Grid()->SetCells(kColName, row, name);
}

void TOperMgr::SpSaveClick() {
    if (!Allowed()) return;
    if (TrimBlanks(ui->EUserId->text()) == kInternal) return;
    QString number = TrimBlanks(ui->EUserId->text());
    const QString name = TrimBlanks(ui->EName->text());
    if (name.isEmpty()) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("请输入成员名称！"));
        ui->EName->setFocus();
        return;
    }
    const QString pw1 = TrimBlanks(ui->Epaswd1->text());
    const QString pw2 = TrimBlanks(ui->Epaswd2->text());
    QString stored, error;
    if (!pw1.isEmpty() || !pw2.isEmpty()) {
        if (pw1 != pw2) {
            ui::Warning(this, QStringLiteral("警告"),
                        QStringLiteral("两次输入的密码不同，请重新输入密码！"));
            ui->Epaswd1->setFocus();
            return;
        }
        if (!gridedit::PasswordFits(pw1)) {
            ui::Warning(this, QStringLiteral("警告"), gridedit::PasswordTooLongText());
            ui->Epaswd1->setFocus();
            return;
        }
        if (!EncryptToHex(pw1, CurrentInstallSettings().desKey, stored, error)) {
            ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
            return;
        }
    }

    db::Query& q = QvModel->AdQuery;
    const bool adding = !ui->EUserId->isReadOnly();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    bool ok = false;
    if (adding) {
        const int id = GetNextSeqId(q, kSeqMember);
        if (id == -1) return;  // GetNextSeqId has said why
        number = QString::number(id);
        ui->EUserId->setText(number);
        ok = gridedit::ExecOneRow(
            q,
            QStringLiteral("insert into operator values (:user_id, :passwd, :name, :created, "
                           ":last)"),
            {{":user_id", id},
             {":passwd", stored},
             {":name", name},
             {":created", today},
             {":last", today}},
            error);
    } else {
        const QString key = gridedit::KeyText(number);
        ok = !key.isEmpty() &&
             gridedit::ExecOneRow(
                 q,
                 QStringLiteral("update operator set name=:name, passwd=:passwd "
                                "where user_id=:user_id"),
                 {{":name", name}, {":passwd", stored}, {":user_id", key.toLongLong()}}, error);
    }
    if (!ok) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
        return;
    }
    // The lock and later checks compare with the logged-in member's password.
    if (!adding && number == CurrentUserId) {
        CurrentPassword = pw1;
        CurrentUserName = name;
    }
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
    if (adding)
        WriteToSg_Add(number, name, today);
    else
        WriteToSg_Update(name);
}

void TOperMgr::SpDelClick() {
    if (!Allowed()) return;
    const QString id = gridedit::KeyText(CurrentCell(kColId));
    if (id.isEmpty() || id == kInternal) return;
    if (id == kAdministrator) {
        ShowMsg(0, QStringLiteral("该家庭成员为系统管理员，无法删除!"));
        return;
    }
    if (id == CurrentUserId) {
        ShowMsg(0, QStringLiteral("该家庭成员正在使用系统，无法删除!"));
        return;
    }
    db::Query& q = QvModel->AdQuery;
    QString error;
    int used = 0;
    if (!gridedit::CountRows(
            q, QStringLiteral(" select count(*) from payment_seq where user_id=:user_id"),
            {{":user_id", id.toLongLong()}}, used, error)) {
        ShowMsg(0, error);
        return;
    }
    if (used >= 1) {
        ShowMsg(0, QStringLiteral("该家庭成员已经生成过收支流水，无法删除!"));
        return;
    }
    // The assets a member created name him too; without him they would drop
    // out of every list that joins the member.
    if (!gridedit::CountRows(q,
                             QStringLiteral(" select count(*) from assets where user_id=:user_id"),
                             {{":user_id", id.toLongLong()}}, used, error)) {
        ShowMsg(0, error);
        return;
    }
    if (used >= 1) {
        ShowMsg(0, QStringLiteral("该家庭成员已经创建过资产，无法删除!"));
        return;
    }
    if (!ui::Question(this, QStringLiteral("提示"), QStringLiteral("确认要删除吗？"),
                      ui::Default::No))
        return;
    if (!gridedit::ExecOneRow(q, QStringLiteral("delete from operator where user_id=:user_id"),
                              {{":user_id", id.toLongLong()}}, error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("删除失败！"));
        return;
    }
    DeleteGridRow(Grid(), CurrentDataRow());
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("删除成功！"));
    OperatorSgClick();
}

void TOperMgr::SpOutClick() { close(); }
