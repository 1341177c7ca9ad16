/*
 * Fills a book with households' houses, cars, collections and investments through the program's
 * own booking functions, then compares the stored asset figures with the journal. GenerateAssets
 * makes one Writer per household; the Writer turns plain numbers into booking structs, passes them
 * on and counts the journal rows. CheckAssets works from the database alone: it sums the journal
 * first, then walks the asset rows against those sums. Both share the model's AdQuery, so a result
 * has to be used up before the next statement or booking. Failures end in Die.
 */
#include "bench/AssetBook.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <cmath>

#include "bench/Book.h"
#include "bench/RawDb.h"
#include "bookkeeping/AssetBookingWrites.h"
#include "bookkeeping/SeqAssetsWrites.h"
#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "core/DateModel.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"

namespace bench {

namespace {

const char* const kUser = "100000";

QString num(double v) { return db::FormatGeneral(v); }

// Books for one household. A purchase returns the asset's id as text and the later bookings of
// that asset take this id, so the purchase has to come first.
class Writer {
public:
    Writer(TQvModel& m, int unit) : m_(m), unit_(unit) {
        first_ = QDate::fromString(QString::fromLatin1(kFirstDay), Qt::ISODate);
        last_ = QDate::fromString(QString::fromLatin1(kLastDay), Qt::ISODate);
    }

    // Day d of the journal, moved a little per household so that the
    // households do not book on the same days.
    QString day(int d) const {
        // Three days per household: d 400 becomes day 406 for household 2. Dates past the end of
        // the journal gather on its last day.
        QDate q = first_.addDays(d + unit_ * 3);
        if (q > last_) q = last_;
        return q.toString(Qt::ISODate);
    }
    // Month k after day d.
    QString month(int d, int k) const {
        // Months are counted from the same starting day and not from the previous result, so a
        // short month does not shift the later ones: from 31 January, k 1 gives the end of
        // February and k 2 gives 31 March.
        QDate q = first_.addDays(d + unit_ * 3).addMonths(k);
        if (q > last_) q = last_;
        return q.toString(Qt::ISODate);
    }

    template <class B>
    void frame(B& b, const QString& date) const {
        b.seqDate = date;
        b.createDate = date;
        b.userId = QString::fromLatin1(kUser);
    }

    void done(const BookingResult& r, const char* what) {
        // Stopping at the first failure matters, because later bookings of the same asset build on
        // the figures this one leaves.
        if (!r.ok) Die(QString::fromUtf8(what) + QStringLiteral(": ") + r.error);
    }

    int drawAsset() {
        const int id = GetNextSeqId(m_.AdQuery, codes::kCounterAsset);
        // -1 is the failure value of the draw and must not become an asset id.
        if (id == -1) Die(QStringLiteral("the asset id could not be drawn"));
        return id;
    }

    // A physical purchase as its window collects it. payType: 1 outright,
    // 2 loan, 5 owned before. Returns the asset's id.
    QString fixedIn(const QString& date, const QString& name, int item, int unit, double count,
                    double price, int payType, double paid, int payAssets, double loan) {
        FixedInBooking b;
        frame(b, date);
        const double charge = count * price;
        b.count = num(count);
        b.cost = num(RoundTo2(charge / count));
        b.asset.assetsId = drawAsset();
        // Outright takes the whole charge and ignores the paid argument, so the flat passes 0 and
        // still pays 500000. Owned before leaves payment and loan unset. Any other type is a loan
        // purchase, such as the house: 320000 paid and 480000 borrowed make its 800000.
        if (payType == codes::kFixedPayFull) {
            b.paid = num(charge);
            b.payAssets = QString::number(payAssets);
        } else if (payType != codes::kFixedPayOwnedBefore) {
            if (paid != 0) {
                b.paid = num(paid);
                b.payAssets = QString::number(payAssets);
            }
            b.borrowed = num(loan);
            b.hasLoan = true;
            // The loan is an asset with its own id. The bought asset points to it, and CheckAssets
            // follows that link from the purchase to the debt.
            b.loan.assetsId = drawAsset();
            b.asset.borrowAssetsId = QString::number(b.loan.assetsId);
        }
        const QString now = date + QStringLiteral(" 09:00:00");
        AssetRow& a = b.asset;
        a.assetsName = name;
        a.acctbkItem = QString::number(item);
        a.userId = b.userId;
        a.createDate = now;
        a.unit = QString::number(unit);
        a.countNow = count;
        a.priceNow = price;
        a.balance = charge;
        a.buyCountAll = count;
        // Read back from the text, so that the asset row holds the same rounded cost as the
        // booking.
        a.buyCostPrice = b.cost.toDouble();
        a.buyChargeAll = charge;
        a.payType = QString::number(payType);
        // An unset text converts to 0, the right figure for an asset owned before.
        a.payFirst = b.paid.toDouble();
        a.payAssetsId = b.payAssets;
        a.payBorrow = b.borrowed.toDouble();
        a.returnState = b.hasLoan ? codes::kLoanOutstanding : codes::kLoanNone;
        AssetRow& l = b.loan;
        l.assetsName = QStringLiteral("中国银行_") + name + QStringLiteral("贷款");
        l.acctbkItem = QString::number(codes::kItemLoan);
        l.userId = b.userId;
        l.createDate = now;
        l.unit = QString::number(codes::kUnitMoney);
        l.countNow = 1;
        // A debt is a negative balance: the house's loan starts at -480000, and 200 repayments of
        // 2000 bring it to -80000.
        l.balance = -loan;
        l.bankId = QStringLiteral("3");
        done(WriteFixedIn(m_, b), "physical purchase");
        // A loan purchase counts as two rows, down payment and loan; both loan purchases below do
        // pay something down.
        rows_ += b.hasLoan ? 2 : 1;
        return QString::number(b.asset.assetsId);
    }

