#pragma once
// "实物类资产记帐－其他收益": books other income of a physical asset already in
// the register (journal kind 21), paid into a money asset; it raises the
// asset's other income and so its gain. An MDI child (opened through
// ShowMdiChild); frees itself when closed.

#include <memory>

#include "bookkeeping/SeqExistAssetsFrm.h"

class TCurrencyEdit;

namespace Ui {
class TSeqFixedInComeForm;
}

class TSeqFixedInComeForm : public TSeqExistAssetsForm {
    Q_OBJECT
public:
    explicit TSeqFixedInComeForm(QWidget* parent = nullptr);
    ~TSeqFixedInComeForm() override;

    // The window's own controls (owned by its layout).
    QWidget* GbIn = nullptr;                  // the inputs, disabled until an asset is chosen
    TAttachComboBox* CBInComeType = nullptr;  // dictionary 21
    TCurrencyEdit* ESellValue = nullptr;      // the income X

    void SpAddClick() override;
    void SpCancelClick() override;

protected:
    void AssetChosen() override;

private:
    void FormCreate();
    void ResetInput();
    bool CheckInput();

    std::unique_ptr<Ui::TSeqFixedInComeForm> ui;
};
