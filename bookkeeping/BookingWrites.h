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
#include <QVariant>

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

// The insert of one journal row: every value bound (ids and codes as the
// integers their texts read as, the amount, quantity and price as the numbers
// their texts read as, desc as text or NULL).
QString JournalInsertSql(const JournalRow& row);
db::Params JournalInsertParams(const JournalRow& row);

// "update assets set balance=" + FormatGeneral(newBalance) + "  where assets_id=" + id.
// newBalance is the balance read at the click plus or minus the amount, not rounded.
QString BalanceUpdateSql(const QString& assetsId, double newBalance);
// The same update with the balance and the id bound (the asset bookings).
QString BalanceUpdateBoundSql();
db::Params BalanceUpdateParams(const QString& assetsId, double newBalance);

// A number as a statement would store its general-format text (15 significant
// digits), for binding in place of that text.
QVariant GeneralNumber(double value);
// A window's number text (trimmed) as the number it reads as; 0 when it does not.
QVariant NumberOfText(const QString& text);

// One row of assets, all 29 columns in the table's order. Codes and ids are
// decimal text from the program's own controls; numbers are doubles (bound as
// GeneralNumber). Every booking and the money-asset dialog build new assets
// with this one row.
struct AssetRow {
    int assetsId = 0;
    QString assetsName;
    QString acctbkItem;
    QString userId;
    int status = 0;
    QString createDate;  // "yyyy-mm-dd hh:mm:ss"
    QString unit = "1";
    double countNow = 0;
    double priceNow = 0;
    double balance = 0;
    QString assetsNbr;
    double buyCountAll = 0;
    double buyAddCharge = 0;
    double buyCostPrice = 0;
    double buyChargeAll = 0;
    double sellCountAll = 0;
    double sellPriceAll = 0;
    double sellValueAll = 0;
    int diffType = 0;
    double diffValue = 0;
    QString payType = "0";
    double payFirst = 0;
    QString payAssetsId = "0";
    double payBorrow = 0;
    QString borrowAssetsId = "0";
    double returnBorrow = 0;
    int returnState = 0;
    QString bankId = "0";
    double otherIncome = 0;
};
// "insert into assets values(:c1, ..., :c29)" and its 29 bound values.
QString AssetInsertSql();
db::Params AssetInsertParams(const AssetRow& row);

// The gain-or-loss rule: diff_value := ((P - C) * N + I) rounded once to 2
// decimals (halves to even), where the one price the booking recomputes enters
// unrounded; diff_type 2 loss below 0, 0 none at 0, else 1 gain.
struct GainOrLoss {
    double diffValue = 0;
    int diffType = 0;
};
GainOrLoss ComputeGainOrLoss(double sellPrice, double costPrice, double sellCount,
                             double otherIncome);

// Pay types of physical assets bought on a bank loan: codes 2, 3 and 4 of
// dictionary 132 (the purchase and the windows that show the loan).
bool isLoanPayType(int payType);
bool isLoanPayType(const QString& payType);

// The write step of one booking: every statement from the first write to the
// last, and every read and id draw between them, in one transaction on the
// data module's ConnectQV (statements on AdQuery, reads on the query the
// caller names). The first Exec (or Begin) opens the transaction; Commit
// ends it; the destructor rolls back what is not committed. After the first
// failure every further call is refused.
//
// Ids drawn before the transaction opens are committed with their draw and
// stay used; ids drawn inside it go back with a rollback, as a restore of the
// safety copy would give them back.
class TBookingWrite {
public:
    explicit TBookingWrite(TQvModel& model);
    ~TBookingWrite();
    TBookingWrite(const TBookingWrite&) = delete;
    TBookingWrite& operator=(const TBookingWrite&) = delete;

    // Opens the transaction before the first write (a booking that reads
    // inside it first). False: Error() = stepText + the driver's message.
    bool Begin(const QString& stepText);
    // Runs one statement. False: rolled back, Error() = stepText + the driver's
    // message (stepText is the step's fixed text ending in a comma).
    bool Exec(const QString& stepText, const QString& sql, const db::Params& params = {});
    // Runs one journal insert (JournalInsertSql/Params) as a step.
    bool InsertJournal(const QString& stepText, const JournalRow& row);
    // Runs one balance update (BalanceUpdateSql, the text form) as a step.
    bool UpdateBalance(const QString& stepText, const QString& assetsId, double newBalance);
    // The same with the balance and the id bound.
    bool UpdateBalanceBound(const QString& stepText, const QString& assetsId, double newBalance);
    // Inserts one assets row as a step.
    bool InsertAsset(const QString& stepText, const AssetRow& row);
    // GetNextSeqId inside the transaction. False: rolled back; GetNextSeqId
    // has shown why, so Error() is empty (nothing more is shown).
    bool DrawId(int counterType, int& id);
    // GetAssetsBalance on AdQuery. False: rolled back, Error() = its error text.
    bool ReadBalance(const QString& assetsId, double& balance);
    // A select on query inside the transaction. False: rolled back,
    // Error() = stepText + the driver's message.
    bool Read(db::Query& query, const QString& stepText, const QString& sql,
              const db::Params& params = {});
    // A step between statements failed: rolls back and records text as
    // Error() (empty: already shown), shown at level (ShowMsg) by the window.
    void Fail(const QString& text, int level = 2);
    // Commits. False: rolled back, Error() = stepText + the driver's message.
    bool Commit(const QString& stepText);

    TQvModel& Model() const { return model_; }
    const QString& Error() const { return error_; }
    int ErrorLevel() const { return level_; }
    bool Failed() const { return failed_; }
    // True when the failure came after the first statement had succeeded:
    // the booking's rule is then to restore the safety copy. A failure of the
    // first statement (or of opening the transaction) restores nothing.
    bool NeedsRestore() const { return failed_ && written_ > 0; }
    // Statements that succeeded so far (rolled back again on failure).
    int Written() const { return written_; }

private:
    bool open(const QString& stepText);
    void rollback();

    TQvModel& model_;
    QString error_;
    int level_ = 2;
    bool open_ = false;
    bool failed_ = false;
    int written_ = 0;
};

// How a write step of an asset booking ended. ok: committed. Otherwise every
// statement was rolled back; the window shows error (when not empty) at level
// through ShowMsg and restores the safety copy when needsRestore.
struct BookingResult {
    bool ok = true;
    QString error;
    int level = 2;
    bool needsRestore = false;
    bool Failed() const { return !ok; }
};
// Commits w (lastStep names a failed commit) and tells how it ended.
BookingResult FinishBooking(TBookingWrite& w, const QString& lastStep);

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
QString WriteMoneyIn(TQvModel& model, const MoneyBooking& booking, bool& needsRestore);
// Expense: journal row "生成流水错误,", balance of fromAssets "更新支出资产错误,".
QString WriteMoneyOut(TQvModel& model, const MoneyBooking& booking, bool& needsRestore);
// Transfer: journal row "生成流水错误,", balance of fromAssets "更新转出资产错误,",
// then of toAssets "更新转入资产错误,".
QString WriteMoneyChg(TQvModel& model, const MoneyBooking& booking, bool& needsRestore);
