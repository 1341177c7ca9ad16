#pragma once
// "家庭成员管理": the family members who log in. Lists, adds and edits members
// and deletes members who never booked anything and own no asset. Member 1
// is internal and never listed; the administrator 100000 is never deleted.
// Administrator only; statements on QvModel->AdQuery.
//
// The mode lives in the invisible EUserId: writable in add mode, read-only in
// modify mode.

#include <memory>

#include "admin/GridEditor.h"

namespace Ui {
class OperMgr;
}

class TOperMgr : public TGridEditorForm {
    Q_OBJECT
public:
    explicit TOperMgr(QWidget* parent = nullptr);
    ~TOperMgr() override;

public slots:
    void SpSelectClick();
    void OperatorSgClick();
    void OperatorSgDblClick();
    void SpAddClick();
    void SpModifyClick();
    void SpSaveClick();
    void SpDelClick();
    void SpOutClick();

protected:
    void SelectionRule() override { OperatorSgClick(); }
    void RowDoubleClick() override { OperatorSgDblClick(); }

private:
    void WriteToSg_Add(const QString& number, const QString& name, const QString& today);
    void WriteToSg_Update(const QString& name);
    void ShowRepeat(bool show);

    std::unique_ptr<Ui::OperMgr> ui;
};
