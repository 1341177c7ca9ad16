/*
 * Sets up the shared sale window of TSeqSellForm for investments: the constructor fills a SellKind
 * with the journal kind, asset query and item 33 rule.
 */
#include "bookkeeping/SeqInvestSellFrm.h"

#include "core/Codes.h"
#include "core/DateModel.h"
#include "ui_SeqInvestSellFrm.h"

TSeqInvestSellForm::TSeqInvestSellForm(QWidget* parent)
    : TSeqSellForm(parent), ui(std::make_unique<Ui::TSeqInvestSellForm>()) {
    ui->setupUi(this);
    SellKind kind;
    kind.seqType = codes::kSeqInvestSell;
    kind.setup = ExistAssetsSetup::Invest(&QvModel->ADQryInvAssets);
    kind.wholeItem33 = true;
    SellCreate(kind);
}

TSeqInvestSellForm::~TSeqInvestSellForm() = default;
