/*
 * Books one income: the amount is added to the balance of the chosen money asset and filed under
 * an income type and a statistics type. SpAddClick leads from the input checks through the id, the
 * balance, the confirmation and the safety copy to WriteMoneyIn. The balance beside the combo is
 * refreshed by CBToBookChange on a user's choice and set directly after a saved entry.
 */
#include "bookkeeping/SeqMoneyInFrm.h"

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
#include "ui_SeqMoneyInFrm.h"

TSeqMoneyInForm::TSeqMoneyInForm(QWidget* parent)
    : TSeqBaseForm(parent), ui(std::make_unique<Ui::TSeqMoneyInForm>()) {
    ui->setupUi(this);
    EAmount = ui->EAmount;
    CBPayType = ui->CBPayType;
    CBToBook = ui->CBToBook;
    EToBook = ui->EToBook;
    CBStatType = ui->CBStatType;
    SpeedButton1 = ui->SpeedButton1;
    FormCreate();
}

TSeqMoneyInForm::~TSeqMoneyInForm() = default;

void TSeqMoneyInForm::FormCreate() {
    if (!FrameCreate()) return;
    EAmount->setText(QStringLiteral("0"));
    db::Query& q = QvModel->AdQuery;
    LoadDictToAttachCombo(codes::kDictIncomeType, false, q, CBPayType);
    SelectFirst(CBPayType);
    LoadDictToAttachCombo(codes::kDictStatType, false, q, CBStatType);
    // Found by its text 正常, so the default does not hang on the order of the dictionary.
    SelectAttachComboItem(CBStatType, QStringLiteral("正常"), false);
    LoadAssetsToAttachCombo(codes::kAssetMoney, false, q, CBToBook);
    SelectFirst(CBToBook);
    // The selection above was made in code and emits no activated signal, hence the direct call.
    CBToBookChange();

    connect(CBToBook, &QComboBox::activated, this, &TSeqMoneyInForm::CBToBookChange);
    WatchBalanceDisplay(CBToBook, EToBook);
    connect(SpeedButton1, &QAbstractButton::clicked, this, &TSeqMoneyInForm::SpeedButton1Click);
}

void TSeqMoneyInForm::SpAddClick() {
    // check
    if (!CheckAmountEntry(EAmount)) return;
    if (!CheckComboText(CBPayType, QStringLiteral("请选择收入类型"))) return;
    if (!CheckComboText(CBToBook, QStringLiteral("请选择收入资产"))) return;
    if (!CheckComboText(CBOperator, QStringLiteral("请选择家庭成员"))) return;
    if (!CheckComboText(CBStatType, QStringLiteral("请选择统计类型"))) return;

    // collect
    MoneyBooking b = CollectMoneyBooking();
    b.amount = EAmount->text();
    b.payType = ComboCode(CBPayType);
    b.toAssets = ComboCode(CBToBook);
    b.statType = ComboCode(CBStatType);

    // ids and balances: before the confirmation, so a No leaves the id used
    if (!DrawSeqId(b.seqId)) return;
    double balance = 0;
    if (!ReadBalance(CBToBook, balance)) return;
    // The new balance is a finished total: 1200.50 plus an income of 300 is passed on as 1500.50.
    b.toNewBalance = balance + b.amount.toDouble();

    if (!ConfirmSave()) return;
    // The copy is taken after the id was drawn, unlike in the transfer window, so a restore does
    // not hand this id out again.
    if (!TakeSafetyCopy()) return;

    bool restore = false;
    const QString err = WriteMoneyIn(*QvModel, b, restore);
    if (!err.isEmpty()) {
        // The inputs are kept, so the entry can be tried again.
        ReportWriteFailure(err, restore);
        return;
    }

    ShowSuccess(QStringLiteral("收入录入成功!"));
    // Type, asset and statistics type stay chosen for a run of similar entries.
    EAmount->setText(QStringLiteral("0"));
    // Selected, so that the next amount typed replaces the "0"; the window may
    // get its focus back only after the message has gone.
    EAmount->setFocus();
    EAmount->selectAll();
    MDesc->clear();
    EToBook->setText(db::FormatGeneral(b.toNewBalance));
    ClearOperator();
}

void TSeqMoneyInForm::SpCancelClick() {
    EAmount->setText(QStringLiteral("0"));
    SelectFirst(CBPayType);
    ClearOperator();
    SelectAttachComboItem(CBStatType, QStringLiteral("正常"), false);
    SelectFirst(CBToBook);
    CBToBookChange();
    EAmount->setFocus();
    EAmount->selectAll();
}

void TSeqMoneyInForm::CBToBookChange() { RefreshBalanceDisplay(CBToBook, EToBook); }

void TSeqMoneyInForm::SpeedButton1Click() { MoneyAssetButton(CBToBook, EToBook); }
