/*
 * Saves purchases, additional payments, loan repayments and incomes of assets, with one
 * TBookingWrite per booking that carries the transaction and the failure state. Apart from the
 * purchase of a new asset, a booking first reads the asset's current row; the new figures are then
 * worked out from it without touching the database and written back. A journal row and the
 * balances of the money assets follow, except that a cash income of an investment moves the
 * balance before the journal. Steps are chained by their bool results or by w.Failed(), and the
 * booking functions return through FinishBooking, which makes the result from w.
 */
#include "bookkeeping/AssetBookingWrites.h"

#include <QVariant>
#include <cmath>

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "core/Rounding.h"
#include "platform/db/Query.h"

namespace {

const char* const kAssetStep = "更新资产错误,";
const char* const kJournalStep = "生成付款流水错误,";
const char* const kPayStep = "更新付款资产错误,";
const char* const kIncomeNoRow = "请选择要收益的资产";

QString text(const char* s) { return QString::fromUtf8(s); }

// A window's number text as the number it reads as (the windows have checked it).
double num(const QString& t) { return t.trimmed().toDouble(); }

QVariant id(const QString& code) { return CodeParam(code); }

// The rounding and the sign rule of the gain on a sum evaluated by the caller
// in its booking's own order.
GainOrLoss gainOfSum(double sum) { return ComputeGainOrLoss(0, 0, 0, sum); }

// The journal row of a booking; its id is drawn at writing.
JournalRow journal(const BookingFrame& f, int seqType, const QString& amount,
                   const QString& payType, const QString& fromAssets, const QString& toAssets) {
    JournalRow r;
    r.seqId = 0;
    r.seqDate = f.seqDate;
    r.seqType = seqType;
    r.userId = f.userId;
    r.createDate = f.createDate;
    r.desc = f.desc;
    r.amount = amount;
    r.payType = payType;
    r.fromAssets = fromAssets;
    r.toAssets = toAssets;
    return r;
}

// Draws the journal id inside the transaction and inserts the row.
bool writeJournal(TBookingWrite& w, JournalRow row) {
    if (!w.DrawId(codes::kCounterJournal, row.seqId)) return false;
    return w.InsertJournal(text(kJournalStep), row);
}

// Reads the money asset's balance and writes it back plus delta.
bool moveBalance(TBookingWrite& w, const QString& stepText, const QString& assetsId, double delta) {
    // Reading right before writing makes two moves of one booking add up even when they hit the
    // same asset: 100 with -30 and then +30 goes to 70 and back to 100.
    double balance = 0;
    if (!w.ReadBalance(assetsId, balance)) return false;
    return w.UpdateBalanceBound(stepText, assetsId, balance + delta);
}

// A new charge total over a quantity: the gain from the unrounded cost price,
// the cost price kept rounded.
void setCostPrice(const AssetFigures& old, double chargeAll, double countAll, double& costPrice,
                  GainOrLoss& gain) {
    // A charge of 100 over 3 units gives 33.333…, which goes into the gain, while 33.33 is kept as
    // the cost price. Passing on the rounded price would multiply its error by the quantity sold.
    // countAll is the divisor and has to be above 0.
    const double cost = chargeAll / countAll;
    gain = ComputeGainOrLoss(old.sellPriceAll, cost, old.sellCountAll, old.otherIncome);
    costPrice = RoundTo2(cost);
}

// The binds of the gain, after the statement's own.
db::Params withGain(db::Params params, const GainOrLoss& g) {
    // The binds match by name, not by position: in addIncome the gain's values come after
    // :assets_id in the list but before it in the statement. A statement using this has to name
    // both :diff_value and :diff_type.
    params.emplace_back(QStringLiteral(":diff_value"), GeneralNumber(g.diffValue));
    params.emplace_back(QStringLiteral(":diff_type"), g.diffType);
    return params;
}

// What a purchase and a unit income both set on the holding, before their own columns.
QString holdingUpdate(const char* rest) {
    // The shared part has no where clause, so rest has to bring one, or the update would reach
    // every row of assets. It also has to start with a comma or a space, since it is joined
    // directly to the last column.
    return QStringLiteral("update assets set count_now=:count_now, price_now=:price_now"
                          ",balance=:balance, buy_count_all=:buy_count_all"
                          ",buy_cost_price=:buy_cost_price, buy_charge_all=:buy_charge_all"
                          ",diff_value=:diff_value, diff_type=:diff_type") +
           QString::fromLatin1(rest);
}

}  // namespace

