// ledgora-bench: times a booking, an undo, the undo window's list and the
// monthly statistics on a generated household book and a large book, each
// against its physical floor (raw SQLCipher and a plain file copy) measured
// in the same run on the same file.
//
//   ledgora-bench [--sizes household,large] [--reps N] [--only booking|list|stats]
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

#include "bench/Book.h"
#include "bench/RawDb.h"
#include "bench/Samples.h"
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

struct Size {
    const char* name;
    int rows;
    int bookingReps;
    int listReps;
    int statReps;
};

struct Line {
    QString name;
    QString size;
    Samples ours;
    Samples floor;
    double target;  // 0: information only
};

std::vector<Line> gLines;
QString gOnly;  // one group of measurements (for profiling); empty: all

// Runs both, swapping which goes first on every other repetition, so that
// neither always meets a warm or a cold cache.
template <class A, class B>
void alternate(int rep, A&& ours, B&& floor) {
    if (rep % 2 == 0) {
        ours();
        floor();
    } else {
        floor();
        ours();
    }
}

void addLine(const QString& name, const char* size, const Samples& ours, const Samples& floor,
             double target) {
    gLines.push_back({name, QString::fromLatin1(size), ours, floor, target});
}

QString spread(const Samples& s) {
    return QStringLiteral("%1 (%2..%3)")
        .arg(s.median(), 0, 'f', 2)
        .arg(s.p10(), 0, 'f', 2)
        .arg(s.p90(), 0, 'f', 2);
}

