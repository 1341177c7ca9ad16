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

namespace {

bool refuse(QWidget* focus, const QString& text) {
    if (focus) focus->setFocus();
    ShowMsg(1, text);
    return false;
}

const std::pair<const char*, const char*> kPanel[] = {
    {"DEName", "a.assets_name"},
    {"DEAssetsNbr", "assets_nbr"},
    {"DEAcctBkItemName", "i.name"},
    {"EDOtherIncome", "other_income"},
    {"EDCountNow", "count_now"},
    {"EDUnit", "d1.class_note"},
    {"DEBuyCostPrice", "buy_cost_price"},
    {"EDPriceNow", "price_now"},
    {"EDBalance", "balance"},
    {"EDPayType", "d4.class_note"},
    {"EDReturnState", "d5.class_note"},
    {"EDPayBorrow", "pay_borrow"},
    {"EDReturnBorrow", "return_borrow"},
    {"DEBorrName", "a1.assets_name"},
};

}  // namespace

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

void TSeqFixedRetBorrForm::FormCreate() {
    if (!FrameCreate()) return;
    ExistAssetsSetup setup;
    setup.assetsType = QString::number(codes::kAssetFixed);
    setup.returnState = QString::number(codes::kLoanOutstanding);
    setup.panel = &QvModel->ADFixRetBorrAssets;
    setup.unitDictId = codes::kDictFixedUnit;
    setup.payTypeDictId = codes::kDictFixedPayType;
    if (!ExistCreate(setup)) return;
    for (const auto& [edit, field] : kPanel) BindPanel(edit, field);
    if (!FrameOk()) return;
    // This window also sets the amount and SpAdd by the outcome of the choice.
    disconnect(SpSelect, &QAbstractButton::clicked, this, &TSeqExistAssetsForm::SpSelectClick);
    connect(SpSelect, &QAbstractButton::clicked, this, &TSeqFixedRetBorrForm::SpSelectClick);

    LoadAssetsToAttachCombo(codes::kAssetMoney, false, QvModel->AdQuery, CBPayAssets);
    SpAdd->setEnabled(true);

    connect(CBPayAssets, &QComboBox::activated, this, &TSeqFixedRetBorrForm::CBPayAssetsChange);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqFixedRetBorrForm::SpAddPayClick);
    ResetInput();
}

void TSeqFixedRetBorrForm::SpSelectClick() {
    QString id;
    {
        TSelectAssetsForm picker(this);
        SetPickerFilters(picker);
        picker.exec();
        if (!picker.FSelected) return;
        id = QvModel->ADSelectAssets.fieldByName(QStringLiteral("assets_id")).asString();
    }
    if (id.isEmpty()) return;
    EAssetsId->setText(id);
    QString err;
    const bool ok =
        QueryAssetsDetail(PanelQuery(), id, Setup().unitDictId, Setup().payTypeDictId, err);
    const bool row = ok && PanelHasRow();
    EReturnBorrow->setText(QStringLiteral("0"));
    EReturnBorrow->setEnabled(row);
    SpAdd->setEnabled(row);
    if (!ok) ShowMsg(2, err);
}

void TSeqFixedRetBorrForm::ResetInput() {
    EReturnBorrow->setText(QStringLiteral("0"));
    ClearOperator();
    CBPayAssetsChange();
    MDesc->clear();
    CHBIsAll->setChecked(false);
}

void TSeqFixedRetBorrForm::CBPayAssetsChange() {
    RefreshBalanceDisplay(CBPayAssets, EPayAssetsBlc);
}

void TSeqFixedRetBorrForm::SpAddPayClick() { MoneyAssetButton(CBPayAssets, EPayAssetsBlc); }

bool TSeqFixedRetBorrForm::CheckInput() {
    if (AssetsId().isEmpty() || PanelText(QStringLiteral("a.assets_name")).isEmpty())
        return refuse(nullptr, QStringLiteral("请选择要还贷的资产"));
    const double x = EReturnBorrow->value();
    if (x < 0) return refuse(EReturnBorrow, QStringLiteral("请输入还贷金额"));
    if (x > 0) {
        if (CBPayAssets->currentText().isEmpty())
            return refuse(CBPayAssets, QStringLiteral("请选择支付资产"));
        if (ExceedsInCents(x, EPayAssetsBlc->value()))
            return refuse(CBPayAssets, QStringLiteral("支付资产金额不足,请重新选择支付资产"));
    }
    if (CHBIsAll->isChecked() && !RepaymentCloses(PanelNumber(QStringLiteral("return_borrow")), x,
                                                  PanelNumber(QStringLiteral("pay_borrow"))))
        return refuse(EReturnBorrow, QStringLiteral("本次还贷金额+已还贷金额必须大于总贷款金额"));
    if (CBOperator->currentText().isEmpty())
        return refuse(CBOperator, QStringLiteral("请选择操作成员"));
    return true;
}

void TSeqFixedRetBorrForm::SpAddClick() {
    if (!CheckInput()) return;
    FixedRetBorrBooking b;
    b.SetFrame(CollectFrame());
    b.assetsId = AssetsId();
    b.amount = EReturnBorrow->text().trimmed();
    if (b.amount.isEmpty()) b.amount = QStringLiteral("0");
    b.payAssets = ComboCode(CBPayAssets);
    b.closing = CHBIsAll->isChecked();
    if (!ConfirmSave()) return;
    if (!TakeSafetyCopy()) return;
    if (!ReportBooking(WriteFixedRetBorr(*QvModel, b))) return;
    // A closed loan is no longer this window's: the panel empties.
    if (b.closing) EAssetsId->setText(QStringLiteral("-1"));
    ShowSuccess(QStringLiteral("实物类资产还贷款录入成功!"));
    ResetInput();
    RefreshPanel();
}

void TSeqFixedRetBorrForm::SpCancelClick() { ResetInput(); }