// ---- Money in cents

long long ToCents(double value) {
    // The product is rounded, not cut off: 0.29 is stored slightly below its value, and a plain
    // cast of the double product would yield 28 instead of 29. Exact halves go to the even cent
    // under the default rounding mode, so 0.125 gives 12 and 0.375 gives 38.
    return static_cast<long long>(nearbyintl(static_cast<long double>(value) * 100.0L));
}

bool ExceedsInCents(double amount, double limit) { return ToCents(amount) > ToCents(limit); }

// ---- The asset's row

bool ReadAssetFigures(TBookingWrite& w, const QString& assetsId, const QString& noRowText,
                      AssetFigures& f) {
    const QString step = QStringLiteral("查询资产错误,");
    if (!w.Begin(step)) return false;
    db::Query& q = w.Model().AdQuery;
    if (!w.Read(q, step,
                QStringLiteral("select status, count_now, price_now, balance, buy_count_all,"
                               " buy_add_charge, buy_cost_price, buy_charge_all, sell_count_all,"
                               " sell_price_all, sell_value_all, other_income, pay_first,"
                               " pay_borrow, return_borrow, return_state, borrow_assets_id"
                               " from assets where assets_id=:assets_id"),
                {{QStringLiteral(":assets_id"), id(assetsId)}}))
        return false;
    if (q.eof()) {
        w.Fail(noRowText, 1);
        return false;
    }
    auto n = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)).asFloat(); };
    f.status = q.fieldByName(QStringLiteral("status")).asInteger();
    f.countNow = n("count_now");
    f.priceNow = n("price_now");
    f.balance = n("balance");
    f.buyCountAll = n("buy_count_all");
    f.buyAddCharge = n("buy_add_charge");
    f.buyCostPrice = n("buy_cost_price");
    f.buyChargeAll = n("buy_charge_all");
    f.sellCountAll = n("sell_count_all");
    f.sellPriceAll = n("sell_price_all");
    f.sellValueAll = n("sell_value_all");
    f.otherIncome = n("other_income");
    f.payFirst = n("pay_first");
    f.payBorrow = n("pay_borrow");
    f.returnBorrow = n("return_borrow");
    f.returnState = q.fieldByName(QStringLiteral("return_state")).asInteger();
    f.borrowAssetsId = q.fieldByName(QStringLiteral("borrow_assets_id")).asString();
    if (f.borrowAssetsId.isEmpty()) f.borrowAssetsId = QStringLiteral("0");
    return true;
}

// ---- Investment purchase

InvestMoreFigures ComputeInvestMore(const AssetFigures& old, double count, double charge,
                                    double priceNow) {
    // With 60 held of 100 bought for 1000, buying 50 for 650 at a current price of 12 gives 110
    // held, a balance of 1320, 150 bought for 1650 and a cost price of 11. The held and the bought
    // quantity are separate sums; the cost price is spread over the bought one.
    InvestMoreFigures r;
    r.countNow = old.countNow + count;
    r.priceNow = priceNow;
    r.balance = RoundTo2(priceNow * r.countNow);
    r.buyCountAll = old.buyCountAll + count;
    r.buyChargeAll = old.buyChargeAll + charge;
    setCostPrice(old, r.buyChargeAll, r.buyCountAll, r.buyCostPrice, r.gain);
    return r;
}

