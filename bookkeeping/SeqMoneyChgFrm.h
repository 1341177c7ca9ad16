#pragma once
// "货币类资产记帐－转帐": books a transfer (journal kind 13) from one money
// asset to another. An MDI child (opened through ShowMdiChild); frees itself
// when closed.

#include <memory>

#include "bookkeeping/SeqBaseFrm.h"

class QLineEdit;
class TCurrencyEdit;

namespace Ui {
class TSeqMoneyChgForm;
}

class TSeqMoneyChgForm : public TSeqBaseForm {
    Q_OBJECT
public:
    explicit TSeqMoneyChgForm(QWidget* parent = nullptr);
    ~TSeqMoneyChgForm() override;

    // The window's own controls (owned by its layout).
    TCurrencyEdit* EAmount = nullptr;
    TAttachComboBox* CBPayType = nullptr;
    TAttachComboBox* CBFromBook = nullptr;
    QLineEdit* EFromBook = nullptr;  // balance of CBFromBook
    TAttachComboBox* CBToBook = nullptr;
    QLineEdit* EToBook = nullptr;             // balance of CBToBook
    QAbstractButton* SpeedButton1 = nullptr;  // creates an asset for CBToBook
    QAbstractButton* SpeedButton3 = nullptr;  // creates an asset for CBFromBook

    void SpAddClick() override;
    void SpCancelClick() override;
    void CBFromBookChange();
    void CBToBookChange();
    void SpeedButton1Click();
    void SpeedButton3Click();

private:
    void FormCreate();

    std::unique_ptr<Ui::TSeqMoneyChgForm> ui;
};
