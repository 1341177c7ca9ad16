/*
 * Configures the inherited sale window for physical assets: journal kind, asset setup and loan
 * controls go to SellCreate once setupUi has built the widgets.
 */
#include "bookkeeping/SeqFixedSellFrm.h"

#include "core/Codes.h"
#include "core/DateModel.h"
#include "ui_SeqFixedSellFrm.h"

TSeqFixedSellForm::TSeqFixedSellForm(QWidget* parent)
    : TSeqSellForm(parent), ui(std::make_unique<Ui::TSeqFixedSellForm>()) {
    ui->setupUi(this);
    SellKind kind;
    kind.seqType = codes::kSeqFixedSell;
    kind.setup = ExistAssetsSetup::Fixed(&QvModel->ADQryAssets);
    kind.loanControls = true;
    SellCreate(kind);
}

TSeqFixedSellForm::~TSeqFixedSellForm() = default;
