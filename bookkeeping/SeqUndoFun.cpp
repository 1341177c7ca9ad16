/*
 * Takes back one journal row: UndoPaymentSeq makes the safety copy, finds the reversal for the
 * row's kind in kDispatch, runs it and deletes the row, all through one TBookingWrite. The
 * reversals defined here correct money balances only; those for asset bookings come from
 * AssetUndoFun.h and plug into the same table. A reversal reports success as a bool and shows its
 * own messages, so the command adds a message only for the delete and commit.
 */
#include "bookkeeping/SeqUndoFun.h"

#include <iterator>

#include "bookkeeping/AssetUndoFun.h"
#include "bookkeeping/BookingWrites.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompter.h"

namespace {

const QChar kQuote = QLatin1Char('"');

// No is the default answer, so a stray Enter does not undo a booking.
bool confirm(QWidget* parent, const QString& text) {
    return ui::Question(parent, QStringLiteral("提示"), text, ui::Default::No);
}

// GetAssetsBalance on AdQuery; a failure is shown and ends the reversal.
bool readBalance(TBookingWrite& write, const QString& assetsId, double& balance) {
    QString err;
    // GetAssetsBalance returns 0 for success, not a count or a boolean. The query runs on the
    // AdQuery of the write's own model.
    if (GetAssetsBalance(write.Model().AdQuery, assetsId, balance, err) == 0) return true;
    ShowMsg(2, QStringLiteral("查询资产错误,") + err);
    return false;
}

// stepText names the step for the error that write.Error() returns when the update fails.
bool updateBalance(TBookingWrite& write, const QString& stepText, const QString& assetsId,
                   double balance) {
    if (write.UpdateBalance(stepText, assetsId, balance)) return true;
    ShowMsg(2, write.Error());
    return false;
}

// "确认要取消"<kind>"记帐流水吗？" followed by the asset part.
QString question(const QString& kind, const QString& assets) {
    return QStringLiteral("确认要取消") + kQuote + kind + kQuote + QStringLiteral("记帐流水吗？") +
           assets;
}

// The purchase reversal is told which of the purchase's two rows it undoes.
bool undoFixedInOfRow(TBookingWrite& write, const UndoRow& row, QWidget* parent) {
    return UndoFixedIn(write, row, row.seqType, parent);
}

// One entry for each kind that can be undone; a kind without an entry ends as NotStarted. Both
// fixed purchase kinds lead to the same adapter, which passes on the row's own kind.
const UndoDispatch kDispatch[] = {
    {codes::kSeqIncome, "UndoMoneyIn", &UndoMoneyIn},
    {codes::kSeqExpense, "UndoMoneyOut", &UndoMoneyOut},
    {codes::kSeqTransfer, "UndoMoneyChg", &UndoMoneyChg},
    {codes::kSeqFixedBuyPaid, "UndoFixedIn", &undoFixedInOfRow},
    {codes::kSeqFixedBuyLoan, "UndoFixedIn", &undoFixedInOfRow},
    {codes::kSeqFixedAddPay, "UndoFixedAddPay", &UndoFixedAddPay},
    {codes::kSeqFixedSell, "UndoFixedSell", &UndoFixedSell},
    {codes::kSeqInvestBuy, "UndoInvestIn", &UndoInvestIn},
    {codes::kSeqInvestSell, "UndoInvestSell", &UndoInvestSell},
    {codes::kSeqLoanRepay, "UndoFixedRetBorr", &UndoFixedRetBorr},
    {codes::kSeqFixedIncome, "UndoFixedInCome", &UndoFixedInCome},
    {codes::kSeqInvestIncome, "UndoInvestInCome", &UndoInvestInCome},
};

// The restore after a reversal or delete that did not complete; the
// transaction is rolled back by then (a copy is refused while one is open).
void restore() {
    QString err;
    if (!RestoreSafetyCopy(err)) ShowMsg(2, err);
}

}  // namespace

// ---- The list

UndoRow CurrentUndoRow(const db::Query& list) {
    // Copies the fields out of the query, so the result stays valid after the list moves or
    // closes. The two names serve the questions, while the ids drive the writes.
    UndoRow r;
    r.seqId = list.fieldByName(QStringLiteral("seq_id")).asInteger();
    r.seqType = list.fieldByName(QStringLiteral("seq_type")).asInteger();
    r.amount = list.fieldByName(QStringLiteral("amount")).asFloat();
    r.fromAssets = list.fieldByName(QStringLiteral("from_assets")).asString();
    r.toAssets = list.fieldByName(QStringLiteral("to_assets")).asString();
    r.currCount = list.fieldByName(QStringLiteral("curr_count")).asFloat();
    r.fromName = list.fieldByName(QStringLiteral("a1.assets_name")).asString();
    r.toName = list.fieldByName(QStringLiteral("a2.assets_name")).asString();
    return r;
}

bool QueryUndoList(TQvModel& model, const UndoFilter& f, QString& err) {
    // Rows of every statistics type are listed: the undo is not limited to
    // what the statistics count.
    return QueryPaymentSeq(model.ADUndoPaymentSeq, QString(), f.dateFrom, f.dateTo, f.seqType,
                           f.payType, QString(), QStringLiteral("0"), QString(), err);
}

