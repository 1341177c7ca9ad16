/*
 * Runs a sale from choice of asset to booked journal entry, for both sale windows, which differ
 * only in the SellKind handed to SellCreate. Choosing an asset fills the panel of the base window,
 * and its count_now decides whether quantity and value can be typed and how much may be sold.
 * Typing recomputes the read-only price. SpAddClick then normalizes the amount, checks the input,
 * collects a SellBooking, asks, takes the safety copy and writes, in that order. SellCreate must
 * have returned true before any other method runs, since the control pointers are null until then.
 */
#include "bookkeeping/SeqSellFrm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/SeqAssetsWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataEdit.h"

namespace {

// Widget names in the layout: SellCreate requires each one to exist and AssetChosen switches them
// as a group, so a renamed control must be changed here too.
const char* const kLoanControls[] = {"LPayBorrow",    "EDPayBorrow",  "LReturnBorrow",
                                     "EDReturnBorrow", "LReturnState", "EDReturnState"};

QStringList loanControlNames() {
    QStringList names;
    for (const char* n : kLoanControls) names << QString::fromLatin1(n);
    return names;
}

}  // namespace

TSeqSellForm::TSeqSellForm(QWidget* parent) : TSeqExistAssetsForm(parent) {}

TSeqSellForm::~TSeqSellForm() = default;

// Binds the layout's controls by name, then sets their starting state. The base steps come first
// and stop the creation when they fail; the loan fields are bound only for the kind that shows
// them.
bool TSeqSellForm::SellCreate(const SellKind& kind) {
    kind_ = kind;
    if (!FrameCreate() || !ExistCreate(kind.setup)) return false;
    ESellCount = NeedControl<TCurrencyEdit>("ESellCount");
    ESellValue = NeedControl<TCurrencyEdit>("ESellValue");
    ESellPrice = NeedControl<TCurrencyEdit>("ESellPrice");
    CBPayAssets = NeedControl<TAttachComboBox>("CBPayAssets");
    EPayAssetsBlc = NeedControl<TCurrencyEdit>("EPayAssetsBlc");
    SpAddPay = NeedControl<QAbstractButton>("SpAddPay");
    BindAssetPanel("EDOtherIncome", "other_income");
    BindPanel("EDUnitSell", "d1.class_note");
    if (kind.loanControls) {
        BindPanel("EDPayType", "d4.class_note");
        BindPanel("EDPayBorrow", "pay_borrow");
        BindPanel("EDReturnBorrow", "return_borrow");
        BindPanel("EDReturnState", "d5.class_note");
        for (const char* n : kLoanControls) NeedControl<QWidget>(n);
    }
    // The lookups above are only judged here, so the pointers must not be dereferenced before this
    // line.
    if (!FrameOk()) return false;

    ESellPrice->setReadOnly(true);
    ESellCount->setDisplayFormat(QStringLiteral("0.00"));
    EPayAssetsBlc->setReadOnly(true);
    // Nothing can be sold until AssetChosen finds an asset with a quantity above zero.
    ESellCount->setEnabled(false);
    ESellValue->setEnabled(false);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, QvModel->AdQuery, CBPayAssets);
    CBPayAssets->setCurrentIndex(-1);

    connect(ESellCount, &QLineEdit::textChanged, this, &TSeqSellForm::ESellCountChange);
    connect(ESellValue, &QLineEdit::textChanged, this, &TSeqSellForm::ESellValueChange);
    connect(CBPayAssets, &QComboBox::activated, this, &TSeqSellForm::CBPayAssetsChange);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqSellForm::SpAddPayClick);
    // Runs after the signals are connected, so the handlers already react to the zeroed boxes.
    ResetInput();
    return true;
}

// ---- Choosing the asset

void TSeqSellForm::AssetChosen() {
    if (!PanelHasRow()) return;
    if (kind_.loanControls)
        EnableControls(loanControlNames(), isLoanPayType(PanelText(QStringLiteral("pay_type"))));
    // An asset whose quantity is used up can still be chosen and viewed, but both inputs stay
    // disabled for it.
    const bool sellable = !AssetsId().isEmpty() && PanelNumber(QStringLiteral("count_now")) > 0;
    ESellCount->setEnabled(sellable);
    ESellValue->setEnabled(sellable);
    applyWholeItem();
}

// The whole quantity of item 33 follows the asset read again.
void TSeqSellForm::BookChangedElsewhere() {
    TSeqExistAssetsForm::BookChangedElsewhere();
    applyWholeItem();
}