void printLines() {
    std::printf("%-34s %-10s %5s  %-28s %-28s %6s  %s\n", "measurement", "size", "reps",
                "ours ms median (p10..p90)", "floor ms median (p10..p90)", "ratio", "target");
    for (const Line& l : gLines) {
        const double ratio = l.floor.median() > 0 ? l.ours.median() / l.floor.median() : 0;
        QString target = QStringLiteral("-");
        if (l.target > 0)
            target = QStringLiteral("<= %1 %2")
                         .arg(l.target, 0, 'f', 1)
                         .arg(ratio <= l.target ? QStringLiteral("ok") : QStringLiteral("MISSED"));
        const QString floorText = l.floor.empty() ? QStringLiteral("-") : spread(l.floor);
        const QString ratioText =
            l.floor.empty() ? QStringLiteral("-") : QString::number(ratio, 'f', 2);
        std::printf("%-34s %-10s %5d  %-28s %-28s %6s  %s\n", l.name.toUtf8().constData(),
                    l.size.toUtf8().constData(), l.ours.count(),
                    spread(l.ours).toUtf8().constData(), floorText.toUtf8().constData(),
                    ratioText.toUtf8().constData(), target.toUtf8().constData());
    }
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The steps of one booking, timed one by one.
struct BookingParts {
    double id = 0, balance = 0, copy = 0, write = 0;
};

// ---- One income as the income window books it after its input checks:
// id, balance, confirmation, safety copy, write, the balance shown again.
int BookIncome(TQvModel& m, const QString& toAssets, const QString& amount, BookingParts& parts) {
    MoneyBooking b;
    b.seqDate = QString::fromLatin1(bench::kBenchDay);
    b.createDate = QDate::currentDate().toString(Qt::ISODate);
    b.userId = QStringLiteral("100001");
    b.amount = amount;
    b.payType = QStringLiteral("1");
    b.toAssets = toAssets;
    b.statType = QStringLiteral("0");

    parts.id = timeMs([&] { b.seqId = GetNextSeqId(m.AdQuery, codes::kCounterJournal); });
    if (b.seqId == -1) Die(QStringLiteral("the journal id could not be drawn"));
    double balance = 0;
    QString err;
    int rc = 0;
    parts.balance = timeMs([&] { rc = GetAssetsBalance(m.AdQuery, b.toAssets, balance, err); });
    if (rc != 0) Die(err);
    b.toNewBalance = balance + b.amount.toDouble();
    if (!ui::Question(nullptr, QStringLiteral("提示"), QStringLiteral("确认要保存本次操作吗？")))
        Die(QStringLiteral("the confirmation was not answered Yes"));
    bool copied = false;
    parts.copy = timeMs([&] { copied = SaveSafetyCopy(err); });
    if (!copied) Die(err);
    bool restore = false;
    parts.write = timeMs([&] { err = WriteMoneyIn(m, b, restore); });
    if (!err.isEmpty()) Die(err);
    const QString shown = db::FormatGeneral(b.toNewBalance);  // EToBook
    if (shown.isEmpty()) Die(QStringLiteral("no balance"));
    return b.seqId;
}

// ---- Booking and undo, with their floors, in alternating order.
void TimeBookingAndUndo(bench::Book& book, bench::RawDb& raw, ui::ScriptedPrompter& prompts,
                        const Size& size) {
    TQvModel& m = book.model();
    const QString db = m.MainDbPath();
    const QString floorCopy = book.folder() + QStringLiteral("data/bakdb/system/floor-copy.mdb");
    const QString amount = QStringLiteral("1234.56");
    const int floorAsset = 4;
    const double floorAmount = 1234.56;
    int floorId = 900000000;
    QDir().mkpath(book.folder() + QStringLiteral("data/bakdb/system"));

    Samples booking, undo, floorBooking, floorUndo, counterIn, txnIn, txnOut, copy, copyNoSync;
    Samples partId, partBalance, partCopy, partWrite;
    for (int rep = -1; rep < size.bookingReps; ++rep) {  // rep -1 warms up
        auto ours = [&] {
            prompts.clear();
            prompts.answerYes();
            int seqId = 0;
            BookingParts parts;
            const double tb =
                timeMs([&] { seqId = BookIncome(m, QStringLiteral("3"), amount, parts); });
            QString err;
            const QString day = QString::fromLatin1(bench::kBenchDay);
            if (!QueryUndoList(m, {day, day, {}, {}}, err)) Die(err);
            prompts.answerYes();
            UndoOutcome outcome = UndoOutcome::NotStarted;
            const double tu = timeMs([&] { outcome = UndoSeq(m, seqId); });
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
            const double b0 = raw.balance(floorAsset);
            const int id = ++floorId;
            double t0 = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
            // The booking's durable minimum: the id's counter committed, the
            // copy of the file, one insert-and-update transaction.
            const double fb = timeMs([&] {
                t0 = timeMs([&] { raw.drawCounter(); });
                t1 = timeMs(
                    [&] { raw.insertAndUpdate(id, floorAsset, floorAmount, b0 + floorAmount); });
                t2 = timeMs([&] { bench::PlainCopy(db, floorCopy, true); });
            });
            const double fu = timeMs([&] {
                t3 = timeMs([&] { raw.deleteAndUpdate(id, floorAsset, b0); });
                t4 = timeMs([&] { bench::PlainCopy(db, floorCopy, true); });
            });
            const double cn = timeMs([&] { bench::PlainCopy(db, floorCopy, false); });
            if (rep >= 0) {
                floorBooking.add(fb);
                floorUndo.add(fu);
                counterIn.add(t0);
                txnIn.add(t1);
                txnOut.add(t3);
                copy.add(t2);
                copy.add(t4);
                copyNoSync.add(cn);
            }
        };
        alternate(rep, ours, floor);
    }
    addLine(QStringLiteral("booking: one income, end to end"), size.name, booking, floorBooking,
            1.5);
    addLine(QStringLiteral("  booking part: journal id"), size.name, partId, {}, 0);
    addLine(QStringLiteral("  booking part: GetAssetsBalance"), size.name, partBalance, {}, 0);
    addLine(QStringLiteral("  booking part: SaveSafetyCopy"), size.name, partCopy, {}, 0);
    addLine(QStringLiteral("  booking part: WriteMoneyIn"), size.name, partWrite, {}, 0);
    addLine(QStringLiteral("undo: one income, end to end"), size.name, undo, floorUndo, 1.5);
    addLine(QStringLiteral("  floor part: counter update"), size.name, counterIn, {}, 0);
    addLine(QStringLiteral("  floor part: insert+update txn"), size.name, txnIn, {}, 0);
    addLine(QStringLiteral("  floor part: delete+update txn"), size.name, txnOut, {}, 0);
    addLine(QStringLiteral("  floor part: file copy + fsync"), size.name, copy, {}, 0);
    addLine(QStringLiteral("  info: file copy without fsync"), size.name, copyNoSync, {}, 0);
}

// ---- The undo window's list over the whole range, into its model.
void TimeList(bench::Book& book, bench::RawDb& raw, const Size& size) {
    TQvModel& m = book.model();
    const UndoFilter all{
        QString::fromLatin1(bench::kFirstDay), QString::fromLatin1(bench::kLastDay), {}, {}};
    QString err;
    if (!QueryUndoList(m, all, err)) Die(err);
    if (m.DsUndoPaymentSeq.rowCount() != size.rows)
        Die(QStringLiteral("the list holds %1 rows").arg(m.DsUndoPaymentSeq.rowCount()));
    bench::RawStatement floor(raw.handle(), m.ADUndoPaymentSeq.sql());
    floor.bind({{QStringLiteral(":date_from"), all.dateFrom},
                {QStringLiteral(":date_to"), all.dateTo},
                {QStringLiteral(":status"), qlonglong(0)}});
    if (floor.stepAll() != size.rows) Die(QStringLiteral("the floor list differs"));

    Samples ours, raws;
    for (int rep = -1; rep < size.listReps; ++rep) {
        m.ADUndoPaymentSeq.close();  // a window's first list, not the freeing of an old one
        auto o = [&] {
            const double t = timeMs([&] {
                if (!QueryUndoList(m, all, err)) Die(err);
            });
            if (m.DsUndoPaymentSeq.rowCount() != size.rows) Die(QStringLiteral("rows differ"));
            if (rep >= 0) ours.add(t);
        };
        auto f = [&] {
            int rows = 0;
            const double t = timeMs([&] { rows = floor.stepAll(); });
            if (rows != size.rows) Die(QStringLiteral("floor rows differ"));
            if (rep >= 0) raws.add(t);
        };
        alternate(rep, o, f);
    }
    m.ADUndoPaymentSeq.close();
    addLine(QStringLiteral("undo list: whole range into model"), size.name, ours, raws, 2.0);

    // For comparison, the whole window shown: its list again (as after an
    // undo), sorted newest first in the grid, with the footer's sum.
    auto form = std::make_unique<TSeqUndoForm>();
    form->resize(1000, 700);
    form->show();
    form->DTBeginDate->setDate(QDate::fromString(all.dateFrom, Qt::ISODate));
    form->DTEndDate->setDate(QDate::fromString(all.dateTo, Qt::ISODate));
    QCoreApplication::processEvents();
    Samples window;
    for (int rep = -1; rep < std::max(3, size.listReps / 2); ++rep) {
        const double t = timeMs([&] { form->SpSelectClick(); });
        if (m.DsUndoPaymentSeq.rowCount() != size.rows) Die(QStringLiteral("window rows differ"));
        if (rep >= 0) window.add(t);
        QCoreApplication::processEvents();
    }
    form.reset();
    m.ADUndoPaymentSeq.close();
    addLine(QStringLiteral("  info: undo window re-list, shown"), size.name, window, raws, 0);
}

// ---- The monthly statistics over the whole range, through the window.
void TimeStatistics(bench::Book& book, bench::RawDb& raw, const Size& size) {
    TQvModel& m = book.model();
    auto form = std::make_unique<TStatSeqForm>();
    // Shown, as when the user clicks: a visible tree does more per change.
    form->resize(1000, 700);
    form->show();
    QCoreApplication::processEvents();
    form->EMonthBeg->setText(QString::fromLatin1(bench::kFirstDay).left(7));
    form->EMonthEnd->setText(QString::fromLatin1(bench::kLastDay).left(7));
    form->SpSelectClick();
    const int months = 30 * 12;
    if (form->TLStatSeq->topLevelItemCount() != months + 2)
        Die(QStringLiteral("the statistics show %1 lines")
                .arg(form->TLStatSeq->topLevelItemCount()));
    bench::RawStatement floor(raw.handle(), m.AdQuery.sql());
    floor.bind({{QStringLiteral(":b"), QString::fromLatin1(bench::kFirstDay)},
                {QStringLiteral(":e"), QString::fromLatin1(bench::kLastDay)}});
    const int groups = floor.stepAll();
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
            const double q = timeMs([&] {
                if (!OpenSql(m.AdQuery2, statement, error, params)) Die(error);
            });
            if (rep >= 0) layer.add(q);
        };
        alternate(rep, o, f);
    }
    addLine(QStringLiteral("monthly statistics: whole range"), size.name, ours, raws, 1.5);
    addLine(QStringLiteral("  info: its statement via db::Query"), size.name, layer, raws, 0);
}

