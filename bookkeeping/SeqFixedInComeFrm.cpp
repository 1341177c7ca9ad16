/*
 * Records income from a physical asset into a money asset. Choosing an asset opens the input group
 * and switches the loan rows by its pay type. SpAddClick() then follows a fixed chain from
 * rounding to write, and only a committed booking clears the inputs and reads the panel again.
 */
#include "bookkeeping/SeqFixedInComeFrm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/AssetBookingWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataEdit.h"
#include "ui_SeqFixedInComeFrm.h"

namespace {

// Switched by the chosen asset's pay type.
const QStringList kLoanControls = {"LPayBorrow",     "EDPayBorrow",  "LReturnBorrow",
                                   "EDReturnBorrow", "LReturnState", "EDReturnState"};

}  // namespace

TSeqFixedInComeForm::TSeqFixedInComeForm(QWidget* parent)
    : TSeqExistAssetsForm(parent), ui(std::make_unique<Ui::TSeqFixedInComeForm>()) {
    ui->setupUi(this);
    GbIn = ui->GbIn;
    CBInComeType = ui->CBInComeType;
    ESellValue = ui->ESellValue;
    CBPayAssets = ui->CBPayAssets;
    EPayAssetsBlc = ui->EPayAssetsBlc;
    SpAddPay = ui->SpAddPay;
    FormCreate();
}

TSeqFixedInComeForm::~TSeqFixedInComeForm() = default;

void TSeqFixedInComeForm::FormCreate() {
    // ExistCreate() runs only when the frame is complete; a window that stops here has no combos
    // filled and no pay-asset signals connected.
    if (!FrameCreate() || !ExistCreate(ExistAssetsSetup::Fixed(&QvModel->ADFixInComeAssets)))
        return;
    BindAssetPanel("EDOtherIncome", "other_income");
    BindLoanPanel();
    if (!FrameOk()) return;

    db::Query& q = QvModel->AdQuery;
    LoadDictToAttachCombo(codes::kDictFixedIncomeType, false, q, CBInComeType);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBPayAssets);
    EnableControls(kLoanControls, true);
    // The inputs stay closed until AssetChosen() finds a row.
    GbIn->setEnabled(false);

    connect(CBPayAssets, &QComboBox::activated, this, &TSeqFixedInComeForm::CBPayAssetsChange);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqFixedInComeForm::SpAddPayClick);
    ResetInput();
}

void TSeqFixedInComeForm::AssetChosen() {
    // An empty panel leaves the enabled states as the preceding choice set them;
    // CheckAssetChosen() refuses a booking in that state because the name is empty.
    if (!PanelHasRow()) return;
    // The test takes the stored pay_type code, not the class_note text that EDPayType shows. The
    // loan rows are only enabled or disabled; their values still come from the panel query.
    EnableControls(kLoanControls, isLoanPayType(PanelText(QStringLiteral("pay_type"))));
    GbIn->setEnabled(!AssetsId().isEmpty());
}

void TSeqFixedInComeForm::ResetInput() {
    ESellValue->setText(QStringLiteral("0"));
    ClearOperator();
    // Index -1 leaves the combo without text, so CheckInput() demands a new income type for each
    // booking.
    CBInComeType->setCurrentIndex(-1);
    // Setting a combo from code does not emit activated, and a booking changes the balance without
    // any choice being made, so the display is refreshed explicitly.
    CBPayAssetsChange();
    MDesc->clear();
}

bool TSeqFixedInComeForm::CheckInput() {
    // The order matters: without a row the quantity reads as 0, and the user would be told about
    // the quantity instead of the missing choice.
    if (!CheckAssetChosen(QStringLiteral("请选择要收益的资产")) || !CheckStillHeld()) return false;
    if (CBInComeType->currentText().isEmpty())
        return Refuse(CBInComeType, QStringLiteral("请选择收益类型"));
    if (CBOperator->currentText().isEmpty())
        return Refuse(CBOperator, QStringLiteral("请选择家庭成员"));
    // Also a text typing could not leave (a sign, an exponent, too large).
    double amount = 0;
    // The amount needs no comparison with EPayAssetsBlc, because the money goes into that asset.
    if (!ESellValue->readPlain(amount) || !(amount > 0))
        return Refuse(ESellValue, QStringLiteral("收益金额不正确,请重新输入"));
    if (CBPayAssets->currentText().isEmpty())
        return Refuse(CBPayAssets, QStringLiteral("请选择收入资产"));
    return true;
}

void TSeqFixedInComeForm::SpAddClick() {
    TakeAmount(ESellValue);  // in cents before any check
    if (!CheckInput()) return;
    FixedInComeBooking b;
    b.SetFrame(CollectFrame());
    b.assetsId = AssetsId();
    b.inComeType = ComboCode(CBInComeType);
    // The amount is passed as the text TakeAmount() wrote back: 12.345678 typed is booked as
    // "12.35".
    b.amount = ESellValue->text().trimmed();
    b.payAssets = ComboCode(CBPayAssets);
    if (!ConfirmSave()) return;
    if (!TakeSafetyCopy()) return;
    // When nothing was committed the click ends before ResetInput(), so the user can correct the
    // input and try again.
    if (!ReportBooking(WriteFixedInCome(*QvModel, b))) return;
    ShowSuccess(QStringLiteral("资产收益录入成功!"));
    ResetInput();
    RefreshPanel();
}

// Only the inputs are cleared; the chosen asset, its panel and the open input group stay.
void TSeqFixedInComeForm::SpCancelClick() { ResetInput(); }
