#pragma once
// "实物类资产交易类型配置": the dictionary editor of the additional-payment types, units and income
// types of physical assets.

#include "admin/DictEditor.h"

class TFixedAssetsCfgForm : public TDictEditorForm {
    Q_OBJECT
public:
    explicit TFixedAssetsCfgForm(QWidget* parent = nullptr);
};
