// The sweeps' own checks, shown to see what they claim: the seed passes
// them, and one wrong figure, row or file each is reported. A check that
// passes everything would let every sweep pass.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

// One wrong value put into a launched copy of the seed by a single statement. The expected text
// stops before the figures, as in "asset 10: loan closed with", so a match does not depend on the
// amounts the check prints after it.
struct Tamper {
    const char* what;
    const char* sql;       // on the finance database
    const char* reported;  // part of the one text expected
};

// Assets of the seed: 1 and 2 money, 10 the house (loan 11, partly repaid),
// 12 the car (loan 13), 14 an investment with incomes, 17 a fridge paid in
// full, 18 a computer whose loan 19 is closed.
const Tamper kTampers[] = {
    {"a money balance", "update assets set balance=balance+0.01 where assets_id=2",
     "asset 2: balance"},
    {"a loan's balance", "update assets set balance=balance+1 where assets_id=11",
     "asset 11: loan balance"},
    {"a closed loan's status", "update assets set status=0 where assets_id=19",
     "asset 19: loan status"},
    {"a loan closed short of its total", "update assets set return_state=0 where assets_id=10",
     "asset 10: loan closed with"},
    {"a loan state without a loan", "update assets set return_state=1 where assets_id=17",
     "asset 17: return_state"},
    {"buy_count_all", "update assets set buy_count_all=2 where assets_id=10",
     "asset 10: buy_count_all"},
    {"buy_charge_all", "update assets set buy_charge_all=buy_charge_all+1 where assets_id=12",
     "asset 12: buy_charge_all"},
    {"buy_add_charge", "update assets set buy_add_charge=0 where assets_id=10",
     "asset 10: buy_add_charge"},
    {"other_income", "update assets set other_income=0 where assets_id=14",
     "asset 14: other_income"},
    {"pay_first", "update assets set pay_first=pay_first-1 where assets_id=14",
     "asset 14: pay_first"},
    {"pay_borrow", "update assets set pay_borrow=1 where assets_id=17", "asset 17: pay_borrow"},
    {"return_borrow", "update assets set return_borrow=0 where assets_id=10",
     "asset 10: return_borrow"},
    {"a sold-out status with units left", "update assets set status=2 where assets_id=14",
     "asset 14: status"},
    {"a row naming a missing asset",
     "update payment_seq set to_assets=999 where seq_id=(select min(seq_id) from payment_seq "
     "where seq_type=11)",
     "names asset 999, which is missing"},
    {"a row between assets of the wrong kinds",
     "update payment_seq set to_assets=10 where seq_id=(select min(seq_id) from payment_seq "
     "where seq_type=11)",
     "not the assets its kind moves"},
    {"a money asset of no known opening",
     "insert into assets select 99, '零钱', acctbk_item, user_id, status, create_date, unit, "
     "count_now, price_now, balance, assets_nbr, buy_count_all, buy_add_charge, buy_cost_price, "
     "buy_charge_all, sell_count_all, sell_price_all, sell_value_all, diff_type, diff_value, "
     "pay_type, pay_first, pay_assets_id, pay_borrow, borrow_assets_id, return_borrow, "
     "return_state, bank_id, other_income from assets where assets_id=1",
     "money asset 99 (零钱): no opening balance known"},
};

// Works in two stages: the seed must come through CheckOpenModel() without a text, then each row
// of kTampers is run on a copy of its own and must bring up its text. The first stage ends in an
// ASSERT, since a seed that is already reported would make the later matches prove nothing.
TEST(SweepChecks, TheSeedPassesAndEachWrongFigureIsReported) {
    {
        // Opens the shared seed itself; the block ends this launch before the copies below are
        // taken from the same folder.
        Launched l(SeedFolder());
        ASSERT_TRUE(l.ready());
        const QStringList bad = CheckOpenModel(l.model());
        ASSERT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
    }
    for (const Tamper& t : kTampers) {
        SCOPED_TRACE(t.what);
        // A fresh copy per row keeps one wrong figure from adding to or hiding the next. It is
        // declared before the launch and so destroyed after it: the folder outlives the open
        // model.
        WorkFolder w;
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        QString err;
        // Runs after the launch, so the entry steps saw the seed unaltered and the check meets the
        // change through the model that is already open.
        ASSERT_TRUE(ExecSql(l.model().AdQuery, QString::fromUtf8(t.sql), err)) << err.toStdString();
        const QStringList bad = CheckOpenModel(l.model());
        // Further texts do not fail the row, as one figure can break several rules; exactly one
        // must contain the expected part, so a missing report and a doubled one both fail.
        EXPECT_EQ(bad.filter(QString::fromUtf8(t.reported)).size(), 1)
            << bad.join('\n').toStdString();
    }
}

