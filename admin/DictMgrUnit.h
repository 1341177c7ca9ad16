#pragma once
// "收支类型配置": the dictionary editor of the income, expense and transfer types.

#include "admin/DictEditor.h"

class TDictMgr : public TDictEditorForm {
    Q_OBJECT
public:
    explicit TDictMgr(QWidget* parent = nullptr);
};
