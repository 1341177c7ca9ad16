#pragma once
// "货币类资产记帐－收入": books an income (journal kind 11) into one money
// asset. An MDI child (opened through ShowMdiChild); frees itself when closed.

#include <memory>

#include "bookkeeping/SeqBaseFrm.h"

class QLineEdit;
class TCurrencyEdit;

namespace Ui {
class TSeqMoneyInForm;
}

class TSeqMoneyInForm : public TSeqBaseForm {
    Q_OBJECT
public:
    explicit TSeqMoneyInForm(QWidget* parent = nullptr);
    ~TSeqMoneyInForm() override;

    // The window's own controls (owned by its layout).
    TCurrencyEdit* EAmount = nullptr;
    TAttachComboBox* CBPayType = nullptr;
    TAttachComboBox* CBToBook = nullptr;
    QLineEdit* EToBook = nullptr;  // balance of CBToBook
    TAttachComboBox* CBStatType = nullptr;
    QAbstractButton* SpeedButton1 = nullptr;

    void SpAddClick() override;
    void SpCancelClick() override;
    void CBToBookChange();
    void SpeedButton1Click();

private:
    void FormCreate();

    std::unique_ptr<Ui::TSeqMoneyInForm> ui;
};
