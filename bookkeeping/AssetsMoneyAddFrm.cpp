/*
 * Checks the input for a money asset and writes it as one insert or one update, depending on
 * FMode. FormShow prepares the fields at each showing and clears FSaved; SpSaveClick validates,
 * runs the statement and sets FSaved before it accepts. Every way of finishing the dialog then
 * passes through done(), which clears the id and name of a create that was not written. Callers
 * set the F... values before exec() and should go by FSaved afterwards, because a refused save may
 * already have changed some of them.
 */
#include "bookkeeping/AssetsMoneyAddFrm.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QShowEvent>
#include <algorithm>

#include "bookkeeping/BookingWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/Prompter.h"
#include "ui_AssetsMoneyAddFrm.h"

namespace {

constexpr int kNameChars = 32;
constexpr int kLinkChars = 128;

// A typing limit that never cuts a longer text the program shows.
void setTextKeepingLimit(QLineEdit* edit, const QString& text, int limit) {
    // The limit is raised before the text is set, since QLineEdit cuts text that exceeds it. A
    // stored name of 40 characters gets a limit of 40, one of 10 keeps 32.
    edit->setMaxLength(std::max(limit, int(text.size())));
    edit->setText(text);
}

// The opening balance as the rest of the program reads it: a plain decimal.
bool readPlainDecimal(const QString& text, double& value) {
    static const QRegularExpression re(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!re.match(text).hasMatch()) return false;
    bool ok = false;
    value = text.toDouble(&ok);
    // The upper bound is the largest amount the program's currency box holds.
    return ok && value <= TCurrencyEdit::kMaxValue;
}

}  // namespace

TAssetsMoneyAddForm::TAssetsMoneyAddForm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AssetsMoneyAddForm>()) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->LAccbkItem->setText(QStringLiteral("资产科目:"));
    ui->LName->setText(QStringLiteral("资产名称:"));
    ui->LLink->setText(QStringLiteral("帐户/电话:"));
    ui->LBalance->setText(QStringLiteral("初始金额:"));
    ui->SpSave->setText(QStringLiteral("保存"));
    ui->SpOut->setText(QStringLiteral("返回"));
    ui->SpSave->setDefault(true);
    ui->EName->setMaxLength(kNameChars);
    ui->ELink->setMaxLength(kLinkChars);
    ui->EBalance->setText(QStringLiteral("0"));
    setWindowTitle(QStringLiteral("创建货币类资产"));

    // The items must be loaded before the dialog is shown, because FormShow selects among them.
    LoadAcctbkItemsToAttachCombo(codes::kAssetMoney, true, QvModel->AdQuery, ui->CBAccbkItem);

    connect(ui->SpSave, &QPushButton::clicked, this, &TAssetsMoneyAddForm::SpSaveClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &QDialog::reject);
}

TAssetsMoneyAddForm::~TAssetsMoneyAddForm() = default;

void TAssetsMoneyAddForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Preparing the form then would wipe what the user has typed.
    if (!event->spontaneous()) FormShow();
}

// In modify mode the item and balance are shown but locked, since the update writes just the name
// and the account.
void TAssetsMoneyAddForm::FormShow() {
    FSaved = false;
    if (FMode != 0) {
        setWindowTitle(QStringLiteral("修改货币类资产"));
        SelectComboItem(ui->CBAccbkItem, FAcctbkItemName);
        ui->CBAccbkItem->setEnabled(false);
        setTextKeepingLimit(ui->EName, FAssetsName, kNameChars);
        setTextKeepingLimit(ui->ELink, FLink, kLinkChars);
        ui->EBalance->setText(FBalance);  // the balance of an existing asset stays as it is
        ui->EBalance->setEnabled(false);
        ui->EName->setFocus();
        return;
    }
    setWindowTitle(QStringLiteral("创建货币类资产"));
    ui->CBAccbkItem->setCurrentIndex(-1);
    ui->EName->clear();
    ui->ELink->clear();
    ui->EBalance->setText(QStringLiteral("0"));
    // A preset item is fixed for the user, and the opening balance stays at the 0 set above.
    if (!FPresetItem.isEmpty()) {
        SelectAttachComboItem(ui->CBAccbkItem, FPresetItem, true);
        ui->CBAccbkItem->setEnabled(false);
        ui->EBalance->setEnabled(false);
    }
    ui->CBAccbkItem->setFocus();
}