BookingResult WriteInvestIn(TQvModel& model, const InvestInBooking& b) {
    TBookingWrite w(model);
    const bool fresh = b.method == codes::kInvestBuyNew || b.method == codes::kInvestBuyOwnedBefore;
    QString assetsId = b.assetsId;
    if (fresh) {
        // Drawn before the first write, so it stays used whatever follows.
        int newId = 0;
        if (!w.DrawId(codes::kCounterAsset, newId)) return FinishBooking(w, text(kAssetStep));
        assetsId = QString::number(newId);
        AssetRow row;
        row.assetsId = newId;
        row.assetsName = b.name;
        row.acctbkItem = b.accbkItem;
        row.userId = b.userId;
        row.createDate = b.createTime;
        row.unit = b.unit;
        row.countNow = num(b.count);
        row.priceNow = num(b.priceNow);
        row.balance = num(b.balance);
        row.assetsNbr = b.assetsNbr;
        row.buyCountAll = num(b.count);
        row.buyCostPrice = num(b.cost);
        row.buyChargeAll = num(b.charge);
        row.payType = QString::number(b.method);
        row.payFirst = num(b.paid);
        row.payAssetsId = b.payAssets;
        w.InsertAsset(QStringLiteral("新建资产错误,"), row);
    } else {
        AssetFigures old;
        if (ReadAssetFigures(w, assetsId, QStringLiteral("请选择追加的资产"), old)) {
            const InvestMoreFigures f =
                ComputeInvestMore(old, num(b.count), num(b.charge), num(b.priceNow));
            w.Exec(text(kAssetStep),
                   holdingUpdate(",pay_first=pay_first+:paid where assets_id=:assets_id"),
                   withGain({{QStringLiteral(":count_now"), GeneralNumber(f.countNow)},
                             {QStringLiteral(":price_now"), GeneralNumber(f.priceNow)},
                             {QStringLiteral(":balance"), GeneralNumber(f.balance)},
                             {QStringLiteral(":buy_count_all"), GeneralNumber(f.buyCountAll)},
                             {QStringLiteral(":buy_cost_price"), GeneralNumber(f.buyCostPrice)},
                             {QStringLiteral(":buy_charge_all"), GeneralNumber(f.buyChargeAll)},
                             {QStringLiteral(":paid"), NumberOfText(b.paid)},
                             {QStringLiteral(":assets_id"), id(assetsId)}},
                            f.gain));
        }
    }
    // The insert and the update leave their results untested; a failure of either, or of the read,
    // is caught here before a journal row can refer to an asset that was not saved.
    if (w.Failed()) return FinishBooking(w, text(kAssetStep));

    JournalRow row = journal(b, codes::kSeqInvestBuy, b.paid,
                             QString::number(codes::kFixedPayTypeClass), b.payAssets, assetsId);
    row.currCount = b.count;
    row.currPrice = b.cost;
    // An asset owned before is booked with "0" paid and has no paying asset, so its journal row is
    // written but no balance is looked up.
    if (writeJournal(w, row) && b.paid.trimmed() != QLatin1String("0"))
        moveBalance(w, text(kPayStep), b.payAssets, -num(b.paid));
    return FinishBooking(w, text(kPayStep));
}

// ---- Additional payment

AddPayFigures ComputeFixedAddPay(const AssetFigures& old, double amount) {
    AddPayFigures r;
    r.buyAddCharge = old.buyAddCharge + amount;
    r.buyChargeAll = old.buyChargeAll + amount;
    // The quantity stays as it was, so the payment raises the cost price: 1000 for 4 pieces plus
    // 100 gives 1100 / 4 = 275 instead of 250.
    setCostPrice(old, r.buyChargeAll, old.buyCountAll, r.buyCostPrice, r.gain);
    return r;
}

BookingResult WriteFixedAddPay(TQvModel& model, const FixedAddPayBooking& b) {
    TBookingWrite w(model);
    AssetFigures old;
    if (ReadAssetFigures(w, b.assetsId, QStringLiteral("请选择要卖出的资产"), old)) {
        const AddPayFigures f = ComputeFixedAddPay(old, num(b.amount));
        w.Exec(text(kAssetStep),
               QStringLiteral("update assets set buy_add_charge=:buy_add_charge"
                              ",buy_cost_price=:buy_cost_price,buy_charge_all=:buy_charge_all"
                              ",diff_value=:diff_value,diff_type=:diff_type"
                              " where assets_id=:assets_id"),
               withGain({{QStringLiteral(":buy_add_charge"), GeneralNumber(f.buyAddCharge)},
                         {QStringLiteral(":buy_cost_price"), GeneralNumber(f.buyCostPrice)},
                         {QStringLiteral(":buy_charge_all"), GeneralNumber(f.buyChargeAll)},
                         {QStringLiteral(":assets_id"), id(b.assetsId)}},
                        f.gain));
    }
    const JournalRow row =
        journal(b, codes::kSeqFixedAddPay, b.amount, b.payType, b.payAssets, b.assetsId);
    if (!w.Failed() && writeJournal(w, row))
        moveBalance(w, text(kPayStep), b.payAssets, -num(b.amount));
    return FinishBooking(w, text(kPayStep));
}

// ---- Loan repayment

