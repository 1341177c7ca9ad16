/*
 * Runs the entry window for buying an investment: it takes the inputs, keeps the derived prices in
 * step and hands one InvestInBooking to WriteInvestIn. The chosen item and purchase method decide
 * which controls are open, through ResetInput, CBPayTypeChange and ApplySingleUnitRule. Typing a
 * quantity or a charge recomputes cost price, current price and balance; typing a current price
 * changes only the balance. SpAddClick then goes through check, collect, confirm, safety copy and
 * write in that order. The hidden EAssetsId ties an additional purchase to the asset it adds to
 * and stays empty for the other methods.
 */
#include "bookkeeping/SeqInvestInFrm.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/AssetBookingWrites.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "ui_SeqInvestInFrm.h"

namespace {

// A refused input: the focus on the control (when one is named), then the warning.
bool refuse(QWidget* focus, const QString& text) {
    if (focus) focus->setFocus();
    ShowMsg(1, text);
    return false;
}

}  // namespace

TSeqInvestInForm::TSeqInvestInForm(QWidget* parent)
    : TSeqBaseForm(parent), ui(std::make_unique<Ui::TSeqInvestInForm>()) {
    ui->setupUi(this);
    CBAccbkItem = ui->CBAccbkItem;
    CBPayType = ui->CBPayType;
    SpSelect = ui->SpSelect;
    EName = ui->EName;
    EAssetsNbr = ui->EAssetsNbr;
    ECountNow = ui->ECountNow;
    EAssetsId = ui->EAssetsId;
    CBUnit = ui->CBUnit;
    EBuyCountAll = ui->EBuyCountAll;
    EBuyCountAll->setDisplayFormat(QStringLiteral("0.00"));
    EBuyCostPrice = ui->EBuyCostPrice;
    EPriceNow = ui->EPriceNow;
    EBuyChargeAll = ui->EBuyChargeAll;
    EBalance = ui->EBalance;
    CBPayAssets = ui->CBPayAssets;
    EPayAssetsBlc = ui->EPayAssetsBlc;
    SpAddPay = ui->SpAddPay;
    FormCreate();
}

TSeqInvestInForm::~TSeqInvestInForm() = default;

void TSeqInvestInForm::FormCreate() {
    if (!FrameCreate()) return;
    EName->setMaxLength(128);
    EAssetsNbr->setMaxLength(50);
    EAssetsId->setVisible(false);

    db::Query& q = QvModel->AdQuery;
    LoadAcctbkItemsToAttachCombo(codes::kAssetInvest, true, q, CBAccbkItem);
    LoadDictToAttachCombo(codes::kDictInvestUnit, false, q, CBUnit);
    SelectFirst(CBUnit);
    LoadDictToAttachCombo(codes::kDictInvestPayType, false, q, CBPayType);
    SelectFirst(CBPayType);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBPayAssets);
    // An item must be selected before ResetInput runs, because CBPayTypeChange answers an empty
    // item with a warning and sets no controls.
    SelectFirst(CBAccbkItem);

    // User choices only: the program's own selections run the handlers itself.
    connect(CBAccbkItem, &QComboBox::activated, this, &TSeqInvestInForm::CBAccbkItemChange);
    connect(CBPayType, &QComboBox::activated, this, &TSeqInvestInForm::CBPayTypeChange);
    connect(CBPayAssets, &QComboBox::activated, this, &TSeqInvestInForm::CBPayAssetsChange);
    WatchBalanceDisplay(CBPayAssets, EPayAssetsBlc);
    connect(SpSelect, &QAbstractButton::clicked, this, &TSeqInvestInForm::SpSelectClick);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqInvestInForm::SpAddPayClick);
    // textChanged fires only on a real change, so the rules settle.
    connect(EBuyCountAll, &QLineEdit::textChanged, this, &TSeqInvestInForm::EBuyCountAllChange);
    connect(EBuyChargeAll, &QLineEdit::textChanged, this, &TSeqInvestInForm::EBuyChargeAllChange);
    connect(EPriceNow, &QLineEdit::textChanged, this, &TSeqInvestInForm::EPriceNowChange);

    ResetInput();
}

