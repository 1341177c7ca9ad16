#pragma once
// The write step of a booking, without any window: the journal row, the
// balance update and the statements of income, expense and transfer. The
// windows check, collect, confirm and show messages; tests and the benchmark
// call these functions directly.
//
// A booking's statements run in one transaction on QvModel->ConnectQV (through
// ExecSql on AdQuery), committed only when all succeeded, so a failure leaves
// the database as it was before the write step. The safety copy is taken
// outside, before the write step, by the caller. GUI thread only; nothing
// here throws or shows anything (except GetNextSeqId, which shows its own
// failure, when a booking draws an id between two statements).

#include <QString>

#include "platform/db/Query.h"

class TQvModel;

// One row of payment_seq, inserted with its 15 values in column order.
// Numbers are the texts the window holds (for an amount entry the rounded
// text written back into the edit); codes and ids are decimal text.
struct JournalRow {
    int seqId = 0;
    QString seqDate;  // booking date "yyyy-mm-dd"
    QString amount = "0";
    QString payType = "0";
    QString fromAssets = "0";  // 0: no asset
    QString toAssets = "0";
    int seqType = 0;     // journal kind 11-22
    QString userId;      // the member chosen in CBOperator
    QString createDate;  // day of saving "yyyy-mm-dd"
    QString desc;        // as typed; empty is stored as NULL
    QString statType = "0";
    QString currCount = "0";
    QString currPrice = "0";
};

// The insert of one journal row: codes, ids and dates as text; the amount,
// quantity and price bound as the numbers their texts read as; desc bound.
QString JournalInsertSql(const JournalRow& row);
db::Params JournalInsertParams(const JournalRow& row);

// "update assets set balance=" + FormatGeneral(newBalance) + "  where assets_id=" + id.
// newBalance is the balance read at the click plus or minus the amount, not rounded.
QString BalanceUpdateSql(const QString& assetsId, double newBalance);

// The write step of one booking: statements in one transaction on the data
// module's ConnectQV, run on its AdQuery. The first Exec begins the
// transaction; Commit ends it; the destructor rolls back what is not
// committed. After the first failure every further call is refused.
class TBookingWrite {
public:
    explicit TBookingWrite(TQvModel& model);
    ~TBookingWrite();
    TBookingWrite(const TBookingWrite&) = delete;
    TBookingWrite& operator=(const TBookingWrite&) = delete;

    // Runs one statement. False: rolled back, Error() = stepText + the driver's
    // message (stepText is the step's fixed text ending in a comma).
    bool Exec(const QString& stepText, const QString& sql, const db::Params& params = {});
    // Runs one journal insert (JournalInsertSql/Params) as a step.
    bool InsertJournal(const QString& stepText, const JournalRow& row);
    // Runs one balance update (BalanceUpdateSql) as a step.
    bool UpdateBalance(const QString& stepText, const QString& assetsId, double newBalance);
    // A step between statements failed (an id, a balance read): rolls back and
    // records text as Error().
    void Fail(const QString& text);
    // A statement run just before the commit and reported as the commit's
    // failure; it does not count as a written step.
    void AddFinal(const QString& sql, const db::Params& params);
    // Commits. False: rolled back, Error() = stepText + the driver's message.
    bool Commit(const QString& stepText);

    TQvModel& Model() const { return model_; }
    const QString& Error() const { return error_; }
    bool Failed() const { return failed_; }
    // True when the failure came after the first statement had succeeded:
    // the booking's rule is then to restore the safety copy. A failure of the
    // first statement (or of opening the transaction) restores nothing.
    bool NeedsRestore() const { return failed_ && written_ > 0; }
    // Statements that succeeded so far (rolled back again on failure).
    int Written() const { return written_; }

private:
    void rollback();

    TQvModel& model_;
    QString error_;
    bool open_ = false;
    bool failed_ = false;
    int written_ = 0;
    QString finalSql_;
    db::Params finalParams_;
};

// A journal id from the counter whose increment goes into the booking's own
// transaction, so a booking commits once where it would commit twice. Every
// path that does not commit the booking writes the increment on its own when
// the ticket ends, so the id stays used exactly as if the counter had been
// written when the id was drawn. One ticket per booking, on the stack.
class TSeqTicket {
public:
    TSeqTicket(TQvModel& model, int seqType);
    ~TSeqTicket();
    TSeqTicket(const TSeqTicket&) = delete;
    TSeqTicket& operator=(const TSeqTicket&) = delete;

    // Reads the stored id with GetNextSeqId's statement and messages; -1 after
    // showing why (nothing is owed then).
    int Draw();
    // The increment as the last statement of the write step (not a step of its own).
    void AddTo(TBookingWrite& write) const;
    // The write step committed, increment included.
    void Committed() { owed_ = false; }
    // A safety copy taken before the draw was put back: the id is handed out again.
    void GiveBack() { owed_ = false; }

private:
    TQvModel& model_;
    int type_;
    int id_ = -1;
    bool owed_ = false;
};

// What income, expense and transfer write: the collected values of the window
// plus the id and the new balances computed at the ids-and-balances step.
struct MoneyBooking {
    int seqId = 0;
    QString seqDate;            // "yyyy-mm-dd"
    QString createDate;         // "yyyy-mm-dd"
    QString amount;             // the rounded amount text, e.g. "12.35"
    QString payType;            // code of CBPayType
    QString fromAssets = "0";   // code of CBFromBook (expense, transfer)
    QString toAssets = "0";     // code of CBToBook (income, transfer)
    QString userId;             // code of CBOperator
    QString statType = "0";     // code of CBStatType (income, expense); 0 for a transfer
    QString desc;               // MDesc as typed
    double fromNewBalance = 0;  // read balance - amount (expense, transfer)
    double toNewBalance = 0;    // read balance + amount (income, transfer)
};

// The journal row of kind 11, 12 or 13 for the booking.
JournalRow MoneyJournalRow(const MoneyBooking& booking, int seqType);

// The write step of each booking. Empty on success (committed); otherwise the
// failed step's text followed by the driver's message, everything rolled back,
// and needsRestore tells whether the failure came after the journal row (the
// caller then shows the text and restores the safety copy).
// Income: journal row "生成流水错误,", balance of toAssets "更新收入资产错误,".
// A ticket, when given, has its increment committed with the booking.
QString WriteMoneyIn(TQvModel& model, const MoneyBooking& booking, bool& needsRestore,
                     TSeqTicket* ticket = nullptr);
// Expense: journal row "生成流水错误,", balance of fromAssets "更新支出资产错误,".
QString WriteMoneyOut(TQvModel& model, const MoneyBooking& booking, bool& needsRestore,
                      TSeqTicket* ticket = nullptr);
// Transfer: journal row "生成流水错误,", balance of fromAssets "更新转出资产错误,",
// then of toAssets "更新转入资产错误,".
QString WriteMoneyChg(TQvModel& model, const MoneyBooking& booking, bool& needsRestore,
                      TSeqTicket* ticket = nullptr);