bool RepaymentCloses(double returnBorrow, double amount, double payBorrow) {
    // Each amount is turned into cents before adding. As doubles 0.7 + 0.1 falls just short of 0.8
    // and the loan would count as open; 70 + 10 reaches 80.
    return ToCents(returnBorrow) + ToCents(amount) >= ToCents(payBorrow);
}

BookingResult WriteFixedRetBorr(TQvModel& model, const FixedRetBorrBooking& b) {
    const QString statusStep = QStringLiteral("更新贷款资产状态错误,");
    TBookingWrite w(model);
    AssetFigures old;
    if (!ReadAssetFigures(w, b.assetsId, QStringLiteral("请选择要还贷的资产"), old))
        return FinishBooking(w, statusStep);
    const double x = num(b.amount);
    // Tested on the figures just read and before the first write, since the row may have changed
    // after the window showed it: 600 repaid plus 300 does not close a loan of 1000.
    if (b.closing && !RepaymentCloses(old.returnBorrow, x, old.payBorrow)) {
        w.Fail(QStringLiteral("本次还贷金额+已还贷金额必须大于总贷款金额"), 1);
        return FinishBooking(w, statusStep);
    }
    const QString loan = old.borrowAssetsId;
    w.Exec(
        text(kAssetStep),
        QStringLiteral("update assets set return_borrow=:return_borrow"
                       ",return_state=:return_state where assets_id=:assets_id"),
        {{QStringLiteral(":return_borrow"), GeneralNumber(old.returnBorrow + x)},
         {QStringLiteral(":return_state"), b.closing ? codes::kLoanNone : codes::kLoanOutstanding},
         {QStringLiteral(":assets_id"), id(b.assetsId)}});
    // A payment above 0 is journalled and moves money. A closing with 0 is journalled with "0" as
    // the paying asset and moves none. An amount of 0 without closing just rewrites the asset's
    // repayment columns.
    const bool pays = x > 0;
    if (pays || b.closing) {
        writeJournal(w, journal(b, codes::kSeqLoanRepay, b.amount,
                                QString::number(codes::kFixedPayTypeClass),
                                pays ? b.payAssets : QStringLiteral("0"), b.assetsId));
    }
    // The same amount leaves the paying asset and is added to the loan asset: 300 repaid turns a
    // loan balance of -1000 into -700. The second move waits for the first to succeed.
    if (pays && moveBalance(w, text(kPayStep), b.payAssets, -x))
        moveBalance(w, QStringLiteral("更新贷款资产错误,"), loan, x);
    if (b.closing)
        w.Exec(statusStep, QStringLiteral("update assets set status=:status  where assets_id=:id"),
               {{QStringLiteral(":status"), codes::kStatusLoanRepaid},
                {QStringLiteral(":id"), id(loan)}});
    return FinishBooking(w, statusStep);
}

// ---- Other income of a physical asset

GainOrLoss IncomeGain(const AssetFigures& old, double amount) {
    // old has to be the row from before this income, which is added once, as amount. For a sale
    // price of 40, a cost price of 33.33, 3 sold, 5 received now and 2 earlier, the sum is 20.01 +
    // 5 + 2 = 27.01. Another order of additions can shift the last bits and with them a rounding
    // at half a cent.
    return gainOfSum((old.sellPriceAll - old.buyCostPrice) * old.sellCountAll + amount +
                     old.otherIncome);
}

namespace {

// A current quantity that is no longer above 0 is refused as the window's check does.
bool stillHeld(TBookingWrite& w, const AssetFigures& old) {
    if (old.countNow > 0) return true;
    w.Fail(QStringLiteral("当前数量必须大于0"), 1);
    return false;
}

bool addIncome(TBookingWrite& w, const QString& assetsId, const AssetFigures& old, double amount) {
    // Calculated from the row before the update; the statement then adds the same amount to
    // other_income, so the stored gain and the stored income agree.
    const GainOrLoss g = IncomeGain(old, amount);
    return w.Exec(text(kAssetStep),
                  QStringLiteral("update assets set other_income=other_income+:amount"
                                 ",diff_value=:diff_value,diff_type=:diff_type"
                                 " where assets_id=:assets_id"),
                  withGain({{QStringLiteral(":amount"), GeneralNumber(amount)},
                            {QStringLiteral(":assets_id"), id(assetsId)}},
                           g));
}

}  // namespace

