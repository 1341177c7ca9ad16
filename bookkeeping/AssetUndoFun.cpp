/*
 * Reverses asset bookings by restoring the asset's earlier figures and moving the booked money
 * back on the other asset. Each reversal goes through readDetail, which opens the transaction and
 * copies the asset's row into a Detail; the earlier figures are then worked out in memory and
 * written through the TBookingWrite, with moveBalance making the money moves. The purchase
 * reversals also scan the asset's journal before writing, because other bookings can block them. A
 * false result ends the chain at once, and the helpers have by then shown their message. Nothing
 * here commits the transaction.
 */
#include "bookkeeping/AssetUndoFun.h"

#include <QVariant>

#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/SeqUndoFun.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompter.h"

namespace {

// The figures of the asset being reversed, copied out of its detail before
// the first write (the statements reuse the query the detail was read on).
struct Detail {
    // Compared with the normal status in readDetail; statusName serves the refusal text.
    int status = 0;
    QString statusName;
    // countNow is the quantity held at present, while buyCountAll, buyChargeAll, sellCountAll and
    // sellValueAll are running totals over the bookings. A reversal changes the holding and the
    // matching totals together, and derives the cost or sale price again from the totals.
    double countNow = 0;
    double priceNow = 0;
    double buyCountAll = 0;
    double buyChargeAll = 0;
    double buyAddCharge = 0;
    double buyCostPrice = 0;
    double sellCountAll = 0;
    double sellValueAll = 0;
    double sellPriceAll = 0;
    double otherIncome = 0;
    // The paid part of a purchase. UndoFixedIn refunds it in full, and the investment reversals
    // lower it by the amount they undo.
    double payFirst = 0;
    double payBorrow = 0;
    double returnBorrow = 0;
    // UndoFixedRetBorr reads kLoanNone here as a loan that a repayment has closed.
    int returnState = 0;
    // Asset ids are kept as text. A borrowAssetsId of "0" stands for a purchase without a loan
    // asset.
    QString payAssetsId;
    QString borrowAssetsId;
};

// Which asset of the row a reversal works on, and how it names a failure.
enum class Side { Bought, Held };  // Bought: to_assets; Held: from_assets

// Tells readDetail which asset of the row to read and how. The side also picks the wording of its
// messages, the two dictionaries are handed on to QueryAssetsDetail, and statusCheck makes it
// refuse an asset whose status is not normal.
struct Lookup {
    Side side;
    int unitDict;
    int payDict;
    bool statusCheck;
};

const Lookup kFixedBought{Side::Bought, codes::kDictFixedUnit, codes::kDictFixedPayType, true};
const Lookup kFixedHeld{Side::Held, codes::kDictFixedUnit, codes::kDictFixedPayType, true};
// The sale lookups leave the status check off: undoing a sale writes the normal status back, so it
// has to accept an asset that has another status at that moment.
const Lookup kFixedSold{Side::Held, codes::kDictFixedUnit, codes::kDictFixedPayType, false};
const Lookup kInvestBought{Side::Bought, codes::kDictInvestUnit, codes::kDictInvestPayType, true};
const Lookup kInvestHeld{Side::Held, codes::kDictInvestUnit, codes::kDictInvestPayType, true};
const Lookup kInvestSold{Side::Held, codes::kDictInvestUnit, codes::kDictInvestPayType, false};

// Returns a reference into row, so the result is valid as long as row is.
const QString& assetOf(const UndoRow& row, const Lookup& l) {
    return l.side == Side::Bought ? row.toAssets : row.fromAssets;
}

// Returns false so that a caller can show the message and leave in one statement.
bool fail(const QString& text) {
    ShowMsg(2, text);
    return false;
}

// The common beginning: the transaction opened, the asset's detail read and
// checked. Every refusal and failure is shown here.
bool readDetail(TBookingWrite& w, const UndoRow& row, const Lookup& l, Detail& d) {
    const bool bought = l.side == Side::Bought;
    const QString failText =
        bought ? QStringLiteral("查询买入资产错误,") : QStringLiteral("查询资产错误,");
    const QString noRowText = bought ? QStringLiteral("买入资产未找到,资产名称:") + row.toName
                                     : QStringLiteral("资产未找到,资产名称:") + row.fromName;
    // The reads belong to the undo's transaction, like its writes.
    if (!w.Begin(failText)) return fail(w.Error());
    db::Query& q = w.Model().AdQuery;
    QString err;
    if (!QueryAssetsDetail(q, assetOf(row, l), l.unitDict, l.payDict, err))
        return fail(failText + err);
    // A query that ran but found no asset gets its own message with the asset's name, apart from
    // the one for a failed query.
    if (q.eof()) return fail(noRowText);

    auto num = [&q](const char* f) { return q.fieldByName(QLatin1String(f)).asFloat(); };
    d.status = q.fieldByName(QStringLiteral("status")).asInteger();
    // The prefix belongs to the field name here, so this text has to match the name under which
    // the detail query delivers the column.
    d.statusName = q.fieldByName(QStringLiteral("d2.class_note")).asString();
    d.countNow = num("count_now");
    d.priceNow = num("price_now");
    d.buyCountAll = num("buy_count_all");
    d.buyChargeAll = num("buy_charge_all");
    d.buyAddCharge = num("buy_add_charge");
    d.buyCostPrice = num("buy_cost_price");
    d.sellCountAll = num("sell_count_all");
    d.sellValueAll = num("sell_value_all");
    d.sellPriceAll = num("sell_price_all");
    d.otherIncome = num("other_income");
    d.payFirst = num("pay_first");
    d.payBorrow = num("pay_borrow");
    d.returnBorrow = num("return_borrow");
    d.returnState = q.fieldByName(QStringLiteral("return_state")).asInteger();
    d.payAssetsId = q.fieldByName(QStringLiteral("pay_assets_id")).asString();
    d.borrowAssetsId = q.fieldByName(QStringLiteral("borrow_assets_id")).asString();

    // Stops before the first write, so a refused reversal has changed no figures.
    if (l.statusCheck && d.status != codes::kStatusNormal)
        return fail(QStringLiteral("资产状态为:") + d.statusName + QStringLiteral(", 无法取消"));
    return true;
}

// The other bookings on an asset found by the journal scan of a purchase.
struct Scan {
    QString others;     // "[kind]  [kind]", each kind once, in the order of its first row
    int paidSeqId = 0;  // the purchase's kind 14 row
    int loanSeqId = 0;  // the purchase's kind 15 row
    int purchases = 0;  // rows of the purchase kinds
};

// Sorts the asset's journal rows in two groups: rows of the purchase kinds are counted and their
// ids kept, other rows are named in s.others. The scan runs on q and replaces the result q held,
// so a caller has to copy what it still needs or pass another query.
bool scanJournal(db::Query& q, const QString& assetsId, const QList<int>& purchaseKinds, Scan& s) {
    QString err;
    if (!QueryPaymentSeq(q, assetsId, QString(), QString(), QString(), QString(), QString(),
                         QStringLiteral("0"), QString(), err))
        return fail(err);
    for (q.first(); !q.eof(); q.next()) {
        const int kind = q.fieldByName(QStringLiteral("seq_type")).asInteger();
        if (purchaseKinds.contains(kind)) {
            ++s.purchases;
            const int id = q.fieldByName(QStringLiteral("seq_id")).asInteger();
            // Should a kind occur more than once, the id of its last row stays.
            if (kind == codes::kSeqFixedBuyPaid) s.paidSeqId = id;
            if (kind == codes::kSeqFixedBuyLoan) s.loanSeqId = id;
            continue;
        }
        const QString named = QLatin1Char('[') +
                              q.fieldByName(QStringLiteral("d_seq.class_note")).asString() +
                              QLatin1Char(']');
        // The brackets make the search match whole names: "[Sale]" is not found inside "[Resale]",
        // so both would be listed.
        if (!s.others.contains(named)) s.others += named + QStringLiteral("  ");
    }
    s.others = s.others.trimmed();
    return true;
}

// Meant for a scan with a non-empty others; the message tells the user which bookings to undo
// first.
bool refuseOthers(const Scan& s) {
    return fail(QStringLiteral("请先取消对该资产的以下记帐:") + s.others);
}

// Runs one statement through w and shows w's error if it fails, so that callers can simply return
// false.
bool exec(TBookingWrite& w, const QString& step, const QString& sql, const db::Params& params) {
    if (w.Exec(step, sql, params)) return true;
    return fail(w.Error());
}

// GetAssetsBalance; a failure shows step (may be empty) and the text it returned.
bool readBalance(TBookingWrite& w, const QString& step, const QString& assetsId, double& balance) {
    QString err;
    // A result of 0 means success. This read does not go through w's own methods, so w is told of
    // a failure separately; the message shown is put together from step and err.
    if (GetAssetsBalance(w.Model().AdQuery, assetsId, balance, err) == 0) return true;
    w.Fail(QString());
    return fail(step + err);
}

// The balance read plus delta, written back unrounded.
bool moveBalance(TBookingWrite& w, const QString& readStep, const QString& writeStep,
                 const QString& assetsId, double delta) {
    // A positive delta gives money back and a negative one takes it away: a balance of 500 with a
    // delta of -120 is written as 380. The balance is read afresh on each call, so two moves on
    // the same asset within one undo add up.
    double balance = 0;
    if (!readBalance(w, readStep, assetsId, balance)) return false;
    if (w.UpdateBalanceBound(writeStep, assetsId, balance + delta)) return true;
    return fail(w.Error());
}

// Figures are bound through GeneralNumber and asset ids through CodeParam; these short names keep
// the parameter lists readable.
QVariant n(double value) { return GeneralNumber(value); }
QVariant id(const QString& assetsId) { return CodeParam(assetsId); }

// Table and column names cannot be bound as parameters, so they are put into the statement text.
// Pass literals for them, as the callers here do; the value itself is bound.
bool deleteRow(TBookingWrite& w, const QString& step, const char* table, const char* key,
               const QVariant& value) {
    return exec(
        w, step,
        QStringLiteral("delete from %1 where %2=:id").arg(QLatin1String(table), QLatin1String(key)),
        {{QStringLiteral(":id"), value}});
}

// ---- The shared parts of the sales and incomes

// The two sales differ only in the dictionaries of the lookup.
bool undoSale(TBookingWrite& w, const UndoRow& row, const Lookup& l) {
    // A sale of value 0 is undone like any other.
    if (row.amount < 0) return false;
    Detail d;
    if (!readDetail(w, row, l, d)) return false;
    const double a = row.amount, c = row.currCount;
    // The sold quantity returns to the holding and leaves the sale totals. With 60 held at a price
    // of 5, undoing a sale of 40 for 220 gives q = 100 and b = 500; sale totals of 50 and 270
    // become 10 and 50, so the average sale price is 5.
    const double q = d.countNow + c;
    const double b = RoundTo2(d.priceNow * q);
    const double count = d.sellCountAll - c;
    const double value = d.sellValueAll - a;
    // Undoing the sole sale brings the count to 0, where the division has no meaning, so the price
    // becomes 0.
    const double price = count == 0 ? 0 : value / count;
    // The gain is worked out from the unrounded price; rounding to two places applies to the
    // stored sell_price_all.
    const GainOrLoss g = ComputeGainOrLoss(price, d.buyCostPrice, count, d.otherIncome);
    const QString sql = QStringLiteral(
        "update assets set count_now=:count_now, balance=:balance, sell_value_all=:sell_value_all,"
        " sell_count_all=:sell_count_all, sell_price_all=:sell_price_all,"
        " diff_value=:diff_value, diff_type=:diff_type, status=:status where assets_id=:id");
    if (!exec(w, QStringLiteral("更新资产错误,"), sql,
              {{QStringLiteral(":count_now"), n(q)},
               {QStringLiteral(":balance"), n(b)},
               {QStringLiteral(":sell_value_all"), n(value)},
               {QStringLiteral(":sell_count_all"), n(count)},
               {QStringLiteral(":sell_price_all"), n(RoundTo2(price))},
               {QStringLiteral(":diff_value"), n(g.diffValue)},
               {QStringLiteral(":diff_type"), g.diffType},
               {QStringLiteral(":status"), codes::kStatusNormal},
               {QStringLiteral(":id"), id(row.fromAssets)}}))
        return false;
    // The receiving asset gives the proceeds back. For a sale of value 0 this writes its balance
    // back unchanged.
    return moveBalance(w, QStringLiteral("查询支付资产错误,"), QStringLiteral("更新支收入产错误,"),
                       row.toAssets, -a);
}

// Other income in cash: other_income - a and the gain, the receiving asset - a.
bool undoCashIncome(TBookingWrite& w, const UndoRow& row, const Detail& d) {
    // Quantity, cost and sale totals stay as read, since cash income enters the gain through
    // other_income alone. With 80 recorded and 30 undone, the gain is computed again with 50.
    const double a = row.amount;
    const double income = d.otherIncome - a;
    const GainOrLoss g = ComputeGainOrLoss(d.sellPriceAll, d.buyCostPrice, d.sellCountAll, income);
    if (!exec(w, QStringLiteral("更新资产错误,"),
              QStringLiteral("update assets set other_income=:other_income,"
                             " diff_value=:diff_value, diff_type=:diff_type where assets_id=:id"),
              {{QStringLiteral(":other_income"), n(income)},
               {QStringLiteral(":diff_value"), n(g.diffValue)},
               {QStringLiteral(":diff_type"), g.diffType},
               {QStringLiteral(":id"), id(row.fromAssets)}}))
        return false;
    return moveBalance(w, QStringLiteral("查询支付资产错误,"), QStringLiteral("更新支收入产错误,"),
                       row.toAssets, -a);
}

// Shown by the two investment reversals that take units back, when the holding has fewer units
// than the booking brought in.
const QString kShortQuantity =
    QStringLiteral("当前数量不足，如果该资产有卖出过，请先取消卖出的记帐流水");

}  // namespace

