#pragma once
// "投资类资产记帐－买入": books the purchase of an investment (journal kind
// 18): a new one paid with money, one owned before the bookkeeping began
// (nothing paid), or an additional purchase of one already held, chosen with
// the asset picker. An MDI child (opened through ShowMdiChild); frees itself
// when closed.

#include <memory>

#include "bookkeeping/SeqBaseFrm.h"

class QLineEdit;
class TCurrencyEdit;
struct InvestInBooking;

namespace Ui {
class TSeqInvestInForm;
}

class TSeqInvestInForm : public TSeqBaseForm {
    Q_OBJECT
public:
    explicit TSeqInvestInForm(QWidget* parent = nullptr);
    ~TSeqInvestInForm() override;

    // The window's own controls (owned by its layout).
    TAttachComboBox* CBAccbkItem = nullptr;
    TAttachComboBox* CBPayType = nullptr;  // dictionary 133, the purchase method
    QAbstractButton* SpSelect = nullptr;
    QLineEdit* EName = nullptr;
    QLineEdit* EAssetsNbr = nullptr;
    QLineEdit* ECountNow = nullptr;  // current quantity of the chosen investment
    QLineEdit* EAssetsId = nullptr;  // hidden: the chosen investment, empty for none
    TAttachComboBox* CBUnit = nullptr;
    TCurrencyEdit* EBuyCountAll = nullptr;
    TCurrencyEdit* EBuyCostPrice = nullptr;
    TCurrencyEdit* EPriceNow = nullptr;
    TCurrencyEdit* EBuyChargeAll = nullptr;
    TCurrencyEdit* EBalance = nullptr;
    TAttachComboBox* CBPayAssets = nullptr;
    TCurrencyEdit* EPayAssetsBlc = nullptr;
    QAbstractButton* SpAddPay = nullptr;

    void SpAddClick() override;
    void SpCancelClick() override;
    void SpAddPayClick();
    void CBPayAssetsChange();
    void CBPayTypeChange();
    void CBAccbkItemChange();
    void SpSelectClick();
    void EBuyCountAllChange();
    void EBuyChargeAllChange();
    void EPriceNowChange();

private:
    void FormCreate();
    void ResetInput();
    bool CheckInput();
    // The code of the chosen method as a number; 0 when none is chosen.
    int PayCode() const;
    bool IsSingleUnitItem() const;  // item 33: a fixed quantity of one
    void ApplySingleUnitRule();
    void CollectBooking(InvestInBooking& b) const;

    std::unique_ptr<Ui::TSeqInvestInForm> ui;
};