    void addPay(const QString& date, const QString& asset, double amount, int payAssets) {
        FixedAddPayBooking b;
        frame(b, date);
        b.assetsId = asset;
        // The type runs through 1 to 4 with the row count, so it varies but is the same in each
        // run. The house's first payment comes at rows_ 202 (2 purchase rows, 200 repayments): 202
        // % 4 is 2, giving type 3.
        b.payType = QString::number(1 + (rows_ % 4));
        b.amount = num(amount);
        b.payAssets = QString::number(payAssets);
        done(WriteFixedAddPay(m_, b), "additional payment");
        ++rows_;
    }

    void repay(const QString& date, const QString& asset, double amount, int payAssets,
               bool closing) {
        FixedRetBorrBooking b;
        frame(b, date);
        b.assetsId = asset;
        b.amount = num(amount);
        b.payAssets = QString::number(payAssets);
        // The caller says which repayment is the last; nothing here compares the amount with the
        // debt left.
        b.closing = closing;
        done(WriteFixedRetBorr(m_, b), "loan repayment");
        ++rows_;
    }

    void fixedIncome(const QString& date, const QString& asset, double amount, int toAssets) {
        FixedInComeBooking b;
        frame(b, date);
        b.assetsId = asset;
        b.inComeType = QStringLiteral("1");
        b.amount = num(amount);
        b.payAssets = QString::number(toAssets);
        done(WriteFixedInCome(m_, b), "income of a physical asset");
        ++rows_;
    }

    void sell(const QString& date, const QString& asset, int seqType, double count, double value,
              int toAssets) {
        SellBooking b;
        b.seqDate = date;
        b.createDate = date;
        b.userId = QString::fromLatin1(kUser);
        b.assetsId = asset;
        b.seqType = seqType;
        b.count = num(count);
        b.value = num(value);
        // value is the whole proceeds, and the unit price follows from it: 5 stamps for 400 give
        // 80. count must not be 0.
        b.price = num(RoundTo2(value / count));
        b.toAssets = QString::number(toAssets);
        done(WriteSell(m_, b), "sale");
        ++rows_;
    }

    // method 1 new, 3 owned before: returns the new id; 2: more of asset.
    QString investIn(const QString& date, int method, const QString& asset, const QString& name,
                     int item, double count, double price, int payAssets) {
        InvestInBooking b;
        frame(b, date);
        b.method = method;
        b.createTime = date + QStringLiteral(" 10:00:00");
        b.accbkItem = QString::number(item);
        b.unit = QStringLiteral("2");
        b.assetsId = asset;
        b.name = name;
        b.count = num(count);
        b.cost = num(price);
        b.priceNow = num(price);
        b.balance = num(RoundTo2(count * price));
        b.charge = num(RoundTo2(count * price));
        // An asset owned before costs nothing now, so no amount is paid and no account named,
        // while its charge is still recorded.
        if (method != codes::kInvestBuyOwnedBefore) {
            b.paid = b.charge;
            b.payAssets = QString::number(payAssets);
        }
        done(WriteInvestIn(m_, b), "investment purchase");
        ++rows_;
        if (method == codes::kInvestBuyMore) return asset;
        // WriteInvestIn draws the new asset's id itself: the highest one.
        QString err;
        if (!OpenSql(m_.AdQuery, QStringLiteral("select max(assets_id) from assets"), err)) Die(err);
        return m_.AdQuery.field(0).asString();
    }

