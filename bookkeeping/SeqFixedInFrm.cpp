/*
 * Takes the purchase of a physical asset from the window's boxes and books it, together with a
 * loan asset when part of the price is borrowed. Typing drives chained handlers: total and
 * quantity give the cost price, which sets the current price and so the balance, while down
 * payment and loan refill each other from the total. Enabled state is part of that logic, since a
 * split handler refills the other box only while it is enabled. Saving runs in a fixed order:
 * round, check, collect, confirm, safety copy, ids, write, reset. A step that fails ends the save
 * without resetting the inputs.
 */
#include "bookkeeping/SeqFixedInFrm.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>

#include "bookkeeping/SeqAssetsWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/GridColumns.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/ui/CurrencyEdit.h"
#include "ui_SeqFixedInFrm.h"

namespace {

// Money compared as the user means it: in whole cents (500.1 + 1500.2 is 2000.3).
// Kept in extended precision: whole numbers stay exact there, and a box's
// value far beyond the largest amount (or infinite) still compares as larger
// instead of overflowing an integer.
long double cents(double v) { return nearbyintl((long double)v * 100.0L); }

// A derived figure in a read-only box: general text, not clamped.
void showFigure(QLineEdit* edit, double v) { edit->setText(db::FormatGeneral(v)); }

}  // namespace

// The control pointers are copied once setupUi has created the widgets, and FormCreate comes last
// because it works through those pointers.
TSeqFixedInForm::TSeqFixedInForm(QWidget* parent)
    : TSeqBaseForm(parent), ui(std::make_unique<Ui::TSeqFixedInForm>()) {
    ui->setupUi(this);
    CBAccbkItem = ui->CBAccbkItem;
    EName = ui->EName;
    EAssetsNbr = ui->EAssetsNbr;
    CBUnit = ui->CBUnit;
    EBuyCountAll = ui->EBuyCountAll;
    EBuyCountAll->setDisplayFormat(QStringLiteral("0.00"));
    EBuyCostPrice = ui->EBuyCostPrice;
    EPriceNow = ui->EPriceNow;
    EBuyChargeAll = ui->EBuyChargeAll;
    EBalance = ui->EBalance;
    CBPayType = ui->CBPayType;
    EPayFirst = ui->EPayFirst;
    CBPayAssets = ui->CBPayAssets;
    EPayAssetsBlc = ui->EPayAssetsBlc;
    SpAddPay = ui->SpAddPay;
    EPayBorrow = ui->EPayBorrow;
    CBBank = ui->CBBank;
    EBorrAssetsLink = ui->EBorrAssetsLink;
    EBorrAssetsName = ui->EBorrAssetsName;
    AlignGridColumns({ui->AssetLayout, ui->PayLayout}, {0, 2});
    FormCreate();
}

// Defined here, where the generated Ui class is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
TSeqFixedInForm::~TSeqFixedInForm() = default;

// Fills the combo boxes, connects the handlers and then resets, so the first reset already runs
// through the live rules. If FrameCreate fails, nothing is filled or connected.
void TSeqFixedInForm::FormCreate() {
    if (!FrameCreate()) return;
    db::Query& q = QvModel->AdQuery;
    LoadAcctbkItemsToAttachCombo(codes::kAssetFixed, true, q, CBAccbkItem);
    LoadDictToAttachCombo(codes::kDictFixedUnit, false, q, CBUnit);
    SelectFirst(CBUnit);
    LoadDictToAttachCombo(codes::kDictFixedPayType, false, q, CBPayType);
    SelectFirst(CBPayType);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBPayAssets);
    LoadBanksToAttachCombo(false, q, CBBank);

    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqFixedInForm::SpAddPayClick);
    connect(CBPayAssets, &QComboBox::activated, this, &TSeqFixedInForm::CBPayAssetsChange);
    WatchBalanceDisplay(CBPayAssets, EPayAssetsBlc);
    // activated fires on a choice by the user, not on setCurrentIndex, so code that selects an
    // entry itself has to call the handler too, as ResetInput does for the pay mode.
    connect(CBPayType, &QComboBox::activated, this, &TSeqFixedInForm::CBPayTypeChange);
    connect(CBBank, &QComboBox::activated, this, &TSeqFixedInForm::CBBankChange);
    // The loan's name follows the asset's name as well as its number.
    connect(EAssetsNbr, &QLineEdit::textChanged, this, &TSeqFixedInForm::EAssetsNbrChange);
    connect(EName, &QLineEdit::textChanged, this, &TSeqFixedInForm::EAssetsNbrChange);
    connect(EBuyCountAll, &QLineEdit::textChanged, this, &TSeqFixedInForm::EBuyCountAllChange);
    connect(EBuyChargeAll, &QLineEdit::textChanged, this, &TSeqFixedInForm::EBuyChargeAllChange);
    connect(EPriceNow, &QLineEdit::textChanged, this, &TSeqFixedInForm::EPriceNowChange);
    connect(EPayFirst, &QLineEdit::textChanged, this, &TSeqFixedInForm::EPayFirstChange);
    connect(EPayBorrow, &QLineEdit::textChanged, this, &TSeqFixedInForm::EPayBorrowChange);
    connect(EBuyCountAll, &QLineEdit::editingFinished, this, &TSeqFixedInForm::EBuyCountAllExit);
    ResetInput();
}

