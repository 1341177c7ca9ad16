/*
 * Carries out a physical purchase and a sale as sequences of asset, journal and balance writes,
 * each sequence on one TBookingWrite. The purchase works from finished rows and only lowers the
 * paying balance; the sale first reads the asset again, lets ComputeSale derive the new figures
 * and raises the receiving balance. Later steps run without a check of every earlier one, so both
 * functions rely on the writer to refuse work after a failure. FinishBooking closes each sequence
 * and yields the result, so it has to stay the last call.
 */
#include "bookkeeping/SeqAssetsWrites.h"

#include <QList>

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "core/Rounding.h"
#include "platform/db/Query.h"

namespace {

double numberOf(const QString& text) { return NumberOfText(text).toDouble(); }

// Fills what the journal rows have in common; the caller still has to set id, kind, amount and the
// two assets.
JournalRow journal(const QString& seqDate, const QString& createDate, const QString& userId,
                   const QString& desc) {
    JournalRow r;
    r.seqDate = seqDate;
    r.createDate = createDate;
    r.userId = userId;
    r.desc = desc;
    r.payType = QString::number(codes::kFixedPayTypeClass);
    r.statType = QStringLiteral("0");
    return r;
}

}  // namespace

// ---- Purchase

BookingResult WriteFixedIn(TQvModel& model, const FixedInBooking& b, QList<int>* journalIds) {
    const QString assetId = QString::number(b.asset.assetsId);
    TBookingWrite w(model);
    // Holds the message of the step under way and goes to FinishBooking at the end, so it must be
    // changed before each new write.
    QString last = QStringLiteral("新建资产错误,");
    JournalRow row = journal(b.seqDate, b.createDate, b.userId, b.desc);
    row.toAssets = assetId;
    row.currCount = b.count;
    row.currPrice = b.cost;
    int id = 0;
    if (w.InsertAsset(last, b.asset) && w.DrawId(codes::kCounterJournal, id)) {
        // Recorded before the insert, so the list can hold ids even when the booking fails
        // afterwards.
        if (journalIds) journalIds->append(id);
        last = QStringLiteral("生成首付流水错误,");
        row.seqId = id;
        row.seqType = codes::kSeqFixedBuyPaid;
        row.amount = b.paid;
        row.fromAssets = b.payAssets;
        w.InsertJournal(last, row);
    }
    // Compared as text: a caller without a down payment has to pass exactly "0". The kind-14 row
    // above is written in either case. A balance of 5000 and a payment of "1200" leave 3800.
    if (b.paid != QLatin1String("0")) {
        double balance = 0;
        if (w.ReadBalance(b.payAssets, balance)) {
            last = QStringLiteral("更新首付资产错误,");
            w.UpdateBalanceBound(last, b.payAssets, balance - numberOf(b.paid));
        }
    }
    if (b.borrowed != QLatin1String("0") && w.DrawId(codes::kCounterJournal, id)) {
        if (journalIds) journalIds->append(id);
        last = QStringLiteral("生成贷款流水错误,");
        // The row is used a second time: target asset, quantity, price, dates and description stay
        // from the first entry, and only the four fields set here differ.
        row.seqId = id;
        row.seqType = codes::kSeqFixedBuyLoan;
        row.amount = b.borrowed;
        row.fromAssets = QString::number(b.loan.assetsId);
        if (w.InsertJournal(last, row)) {
            last = QStringLiteral("新增贷款资产错误,");
            w.InsertAsset(last, b.loan);
        }
    }
    return FinishBooking(w, last);
}

// ---- Sale

SaleFigures ComputeSale(const SaleOld& old, double q, double v, double p) {
    // Example: 60 left, 40 sold earlier for 500, now q = 60, v = 700, p = 12. The count becomes 0,
    // the balance 0, the totals 1200 and 100, the average 12, and the status turns to sold out.
    // The price p values only what remains, while v drives the average.
    SaleFigures f;
    f.countNow = old.countNow - q;
    f.priceNow = p;
    f.balance = p * f.countNow;
    f.sellValueAll = old.sellValueAll + v;
    f.sellCountAll = old.sellCountAll + q;
    const double average = f.sellCountAll != 0 ? f.sellValueAll / f.sellCountAll : 0;
    f.gain = ComputeGainOrLoss(average, old.buyCostPrice, f.sellCountAll, old.otherIncome);
    f.sellPriceAll = RoundTo2(average);
    f.status = f.countNow > 0 ? old.status : codes::kStatusSoldOut;
    return f;
}