    void investIncome(const QString& date, const QString& asset, bool units, double value,
                      double count, double price, int toAssets) {
        InvestInComeBooking b;
        frame(b, date);
        b.assetsId = asset;
        // Type and mode have to agree: 3 goes with units, 1 with cash. The cash incomes below pass
        // count and price as 0.
        b.inComeType = units ? QStringLiteral("3") : QStringLiteral("1");
        b.mode = QString::number(units ? codes::kIncomeModeUnits : codes::kIncomeModeCash);
        b.value = num(value);
        b.count = num(count);
        b.price = num(price);
        b.payAssets = QString::number(toAssets);
        done(WriteInvestInCome(m_, b), "investment income");
        ++rows_;
    }

    int rows() const { return rows_; }

private:
    TQvModel& m_;
    int unit_;
    QDate first_, last_;
    // Besides giving the total, this picks the payment type in addPay.
    int rows_ = 0;
};

void execOrDie(TQvModel& m, const QString& sql) {
    QString error;
    if (!ExecSql(m.AdQuery, sql, error)) Die(sql + QStringLiteral(": ") + error);
}

}  // namespace

// By the Writer's count a household gives 532 journal rows: 208 for the house, 36 for the car, 125
// for the flat, 6 for the stamps and 157 for the investments.
AssetBookInfo GenerateAssets(TQvModel& m, int units) {
    AssetBookInfo info;
    QString error;
    if (!OpenSql(m.AdQuery, QStringLiteral("PRAGMA synchronous"), error)) Die(error);
    // Kept in a local because the next statement reuses AdQuery. The setting belongs to the
    // connection, and the last statement of the function puts this number back.
    const int sync = m.AdQuery.field(0).asInteger();
    execOrDie(m, QStringLiteral("PRAGMA synchronous=OFF"));

    for (int u = 0; u < units; ++u) {
        Writer w(m, u);
        // A house on a loan, repaid monthly; its loan is still outstanding.
        const QString house = w.fixedIn(w.day(400), QStringLiteral("住房"), 21, 1, 1, 800000,
                                        2, 320000, 4, 480000);
        // 400000 of the 480000 is repaid; the 80000 left keep the loan open for the timed
        // repayment.
        for (int k = 1; k <= 200; ++k) w.repay(w.month(400, k), house, 2000, 3, false);
        for (int k = 0; k < 6; ++k) w.addPay(w.month(430, 12 * k), house, 5000 + 100 * k, 5);
        // A car on a loan, repaid in full, later sold.
        const QString car =
            w.fixedIn(w.day(3000), QStringLiteral("家用轿车"), 22, 2, 1, 150000, 2, 90000, 3, 60000);
        // The thirtieth repayment brings the total to 60000, the whole loan, so it is the closing
        // one.
        for (int k = 1; k <= 30; ++k) w.repay(w.month(3000, k), car, 2000, 3, k == 30);
        for (int k = 0; k < 3; ++k) w.addPay(w.month(3100, 12 * k), car, 3000, 4);
        // Almost five years after the purchase, and so later than the last repayment and the last
        // additional payment.
        w.sell(w.day(3000 + 1800), car, codes::kSeqFixedSell, 1, 45000, 4);
        // A flat bought outright and let.
        const QString flat =
            w.fixedIn(w.day(2000), QStringLiteral("出租公寓"), 21, 1, 1, 500000, 1, 0, 4, 0);
        for (int k = 0; k < 4; ++k) w.addPay(w.month(2050, 12 * k), flat, 8000, 4);
        for (int k = 1; k <= 120; ++k) w.fixedIncome(w.month(2000, k), flat, 3000, 3);
        // A collection owned before, sold in part.
        const QString stamps = w.fixedIn(w.day(100), QStringLiteral("邮票收藏"), 24, 4, 20, 50,
                                         codes::kFixedPayOwnedBefore, 0, 0, 0);
        for (int k = 0; k < 3; ++k) w.fixedIncome(w.month(200, 24 * k), stamps, 200, 2);
        w.sell(w.day(5000), stamps, codes::kSeqFixedSell, 5, 400, 2);
        w.sell(w.day(8000), stamps, codes::kSeqFixedSell, 5, 600, 2);

        // Six investments: bought, bought more, incomes in cash and units,
        // sold in part; the last one sold in whole.
        const char* const names[] = {"招商银行股票", "沪深300指数基金", "黄金积存",
                                     "国债2010",     "货币基金",         "科技成长基金"};
        // Matched to names by index; both lists need an entry for each of the six rounds.
        const int items[] = {31, 32, 35, 34, 32, 32};
        QString first;
        for (int i = 0; i < 6; ++i) {
            const int d0 = 300 + 1500 * i;
            const int method = i == 3 ? codes::kInvestBuyOwnedBefore : codes::kInvestBuyNew;
            const QString inv = w.investIn(w.day(d0), method, QString(), QString::fromUtf8(names[i]),
                                           items[i], 1000, 10 + i, 5);
            if (i == 0) first = inv;
            // Eleven purchases of 100 units, the price rising by 0.25 each time: the first
            // investment pays 10.25, then 10.50, and 12.75 at the end.
            for (int k = 1; k <= 11; ++k)
                w.investIn(w.month(d0, 4 * k), codes::kInvestBuyMore, inv, {}, items[i], 100,
                           10 + i + 0.25 * k, 5);
            for (int k = 1; k <= 6; ++k)
                w.investIncome(w.month(d0, 8 * k + 1), inv, false, 120 + k, 0, 0, 5);
            for (int k = 1; k <= 6; ++k)
                w.investIncome(w.month(d0, 8 * k + 2), inv, true, 10 * (11 + i), 10, 11 + i, 5);
            w.sell(w.month(d0, 50), inv, codes::kSeqInvestSell, 300, 300 * (12 + i), 5);
            w.sell(w.month(d0, 60), inv, codes::kSeqInvestSell, 200, 200 * (13 + i), 5);
            // The count must match the holding exactly, because CheckAssets wants the sold-out
            // status just when nothing is left. Changing a quantity above changes 1660 too.
            if (i == 5)  // everything left: 1000 + 1100 + 60 - 500
                w.sell(w.month(d0, 70), inv, codes::kSeqInvestSell, 1660, 1660 * 18.0, 5);
        }
        // The first household's house still has its loan, and its first investment keeps 1660
        // units after two sales.
        if (u == 0) {
            info.house = house;
            info.investment = first;
        }
        info.journalRows += w.rows();
        // These numbers are written by hand to match the bookings above; another asset in the loop
        // means raising them.
        info.physical += 4;
        info.loans += 2;
        info.investments += 6;
    }
    execOrDie(m, QStringLiteral("PRAGMA synchronous=%1").arg(sync));
    return info;
}

void CheckAssets(TQvModel& m) {
    // Journal sums per asset: counts and cents by kind and side.
    struct Sums {
        double count[23][2] = {};   // [kind][0 from, 1 to]
        qint64 cents[23][2] = {};
        double unitCount = 0;       // investment incomes in units
    };
    QHash<int, Sums> sums;
    QString error;
    // Each amount is rounded to whole cents before it is summed, so that floating-point errors do
    // not build up over many rows.
    if (!OpenSql(m.AdQuery,
                 QStringLiteral("select seq_type, from_assets, to_assets, sum(curr_count), "
                                "sum(cast(round(amount*100) as integer)) from payment_seq "
                                "where seq_type>=14 group by seq_type, from_assets, to_assets"),
                 error))
        Die(error);
    for (db::Query& q = m.AdQuery; !q.eof(); q.next()) {
        const int kind = q.field(0).asInteger();
        const int from = q.field(1).asInteger(), to = q.field(2).asInteger();
        const double count = q.field(3).asFloat();
        // Taken as 64 bits, since cents in 32 bits end at 21474836.47.
        const qint64 cents = q.value(q.recNo(), 4).toLongLong();
        // Has to come before the sums are touched: their arrays end at kind 22.
        if (kind > 22) Die(QStringLiteral("journal kind %1").arg(kind));
        // An income in units has the asset on both sides. Its units are kept apart because they
        // count as bought, and its amount goes once to the from side, where the cash incomes are
        // summed too.
        if (kind == codes::kSeqInvestIncome && from == to) {
            sums[from].unitCount += count;
            sums[from].cents[kind][0] += cents;
            continue;
        }
        sums[from].count[kind][0] += count;
        sums[from].cents[kind][0] += cents;
        sums[to].count[kind][1] += count;
        sums[to].cents[kind][1] += cents;
    }

    if (!OpenSql(m.AdQuery,
                 QStringLiteral("select a.assets_id, i.assets_type, a.count_now, a.buy_count_all,"
                                " a.sell_count_all, a.sell_value_all, a.buy_add_charge,"
                                " a.other_income, a.return_borrow, a.pay_borrow,"
                                " a.borrow_assets_id, a.status, a.balance, a.acctbk_item"
                                " from assets a, acctbk_item_def i"
                                " where a.acctbk_item=i.accbk_item and a.assets_id>%1")
                     .arg(kAssets),
                 error))
        Die(error);
    // Rounds to the nearest cent instead of cutting off: 0.29 * 100 is slightly below 29 in
    // floating point and would otherwise give 28.
    auto cents = [](double v) { return qint64(std::llround(v * 100.0)); };
    auto same = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    QHash<int, qint64> loanBalance;    // loan asset -> balance in cents
    QHash<int, qint64> loanExpected;   // loan asset -> loan less repaid
    int checked = 0;
    for (db::Query& q = m.AdQuery; !q.eof(); q.next()) {
        const int id = q.field(0).asInteger();
        const int type = q.field(1).asInteger();
        // An asset without journal rows gets all zeros here, so figures of its own then show up as
        // a mismatch.
        const Sums s = sums.value(id);
        auto fail = [id](const QString& what) {
            Die(QStringLiteral("asset %1: %2 disagrees with its journal").arg(id).arg(what));
        };
        // Loan rows are set aside before the type test. Their balances are compared after the
        // loop, since a loan and the asset it paid for may come in either order.
        if (q.field(13).asInteger() == codes::kItemLoan) {
            loanBalance[id] = cents(q.field(12).asFloat());
            continue;
        }
        const double countNow = q.field(2).asFloat(), bought = q.field(3).asFloat(),
                     sold = q.field(4).asFloat();
        if (type == codes::kAssetFixed) {
            // The quantity comes from the paid purchase row alone, so a house booked in two rows
            // still counts as 1.
            if (!same(bought, s.count[codes::kSeqFixedBuyPaid][1])) fail("quantity bought");
            if (!same(sold, s.count[codes::kSeqFixedSell][0])) fail("quantity sold");
            if (cents(q.field(5).asFloat()) != s.cents[codes::kSeqFixedSell][0]) fail("sales");
            if (cents(q.field(6).asFloat()) != s.cents[codes::kSeqFixedAddPay][1])
                fail("additional payments");
            if (cents(q.field(7).asFloat()) != s.cents[codes::kSeqFixedIncome][0]) fail("incomes");
            const qint64 repaid = s.cents[codes::kSeqLoanRepay][1];
            if (cents(q.field(8).asFloat()) != repaid) fail("repayments");
            const int loan = q.field(10).asInteger();
            if (loan > 0) {
                if (cents(q.field(9).asFloat()) != s.cents[codes::kSeqFixedBuyLoan][1])
                    fail("loan");
                // Negative while money is owed, like the balance: the house gives 40000000 -
                // 48000000 = -8000000 cents, the repaid car 0.
                loanExpected[loan] = repaid - s.cents[codes::kSeqFixedBuyLoan][1];
            }
        } else if (type == codes::kAssetInvest) {
            // For the first investment 1000 + 1100 units were bought and 60 came as income, which
            // makes 2160.
            if (!same(bought, s.count[codes::kSeqInvestBuy][1] + s.unitCount))
                fail("quantity bought");
            if (!same(sold, s.count[codes::kSeqInvestSell][0])) fail("quantity sold");
            if (cents(q.field(5).asFloat()) != s.cents[codes::kSeqInvestSell][0]) fail("sales");
            if (cents(q.field(7).asFloat()) != s.cents[codes::kSeqInvestIncome][0])
                fail("incomes");
        } else {
            fail(QStringLiteral("kind %1").arg(type));
        }
        if (!same(countNow, bought - sold)) fail("quantity now");
        // The status must be sold out exactly when no quantity is left; the negation makes both
        // sides plain yes or no values.
        if ((q.field(11).asInteger() == codes::kStatusSoldOut) != !(countNow > 0))
            fail("status");
        ++checked;
    }
    // The default -1 stands for a missing loan asset. With 0, a fully repaid loan, which expects
    // 0, would match a row that does not exist.
    for (auto it = loanExpected.begin(); it != loanExpected.end(); ++it)
        if (loanBalance.value(it.key(), -1) != it.value())
            Die(QStringLiteral("loan asset %1: balance %2 cents, loan less repaid %3 cents")
                    .arg(it.key())
                    .arg(loanBalance.value(it.key()))
                    .arg(it.value()));
    // The loop finds loans whose asset is missing; the sizes show the reverse, a loan asset to
    // which no purchase points.
    if (loanBalance.size() != loanExpected.size())
        Die(QStringLiteral("%1 loan assets, %2 loans").arg(loanBalance.size()).arg(loanExpected.size()));
    // Without this, a book with no assets at all would pass.
    if (checked == 0) Die(QStringLiteral("no physical asset or investment"));
}

}  // namespace bench