void TAssetsMoneyAddForm::warn(const QString& text) {
    ui::Warning(this, QStringLiteral("警告"), text);
}

// Each failed check warns and returns with the dialog still open, so the user can correct the
// input and save again.
void TAssetsMoneyAddForm::SpSaveClick() {
    // The item first.
    if (ui->CBAccbkItem->currentText().isEmpty()) {
        warn(QStringLiteral("请选择资产科目！"));
        return;
    }
    const QString code = ui->CBAccbkItem->CurrentCode();
    FAcctbkItemName = ui->CBAccbkItem->currentText();
    FBalance = ui->EBalance->text().trimmed();
    // An emptied amount box counts as an opening balance of 0.
    if (FBalance.isEmpty()) FBalance = QStringLiteral("0");
    // The code matters for a create alone; a modify does not write the item.
    if (FMode == 0 && code.isEmpty()) {
        ui->CBAccbkItem->setFocus();
        warn(QStringLiteral("请选择资产科目！"));
        return;
    }
    // Name and account are both required.
    FAssetsName = ui->EName->text().trimmed();
    if (FAssetsName.isEmpty()) {
        ui->EName->setFocus();
        warn(QStringLiteral("请选输入资产名称！"));
        return;
    }
    FLink = ui->ELink->text().trimmed();
    if (FLink.isEmpty()) {
        ui->ELink->setFocus();
        warn(QStringLiteral("请选输入帐户或电话！"));
        return;
    }

    QString word;
    QString sql;
    db::Params params;
    QString newId;
    if (FMode == 0) {
        // Loan assets cannot be created through this dialog.
        if (code == QString::number(codes::kItemLoan)) {
            warn(QStringLiteral("该资产科目不可以新增,请重新选择资产科目！"));
            return;
        }
        double balance = 0;
        if (!readPlainDecimal(FBalance, balance)) {
            ui->EBalance->setFocus();
            warn(QStringLiteral("请输入正确的\"初始金额\"！"));
            return;
        }
        FAssetsId.clear();
        // The number is drawn after the input checks, so refused input does not use one up.
        const int id = GetNextSeqId(QvModel->AdQuery, codes::kCounterAsset);
        if (id == -1) {
            ui->CBAccbkItem->setFocus();
            warn(QStringLiteral("取流水号失败，请检查表:seq！"));
            return;
        }
        // Kept aside until the insert has succeeded; FAssetsId stays empty until then.
        newId = QString::number(id);
        word = QStringLiteral("新增");
        // The shared assets row; the columns a money asset does not use stay 0.
        AssetRow row;
        // A money asset is one unit whose whole value lies in the balance, hence the quantity of
        // 1.
        row.assetsId = id;
        row.assetsName = FAssetsName;
        row.acctbkItem = code;
        row.userId = CurrentUserId;
        row.createDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        row.unit = QStringLiteral("1");
        row.countNow = 1;
        row.balance = balance;
        row.assetsNbr = FLink;
        sql = AssetInsertSql();
        params = AssetInsertParams(row);
    } else {
        word = QStringLiteral("更新");
        sql = QStringLiteral(
            "update assets set assets_name = :name, assets_nbr = :link where assets_id = :id");
        params = {{QStringLiteral(":name"), FAssetsName},
                  {QStringLiteral(":link"), FLink},
                  {QStringLiteral(":id"), FAssetsId.toLongLong()}};
    }

    // One row must change: an update that finds no asset has saved nothing.
    QString error;
    if (!ExecSql(QvModel->AdQuery, sql, error, params) || QvModel->AdQuery.rowsAffected() != 1) {
        warn(word + QStringLiteral("失败！"));
        return;
    }
    if (FMode == 0) FAssetsId = newId;
    // Must be set before accept(), because done() would otherwise clear the new id and name.
    FSaved = true;
    ui::Information(this, QStringLiteral("提示"), word + QStringLiteral("成功！"));
    accept();
}

// accept() and reject() both end here, so the clean-up also covers leaving by the button or with
// Escape.
void TAssetsMoneyAddForm::done(int result) {
    // A create that was not written names no asset, so no caller picks up an
    // existing asset of the typed name or an id that was never stored.
    if (FMode == 0 && !FSaved) {
        FAssetsId.clear();
        FAssetsName.clear();
    }
    QDialog::done(result);
}
