#pragma once
// "实物类资产记帐－附加支付": books a further payment on a physical asset
// already in the register (journal kind 16), paid from a money asset. It
// raises the asset's additional-payment total and total paid, and so its cost
// price and gain. An MDI child (opened through ShowMdiChild); frees itself
// when closed.

#include <memory>

#include "bookkeeping/SeqExistAssetsFrm.h"

class TCurrencyEdit;

namespace Ui {
class TSeqFixedAddPayForm;
}

class TSeqFixedAddPayForm : public TSeqExistAssetsForm {
    Q_OBJECT
public:
    explicit TSeqFixedAddPayForm(QWidget* parent = nullptr);
    ~TSeqFixedAddPayForm() override;

    // The window's own controls (owned by its layout).
    TAttachComboBox* CBPayType = nullptr;  // dictionary 16
    TCurrencyEdit* EBuyAddCharge = nullptr;

    void SpAddClick() override;
    void SpCancelClick() override;

protected:
    void AssetChosen() override;
    void AssetLookupFailed() override;

private:
    void AmountByChoice(bool row);
    void FormCreate();
    void ResetInput();
    bool CheckInput();

    std::unique_ptr<Ui::TSeqFixedAddPayForm> ui;
};
