#include "bookkeeping/SeqFixedAddPayFrm.h"

#include <QAbstractButton>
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
#include "ui_SeqFixedAddPayFrm.h"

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
    {"dxDBCurrencyEdit1", "buy_add_charge"},
    {"EDCountNow", "count_now"},
    {"EDUnit", "d1.class_note"},
    {"DEBuyCostPrice", "buy_cost_price"},
    {"EDPriceNow", "price_now"},
    {"EDBalance", "balance"},
    {"EDPayType", "d4.class_note"},
    {"EDReturnState", "d5.class_note"},
    {"EDPayBorrow", "pay_borrow"},
    {"EDReturnBorrow", "return_borrow"},
};

}  // namespace

TSeqFixedAddPayForm::TSeqFixedAddPayForm(QWidget* parent)
    : TSeqExistAssetsForm(parent), ui(std::make_unique<Ui::TSeqFixedAddPayForm>()) {
    ui->setupUi(this);
    CBPayType = ui->CBPayType;
    EBuyAddCharge = ui->EBuyAddCharge;
    CBPayAssets = ui->CBPayAssets;
    EPayAssetsBlc = ui->EPayAssetsBlc;
    SpAddPay = ui->SpAddPay;
    FormCreate();
}

TSeqFixedAddPayForm::~TSeqFixedAddPayForm() = default;

void TSeqFixedAddPayForm::FormCreate() {
    if (!FrameCreate()) return;
    ExistAssetsSetup setup;
    setup.assetsType = QString::number(codes::kAssetFixed);
    setup.panel = &QvModel->ADFixAddPayAssets;
    setup.unitDictId = codes::kDictFixedUnit;
    setup.payTypeDictId = codes::kDictFixedPayType;
    if (!ExistCreate(setup)) return;
    for (const auto& [edit, field] : kPanel) BindPanel(edit, field);
    if (!FrameOk()) return;
    // This window also sets the amount by the outcome of the choice.
    disconnect(SpSelect, &QAbstractButton::clicked, this, &TSeqExistAssetsForm::SpSelectClick);
    connect(SpSelect, &QAbstractButton::clicked, this, &TSeqFixedAddPayForm::SpSelectClick);

    db::Query& q = QvModel->AdQuery;
    LoadDictToAttachCombo(codes::kDictFixedAddPayType, false, q, CBPayType);
    SelectFirst(CBPayType);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBPayAssets);
    EBuyAddCharge->setEnabled(true);

    connect(CBPayAssets, &QComboBox::activated, this, &TSeqFixedAddPayForm::CBPayAssetsChange);
    connect(SpAddPay, &QAbstractButton::clicked, this, &TSeqFixedAddPayForm::SpAddPayClick);
    ResetInput();
}

void TSeqFixedAddPayForm::SpSelectClick() {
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
    EBuyAddCharge->setText(QStringLiteral("0"));
    EBuyAddCharge->setEnabled(ok && PanelHasRow());
    if (!ok) ShowMsg(2, err);
}

void TSeqFixedAddPayForm::ResetInput() {
    EBuyAddCharge->setText(QStringLiteral("0"));
    ClearOperator();
    CBPayAssetsChange();
    MDesc->clear();
}

void TSeqFixedAddPayForm::CBPayAssetsChange() { RefreshBalanceDisplay(CBPayAssets, EPayAssetsBlc); }

void TSeqFixedAddPayForm::SpAddPayClick() { MoneyAssetButton(CBPayAssets, EPayAssetsBlc); }

bool TSeqFixedAddPayForm::CheckInput() {
    if (AssetsId().isEmpty() || PanelText(QStringLiteral("a.assets_name")).isEmpty())
        return refuse(nullptr, QStringLiteral("请选择要卖出的资产"));
    if (CBPayType->currentText().isEmpty())
        return refuse(CBPayType, QStringLiteral("请选择支付类型"));
    if (!(EBuyAddCharge->value() > 0))
        return refuse(EBuyAddCharge, QStringLiteral("请输入支付金额"));
    if (CBOperator->currentText().isEmpty())
        return refuse(CBOperator, QStringLiteral("请选择操作成员"));
    if (CBPayAssets->currentText().isEmpty())
        return refuse(CBPayAssets, QStringLiteral("请选择支付资产"));
    if (ExceedsInCents(EBuyAddCharge->value(), EPayAssetsBlc->value()))
        return refuse(CBPayAssets, QStringLiteral("支付资产金额不足,请重新选择支付资产"));
    return true;
}

void TSeqFixedAddPayForm::SpAddClick() {
    if (!CheckInput()) return;
    FixedAddPayBooking b;
    b.SetFrame(CollectFrame());
    b.assetsId = AssetsId();
    b.payType = ComboCode(CBPayType);
    b.amount = EBuyAddCharge->text().trimmed();
    b.payAssets = ComboCode(CBPayAssets);
    if (!ConfirmSave()) return;
    if (!TakeSafetyCopy()) return;
    if (!ReportBooking(WriteFixedAddPay(*QvModel, b))) return;
    ShowSuccess(QStringLiteral("实物类资产附加支付录入成功!"));
    ResetInput();
    RefreshPanel();
}

void TSeqFixedAddPayForm::SpCancelClick() { ResetInput(); }
