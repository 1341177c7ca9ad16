#pragma once
// "货币类资产记帐－支出": books an expense (journal kind 12) from one money
// asset. An MDI child (opened through ShowMdiChild); frees itself when closed.

#include <memory>

#include "bookkeeping/SeqBaseFrm.h"

class QLineEdit;
class TCurrencyEdit;

namespace Ui {
class TSeqMoneyOutForm;
}

class TSeqMoneyOutForm : public TSeqBaseForm {
    Q_OBJECT
public:
    explicit TSeqMoneyOutForm(QWidget* parent = nullptr);
    ~TSeqMoneyOutForm() override;

    // The window's own controls (owned by its layout).
    TCurrencyEdit* EAmount = nullptr;
    TAttachComboBox* CBPayType = nullptr;
    TAttachComboBox* CBFromBook = nullptr;
    QLineEdit* EFromBook = nullptr;  // balance of CBFromBook
    TAttachComboBox* CBStatType = nullptr;
    QAbstractButton* SpeedButton1 = nullptr;

    void SpAddClick() override;
    void SpCancelClick() override;
    void CBFromBookChange();
    void SpeedButton1Click();

private:
    void FormCreate();

    std::unique_ptr<Ui::TSeqMoneyOutForm> ui;
};