void RunSize(const Size& size) {
    std::printf("[%s] generating %d journal rows over %d money assets ...\n", size.name, size.rows,
                bench::kAssets);
    std::fflush(stdout);
    bench::Book book;
    const double tg = timeMs([&] { book.Generate(size.rows); });
    book.CheckBalances(size.rows);
    std::printf("[%s] generated in %.1f s; balances agree with the journal; file %.1f MB\n",
                size.name, tg / 1000.0, double(book.FileBytes()) / 1e6);
    std::fflush(stdout);

    ui::ScriptedPrompter prompts;
    bench::RawDb raw(book.model().MainDbPath(), book.password());
    if (gOnly.isEmpty() || gOnly == QLatin1String("booking"))
        TimeBookingAndUndo(book, raw, prompts, size);
    if (gOnly.isEmpty() || gOnly == QLatin1String("list")) TimeList(book, raw, size);
    if (gOnly.isEmpty() || gOnly == QLatin1String("stats")) TimeStatistics(book, raw, size);
    book.CheckBalances(size.rows);
    std::printf("[%s] done; balances still agree; peak memory so far %.1f MB\n", size.name,
                double(peakKb()) / 1024.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef NDEBUG
    std::fprintf(stderr, "ledgora-bench: built without optimisation; the figures mean little\n");
#endif
    QApplication app(argc, argv);

    std::vector<Size> sizes = {{"household", 20000, 40, 30, 30}, {"large", 200000, 20, 10, 15}};
    QStringList wanted = {QStringLiteral("household"), QStringLiteral("large")};
    int reps = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size())
            wanted = args[++i].split(QLatin1Char(','));
        else if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = args[++i].toInt();
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            gOnly = args[++i];
        else {
            std::fprintf(stderr,
                         "usage: ledgora-bench [--sizes household,large] [--reps N] "
                         "[--only booking|list|stats]\n");
            return 2;
        }
    }
    for (const Size& s : sizes) {
        if (!wanted.contains(QString::fromLatin1(s.name))) continue;
        Size run = s;
        if (reps > 0) run.bookingReps = run.listReps = run.statReps = reps;
        RunSize(run);
    }
    std::printf("\n");
    printLines();
    std::printf("\npeak memory (ru_maxrss): %.1f MB\n", double(peakKb()) / 1024.0);
    return 0;
}
