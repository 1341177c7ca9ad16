#include "bookkeeping/SeqInvestSellFrm.h"

#include "core/Codes.h"
#include "core/DateModel.h"
#include "ui_SeqInvestSellFrm.h"

TSeqInvestSellForm::TSeqInvestSellForm(QWidget* parent)
    : TSeqSellForm(parent), ui(std::make_unique<Ui::TSeqInvestSellForm>()) {
    ui->setupUi(this);
    SellKind kind;
    kind.seqType = codes::kSeqInvestSell;
    kind.setup = {QString::number(codes::kAssetInvest), QString(), &QvModel->ADQryInvAssets,
                  codes::kDictInvestUnit, codes::kDictInvestPayType};
    kind.wholeItem33 = true;
    SellCreate(kind);
}

TSeqInvestSellForm::~TSeqInvestSellForm() = default;