int TSeqInvestInForm::PayCode() const { return ComboCode(CBPayType).toInt(); }

bool TSeqInvestInForm::IsSingleUnitItem() const {
    return ComboCode(CBAccbkItem) == QString::number(codes::kItemSingleInvest);
}

// Clears the entry but keeps the chosen item, so the next purchase under the same item can follow
// at once. It also serves Cancel and an item change.
void TSeqInvestInForm::ResetInput() {
    EAssetsId->clear();
    EName->clear();
    EAssetsNbr->clear();
    ClearOperator();
    SelectFirst(CBUnit);
    EBuyCountAll->setText(QStringLiteral("0"));
    EBuyChargeAll->setText(QStringLiteral("0"));
    EBalance->setText(QStringLiteral("0"));
    ECountNow->setText(QStringLiteral("0"));

    SelectFirst(CBPayType);
    CBPayTypeChange();

    CBPayAssets->setCurrentIndex(-1);
    EPayAssetsBlc->setText(QStringLiteral("0"));
    MDesc->clear();

    if (!IsSingleUnitItem()) {
        EBuyCountAll->setEnabled(true);
        EPriceNow->setText(QStringLiteral("0"));
        return;
    }
    // Item 33 defaults to the second method in the dictionary's display order.
    CBPayType->setCurrentIndex(CBPayType->count() > 1 ? 1 : -1);
    CBPayTypeChange();
    ApplySingleUnitRule();
}

// Sets the quantity rule for the current item and method. For item 33 a purchase that is paid for
// is locked at one unit, so a charge of 5000 gives a cost price of 5000 / 1 = 5000. One owned
// before leaves the quantity open and starts it at 0, which CheckInput refuses until it is filled
// in.
void TSeqInvestInForm::ApplySingleUnitRule() {
    if (!IsSingleUnitItem()) {
        EBuyCountAll->setEnabled(true);
        // A method change passes here too, so the current price drops to 0 and has to be typed
        // again or recomputed by a new quantity or charge.
        EPriceNow->setText(QStringLiteral("0"));
    } else if (PayCode() != codes::kInvestBuyOwnedBefore) {
        EBuyCountAll->setEnabled(false);
        EBuyCountAll->setValue(1);
    } else {
        EBuyCountAll->setEnabled(true);
        EBuyCountAll->setValue(0);
    }
}

void TSeqInvestInForm::CBAccbkItemChange() { ResetInput(); }

void TSeqInvestInForm::CBPayTypeChange() {
    if (CBAccbkItem->currentText().isEmpty()) {
        refuse(CBAccbkItem, QStringLiteral("请先选择资产科目"));
        return;
    }
    const int code = PayCode();
    // Both methods register an asset under a new name, so the picker is shut and the id emptied; a
    // leftover id would name an asset chosen earlier.
    if (code == codes::kInvestBuyNew || code == codes::kInvestBuyOwnedBefore) {
        EAssetsNbr->setEnabled(true);
        EAssetsNbr->clear();
        EName->setEnabled(true);
        EName->clear();
        ECountNow->setText(QStringLiteral("0"));
        EAssetsId->clear();
        SpSelect->setEnabled(false);
        const bool pays = code == codes::kInvestBuyNew;
        // Nothing is paid for an investment owned before, so a paying asset picked earlier is
        // dropped along with its balance.
        if (!pays) {
            CBPayAssets->setCurrentIndex(-1);
            EPayAssetsBlc->setText(QStringLiteral("0"));
        }
        CBPayAssets->setEnabled(pays);
        EPayAssetsBlc->setEnabled(pays);
        SpAddPay->setEnabled(pays);
        CBUnit->setEnabled(true);
    } else {
        EAssetsNbr->setEnabled(false);
        EAssetsNbr->clear();
        EName->setEnabled(false);
        EName->clear();
        EAssetsId->clear();
        // The picker opens at once and blocks until it closes. If it is cancelled the id stays
        // empty, CheckInput refuses the purchase, and SpSelect, enabled below, offers another try.
        SpSelectClick();
        CBPayAssets->setEnabled(true);
        EPayAssetsBlc->setEnabled(true);
        SpAddPay->setEnabled(true);
        SpSelect->setEnabled(true);
        CBUnit->setEnabled(false);
    }
    ApplySingleUnitRule();
}

