#pragma once
// "投资类资产记帐－卖出": the sale of units of an investment, journal kind 19;
// an investment of item 33 is always sold whole. An MDI child (opened through
// ShowMdiChild); frees itself when closed.

#include <memory>

#include "bookkeeping/SeqSellFrm.h"

namespace Ui {
class TSeqInvestSellForm;
}

class TSeqInvestSellForm : public TSeqSellForm {
    Q_OBJECT
public:
    explicit TSeqInvestSellForm(QWidget* parent = nullptr);
    ~TSeqInvestSellForm() override;

private:
    std::unique_ptr<Ui::TSeqInvestSellForm> ui;
};