// ---- Physical purchase

bool UndoFixedIn(TBookingWrite& w, const UndoRow& row, int seqType, QWidget* parent) {
    Detail d;
    if (!readDetail(w, row, kFixedBought, d)) return false;
    const QString payAssets = d.payAssetsId;
    const double payFirst = d.payFirst;
    const QString loanAssets = d.borrowAssetsId;
    const double loan = d.payBorrow;

    // A purchase with a loan has two journal rows, and undoing either one removes both, so the
    // user is asked first. No is the default, and nothing has been written yet when the user
    // declines.
    if (loanAssets != QStringLiteral("0") &&
        !ui::Question(parent, QStringLiteral("提示"),
                      QStringLiteral("该资产买入时的[首付]和[贷款]记帐必须同时取消，是否继续?"),
                      ui::Default::No))
        return false;

    // The detail is already copied into d, so the scan can run on the same query. Both purchase
    // kinds count as the purchase itself and do not block the undo.
    Scan s;
    if (!scanJournal(w.Model().AdQuery, row.toAssets,
                     {codes::kSeqFixedBuyPaid, codes::kSeqFixedBuyLoan}, s))
        return false;
    if (!s.others.isEmpty()) return refuseOthers(s);

    // The refund is what the asset records as paid, not the row's amount.
    if (payFirst > 0 && !moveBalance(w, QStringLiteral("查询首付资产错误,"),
                                     QStringLiteral("更新首付资产错误,"), payAssets, payFirst))
        return false;
    // The row being undone is left alone and its counterpart is deleted: starting from the loan
    // row (15), the paid row (14) goes here; starting from the paid row, the loan row goes further
    // down.
    if (seqType == codes::kSeqFixedBuyLoan && !deleteRow(w, QStringLiteral("删除付款记帐流水错误,"),
                                                         "payment_seq", "seq_id", s.paidSeqId))
        return false;
    if (loan > 0) {
        // The figure itself is not used. The read stops the undo with a message if the loan
        // asset's balance cannot be read, before that asset is deleted.
        double unused = 0;
        if (!readBalance(w, QStringLiteral("查询贷款资产错误,"), loanAssets, unused)) return false;
        if (!deleteRow(w, QStringLiteral("删除贷款资产错误,"), "assets", "assets_id",
                       id(loanAssets)))
            return false;
    }
    // toInt gives 0 for "0", for an empty text and for text that is no number, so in these cases
    // there is no loan row to delete.
    if (seqType == codes::kSeqFixedBuyPaid && loanAssets.toInt() > 0 &&
        !deleteRow(w, QStringLiteral("删除贷款记帐流水错误,"), "payment_seq", "seq_id",
                   s.loanSeqId))
        return false;
    // The scan above found no other booking on this asset, which is what allows its row to go.
    return deleteRow(w, QStringLiteral("删除资产错误,"), "assets", "assets_id", id(row.toAssets));
}

