#include "admin/FixedAssetsCfgFrm.h"

#include "core/Codes.h"

TFixedAssetsCfgForm::TFixedAssetsCfgForm(QWidget* parent)
    : TDictEditorForm(
          {QStringLiteral("实物类资产交易类型配置"),
           QStringLiteral("配置类型 "),
           QStringLiteral("选择配置类型:"),
           QStringLiteral("配置类型:"),
           QStringLiteral("该项已经使用过，无法删除!"),
           {{QStringLiteral("实物资产附加支付类型"), codes::kDictFixedAddPayType, Usage::Journal,
             0},
            {QStringLiteral("实物资产单位类型"), codes::kDictFixedUnit, Usage::Units,
             codes::kAssetFixed},
            {QStringLiteral("实物资产收益类型"), codes::kDictFixedIncomeType, Usage::Journal, 0}}},
          parent) {}
