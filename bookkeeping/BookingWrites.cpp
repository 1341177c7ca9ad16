/*
 * Turns collected booking values into SQL and runs it as one unit of work. The builders produce
 * statement text and matching bound values without touching the database; TBookingWrite runs them
 * on the model's AdQuery and remembers the first failure. The transaction opens lazily at the
 * first Exec or Begin and ends in Commit, in a failing step or in the destructor. Callers can
 * therefore chain steps, stop at the first false and still call Commit, which then refuses and
 * leaves the first error in place.
 */
#include "bookkeeping/BookingWrites.h"

#include <QVariant>

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"

namespace {

// Held as UTF-8 bytes, so each use goes through QString::fromUtf8; a failed journal insert reports
// it in front of the driver's message.
const char* const kJournalStep = "生成流水错误,";

// The number a window's number text reads as; the windows have checked it.
QVariant number(const QString& text) { return QVariant(text.trimmed().toDouble()); }

}  // namespace

// ---- Journal row and balance update

QVariant GeneralNumber(double value) { return QVariant(db::FormatGeneral(value).toDouble()); }

QVariant NumberOfText(const QString& text) { return number(text); }

// The row is ignored because every value that varies is bound. The statement names no columns, so
// position decides: 13 placeholders plus the two literal zeros after :create_date make the 15
// values.
QString JournalInsertSql(const JournalRow&) {
    return QStringLiteral(
        "insert into payment_seq values(:seq_id,:seq_date,:amount,:pay_type,:from_assets,"
        ":to_assets,:seq_type,:user_id,:create_date,0,0,:desc,:stat_type,:curr_count,"
        ":curr_price)");
}

// Each name here must match a placeholder in JournalInsertSql, so the two change together. An
// amount text that does not read as a number is bound as 0, not rejected.
db::Params JournalInsertParams(const JournalRow& row) {
    return {{QStringLiteral(":seq_id"), row.seqId},
            {QStringLiteral(":seq_date"), row.seqDate},
            {QStringLiteral(":amount"), number(row.amount)},
            {QStringLiteral(":pay_type"), CodeParam(row.payType)},
            {QStringLiteral(":from_assets"), CodeParam(row.fromAssets)},
            {QStringLiteral(":to_assets"), CodeParam(row.toAssets)},
            {QStringLiteral(":seq_type"), row.seqType},
            {QStringLiteral(":user_id"), CodeParam(row.userId)},
            {QStringLiteral(":create_date"), row.createDate},
            {QStringLiteral(":desc"), row.desc.isEmpty() ? QVariant() : QVariant(row.desc)},
            {QStringLiteral(":stat_type"), CodeParam(row.statType)},
            {QStringLiteral(":curr_count"), number(row.currCount)},
            {QStringLiteral(":curr_price"), number(row.currPrice)}};
}

QString BalanceUpdateSql(const QString& assetsId, double newBalance) {
    return QStringLiteral("update assets set balance=") + db::FormatGeneral(newBalance) +
           QStringLiteral("  where assets_id=") + assetsId;
}

QString BalanceUpdateBoundSql() {
    return QStringLiteral("update assets set balance=:balance  where assets_id=:assets_id");
}

// GeneralNumber passes the balance through its 15-digit text, so binary residue is dropped before
// binding: 0.1 + 0.2 is bound as 0.3, the same figure BalanceUpdateSql writes out.
db::Params BalanceUpdateParams(const QString& assetsId, double newBalance) {
    return {{QStringLiteral(":balance"), GeneralNumber(newBalance)},
            {QStringLiteral(":assets_id"), CodeParam(assetsId)}};
}

// ---- The assets row, gain or loss, loan pay types

QString AssetInsertSql() {
    QString sql = QStringLiteral("insert into assets values(");
    // The 29 must equal the size of the array in AssetInsertParams; the placeholders are numbered
    // by column position, not named after fields.
    for (int i = 1; i <= 29; ++i)
        sql += (i > 1 ? QStringLiteral(",:c") : QStringLiteral(":c")) + QString::number(i);
    return sql + QLatin1Char(')');
}

