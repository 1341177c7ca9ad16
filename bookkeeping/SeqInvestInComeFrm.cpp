/*
 * Books income from an investment, received either as cash into a money asset or as further units
 * of the investment itself. The income mode decides which controls are visible and whether the
 * value is typed or computed from units times price. Choosing an asset opens the input group and
 * supplies the price. Saving rounds the value, checks, confirms, takes the safety copy and writes,
 * then resets the inputs and refreshes the panel.
 */
#include "bookkeeping/SeqInvestInComeFrm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/AssetBookingWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataEdit.h"
#include "ui_SeqInvestInComeFrm.h"

namespace {

// Object names of the controls shown only in one income mode. They must match the names in the
// form's layout, since ShowControls looks the widgets up by these strings.
const QStringList kUnitControls = {"LCount", "EInComeCount", "EInComeUnit", "LPrice", "ECurrPrice"};
const QStringList kCashControls = {"LCash", "LCash2", "CBPayAssets", "EPayAssetsBlc", "SpAddPay"};

}  // namespace

TSeqInvestInComeForm::TSeqInvestInComeForm(QWidget* parent)
    : TSeqExistAssetsForm(parent), ui(std::make_unique<Ui::TSeqInvestInComeForm>()) {
    ui->setupUi(this);
    GbIn = ui->GbIn;
    CBInComeType = ui->CBInComeType;
    CBInComeMode = ui->CBInComeMode;
    EInComeValue = ui->EInComeValue;
    EInComeCount = ui->EInComeCount;
    EInComeCount->setDisplayFormat(QStringLiteral("0.00"));
    EInComeUnit = ui->EInComeUnit;
    ECurrPrice = ui->ECurrPrice;
    CBPayAssets = ui->CBPayAssets;
    EPayAssetsBlc = ui->EPayAssetsBlc;
    SpAddPay = ui->SpAddPay;
    FormCreate();
}

TSeqInvestInComeForm::~TSeqInvestInComeForm() = default;

// Stops early if the frame, the asset part or a binding fails, leaving the handlers unconnected.
// The input group starts disabled and is opened by AssetChosen.
void TSeqInvestInComeForm::FormCreate() {
    if (!FrameCreate() || !ExistCreate(ExistAssetsSetup::Invest(&QvModel->ADInvInComeAssets)))
        return;
    BindAssetPanel("EDOtherIncome", "other_income");
    BindPanel("EInComeUnit", "d1.class_note");
    if (!FrameOk()) return;

    db::Query& q = QvModel->AdQuery;
    LoadDictToAttachCombo(codes::kDictInvestIncomeType, false, q, CBInComeType);
    LoadDictToAttachCombo(codes::kDictInvestIncomeMode, false, q, CBInComeMode);
    SelectFirst(CBInComeMode);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBPayAssets);
    GbIn->setEnabled(false);

    connect(CBInComeMode, &QComboBox::activated, this, &TSeqInvestInComeForm::CBInComeModeChange);
    connect(CBPayAssets, &QComboBox::activated, this, &TSeqInvestInComeForm::CBPayAssetsChange);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqInvestInComeForm::SpAddPayClick);
    // textChanged fires only on a real change.
    connect(EInComeCount, &QLineEdit::textChanged, this, &TSeqInvestInComeForm::EInComeCountChange);
    connect(ECurrPrice, &QLineEdit::textChanged, this, &TSeqInvestInComeForm::ECurrPriceChange);
    // Called by hand, because SelectFirst does not count as a choice by the user and activated
    // would not fire; the controls of both modes would stay visible.
    CBInComeModeChange();
    ResetInput();
}

QString TSeqInvestInComeForm::ModeCode() const { return ComboCode(CBInComeMode); }

// findChild searches nested widgets too, and a name without a widget is skipped silently.
void TSeqInvestInComeForm::ShowControls(const QStringList& names, bool visible) {
    for (const QString& n : names)
        if (QWidget* w = findChild<QWidget*>(n)) w->setVisible(visible);
}

// Hides both groups first, so a code that is neither cash nor units shows neither. The count is
// set to 0 before the price is reloaded, so a price change here cannot value an old count.
void TSeqInvestInComeForm::CBInComeModeChange() {
    ShowControls(kUnitControls, false);
    EInComeCount->setText(QStringLiteral("0"));
    ECurrPrice->setValue(PanelNumber(QStringLiteral("price_now")));
    ShowControls(kCashControls, false);
    const QString mode = ModeCode();
    if (mode == QString::number(codes::kIncomeModeCash)) {
        ShowControls(kCashControls, true);
        EInComeValue->setReadOnly(false);
        // Blue only while it can be typed into (the group is disabled until an asset is chosen).
        EInComeValue->setStyleSheet(
            QStringLiteral("QLineEdit { font-weight: bold; } QLineEdit:enabled { color: blue; }"));
    } else if (mode == QString::number(codes::kIncomeModeUnits)) {
        ShowControls(kUnitControls, true);
        // In units mode the value is only a result of count and price, so typing is blocked.
        EInComeValue->setReadOnly(true);
        EInComeValue->setStyleSheet(
            QStringLiteral("QLineEdit { color: gray; font-weight: normal; }"));
    }
}

