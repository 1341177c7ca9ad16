/*
 * Books one expense, the counterpart of the income window: the amount is taken off the balance of
 * the chosen money asset. FormCreate loads expense types, statistics types and money assets, then
 * connects the balance display. SpAddClick stops at the first missing input, otherwise draws the
 * id, computes the new balance, confirms, copies and calls WriteMoneyOut; after a write without an
 * error text it clears the amount for the next entry.
 */
#include "bookkeeping/SeqMoneyOutFrm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/BookingWrites.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/QuvanFun.h"
#include "platform/db/NumberText.h"
#include "platform/ui/CurrencyEdit.h"
#include "ui_SeqMoneyOutFrm.h"

TSeqMoneyOutForm::TSeqMoneyOutForm(QWidget* parent)
    : TSeqBaseForm(parent), ui(std::make_unique<Ui::TSeqMoneyOutForm>()) {
    ui->setupUi(this);
    EAmount = ui->EAmount;
    CBPayType = ui->CBPayType;
    CBFromBook = ui->CBFromBook;
    EFromBook = ui->EFromBook;
    CBStatType = ui->CBStatType;
    SpeedButton1 = ui->SpeedButton1;
    FormCreate();
}

TSeqMoneyOutForm::~TSeqMoneyOutForm() = default;

void TSeqMoneyOutForm::FormCreate() {
    if (!FrameCreate()) return;
    EAmount->setText(QStringLiteral("0"));
    db::Query& q = QvModel->AdQuery;
    LoadDictToAttachCombo(codes::kDictExpenseType, false, q, CBPayType);
    SelectFirst(CBPayType);
    LoadDictToAttachCombo(codes::kDictStatType, false, q, CBStatType);
    // The default is looked up by its text, whatever its place in the dictionary.
    SelectAttachComboItem(CBStatType, QStringLiteral("正常"), false);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBFromBook);
    SelectFirst(CBFromBook);
    CBFromBookChange();

    connect(CBFromBook, &QComboBox::activated, this, &TSeqMoneyOutForm::CBFromBookChange);
    WatchBalanceDisplay(CBFromBook, EFromBook);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TSeqMoneyOutForm::SpeedButton1Click);
}

void TSeqMoneyOutForm::SpAddClick() {
    // check
    if (!CheckAmountEntry(EAmount)) return;
    if (!CheckComboText(CBPayType, QStringLiteral("请选择支出类型"))) return;
    if (!CheckComboText(CBFromBook, QStringLiteral("请选择支出资产"))) return;
    if (!CheckComboText(CBOperator, QStringLiteral("请选择家庭成员"))) return;
    if (!CheckComboText(CBStatType, QStringLiteral("请选择统计类型"))) return;

    // collect
    MoneyBooking b = CollectMoneyBooking();
    // The text goes into the booking as it stands in the control; the number is taken from it
    // further down, after CheckAmountEntry has accepted it.
    b.amount = EAmount->text();
    b.payType = ComboCode(CBPayType);
    b.fromAssets = ComboCode(CBFromBook);
    b.statType = ComboCode(CBStatType);

    // ids and balances: before the confirmation, so a No leaves the id used
    if (!DrawSeqId(b.seqId)) return;
    double balance = 0;
    if (!ReadBalance(CBFromBook, balance)) return;
    // An expense of 80 from a balance of 300 is passed on as the new total 220, not as a
    // difference.
    b.fromNewBalance = balance - b.amount.toDouble();

    if (!ConfirmSave()) return;
    // Reached only after a Yes, so a refused entry leaves no copy behind. The id is already drawn
    // at this point, so a restore keeps it used.
    if (!TakeSafetyCopy()) return;

    bool restore = false;
    const QString err = WriteMoneyOut(*QvModel, b, restore);
    if (!err.isEmpty()) {
        ReportWriteFailure(err, restore);
        return;
    }

    ShowSuccess(QStringLiteral("支出录入成功!"));
    EAmount->setText(QStringLiteral("0"));
    // Selected, so that the next amount typed replaces the "0"; the window may
    // get its focus back only after the message has gone.
    EAmount->setFocus();
    EAmount->selectAll();
    MDesc->clear();
    EFromBook->setText(db::FormatGeneral(b.fromNewBalance));
    ClearOperator();
}

void TSeqMoneyOutForm::SpCancelClick() {
    EAmount->setText(QStringLiteral("0"));
    SelectFirst(CBPayType);
    ClearOperator();
    SelectAttachComboItem(CBStatType, QStringLiteral("正常"), false);
    SelectFirst(CBFromBook);
    // Refreshes the balance for the asset just selected, as a selection made in code emits no
    // activated signal.
    CBFromBookChange();
    EAmount->setFocus();
    EAmount->selectAll();
}

void TSeqMoneyOutForm::CBFromBookChange() { RefreshBalanceDisplay(CBFromBook, EFromBook); }

void TSeqMoneyOutForm::SpeedButton1Click() { MoneyAssetButton(CBFromBook, EFromBook); }