db::Params AssetInsertParams(const AssetRow& r) {
    // The order is the table's column order, and nothing else ties a value to its column: two
    // swapped numbers would be stored without an error.
    const QVariant values[29] = {
        r.assetsId,           r.assetsName,           CodeParam(r.acctbkItem),
        CodeParam(r.userId),  r.status,               r.createDate,
        CodeParam(r.unit),    GeneralNumber(r.countNow), GeneralNumber(r.priceNow),
        GeneralNumber(r.balance), r.assetsNbr,        GeneralNumber(r.buyCountAll),
        GeneralNumber(r.buyAddCharge), GeneralNumber(r.buyCostPrice),
        GeneralNumber(r.buyChargeAll), GeneralNumber(r.sellCountAll),
        GeneralNumber(r.sellPriceAll), GeneralNumber(r.sellValueAll), r.diffType,
        GeneralNumber(r.diffValue), CodeParam(r.payType), GeneralNumber(r.payFirst),
        CodeParam(r.payAssetsId), GeneralNumber(r.payBorrow), CodeParam(r.borrowAssetsId),
        GeneralNumber(r.returnBorrow), r.returnState, CodeParam(r.bankId),
        GeneralNumber(r.otherIncome)};
    db::Params params;
    // Array index 0 goes to :c1 and index 28 to :c29.
    for (int i = 0; i < 29; ++i)
        params.push_back({QStringLiteral(":c") + QString::number(i + 1), values[i]});
    return params;
}

GainOrLoss ComputeGainOrLoss(double sellPrice, double costPrice, double sellCount,
                             double otherIncome) {
    GainOrLoss g;
    // Selling 3 at 12.5 with cost 10 and other income 1 gives 2.5 * 3 + 1 = 8.5, a gain.
    g.diffValue = RoundTo2((sellPrice - costPrice) * sellCount + otherIncome);
    // The kind is judged on the rounded value so that it agrees with the stored figure: a raw
    // 0.004 rounds to 0 and counts as none, not as a gain.
    g.diffType = g.diffValue < 0    ? codes::kDiffLoss
                 : g.diffValue == 0 ? codes::kDiffNone
                                    : codes::kDiffGain;
    // A raw -0.001 can round to minus zero, which compares equal to 0; the assignment drops the
    // sign.
    if (g.diffValue == 0) g.diffValue = 0;  // never -0
    return g;
}

bool isLoanPayType(int payType) { return payType >= 2 && payType <= 4; }

// Text that is empty or not an integer is no loan type; " 3 " is trimmed and accepted.
bool isLoanPayType(const QString& payType) {
    bool ok = false;
    const int code = payType.trimmed().toInt(&ok);
    return ok && isLoanPayType(code);
}

// ---- The transaction of one write step

TBookingWrite::TBookingWrite(TQvModel& model) : model_(model) {}

// Covers callers that return early between steps: open_ is still set then, and the pending
// statements must not linger on the shared connection.
TBookingWrite::~TBookingWrite() {
    if (open_) rollback();
}

// Leaves written_ alone on purpose of NeedsRestore, which still has to know after the rollback
// whether a statement had succeeded.
void TBookingWrite::rollback() {
    model_.ConnectQV.rollback();
    open_ = false;
}

// Repeated calls are harmless, which lets every Exec call it. When opening fails there is nothing
// to roll back, and written_ is still 0 if no step ran.
bool TBookingWrite::open(const QString& stepText) {
    if (open_) return true;
    QString err;
    if (!model_.ConnectQV.beginTransaction(err)) {
        failed_ = true;
        error_ = stepText + err;
        return false;
    }
    open_ = true;
    return true;
}

bool TBookingWrite::Begin(const QString& stepText) { return !failed_ && open(stepText); }

// A failing statement is not counted, so a failure of the very first one leaves NeedsRestore
// false, while a failure of the second makes it true.
bool TBookingWrite::Exec(const QString& stepText, const QString& sql, const db::Params& params) {
    if (failed_ || !open(stepText)) return false;
    QString err;
    if (!ExecSql(model_.AdQuery, sql, err, params)) {
        rollback();
        failed_ = true;
        error_ = stepText + err;
        return false;
    }
    ++written_;
    return true;
}

bool TBookingWrite::InsertJournal(const QString& stepText, const JournalRow& row) {
    return Exec(stepText, JournalInsertSql(row), JournalInsertParams(row));
}

bool TBookingWrite::UpdateBalance(const QString& stepText, const QString& assetsId,
                                  double newBalance) {
    return Exec(stepText, BalanceUpdateSql(assetsId, newBalance));
}

bool TBookingWrite::UpdateBalanceBound(const QString& stepText, const QString& assetsId,
                                       double newBalance) {
    return Exec(stepText, BalanceUpdateBoundSql(), BalanceUpdateParams(assetsId, newBalance));
}

bool TBookingWrite::InsertAsset(const QString& stepText, const AssetRow& row) {
    return Exec(stepText, AssetInsertSql(), AssetInsertParams(row));
}

// Does not open the transaction itself; call Begin or a write step first if the id is to be given
// back on rollback. On failure id holds -1.
bool TBookingWrite::DrawId(int counterType, int& id) {
    if (failed_) return false;
    id = GetNextSeqId(model_.AdQuery, counterType);
    if (id != -1) return true;
    Fail(QString());  // GetNextSeqId has shown why
    return false;
}