// With no row in the panel nothing changes, including whether the input group is open.
void TSeqInvestInComeForm::AssetChosen() {
    if (!PanelHasRow()) return;
    GbIn->setEnabled(!AssetsId().isEmpty());
    // Units are valued at the price of the asset now chosen, not an earlier one.
    if (ModeCode() == QString::number(codes::kIncomeModeUnits))
        ECurrPrice->setValue(PanelNumber(QStringLiteral("price_now")));
}

// Values the units in cents: 10.5 units at 1.234 give 12.957, shown as 12.96. Runs for a changed
// count or price, in either mode.
void TSeqInvestInComeForm::EInComeCountChange() {
    EInComeValue->setValue(RoundTo2(EInComeCount->value() * ECurrPrice->value()));
}

void TSeqInvestInComeForm::ECurrPriceChange() { EInComeCountChange(); }

void TSeqInvestInComeForm::ResetInput() {
    EInComeCount->setText(QStringLiteral("0"));
    // Set explicitly because in cash mode the count is usually 0 already; its text then does not
    // change and the handler that would clear the value does not run.
    EInComeValue->setText(QStringLiteral("0"));
    ClearOperator();
    CBPayAssetsChange();
    // The type is emptied so that it has to be chosen again for the next income; the mode is kept.
    CBInComeType->setCurrentIndex(-1);
    MDesc->clear();
}

// Stops at the first failed check, starting with whether an asset is chosen and still held.
bool TSeqInvestInComeForm::CheckInput() {
    if (!CheckAssetChosen(QStringLiteral("请选择要收益的资产")) || !CheckStillHeld()) return false;
    if (CBInComeType->currentText().isEmpty())
        return Refuse(CBInComeType, QStringLiteral("请选择收益类型"));
    const QString mode = ModeCode();
    if (mode.isEmpty()) return Refuse(CBInComeMode, QStringLiteral("请选择收益方式"));
    const bool units = mode == QString::number(codes::kIncomeModeUnits);
    // An investment of a fixed single unit cannot receive further units; it
    // may still earn in cash.
    if (units &&
        PanelText(QStringLiteral("acctbk_item")) == QString::number(codes::kItemSingleInvest))
        return Refuse(CBInComeMode, QStringLiteral("该资产的数量固定为1,不能按份额收益"));
    // Also a text typing could not leave (a sign, an exponent, too large).
    double value = 0, count = 0, price = 0;
    // Applies to both modes. In units mode it also catches a price of 0, and a count so small that
    // its value rounds away: 0.004 units at 1 give 0.00.
    if (!EInComeValue->readPlain(value) || !(value > 0))
        return Refuse(EInComeValue, QStringLiteral("收益金额必须大于0,请重新输入"));
    if (units && (!EInComeCount->readPlain(count) || !(count > 0)))
        return Refuse(EInComeCount, QStringLiteral("收益数量必须大于0,请重新输入"));
    // The unit price is stored as the asset's price: it must read as typed too.
    if (units && !ECurrPrice->readPlain(price))
        return Refuse(ECurrPrice, QStringLiteral("当前单价不正确,请重新输入"));
    // Only cash needs a receiving asset; units go to the investment itself.
    if (mode == QString::number(codes::kIncomeModeCash) && CBPayAssets->currentText().isEmpty())
        return Refuse(CBPayAssets, QStringLiteral("请选择收入资产"));
    if (CBOperator->currentText().isEmpty())
        return Refuse(CBOperator, QStringLiteral("请选择家庭成员"));
    return true;
}

// Frame values, asset and income type are read before the confirmation, mode and amounts after it.
// A refusal or failure on the way returns before the reset, so the entries remain.
void TSeqInvestInComeForm::SpAddClick() {
    TakeAmount(EInComeValue);  // in cents before any check
    if (!CheckInput()) return;
    InvestInComeBooking b;
    b.SetFrame(CollectFrame());
    b.assetsId = AssetsId();
    b.inComeType = ComboCode(CBInComeType);
    if (!ConfirmSave()) return;
    b.mode = ModeCode();
    b.value = EInComeValue->text().trimmed();
    // Count, price and receiving asset are passed on in both modes; b.mode tells the write which
    // of them apply.
    b.count = EInComeCount->text().trimmed();
    b.price = ECurrPrice->text().trimmed();
    b.payAssets = ComboCode(CBPayAssets);
    if (!TakeSafetyCopy()) return;
    // A mode other than cash and units ends here without a message.
    if (!ReportBooking(WriteInvestInCome(*QvModel, b))) return;
    ShowSuccess(QStringLiteral("收益录入成功!"));
    ResetInput();
    // Refreshed after the write, so the panel can show the asset as it now stands.
    RefreshPanel();
}

void TSeqInvestInComeForm::SpCancelClick() { ResetInput(); }