// Item 33 sells its whole quantity at once: the box holds it and stays disabled.
void TSeqSellForm::applyWholeItem() {
    // ESellValue being enabled stands for "a sellable asset is chosen", as AssetChosen sets it;
    // ESellCount cannot serve, because this method disables it.
    if (!kind_.wholeItem33 || !PanelHasRow() || !ESellValue->isEnabled()) return;
    if (PanelText(QStringLiteral("acctbk_item")) != QString::number(codes::kItemSingleInvest))
        return;
    ESellCount->setText(PanelText(QStringLiteral("count_now")));
    ESellCount->setEnabled(false);
}

// ---- Live rules

void TSeqSellForm::updatePrice() {
    // The price is value over quantity rounded to cents: 100 for 3 units shows 33.33. A zero
    // quantity or value shows 0, which also avoids dividing by zero while the user is still
    // typing.
    const double q = ESellCount->value();
    const double v = AmountOf(ESellValue);
    ESellPrice->setText(q != 0 && v != 0 ? db::FormatGeneral(RoundTo2(v / q))
                                         : QStringLiteral("0"));
}

void TSeqSellForm::ESellCountChange() {
    const double current = PanelNumber(QStringLiteral("count_now"));
    if (ESellCount->value() > current) {
        ShowMsg(1, QStringLiteral("卖出数量不能超过当前数量"));
        // This setText raises textChanged again; the nested call finds the quantity within the
        // limit and updates the price, so the outer call can return at once.
        ESellCount->setText(PanelText(QStringLiteral("count_now")));
        ESellCount->setFocus();
        return;
    }
    updatePrice();
}

void TSeqSellForm::ESellValueChange() { updatePrice(); }

// ---- Reset and checks

void TSeqSellForm::ResetInput() {
    ESellCount->setText(QStringLiteral("0"));
    ESellValue->setText(QStringLiteral("0"));
    ESellPrice->setText(QStringLiteral("0"));
    ClearOperator();
    CBPayAssetsChange();
    MDesc->clear();
    // Must come last: the quantity was zeroed above, and an item sold whole needs its full
    // quantity put back.
    applyWholeItem();
}

void TSeqSellForm::SpCancelClick() { ResetInput(); }

// Checks in the order the user fills the window and stops at the first refusal. The quantity limit
// is repeated here because the holding may have changed since the quantity was typed.
bool TSeqSellForm::CheckInput() {
    QLineEdit* name = findChild<QLineEdit*>(QStringLiteral("DEName"));
    if (AssetsId().isEmpty() || !name || name->text().isEmpty())
        return Refuse(nullptr, QStringLiteral("请选择要卖出的资产"));
    if (!CheckStillHeld()) return false;
    const double current = PanelNumber(QStringLiteral("count_now"));
    // Also a text typing could not leave (a sign, an exponent, too large).
    double q = 0;
    // Written as !(q > 0) so that a NaN is refused as well as zero and negatives.
    if (!ESellCount->readPlain(q) || !(q > 0))
        return Refuse(ESellCount, QStringLiteral("卖出数量必须大于0,请重新输入"));
    if (q > current) return Refuse(ESellCount, QStringLiteral("卖出数量不能超过当前数量"));
    // The value may be 0 (or emptied, which is 0), never a text typing could not leave.
    double v = 0;
    if (!ESellValue->text().trimmed().isEmpty() && !ESellValue->readPlain(v))
        return Refuse(ESellValue, QStringLiteral("卖出金额不正确,请重新输入"));
    if (!CheckComboText(CBPayAssets, QStringLiteral("请选择收入资产"))) return false;
    if (!CheckComboText(CBOperator, QStringLiteral("请选择家庭成员"))) return false;
    return true;
}

// ---- The sale

void TSeqSellForm::SpAddClick() {
    TakeAmount(ESellValue);  // the money received, in cents before any check
    if (!CheckInput()) return;

    const FrameValues f = CollectFrame();
    SellBooking b;
    b.assetsId = AssetsId();
    b.seqType = kind_.seqType;
    b.count = ESellCount->text().trimmed();
    b.value = ESellValue->text();
    b.price = ESellPrice->text().trimmed();
    b.toAssets = ComboCode(CBPayAssets);
    b.seqDate = f.seqDate;
    b.createDate = f.createDate;
    b.userId = f.userId;
    b.desc = f.desc;

    // The question comes before the safety copy, so a No costs nothing; without a copy nothing is
    // written. Each early return leaves the typed input in place for another try.
    if (!ConfirmSave()) return;
    if (!TakeSafetyCopy()) return;
    if (!ReportBooking(WriteSell(*QvModel, b))) return;

    ShowSuccess(QStringLiteral("卖出录入成功!"));
    // The panel goes first because the reset ends in applyWholeItem, which takes count_now from
    // it.
    RefreshPanel();
    ResetInput();
}
