/*
 * Moves an amount between two money assets as one journal entry. FormCreate fills both combos with
 * the same list of money assets and shows the balance of each; SpAddClick checks the inputs, takes
 * the safety copy, draws the id, works out both new balances, asks for confirmation and passes a
 * MoneyBooking to WriteMoneyChg. After a success the window stays ready for the next transfer with
 * the assets still chosen.
 */
#include "bookkeeping/SeqMoneyChgFrm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/BookingWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "platform/db/NumberText.h"
#include "platform/ui/CurrencyEdit.h"
#include "ui_SeqMoneyChgFrm.h"

TSeqMoneyChgForm::TSeqMoneyChgForm(QWidget* parent)
    : TSeqBaseForm(parent), ui(std::make_unique<Ui::TSeqMoneyChgForm>()) {
    ui->setupUi(this);
    EAmount = ui->EAmount;
    CBPayType = ui->CBPayType;
    CBFromBook = ui->CBFromBook;
    EFromBook = ui->EFromBook;
    CBToBook = ui->CBToBook;
    EToBook = ui->EToBook;
    SpeedButton1 = ui->SpeedButton1;
    SpeedButton3 = ui->SpeedButton3;
    FormCreate();
}

TSeqMoneyChgForm::~TSeqMoneyChgForm() = default;

void TSeqMoneyChgForm::FormCreate() {
    if (!FrameCreate()) return;
    EAmount->setText(QStringLiteral("0"));
    db::Query& q = QvModel->AdQuery;
    LoadDictToAttachCombo(codes::kDictTransferType, false, q, CBPayType);
    SelectFirst(CBPayType);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBFromBook);
    SelectFirst(CBFromBook);
    // Selecting an item in code does not emit activated, so the balance beside it is filled by a
    // direct call.
    CBFromBookChange();
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBToBook);
    SelectFirst(CBToBook);
    CBToBookChange();

    connect(CBFromBook, &QComboBox::activated, this, &TSeqMoneyChgForm::CBFromBookChange);
    connect(CBToBook, &QComboBox::activated, this, &TSeqMoneyChgForm::CBToBookChange);
    WatchBalanceDisplay(CBFromBook, EFromBook);
    WatchBalanceDisplay(CBToBook, EToBook);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TSeqMoneyChgForm::SpeedButton1Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TSeqMoneyChgForm::SpeedButton3Click);
}

void TSeqMoneyChgForm::SpAddClick() {
    // check
    if (!CheckAmountEntry(EAmount)) return;
    if (!CheckComboText(CBPayType, QStringLiteral("请选择转帐类型"))) return;
    if (!CheckComboText(CBFromBook, QStringLiteral("请选择转出资产"))) return;
    if (!CheckComboText(CBToBook, QStringLiteral("请选择转入资产"))) return;
    // One asset on both sides would get two conflicting results: from 500, a transfer of 50 gives
    // 450 as source and 550 as target.
    if (ComboCode(CBFromBook) == ComboCode(CBToBook)) {
        CBToBook->setFocus();
        ShowMsg(1, QStringLiteral("转出资产和转入资产相同，请重新选择"));
        return;
    }
    if (!CheckComboText(CBOperator, QStringLiteral("请选择家庭成员"))) return;

    // collect
    MoneyBooking b = CollectMoneyBooking();
    b.amount = EAmount->text();
    b.payType = ComboCode(CBPayType);
    b.fromAssets = ComboCode(CBFromBook);
    b.toAssets = ComboCode(CBToBook);
    // The window offers no choice of statistics type, so a transfer carries the fixed value 0.
    b.statType = QStringLiteral("0");

    // The copy comes before the id here, so a restore hands the id out again.
    if (!TakeSafetyCopy()) return;

    if (!DrawSeqId(b.seqId)) return;
    double fromBalance = 0;
    if (!ReadBalance(CBFromBook, fromBalance)) return;
    double toBalance = 0;
    if (!ReadBalance(CBToBook, toBalance)) return;
    const double amount = b.amount.toDouble();
    // Both balances are passed on as finished totals, not as differences: 500 and 200 with an
    // amount of 50 become 450 and 250.
    b.fromNewBalance = fromBalance - amount;
    b.toNewBalance = toBalance + amount;

    // A No ends here with the copy taken and the id drawn, while the inputs stay as they were.
    if (!ConfirmSave()) return;

    bool restore = false;
    const QString err = WriteMoneyChg(*QvModel, b, restore);
    if (!err.isEmpty()) {
        // The copy was taken before the id was drawn: a restore hands it out again.
        ReportWriteFailure(err, restore);
        return;
    }

    ShowSuccess(QStringLiteral("转帐录入成功!"));
    EAmount->setText(QStringLiteral("0"));
    // Selected, so that the next amount typed replaces the "0"; the window may
    // get its focus back only after the message has gone.
    EAmount->setFocus();
    EAmount->selectAll();
    MDesc->clear();
    // Shows the totals just booked without reading them again.
    EFromBook->setText(db::FormatGeneral(b.fromNewBalance));
    EToBook->setText(db::FormatGeneral(b.toNewBalance));
    ClearOperator();
}

void TSeqMoneyChgForm::SpCancelClick() {
    EAmount->setText(QStringLiteral("0"));
    SelectFirst(CBPayType);
    ClearOperator();
    SelectFirst(CBFromBook);
    CBFromBookChange();
    SelectFirst(CBToBook);
    CBToBookChange();
    EAmount->setFocus();
    EAmount->selectAll();
}

void TSeqMoneyChgForm::CBFromBookChange() { RefreshBalanceDisplay(CBFromBook, EFromBook); }

void TSeqMoneyChgForm::CBToBookChange() { RefreshBalanceDisplay(CBToBook, EToBook); }

void TSeqMoneyChgForm::SpeedButton1Click() {
    // The pair that is to get the new asset goes first. The other pair comes along because both
    // combos list the same money assets.
    MoneyAssetButton(CBToBook, EToBook, CBFromBook, EFromBook);
}

void TSeqMoneyChgForm::SpeedButton3Click() {
    MoneyAssetButton(CBFromBook, EFromBook, CBToBook, EToBook);
}
