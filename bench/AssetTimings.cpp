// One booking of each asset kind as its window runs it after the input
// checks, and its undo, each against the durable minimum of its writes.

#include <QDir>
#include <functional>

#include "bench/AssetBook.h"
#include "bench/Book.h"
#include "bench/RawDb.h"
#include "bench/Report.h"
#include "bench/Timings.h"
#include "bookkeeping/AssetBookingWrites.h"
#include "bookkeeping/SeqAssetsWrites.h"
#include "bookkeeping/SeqUndoFun.h"
#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "core/MessageFrm.h"
#include "platform/ui/Prompter.h"

namespace bench {

namespace {

// One row of the timing table, filled by position, so the order of the numbers matters. For the
// loan purchase, 1, 2, 2, 2, 3, 1 reads: one question in the undo, two counter draws, two journal
// rows, two asset rows, three updates when booking and one when undoing.
struct AssetCase {
    const char* name;
    // The booking as its window runs it; returns the journal row to undo.
    std::function<int()> book;
    int undoQuestions;  // questions the undo asks (answered Yes)
    // The floor: counter draws committed before the transaction, rows
    // inserted, updates in the booking's and in the undo's transaction.
    int draws, journalRows, assetRows, bookingUpdates, undoUpdates;
};

QString benchDay() { return QString::fromLatin1(kBenchDay); }

template <class B>
void frame(B& b) {
    // The undo list is later asked for this one day, so the booking has to carry it.
    b.seqDate = benchDay();
    b.createDate = benchDay();
    b.userId = QStringLiteral("100001");
}

// The window's steps around its write function: the confirmation, the
// safety copy, the write, the success message.
bool confirmAndCopy() {
    // Answered by the Yes that is scripted just before the booking. The copy follows before
    // anything is written, so it holds the book as it was.
    if (!ui::Question(nullptr, QStringLiteral("提示"), QStringLiteral("确认要保存本次操作吗？")))
        Die(QStringLiteral("the confirmation was not answered Yes"));
    QString err;
    if (!SaveSafetyCopy(err)) Die(err);
    return true;
}

void written(const BookingResult& r, const char* success) {
    if (!r.ok) Die(QStringLiteral("booking failed: ") + r.error);
    // The message belongs to the window's work, so its cost stays in the measured time.
    ShowMsg(0, QString::fromUtf8(success));
}

int lastJournalId(TQvModel& m) {
    QString err;
    // The floor writes journal rows with ids from 910000001 up. The limit keeps them out, so the
    // highest id left is that of the booking just made. This query runs inside the timed booking.
    if (!OpenSql(m.AdQuery, QStringLiteral("select max(seq_id) from payment_seq where seq_id<800000000"),
                 err))
        Die(err);
    return m.AdQuery.field(0).asInteger();
}

}  // namespace

void TimeAssetBookings(Book& book, RawDb& raw, ui::ScriptedPrompter& prompts, const Size& size,
                       const AssetBookInfo& info) {
    TQvModel& m = book.model();
    const QString db = m.MainDbPath();
    const QString floorCopy = book.folder() + QStringLiteral("data/bakdb/system/floor-copy.mdb");
    QDir().mkpath(book.folder() + QStringLiteral("data/bakdb/system"));

    // The lambdas capture by reference and run in the loop below, within this call. Apart from the
    // purchase, the cases work on the generated house or investment; the undo after each booking
    // lets the next repetition start from the same holdings.
    std::vector<AssetCase> cases;
    cases.push_back({"purchase with a loan",
                     [&] {
                         FixedInBooking b;
                         frame(b);
                         b.count = QStringLiteral("1");
                         b.cost = QStringLiteral("1200000");
                         b.paid = QStringLiteral("400000");
                         b.payAssets = QStringLiteral("4");
                         // 400000 paid and 800000 borrowed make up the 1200000 that the asset row
                         // repeats as price, balance and charge.
                         b.borrowed = QStringLiteral("800000");
                         b.hasLoan = true;
                         AssetRow& a = b.asset;
                         a.assetsName = QStringLiteral("学区房");
                         a.acctbkItem = QStringLiteral("21");
                         a.userId = b.userId;
                         a.createDate = benchDay() + QStringLiteral(" 09:00:00");
                         a.countNow = a.buyCountAll = 1;
                         a.priceNow = a.balance = a.buyCostPrice = a.buyChargeAll = 1200000;
                         a.payType = QStringLiteral("2");
                         a.payFirst = 400000;
                         a.payAssetsId = b.payAssets;
                         a.payBorrow = 800000;
                         a.returnState = codes::kLoanOutstanding;
                         AssetRow& l = b.loan;
                         l.assetsName = QStringLiteral("中国银行_学区房贷款");
                         l.acctbkItem = QString::number(codes::kItemLoan);
                         l.userId = b.userId;
                         l.createDate = a.createDate;
                         l.countNow = 1;
                         l.balance = -800000;
                         l.bankId = QStringLiteral("3");
                         confirmAndCopy();
                         // The window draws both asset ids after the copy.
                         a.assetsId = GetNextSeqId(m.AdQuery, codes::kCounterAsset);
                         l.assetsId = GetNextSeqId(m.AdQuery, codes::kCounterAsset);
                         if (a.assetsId == -1 || l.assetsId == -1) Die(QStringLiteral("asset id"));
                         a.borrowAssetsId = QString::number(l.assetsId);
                         QList<int> ids;
                         written(WriteFixedIn(m, b, &ids), "买入录入成功!");
                         if (ids.isEmpty()) Die(QStringLiteral("no journal id"));
                         // One journal id is enough although the purchase wrote two rows, because
                         // the undo looks for the asset's other bookings itself.
                         return ids.front();
                     },
                     1, 2, 2, 2, 3, 1});
    cases.push_back({"sale in part",
                     [&] {
                         SellBooking b;
                         frame(b);
                         b.assetsId = info.investment;
                         b.seqType = codes::kSeqInvestSell;
                         // 10 units at 18 make 180, a small part of the 1660 units the generator
                         // leaves.
                         b.count = QStringLiteral("10");
                         b.value = QStringLiteral("180");
                         b.price = QStringLiteral("18");
                         b.toAssets = QStringLiteral("5");
                         confirmAndCopy();
                         written(WriteSell(m, b), "卖出录入成功!");
                         return lastJournalId(m);
                     },
                     0, 0, 1, 0, 3, 2});
    cases.push_back({"additional payment",
                     [&] {
                         FixedAddPayBooking b;
                         frame(b);
                         b.assetsId = info.house;
                         b.payType = QStringLiteral("2");
                         b.amount = QStringLiteral("1500");
                         b.payAssets = QStringLiteral("5");
                         confirmAndCopy();
                         written(WriteFixedAddPay(m, b), "实物类资产附加支付录入成功!");
                         return lastJournalId(m);
                     },
                     0, 0, 1, 0, 3, 2});
    // The house still owes 80000, so 2000 does not end the loan. The floor has 4 updates against 3
    // for the additional payment; a repayment also has to move the loan asset's balance, as
    // CheckAssets demands.
    cases.push_back({"loan repayment",
                     [&] {
                         FixedRetBorrBooking b;
                         frame(b);
                         b.assetsId = info.house;
                         b.amount = QStringLiteral("2000");
                         b.payAssets = QStringLiteral("3");
                         confirmAndCopy();
                         written(WriteFixedRetBorr(m, b), "实物类资产还贷款录入成功!");
                         return lastJournalId(m);
                     },
                     0, 0, 1, 0, 4, 3});
    cases.push_back({"income in units",
                     [&] {
                         InvestInComeBooking b;
                         frame(b);
                         b.assetsId = info.investment;
                         b.inComeType = QStringLiteral("3");
                         b.mode = QString::number(codes::kIncomeModeUnits);
                         // 10 units at 11 make 110. No payAssets is set, as no cash arrives, and
                         // the floor has one update fewer than the sale in part, in the booking
                         // and in the undo.
                         b.value = QStringLiteral("110");
                         b.count = QStringLiteral("10");
                         b.price = QStringLiteral("11");
                         confirmAndCopy();
                         written(WriteInvestInCome(m, b), "收益录入成功!");
                         return lastJournalId(m);
                     },
                     0, 0, 1, 0, 2, 1});

    // Raised before each use and kept across all cases and repetitions, so no floor row gets an id
    // twice.
    int floorJournal = 910000000, floorAsset = 810000000;
    for (const AssetCase& c : cases) {
        Samples booking, undo, floorBooking, floorUndo;
        // Round -1 runs both sides without recording them, so first-run costs such as cold caches
        // stay out; bookingReps samples remain.
        for (int rep = -1; rep < size.bookingReps; ++rep) {
            auto ours = [&] {
                prompts.clear();
                // One Yes for the booking's confirmation. The answers for the undo are added after
                // the booking, so that it cannot use them up.
                prompts.answerYes();
                int seqId = 0;
                const double tb = timeMs([&] { seqId = c.book(); });
                QString err;
                const QString day = benchDay();
                // Runs between the two timers, so filling the undo list counts neither as booking
                // nor as undo.
                if (!QueryUndoList(m, {day, day, {}, {}}, err)) Die(err);
                if (c.undoQuestions) prompts.answerYes(c.undoQuestions);
                UndoOutcome outcome = UndoOutcome::NotStarted;
                const double tu = timeMs([&] { outcome = UndoSeq(m, seqId); });
                // A booking left in place would change the figures for all later rounds, so the
                // run stops here and shows the prompts' texts.
                if (outcome != UndoOutcome::Undone)
                    Die(QStringLiteral("the undo of %1 did not complete: %2")
                            .arg(QString::fromUtf8(c.name), prompts.texts().join('|')));
                if (rep >= 0) {
                    booking.add(tb);
                    undo.add(tu);
                }
            };
            // Does the plain counterpart of one booking and its undo, with the row and update
            // numbers of the case. The id lists are built outside the timers.
            auto floor = [&] {
                std::vector<int> journal, assets;
                for (int i = 0; i < c.journalRows; ++i) journal.push_back(++floorJournal);
                for (int i = 0; i < c.assetRows; ++i) assets.push_back(++floorAsset);
                const double fb = timeMs([&] {
                    // Follows the order of the real booking: draws first, then the file copy, then
                    // the writes.
                    for (int i = 0; i < c.draws; ++i) raw.drawCounter();
                    PlainCopy(db, floorCopy, true);
                    raw.bookingWrites(journal, assets, c.bookingUpdates);
                });
                const double fu = timeMs([&] {
                    PlainCopy(db, floorCopy, true);
                    // Takes the same id lists as the floor's booking, so it works on exactly the
                    // rows written above.
                    raw.undoWrites(journal, assets, c.undoUpdates);
                });
                if (rep >= 0) {
                    floorBooking.add(fb);
                    floorUndo.add(fu);
                }
            };
            Alternate(rep, ours, floor);
        }
        AddLine(QStringLiteral("booking: %1").arg(QString::fromUtf8(c.name)), size.name, booking,
                floorBooking, 1.3);
        AddLine(QStringLiteral("undo: %1").arg(QString::fromUtf8(c.name)), size.name, undo,
                floorUndo, 1.3);
        // The purchase is the one case with asset rows, so the scan below is timed once per call.
        if (c.assetRows == 0) continue;
        // The undo of a purchase first lists the asset's journal to find its
        // other bookings: that statement alone, raw.
        QString err;
        // Run once to get the statement text the program itself builds. It asks for the generated
        // house, whose journal is long (208 rows from the generator), since the asset bought in
        // the timing is already undone.
        if (!QueryPaymentSeq(m.AdQuery2, info.house, QString(), QString(), QString(), QString(),
                             QString(), QStringLiteral("0"), QString(), err))
            Die(err);
        RawStatement scan(raw.handle(), m.AdQuery2.sql());
        // The filters left empty above get no value; the asset id and status 0 are bound as
        // integers under the names used in the statement.
        scan.bind({{QStringLiteral(":assets_id"), info.house.toLongLong()},
                   {QStringLiteral(":status"), qlonglong(0)}});
        Samples scans;
        // No unrecorded round is needed here: the query above has just read the same rows.
        for (int rep = 0; rep < size.bookingReps; ++rep)
            scans.add(timeMs([&] { scan.stepAll(); }));
        AddLine(QStringLiteral("  info: its journal scan, raw"), size.name, scans, {}, 0);
    }
}

}  // namespace bench