// ---- Additional payment

bool UndoFixedAddPay(TBookingWrite& w, const UndoRow& row, QWidget*) {
    // Written as a negated comparison, so that a NaN amount is turned away along with zero and
    // negative ones. No message is shown for it.
    if (!(row.amount > 0)) return false;
    Detail d;
    if (!readDetail(w, row, kFixedBought, d)) return false;
    const double a = row.amount;
    // The payment leaves both the additional charges and the total, and the cost price follows
    // from the new total. With 2 units, a total of 1300 and 300 added, undoing the 300 leaves
    // added = 0, total = 1000 and cost = 500.
    const double added = d.buyAddCharge - a;
    const double total = d.buyChargeAll - a;
    const double cost = total / d.buyCountAll;
    const GainOrLoss g = ComputeGainOrLoss(d.sellPriceAll, cost, d.sellCountAll, d.otherIncome);
    if (!exec(w, QStringLiteral("更新资产错误,"),
              QStringLiteral("update assets set buy_add_charge=:buy_add_charge,"
                             " buy_cost_price=:buy_cost_price, buy_charge_all=:buy_charge_all,"
                             " diff_value=:diff_value, diff_type=:diff_type where assets_id=:id"),
              {{QStringLiteral(":buy_add_charge"), n(added)},
               {QStringLiteral(":buy_cost_price"), n(RoundTo2(cost))},
               {QStringLiteral(":buy_charge_all"), n(total)},
               {QStringLiteral(":diff_value"), n(g.diffValue)},
               {QStringLiteral(":diff_type"), g.diffType},
               {QStringLiteral(":id"), id(row.toAssets)}}))
        return false;
    // The asset that paid gets the amount back.
    return moveBalance(w, QStringLiteral("查询支付资产错误,"), QStringLiteral("更新支付资产错误,"),
                       row.fromAssets, a);
}

