/*
 * Builds a throwaway installation with a reproducible journal and proves that its stored balances
 * match that journal. The constructor makes settings, password and pristine databases, opens the
 * data module as the global QvModel and adds the money assets and members that the journal refers
 * to. Generate then writes the bookings with the application's own statements while tracking each
 * balance in memory, and CheckBalances recomputes the balances from the rows. The helpers share
 * the module's AdQuery, so a result left there lasts only until the next call. Any failure ends
 * the process.
 */
#include "bench/Book.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <random>
#include <vector>

#include "bench/RawDb.h"
#include "bookkeeping/BookingWrites.h"
#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "core/Schema.h"
#include "platform/db/NumberText.h"

namespace bench {

const char* const kFirstDay = "1995-01-01";
const char* const kLastDay = "2024-12-31";
const char* const kBenchDay = "2025-01-15";

namespace {

// Money assets 1..20: item code and name.
struct AssetDef {
    int item;
    const char* name;
};
// Position counts: entry i becomes asset i + 1, and Generate picks its assets by these ids.
// Reordering the entries changes which accounts receive incomes or pay expenses.
const AssetDef kAssetDefs[kAssets] = {
    {10, "现金"},         {10, "零钱包"},       {12, "工资卡"},       {12, "工商银行活期"},
    {12, "建设银行活期"}, {12, "招商银行活期"}, {12, "农业银行活期"}, {12, "中国银行活期"},
    {12, "交通银行活期"}, {12, "邮储活期"},     {13, "一年定期"},     {13, "三年定期"},
    {13, "五年定期"},     {13, "大额存单"},     {14, "招行信用卡"},   {14, "工行信用卡"},
    {14, "中信信用卡"},   {15, "支付宝"},       {15, "微信零钱"},     {15, "网银钱包"}};

// Generate draws an index from 0 to 9, so a change in the number of texts needs the same change
// there.
const char* const kDescs[] = {"超市购物", "加油", "房租", "孩子学费", "年终奖",
                              "体检",     "聚餐", "话费", "还信用卡", "水电费"};

// Only 100001 and 100002 are inserted by addAssetsAndMembers; 100000 is also the owner given to
// every asset.
const int kMembers[] = {100000, 100001, 100002};

void execOrDie(TQvModel& m, const QString& sql, const db::Params& params = {}) {
    QString error;
    if (!ExecSql(m.AdQuery, sql, error, params)) Die(sql + QStringLiteral(": ") + error);
}

// Rounds instead of cutting off: 0.29 * 100 is slightly below 29 in binary and must still give 29
// cents.
qint64 cents(double v) { return std::llround(v * 100.0); }

}  // namespace

Book::Book() {
    if (!dir_.isValid()) Die(QStringLiteral("no temporary folder"));
    QString error;
    // The order matters, as each step uses the one before: the settings yield the password, and
    // the password goes into the new databases. The first failure skips the rest and leaves its
    // text in error.
    if (!EnsureInstallSettings(folder(), settings_, error) ||
        !DatabasePassword(settings_, password_, error) ||
        !QDir().mkpath(folder() + QStringLiteral("data_init")) ||
        !BuildPristineDatabases(folder() + QStringLiteral("data_init"), password_, error))
        Die(QStringLiteral("installation: ") + error);
    SetCurrentInstallSettings(settings_);
    model_ = std::make_unique<TQvModel>(folder());
    QvModel = model_.get();
    model_->DataModuleCreate();
    if (!model_->FDbReady) Die(QStringLiteral("the data module did not open"));
    addAssetsAndMembers();
}

// The global is cleared only if it still points to this book's module. The module is then
// destroyed while dir_ still exists, ahead of the removal of the folder.
Book::~Book() {
    if (QvModel == model_.get()) QvModel = nullptr;
    model_.reset();
}

void Book::addAssetsAndMembers() {
    TQvModel& m = *model_;
    // The statement of the money-asset dialog; every asset starts at 0 so that
    // its balance is exactly the sum of its journal.
    for (int i = 0; i < kAssets; ++i)
        execOrDie(m,
                  QStringLiteral("insert into assets values(:id, :name, :item, :user, 0, :created, "
                                 "1, 1, 0, :balance, :link, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                 "0, 0, 0, 0, 0, 0)"),
                  {{QStringLiteral(":id"), qlonglong(i + 1)},
                   {QStringLiteral(":name"), QString::fromUtf8(kAssetDefs[i].name)},
                   {QStringLiteral(":item"), qlonglong(kAssetDefs[i].item)},
                   {QStringLiteral(":user"), qlonglong(100000)},
                   {QStringLiteral(":created"), QStringLiteral("1995-01-01 00:00:00")},
                   {QStringLiteral(":balance"), 0.0},
                   {QStringLiteral(":link"), QString()}});
    // The ids 1 to 20 were written directly, so the counter is moved to 21, the first unused one.
    execOrDie(m, QStringLiteral("update Seq set SeqId=%1 where SeqType=%2")
                     .arg(kAssets + 1)
                     .arg(codes::kCounterAsset));
    execOrDie(m, QStringLiteral("insert into operator values(100001, '', '张三', '2010-01-01', "
                                "'2010-01-01')"));
    execOrDie(m, QStringLiteral("insert into operator values(100002, '', '李四', '2010-01-01', "
                                "'2010-01-01')"));
    execOrDie(
        m,
        QStringLiteral("update Seq set SeqId=100003 where SeqType=%1").arg(codes::kCounterMember));
}

void Book::Generate(int rows) {
    TQvModel& m = *model_;
    // The seed depends only on the number of rows, so a size gives the same book in every run with
    // the same standard library. An added or moved draw changes all the rows after it.
    std::mt19937_64 rng(20240601u + unsigned(rows));
    auto pick = [&rng](int lo, int hi) {  // inclusive
        return int(std::uniform_int_distribution<int>(lo, hi)(rng));
    };
    const QDate first = QDate::fromString(QString::fromLatin1(kFirstDay), Qt::ISODate);
    // Both end days count, hence the + 1: 10958 days.
    const qint64 days =
        first.daysTo(QDate::fromString(QString::fromLatin1(kLastDay), Qt::ISODate)) + 1;

    // Balances as stored: each update writes the general-format text of the
    // read balance plus or minus the amount, and is read back from that text.
    std::vector<double> balance(kAssets + 1, 0.0);
    auto moved = [&](int asset, double delta) {
        balance[size_t(asset)] = db::FormatGeneral(balance[size_t(asset)] + delta).toDouble();
        return balance[size_t(asset)];
    };

    const int batch = 20000;
    QString error;
    for (int i = 0; i < rows; ++i) {
        // A transaction opens at rows 0, 20000, 40000 and so on; the test at the end of the loop
        // commits it after a full batch or after the last row.
        if (i % batch == 0 && !m.ConnectQV.beginTransaction(error))
            Die(QStringLiteral("begin: ") + error);

        // Of the values 0 to 99, 12 give an income, 73 an expense and 15 a transfer.
        const int kind = pick(0, 99);
        const int seqType = kind < 12   ? codes::kSeqIncome
                            : kind < 85 ? codes::kSeqExpense
                                        : codes::kSeqTransfer;
        MoneyBooking b;
        b.seqId = i + 1;
        // Spreads the rows evenly in date order: of 20000 rows, row 10000 falls 5479 days after
        // the first and row 19999 on the last day. The product needs 64 bits, as 199999 * 10958
        // exceeds a 32-bit int.
        b.seqDate = first.addDays(qint64(i) * days / rows).toString(Qt::ISODate);
        b.createDate = b.seqDate;
        b.userId = QString::number(kMembers[pick(0, 2)]);
        b.statType = pick(0, 99) < 3 ? QStringLiteral("1") : QStringLiteral("0");
        if (pick(0, 4) == 0) b.desc = QString::fromUtf8(kDescs[pick(0, 9)]);
        int from = 0, to = 0;
        qint64 c = 0;
        switch (seqType) {
            case codes::kSeqIncome:
                to = pick(1, 10);
                c = pick(30000, 2000000);
                b.payType = QString::number(pick(0, 7) == 7 ? 999999 : pick(1, 7));
                break;
            case codes::kSeqExpense: {
                // Assets 6 to 14 are left out, so they are never charged with an expense.
                const int sources[] = {1, 2, 3, 4, 5, 15, 16, 17, 18, 19, 20};
                from = sources[pick(0, 10)];
                c = pick(500, 80000);
                b.payType = QString::number(pick(0, 12) == 12 ? 999999 : pick(1, 12));
                break;
            }
            default:
                from = pick(1, kAssets);
                // Draws from one asset fewer and steps over the source: with from = 5, a drawn 4
                // stays 4 and a drawn 5 becomes 6. A transfer therefore never has the same asset
                // on both sides.
                to = pick(1, kAssets - 1);
                if (to >= from) ++to;
                c = pick(10000, 500000);
                b.payType = QString::number(pick(0, 4) == 4 ? 999999 : pick(1, 4));
        }
        b.amount = db::FormatGeneral(double(c) / 100.0);
        b.fromAssets = QString::number(from);
        b.toAssets = QString::number(to);
        const double amount = b.amount.toDouble();

        // The booking's own statements, in its order: the row, then the balances.
        const JournalRow row = MoneyJournalRow(b, seqType);
        execOrDie(m, JournalInsertSql(row), JournalInsertParams(row));
        // Id 0 stands for no asset on that side, so an income updates one balance, an expense one
        // and a transfer two.
        if (from) execOrDie(m, BalanceUpdateSql(b.fromAssets, moved(from, -amount)));
        if (to) execOrDie(m, BalanceUpdateSql(b.toAssets, moved(to, amount)));

        if ((i + 1) % batch == 0 || i + 1 == rows) {
            if (!m.ConnectQV.commit(error)) Die(QStringLiteral("commit: ") + error);
        }
    }
    // The rows took the ids 1 to rows without drawing them, so the counter has to be moved past
    // them before a real booking asks for one.
    execOrDie(m, QStringLiteral("update Seq set SeqId=%1 where SeqType=%2")
                     .arg(rows + 1)
                     .arg(codes::kCounterJournal));
}

int Book::RowCount() {
    QString error;
    if (!OpenSql(model_->AdQuery, QStringLiteral("select count(*) from payment_seq"), error))
        Die(error);
    return model_->AdQuery.field(0).asInteger();
}

void Book::CheckBalances(int expectedRows) {
    TQvModel& m = *model_;
    const int n = RowCount();
    if (n != expectedRows)
        Die(QStringLiteral("the journal holds %1 rows, expected %2").arg(n).arg(expectedRows));

    // In and out per asset in whole cents, so that no rounding of a sum can hide a fault.
    QHash<int, qint64> journal;
    // A transfer is met in both passes, once added to its target and once taken from its source.
    const std::pair<const char*, int> sides[] = {{"to_assets", 1}, {"from_assets", -1}};
    QString error;
    for (const auto& [column, sign] : sides) {
        const QString sql = QStringLiteral(
                                "select %1, sum(cast(round(amount*100) as integer)) from "
                                "payment_seq where %1<>0 group by %1")
                                .arg(QLatin1String(column));
        if (!OpenSql(m.AdQuery, sql, error)) Die(sql + QStringLiteral(": ") + error);
        // The sums are read as 64-bit values: in the 200000-row book an asset can receive more
        // than two billion cents of income.
        for (db::Query& q = m.AdQuery; !q.eof(); q.next())
            journal[q.field(0).asInteger()] += sign * q.value(q.recNo(), 1).toLongLong();
    }
    if (!OpenSql(m.AdQuery,
                 QStringLiteral("select assets_id, balance from assets where "
                                "assets_id between 1 and %1 order by assets_id")
                     .arg(kAssets),
                 error))
        Die(error);
    int assets = 0;
    for (db::Query& q = m.AdQuery; !q.eof(); q.next(), ++assets) {
        const int id = q.field(0).asInteger();
        const qint64 stored = cents(q.field(1).asFloat());
        // An asset without journal rows yields 0 here, which matches the balance it was created
        // with.
        if (stored != journal.value(id))
            Die(QStringLiteral("asset %1: balance %2 cents, journal %3 cents")
                    .arg(id)
                    .arg(stored)
                    .arg(journal.value(id)));
    }
    // The loop sees only the assets that exist, so a missing one shows up only in this count.
    if (assets != kAssets) Die(QStringLiteral("%1 assets, expected %2").arg(assets).arg(kAssets));
}

qint64 Book::FileBytes() const { return QFileInfo(model_->MainDbPath()).size(); }

}  // namespace bench
