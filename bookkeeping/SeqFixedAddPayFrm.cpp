/*
 * Takes one payment from the input boxes to a committed booking and leaves the window ready for
 * the next one on the same asset. The constructor binds the panel and fills the combos; each
 * choice of an asset then resets the amount and opens or closes its box. SpAddClick() rounds,
 * checks, collects, asks, makes the safety copy and writes, in that order, and any step that fails
 * ends the click with the inputs still in place.
 */
#include "bookkeeping/SeqFixedAddPayFrm.h"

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
#include "ui_SeqFixedAddPayFrm.h"

TSeqFixedAddPayForm::TSeqFixedAddPayForm(QWidget* parent)
    : TSeqExistAssetsForm(parent), ui(std::make_unique<Ui::TSeqFixedAddPayForm>()) {
    // setupUi() comes first because FrameCreate() finds controls by object name, and the pointers
    // are set before FormCreate() because it uses them.
    ui->setupUi(this);
    CBPayType = ui->CBPayType;
    EBuyAddCharge = ui->EBuyAddCharge;
    CBPayAssets = ui->CBPayAssets;
    EPayAssetsBlc = ui->EPayAssetsBlc;
    SpAddPay = ui->SpAddPay;
    FormCreate();
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TSeqFixedAddPayForm::~TSeqFixedAddPayForm() = default;

void TSeqFixedAddPayForm::FormCreate() {
    if (!FrameCreate() || !ExistCreate(ExistAssetsSetup::Fixed(&QvModel->ADFixAddPayAssets)))
        return;
    BindAssetPanel("dxDBCurrencyEdit1", "buy_add_charge");
    BindLoanPanel();
    if (!FrameOk()) return;

    db::Query& q = QvModel->AdQuery;
    LoadDictToAttachCombo(codes::kDictFixedAddPayType, false, q, CBPayType);
    SelectFirst(CBPayType);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBPayAssets);
    EBuyAddCharge->setEnabled(true);

    // activated fires only when the user picks an entry. Code that changes the selection must
    // refresh the balance itself, as ResetInput() does.
    connect(CBPayAssets, &QComboBox::activated, this, &TSeqFixedAddPayForm::CBPayAssetsChange);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqFixedAddPayForm::SpAddPayClick);
    ResetInput();
}

// The amount starts again at 0 with every choice; it is open only with a row.
void TSeqFixedAddPayForm::AmountByChoice(bool row) {
    EBuyAddCharge->setText(QStringLiteral("0"));
    EBuyAddCharge->setEnabled(row);
}

void TSeqFixedAddPayForm::AssetChosen() { AmountByChoice(PanelHasRow()); }

void TSeqFixedAddPayForm::AssetLookupFailed() { AmountByChoice(false); }

// The asset, the payment type and the paying asset are kept. After a booking the balance read here
// is the lowered one, which the next CheckInput() compares with.
void TSeqFixedAddPayForm::ResetInput() {
    EBuyAddCharge->setText(QStringLiteral("0"));
    ClearOperator();
    CBPayAssetsChange();
    MDesc->clear();
}

bool TSeqFixedAddPayForm::CheckInput() {
    if (!CheckAssetChosen(QStringLiteral("请选择要卖出的资产"))) return false;
    if (CBPayType->currentText().isEmpty())
        return Refuse(CBPayType, QStringLiteral("请选择支付类型"));
    // Also a text typing could not leave (a sign, an exponent, too large).
    double amount = 0;
    // An amount such as 0.004 is refused here too, since TakeAmount() has already rounded it to 0.
    if (!EBuyAddCharge->readPlain(amount) || !(amount > 0))
        return Refuse(EBuyAddCharge, QStringLiteral("请输入支付金额"));
    if (CBOperator->currentText().isEmpty())
        return Refuse(CBOperator, QStringLiteral("请选择操作成员"));
    if (CBPayAssets->currentText().isEmpty())
        return Refuse(CBPayAssets, QStringLiteral("请选择支付资产"));
    // The comparison uses the balance on display, not a new read, so EPayAssetsBlc must follow
    // every change of CBPayAssets. After a failed balance read it shows 0 and the payment is
    // refused.
    if (ExceedsInCents(amount, EPayAssetsBlc->value()))
        return Refuse(CBPayAssets, QStringLiteral("支付资产金额不足,请重新选择支付资产"));
    return true;
}

void TSeqFixedAddPayForm::SpAddClick() {
    // The result can be ignored: text that does not read stays as typed and CheckInput() refuses
    // it.
    TakeAmount(EBuyAddCharge);  // in cents before any check
    if (!CheckInput()) return;
    FixedAddPayBooking b;
    b.SetFrame(CollectFrame());
    b.assetsId = AssetsId();
    b.payType = ComboCode(CBPayType);
    b.amount = EBuyAddCharge->text().trimmed();
    b.payAssets = ComboCode(CBPayAssets);
    if (!ConfirmSave()) return;
    // Asked after the confirmation, so a No makes no copy, and before the write, because
    // ReportBooking() may have to put the copy back.
    if (!TakeSafetyCopy()) return;
    if (!ReportBooking(WriteFixedAddPay(*QvModel, b))) return;
    ShowSuccess(QStringLiteral("实物类资产附加支付录入成功!"));
    ResetInput();
    // EAssetsId survives ResetInput(), so this shows the asset's new totals. A failed read shows
    // its own message and does not undo the booking.
    RefreshPanel();
}

void TSeqFixedAddPayForm::SpCancelClick() { ResetInput(); }
