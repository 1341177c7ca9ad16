#pragma once
// The one code path of the two sale windows (physical assets, investments):
// an existing-asset window whose inputs are the quantity and value sold and
// the receiving money asset. TSeqFixedSellForm and TSeqInvestSellForm differ
// only in their SellKind and layout.

#include "bookkeeping/SeqExistAssetsFrm.h"

class TCurrencyEdit;

// What tells the two sale windows apart.
struct SellKind {
    int seqType = 0;            // 17 or 19
    ExistAssetsSetup setup;     // picker kind, panel query, dictionaries
    bool loanControls = false;  // the physical window switches the six loan controls
    bool wholeItem33 = false;   // the investment window sells item 33 whole
};

class TSeqSellForm : public TSeqExistAssetsForm {
    Q_OBJECT
public:
    ~TSeqSellForm() override;

    TCurrencyEdit* ESellCount = nullptr;   // q
    TCurrencyEdit* ESellValue = nullptr;   // v
    TCurrencyEdit* ESellPrice = nullptr;   // p, read-only: v / q rounded
    // CBPayAssets (the existing-asset window's) is "收入资产:".

    void SpAddClick() override;
    void SpCancelClick() override;
    void ESellCountChange();
    void ESellValueChange();

protected:
    explicit TSeqSellForm(QWidget* parent = nullptr);
    // FormCreate, after setupUi; false when a control is missing.
    bool SellCreate(const SellKind& kind);
    void AssetChosen() override;
    void BookChangedElsewhere() override;

private:
    void ResetInput();
    bool CheckInput();
    void updatePrice();
    void applyWholeItem();

    SellKind kind_;
};
