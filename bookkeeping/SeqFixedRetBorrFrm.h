#pragma once
// "实物类资产记帐－还贷款": books a repayment of the bank loan with which a
// physical asset was bought (journal kind 20), paid from a money asset, and
// optionally closes the loan. The picker offers only assets whose loan is
// outstanding, sold-out ones included (a sale leaves the loan as it was). An
// MDI child (opened through ShowMdiChild); frees itself when
// closed.

#include <memory>

#include "bookkeeping/SeqExistAssetsFrm.h"

class QCheckBox;
class TCurrencyEdit;

namespace Ui {
class TSeqFixedRetBorrForm;
}

class TSeqFixedRetBorrForm : public TSeqExistAssetsForm {
    Q_OBJECT
public:
    explicit TSeqFixedRetBorrForm(QWidget* parent = nullptr);
    ~TSeqFixedRetBorrForm() override;

    // The window's own controls (owned by its layout).
    TCurrencyEdit* EReturnBorrow = nullptr;
    QCheckBox* CHBIsAll = nullptr;

    void SpAddClick() override;
    void SpCancelClick() override;

protected:
    void SetPickerFilters(TSelectAssetsForm& picker) const override;
    void AssetChosen() override;
    void AssetLookupFailed() override;

private:
    void AmountByChoice(bool row);
    void FormCreate();
    void ResetInput();
    bool CheckInput();

    std::unique_ptr<Ui::TSeqFixedRetBorrForm> ui;
};
