/*
 * Books a repayment on the loan behind a physical asset and can close that loan with it. Choosing
 * an asset drives the amount box and the save button, both open only while the panel has a row.
 * Saving rounds the amount, checks it, collects a booking, asks for confirmation, takes the safety
 * copy and writes. After a successful write the inputs are reset before the panel is refreshed.
 */
#include "bookkeeping/SeqFixedRetBorrFrm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/AssetBookingWrites.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataEdit.h"
#include "ui_SeqFixedRetBorrFrm.h"

TSeqFixedRetBorrForm::TSeqFixedRetBorrForm(QWidget* parent)
    : TSeqExistAssetsForm(parent), ui(std::make_unique<Ui::TSeqFixedRetBorrForm>()) {
    ui->setupUi(this);
    EReturnBorrow = ui->EReturnBorrow;
    CHBIsAll = ui->CHBIsAll;
    CBPayAssets = ui->CBPayAssets;
    EPayAssetsBlc = ui->EPayAssetsBlc;
    SpAddPay = ui->SpAddPay;
    FormCreate();
}

TSeqFixedRetBorrForm::~TSeqFixedRetBorrForm() = default;

// The panel bindings come before FrameOk, and a failure at either point leaves the window without
// handlers.
void TSeqFixedRetBorrForm::FormCreate() {
    if (!FrameCreate() ||
        !ExistCreate(ExistAssetsSetup::Fixed(&QvModel->ADFixRetBorrAssets,
                                             QString::number(codes::kLoanOutstanding))))
        return;
    BindAssetPanel("EDOtherIncome", "other_income");
    BindLoanPanel();
    BindPanel("DEBorrName", "a1.assets_name");
    if (!FrameOk()) return;

    LoadAssetsToAttachCombo(codes::kAssetMoney, false, QvModel->AdQuery, CBPayAssets);
    SpAdd->setEnabled(true);

    connect(CBPayAssets, &QComboBox::activated, this, &TSeqFixedRetBorrForm::CBPayAssetsChange);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqFixedRetBorrForm::SpAddPayClick);
    ResetInput();
}

// The base class's filters are set first and stay in force; only the flag for sold-out assets with
// a loan is added.
void TSeqFixedRetBorrForm::SetPickerFilters(TSelectAssetsForm& picker) const {
    TSeqExistAssetsForm::SetPickerFilters(picker);
    picker.FSoldOutLoans = true;
}

// The amount starts again at 0 with every choice; it and SpAdd are open only
// with a row.
void TSeqFixedRetBorrForm::AmountByChoice(bool row) {
    EReturnBorrow->setText(QStringLiteral("0"));
    EReturnBorrow->setEnabled(row);
    SpAdd->setEnabled(row);
}

void TSeqFixedRetBorrForm::AssetChosen() { AmountByChoice(PanelHasRow()); }

// A failed lookup is treated like no row, so nothing can be booked against an asset that could not
// be read.
void TSeqFixedRetBorrForm::AssetLookupFailed() { AmountByChoice(false); }

// Does not touch the chosen asset's id, so another repayment can follow for the same asset.
void TSeqFixedRetBorrForm::ResetInput() {
    EReturnBorrow->setText(QStringLiteral("0"));
    ClearOperator();
    CBPayAssetsChange();
    MDesc->clear();
    CHBIsAll->setChecked(false);
}

bool TSeqFixedRetBorrForm::CheckInput() {
    if (!CheckAssetChosen(QStringLiteral("请选择要还贷的资产"))) return false;
    // An empty box repays 0; a text typing could not leave (a sign, an
    // exponent, too large) is refused like a negative amount.
    double x = 0;
    if (!EReturnBorrow->text().trimmed().isEmpty() && !EReturnBorrow->readPlain(x))
        return Refuse(EReturnBorrow, QStringLiteral("请输入还贷金额"));
    // A paying asset and enough money in it are required only for an amount above 0; closing with
    // a repayment of 0 needs neither.
    if (x > 0) {
        if (CBPayAssets->currentText().isEmpty())
            return Refuse(CBPayAssets, QStringLiteral("请选择支付资产"));
        if (ExceedsInCents(x, EPayAssetsBlc->value()))
            return Refuse(CBPayAssets, QStringLiteral("支付资产金额不足,请重新选择支付资产"));
    }
    // Closing is tested with the sum repaid so far, this repayment and the sum borrowed, the first
    // and last read from the panel.
    if (CHBIsAll->isChecked() && !RepaymentCloses(PanelNumber(QStringLiteral("return_borrow")), x,
                                                  PanelNumber(QStringLiteral("pay_borrow"))))
        return Refuse(EReturnBorrow, QStringLiteral("本次还贷金额+已还贷金额必须大于总贷款金额"));
    if (CBOperator->currentText().isEmpty())
        return Refuse(CBOperator, QStringLiteral("请选择操作成员"));
    return true;
}

void TSeqFixedRetBorrForm::SpAddClick() {
    TakeAmount(EReturnBorrow);  // in cents before any check
    if (!CheckInput()) return;
    FixedRetBorrBooking b;
    b.SetFrame(CollectFrame());
    b.assetsId = AssetsId();
    b.amount = EReturnBorrow->text().trimmed();
    // CheckInput accepts an empty box as 0, so the booking carries an explicit "0".
    if (b.amount.isEmpty()) b.amount = QStringLiteral("0");
    b.payAssets = ComboCode(CBPayAssets);
    b.closing = CHBIsAll->isChecked();
    if (!ConfirmSave()) return;
    if (!TakeSafetyCopy()) return;
    if (!ReportBooking(WriteFixedRetBorr(*QvModel, b))) return;
    // A closed loan is no longer this window's: the panel empties.
    if (b.closing) EAssetsId->setText(QStringLiteral("-1"));
    ShowSuccess(QStringLiteral("实物类资产还贷款录入成功!"));
    // Unticks the closing box as well, which is why the decision above uses b.closing, read before
    // the write.
    ResetInput();
    RefreshPanel();
}

void TSeqFixedRetBorrForm::SpCancelClick() { ResetInput(); }
