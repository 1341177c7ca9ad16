#pragma once
// "资产科目配置": the account-book items (the categories of assets). Adds
// items, renames and deletes the items that are not system items (codes of
// fewer than 3 digits). An item's kind is chosen once, when it is added.
// Administrator only; statements on QvModel->AdQuery.

#include <QString>
#include <memory>

#include "admin/GridEditor.h"

namespace Ui {
class AccbkItemMgr;
}

class TAccbkItemMgr : public TGridEditorForm {
    Q_OBJECT
public:
    explicit TAccbkItemMgr(QWidget* parent = nullptr);
    ~TAccbkItemMgr() override;

    bool FAddMode = false;
    QString FTypeMap;  // "name:code,..." of dictionary 1

public slots:
    void SpSelectClick();
    void AccbkItemSgClick();
    void AccbkItemSgDblClick();
    void SpAddClick();
    void SpModifyClick();
    void SpSaveClick();
    void SpDelClick();
    void SpOutClick();

protected:
    void SelectionRule() override { AccbkItemSgClick(); }
    void RowDoubleClick() override { AccbkItemSgDblClick(); }

private:
    void ItemWriteToSg_Add(const QString& code, const QString& name, const QString& kindName);
    void ItemWriteToSg_Update(const QString& name);

    std::unique_ptr<Ui::AccbkItemMgr> ui;
};
