#pragma once
// "修改投资类资产": the investment register's edit dialog (see
// AssetsFixedAddFrm.h); it adds the read-only box EValue "当前总价值:", the
// balance a save stores: the price shown times the stored quantity.

#include "bookkeeping/AssetsFixedAddFrm.h"

class TAssetsInvestAddForm : public TAssetsEditFormBase {
    Q_OBJECT
public:
    explicit TAssetsInvestAddForm(QWidget* parent = nullptr);
};
