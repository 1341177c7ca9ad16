/*
 * Sets up the shared edit dialog for investments: asset type, price word, title.
 */
#include "bookkeeping/AssetsInvestAddFrm.h"

#include "core/Codes.h"

TAssetsInvestAddForm::TAssetsInvestAddForm(QWidget* parent)
    : TAssetsEditFormBase(codes::kAssetInvest, QStringLiteral("当前单价"), parent) {
    setWindowTitle(QStringLiteral("修改投资类资产"));
}