BookingResult WriteSell(TQvModel& model, const SellBooking& b, SaleFigures* figures) {
    const QString assetStep = QStringLiteral("更新资产错误,");
    const QString journalStep = QStringLiteral("生成付款流水错误,");
    const QString moneyStep = QStringLiteral("更新付款资产错误,");
    const double q = numberOf(b.count);
    const double v = numberOf(b.value);
    TBookingWrite w(model);
    db::Query& read = model.AdQuery2;
    // The transaction is begun before the read so that the checks and the update rest on the same
    // state of the asset.
    if (w.Begin(assetStep) &&
        w.Read(read, assetStep,
               QStringLiteral("select count_now, sell_value_all, sell_count_all, buy_cost_price, "
                              "other_income, status from assets where assets_id=:assets_id"),
               {{QStringLiteral(":assets_id"), CodeParam(b.assetsId)}})) {
        if (read.eof()) {
            w.Fail(QStringLiteral("请选择要卖出的资产"), 1);
        } else {
            SaleOld old;
            old.countNow = read.fieldByName(QStringLiteral("count_now")).asFloat();
            old.sellValueAll = read.fieldByName(QStringLiteral("sell_value_all")).asFloat();
            old.sellCountAll = read.fieldByName(QStringLiteral("sell_count_all")).asFloat();
            old.buyCostPrice = read.fieldByName(QStringLiteral("buy_cost_price")).asFloat();
            old.otherIncome = read.fieldByName(QStringLiteral("other_income")).asFloat();
            old.status = read.fieldByName(QStringLiteral("status")).asInteger();
            // The figures are already copied into old, so the shared query can be closed before
            // the update runs.
            read.close();
            // Written as a negation so that a value that is not a number is refused as well.
            if (!(old.countNow > 0)) {
                w.Fail(QStringLiteral("当前数量必须大于0"), 1);
            } else if (q > old.countNow) {
                w.Fail(QStringLiteral("卖出数量不能超过当前数量"), 1);
            } else {
                const SaleFigures f = ComputeSale(old, q, v, numberOf(b.price));
                // Filled before the update runs; the figures count as stored only when the
                // returned result is ok.
                if (figures) *figures = f;
                w.Exec(assetStep,
                       QStringLiteral(
                           "update assets set count_now=:count_now, price_now=:price_now, "
                           "balance=:balance, sell_value_all=:sell_value_all, "
                           "sell_count_all=:sell_count_all, sell_price_all=:sell_price_all, "
                           "diff_value=:diff_value, diff_type=:diff_type, status=:status "
                           "where assets_id=:assets_id"),
                       {{QStringLiteral(":count_now"), GeneralNumber(f.countNow)},
                        {QStringLiteral(":price_now"), GeneralNumber(f.priceNow)},
                        {QStringLiteral(":balance"), GeneralNumber(f.balance)},
                        {QStringLiteral(":sell_value_all"), GeneralNumber(f.sellValueAll)},
                        {QStringLiteral(":sell_count_all"), GeneralNumber(f.sellCountAll)},
                        {QStringLiteral(":sell_price_all"), GeneralNumber(f.sellPriceAll)},
                        {QStringLiteral(":diff_value"), GeneralNumber(f.gain.diffValue)},
                        {QStringLiteral(":diff_type"), f.gain.diffType},
                        {QStringLiteral(":status"), f.status},
                        {QStringLiteral(":assets_id"), CodeParam(b.assetsId)}});
            }
        }
    }
    int id = 0;
    if (w.DrawId(codes::kCounterJournal, id)) {
        JournalRow row = journal(b.seqDate, b.createDate, b.userId, b.desc);
        row.seqId = id;
        row.seqType = b.seqType;
        row.amount = b.value;
        row.fromAssets = b.assetsId;
        row.toAssets = b.toAssets;
        row.currCount = b.count;
        row.currPrice = b.price;
        w.InsertJournal(journalStep, row);
    }
    double balance = 0;
    // v is added to the balance read inside this transaction, not to one shown in a window: 1000
    // plus a sale of 700 gives 1700.
    if (w.ReadBalance(b.toAssets, balance)) w.UpdateBalanceBound(moneyStep, b.toAssets, balance + v);
    return FinishBooking(w, moneyStep);
}
