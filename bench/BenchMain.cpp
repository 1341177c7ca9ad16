// ledgora-bench: times the bookings of every kind and their undo, the undo
// window's list, the monthly statistics, the journal and asset queries, the
// workbook export and the start-up on a generated household book and a large
// book, each against its physical floor (raw SQLCipher, a plain file copy,
// the raw workbook writer, a minimal Qt program) measured in the same run on
// the same file; and the memory the large book's list takes.
//
//   ledgora-bench [--sizes household,large] [--reps N]
//                 [--only booking|assets|list|stats|queries|filter|startup|memory]
//
// The program folders are made below $TMPDIR (or /tmp) and removed at the end.

#include <sys/resource.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/AssetBook.h"
#include "bench/Book.h"
#include "bench/RawDb.h"
#include "bench/Report.h"
#include "bench/Samples.h"
#include "bench/Timings.h"
#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "bookkeeping/SeqUndoFun.h"
#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "platform/db/NumberText.h"
#include "platform/ui/Prompter.h"
#include "reports/StatSeqFrm.h"

namespace {

using bench::Die;
using bench::Samples;
using bench::timeMs;

using bench::AddLine;
using bench::Alternate;
using bench::Size;

QString gOnly;  // one group of measurements (for profiling); empty: all

// Names are compared exactly, so an unknown group matches nothing: the books are still generated
// and checked, but no group is timed.
bool wanted(const char* group) { return gOnly.isEmpty() || gOnly == QLatin1String(group); }

// The steps of one booking, timed one by one.
struct BookingParts {
    // Milliseconds per step. The confirmation and the formatting of the new balance fall between
    // the steps, so the four do not add up to the end-to-end time.
    double id = 0, balance = 0, copy = 0, write = 0;
};

// ---- One income as the income window books it after its input checks:
// id, balance, confirmation, safety copy, write, the balance shown again.
int BookIncome(TQvModel& m, const QString& toAssets, const QString& amount, BookingParts& parts) {
    // The caller must have queued a Yes beforehand, because the confirmation is asked in the
    // middle of the timed run. Any failed step ends the process, so a returned id means that the
    // row was written.
    MoneyBooking b;
    b.seqDate = QString::fromLatin1(bench::kBenchDay);
    b.createDate = QDate::currentDate().toString(Qt::ISODate);
    b.userId = QStringLiteral("100001");
    b.amount = amount;
    b.payType = QStringLiteral("1");
    b.toAssets = toAssets;
    b.statType = QStringLiteral("0");

    // The id is drawn first because the journal row carries it; -1 is the failure value.
    parts.id = timeMs([&] { b.seqId = GetNextSeqId(m.AdQuery, codes::kCounterJournal); });
    if (b.seqId == -1) Die(QStringLiteral("the journal id could not be drawn"));
    double balance = 0;
    QString err;
    int rc = 0;
    parts.balance = timeMs([&] { rc = GetAssetsBalance(m.AdQuery, b.toAssets, balance, err); });
    if (rc != 0) Die(err);
    // The new balance comes from the balance just read, so nothing else may book on this asset
    // between the read and the write.
    b.toNewBalance = balance + b.amount.toDouble();
    if (!ui::Question(nullptr, QStringLiteral("提示"), QStringLiteral("确认要保存本次操作吗？")))
        Die(QStringLiteral("the confirmation was not answered Yes"));
    bool copied = false;
    // The copy is taken before the write, so it holds the book without this income.
    parts.copy = timeMs([&] { copied = SaveSafetyCopy(err); });
    if (!copied) Die(err);
    bool restore = false;
    parts.write = timeMs([&] { err = WriteMoneyIn(m, b, restore); });
    if (!err.isEmpty()) Die(err);
    // The text is made inside the caller's end-to-end timing because showing the balance again
    // belongs to the booking.
    const QString shown = db::FormatGeneral(b.toNewBalance);  // EToBook
    if (shown.isEmpty()) Die(QStringLiteral("no balance"));
    return b.seqId;
}

// ---- Booking and undo, with their floors, in alternating order.
void TimeBookingAndUndo(bench::Book& book, bench::RawDb& raw, ui::ScriptedPrompter& prompts,
                        const Size& size) {
    // Each repetition takes back what it wrote: our side undoes its income, and the floor deletes
    // its row and puts the old balance back. RunSize relies on this when it checks the row count
    // and balances afterwards.
    TQvModel& m = book.model();
    const QString db = m.MainDbPath();
    const QString floorCopy = book.folder() + QStringLiteral("data/bakdb/system/floor-copy.mdb");
    const QString amount = QStringLiteral("1234.56");
    // The floor works on asset 4 while BookIncome works on asset 3, so the two sides never change
    // the same balance.
    const int floorAsset = 4;
    const double floorAmount = 1234.56;
    // Far above the generated ids, which start at 1, and raised before each use, so a floor row
    // does not collide with a journal row.
    int floorId = 900000000;
    QDir().mkpath(book.folder() + QStringLiteral("data/bakdb/system"));

    Samples booking, undo, floorBooking, floorUndo, counterIn, txnIn, txnOut, copy, copyNoSync;
    Samples partId, partBalance, partCopy, partWrite;
    for (int rep = -1; rep < size.bookingReps; ++rep) {  // rep -1 warms up
        auto ours = [&] {
            // Answers are queued just ahead of the question they belong to: one Yes for the
            // booking here, another for the undo further down.
            prompts.clear();
            prompts.answerYes();
            int seqId = 0;
            BookingParts parts;
            const double tb =
                timeMs([&] { seqId = BookIncome(m, QStringLiteral("3"), amount, parts); });
            QString err;
            const QString day = QString::fromLatin1(bench::kBenchDay);
            // Listed outside both timings and only for the benchmark's own day, which lies after
            // the generated money bookings, so the list stays short whatever the size of the book.
            if (!QueryUndoList(m, {day, day, {}, {}}, err)) Die(err);
            prompts.answerYes();
            UndoOutcome outcome = UndoOutcome::NotStarted;
            const double tu = timeMs([&] { outcome = UndoSeq(m, seqId); });
            // Anything but a complete undo ends the run, as a leftover income would change the
            // next repetition and the final row count. The prompts' texts are printed to show what
            // was reported.
            if (outcome != UndoOutcome::Undone)
                Die(QStringLiteral("the undo did not complete: ") + prompts.texts().join('|'));
            if (rep >= 0) {
                booking.add(tb);
                undo.add(tu);
                partId.add(parts.id);
                partBalance.add(parts.balance);
                partCopy.add(parts.copy);
                partWrite.add(parts.write);
            }
        };
        auto floor = [&] {
            // Read before the clock starts. It is both the base of the new balance and the value
            // that deleteAndUpdate writes back.
            const double b0 = raw.balance(floorAsset);
            const int id = ++floorId;
            double t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
            // The booking's durable minimum: the id's counter committed, the
            // copy of the file, one insert-and-update transaction.
            const double fb = timeMs([&] {
                // The timings are nested: the inner ones give the floor's parts, the outer one
                // their total, all from the same execution.
                t0 = timeMs([&] { raw.drawCounter(); });
                t1 = timeMs(
                    [&] { raw.insertAndUpdate(id, floorAsset, floorAmount, b0 + floorAmount); });
                t2 = timeMs([&] { bench::PlainCopy(db, floorCopy, true); });
            });
            // An undo draws no id, so its floor has no counter update, only the transaction and
            // the file copy.
            const double fu = timeMs([&] {
                t3 = timeMs([&] { raw.deleteAndUpdate(id, floorAsset, b0); });
                t4 = timeMs([&] { bench::PlainCopy(db, floorCopy, true); });
            });
            // Timed apart from both floors; set against the synced copy, it shows how much of the
            // copying time is the wait for the disk.
            const double cn = timeMs([&] { bench::PlainCopy(db, floorCopy, false); });
            if (rep >= 0) {
                floorBooking.add(fb);
                floorUndo.add(fu);
                counterIn.add(t0);
                txnIn.add(t1);
                txnOut.add(t3);
                // Both synced copies go into one series, so it gets two samples per repetition
                // where the others get one.
                copy.add(t2);
                copy.add(t4);
                copyNoSync.add(cn);
            }
        };
        Alternate(rep, ours, floor);
    }
    AddLine(QStringLiteral("booking: one income, end to end"), size.name, booking, floorBooking,
            1.3);
    // The part lines are for information: they are given an empty floor and 0 in place of a
    // factor.
    AddLine(QStringLiteral("  booking part: journal id"), size.name, partId, {}, 0);
    AddLine(QStringLiteral("  booking part: GetAssetsBalance"), size.name, partBalance, {}, 0);
    AddLine(QStringLiteral("  booking part: SaveSafetyCopy"), size.name, partCopy, {}, 0);
    AddLine(QStringLiteral("  booking part: WriteMoneyIn"), size.name, partWrite, {}, 0);
    AddLine(QStringLiteral("undo: one income, end to end"), size.name, undo, floorUndo, 1.3);
    AddLine(QStringLiteral("  floor part: counter update"), size.name, counterIn, {}, 0);
    AddLine(QStringLiteral("  floor part: insert+update txn"), size.name, txnIn, {}, 0);
    AddLine(QStringLiteral("  floor part: delete+update txn"), size.name, txnOut, {}, 0);
    AddLine(QStringLiteral("  floor part: file copy + fsync"), size.name, copy, {}, 0);
    AddLine(QStringLiteral("  info: file copy without fsync"), size.name, copyNoSync, {}, 0);
}

// ---- The undo window's list over the whole range, into its model.
void TimeList(bench::Book& book, bench::RawDb& raw, const Size& size, int listed) {
    TQvModel& m = book.model();
    // The empty last two fields leave the list unfiltered except for the dates, so every journal
    // row is expected in it.
    const UndoFilter all{
        QString::fromLatin1(bench::kFirstDay), QString::fromLatin1(bench::kLastDay), {}, {}};
    QString err;
    if (!QueryUndoList(m, all, err)) Die(err);
    if (m.DsUndoPaymentSeq.rowCount() != listed)
        Die(QStringLiteral("the list holds %1 rows").arg(m.DsUndoPaymentSeq.rowCount()));
    // The floor runs the very statement that the data module has just used, so QueryUndoList must
    // have run before this line.
    bench::RawStatement floor(raw.handle(), m.ADUndoPaymentSeq.sql());
    // Bound once; the repeated stepAll calls below rely on these values staying bound.
    floor.bind({{QStringLiteral(":date_from"), all.dateFrom},
                {QStringLiteral(":date_to"), all.dateTo},
                {QStringLiteral(":status"), qlonglong(0)}});
    // Equal row counts here show that the floor reads the same rows before its time is used for
    // comparison.
    if (floor.stepAll() != listed) Die(QStringLiteral("the floor list differs"));

    Samples ours, raws;
    for (int rep = -1; rep < size.listReps; ++rep) {
        m.ADUndoPaymentSeq.close();  // a window's first list, not the freeing of an old one
        auto o = [&] {
            const double t = timeMs([&] {
                if (!QueryUndoList(m, all, err)) Die(err);
            });
            // The count is checked after the clock has stopped, in every repetition, so a short
            // list cannot pass as a fast one.
            if (m.DsUndoPaymentSeq.rowCount() != listed) Die(QStringLiteral("rows differ"));
            if (rep >= 0) ours.add(t);
        };
        auto f = [&] {
            int rows = 0;
            const double t = timeMs([&] { rows = floor.stepAll(); });
            if (rows != listed) Die(QStringLiteral("floor rows differ"));
            if (rep >= 0) raws.add(t);
        };
        Alternate(rep, o, f);
    }
    // Releases the list before the window is built, so the window's first query does not start
    // with the old rows loaded.
    m.ADUndoPaymentSeq.close();
    AddLine(QStringLiteral("undo list: whole range into model"), size.name, ours, raws, 1.5);

    // For comparison, the whole window shown: its list again (as after an
    // undo), sorted newest first in the grid, with the footer's sum.
    auto form = std::make_unique<TSeqUndoForm>();
    form->resize(1000, 700);
    form->show();
    form->DTBeginDate->setDate(QDate::fromString(all.dateFrom, Qt::ISODate));
    form->DTEndDate->setDate(QDate::fromString(all.dateTo, Qt::ISODate));
    QCoreApplication::processEvents();
    Samples window;
    // Half the list repetitions, but at least three timed ones: with --reps 4, 4 / 2 = 2 is raised
    // to 3, and rep -1 comes on top as the warm-up.
    for (int rep = -1; rep < std::max(3, size.listReps / 2); ++rep) {
        const double t = timeMs([&] { form->SpSelectClick(); });
        if (m.DsUndoPaymentSeq.rowCount() != listed) Die(QStringLiteral("window rows differ"));
        if (rep >= 0) window.add(t);
        // Events still pending after the click are handled outside the timing, so they do not run
        // into the next sample.
        QCoreApplication::processEvents();
    }
    // The window goes before its query is closed, so the grid does not have to follow the emptying
    // of the list.
    form.reset();
    m.ADUndoPaymentSeq.close();
    // The floor is the raw series measured for the plain list above; the window has no floor of
    // its own.
    AddLine(QStringLiteral("undo window re-list, shown"), size.name, window, raws, 1.5);
}

// ---- The monthly statistics over the whole range, through the window.
void TimeStatistics(bench::Book& book, bench::RawDb& raw, const Size& size) {
    TQvModel& m = book.model();
    auto form = std::make_unique<TStatSeqForm>();
    // Shown, as when the user clicks: a visible tree does more per change.
    form->resize(1000, 700);
    form->show();
    QCoreApplication::processEvents();
    // The first seven characters of the ISO date are the month, so 1995-01-01 becomes 1995-01.
    form->EMonthBeg->setText(QString::fromLatin1(bench::kFirstDay).left(7));
    form->EMonthEnd->setText(QString::fromLatin1(bench::kLastDay).left(7));
    // This untimed click also leaves the window's statement and its result in m.AdQuery, from
    // which the floor is built below; nothing may use that query in between.
    form->SpSelectClick();
    // January 1995 to December 2024 gives 360 months. The tree must show two lines more, 362 in
    // all, so this figure has to follow any change of kFirstDay or kLastDay.
    const int months = 30 * 12;
    if (form->TLStatSeq->topLevelItemCount() != months + 2)
        Die(QStringLiteral("the statistics show %1 lines")
                .arg(form->TLStatSeq->topLevelItemCount()));
    bench::RawStatement floor(raw.handle(), m.AdQuery.sql());
    floor.bind({{QStringLiteral(":b"), QString::fromLatin1(bench::kFirstDay)},
                {QStringLiteral(":e"), QString::fromLatin1(bench::kLastDay)}});
    const int groups = floor.stepAll();
    // Compares the groups returned by the raw statement with the records the window loaded, before
    // either is timed.
    if (groups != m.AdQuery.recordCount()) Die(QStringLiteral("the floor statistics differ"));

    Samples ours, raws, layer;
    const QString statement = m.AdQuery.sql();
    const db::Params params{{QStringLiteral(":b"), QString::fromLatin1(bench::kFirstDay)},
                            {QStringLiteral(":e"), QString::fromLatin1(bench::kLastDay)}};
    for (int rep = -1; rep < size.statReps; ++rep) {
        auto o = [&] {
            const double t = timeMs([&] { form->SpSelectClick(); });
            if (form->TLStatSeq->topLevelItemCount() != months + 2) Die(QStringLiteral("lines"));
            if (rep >= 0) ours.add(t);
        };
        auto f = [&] {
            const double t = timeMs([&] { floor.stepAll(); });
            if (rep >= 0) raws.add(t);
            QString error;
            // Runs the same statement through the data module's second query. Its time lies
            // between the raw one and the window's, and so separates the cost of the query layer
            // from that of filling the tree.
            const double q = timeMs([&] {
                if (!OpenSql(m.AdQuery2, statement, error, params)) Die(error);
            });
            if (rep >= 0) layer.add(q);
        };
        Alternate(rep, o, f);
    }
    AddLine(QStringLiteral("monthly statistics: whole range"), size.name, ours, raws, 1.3);
    AddLine(QStringLiteral("  info: its statement via db::Query"), size.name, layer, raws, 0);
}

// The size is a bare pointer; it stays valid because the names in main's table are string
// literals.
struct MemoryLine {
    const char* size;
    int rows;
    bench::MemoryFigures figures;
};
// Filled by RunSize and printed by main after the table of timings, so the memory figures stand
// together at the end.
std::vector<MemoryLine> gMemory;

// Takes one book through generation, checks, the wanted timings and the same checks again. The
// second check uses the same row count, so every timing must leave the journal as it found it.
void RunSize(const Size& size) {
    std::printf("[%s] generating %d journal rows over %d money assets ...\n", size.name, size.rows,
                bench::kAssets);
    std::fflush(stdout);
    bench::Book book;
    const double tg = timeMs([&] { book.Generate(size.rows); });
    bench::AssetBookInfo info;
    const double ta = timeMs([&] { info = bench::GenerateAssets(book.model(), size.assetUnits); });
    // The asset bookings write journal rows too, so the checks and the full list must expect the
    // sum of both.
    const int rows = size.rows + info.journalRows;
    book.CheckBalances(rows);
    bench::CheckAssets(book.model());
    std::printf("[%s] generated in %.1f s, then %d asset bookings (%d physical assets, %d loans, "
                "%d investments) in %.1f s; %d journal rows; balances, quantities and sales agree "
                "with the journal; file %.1f MB\n",
                size.name, tg / 1000.0, info.journalRows, info.physical, info.loans,
                info.investments, ta / 1000.0, rows, double(book.FileBytes()) / 1e6);
    std::fflush(stdout);

    ui::ScriptedPrompter prompts;
    // Opened once the book is complete and declared after it, so this connection is closed before
    // the book removes its folder.
    bench::RawDb raw(book.model().MainDbPath(), book.password());
    if (wanted("booking")) TimeBookingAndUndo(book, raw, prompts, size);
    if (wanted("assets")) bench::TimeAssetBookings(book, raw, prompts, size, info);
    if (wanted("list")) TimeList(book, raw, size, rows);
    if (wanted("stats")) TimeStatistics(book, raw, size);
    if (wanted("queries")) bench::TimeQueries(book, raw, prompts, size);
    if (wanted("filter")) bench::TimeFilters(book, size);
    if (wanted("startup")) bench::TimeStartup(book, size);
    // A mismatch ends the process here, before any result line is printed, so figures from a
    // damaged book are not shown.
    book.CheckBalances(rows);
    bench::CheckAssets(book.model());
    if (wanted("memory")) gMemory.push_back({size.name, rows, bench::MeasureMemory(book)});
    std::printf("[%s] done; balances, quantities and sales still agree\n", size.name);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which chooses its platform when constructed. A value
    // already set in the environment is kept, so the run can also be made on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef NDEBUG
    std::fprintf(stderr, "ledgora-bench: built without optimisation; the figures mean little\n");
#endif
    // The child modes branch off before this process builds its own QApplication, so a child
    // measures its start or its memory without the benchmark's set-up.
    if (argc > 1 && qstrcmp(argv[1], "--startup-child") == 0)
        return bench::StartupChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--memory-child") == 0)
        return bench::MemoryChild(argc, argv);
    QApplication app(argc, argv);

    std::vector<Size> sizes = {{"household", 20000, 1, 40, 30, 30},
                               {"large", 200000, 10, 20, 10, 15}};
    QStringList wanted = {QStringLiteral("household"), QStringLiteral("large")};
    int reps = 0;
    // Taken from the application rather than argv, as Qt has by then removed the options it
    // handles itself.
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // An option given last, without its value, fails the second condition and ends in the
        // usage text with exit code 2.
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size())
            wanted = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = args[++i].toInt();
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            gOnly = args[++i];
        else {
            std::fprintf(stderr,
                         "usage: ledgora-bench [--sizes household,large] [--reps N] "
                         "[--only booking|assets|list|stats|queries|filter|startup|memory]\n");
            return 2;
        }
    }
    // Runs in the order of the table, not of the command line: large,household still starts with
    // household. Names that are not in the table are passed over.
    for (const Size& s : sizes) {
        if (!wanted.contains(QString::fromLatin1(s.name))) continue;
        Size run = s;
        // One positive --reps replaces all three counts; 0 or a text that is no number leaves the
        // table's values.
        if (reps > 0) run.bookingReps = run.listReps = run.statReps = reps;
        RunSize(run);
    }
    std::printf("\n");
    bench::PrintLines();
    if (!gMemory.empty()) {
        std::printf("\nmemory of a new process with the undo window shown over the whole range:\n");
        for (const MemoryLine& l : gMemory)
            std::printf("  %-10s %7d rows: data module open %.1f MB, list held %.1f MB, "
                        "peak %.1f MB\n",
                        l.size, l.figures.rows, l.figures.before, l.figures.held, l.figures.peak);
        // Needs both sizes. The table's order guarantees that entry 0 is household and entry 1 is
        // large.
        if (gMemory.size() == 2)
            std::printf("  growth household -> large: %.1f MB held, %.1f MB peak\n",
                        gMemory[1].figures.held - gMemory[0].figures.held,
                        gMemory[1].figures.peak - gMemory[0].figures.peak);
    }
    // The high-water mark of this process over all sizes run, including the generation of the
    // books.
    std::printf("\npeak memory of the benchmark (ru_maxrss): %.1f MB\n", bench::PeakRssMb());
    return 0;
}