// ---- Loan repayment

bool UndoFixedRetBorr(TBookingWrite& w, const UndoRow& row, QWidget*) {
    // A closing repayment of 0 has its row too and is undone like any other.
    if (row.amount < 0) return false;
    Detail d;
    if (!readDetail(w, row, kFixedBought, d)) return false;
    const double a = row.amount;
    const QString loanAssets = d.borrowAssetsId;
    // Taken from the state as it was read, because the update below sets return_state to
    // outstanding. It decides at the end whether the loan asset's status has to be restored as
    // well.
    const bool wasClosed = d.returnState == codes::kLoanNone;
    if (!exec(w, QStringLiteral("更新资产错误,"),
              QStringLiteral("update assets set return_borrow=:return_borrow,"
                             " return_state=:return_state where assets_id=:id"),
              {{QStringLiteral(":return_borrow"), n(d.returnBorrow - a)},
               {QStringLiteral(":return_state"), codes::kLoanOutstanding},
               {QStringLiteral(":id"), id(row.toAssets)}}))
        return false;
    // Nothing was paid by a repayment of 0.
    if (a > 0) {
        // A repayment moved two balances, so both move back: undoing 200 adds 200 to the paying
        // asset and takes 200 off the loan asset.
        if (!moveBalance(w, QStringLiteral("查询支付资产错误,"),
                         QStringLiteral("更新支付资产错误,"), row.fromAssets, a))
            return false;
        if (!moveBalance(w, QStringLiteral("查询贷款资产错误,"),
                         QStringLiteral("更新贷款资产错误,"), loanAssets, -a))
            return false;
    }
    // The loan is outstanding again, so its asset is no longer repaid.
    if (wasClosed && loanAssets.toInt() > 0 &&
        !exec(w, QStringLiteral("更新贷款资产状态错误,"),
              QStringLiteral("update assets set status=:status where assets_id=:id"),
              {{QStringLiteral(":status"), codes::kStatusNormal},
               {QStringLiteral(":id"), id(loanAssets)}}))
        return false;
    return true;
}

