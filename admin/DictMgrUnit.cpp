#include "admin/DictMgrUnit.h"

#include "core/Codes.h"

TDictMgr::TDictMgr(QWidget* parent)
    : TDictEditorForm({QStringLiteral("收支类型配置"),
                       QStringLiteral("收支类型 "),
                       QStringLiteral("选择收支类型:"),
                       QStringLiteral("收支类型:"),
                       QStringLiteral("该项已经生成过收支流水，无法删除!"),
                       {{QStringLiteral("收入类型"), codes::kDictIncomeType, Usage::Journal, 0},
                        {QStringLiteral("支出类型"), codes::kDictExpenseType, Usage::Journal, 0},
                        {QStringLiteral("转帐类型"), codes::kDictTransferType, Usage::Journal, 0}}},
                      parent) {}