void TSeqInvestInForm::SpSelectClick() {
    if (CBAccbkItem->currentText().isEmpty()) {
        refuse(CBAccbkItem, QStringLiteral("请选择资产科目"));
        return;
    }
    TSelectAssetsForm picker(this);
    picker.FAssetsType = QString::number(codes::kAssetInvest);
    picker.FAcctbkItem = ComboCode(CBAccbkItem);
    picker.exec();
    const db::Query& row = QvModel->ADSelectAssets;
    const QString id = row.fieldByName(QStringLiteral("assets_id")).asString();
    if (!picker.FSelected || id.isEmpty()) return;
    EAssetsNbr->setText(row.fieldByName(QStringLiteral("assets_nbr")).asString());
    EName->setText(row.fieldByName(QStringLiteral("assets_name")).asString());
    ECountNow->setText(row.fieldByName(QStringLiteral("count_now")).asString());
    EAssetsId->setText(id);
    SelectAttachComboItem(CBUnit, row.fieldByName(QStringLiteral("unit")).asString(), true);
}

// ---- live rules

void TSeqInvestInForm::EBuyCountAllChange() {
    const double count = EBuyCountAll->value();
    const double charge = AmountOf(EBuyChargeAll);
    if (count != 0 && charge != 0) {
        const double cost = RoundTo2(charge / count);
        EBuyCostPrice->setValue(cost);
        EPriceNow->setValue(cost);
        // Order matters: setting the current price runs EPriceNowChange, which computes the
        // balance from the rounded price. With 3 units for 1000 the price is 333.33 and that
        // product 999.99; this line then puts the full 1000 back.
        EBalance->setValue(charge);
    } else {
        EBuyCostPrice->setValue(0);
        EPriceNow->setValue(0);
        EBalance->setValue(0);
    }
}

void TSeqInvestInForm::EBuyChargeAllChange() {
    // While the amount is being written back the prices stay as they are, so a current price typed
    // by hand is not replaced by the cost price.
    if (!WritingBackAmount()) EBuyCountAllChange();
}

void TSeqInvestInForm::EPriceNowChange() {
    // A typed price revalues the holding without touching its cost: 100 units bought for 1000 and
    // now priced 12 show a balance of 1200, with the cost price still 10.
    EBalance->setValue(RoundTo2(EBuyCountAll->value() * EPriceNow->value()));
}

void TSeqInvestInForm::CBPayAssetsChange() { RefreshBalanceDisplay(CBPayAssets, EPayAssetsBlc); }

void TSeqInvestInForm::SpAddPayClick() { MoneyAssetButton(CBPayAssets, EPayAssetsBlc); }

// ---- saving

