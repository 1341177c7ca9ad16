// The undo of the asset bookings through the undo window. The rows the
// bookings leave are put in place directly here; every column of every row
// of assets, payment_seq and Seq is compared before and after the undo, so a
// test names exactly what the undo changes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMap>
#include <QSet>
#include <functional>
#include <memory>

#include "bookkeeping/AssetBookingWrites.h"
#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/SeqAssetsWrites.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "bookkeeping/SeqUndoFun.h"
#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/MoneyFixture.h"

namespace {

using Dump = QMap<QString, QString>;  // "table/key/column" -> value as text

// Lists compared as lines of text, so that a failure reads.
std::string text(const QStringList& l) { return l.join('\n').toStdString(); }
// The sort works on a by-value copy and makes the comparison independent of order, so a test can
// write its expected changes in whatever order reads best. An empty list becomes an empty string,
// which is how the tests say that nothing changed.
std::string lines(QStringList l) {
    l.sort();
    return text(l);
}

// Fixture for undoing asset bookings. A test brings the database to the state after a booking,
// takes a dump, runs undo() on a journal row and compares the prompts and the changed columns with
// exact lists. The first tests place that state by hand through insertAsset() and journal(); the
// Booked... tests reach it through the booking write functions, so they also check that booking
// and undo fit together.
class AssetUndoTest : public MoneyFixture {
protected:
    // The balances 150000 and 500 are the base of the expected figures below: a sale for 480 paid
    // into asset 2, for instance, is set up as 980 and must come back to 500. Changing them here
    // shifts the expected lists of many tests.
    void SetUp() override {
        addAsset(1, "钱包", 10, "150000");
        addAsset(2, "工资卡", 12, "500");
        // New assets are numbered above the money assets put in place here.
        p.exec("update Seq set SeqId=10 where SeqType=3");
    }

    // ASSERT_TRUE needs a void function and leaves only this helper when it fails. The test itself
    // runs on, so a failed insert is followed by further failures; the first one reported is the
    // one to read.
    void insertAsset(const AssetRow& r) {
        QString err;
        ASSERT_TRUE(ExecSql(p.model().AdQuery, AssetInsertSql(), err, AssetInsertParams(r)))
            << err.toStdString();
    }

    // A physical asset (item 21, unit 1) or an investment (item 31, unit 1)
    // with the figures of its purchase; the test sets the rest.
    static AssetRow fixedAsset(int id, const QString& name) {
        // Fields not set here keep the defaults of AssetRow. A test that depends on a count, a
        // price or a balance has to set it before insertAsset().
        AssetRow r;
        r.assetsId = id;
        r.assetsName = name;
        r.acctbkItem = "21";
        r.userId = "100000";
        r.createDate = "2024-01-01 08:00:00";
        r.payType = "1";
        return r;
    }
    static AssetRow investAsset(int id, const QString& name) {
        // The item is all that separates the two kinds here, so a change to the defaults in
        // fixedAsset() reaches the investment tests too.
        AssetRow r = fixedAsset(id, name);
        r.acctbkItem = "31";
        return r;
    }

    // Direction matters: from is the side that gives and to the side that receives. Purchases,
    // additional payments and repayments run from the money or loan asset to the asset; sales and
    // incomes run from the asset. An id of 0 means that no money asset took part, and an income in
    // units names the asset on both sides.
    void journal(int seqId, int kind, const QString& amount, int from, int to,
                 const QString& count = "0", const QString& price = "0",
                 const QString& payType = "1") {
        JournalRow r;
        r.seqId = seqId;
        // The row must carry today's date, because undo() looks for it among today's rows.
        r.seqDate = today();
        r.createDate = today();
        r.amount = amount;
        r.payType = payType;
        r.fromAssets = QString::number(from);
        r.toAssets = QString::number(to);
        r.seqType = kind;
        r.userId = "100000";
        r.currCount = count;
        r.currPrice = price;
        QString err;
        // Only the journal row is written. No balance or quantity moves, so the test has to set
        // the assets to the figures they would have after this booking.
        ASSERT_TRUE(ExecSql(p.model().AdQuery, JournalInsertSql(r), err, JournalInsertParams(r)))
            << err.toStdString();
    }

    Dump dump() {
        Dump out;
        // Each table is paired with the column that identifies its rows. Seq is keyed by its type,
        // so the journal counter appears as Seq/1/SeqId and the asset counter as Seq/3/SeqId.
        for (const auto& [table, key] :
             {std::pair{"assets", "assets_id"}, std::pair{"payment_seq", "seq_id"},
              std::pair{"Seq", "SeqType"}}) {
            db::Query q(&p.model().ConnectQV);
            QString err;
            // Selecting every column means that a column added to one of these tables is compared
            // as well, without a change here.
            EXPECT_TRUE(OpenSql(q, QString("select * from %1").arg(table), err))
                << err.toStdString();
            for (q.first(); !q.eof(); q.next()) {
                const QString row = QString("%1/%2/").arg(table, q.fieldByName(key).asString());
                for (const QString& f : q.fieldNames()) {
                    const db::Field v = q.fieldByName(f);
                    // Null gets a text of its own, so a column that goes from null to an empty
                    // text or to 0 counts as a change.
                    out[row + f] = v.isNull() ? "NULL" : v.asString();
                }
            }
        }
        return out;
    }

    // What differs: "table/key deleted", "table/key added" or
    // "table/key/column: before -> after".
    static QStringList changes(const Dump& before, const Dump& after) {
        // Cuts a dump key down to its row: assets/10/balance becomes assets/10.
        auto rowOf = [](const QString& k) { return k.section('/', 0, 1); };
        // Sets, because a row has one dump entry per column but must be reported once when it is
        // added or deleted.
        QSet<QString> beforeRows, afterRows;
        for (auto it = before.begin(); it != before.end(); ++it) beforeRows << rowOf(it.key());
        for (auto it = after.begin(); it != after.end(); ++it) afterRows << rowOf(it.key());
        QStringList out;
        for (const QString& r : beforeRows)
            if (!afterRows.contains(r)) out << r + " deleted";
        for (const QString& r : afterRows)
            if (!beforeRows.contains(r)) out << r + " added";
        for (auto it = before.begin(); it != before.end(); ++it) {
            // A deleted row already has its single line. Without this skip each of its columns
            // would be listed too, as changing to an empty text.
            if (!afterRows.contains(rowOf(it.key()))) continue;
            const QString now = after.value(it.key());
            if (now != it.value()) out << it.key() + ": " + it.value() + " -> " + now;
        }
        // QSet has no fixed order, so the list is sorted to make the result the same on every run.
        out.sort();
        return out;
    }