// ---- Reset

void TSeqFixedInForm::ResetInput() {
    // The textChanged handlers stay connected during a reset. Quantity and total go to 0 early, so
    // the derived prices, the balance and the split computed on the way come out as 0 as well.
    SelectFirst(CBAccbkItem);
    EName->clear();
    EAssetsNbr->clear();
    ClearOperator();
    SelectFirst(CBUnit);
    EBuyCountAll->setText(QStringLiteral("0"));
    EBuyCostPrice->setText(QStringLiteral("0"));
    EBuyChargeAll->setText(QStringLiteral("0"));
    EPriceNow->setText(QStringLiteral("0"));
    EBalance->setText(QStringLiteral("0"));
    SelectFirst(CBPayType);
    // Called by hand because selecting the first entry in code does not emit activated; without it
    // the boxes would keep the enabled state of the previous pay mode.
    CBPayTypeChange();
    EPayFirst->setText(QStringLiteral("0"));
    EPayBorrow->setText(QStringLiteral("0"));
    CBPayAssets->setCurrentIndex(-1);
    CBBank->setCurrentIndex(-1);
    EPayAssetsBlc->setText(QStringLiteral("0"));
    // Cleared by hand: setting the bank's index to -1 emits no activated, so deriveLoanName does
    // not run for it.
    EBorrAssetsName->clear();
    EBorrAssetsLink->clear();
    MDesc->clear();
}

void TSeqFixedInForm::SpCancelClick() { ResetInput(); }

// ---- Pay modes and live rules

void TSeqFixedInForm::CBPayTypeChange() {
    EPayFirst->setReadOnly(false);
    const QString code = ComboCode(CBPayType);
    const bool full = code == QString::number(codes::kFixedPayFull);
    const bool before = code == QString::number(codes::kFixedPayOwnedBefore);
    if (full) {
        // In full payment the down payment box mirrors the total and the loan is 0. The box stays
        // enabled but read-only, so EBuyChargeAllChange can go on updating it while the user
        // cannot type into it.
        EPayFirst->setValue(AmountOf(EBuyChargeAll));
        EPayBorrow->setValue(0);
        EPayFirst->setEnabled(true);
        EPayFirst->setReadOnly(true);
    } else if (before) {
        EPayFirst->setEnabled(false);
    } else {
        EPayFirst->setEnabled(true);
    }
    const bool pays = !before;
    const bool loan = !full && !before;
    CBPayAssets->setEnabled(pays);
    EPayAssetsBlc->setEnabled(pays);
    SpAddPay->setEnabled(pays);
    EPayBorrow->setEnabled(loan);
    CBBank->setEnabled(loan);
    // The amounts are zeroed only after both boxes are disabled. Were the loan box still enabled,
    // a total of 1000 with the down payment set to 0 would make EPayFirstChange refill the loan
    // with 1000.
    if (before) {
        EBorrAssetsName->setEnabled(false);
        EPayFirst->setValue(0);
        EPayBorrow->setValue(0);
    } else if (loan) {
        deriveLoanName(false);
        EBorrAssetsName->setEnabled(true);
    } else {
        EBorrAssetsName->setEnabled(false);
    }
}

