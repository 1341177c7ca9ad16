#pragma once
// "投资类资产交易类型配置": the dictionary editor of the units and income types of investments.

#include "admin/DictEditor.h"

class TInvestAssetsCfgForm : public TDictEditorForm {
    Q_OBJECT
public:
    explicit TInvestAssetsCfgForm(QWidget* parent = nullptr);
};
