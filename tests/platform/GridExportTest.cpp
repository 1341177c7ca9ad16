// The grid's workbook when it cannot be written: each refusal says why in
// Chinese and leaves an earlier file of the name as it was, nothing else
// behind; a list or a cell larger than a sheet holds is refused, one just
// within the limit is written whole. And the widths of the sheet's columns.

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/XlsxCheck.h"
#include "tests/platform/XlsxSheet.h"

namespace {

class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(conn.create(dir.filePath("g.db"), "k", error)) << error.toStdString();
        ASSERT_TRUE(
            conn.execScript("create table t (id integer, name text, amount real, day text);"
                            "insert into t values (1, '餐饮', 10.5, '2024-03-01');"
                            "insert into t values (2, '工资', 1000, '2024-03-02');"
                            "insert into t values (3, '交通', 2, '2024-03-02');",
                            error))
            << error.toStdString();
        query.setConnection(&conn);
        model.setQuery(&query);
        grid.setDataSource(&model);
        grid.setCaption("name", "名称");
        grid.setCaption("amount", "金额");
        grid.setCaption("day", "日期");
        grid.setVisibleFields({"name", "amount", "day"});
        reopen();
        grid.setFooterSum("amount", {}, [](double s) { return "合计:" + QString::number(s); });
    }

    void reopen() {
        QString error;
        query.setSql("select id, name, amount, day from t order by id");
        ASSERT_TRUE(query.open(error)) << error.toStdString();
    }

    QTemporaryDir dir;
    db::Connection conn;
    db::Query query;
    db::QueryModel model;
    TDataGrid grid;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// While alive, this thread reaches files as an ordinary user would: root
// writes into a read-only folder anyway.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() {
        if (::geteuid() == 0) ::setfsuid(65534);
    }
    ~AsOrdinaryUser() {
        if (::geteuid() == 0) ::setfsuid(0);
    }
};

TEST_F(GridExportTest, RefusedSavesSayWhyAndLeaveTheEarlierFile) {
    const QString earlier = "an earlier export";
    const QString longText(32768, QChar(u'长'));
    struct Case {
        const char* name;
        QString file;  // relative to the test's folder
        std::function<void()> arrange;
        XlsxLimits limits;
        QString reason;
    };
    const QString root = dir.path() + "/";
    const std::vector<Case> cases = {
        {"a folder stands under the name",
         "taken.xlsx",
         [&] { ASSERT_TRUE(QDir(root).mkdir("taken.xlsx")); },
         {},
         "该名称是一个文件夹"},
        {"the folder does not exist", "missing/out.xlsx", [] {}, {}, "文件夹不存在"},
        {"a read-only folder",
         "ro/out.xlsx",
         [&] {
             QFile::setPermissions(root + "ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
         },
         {},
         "没有写入权限"},
        // The captions, three rows and the sums: five lines.
        {"one line more than the sheet holds",
         "rows/out.xlsx",
         [] {},
         {4, 32767},
         "共5行（含标题行和合计行），超过了工作表最多4行的上限"},
        {"a text longer than a cell holds",
         "cell/out.xlsx",
         [&] {
             QString error;
             db::Query q(&conn);
             q.setSql("update t set name = :n where id = 2");
             q.setParams({{":n", longText}});
             ASSERT_TRUE(q.exec(error)) << error.toStdString();
             reopen();
         },
         {},
         "第3行“名称”一栏的文字有32768个字符，超过了单元格最多32767个字符的上限"},
    };
    // The folders of the files, with an earlier file in each that has one.
    for (const char* sub : {"ro", "rows", "cell"}) {
        ASSERT_TRUE(QDir(root).mkdir(sub));
        QFile f(root + sub + "/out.xlsx");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier.toUtf8());
    }
    // The ordinary user of the read-only case must reach its folder.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ExeOwner | QFileDevice::ExeOther);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const QString file = root + c.file;
        const QString folder = QFileInfo(file).absolutePath();
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QString error;
        if (c.file.startsWith("ro/")) {
            const AsOrdinaryUser user;
            EXPECT_FALSE(grid.ExportToXlsx(file, error, c.limits));
        } else {
            EXPECT_FALSE(grid.ExportToXlsx(file, error, c.limits));
        }
        EXPECT_EQ(error, c.reason);
        if (QFileInfo(file).isFile()) {
            EXPECT_EQ(readAll(file), earlier.toUtf8());
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    }
    QFile::setPermissions(root + "ro",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(GridExportTest, AListOrATextJustWithinTheLimitsIsWrittenWhole) {
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    const QString longest(32767, QChar(u'长'));
    QString error;
    db::Query q(&conn);
    q.setSql("update t set name = :n where id = 2");
    q.setParams({{":n", longest}});
    ASSERT_TRUE(q.exec(error)) << error.toStdString();
    reopen();
    const QString file = dir.filePath("full.xlsx");
    ASSERT_TRUE(grid.ExportToXlsx(file, error, {5, 32767})) << error.toStdString();
    const auto cells = xlsx_test::readSheet(file);
    EXPECT_EQ(cells.value("A3"), longest);
    EXPECT_EQ(xlsx_test::row(cells, 5, 3), QStringList({"", "合计:1012.5", ""}));
}

TEST_F(GridExportTest, ColumnsAreAsWideAsTheirContentsUpToACap) {
    if (!xlsx_test::haveUnzip()) GTEST_SKIP() << "no unzip to read the workbook";
    QString error;
    ASSERT_TRUE(
        conn.execScript("alter table t add column note text;"
                        "update t set name = '中国工商银行信用卡' where id = 1;"
                        "update t set note = 'x' where id = 1;",
                        error))
        << error.toStdString();
    db::Query q(&conn);
    q.setSql("update t set note = :n where id = 3");
    q.setParams({{":n", QString(300, QChar(u'记'))}});
    ASSERT_TRUE(q.exec(error)) << error.toStdString();
    query.setSql("select id, name, amount, day, note from t order by id");
    ASSERT_TRUE(query.open(error)) << error.toStdString();
    grid.setCaption("note", "备注");
    grid.setVisibleFields({"name", "amount", "day", "note"});
    const QString file = dir.filePath("w.xlsx");
    ASSERT_TRUE(grid.ExportToXlsx(file, error)) << error.toStdString();
    const QMap<int, double> w = xlsx_test::columnWidths(file);
    ASSERT_EQ(w.size(), 4);
    // Nine Chinese characters take about eighteen digits' room.
    EXPECT_GE(w[0], 18);
    EXPECT_LE(w[0], 22);
    // "合计:1012.5" is the widest of the amounts.
    EXPECT_GE(w[1], 11);
    EXPECT_LE(w[1], 14);
    EXPECT_GE(w[2], 10);  // a date
    EXPECT_LE(w[2], 13);
    EXPECT_GE(w[3], 59);  // a long memo stops at the cap
    EXPECT_LE(w[3], 61);
}

}  // namespace
