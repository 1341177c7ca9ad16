#pragma once
// "实物类资产记帐－买入": the purchase of a physical asset, paid in full, owned
// before the bookkeeping began, or with a down payment and a bank loan (which
// creates a loan asset). An MDI child (opened through ShowMdiChild); frees
// itself when closed.

#include <memory>

#include "bookkeeping/SeqBaseFrm.h"

class QLabel;
class TCurrencyEdit;
struct FixedInBooking;

namespace Ui {
class TSeqFixedInForm;
}

class TSeqFixedInForm : public TSeqBaseForm {
    Q_OBJECT
public:
    explicit TSeqFixedInForm(QWidget* parent = nullptr);
    ~TSeqFixedInForm() override;

    // The window's own controls (owned by its layout).
    TAttachComboBox* CBAccbkItem = nullptr;
    QLineEdit* EName = nullptr;
    QLineEdit* EAssetsNbr = nullptr;
    TAttachComboBox* CBUnit = nullptr;
    TCurrencyEdit* EBuyCountAll = nullptr;
    TCurrencyEdit* EBuyCostPrice = nullptr;  // read-only: total / quantity
    TCurrencyEdit* EPriceNow = nullptr;
    TCurrencyEdit* EBuyChargeAll = nullptr;
    TCurrencyEdit* EBalance = nullptr;  // read-only: quantity * current price
    TAttachComboBox* CBPayType = nullptr;
    TCurrencyEdit* EPayFirst = nullptr;
    TAttachComboBox* CBPayAssets = nullptr;
    TCurrencyEdit* EPayAssetsBlc = nullptr;
    QAbstractButton* SpAddPay = nullptr;
    TCurrencyEdit* EPayBorrow = nullptr;
    TAttachComboBox* CBBank = nullptr;
    QLineEdit* EBorrAssetsLink = nullptr;
    QLineEdit* EBorrAssetsName = nullptr;

    void SpAddClick() override;
    void SpCancelClick() override;
    void SpAddPayClick();
    void CBPayAssetsChange();
    void CBPayTypeChange();
    void CBBankChange();
    void EAssetsNbrChange();
    void EBuyCountAllChange();
    void EBuyChargeAllChange();
    void EPriceNowChange();
    void EPayFirstChange();
    void EPayBorrowChange();
    void EBuyCountAllExit();

private:
    void FormCreate();
    void ResetInput();
    bool CheckInput();
    void quantityOrTotalChanged();
    void deriveLoanName(bool bankChanged);
    void takeAmounts();
    bool refuse(const QString& text, QWidget* focus);
    FixedInBooking collect() const;

    std::unique_ptr<Ui::TSeqFixedInForm> ui;
};