// Derives cost price, current price and balance from quantity and total; if either is 0 all three
// become 0, which also avoids a division by zero. A current price typed earlier is replaced by the
// new cost price.
void TSeqFixedInForm::quantityOrTotalChanged() {
    const double count = EBuyCountAll->value();
    const double total = AmountOf(EBuyChargeAll);
    if (count != 0 && total != 0) {
        const double cost = RoundTo2(total / count);
        showFigure(EBuyCostPrice, cost);
        EPriceNow->setValue(cost);  // runs the current-price rule first
        // Written after the price, whose handler puts quantity times rounded price here. For a
        // total of 1000 and a quantity of 3 the cost is 333.33 and that handler shows 999.99; this
        // line restores 1000.
        showFigure(EBalance, total);
    } else {
        EBuyCostPrice->setText(QStringLiteral("0"));
        EPriceNow->setValue(0);
        EBalance->setText(QStringLiteral("0"));
    }
}

void TSeqFixedInForm::EBuyCountAllChange() { quantityOrTotalChanged(); }

// A new total keeps the loan and moves the difference to the down payment: with a loan of 600, a
// total raised from 1000 to 1200 lifts the down payment from 400 to 600. Nothing is derived while
// WritingBackAmount() holds.
void TSeqFixedInForm::EBuyChargeAllChange() {
    if (WritingBackAmount()) return;
    quantityOrTotalChanged();
    const double total = AmountOf(EBuyChargeAll);
    if (EPayFirst->isEnabled()) EPayFirst->setValue(RoundTo2(total - AmountOf(EPayBorrow)));
    // Full payment overrides the split above: the whole total is the down payment, whatever the
    // loan box held.
    if (ComboCode(CBPayType) == QString::number(codes::kFixedPayFull)) {
        EPayFirst->setValue(total);
        EPayBorrow->setValue(0);
    }
}

// Only the balance follows a typed price; cost price and total stay. A quantity of 3 at a price of
// 350 shows 1050.
void TSeqFixedInForm::EPriceNowChange() {
    showFigure(EBalance, RoundTo2(EBuyCountAll->value() * EPriceNow->value()));
}

// The split is kept in cents: a difference of two amounts is rounded again,
// or 100 - 99.9 would show as 0.0999999999999943.
void TSeqFixedInForm::EPayFirstChange() {
    if (WritingBackAmount()) return;
    const double total = AmountOf(EBuyChargeAll);
    const double first = AmountOf(EPayFirst);
    if (cents(first) > cents(total)) {
        ShowMsg(1, QStringLiteral("[首付额]不可以大于[买入支付]金额"));
        EPayFirst->setValue(total);
        EPayBorrow->setValue(0);
        EPayFirst->setFocus();
        return;
    }
    if (EPayBorrow->isEnabled()) EPayBorrow->setValue(RoundTo2(total - first));
}

// Mirror of EPayFirstChange: a loan of 700 out of 1000 sets the down payment to 300, and one above
// the total is cut to the total with nothing paid down.
void TSeqFixedInForm::EPayBorrowChange() {
    if (WritingBackAmount()) return;
    const double total = AmountOf(EBuyChargeAll);
    const double loan = AmountOf(EPayBorrow);
    if (cents(loan) > cents(total)) {
        ShowMsg(1, QStringLiteral("[贷款额]不可以大于[买入支付]金额"));
        EPayBorrow->setValue(total);
        EPayFirst->setValue(0);
        EPayBorrow->setFocus();
        return;
    }
    if (EPayFirst->isEnabled()) EPayFirst->setValue(RoundTo2(total - loan));
}

void TSeqFixedInForm::CBBankChange() { deriveLoanName(true); }

// Only a bank that is taken away empties the account number: deriving the
// name again on an edit of the asset's name or number, or on a change of the
// pay mode, keeps the account the user typed.
void TSeqFixedInForm::deriveLoanName(bool bankChanged) {
    // The name is built as bank, "_购买", the trimmed asset name and "贷款", and replaces whatever the
    // box holds.
    if (CBBank->currentIndex() >= 0 && !CBBank->currentText().isEmpty()) {
        EBorrAssetsName->setText(CBBank->currentText() + QStringLiteral("_购买") +
                                 EName->text().trimmed() + QStringLiteral("贷款"));
    } else {
        EBorrAssetsName->clear();
        if (bankChanged) EBorrAssetsLink->clear();
    }
}

// The loan's name is rederived only while the bank box is enabled, that is in the loan pay modes.
void TSeqFixedInForm::EAssetsNbrChange() {
    if (CBBank->isEnabled()) deriveLoanName(false);
}