    // Lists today's rows in a new undo window, picks seqId and clicks "记帐取消";
    // the answers are scripted by the caller. Returns every prompt shown.
    std::string undo(int seqId) {
        // A new window for each call keeps the selection and the listed rows of an earlier undo
        // out of this one.
        auto w = std::make_unique<TSeqUndoForm>();
        w->show();
        QApplication::processEvents();
        w->SpSelect->click();
        const db::Query* q = w->DBGridSeq->query();
        int shown = -1;
        if (q && q->active()) {
            const int c = q->fieldIndex("seq_id");
            // The loop walks the rows as the grid shows them, and sourceRow() turns a shown row
            // into its row in the query. The two numbers can differ, so the id is read with the
            // query row while the selection further down needs the shown row.
            for (int v = 0; v < q->recordCount(); ++v)
                if (db::Field(q->value(w->DBGridSeq->sourceRow(v), c)).asInteger() == seqId)
                    shown = v;
        }
        // The function returns a value, so ASSERT cannot be used. The failure is recorded here and
        // the text returned below matches no expected prompt; the undo button is not clicked
        // without a row chosen.
        EXPECT_GE(shown, 0) << "row " << seqId << " is not listed";
        if (shown < 0) return "(not listed)";
        w->DBGridSeq->setCurrentIndex(w->DBGridSeq->model()->index(shown, 1));
        // Drops the prompts of the listing, so that the returned text holds what the undo itself
        // showed. Callers script their answers before calling undo(), so this clear has to leave
        // those answers in place.
        p.prompts().clear();
        w->SpUndo->click();
        return text(messages());
    }

    // The prompts of an undo that succeeds: the question first, if one is expected, then the
    // success message. The prefix gives the kind of prompt: ?: for a question, 0: for the success
    // message, and 2: for the refusals and errors in the tests below.
    static std::string done(const QString& question = {}) {
        QStringList m;
        if (!question.isEmpty()) m << "?:" + question;
        return text(m << "0:记帐取消成功");
    }

    // A house bought on a loan: 100000 paid from asset 1 (150000 before),
    // 200000 borrowed; the house is 10, the loan asset 11, rows 1 (kind 14)
    // and 2 (kind 15).
    void houseOnLoan() {
        // The figures have to agree with each other: 100000 down plus 200000 borrowed is the price
        // of 300000. Ids 10 and 11 and journal rows 1 and 2 must be free when this is called, so a
        // test that calls it again has to have removed them.
        AssetRow h = fixedAsset(10, "住房");
        h.countNow = 1;
        h.priceNow = 300000;
        h.balance = 300000;
        h.buyCountAll = 1;
        h.buyCostPrice = 300000;
        h.buyChargeAll = 300000;
        h.payType = "2";
        h.payFirst = 100000;
        h.payAssetsId = "1";
        h.payBorrow = 200000;
        // Ties the house to its loan asset. The undo of either journal row has to reach asset 11
        // as well, and the tests expect it to be deleted together with the house.
        h.borrowAssetsId = "11";
        h.returnState = 1;
        insertAsset(h);
        AssetRow l = fixedAsset(11, "中国银行_购买住房贷款");
        l.acctbkItem = "11";
        l.countNow = 1;
        // A loan is an asset with a negative balance: what is still owed, below zero. Repayments
        // raise it towards 0.
        l.balance = -200000;
        l.payType = "0";
        l.bankId = "3";
        insertAsset(l);
        // The balance is set outright, not reduced by 100000, so a repeated call ends at the same
        // 50000 whatever asset 1 held before.
        p.exec("update assets set balance=50000 where assets_id=1");
        // Both rows lead to asset 10 with the same count and price. They differ in kind, amount
        // and source: asset 1 for the down payment, the loan asset 11 for the borrowed part.
        journal(1, codes::kSeqFixedBuyPaid, "100000", 1, 10, "1", "300000");
        journal(2, codes::kSeqFixedBuyLoan, "200000", 11, 10, "1", "300000");
    }

    const QString kLoanQuestion = "该资产买入时的[首付]和[贷款]记帐必须同时取消，是否继续?";

    // ---- Bookings through the booking windows' write functions

    template <class Booking>
    static void frame(Booking& b) {
        // A template because the booking structs are only required to share these three field
        // names.
        b.seqDate = today();
        b.createDate = today();
        b.userId = "100000";
    }
    // Directly after a booking this is the row it wrote, as journal numbers rise. A purchase on a
    // loan writes two rows, and the highest is the loan row. An empty journal gives 0.
    int lastSeq() { return p.scalar("select max(seq_id) from payment_seq").toInt(); }
    int lastAsset() { return p.scalar("select max(assets_id) from assets").toInt(); }
    static QString num(double v) { return db::FormatGeneral(v); }
    // The counter moves of a booking that the undo does not give back.
    QStringList counters(const Dump& before, int journals, int assets) {
        // Builds the expected lines for numbers that stay used up after an undo. With the asset
        // counter at 10 and two assets booked, the line reads Seq/3/SeqId: 10 -> 12.
        QStringList out;
        for (const auto& [type, n] : {std::pair{1, journals}, std::pair{3, assets}}) {
            // A counter that did not move has no line among the changes, so none may be expected
            // for it.
            if (!n) continue;
            const QString key = QString("Seq/%1/SeqId").arg(type);
            out << QString("%1: %2 -> %3").arg(key, before[key]).arg(before[key].toInt() + n);
        }
        return out;
    }

    // A physical purchase as its window collects it: pay type 1 (paid from
    // payAssets), 5 (owned before) or 2 (paid, may be "0", plus a loan).
    // Returns the new asset's id.
    int buyFixed(const QString& count, const QString& total, const QString& price,
                 const QString& payType, const QString& paid, int payAssets,
                 const QString& loan = "0") {
        FixedInBooking b;
        frame(b);
        b.count = count;
        // The cost of one unit, rounded to two places: 1000 for 10 units gives 100. The count must
        // not be 0.
        b.cost = num(RoundTo2(total.toDouble() / count.toDouble()));
        b.paid = paid;
        b.payAssets = QString::number(payAssets);
        b.borrowed = loan;
        b.hasLoan = loan != "0";
        AssetRow& a = b.asset;
        // The number is drawn here, before the write, as the booking expects the asset row to be
        // numbered already. That moves the asset counter, which counters() has to allow for.
        a.assetsId = GetNextSeqId(p.model().AdQuery, codes::kCounterAsset);
        a.assetsName = "住房";
        a.acctbkItem = "21";
        a.userId = "100000";
        a.createDate = today() + " 09:00:00";
        a.countNow = a.buyCountAll = count.toDouble();
        a.priceNow = price.toDouble();
        // The current value comes from the current price, not from what was paid; the two may
        // differ when price and total do.
        a.balance = RoundTo2(a.countNow * a.priceNow);
        a.buyCostPrice = b.cost.toDouble();
        a.buyChargeAll = total.toDouble();
        a.payType = payType;
        a.payFirst = paid.toDouble();
        a.payAssetsId = b.payAssets;
        a.payBorrow = loan.toDouble();
        a.returnState = b.hasLoan ? codes::kLoanOutstanding : codes::kLoanNone;
        if (b.hasLoan) {
            AssetRow& l = b.loan;
            // Drawn right after the number of the purchased asset, so the loan asset is always
            // that id plus 1. The repayment test relies on this to find it.
            l.assetsId = GetNextSeqId(p.model().AdQuery, codes::kCounterAsset);
            l.assetsName = "中国银行_购买住房贷款";
            l.acctbkItem = "11";
            l.userId = "100000";
            l.createDate = a.createDate;
            l.countNow = 1;
            l.balance = -loan.toDouble();
            l.bankId = "3";
            // Has to be set before the write below, so that the stored purchase knows which loan
            // belongs to it.
            a.borrowAssetsId = QString::number(l.assetsId);
        }
        const BookingResult r = WriteFixedIn(p.model(), b);
        // A failed booking is recorded but does not stop the caller, which goes on with an id that
        // may have no row.
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return a.assetsId;
    }