// ---- Incomes

bool UndoFixedInCome(TBookingWrite& w, const UndoRow& row, QWidget*) {
    if (!(row.amount > 0)) return false;
    Detail d;
    if (!readDetail(w, row, kFixedHeld, d)) return false;
    return undoCashIncome(w, row, d);
}

bool UndoInvestInCome(TBookingWrite& w, const UndoRow& row, QWidget*) {
    if (!(row.amount > 0)) return false;
    Detail d;
    if (!readDetail(w, row, kInvestHeld, d)) return false;
    // Equal assets on both sides of the row mark an income booked in units of the investment
    // itself. Different ones mean cash that went to another asset.
    if (row.toAssets != row.fromAssets) return undoCashIncome(w, row, d);

    // Units: the income's quantity and value come off the totals.
    const double a = row.amount, c = row.currCount;
    // With 110 units at a price of 2, an income of 10 units worth 20 and a total charge of 220,
    // the undo leaves q = 100, b = 200, count = 100, total = 200 and cost = 2.
    const double q = d.countNow - c;
    // Units sold since the income cannot be taken back from the holding.
    if (q < 0) return fail(kShortQuantity);
    const double b = RoundTo2(d.priceNow * q);
    // The paid part stops at 0: 15 paid with 20 to take off gives 0, not -5.
    const double paid = d.payFirst - a < 0 ? 0 : d.payFirst - a;
    const double count = d.buyCountAll - c;
    const double total = d.buyChargeAll - a;
    const double cost = total / count;
    const double income = d.otherIncome - a;
    const GainOrLoss g = ComputeGainOrLoss(d.sellPriceAll, cost, d.sellCountAll, income);
    // This single update completes the undo: with units, both sides of the row are the same asset,
    // so there is no second balance to move.
    return exec(
        w, QStringLiteral("更新资产错误,"),
        QStringLiteral("update assets set count_now=:count_now, balance=:balance,"
                       " buy_count_all=:buy_count_all, buy_cost_price=:buy_cost_price,"
                       " buy_charge_all=:buy_charge_all, diff_value=:diff_value,"
                       " diff_type=:diff_type, pay_first=:pay_first, other_income=:other_income"
                       " where assets_id=:id"),
        {{QStringLiteral(":count_now"), n(q)},
         {QStringLiteral(":balance"), n(b)},
         {QStringLiteral(":buy_count_all"), n(count)},
         {QStringLiteral(":buy_cost_price"), n(RoundTo2(cost))},
         {QStringLiteral(":buy_charge_all"), n(RoundTo2(total))},
         {QStringLiteral(":diff_value"), n(g.diffValue)},
         {QStringLiteral(":diff_type"), g.diffType},
         {QStringLiteral(":pay_first"), n(paid)},
         {QStringLiteral(":other_income"), n(income)},
         {QStringLiteral(":id"), id(row.fromAssets)}});
}