// Runs when editing ends, not on each key, and turns a quantity of -5 into 5; setValue then
// rederives the prices. Text that is not a number is left for CheckInput to refuse.
void TSeqFixedInForm::EBuyCountAllExit() {
    bool ok = false;
    const double count = EBuyCountAll->text().trimmed().toDouble(&ok);
    if (ok && count < 0) EBuyCountAll->setValue(-count);
}

void TSeqFixedInForm::CBPayAssetsChange() { RefreshBalanceDisplay(CBPayAssets, EPayAssetsBlc); }

void TSeqFixedInForm::SpAddPayClick() { MoneyAssetButton(CBPayAssets, EPayAssetsBlc); }

// ---- Checks

bool TSeqFixedInForm::refuse(const QString& text, QWidget* focus) {
    if (focus) focus->setFocus();
    ShowMsg(1, text);
    return false;
}

// Stops at the first failed check. Expects amounts already rounded by takeAmounts, and compares
// them in cents so that binary fractions cannot make equal sums differ.
bool TSeqFixedInForm::CheckInput() {
    if (CBAccbkItem->currentText().isEmpty()) return refuse("请选择资产科目", CBAccbkItem);
    // Blanks only would be stored trimmed as an asset without a name.
    if (EName->text().trimmed().isEmpty()) return refuse("请输入资产名称", EName);
    if (CBOperator->currentText().isEmpty()) return refuse("请选择家庭成员", CBOperator);
    if (CBUnit->currentText().isEmpty()) return refuse("请选择买入单位", CBUnit);
    if (EBuyCountAll->text().trimmed().isEmpty()) return refuse("请输入买入数量", EBuyCountAll);
    // A text typing could not leave (a sign, an exponent, too large) is
    // refused like a bad typed value, whoever set it.
    double count = 0;
    if (!EBuyCountAll->readPlain(count) || !(count > 0))
        return refuse("买入数量必须大于0,请重新输入", EBuyCountAll);
    if (EPriceNow->text().trimmed().isEmpty()) return refuse("请输入当前实际单价", EPriceNow);
    double price = 0;
    if (!EPriceNow->readPlain(price) || !(price > 0))
        return refuse("当前实际单价必须大于0,请重新输入", EPriceNow);
    double total = 0;
    // An empty total counts as 0. Full payment and loans fail later on such a total, but an asset
    // owned before may be booked without one, as long as quantity and current price are above 0.
    if (!EBuyChargeAll->text().trimmed().isEmpty() && !EBuyChargeAll->readPlain(total))
        return refuse("买入支付不正确,请重新输入", EBuyChargeAll);
    if (CBPayType->currentText().isEmpty()) return refuse("请选择付款方式", CBPayType);

    const QString code = ComboCode(CBPayType);
    double first = 0;
    const bool firstPlain =
        EPayFirst->readPlain(first) || EPayFirst->text().trimmed().isEmpty();
    // Funds are checked against the balance shown in the window, not against a fresh query.
    const double paying = EPayAssetsBlc->value();
    if (code == QString::number(codes::kFixedPayFull)) {
        if (!firstPlain || !(cents(first) > 0))
            return refuse("首付额必须大于0,请重新输入", EPayFirst);
        if (CBPayAssets->currentText().isEmpty()) return refuse("请选择首付资产", CBPayAssets);
        if (cents(first) > cents(paying))
            return refuse("首付资产金额不足,请重新选择首付资产", CBPayAssets);
        return true;
    }
    if (code == QString::number(codes::kFixedPayOwnedBefore)) return true;

    if (!firstPlain) return refuse("首付额不可以小于0,请重新输入", EPayFirst);
    // A down payment of 0 is allowed when the whole price is borrowed, and then needs no paying
    // asset.
    if (cents(first) > 0) {
        if (CBPayAssets->currentText().isEmpty()) return refuse("请选择首付资产", CBPayAssets);
        if (cents(first) > cents(paying))
            return refuse("首付资产金额不足,请重新选择首付资产", CBPayAssets);
    }
    double loan = 0;
    if (!EPayBorrow->readPlain(loan) || !(cents(loan) > 0))
        return refuse("贷款额必须大于0,请重新输入", EPayBorrow);
    if (CBBank->currentText().isEmpty()) return refuse("请选择贷款银行", CBBank);
    // For example 333.33 + 666.67 against 1000 compares 33333 + 66667 with 100000.
    if (cents(first) + cents(loan) != cents(total))
        return refuse(
            "[首付额]+[贷款额]与[买入总需支付]不相等，请重新输入[首付额]或[贷款额]",
            EPayBorrow);
    if (EBorrAssetsName->text().trimmed().isEmpty())
        return refuse("请输入贷款名称", EBorrAssetsName);
    return true;
}