    // An investment purchase: method 1 (new, paid from payAssets), 2 (more
    // of assetsId) or 3 (owned before). Returns the investment's id.
    int buyInvest(int method, const QString& count, const QString& charge, const QString& price,
                  int payAssets, int assetsId = 0) {
        InvestInBooking b;
        frame(b);
        b.method = method;
        b.createTime = today() + " 09:00:00";
        b.accbkItem = "31";
        b.unit = "1";
        // Stays empty for a new investment. Unlike buyFixed(), no number is drawn here, so the id
        // is read back from the table after the write.
        b.assetsId = assetsId ? QString::number(assetsId) : QString();
        b.name = "股票甲";
        b.count = count;
        // For 3 units bought for 100 this is 33.33; valued at a price of 33.33 they give a balance
        // of 99.99, not 100. The rounding shows up in the expected figures of the tests.
        b.cost = num(RoundTo2(charge.toDouble() / count.toDouble()));
        b.priceNow = price;
        b.balance = num(RoundTo2(count.toDouble() * price.toDouble()));
        b.charge = charge;
        // With a holding owned before, no money moves, so both the amount paid and the paying
        // asset are 0, whatever payAssets says.
        const bool paid = method != codes::kInvestBuyOwnedBefore;
        b.paid = paid ? charge : "0";
        b.payAssets = paid ? QString::number(payAssets) : "0";
        const BookingResult r = WriteInvestIn(p.model(), b);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        // When more of an investment is bought, the id passed in is returned, as the highest id
        // may belong to another asset.
        return assetsId ? assetsId : lastAsset();
    }

    void sell(int kind, int assetsId, const QString& count, const QString& value, int toAssets) {
        SellBooking b;
        frame(b);
        b.assetsId = QString::number(assetsId);
        b.seqType = kind;
        b.count = count;
        b.value = value;
        // The price follows from the totals: 480 for 4 units is 120, and a sale for nothing has
        // price 0. The count must not be 0.
        b.price = num(RoundTo2(value.toDouble() / count.toDouble()));
        b.toAssets = QString::number(toAssets);
        const BookingResult r = WriteSell(p.model(), b);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }

