#pragma once
// "实物类资产记帐－卖出": the sale of (part of) a physical asset, journal kind
// 17. An MDI child (opened through ShowMdiChild); frees itself when closed.

#include <memory>

#include "bookkeeping/SeqSellFrm.h"

namespace Ui {
class TSeqFixedSellForm;
}

class TSeqFixedSellForm : public TSeqSellForm {
    Q_OBJECT
public:
    explicit TSeqFixedSellForm(QWidget* parent = nullptr);
    ~TSeqFixedSellForm() override;

private:
    std::unique_ptr<Ui::TSeqFixedSellForm> ui;
};