// ---- Saving

FixedInBooking TSeqFixedInForm::collect() const {
    const FrameValues f = CollectFrame();
    FixedInBooking b;
    b.seqDate = f.seqDate;
    b.createDate = f.createDate;
    b.userId = f.userId;
    b.desc = f.desc;
    b.count = EBuyCountAll->text().trimmed();
    b.cost = EBuyCostPrice->text().trimmed();

    const QString code = ComboCode(CBPayType);
    if (code == QString::number(codes::kFixedPayFull)) {
        b.paid = EBuyChargeAll->text();
        b.payAssets = ComboCode(CBPayAssets);
    } else if (code != QString::number(codes::kFixedPayOwnedBefore)) {
        // Without a down payment the paying asset stays empty, even if one is selected in the box.
        if (EPayFirst->value() != 0) {
            b.paid = EPayFirst->text();
            b.payAssets = ComboCode(CBPayAssets);
        }
        b.borrowed = EPayBorrow->text();
        b.hasLoan = true;
    }

    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    AssetRow& a = b.asset;
    a.assetsName = EName->text().trimmed();
    a.acctbkItem = ComboCode(CBAccbkItem);
    a.userId = f.userId;
    a.createDate = now;
    a.unit = ComboCode(CBUnit);
    a.countNow = NumberOfText(b.count).toDouble();
    a.priceNow = NumberOfText(EPriceNow->text()).toDouble();
    a.balance = NumberOfText(EBalance->text()).toDouble();
    a.assetsNbr = EAssetsNbr->text().trimmed();
    a.buyCountAll = a.countNow;
    a.buyCostPrice = NumberOfText(b.cost).toDouble();
    a.buyChargeAll = NumberOfText(EBuyChargeAll->text()).toDouble();
    a.payType = code;
    a.payFirst = NumberOfText(b.paid).toDouble();
    a.payAssetsId = b.payAssets;
    a.payBorrow = NumberOfText(b.borrowed).toDouble();
    // A purchase with a loan starts as outstanding, the state by which the repayment window
    // selects its assets.
    a.returnState = b.hasLoan ? codes::kLoanOutstanding : codes::kLoanNone;

    // The loan row is filled in every pay mode; hasLoan tells whether the booking has a loan at
    // all.
    AssetRow& l = b.loan;
    l.assetsName = EBorrAssetsName->text().trimmed();
    l.acctbkItem = QString::number(codes::kItemLoan);
    l.userId = CurrentUserId;
    l.createDate = now;
    l.unit = QString::number(codes::kUnitMoney);
    l.countNow = 1;
    // A loan is a debt, so borrowing 600 gives one unit with a balance of -600.
    l.balance = EPayBorrow->value() * -1;
    l.assetsNbr = EBorrAssetsLink->text().trimmed();
    l.bankId = ComboCode(CBBank);
    return b;
}

// The amounts of money, each rounded to cents in its box before any check.
void TSeqFixedInForm::takeAmounts() {
    TakeAmount(EBuyChargeAll);
    TakeAmount(EPayFirst);
    TakeAmount(EPayBorrow);
}

// Rounding comes before the check, so what is checked is what gets stored. The booking is
// collected before the confirmation, and the boxes are reset only after a successful write.
void TSeqFixedInForm::SpAddClick() {
    takeAmounts();
    if (!CheckInput()) return;
    FixedInBooking b = collect();
    if (!ConfirmSave()) return;
    if (!TakeSafetyCopy()) return;

    // The asset ids, drawn after the copy and before the first write.
    if (!DrawSeqId(b.asset.assetsId, codes::kCounterAsset)) return;
    if (b.hasLoan) {
        if (!DrawSeqId(b.loan.assetsId, codes::kCounterAsset)) return;
        // Links the asset to its loan, so the loan's id must be drawn before the write.
        b.asset.borrowAssetsId = QString::number(b.loan.assetsId);
    }
    if (!ReportBooking(WriteFixedIn(*QvModel, b))) return;

    ShowSuccess(QStringLiteral("买入录入成功!"));
    ResetInput();
}
