/*
 * Declares the investment register, which supplies a layout and an edit dialog to the shared base
 * class.
 */
#pragma once
// "投资类资产管理": the investment register (see AssetsFixedMgrFrm.h).

#include "bookkeeping/AssetsFixedMgrFrm.h"

class TAssetsInvestMgrForm : public TAssetsRegisterFormBase {
    Q_OBJECT
public:
    explicit TAssetsInvestMgrForm(QWidget* parent = nullptr);

protected:
    std::unique_ptr<TAssetsEditFormBase> newEditDialog() override;
};
