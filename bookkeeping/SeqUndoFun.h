#pragma once
// The undo of a journal row, without any window: the list of the undo window,
// the undo command (safety copy, reversal of the row's kind, delete of the
// row) and the reversal of each kind of booking.
//
// A reversal and the delete of the row run in one transaction (TBookingWrite)
// behind the safety copy, so an undo is all or nothing even when the process
// dies half-way; the safety copy is still taken and restored as the undo
// prescribes. The safety copy works on the process-wide data module, so the
// model passed in must be *QvModel. Questions and messages go through
// ui::prompter(). GUI thread only; nothing here throws.

#include <QString>

class QWidget;
class TBookingWrite;
class TQvModel;

namespace db {
class Query;
}

// The fields of one journal row that the undo reads from the list.
struct UndoRow {
    int seqId = 0;
    int seqType = 0;
    double amount = 0;
    QString fromAssets;  // ids as decimal text
    QString toAssets;
    double currCount = 0;
    QString fromName;  // "a1.assets_name"
    QString toName;    // "a2.assets_name"
};

// The current row of an open list (ADUndoPaymentSeq).
UndoRow CurrentUndoRow(const db::Query& list);

// The filters of the undo list; an empty kind or detail type is no filter.
struct UndoFilter {
    QString dateFrom;  // "yyyy-mm-dd", both ends included
    QString dateTo;
    QString seqType;
    QString payType;
};

// Opens model.ADUndoPaymentSeq on the rows of status 0 in the filter's range,
// of every statistics type and member. False: err = "查询记帐流水错误," + message
// and the list is closed.
bool QueryUndoList(TQvModel& model, const UndoFilter& filter, QString& err);

// ---- The reversals. Each reads what it needs, asks its question, writes
// through write (whose model it works on) and returns true when everything it
// had to write is written; false after No (no message), a refusal or a
// failed step (its message shown). It never deletes the row being undone.
// parent: the window the questions belong to (may be null).

// Income: to_assets := balance - amount.
bool UndoMoneyIn(TBookingWrite& write, const UndoRow& row, QWidget* parent = nullptr);
// Expense: from_assets := balance + amount.
bool UndoMoneyOut(TBookingWrite& write, const UndoRow& row, QWidget* parent = nullptr);
// Transfer: from_assets := balance + amount, then to_assets := balance - amount.
bool UndoMoneyChg(TBookingWrite& write, const UndoRow& row, QWidget* parent = nullptr);

using UndoReversal = bool (*)(TBookingWrite& write, const UndoRow& row, QWidget* parent);

// One entry of the dispatch by seq_type. The reversals of the asset bookings
// (14 to 22) are in AssetUndoFun.h.
struct UndoDispatch {
    int seqType;
    const char* name;
    UndoReversal reversal;
};

// The entry of a kind; null for a kind outside 11..22.
const UndoDispatch* FindUndoReversal(int seqType);

// ---- The undo command.
enum class UndoOutcome {
    NotStarted,  // the safety copy failed (shown) or the kind is unknown: list not run again
    Undone,      // reversal written, row deleted, "记帐取消成功" shown
    NotUndone,   // No, refusal or failure: the safety copy was restored
};

// Undoes row: safety copy, the reversal of its kind, delete of the row, all in
// one transaction; restores the safety copy when any of it does not complete.
// The caller runs the list again unless the result is NotStarted.
UndoOutcome UndoPaymentSeq(TQvModel& model, const UndoRow& row, QWidget* parent = nullptr);

// Undoes the row seqId of the open list model.ADUndoPaymentSeq (it becomes the
// current row), as the undo window does. NotStarted without anything shown
// when the list does not hold that row.
UndoOutcome UndoSeq(TQvModel& model, int seqId, QWidget* parent = nullptr);
