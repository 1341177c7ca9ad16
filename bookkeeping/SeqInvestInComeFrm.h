#pragma once
// "投资类资产记帐－其他收益": books income of an investment already in the
// register (journal kind 22), either paid in cash into a money asset (income
// mode 1) or received as further units at a unit price (mode 2). An MDI child
// (opened through ShowMdiChild); frees itself when closed.

#include <memory>

#include "bookkeeping/SeqExistAssetsFrm.h"

class TCurrencyEdit;
class TDataEdit;

namespace Ui {
class TSeqInvestInComeForm;
}

class TSeqInvestInComeForm : public TSeqExistAssetsForm {
    Q_OBJECT
public:
    explicit TSeqInvestInComeForm(QWidget* parent = nullptr);
    ~TSeqInvestInComeForm() override;

    // The window's own controls (owned by its layout).
    QWidget* GbIn = nullptr;                  // the inputs, disabled until an asset is chosen
    TAttachComboBox* CBInComeType = nullptr;  // dictionary 22
    TAttachComboBox* CBInComeMode = nullptr;  // dictionary 1001
    TCurrencyEdit* EInComeValue = nullptr;    // V
    TCurrencyEdit* EInComeCount = nullptr;    // n (units)
    TDataEdit* EInComeUnit = nullptr;         // the unit name beside n
    TCurrencyEdit* ECurrPrice = nullptr;      // p (units)
    // CBPayAssets (the existing-asset window's) is the receiving asset (cash).

    void SpAddClick() override;
    void SpCancelClick() override;
    void CBInComeModeChange();
    void EInComeCountChange();
    void ECurrPriceChange();

protected:
    void AssetChosen() override;

private:
    void FormCreate();
    void ResetInput();
    bool CheckInput();
    QString ModeCode() const;
    void ShowControls(const QStringList& names, bool visible);

    std::unique_ptr<Ui::TSeqInvestInComeForm> ui;
};
