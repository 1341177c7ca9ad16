#include "admin/InvestAssetsCfgFrm.h"

#include "core/Codes.h"

TInvestAssetsCfgForm::TInvestAssetsCfgForm(QWidget* parent)
    : TDictEditorForm(
          {QStringLiteral("投资类资产交易类型配置"),
           QStringLiteral("配置类型 "),
           QStringLiteral("选择配置类型:"),
           QStringLiteral("配置类型:"),
           QStringLiteral("该项已经使用过，无法删除!"),
           {{QStringLiteral("投资资产单位类型"), codes::kDictInvestUnit, Usage::Units,
             codes::kAssetInvest},
            {QStringLiteral("投资资产收益类型"), codes::kDictInvestIncomeType, Usage::Journal, 0}}},
          parent) {}