BookingResult WriteFixedInCome(TQvModel& model, const FixedInComeBooking& b) {
    const QString receiveStep = QStringLiteral("更新收入资产错误,");
    TBookingWrite w(model);
    AssetFigures old;
    const double x = num(b.amount);
    if (ReadAssetFigures(w, b.assetsId, text(kIncomeNoRow), old) && stillHeld(w, old) &&
        addIncome(w, b.assetsId, old, x)) {
        // The earning asset stands as the source and the money asset as the target, the reverse of
        // the payments above.
        if (writeJournal(w, journal(b, codes::kSeqFixedIncome, b.amount, b.inComeType,
                                    b.assetsId, b.payAssets)))
            moveBalance(w, receiveStep, b.payAssets, x);
    }
    return FinishBooking(w, receiveStep);
}

// ---- Income of an investment

UnitIncomeFigures ComputeUnitIncome(const AssetFigures& old, double value, double count,
                                    double price) {
    // The income's value counts as paid in again: it raises the charge and comes with new units.
    // Take 100 units bought for 1000, none sold, no earlier income, and an income of 50 as 5 units
    // at 10: this gives 105 units, a balance of 1050, a charge of 1050, a cost price of 10 and a
    // gain of 50.
    UnitIncomeFigures r;
    r.countNow = old.countNow + count;
    r.balance = RoundTo2(price * r.countNow);
    r.buyCountAll = old.buyCountAll + count;
    const double charge = old.buyChargeAll + value;
    const double cost = charge / r.buyCountAll;
    r.gain = gainOfSum(value + (old.sellPriceAll - cost) * old.sellCountAll + old.otherIncome);
    // Rounded after the cost has been taken from the exact charge; rounding earlier would carry
    // the error into the price and the gain.
    r.buyChargeAll = RoundTo2(charge);
    r.buyCostPrice = RoundTo2(cost);
    return r;
}

BookingResult WriteInvestInCome(TQvModel& model, const InvestInComeBooking& b) {
    TBookingWrite w(model);
    const bool cash = b.mode == QString::number(codes::kIncomeModeCash);
    const bool units = b.mode == QString::number(codes::kIncomeModeUnits);
    if (!cash && !units) {
        w.Fail(QString());  // nothing to book; the window ends without a message
        return FinishBooking(w, text(kJournalStep));
    }
    AssetFigures old;
    if (!ReadAssetFigures(w, b.assetsId, text(kIncomeNoRow), old) || !stillHeld(w, old))
        return FinishBooking(w, text(kJournalStep));
    const double v = num(b.value);
    // Units stay in the investment, so it is source and target alike; a cash income names the
    // receiving asset as target.
    JournalRow row = journal(b, codes::kSeqInvestIncome, b.value, b.inComeType, b.assetsId,
                             cash ? b.payAssets : b.assetsId);
    if (cash) {
        if (addIncome(w, b.assetsId, old, v)) moveBalance(w, text(kPayStep), b.payAssets, v);
    } else {
        const double n = num(b.count);
        const double p = num(b.price);
        const UnitIncomeFigures f = ComputeUnitIncome(old, v, n, p);
        row.currCount = b.count;
        row.currPrice = b.price;
        // The value is added both to pay_first and to other_income: it is earned and at once paid
        // in again, and no money asset's balance moves.
        w.Exec(text(kAssetStep),
               holdingUpdate(",pay_first=pay_first+:value, other_income=other_income+:value"
                             " where assets_id=:assets_id"),
               withGain({{QStringLiteral(":count_now"), GeneralNumber(f.countNow)},
                         {QStringLiteral(":price_now"), GeneralNumber(p)},
                         {QStringLiteral(":balance"), GeneralNumber(f.balance)},
                         {QStringLiteral(":buy_count_all"), GeneralNumber(f.buyCountAll)},
                         {QStringLiteral(":buy_cost_price"), GeneralNumber(f.buyCostPrice)},
                         {QStringLiteral(":buy_charge_all"), GeneralNumber(f.buyChargeAll)},
                         {QStringLiteral(":value"), GeneralNumber(v)},
                         {QStringLiteral(":assets_id"), id(b.assetsId)}},
                        f.gain));
    }
    // Shared by both modes and reached after the asset and, for cash, the balance have been
    // written; a failure there draws no journal id.
    if (!w.Failed()) writeJournal(w, row);
    return FinishBooking(w, text(kJournalStep));
}
