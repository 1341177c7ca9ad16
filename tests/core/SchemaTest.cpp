/*
 * Checks the two initial databases and the working databases opened from them: encryption, tables
 * and column order, indexes, counters and the seed rows that the program's statements join on. The
 * first tests call BuildPristineDatabases on a temporary folder; the later ones start a
 * TestProgram and query the finance database through AdQuery and the backup catalogue through
 * AllAdQuery. Results are flattened to text, fields joined by a bar, and compared with literal
 * expectations. A deliberate change to the schema or to a seed row therefore has to be made here
 * as well.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

#include "core/Codes.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "core/Schema.h"
#include "support/TestProgram.h"

namespace {

// Initial file of the finance database; the next constant names that of the backup catalogue.
// Neither holds a folder, so the caller supplies the slash.
const QString kMainFile = QStringLiteral("Ledgora_init.mdb");
const QString kAllFile = QStringLiteral("QuvanAll_init.mdb");

// Every row of a select, its fields joined by "|".
QStringList rows(db::Query& q, const QString& sql) {
    QString error;
    QStringList out;
    // A failing select is reported with its text but doesn't end the test; the caller goes on with
    // an empty list.
    if (!OpenSql(q, sql, error)) {
        ADD_FAILURE() << sql.toStdString() << ": " << error.toStdString();
        return out;
    }
    // Cells are addressed by row and column number, so the query's cursor isn't moved.
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < q.fieldNames().size(); ++c)
            fields << db::Field(q.value(r, c)).asString();
        out << fields.join('|');
    }
    return out;
}

// Gives the first row only. The marker text keeps an empty result apart from a row whose single
// field is empty.
QString one(db::Query& q, const QString& sql) {
    const QStringList r = rows(q, sql);
    return r.isEmpty() ? QStringLiteral("<no row>") : r.first();
}

// ---- The pristine files themselves.

TEST(PristineDatabases, OpenWithTheirPasswordOnly) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/data_init";
    QString error;
    ASSERT_TRUE(BuildPristineDatabases(folder, "Xy7pq2Lm", error)) << error.toStdString();

    for (const QString& name : {kMainFile, kAllFile}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + "/" + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A plain SQLite file begins with this text within its first 16 bytes, so finding it would
        // mean that the content is readable without a password.
        EXPECT_FALSE(f.read(16).startsWith("SQLite format 3")) << "file is not enciphered";
        f.close();

        db::Connection c;
        EXPECT_TRUE(c.open(path, "Xy7pq2Lm", error)) << error.toStdString();
        c.close();
        error.clear();
        // The wrong password differs only in its last letter, so a key built from just the
        // beginning of the password would be noticed.
        EXPECT_FALSE(c.open(path, "Xy7pq2Ln", error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(c.open(path, "", error));
    }
    // Nothing but the two files is left behind.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Sorting by character code puts Ledgora_init.mdb before Quvan..., the order of the expected
    // text.
    left.sort();
    EXPECT_EQ(left.join(' ').toStdString(), (kMainFile + ' ' + kAllFile).toStdString());
}

// Building again must only fill gaps. The marker bank row shows that the main file is still the
// same one, and the two passwords show which run wrote which file.
TEST(PristineDatabases, ExistingFilesAreNeverOverwritten) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/a/b/data_init/";  // missing parents are made
    QString error;
    ASSERT_TRUE(BuildPristineDatabases(folder, "pw1", error)) << error.toStdString();
    {
        db::Connection c;
        ASSERT_TRUE(c.open(folder + kMainFile, "pw1", error)) << error.toStdString();
        ASSERT_TRUE(c.execScript("insert into bank values (5000, 'mark', 99)", error));
    }
    // Only the catalogue file is removed, so the second run has one file to keep and one to write.
    ASSERT_TRUE(QFile::remove(folder + kAllFile));

    // A second run, even with another password, keeps the main file and only
    // writes the missing one.
    ASSERT_TRUE(BuildPristineDatabases(folder, "pw2", error)) << error.toStdString();
    db::Connection c;
    ASSERT_TRUE(c.open(folder + kMainFile, "pw1", error)) << error.toStdString();
    db::Query q(&c);
    EXPECT_EQ(one(q, "select bank_name from bank where bank_id=5000"), "mark");
    c.close();
    // The new file takes the password of the second run while the kept one still opens with the
    // first, so a pair built in two runs can have two passwords.
    EXPECT_TRUE(c.open(folder + kAllFile, "pw2", error)) << error.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

// A plain file already occupies the folder's path, so the folder can't be created and the call
// must return false with a reason.
TEST(PristineDatabases, UnusableFolderFailsWithAReason) {
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/data_init");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(BuildPristineDatabases(dir.path() + "/data_init", "pw", error));
    EXPECT_FALSE(error.isEmpty());
}

// ---- Schema of the opened databases.

struct TableCase {
    // True for the backup catalogue, false for the finance database. The flag is needed because
    // Seq and dict_def exist in both.
    bool catalogue;
    const char* table;
    const char* columns;  // "name:TYPE" in column order, blank-separated
};

// Column order is part of the contract, because inserts without a column list fill by position:
// values (5000, 'mark', 99) sets bank_id, bank_name and show_index. Names are compared exactly as
// spelled, so the key is accbk_item in acctbk_item_def but acctbk_item in assets.
TEST(Schema, ColumnOrdersAndTypes) {
    const std::vector<TableCase> cases = {
        {false, "assets",
         "assets_id:INTEGER assets_name:TEXT acctbk_item:INTEGER user_id:INTEGER status:INTEGER "
         "create_date:TEXT unit:INTEGER count_now:REAL price_now:REAL balance:REAL "
         "assets_nbr:TEXT buy_count_all:REAL buy_add_charge:REAL buy_cost_price:REAL "
         "buy_charge_all:REAL sell_count_all:REAL sell_price_all:REAL sell_value_all:REAL "
         "diff_type:INTEGER diff_value:REAL pay_type:INTEGER pay_first:REAL "
         "pay_assets_id:INTEGER pay_borrow:REAL borrow_assets_id:INTEGER return_borrow:REAL "
         "return_state:INTEGER bank_id:INTEGER other_income:REAL"},
        {false, "payment_seq",
         "seq_id:INTEGER seq_date:TEXT amount:REAL pay_type:INTEGER from_assets:INTEGER "
         "to_assets:INTEGER seq_type:INTEGER user_id:INTEGER create_date:TEXT status:INTEGER "
         "seq_flag:INTEGER desc:TEXT stat_type:INTEGER curr_count:REAL curr_price:REAL"},
        {false, "dict_def",
         "dict_id:INTEGER dict_note:TEXT class:INTEGER class_note:TEXT show_index:INTEGER "
         "dict_flag:INTEGER"},
        {false, "acctbk_item_def", "accbk_item:INTEGER name:TEXT assets_type:INTEGER"},
        {false, "operator",
         "user_id:INTEGER passwd:TEXT name:TEXT create_time:TEXT last_load_teme:TEXT"},
        {false, "bank", "bank_id:INTEGER bank_name:TEXT show_index:INTEGER"},
        {false, "Seq", "SeqType:INTEGER SeqId:INTEGER"},
        {false, "QryDictUnit", "dict_id:INTEGER class:INTEGER class_note:TEXT"},
        {true, "bak_db",
         "bak_id:INTEGER bak_time:TEXT bak_desc:TEXT bak_file:TEXT bak_type:INTEGER"},
        {true, "Seq", "SeqType:INTEGER SeqId:INTEGER"},
        {true, "dict_def",
         "dict_id:INTEGER dict_note:TEXT class:INTEGER class_note:TEXT show_index:INTEGER "
         "dict_flag:INTEGER"},
    };
    TestProgram p;
    for (const TableCase& tc : cases) {
        SCOPED_TRACE(tc.table);
        db::Query& q = tc.catalogue ? p.model().AllAdQuery : p.model().AdQuery;
        // A table_info row such as 0|assets_id|INTEGER|... is cut down to assets_id:INTEGER, and
        // the pieces are joined by blanks to match the expected text.
        QStringList got;
        // Rows of table_info: cid, name, type, ...
        for (const QString& r : rows(q, QString("PRAGMA table_info(%1)").arg(tc.table)))
            got << r.section('|', 1, 1) + ":" + r.section('|', 2, 2);
        EXPECT_EQ(got.join(' ').toStdString(), tc.columns);
    }
    // Exactly these tables: the program never creates one.
    EXPECT_EQ(rows(p.model().AdQuery,
                   "select name from sqlite_master where type in ('table','view') order by name"),
              QStringList({"QryDictUnit", "Seq", "acctbk_item_def", "assets", "bank", "dict_def",
                           "operator", "payment_seq"}));
    // The names come back in SQLite's binary order, capitals before small letters, which is why
    // Seq stands before bak_db.
    EXPECT_EQ(rows(p.model().AllAdQuery,
                   "select name from sqlite_master where type='table' order by name"),
              QStringList({"Seq", "bak_db", "dict_def"}));
}

// SQLite converts by column affinity: text that looks like a number becomes a number in an INTEGER
// or REAL column. Inserts that pass quoted or bound text depend on these declared types.
TEST(Schema, PositionalInsertsStoreNumbersAsNumbers) {
    TestProgram p;
    db::Query& q = p.model().AdQuery;
    QString error;
    // The dictionary editor writes show_index as quoted text; a text value would
    // sort above every number and break the next-position maximum.
    p.exec("insert into dict_def values (11, '收入类型', 8, '测试', '8', 0)");
    EXPECT_EQ(one(q, "select typeof(show_index) from dict_def where dict_id=11 and class=8"),
              "integer");
    // Entries at position 999999 are left out, so the maximum is the highest ordinary position and
    // the next entry can follow it. The row just inserted has 8.
    EXPECT_EQ(one(q,
                  "select max(show_index) from dict_def where dict_id=11 and show_index < "
                  "999999"),
              "8");

    // Numbers bound as text, as the booking windows pass them.
    ASSERT_TRUE(ExecSql(q,
                        "insert into payment_seq values (1, :d, :amount, 1, 0, 0, 11, 1, :d, 0, 0, "
                        ":desc, 0, :count, :price)",
                        error,
                        {{":d", "2024-03-01"},
                         {":amount", "12.50"},
                         {":desc", QVariant()},
                         {":count", "0"},
                         {":price", "0"}}))
        << error.toStdString();
    // The bound text 12.50 is stored as the real number 12.5, the count 0 also as a real, and the
    // empty QVariant as NULL, which gives the final 1.
    EXPECT_EQ(one(q,
                  "select typeof(amount), amount, typeof(curr_count), s.desc is null "
                  "from payment_seq s where seq_id=1"),
              "real|12.5|real|1");
}

TEST(Schema, UnitViewFollowsTheDictionaries) {
    TestProgram p;
    db::Query& q = p.model().AdQuery;
    // The view covers dictionaries 101 to 103, one for each asset kind: the kind plus 100.
    EXPECT_EQ(rows(q, "select distinct dict_id from QryDictUnit order by dict_id"),
              QStringList({"101", "102", "103"}));
    EXPECT_EQ(one(q, "select class_note from QryDictUnit where dict_id=101 and class=1"), "元");

    // The view reads dict_def directly, so a unit added later appears in it at once.
    p.exec("insert into dict_def values (102, '实物资产单位类型', 77, '栋', '77', 0)");
    EXPECT_EQ(one(q, "select class_note from QryDictUnit where dict_id=102 and class=77"), "栋");

    // The asset query's joins: a money asset on its unit is listed, the
    // placeholder asset 0 never is.
    p.exec(
        "insert into assets values (5, '钱包', 10, 100000, 0, '2024-01-01 08:00:00', 1, 1, 0, "
        "20, '', 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)");
    // Traced for asset 5: its item 10 is of kind 1, so the unit is looked up in dictionary 1 + 100
    // = 101, where class 1 is 元. All joins are inner joins, so an asset without a match in any of
    // them is missing from the list, as asset 0 is here.
    EXPECT_EQ(rows(q,
                   " select a.assets_id, q.class_note, d1.class_note, d2.class_note, "
                   "d3.class_note from assets a, acctbk_item_def i, dict_def d1, QryDictUnit q,"
                   "dict_def d2, dict_def d3  where i.accbk_item=a.acctbk_item "
                   " and q.dict_id=(i.assets_type+100)  and q.class=a.unit "
                   " and i.assets_type=d1.class and d1.dict_id = 1 and a.status=d2.class "
                   "and d2.dict_id = 4 and a.diff_type=d3.class and d3.dict_id = 6"),
              QStringList({"5|元|货币类资产|正常|无"}));
}

// ---- Indexes.

// The file's own indexes as "name:columns", by name.
QStringList indexes(db::Query& q) {
    QStringList out;
    // Indexes that SQLite makes itself for keys have no SQL text, so the condition leaves only
    // those created by a statement.
    for (const QString& name :
         rows(q, "select name from sqlite_master where type='index' and sql is not null "
                 "order by name")) {
        // The third field of an index_info row is the column name; a multi-column index would be
        // listed as name:a,b.
        QStringList columns;
        for (const QString& r : rows(q, QString("PRAGMA index_info(%1)").arg(name)))
            columns << r.section('|', 2, 2);
        out << name + ":" + columns.join(',');
    }
    return out;
}

// Kept in name order, the order in which indexes() returns them.
const QStringList kJournalIndexes = {"payment_seq_date:seq_date", "payment_seq_from:from_assets",
                                     "payment_seq_to:to_assets"};

TEST(Schema, JournalIndexesAndTheAssetJournalsPlan) {
    TestProgram p;
    {
        // The pristine file holds them itself, so a reset file has them.
        db::Connection c;
        QString error;
        ASSERT_TRUE(c.open(p.folder() + "data_init/" + kMainFile, p.password(), error))
            << error.toStdString();
        // The initial file is opened directly, because connecting the working database can add
        // missing indexes and would hide their absence here.
        db::Query q(&c);
        EXPECT_EQ(indexes(q), kJournalIndexes);
    }
    db::Query& q = p.model().AdQuery;
    EXPECT_EQ(indexes(q), kJournalIndexes);

    // An asset's journal (listed by the undo of a purchase) is searched through
    // both side indexes, never by a pass over the whole journal.
    QString error;
    // Lets the program build its own statement for asset 7 and status 0, so the plan checked below
    // belongs to the SQL really used and not to a copy kept in the test.
    ASSERT_TRUE(QueryPaymentSeq(q, "7", "", "", "", "", "", "0", "", error)) << error.toStdString();
    // The text is saved first, since the next OpenSql reuses the same query object.
    const QString sql = q.sql();
    ASSERT_TRUE(OpenSql(q, "EXPLAIN QUERY PLAN " + sql, error,
                        {{":assets_id", 7LL}, {":status", 0LL}}))
        << error.toStdString();
    QStringList journal;
    for (int r = 0; r < q.recordCount(); ++r) {
        // The readable description is the last column of EXPLAIN QUERY PLAN, so it is found from
        // the column count.
        const QString detail = db::Field(q.value(r, q.fieldNames().size() - 1)).asString();
        if (detail.contains("payment_seq")) journal << detail;
    }
    const QString shown = journal.join(" / ");
    // An asset can stand on either side of a journal row, so both the from and the to index have
    // to appear in the plan.
    EXPECT_TRUE(shown.contains("payment_seq_from")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("payment_seq_to")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("SCAN TABLE payment_seq")) << shown.toStdString();
}

// Dropping two of the three indexes gives the file the state of an older one; connecting must add
// them again and keep the rows.
TEST(Schema, AnOlderFileGetsTheJournalIndexesWhenOpened) {
    TestProgram p;
    p.exec("drop index payment_seq_from");
    p.exec("drop index payment_seq_to");
    p.exec("insert into payment_seq values (1, '2024-03-01', 5, 1, 0, 3, 11, 100000, "
           "'2024-03-01', 0, 0, null, 0, 0, 0)");
    TQvModel& m = p.model();
    QString error;

    // Another program writing the file: the database is still used, only slower.
    db::Connection other;
    ASSERT_TRUE(other.open(m.MainDbPath(), p.password(), error)) << error.toStdString();
    ASSERT_TRUE(other.beginTransaction(error)) << error.toStdString();
    // The other connection's open transaction blocks the index creation, but connecting must still
    // succeed. Only the date index, which was never dropped, is present.
    ASSERT_TRUE(ConnectFinanceDb(m.ConnectQV, p.folder(), error)) << error.toStdString();
    EXPECT_EQ(indexes(m.AdQuery), QStringList({"payment_seq_date:seq_date"}));
    other.rollback();
    other.close();

    // Once the other connection has let go, the next connect makes up for the missing indexes.
    ASSERT_TRUE(ConnectFinanceDb(m.ConnectQV, p.folder(), error)) << error.toStdString();
    EXPECT_EQ(indexes(m.AdQuery), kJournalIndexes);
    // The row was written while the index on to_assets didn't exist, so finding it shows that
    // existing rows were kept through the rebuild.
    EXPECT_EQ(p.scalar("select count(*) from payment_seq where to_assets=3"), "1");
}

// ---- Counters and seed rows.

TEST(Seeds, CountersBeginAboveEverySeedId) {
    struct CounterCase {
        int type;
        const char* table;
        const char* id;
        int floor;  // the first id a user row may get
    };
    const std::vector<CounterCase> cases = {
        {codes::kCounterJournal, "payment_seq", "seq_id", 1},
        {codes::kCounterItem, "acctbk_item_def", "accbk_item", codes::kSystemItemLimit},
        {codes::kCounterAsset, "assets", "assets_id", 1},
        {codes::kCounterBank, "bank", "bank_id", codes::kSystemBankLimit},
        {codes::kCounterMember, "operator", "user_id", codes::kMemberAdmin + 1},
    };
    TestProgram p;
    db::Query& q = p.model().AdQuery;
    // The inner select is sorted so that the types are joined in ascending order; exactly these
    // five counters may exist.
    EXPECT_EQ(one(q, "select group_concat(SeqType) from (select SeqType from Seq order by 1)"),
              "1,2,3,4,5");
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.table);
        // Both conditions are needed. The journal is empty, so its top is -1 and only the floor
        // keeps the first id at 1 or more; for members the highest seeded id is 100000, so the
        // counter must stand at 100001 or above.
        const int next =
            one(q, QString("select SeqId from Seq where SeqType=%1").arg(c.type)).toInt();
        const int top =
            one(q, QString("select coalesce(max(%1), -1) from %2").arg(c.id, c.table)).toInt();
        EXPECT_GT(next, top);
        EXPECT_GE(next, c.floor);
    }
    // Every seeded item and bank is a system row.
    EXPECT_EQ(one(q, "select count(*) from acctbk_item_def where accbk_item >= 100"), "0");
    // The same limit expressed in digits: 99 has two and 100 has three, so a test by length must
    // treat each seeded item as a system row too.
    EXPECT_EQ(one(q, "select count(*) from acctbk_item_def where length(accbk_item) >= 3"), "0");
    EXPECT_EQ(one(q, "select count(*) from bank where bank_id >= 1000"), "0");
    // Without any seeded bank the check above would pass on an empty table.
    EXPECT_NE(one(q, "select count(*) from bank"), "0");

    db::Query& a = p.model().AllAdQuery;
    // The second field is SQLite's result of the comparison, so 1|1 means counter type 1 and a
    // next number above every recorded backup.
    EXPECT_EQ(rows(a,
                   "select SeqType, SeqId > (select coalesce(max(bak_id), 0) from bak_db) "
                   "from Seq"),
              QStringList({"1|1"}));
}

TEST(Seeds, RowsTheProgramReliesOn) {
    TestProgram p;
    db::Query& q = p.model().AdQuery;
    EXPECT_EQ(one(q, "select count(*) from assets where assets_id=0"), "1");
    // Nothing follows the bar, so both seeded members start with an empty password field.
    EXPECT_EQ(rows(q, "select user_id, passwd from operator order by user_id"),
              QStringList({"1|", "100000|"}));
    // These two items are tied to fixed asset kinds: item 11 to kind 1 and item 33 to kind 3.
    EXPECT_EQ(rows(q,
                   "select accbk_item, assets_type from acctbk_item_def "
                   "where accbk_item in (11, 33) order by 1"),
              QStringList({"11|1", "33|3"}));
    // Every asset kind has at least one item besides the loans.
    EXPECT_EQ(one(q,
                  "select group_concat(assets_type) from (select distinct assets_type from "
                  "acctbk_item_def where accbk_item <> 11 order by 1)"),
              "1,2,3");
}

// Each listed code needs exactly one entry with a text. A missing entry would drop rows from the
// inner joins, and a duplicate would list them twice.
TEST(Seeds, EveryFixedCodeHasItsEntry) {
    struct DictCase {
        int dict;
        const char* classes;  // the fixed codes, comma-separated
    };
    const std::vector<DictCase> cases = {
        {1, "1,2,3"},  {2, "0"},           {4, "0,1,2,3"},
        {6, "0,1,2"},  {7, "0,1"},         {10, "11,12,13,14,15,16,17,18,19,20,21,22"},
        {14, "1"},     {15, "1"},          {17, "1"},
        {18, "1"},     {19, "1"},          {20, "1"},
        {101, "1"},    {132, "1,2,3,4,5"}, {133, "1,2,3"},
        {1001, "1,2"},
    };
    TestProgram p;
    db::Query& q = p.model().AdQuery;
    for (const DictCase& c : cases) {
        SCOPED_TRACE(c.dict);
        // The codes are split at the commas, so dictionary 4 with 0,1,2,3 is checked by four
        // separate selects.
        for (const QString& cls : QString(c.classes).split(','))
            EXPECT_EQ(one(q, QString("select count(*) from dict_def where dict_id=%1 and "
                                     "class=%2 and class_note <> ''")
                                 .arg(c.dict)
                                 .arg(cls)),
                      "1")
                << "class " << cls.toStdString();
    }
    // Texts that windows select or write themselves.
    EXPECT_EQ(one(q, "select class_note from dict_def where dict_id=2 and class=0"), "正常");
    EXPECT_EQ(one(q, "select class_note from dict_def where dict_id=4 and class=0"), "正常");
    EXPECT_EQ(one(q, "select class_note from dict_def where dict_id=4 and class=1"), "注销");
    EXPECT_EQ(one(q, "select class_note from dict_def where dict_id=132 and class=5"), "系统初始");

    // The editors match a row's dictionary by these names.
    EXPECT_EQ(rows(q,
                   "select dict_id, dict_note from dict_def where dict_id in "
                   "(11,12,13,16,21,22,102,103) group by dict_id, dict_note order by dict_id"),
              QStringList({"11|收入类型", "12|支出类型", "13|转帐类型", "16|实物资产附加支付类型",
                           "21|实物资产收益类型", "22|投资资产收益类型", "102|实物资产单位类型",
                           "103|投资资产单位类型"}));
    // Every user-extensible dictionary offers something to choose.
    EXPECT_EQ(one(q,
                  "select count(distinct dict_id) from dict_def where dict_id in "
                  "(11,12,13,16,21,22,102,103) and class < 999999"),
              "8");
    // One name per dictionary, and a system entry is also last in display order.
    EXPECT_EQ(one(q,
                  "select count(*) from (select dict_id from dict_def group by dict_id "
                  "having count(distinct dict_note) > 1)"),
              "0");
    // Both comparisons give 0 or 1, and unequal results are counted. An entry with class 999999
    // but show_index 5 gives 1 against 0 and would be reported, as would the reverse.
    EXPECT_EQ(one(q,
                  "select count(*) from dict_def where (class = 999999) <> (show_index = "
                  "999999)"),
              "0");

    // The catalogue has its own dict_def, separate from the finance database's table of that name.
    EXPECT_EQ(rows(p.model().AllAdQuery,
                   "select class from dict_def where dict_id=1 and class_note <> '' order by 1"),
              QStringList({"1", "2"}));
}

// The journal list uses inner joins, so a kind, type, asset or member without a matching row would
// make an entry disappear without an error.
TEST(Seeds, JournalRowsOfEveryKindReachTheJournalJoins) {
    TestProgram p;
    db::Query& q = p.model().AdQuery;
    // One row per kind with the first type its window would offer, from and to
    // asset 0, for member 1.
    for (int kind = codes::kSeqIncome; kind <= codes::kSeqInvestIncome; ++kind) {
        // The kind's number is also the id of the dictionary that holds its types; the entry with
        // the lowest show_index is taken.
        const QString cls = one(
            q, QString("select class from dict_def where dict_id=%1 order by show_index limit 1")
                   .arg(kind));
        // The kind fills seq_id and seq_type alike: for kind 11 the row gets id 11 and type 11,
        // with pay_type taken from dictionary 11.
        p.exec(QString("insert into payment_seq values (%1, '2024-05-01', 10, %2, 0, 0, %1, 1, "
                       "'2024-05-01', 0, 0, null, 0, 0, 0)")
                   .arg(kind)
                   .arg(cls));
    }
    // Twelve kinds, 11 to 22, give one row each. Fewer would mean a lost join partner, more a
    // duplicate one.
    EXPECT_EQ(one(q,
                  " select count(*) from payment_seq s, dict_def d_seq, dict_def d_pay, "
                  "assets a1, assets a2, operator o  where s.seq_type = d_seq.class and "
                  "d_seq.dict_id=10 and s.pay_type = d_pay.class and d_pay.dict_id=s.seq_type "
                  " and a1.assets_id = s.from_assets and a2.assets_id = s.to_assets  and "
                  "s.user_id = o.user_id "),
              "12");
}

}  // namespace