    // Takes the id of the purchased asset, not that of the loan asset. A closing repayment may
    // have the amount 0 when the loan has been paid back in full before.
    void repay(int assetsId, const QString& amount, int payAssets, bool closing) {
        FixedRetBorrBooking b;
        frame(b);
        b.assetsId = QString::number(assetsId);
        b.amount = amount;
        b.payAssets = QString::number(payAssets);
        b.closing = closing;
        const BookingResult r = WriteFixedRetBorr(p.model(), b);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }
};

// ---- Physical purchase

TEST_F(AssetUndoTest, PurchaseInFullRefundsThePaymentAndDeletesTheAsset) {
    // Bought for 5000 from asset 1, whose balance is 1000 by now.
    AssetRow h = fixedAsset(10, "电视");
    h.countNow = 1;
    h.priceNow = h.balance = h.buyCostPrice = h.buyChargeAll = h.payFirst = 5000;
    h.buyCountAll = 1;
    h.payAssetsId = "1";
    insertAsset(h);
    // Set apart from the 150000 of SetUp on purpose of the comparison: the refund must add 5000 to
    // whatever the balance is now, giving 6000, and not put back an older balance.
    p.exec("update assets set balance=1000 where assets_id=1");
    journal(1, codes::kSeqFixedBuyPaid, "5000", 1, 10, "1", "5000");
    const Dump before = dump();
    EXPECT_EQ(undo(1), done());
    EXPECT_EQ(
        lines(changes(before, dump())),
        lines({"assets/1/balance: 1000 -> 6000", "assets/10 deleted", "payment_seq/1 deleted"}));
}

TEST_F(AssetUndoTest, PurchaseOnALoanAsksAndTakesBothRowsTheAssetAndTheLoan) {
    // Undoing the down payment row or the loan row must come to the same result. The first pass
    // deletes everything houseOnLoan() wrote, which frees the ids for the second.
    for (int kind : {codes::kSeqFixedBuyPaid, codes::kSeqFixedBuyLoan}) {
        SCOPED_TRACE(kind);
        houseOnLoan();
        const int seq = kind == codes::kSeqFixedBuyPaid ? 1 : 2;
        const Dump before = dump();
        p.prompts().answerNo();
        EXPECT_EQ(undo(seq), text({"?:" + kLoanQuestion}));
        // The question opens with No preselected, so confirming it without a choice does not
        // delete the purchase.
        EXPECT_EQ(p.prompts().last().start, ui::Default::No);
        EXPECT_EQ(lines(changes(before, dump())), "");

        p.prompts().answerYes();
        // The dump taken before the refused try still serves, as the check above has shown that
        // answering No changed nothing. Only the 100000 down payment is refunded; the borrowed
        // 200000 disappears with the loan asset.
        EXPECT_EQ(undo(seq), done(kLoanQuestion));
        EXPECT_EQ(lines(changes(before, dump())),
                  lines({"assets/1/balance: 50000 -> 150000", "assets/10 deleted",
                         "assets/11 deleted", "payment_seq/1 deleted", "payment_seq/2 deleted"}));
        p.exec("update assets set balance=150000 where assets_id=1");
    }
}

TEST_F(AssetUndoTest, PurchaseWithoutMoneyRefundsNothing) {
    // Owned before (pay type 5), and a loan without a down payment.
    AssetRow h = fixedAsset(10, "老房");
    h.countNow = h.buyCountAll = 1;
    h.priceNow = h.balance = 80000;
    h.payType = "5";
    insertAsset(h);
    // Amount 0 from asset 0: there is no money asset to credit, and the expected list accordingly
    // has no balance line.
    journal(1, codes::kSeqFixedBuyPaid, "0", 0, 10, "1", "0");
    Dump before = dump();
    EXPECT_EQ(undo(1), done());
    EXPECT_EQ(lines(changes(before, dump())),
              lines({"assets/10 deleted", "payment_seq/1 deleted"}));

    houseOnLoan();
    // Turns the purchase into one financed by the loan alone. The asset and its paid row both
    // record the down payment, so both are changed to keep them in agreement.
    p.exec("update assets set pay_first=0, pay_assets_id=0 where assets_id=10");
    p.exec("update payment_seq set amount=0, from_assets=0 where seq_id=1");
    // houseOnLoan() has taken 100000 from asset 1. With no down payment that money was never
    // spent, so the balance goes back to 150000 and has to stay there.
    p.exec("update assets set balance=150000 where assets_id=1");
    before = dump();
    p.prompts().answerYes();
    // The question is asked here too: the paid row exists with amount 0, and both rows still go
    // together.
    EXPECT_EQ(undo(2), done(kLoanQuestion));
    EXPECT_EQ(lines(changes(before, dump())),
              lines({"assets/10 deleted", "assets/11 deleted", "payment_seq/1 deleted",
                     "payment_seq/2 deleted"}));
}

TEST_F(AssetUndoTest, PurchaseIsRefusedWhileTheAssetHasMovedOn) {
    houseOnLoan();
    // Later bookings on the house: each kind named once, in the order of its
    // first row, two blanks apart.
    journal(3, codes::kSeqFixedAddPay, "2000", 2, 10, "0", "0");
    journal(4, codes::kSeqLoanRepay, "1000", 2, 10);
    journal(5, codes::kSeqFixedAddPay, "300", 2, 10, "0", "0", "2");
    // A second additional payment with another pay type. Its kind is already named through row 3,
    // so the message must not repeat it.
    journal(6, codes::kSeqFixedIncome, "50", 10, 2);
    const Dump before = dump();
    p.prompts().answerYes();
    // The question comes before the check for later bookings, so the refusal follows a Yes. The
    // purchase's own two rows are not named, only the kinds of rows 3 to 6.
    EXPECT_EQ(undo(1), text({"?:" + kLoanQuestion,
                             "2:请先取消对该资产的以下记帐:[实物资产附加支付]  "
                             "[偿还贷款]  [实物资产收益]"}));
    EXPECT_EQ(lines(changes(before, dump())), "");

    // An asset whose status is not normal is refused before anything is asked.
    p.exec("update assets set status=2 where assets_id=10");
    EXPECT_EQ(undo(2), text({"2:资产状态为:已售完, 无法取消"}));
    p.exec("update assets set status=0 where assets_id=10");
    EXPECT_EQ(lines(changes(before, dump())), "");
}

// ---- Sales

TEST_F(AssetUndoTest, SaleGivesTheQuantityBackAtThePriceOfTheSale) {
    // 10 units at 100 (cost 100); 4 sold for 480 left 6 at 120 and a gain of 80.
    struct Case {
        int kind;
        QString item;
    };
    // Physical assets and investments have their own sale kinds but are expected to be undone
    // alike, so both run with the same figures.
    for (const Case& c : {Case{codes::kSeqFixedSell, "21"}, Case{codes::kSeqInvestSell, "31"}}) {
        SCOPED_TRACE(c.kind);
        p.exec("delete from assets where assets_id=10");
        AssetRow a = fixedAsset(10, "股票甲");
        a.acctbkItem = c.item;
        // The state after the sale: 6 units left at 120 are worth 720, and 4 units sold at 20
        // above their cost of 100 make the gain of 80.
        a.countNow = 6;
        a.priceNow = 120;
        a.balance = 720;
        a.buyCountAll = 10;
        a.buyCostPrice = 100;
        a.buyChargeAll = 1000;
        a.sellCountAll = 4;
        a.sellValueAll = 480;
        a.sellPriceAll = 120;
        a.diffValue = 80;
        a.diffType = 1;
        insertAsset(a);
        p.exec("update assets set balance=980 where assets_id=2");
        // The kind also serves as the journal number, which gives each pass its own row.
        journal(c.kind, c.kind, "480", 10, 2, "4", "120");
        const Dump before = dump();
        EXPECT_EQ(undo(c.kind), done());
        // All 10 units come back at 120, so the balance becomes 1200 and not the 1000 from before
        // the sale; price_now is missing from the list because it stays. With nothing sold any
        // more the gain is 0, and diff_type drops from 1 (gain) to 0 (neither).
        EXPECT_EQ(lines(changes(before, dump())),
                  lines({"assets/10/balance: 720 -> 1200", "assets/10/count_now: 6 -> 10",
                         "assets/10/diff_type: 1 -> 0", "assets/10/diff_value: 80 -> 0",
                         "assets/10/sell_count_all: 4 -> 0", "assets/10/sell_price_all: 120 -> 0",
                         "assets/10/sell_value_all: 480 -> 0", "assets/2/balance: 980 -> 500",
                         QString("payment_seq/%1 deleted").arg(c.kind)}));
    }
}

TEST_F(AssetUndoTest, SaleOfTheWholeQuantityOrOfValueZeroIsUndone) {
    // Two sales: 2 for 50, then the last 1 for 0, which sold out the asset.
    AssetRow a = fixedAsset(10, "旧车");
    a.countNow = 0;
    a.priceNow = 0;
    a.balance = 0;
    a.status = codes::kStatusSoldOut;
    a.buyCountAll = 3;
    a.buyCostPrice = 30;
    a.buyChargeAll = 90;
    a.sellCountAll = 3;
    a.sellValueAll = 50;
    a.sellPriceAll = 16.67;
    // 50 received for units that cost 90 is a loss of 40, and diff_type 2 marks a loss.
    a.diffValue = -40;
    a.diffType = 2;
    insertAsset(a);
    journal(1, codes::kSeqFixedSell, "50", 10, 2, "2", "25");
    journal(2, codes::kSeqFixedSell, "0", 10, 2, "1", "0");
    Dump before = dump();
    // Only the sale for 0 is undone. With 2 units still sold for 50, the average is 25 and the
    // loss is (25 - 30) * 2 = -10, so diff_type stays 2. One unit at price 0 is worth 0 and no
    // money had come in, so neither balance has a line. The status returns to normal as a unit is
    // held again.
    EXPECT_EQ(undo(2), done());
    // The average from the remaining totals, 50 / 2; the gain from it.
    EXPECT_EQ(lines(changes(before, dump())),
              lines({"assets/10/count_now: 0 -> 1", "assets/10/diff_value: -40 -> -10",
                     "assets/10/sell_count_all: 3 -> 2", "assets/10/sell_price_all: 16.67 -> 25",
                     "assets/10/status: 2 -> 0", "payment_seq/2 deleted"}));
}

// ---- Additional payment

TEST_F(AssetUndoTest, AdditionalPaymentTakesThePaymentOffTheCost) {
    struct Case {
        const char* name;
        double count, charge, add, cost, sold, sellPrice, diff;
        int diffType;
        QString amount;
        QStringList changes;
    };
    const std::vector<Case> cases = {
        // 200 on an asset bought for 1000, nothing sold.
        {"unsold",
         1,
         1200,
         200,
         1200,
         0,
         0,
         0,
         0,
         "200",
         {"assets/10/buy_add_charge: 200 -> 0", "assets/10/buy_charge_all: 1200 -> 1000",
          "assets/10/buy_cost_price: 1200 -> 1000", "assets/2/balance: 300 -> 500"}},
        // 1 on 3 units bought for 100, all sold at 40: the gain from 100 / 3
        // unrounded is 20, not the 20.01 of the rounded 33.33.
        {"sold",
         3,
         101,
         1,
         33.67,
         3,
         40,
         19,
         1,
         "1",
         {"assets/10/buy_add_charge: 1 -> 0", "assets/10/buy_charge_all: 101 -> 100",
          "assets/10/buy_cost_price: 33.67 -> 33.33", "assets/10/diff_value: 19 -> 20",
          "assets/2/balance: 499 -> 500"}},
    };
    // The undo lowers buy_charge_all and buy_add_charge by the payment and derives the unit cost
    // anew: (1200 - 200) / 1 = 1000 in the first case. The gain is recalculated only from units
    // sold, so the unsold case has no diff_value line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.exec("delete from assets where assets_id=10");
        p.exec("delete from payment_seq");
        AssetRow a = fixedAsset(10, "住房");
        a.countNow = c.count - c.sold;
        a.buyCountAll = c.count;
        a.buyChargeAll = c.charge;
        a.buyAddCharge = c.add;
        a.buyCostPrice = c.cost;
        a.sellCountAll = c.sold;
        a.sellPriceAll = c.sellPrice;
        a.sellValueAll = c.sold * c.sellPrice;
        a.diffValue = c.diff;
        a.diffType = c.diffType;
        insertAsset(a);
        p.exec(QString("update assets set balance=%1 where assets_id=2")
                   .arg(500 - c.amount.toDouble()));
        // Count and price are 0 because an additional payment brings no units; the quantity and
        // current value of the asset must stay as they are.
        journal(1, codes::kSeqFixedAddPay, c.amount, 2, 10, "0", "0");
        const Dump before = dump();
        EXPECT_EQ(undo(1), done());
        QStringList expected = c.changes;
        expected << "payment_seq/1 deleted";
        expected.sort();
        EXPECT_EQ(lines(changes(before, dump())), lines(expected));
    }
}