// Like DrawId, this opens no transaction; GetAssetsBalance signals success with 0.
bool TBookingWrite::ReadBalance(const QString& assetsId, double& balance) {
    if (failed_) return false;
    QString err;
    if (GetAssetsBalance(model_.AdQuery, assetsId, balance, err) == 0) return true;
    Fail(err);
    return false;
}

bool TBookingWrite::Read(db::Query& query, const QString& stepText, const QString& sql,
                         const db::Params& params) {
    if (failed_) return false;
    QString err;
    if (OpenSql(query, sql, err, params)) return true;
    Fail(stepText + err);
    return false;
}

// The first failure wins: a later call changes neither the text nor the level, so the window
// reports the original cause.
void TBookingWrite::Fail(const QString& text, int level) {
    if (failed_) return;
    if (open_) rollback();
    failed_ = true;
    error_ = text;
    level_ = level;
}

// With no transaction open there is nothing to commit and the result is true. If the commit itself
// fails, written_ keeps its count, so NeedsRestore turns true after any successful statement.
bool TBookingWrite::Commit(const QString& stepText) {
    if (failed_) return false;
    if (!open_) return true;
    QString err;
    if (!model_.ConnectQV.commit(err)) {
        rollback();
        failed_ = true;
        error_ = stepText + err;
        return false;
    }
    open_ = false;
    return true;
}

BookingResult FinishBooking(TBookingWrite& w, const QString& lastStep) {
    BookingResult r;
    r.ok = w.Commit(lastStep);
    if (r.ok) return r;
    r.error = w.Error();
    r.level = w.ErrorLevel();
    r.needsRestore = w.NeedsRestore();
    return r;
}

// ---- Income, expense and transfer

JournalRow MoneyJournalRow(const MoneyBooking& b, int seqType) {
    // currCount and currPrice keep their default "0", as a money booking has no quantity or price.
    JournalRow r;
    r.seqId = b.seqId;
    r.seqDate = b.seqDate;
    r.amount = b.amount;
    r.payType = b.payType;
    r.fromAssets = b.fromAssets;
    r.toAssets = b.toAssets;
    r.seqType = seqType;
    r.userId = b.userId;
    r.createDate = b.createDate;
    r.desc = b.desc;
    // A transfer gets "0" whatever statType the booking carries.
    r.statType = seqType == codes::kSeqTransfer ? QStringLiteral("0") : b.statType;
    return r;
}

namespace {

// Commit's result can be ignored because Failed() covers both an earlier failed step and a failed
// commit.
QString finish(TBookingWrite& w, const QString& lastStep, bool& needsRestore) {
    w.Commit(lastStep);
    needsRestore = w.NeedsRestore();
    return w.Failed() ? w.Error() : QString();
}

}  // namespace

// toNewBalance is written as an absolute figure, not added in SQL, so it must rest on a current
// balance: 100 plus an amount of 12.35 arrives here as 112.35.
QString WriteMoneyIn(TQvModel& model, const MoneyBooking& b, bool& needsRestore) {
    const QString step = QStringLiteral("更新收入资产错误,");
    TBookingWrite w(model);
    if (w.InsertJournal(QString::fromUtf8(kJournalStep), MoneyJournalRow(b, codes::kSeqIncome)))
        w.UpdateBalance(step, b.toAssets, b.toNewBalance);
    return finish(w, step, needsRestore);
}

QString WriteMoneyOut(TQvModel& model, const MoneyBooking& b, bool& needsRestore) {
    const QString step = QStringLiteral("更新支出资产错误,");
    TBookingWrite w(model);
    if (w.InsertJournal(QString::fromUtf8(kJournalStep), MoneyJournalRow(b, codes::kSeqExpense)))
        w.UpdateBalance(step, b.fromAssets, b.fromNewBalance);
    return finish(w, step, needsRestore);
}

// Moving 100 from an asset holding 500 to one holding 50 writes 400, then 150. If the second
// update fails, the journal row and the 400 are rolled back too, and needsRestore is true because
// two statements had succeeded.
QString WriteMoneyChg(TQvModel& model, const MoneyBooking& b, bool& needsRestore) {
    const QString fromStep = QStringLiteral("更新转出资产错误,");
    const QString toStep = QStringLiteral("更新转入资产错误,");
    TBookingWrite w(model);
    if (w.InsertJournal(QString::fromUtf8(kJournalStep), MoneyJournalRow(b, codes::kSeqTransfer)) &&
        w.UpdateBalance(fromStep, b.fromAssets, b.fromNewBalance))
        w.UpdateBalance(toStep, b.toAssets, b.toNewBalance);
    return finish(w, toStep, needsRestore);
}
