#pragma once
// "银行配置": the banks that a loan names as lender. Adds banks, renames and
// deletes the banks that are not system banks (bank_id below 1000) and sets
// the display order of the list. Administrator only; statements on
// QvModel->AdQuery.

#include <memory>

#include "admin/GridEditor.h"

namespace Ui {
class BankCfgForm;
}

class TBankCfgForm : public TGridEditorForm {
    Q_OBJECT
public:
    explicit TBankCfgForm(QWidget* parent = nullptr);
    ~TBankCfgForm() override;

    bool FAddMode = false;

public slots:
    void SpSelectClick();
    void BankSgClick();
    void BankSgDblClick();
    void SpAddClick();
    void SpSaveClick();
    void SpDelClick();
    void SpUpClick();
    void SpDownClick();
    void SpOutClick();

protected:
    void SelectionRule() override { BankSgClick(); }
    void RowDoubleClick() override { BankSgDblClick(); }
    void showEvent(QShowEvent* event) override;

private:
    void BankQueryToSg();
    void DictWriteToSg_Update(const QString& name);
    void Move(int otherRow);

    bool shown_ = false;
    std::unique_ptr<Ui::BankCfgForm> ui;
};