// ---- Sales

bool UndoFixedSell(TBookingWrite& w, const UndoRow& row, QWidget*) {
    return undoSale(w, row, kFixedSold);
}

bool UndoInvestSell(TBookingWrite& w, const UndoRow& row, QWidget*) {
    return undoSale(w, row, kInvestSold);
}

// ---- Investment purchase

bool UndoInvestIn(TBookingWrite& w, const UndoRow& row, QWidget*) {
    Detail d;
    if (!readDetail(w, row, kInvestBought, d)) return false;
    const double a = row.amount, c = row.currCount;
    // What would remain without this purchase, and its sign picks the path: below 0 refuses, 0
    // deletes the investment, above 0 takes the purchase off the totals. With 150 held and 50
    // bought here, 100 remain and the totals are updated.
    const double q = d.countNow - c;

    // On the second query, so that the detail read on the first stays whole.
    Scan s;
    if (!scanJournal(w.Model().AdQuery2, row.toAssets, {codes::kSeqInvestBuy}, s)) return false;

    if (q < 0) return fail(kShortQuantity);
    // Nothing would be left, so the investment's own row is deleted. Any other booking on it
    // blocks that.
    if (q == 0) {
        if (!s.others.isEmpty()) return refuseOthers(s);
        if (!deleteRow(w, QStringLiteral("删除资产错误,"), "assets", "assets_id", id(row.toAssets)))
            return false;
    } else {
        // The count includes the row being undone, so units that remain must come from at least
        // one more purchase. With fewer than two, either the other bookings explain the rest and
        // are named, or the quantity does not add up and the undo is refused.
        if (s.purchases < 2) {
            if (!s.others.isEmpty()) return refuseOthers(s);
            return fail(QStringLiteral("资产数量异常"));
        }
        const double b = RoundTo2(d.priceNow * q);
        // Totals of 150 units and 1600, less a purchase of 50 units for 600, leave count = 100,
        // total = 1000 and cost = 10.
        const double count = d.buyCountAll - c;
        const double total = d.buyChargeAll - a;
        const double cost = total / count;
        const GainOrLoss g = ComputeGainOrLoss(d.sellPriceAll, cost, d.sellCountAll, d.otherIncome);
        // The where clause is added at the exec call, because the pay_first part may still have to
        // be appended to the set list.
        QString sql = QStringLiteral(
            "update assets set count_now=:count_now, balance=:balance,"
            " buy_count_all=:buy_count_all, buy_cost_price=:buy_cost_price,"
            " buy_charge_all=:buy_charge_all, diff_value=:diff_value, diff_type=:diff_type");
        db::Params params = {{QStringLiteral(":count_now"), n(q)},
                             {QStringLiteral(":balance"), n(b)},
                             {QStringLiteral(":buy_count_all"), n(count)},
                             {QStringLiteral(":buy_cost_price"), n(RoundTo2(cost))},
                             {QStringLiteral(":buy_charge_all"), n(total)},
                             {QStringLiteral(":diff_value"), n(g.diffValue)},
                             {QStringLiteral(":diff_type"), g.diffType},
                             {QStringLiteral(":id"), id(row.toAssets)}};
        // Computed by the database from the stored value.
        if (a > 0) {
            sql += QStringLiteral(", pay_first=pay_first-:paid");
            params.push_back({QStringLiteral(":paid"), n(a)});
        }
        if (!exec(w, QStringLiteral("更新资产错误,"), sql + QStringLiteral(" where assets_id=:id"),
                  params))
            return false;
    }
    // Nothing was paid from money.
    if (!(a > 0)) return true;
    // The read step is empty, so a failed read shows just the text GetAssetsBalance returned.
    return moveBalance(w, QString(), QStringLiteral("更新付款资产错误,"), row.fromAssets, a);
}
