#include "bookkeeping/BookingWrites.h"

#include <QVariant>

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "platform/db/NumberText.h"

namespace {

const char* const kJournalStep = "生成流水错误,";

QString quoted(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The number a window's number text reads as; the windows have checked it.
QVariant number(const QString& text) { return QVariant(text.trimmed().toDouble()); }

}  // namespace

// ---- Journal row and balance update

QString JournalInsertSql(const JournalRow& row) {
    const QString c = QStringLiteral(",");
    return QStringLiteral("insert into payment_seq values(") + QString::number(row.seqId) + c +
           quoted(row.seqDate) + c + QStringLiteral(":amount") + c + row.payType + c +
           row.fromAssets + c + row.toAssets + c + QString::number(row.seqType) + c + row.userId +
           c + quoted(row.createDate) + c + QStringLiteral("0,0,:desc") + c + row.statType + c +
           QStringLiteral(":curr_count,:curr_price)");
}

db::Params JournalInsertParams(const JournalRow& row) {
    return {{QStringLiteral(":amount"), number(row.amount)},
            {QStringLiteral(":desc"), row.desc.isEmpty() ? QVariant() : QVariant(row.desc)},
            {QStringLiteral(":curr_count"), number(row.currCount)},
            {QStringLiteral(":curr_price"), number(row.currPrice)}};
}

QString BalanceUpdateSql(const QString& assetsId, double newBalance) {
    return QStringLiteral("update assets set balance=") + db::FormatGeneral(newBalance) +
           QStringLiteral("  where assets_id=") + assetsId;
}

// ---- The transaction of one write step

TBookingWrite::TBookingWrite(TQvModel& model) : model_(model) {}

TBookingWrite::~TBookingWrite() {
    if (open_) rollback();
}

void TBookingWrite::rollback() {
    model_.ConnectQV.rollback();
    open_ = false;
}

bool TBookingWrite::Exec(const QString& stepText, const QString& sql, const db::Params& params) {
    if (failed_) return false;
    QString err;
    if (!open_) {
        if (!model_.ConnectQV.beginTransaction(err)) {
            failed_ = true;
            error_ = stepText + err;
            return false;
        }
        open_ = true;
    }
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

void TBookingWrite::Fail(const QString& text) {
    if (failed_) return;
    if (open_) rollback();
    failed_ = true;
    error_ = text;
}

void TBookingWrite::AddFinal(const QString& sql, const db::Params& params) {
    finalSql_ = sql;
    finalParams_ = params;
}

bool TBookingWrite::Commit(const QString& stepText) {
    if (failed_) return false;
    if (!open_) return true;
    QString err;
    const bool finalOk =
        finalSql_.isEmpty() || ExecSql(model_.AdQuery, finalSql_, err, finalParams_);
    if (!finalOk || !model_.ConnectQV.commit(err)) {
        rollback();
        failed_ = true;
        error_ = stepText + err;
        return false;
    }
    open_ = false;
    return true;
}

// ---- Journal ids

TSeqTicket::TSeqTicket(TQvModel& model, int seqType) : model_(model), type_(seqType) {}

namespace {
db::Params storeParams(int id, int type) {
    return {{QStringLiteral(":seq_id"), id + 1}, {QStringLiteral(":seq_type"), type}};
}
}  // namespace

TSeqTicket::~TSeqTicket() {
    if (!owed_) return;
    QString error;
    if (!ExecSql(model_.AdQuery, StoreSeqIdSql(), error, storeParams(id_, type_)))
        ShowMsg(0, error);
}

int TSeqTicket::Draw() {
    id_ = ReadNextSeqId(model_.AdQuery, type_);
    owed_ = id_ != -1;
    return id_;
}

void TSeqTicket::AddTo(TBookingWrite& write) const {
    write.AddFinal(StoreSeqIdSql(), storeParams(id_, type_));
}

// ---- Income, expense and transfer

JournalRow MoneyJournalRow(const MoneyBooking& b, int seqType) {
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
    r.statType = seqType == codes::kSeqTransfer ? QStringLiteral("0") : b.statType;
    return r;
}

namespace {

QString finish(TBookingWrite& w, const QString& lastStep, bool& needsRestore, TSeqTicket* ticket) {
    if (ticket && !w.Failed()) ticket->AddTo(w);
    if (w.Commit(lastStep) && ticket) ticket->Committed();
    needsRestore = w.NeedsRestore();
    return w.Failed() ? w.Error() : QString();
}

}  // namespace

QString WriteMoneyIn(TQvModel& model, const MoneyBooking& b, bool& needsRestore,
                     TSeqTicket* ticket) {
    const QString step = QStringLiteral("更新收入资产错误,");
    TBookingWrite w(model);
    if (w.InsertJournal(QString::fromUtf8(kJournalStep), MoneyJournalRow(b, codes::kSeqIncome)))
        w.UpdateBalance(step, b.toAssets, b.toNewBalance);
    return finish(w, step, needsRestore, ticket);
}

QString WriteMoneyOut(TQvModel& model, const MoneyBooking& b, bool& needsRestore,
                      TSeqTicket* ticket) {
    const QString step = QStringLiteral("更新支出资产错误,");
    TBookingWrite w(model);
    if (w.InsertJournal(QString::fromUtf8(kJournalStep), MoneyJournalRow(b, codes::kSeqExpense)))
        w.UpdateBalance(step, b.fromAssets, b.fromNewBalance);
    return finish(w, step, needsRestore, ticket);
}

QString WriteMoneyChg(TQvModel& model, const MoneyBooking& b, bool& needsRestore,
                      TSeqTicket* ticket) {
    const QString fromStep = QStringLiteral("更新转出资产错误,");
    const QString toStep = QStringLiteral("更新转入资产错误,");
    TBookingWrite w(model);
    if (w.InsertJournal(QString::fromUtf8(kJournalStep), MoneyJournalRow(b, codes::kSeqTransfer)) &&
        w.UpdateBalance(fromStep, b.fromAssets, b.fromNewBalance))
        w.UpdateBalance(toStep, b.toAssets, b.toNewBalance);
    return finish(w, toStep, needsRestore, ticket);
}