// ---- The money reversals

bool UndoMoneyIn(TBookingWrite& write, const UndoRow& row, QWidget* parent) {
    // The balance is read before the question, so a failed read never asks the user anything.
    // Example: a balance of 500 with an income of 120 to take back becomes 380.
    double balance = 0;
    if (!readBalance(write, row.toAssets, balance)) return false;
    const double newBalance = balance - row.amount;
    if (!confirm(parent, question(QStringLiteral("收入"),
                                  QStringLiteral("收入资产为[") + row.toName + QLatin1Char(']'))))
        return false;
    return updateBalance(write, QStringLiteral("更新收入资产错误,"), row.toAssets, newBalance);
}

bool UndoMoneyOut(TBookingWrite& write, const UndoRow& row, QWidget* parent) {
    double balance = 0;
    if (!readBalance(write, row.fromAssets, balance)) return false;
    // The mirror of the income case: the money spent returns, so 380 with an expense of 120
    // becomes 500.
    const double newBalance = balance + row.amount;
    if (!confirm(parent, question(QStringLiteral("支出"),
                                  QStringLiteral("支出资产为[") + row.fromName + QLatin1Char(']'))))
        return false;
    return updateBalance(write, QStringLiteral("更新支出资产错误,"), row.fromAssets, newBalance);
}

// Reads both balances before asking or writing, so a failed read leaves both assets untouched.
// Example: for a transfer of 200, a source at 300 goes to 500 and a target at 700 goes to 500.
bool UndoMoneyChg(TBookingWrite& write, const UndoRow& row, QWidget* parent) {
    double fromBalance = 0;
    if (!readBalance(write, row.fromAssets, fromBalance)) return false;
    double toBalance = 0;
    if (!readBalance(write, row.toAssets, toBalance)) return false;
    const double fromNew = fromBalance + row.amount;
    const double toNew = toBalance - row.amount;
    if (!confirm(parent,
                 question(QStringLiteral("转帐"), QStringLiteral("转出资产为[") + row.fromName +
                                                      QStringLiteral("], 转入资产为[") +
                                                      row.toName + QLatin1Char(']'))))
        return false;
    // The second update runs only if the first succeeded. If the second fails, the first is still
    // uncommitted and is rolled back by UndoPaymentSeq leaving its write scope.
    return updateBalance(write, QStringLiteral("更新转出资产错误,"), row.fromAssets, fromNew) &&
           updateBalance(write, QStringLiteral("更新转入资产错误,"), row.toAssets, toNew);
}

// ---- Dispatch and the undo command

const UndoDispatch* FindUndoReversal(int seqType) {
    // The returned pointer refers to the static table, so the caller neither frees it nor has to
    // worry about its lifetime.
    for (const UndoDispatch& d : kDispatch)
        if (d.seqType == seqType) return &d;
    return nullptr;
}

// The order is fixed: copy, reversal, delete, commit. Since a reversal asks its question inside
// the transaction, a No takes the same way out as a failed step, through rollback and restore.
UndoOutcome UndoPaymentSeq(TQvModel& model, const UndoRow& row, QWidget* parent) {
    // The copy comes before the reversal asks anything.
    QString err;
    if (!SaveSafetyCopy(err)) {
        ShowMsg(2, err);
        return UndoOutcome::NotStarted;
    }
    const UndoDispatch* entry = FindUndoReversal(row.seqType);
    if (!entry) return UndoOutcome::NotStarted;  // nothing written, nothing to restore

    bool done = false;
    {
        TBookingWrite write(model);
        if (entry->reversal(write, row, parent)) {
            const QString step = QStringLiteral("记帐取消失败，删除记帐流水错误,");
            // Commit runs only after a successful delete, and done turns true only when both
            // succeed, so a reversed balance is never kept while its journal row remains.
            done = write.Exec(step, QStringLiteral("delete from payment_seq where seq_id=:seq_id"),
                              {{QStringLiteral(":seq_id"), row.seqId}}) &&
                   write.Commit(step);
            if (!done) ShowMsg(2, write.Error());
        }
        // Leaving the scope rolls back whatever was not committed.
    }
    if (!done) {
        restore();
        return UndoOutcome::NotUndone;
    }
    ShowMsg(0, QStringLiteral("记帐取消成功"));
    return UndoOutcome::Undone;
}

UndoOutcome UndoSeq(TQvModel& model, int seqId, QWidget* parent) {
    db::Query& list = model.ADUndoPaymentSeq;
    if (!list.active()) return UndoOutcome::NotStarted;
    const int column = list.fieldIndex(QStringLiteral("seq_id"));
    // Scans by row number without moving the current row until a match is found; setRecNo then
    // makes it current, because CurrentUndoRow reads from there.
    for (int r = 0; r < list.recordCount(); ++r) {
        if (db::Field(list.value(r, column)).asInteger() != seqId) continue;
        list.setRecNo(r);
        return UndoPaymentSeq(model, CurrentUndoRow(list), parent);
    }
    return UndoOutcome::NotStarted;
}