// ---- Loan repayment

TEST_F(AssetUndoTest, RepaymentGoesBackToTheLoanAndReopensAClosedOne) {
    struct Case {
        const char* name;
        QString amount;
        bool closing;
        QStringList changes;
    };
    // Loan 200000, 160000 repaid before this repayment.
    const std::vector<Case> cases = {
        {"part",
         "20000",
         false,
         {"assets/10/return_borrow: 180000 -> 160000", "assets/1/balance: 30000 -> 50000",
          "assets/11/balance: -20000 -> -40000"}},
        {"closing",
         "40000",
         true,
         {"assets/10/return_borrow: 200000 -> 160000", "assets/10/return_state: 0 -> 1",
          "assets/1/balance: 10000 -> 50000", "assets/11/balance: 0 -> -40000",
          "assets/11/status: 3 -> 0"}},
        // Closing once the repaid total reached the loan: no money moved.
        {"closing of 0", "0", true, {"assets/10/return_state: 0 -> 1", "assets/11/status: 3 -> 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.exec("delete from assets where assets_id in (10, 11)");
        p.exec("delete from payment_seq");
        houseOnLoan();
        // Drops the two purchase rows that houseOnLoan() wrote, leaving the repayment as the sole
        // journal row.
        p.exec("delete from payment_seq");
        const double x = c.amount.toDouble();
        // The total including this repayment: 160000 + 20000 = 180000 for the partial one and
        // 160000 + 40000 = 200000 for the closing one. The closing of 0 starts from a loan already
        // repaid in full.
        const double repaid = (c.amount == "0" ? 200000 : 160000) + x;
        p.exec(QString("update assets set return_borrow=%1, return_state=%2 where assets_id=10")
                   .arg(repaid)
                   .arg(c.closing ? 0 : 1));
        // What is still owed as a negative balance: 180000 - 200000 = -20000. Status 3 marks a
        // closed loan asset, and the undo has to bring it back to 0 along with return_state 1 on
        // the house.
        p.exec(QString("update assets set balance=%1, status=%2 where assets_id=11")
                   .arg(repaid - 200000)
                   .arg(c.closing ? 3 : 0));
        p.exec(QString("update assets set balance=%1 where assets_id=1").arg(50000 - x));
        // A closing of 0 has no paying asset, so the source is 0 and no money balance may change.
        journal(3, codes::kSeqLoanRepay, c.amount, x > 0 ? 1 : 0, 10);
        const Dump before = dump();
        EXPECT_EQ(undo(3), done());
        QStringList expected = c.changes;
        expected << "payment_seq/3 deleted";
        expected.sort();
        EXPECT_EQ(lines(changes(before, dump())), lines(expected));
    }
}

// ---- Incomes

TEST_F(AssetUndoTest, CashIncomeComesOffTheIncomeAndTheMoney) {
    struct Case {
        int kind;
        QString item;
    };
    for (const Case& c :
         {Case{codes::kSeqFixedIncome, "21"}, Case{codes::kSeqInvestIncome, "31"}}) {
        SCOPED_TRACE(c.kind);
        p.exec("delete from assets where assets_id=10");
        // 100 received on top of 50: other income 150, gain 150.
        AssetRow a = fixedAsset(10, "商铺");
        a.acctbkItem = c.item;
        a.countNow = a.buyCountAll = 1;
        a.buyCostPrice = a.buyChargeAll = a.priceNow = a.balance = 1000;
        // The undo must take off just the 100 of this row. The earlier 50 stays in both
        // other_income and diff_value, and as a gain remains, diff_type keeps its 1.
        a.otherIncome = 150;
        a.diffValue = 150;
        a.diffType = 1;
        insertAsset(a);
        p.exec("update assets set balance=600 where assets_id=2");
        // The row leads to the money asset 2, which makes it an income in cash: units, cost and
        // price of the asset are left alone.
        journal(c.kind, c.kind, "100", 10, 2);
        const Dump before = dump();
        EXPECT_EQ(undo(c.kind), done());
        EXPECT_EQ(
            lines(changes(before, dump())),
            lines({"assets/10/diff_value: 150 -> 50", "assets/10/other_income: 150 -> 50",
                   "assets/2/balance: 600 -> 500", QString("payment_seq/%1 deleted").arg(c.kind)}));
    }
}

TEST_F(AssetUndoTest, UnitIncomeComesOffTheHoldingAndKeepsItsPrice) {
    // 100 units bought for 1000; 10 units at 2.5 received: 110 units at 2.5.
    AssetRow a = investAsset(10, "基金乙");
    a.countNow = 110;
    a.priceNow = 2.5;
    a.balance = 275;
    a.buyCountAll = 110;
    a.buyChargeAll = 1025;
    a.buyCostPrice = 9.32;
    a.payFirst = 1025;
    a.payAssetsId = "1";
    a.otherIncome = 25;
    a.diffValue = 25;
    a.diffType = 1;
    insertAsset(a);
    // The same asset on both sides marks an income in units. Its value of 25 went into the
    // holding, so no money asset is touched by the undo.
    journal(1, codes::kSeqInvestIncome, "25", 10, 10, "10", "2.5");
    const Dump before = dump();
    EXPECT_EQ(undo(1), done());
    // Units, cost and paid sum all lose the share of the income: 110 - 10 = 100 units for 1025 -
    // 25 = 1000, so a unit costs 10 again. The price of 2.5 stays, which values the holding at
    // 250.
    EXPECT_EQ(lines(changes(before, dump())),
              lines({"assets/10/balance: 275 -> 250", "assets/10/buy_charge_all: 1025 -> 1000",
                     "assets/10/buy_cost_price: 9.32 -> 10", "assets/10/buy_count_all: 110 -> 100",
                     "assets/10/count_now: 110 -> 100", "assets/10/diff_type: 1 -> 0",
                     "assets/10/diff_value: 25 -> 0", "assets/10/other_income: 25 -> 0",
                     "assets/10/pay_first: 1025 -> 1000", "payment_seq/1 deleted"}));
}

TEST_F(AssetUndoTest, UnitIncomeRefusedWhenItsUnitsAreSoldAndPaidFloorsAtZero) {
    AssetRow a = investAsset(10, "基金乙");
    a.countNow = 5;  // 105 of the 110 units sold since
    a.priceNow = 2.5;
    a.balance = 12.5;
    a.buyCountAll = 110;
    a.buyChargeAll = 1025;
    a.buyCostPrice = 9.32;
    a.payFirst = 20;
    a.otherIncome = 25;
    insertAsset(a);
    journal(1, codes::kSeqInvestIncome, "25", 10, 10, "10", "2.5");
    const Dump before = dump();
    // The row brought 10 units and only 5 are held, so they cannot be taken back. The message
    // points to the sales that must be undone first.
    EXPECT_EQ(undo(1), text({"2:当前数量不足，如果该资产有卖出过，请先取消卖出的记帐流水"}));
    EXPECT_EQ(lines(changes(before, dump())), "");

    // Exactly 10 units is the lowest holding that passes the check; the undo then leaves 0.
    p.exec("update assets set count_now=10, balance=25 where assets_id=10");
    EXPECT_EQ(undo(1), done());
    const Dump after = dump();
    EXPECT_EQ(after["assets/10/count_now"], "0");
    // 20 - 25 would be -5; the paid sum stops at 0. The check also proves that the row is still
    // there, since a missing key would give an empty text and not 0.
    EXPECT_EQ(after["assets/10/pay_first"], "0");
}

// ---- Investment purchase

TEST_F(AssetUndoTest, InvestmentBoughtTwiceIsUndoneOnePurchaseAtATime) {
    // 3 units for 100 from asset 1, then 3 for 110 from asset 2.
    AssetRow a = investAsset(10, "股票丙");
    a.countNow = a.buyCountAll = 6;
    a.priceNow = 36.67;
    a.balance = 220;
    a.buyChargeAll = 210;
    a.buyCostPrice = 35;
    a.payFirst = 210;
    // The asset keeps the paying asset of its first purchase. The second was paid from asset 2, so
    // its refund has to follow the journal row and not this field.
    a.payAssetsId = "1";
    insertAsset(a);
    p.exec("update assets set balance=149900 where assets_id=1");
    p.exec("update assets set balance=390 where assets_id=2");
    journal(1, codes::kSeqInvestBuy, "100", 1, 10, "3", "33.33");
    journal(2, codes::kSeqInvestBuy, "110", 2, 10, "3", "36.67");
    Dump before = dump();
    // More units are held than this purchase brought, so the asset stays and loses one share: 210
    // - 110 = 100 for 3 units, 33.33 each. The 3 units left are valued at the current 36.67, which
    // gives 110.01.
    EXPECT_EQ(undo(2), done());
    EXPECT_EQ(lines(changes(before, dump())),
              lines({"assets/10/balance: 220 -> 110.01", "assets/10/buy_charge_all: 210 -> 100",
                     "assets/10/buy_cost_price: 35 -> 33.33", "assets/10/buy_count_all: 6 -> 3",
                     "assets/10/count_now: 6 -> 3", "assets/10/pay_first: 210 -> 100",
                     "assets/2/balance: 390 -> 500", "payment_seq/2 deleted"}));
    before = dump();
    // The remaining 3 units are exactly those of this purchase, so the asset itself is deleted and
    // asset 1 gets its 100 back.
    EXPECT_EQ(undo(1), done());
    EXPECT_EQ(lines(changes(before, dump())),
              lines({"assets/1/balance: 149900 -> 150000", "assets/10 deleted",
                     "payment_seq/1 deleted"}));
}

TEST_F(AssetUndoTest, InvestmentPurchaseRefusals) {
    struct Case {
        const char* name;
        // To be read against the 10 units that the purchase brought. Below 10 the quantity is the
        // reason for the refusal, even though a later sale row exists. At 10 or above, a later
        // booking is named instead. 11 units with no other booking to explain the extra one count
        // as an abnormal quantity.
        double countNow;
        int laterKind;  // 0: none
        QString message;
    };
    const std::vector<Case> cases = {
        {"sold in part", 6, codes::kSeqInvestSell,
         "当前数量不足，如果该资产有卖出过，请先取消卖出的记帐流水"},
        {"unit income", 12, codes::kSeqInvestIncome, "请先取消对该资产的以下记帐:[投资资产收益]"},
        {"cash income, all held", 10, codes::kSeqInvestIncome,
         "请先取消对该资产的以下记帐:[投资资产收益]"},
        {"more than one purchase holds", 11, 0, "资产数量异常"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.exec("delete from assets where assets_id=10");
        p.exec("delete from payment_seq");
        AssetRow a = investAsset(10, "股票丁");
        a.countNow = c.countNow;
        a.buyCountAll = 10;
        a.priceNow = a.buyCostPrice = 10;
        a.balance = c.countNow * 10;
        a.buyChargeAll = a.payFirst = 100;
        a.payAssetsId = "1";
        insertAsset(a);
        journal(1, codes::kSeqInvestBuy, "100", 1, 10, "10", "10");
        if (c.laterKind == codes::kSeqInvestSell) journal(2, c.laterKind, "40", 10, 2, "4", "10");
        // The case name decides the type of income: one that starts with unit leads to asset 10
        // itself, others to the money asset 2. Renaming a case can therefore change what it tests.
        if (c.laterKind == codes::kSeqInvestIncome)
            journal(2, c.laterKind, "20", 10, QString(c.name).startsWith("unit") ? 10 : 2, "2",
                    "10");
        const Dump before = dump();
        EXPECT_EQ(undo(1), text({"2:" + c.message}));
        EXPECT_EQ(lines(changes(before, dump())), "");
    }
}

TEST_F(AssetUndoTest, InvestmentOwnedBeforeIsDeletedWithoutARefund) {
    AssetRow a = investAsset(10, "黄金");
    a.countNow = a.buyCountAll = 5;
    a.priceNow = a.buyCostPrice = 400;
    a.balance = a.buyChargeAll = 2000;
    // The pay type used here for an investment owned before; the physical asset owned before has 5
    // instead.
    a.payType = "3";
    insertAsset(a);
    journal(1, codes::kSeqInvestBuy, "0", 0, 10, "5", "400");
    const Dump before = dump();
    EXPECT_EQ(undo(1), done());
    EXPECT_EQ(lines(changes(before, dump())),
              lines({"assets/10 deleted", "payment_seq/1 deleted"}));
}

// ---- Checks shared by the reversals

TEST_F(AssetUndoTest, StatusAndAmountChecks) {
    AssetRow a = fixedAsset(10, "住房");
    a.countNow = a.buyCountAll = 1;
    a.buyChargeAll = a.buyCostPrice = 1000;
    a.otherIncome = 100;
    a.status = codes::kStatusCancelled;
    insertAsset(a);
    journal(1, codes::kSeqFixedIncome, "100", 10, 2);
    // Amount 0 is enough for a refusal of an additional payment, whereas a sale for 0 can be
    // undone.
    journal(2, codes::kSeqFixedAddPay, "0", 2, 10, "0", "0");
    const Dump before = dump();
    EXPECT_EQ(undo(1), text({"2:资产状态为:注销, 无法取消"}));
    // An amount not above 0 is refused without a word.
    p.exec("update assets set status=0 where assets_id=10");
    EXPECT_EQ(undo(2), "");
    // Puts back the cancelled status the dump was taken with, so that one comparison covers both
    // refused tries.
    p.exec("update assets set status=1 where assets_id=10");
    EXPECT_EQ(lines(changes(before, dump())), "");
}

TEST_F(AssetUndoTest, LookupFailuresNameTheAsset) {
    journal(1, codes::kSeqFixedAddPay, "10", 2, 1, "0", "0");  // to a money asset: no row
    // The income has its asset on the from side and the payment above on the to side. Both point
    // to asset 1, so the two messages name the same asset, but each reversal has its own wording.
    journal(2, codes::kSeqFixedIncome, "10", 1, 2);
    EXPECT_EQ(undo(1), text({"2:买入资产未找到,资产名称:钱包"}));
    EXPECT_EQ(undo(2), text({"2:资产未找到,资产名称:钱包"}));
    // A failed detail query: the reversal's text before the query's own. The
    // temporary table hides the items on this connection until the restore.
    p.exec("create temp table acctbk_item_def (x)");
    EXPECT_EQ(undo(1), text({"2:查询买入资产错误,查询资产错误,no such column: i.name"}));
    // Creating it a second time works because the restore after the failure above has dropped the
    // first one; the order of these steps matters.
    p.exec("create temp table acctbk_item_def (x)");
    EXPECT_EQ(undo(2), text({"2:查询资产错误,查询资产错误,no such column: i.name"}));
}

TEST_F(AssetUndoTest, AFailedStepRestoresEverythingAndIsShownOnce) {
    struct Case {
        // Each case makes a different write of the undo fail, so that the writes done before it
        // have to be taken back. The message expected is the text of that step followed by boom,
        // the text raised by the trigger.
        const char* name;
        QString trigger;
        QString message;
    };
    const std::vector<Case> cases = {
        {"refund", "before update on main.assets when new.assets_id=1", "更新首付资产错误,boom"},
        {"sibling row", "before delete on main.payment_seq when old.seq_id=1",
         "删除付款记帐流水错误,boom"},
        {"loan asset", "before delete on main.assets when old.assets_id=11",
         "删除贷款资产错误,boom"},
        {"asset", "before delete on main.assets when old.assets_id=10", "删除资产错误,boom"},
        {"row undone", "before delete on main.payment_seq when old.seq_id=2",
         "记帐取消失败，删除记帐流水错误,boom"},
    };
    // Placed once, outside the loop: every failed undo must leave the purchase whole, and the next
    // case depends on that.
    houseOnLoan();
    const Dump before = dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Temporary triggers live on the connection; the restore drops them.
        p.exec("create temp trigger fail " + c.trigger + " begin select raise(abort, 'boom'); end");
        p.prompts().answerYes();
        EXPECT_EQ(undo(2), text({"?:" + kLoanQuestion, "2:" + c.message}));
        EXPECT_EQ(lines(changes(before, dump())), "");
        // The rollback must be complete: a transaction left open would hold back later work on
        // this connection.
        EXPECT_FALSE(p.model().ConnectQV.inTransaction());
    }
}

// ---- Booked through the booking functions, undone through the window: the
// database as before the booking, but for what the undo does not restore.

TEST_F(AssetUndoTest, BookedPurchaseIsUndoneCompletely) {
    struct Case {
        const char* name;
        QString payType, total, paid;
        int payAssets;
        QString loan;
        int undoKind;
    };
    const std::vector<Case> cases = {
        {"in full", "1", "5000", "5000", 1, "0", codes::kSeqFixedBuyPaid},
        // 100000 down from an asset holding 150000, 200000 borrowed.
        {"loan, its loan row", "2", "300000", "100000", 1, "200000", codes::kSeqFixedBuyLoan},
        {"loan, its paid row", "2", "300000", "100000", 1, "200000", codes::kSeqFixedBuyPaid},
        {"loan without a down payment", "2", "200000", "0", 0, "200000", codes::kSeqFixedBuyLoan},
        {"owned before", "5", "80000", "0", 0, "0", codes::kSeqFixedBuyPaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool loan = c.loan != "0";
        // Two states are kept: s0 before the booking, the goal of the undo, and s1 after it, which
        // must survive a No.
        const Dump s0 = dump();
        const int house = buyFixed("1", c.total, c.total, c.payType, c.paid, c.payAssets, c.loan);
        // A purchase on a loan writes a paid row and a loan row, so the paid row is looked up by
        // its kind and asset. It is there even when the down payment is 0.
        const int paidRow = p.scalar(QString("select seq_id from payment_seq where seq_type=14 "
                                             "and to_assets=%1")
                                         .arg(house))
                                .toInt();
        const int seq = c.undoKind == codes::kSeqFixedBuyPaid ? paidRow : lastSeq();
        const Dump s1 = dump();
        // Holds in every pass, because each earlier pass has returned its payment: 150000 - 100000
        // = 50000 for the loan cases.
        EXPECT_EQ(s1["assets/1/balance"], num(150000 - c.paid.toDouble()));
        if (loan) {
            p.prompts().answerNo();
            EXPECT_EQ(undo(seq), text({"?:" + kLoanQuestion}));
            EXPECT_EQ(lines(changes(s1, dump())), "");
            p.prompts().answerYes();
        }
        EXPECT_EQ(undo(seq), done(loan ? kLoanQuestion : QString()));
        // Against the state before the booking, nothing but the counters may differ: two journal
        // and two asset numbers for a purchase on a loan, one of each otherwise.
        EXPECT_EQ(lines(changes(s0, dump())), lines(counters(s0, loan ? 2 : 1, loan ? 2 : 1)));
    }
}

TEST_F(AssetUndoTest, BookedSaleIsUndoneAtThePriceOfTheSale) {
    struct Case {
        const char* name;
        int kind;
        QString count, value, price;  // sold
    };
    // 10 units bought at 100 for 1000.
    const std::vector<Case> cases = {
        {"physical, in part", codes::kSeqFixedSell, "4", "480", "120"},
        {"investment, in part", codes::kSeqInvestSell, "4", "480", "120"},
        {"investment, sold out", codes::kSeqInvestSell, "10", "900", "90"},
        {"physical, for nothing", codes::kSeqFixedSell, "10", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoing a sale leaves the asset in place, so each pass buys a new one. The dump is taken
        // after the purchase, so the money it cost does not enter the comparison.
        const int a = c.kind == codes::kSeqFixedSell
                          ? buyFixed("10", "1000", "100", "1", "1000", 1)
                          : buyInvest(codes::kInvestBuyNew, "10", "1000", "100", 1);
        const Dump s1 = dump();
        sell(c.kind, a, c.count, c.value, 2);
        // Shows that the sale itself changed the current price, which is why the undo ends at a
        // different balance from before.
        EXPECT_EQ(p.scalar(QString("select price_now from assets where assets_id=%1").arg(a)),
                  c.price);
        EXPECT_EQ(undo(lastSeq()), done());
        // The quantity back at the price of the sale.
        const QString row = QString("assets/%1/").arg(a);
        // The exact list also covers the sold-out case: sold totals, gain, status and the money
        // received must all be back, as a line for one of them would make the comparison fail. At
        // a price of 90 the 10 units are worth 900.
        QStringList expected = counters(s1, 1, 0);
        expected << row + "price_now: 100 -> " + c.price
                 << row + "balance: 1000 -> " + num(10 * c.price.toDouble());
        EXPECT_EQ(lines(changes(s1, dump())), lines(expected));
    }
}

TEST_F(AssetUndoTest, BookedPaymentsAndIncomesAreUndoneCompletely) {
    struct Case {
        const char* name;
        std::function<int()> buy;          // the asset, before the state compared
        std::function<void(int)> booking;  // what is undone
        // What stays after the undo, besides the journal counter.
        std::function<QStringList(int)> kept;
    };
    auto none = [](int) { return QStringList(); };
    auto house = [this] { return buyFixed("1", "1000", "1000", "1", "1000", 1); };
    auto fund = [this] { return buyInvest(codes::kInvestBuyNew, "100", "1000", "10", 1); };
    const std::vector<Case> cases = {
        {"additional payment", house,
         [this](int a) {
             FixedAddPayBooking b;
             frame(b);
             b.assetsId = QString::number(a);
             b.payType = "1";
             b.amount = "200";
             b.payAssets = "2";
             EXPECT_TRUE(WriteFixedAddPay(p.model(), b).ok);
         },
         none},
        {"other income", house,
         [this](int a) {
             FixedInComeBooking b;
             frame(b);
             b.assetsId = QString::number(a);
             b.inComeType = "1";
             b.amount = "100";
             b.payAssets = "2";
             EXPECT_TRUE(WriteFixedInCome(p.model(), b).ok);
         },
         none},
        {"investment income in cash", fund,
         [this](int a) {
             InvestInComeBooking b;
             frame(b);
             b.assetsId = QString::number(a);
             b.inComeType = "1";
             b.mode = "1";
             b.value = "50";
             b.payAssets = "2";
             EXPECT_TRUE(WriteInvestInCome(p.model(), b).ok);
         },
         none},
        // The income's price stays, and the holding is valued at it.
        {"investment income in units", fund,
         [this](int a) {
             // Mode 2 is the income in units: count and price are given, 10 * 2.5 = 25, and no
             // money asset. The cash case above uses mode 1 with a money asset instead.
             InvestInComeBooking b;
             frame(b);
             b.assetsId = QString::number(a);
             b.inComeType = "3";
             b.mode = "2";
             b.value = "25";
             b.count = "10";
             b.price = "2.5";
             EXPECT_TRUE(WriteInvestInCome(p.model(), b).ok);
         },
         [](int a) {
             // The 100 units of the purchase are left and valued at the price of the income: 100 *
             // 2.5 = 250.
             const QString row = QString("assets/%1/").arg(a);
             return QStringList({row + "price_now: 10 -> 2.5", row + "balance: 1000 -> 250"});
         }},
        // 3 units for 100, then 3 more for 110 at 36.67.
        {"additional investment purchase",
         [this] { return buyInvest(codes::kInvestBuyNew, "3", "100", "33.33", 1); },
         [this](int a) { buyInvest(codes::kInvestBuyMore, "3", "110", "36.67", 2, a); },
         [](int a) {
             // The later purchase set the price to 36.67 and the undo keeps it, so the 3 units
             // left are worth 110.01 and not 99.99.
             const QString row = QString("assets/%1/").arg(a);
             return QStringList(
                 {row + "price_now: 33.33 -> 36.67", row + "balance: 99.99 -> 110.01"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The purchase comes before the dump, so only the second booking is under test and the
        // asset must outlive the undo.
        const int a = c.buy();
        const Dump s1 = dump();
        c.booking(a);
        // Stops the test if the booking wrote nothing: lastSeq() would then be the row of the
        // purchase, and the undo would take back the wrong booking.
        ASSERT_NE(lines(changes(s1, dump())), "");
        EXPECT_EQ(undo(lastSeq()), done());
        QStringList expected = counters(s1, 1, 0) + c.kept(a);
        EXPECT_EQ(lines(changes(s1, dump())), lines(expected));
    }
}

TEST_F(AssetUndoTest, BookedRepaymentsAreUndoneAndALoanClosedIsOpenAgain) {
    struct Case {
        const char* name;
        QString first;  // repaid before, without closing ("0": nothing)
        QString amount;
        bool closing;
    };
    const std::vector<Case> cases = {
        {"part", "0", "40000", false},
        {"closing", "150000", "50000", true},
        {"closing of 0", "200000", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 150000 of SetUp would not cover the 100000 down payment plus up to 200000 of
        // repayments.
        p.exec("update assets set balance=1000000 where assets_id=1");
        const int house = buyFixed("1", "300000", "300000", "2", "100000", 1, "200000");
        // An earlier repayment belongs to the state compared, so the undo must leave it in place:
        // with 150000 repaid before, undoing the closing 50000 has to return to 150000 and not to
        // 0.
        if (c.first != "0") repay(house, c.first, 1, false);
        const Dump s1 = dump();
        repay(house, c.amount, 1, c.closing);
        if (c.closing) {
            // The loan asset is numbered directly after the house by buyFixed(). Status 3 confirms
            // that the loan was really closed before the undo has to open it again.
            EXPECT_EQ(
                p.scalar(QString("select status from assets where assets_id=%1").arg(house + 1)),
                "3");
        }
        EXPECT_EQ(undo(lastSeq()), done());
        // Apart from one used journal number everything must be back, including the open state of
        // the loan and the balance of the paying asset.
        EXPECT_EQ(lines(changes(s1, dump())), lines(counters(s1, 1, 0)));
    }
}

}  // namespace