bool TSeqInvestInForm::CheckInput() {
    if (CBAccbkItem->currentText().isEmpty())
        return refuse(CBAccbkItem, QStringLiteral("请选择资产科目"));
    if (CBPayType->currentText().isEmpty()) return refuse(CBPayType, QStringLiteral("买入方式"));
    const int code = PayCode();
    const bool more = code != codes::kInvestBuyNew && code != codes::kInvestBuyOwnedBefore;
    if (more) {
        if (EName->text().trimmed().isEmpty() || EAssetsId->text().trimmed().isEmpty())
            return refuse(nullptr, QStringLiteral("请选择追加的资产"));
    } else if (EName->text().trimmed().isEmpty()) {
        return refuse(EName, QStringLiteral("请输入资产名称"));
    }
    if (CBOperator->currentText().isEmpty())
        return refuse(CBOperator, QStringLiteral("请选择家庭成员"));
    if (CBUnit->currentText().isEmpty()) return refuse(CBUnit, QStringLiteral("请选择买入单位"));
    // A text typing could not leave (a sign, an exponent, too large) is
    // refused like a bad typed value, whoever set it.
    double count = 0, charge = 0, price = 0;
    // Written as !(count > 0), the test also turns away a value that is not a number.
    if (!EBuyCountAll->readPlain(count) || !(count > 0))
        return refuse(EBuyCountAll, QStringLiteral("买入数量必须大于0,请重新输入"));
    if (EBuyChargeAll->text().trimmed().isEmpty())
        return refuse(EBuyChargeAll, QStringLiteral("请输入买入支付"));
    if (!EBuyChargeAll->readPlain(charge) || !(charge > 0))
        return refuse(EBuyChargeAll, QStringLiteral("买入支付必须大于0，请重新输入"));
    if (EPriceNow->text().trimmed().isEmpty())
        return refuse(EPriceNow, QStringLiteral("请输入当前实际单价"));
    if (!EPriceNow->readPlain(price) || !(price > 0))
        return refuse(EPriceNow, QStringLiteral("当前实际单价必须大于0,请重新输入"));
    if (code != codes::kInvestBuyOwnedBefore) {
        if (CBPayAssets->currentText().isEmpty())
            return refuse(CBPayAssets, QStringLiteral("请选择支付资产"));
        // The charge is held against the balance shown in the window, compared in cents so that
        // binary fractions do not decide; no new balance is read here.
        if (ExceedsInCents(charge, EPayAssetsBlc->value()))
            return refuse(CBPayAssets, QStringLiteral("支付资产金额不足，请重新选择"));
    }
    return true;
}

void TSeqInvestInForm::CollectBooking(InvestInBooking& b) const {
    b.SetFrame(CollectFrame());
    b.createTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    b.method = PayCode();
    b.accbkItem = ComboCode(CBAccbkItem);
    b.unit = ComboCode(CBUnit);
    b.assetsId = EAssetsId->text().trimmed();
    b.name = EName->text().trimmed();
    b.assetsNbr = EAssetsNbr->text().trimmed();
    b.count = EBuyCountAll->text().trimmed();
    b.cost = EBuyCostPrice->text().trimmed();
    b.priceNow = EPriceNow->text().trimmed();
    b.balance = EBalance->text().trimmed();
    b.charge = EBuyChargeAll->text().trimmed();
    const bool paid = b.method != codes::kInvestBuyOwnedBefore;
    // charge keeps what the units cost, paid what leaves a money asset now. For units owned before
    // at 5000, charge is 5000 while paid and payAssets are 0.
    b.paid = paid ? EBuyChargeAll->text() : QStringLiteral("0");
    b.payAssets = paid ? ComboCode(CBPayAssets) : QStringLiteral("0");
}

void TSeqInvestInForm::SpAddClick() {
    TakeAmount(EBuyChargeAll);  // the payment, in cents before any check
    if (!CheckInput()) return;
    // The booking is collected before the question, so its create time is the moment of the click;
    // the safety copy follows the question, so a No takes no copy. On a failed write the inputs
    // stay for another attempt.
    InvestInBooking b;
    CollectBooking(b);
    if (!ConfirmSave()) return;
    if (!TakeSafetyCopy()) return;
    if (!ReportBooking(WriteInvestIn(*QvModel, b))) return;
    ShowSuccess(QStringLiteral("买入录入成功!"));
    ResetInput();
}

void TSeqInvestInForm::SpCancelClick() { ResetInput(); }
