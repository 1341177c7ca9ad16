#pragma once
// "修改投资类资产": the investment register's edit dialog (see
// AssetsFixedAddFrm.h); it adds the box EValue "当前总价值:", which shows "0"
// and is neither filled nor read.

#include "bookkeeping/AssetsFixedAddFrm.h"

class TAssetsInvestAddForm : public TAssetsEditFormBase {
    Q_OBJECT
public:
    explicit TAssetsInvestAddForm(QWidget* parent = nullptr);
};