// A change to a launched folder and the text it must bring up. The change is a function and not
// SQL because most cases touch files and one the catalogue; folder ends in a slash, so relative
// paths are simply appended.
struct FileCase {
    const char* what;
    std::function<void(const QString& folder, TQvModel& model)> change;
    const char* reported;
};

// WriteOnly creates a missing file and empties an existing one, so the same call plants a leftover
// or replaces a backup's bytes. The QFile closes on return, before the check reads the folder. A
// failed ASSERT leaves just this function; the caller goes on with the failure recorded.
void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Uses AllAdQuery, the catalogue's query, where the tampers above change the book through AdQuery.
void catalogue(TQvModel& model, const QString& sql) {
    QString err;
    ASSERT_TRUE(ExecSql(model.AllAdQuery, sql, err)) << err.toStdString();
}

TEST(SweepChecks, EveryFileIsAccountedForByTheBookOrTheCatalogue) {
    const FileCase cases[] = {
        {"a backup file without its row",
         [](const QString& f, TQvModel&) {
             // QFile::copy refuses to overwrite, so this also holds the seed to having no 7.mdb of
             // its own.
             ASSERT_TRUE(QFile::copy(f + "data/Ledgora.mdb", f + "data/bakdb/7.mdb"));
         },
         "neither the book nor the catalogue: data/bakdb/7.mdb"},
        {"a re-key's leftover",
         [](const QString& f, TQvModel&) { write(f + "data/Ledgora.mdb.rekey-new", "x"); },
         "neither the book nor the catalogue: data/Ledgora.mdb.rekey-new"},
        {"a temporary copy",
         [](const QString& f, TQvModel&) { write(f + "data/.Ledgora.mdb.a1B2c3", "x"); },
         "neither the book nor the catalogue: data/.Ledgora.mdb.a1B2c3"},
        {"a row without its file",
         [](const QString&, TQvModel& m) {
             // The path expected below follows from the row's number 8, not from either 'x'.
             catalogue(m, "insert into bak_db values(8, '2026-01-01 00:00:00', 'x', 'x', 1)");
         },
         "catalogue row without its file: data/bakdb/8.mdb"},
        {"a backup changed",
         [](const QString& f, TQvModel&) { write(f + "data/bakdb/1.mdb", "x"); },
         "changed: data/bakdb/1.mdb"},
        {"a file gone", [](const QString& f, TQvModel&) { QFile::remove(f + "data/bakdb/1.mdb"); },
         "gone: data/bakdb/1.mdb"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder w;
        // Taken before the launch, as the state the later folder is held against; without it a
        // changed or missing 1.mdb could not be told.
        const QMap<QString, QByteArray> before = FolderFiles(w.path());
        Launched l(w.path());
        ASSERT_TRUE(l.ready());
        // The launch alone must leave nothing to report, so what the second call returns comes
        // from the change.
        ASSERT_TRUE(UnaccountedFiles(l.model(), w.path(), before).isEmpty());
        c.change(w.path(), l.model());
        const QStringList bad = UnaccountedFiles(l.model(), w.path(), before);
        EXPECT_EQ(bad.filter(QString::fromUtf8(c.reported)).size(), 1)
            << bad.join('\n').toStdString();
    }
    // A backup with its row is accounted for.
    WorkFolder w;
    const QMap<QString, QByteArray> before = FolderFiles(w.path());
    Launched l(w.path());
    ASSERT_TRUE(l.ready());
    ASSERT_TRUE(QFile::copy(w.path() + "data/Ledgora.mdb", w.path() + "data/bakdb/9.mdb"));
    // The same kind of copy as 7.mdb above, which is reported; row 9 makes the difference. File
    // and row are both in place before the check, as either alone would be reported.
    catalogue(l.model(), "insert into bak_db values(9, '2026-01-01 00:00:00', 'x', 'x', 1)");
    const QStringList bad = UnaccountedFiles(l.model(), w.path(), before);
    EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
}

}  // namespace
