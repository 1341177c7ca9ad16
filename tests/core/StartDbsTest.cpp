// The start's opening of both databases side by side: the verdict and the
// files afterwards are those of the book opened first and the catalogue after
// it, and only when the book opened.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <thread>

#include "TestProgram.h"
#include "core/PubDataBaseFun.h"

namespace {

// These paths are relative to the program's folder and are appended to it without a separator.
// SQLite keeps a rollback journal beside its database, under the same name plus "-journal".
const QString kBook = "data/Ledgora.mdb";
const QString kCatalogue = "data/QuvanAll.mdb";
const QString kJournal = "data/QuvanAll.mdb-journal";

// A missing file and an empty one both give an empty array, so the test asks for existence
// separately.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Works through a connection of its own that ends with the function, so it does not hold the file
// when ConnectStartDbs opens it. The ASSERT macros require a function returning void.
void dropTable(const TestProgram& program, const QString& file, const QString& table) {
    db::Connection c;
    QString err;
    ASSERT_TRUE(c.open(program.folder() + file, program.password(), err)) << err.toStdString();
    ASSERT_TRUE(c.execScript("DROP TABLE " + table, err)) << err.toStdString();
}

TEST(StartDbs, VerdictAndFilesAsIfOpenedOneAfterTheOther) {
    struct Case {
        const char* what;
        std::function<void(TestProgram&)> damage;
        // Separate from ok, because a sound book stays open even when the catalogue fails.
        bool bookOpens;
        bool ok;
        const char* mentions;  // in the error; empty: none expected
        const char* absent;    // not in the error
    };
    // The dropped tables have different names, assets in the book and bak_db in the catalogue, so
    // the error text tells which database it is about.
    const auto noBookTable = [](TestProgram& p) { dropTable(p, kBook, "assets"); };
    const auto noCatalogueTable = [](TestProgram& p) { dropTable(p, kCatalogue, "bak_db"); };
    const auto noCatalogue = [](TestProgram& p) { QFile::remove(p.folder() + kCatalogue); };
    // Not a valid journal: any open of the catalogue would discard it.
    const auto catalogueJournal = [](TestProgram& p) {
        QFile f(p.folder() + kJournal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(512, '\x5a'));
    };
    const std::vector<Case> cases = {
        {"both sound", [](TestProgram&) {}, true, true, "", ""},
        {"both bad: the book's reason",
         [&](TestProgram& p) {
             noBookTable(p);
             noCatalogueTable(p);
         },
         false, false, "assets", "bak_db"},
        {"catalogue bad", noCatalogueTable, true, false, "bak_db", "assets"},
        {"book bad, catalogue missing: none copied",
         [&](TestProgram& p) {
             noBookTable(p);
             noCatalogue(p);
         },
         false, false, "assets", ""},
        {"book bad, catalogue journal: left alone",
         [&](TestProgram& p) {
             noBookTable(p);
             catalogueJournal(p);
         },
         false, false, "assets", ""},
        {"catalogue missing: copied", noCatalogue, true, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram program;
        // The program's own connections have to go first, so that the damage and the opening under
        // test work on files it no longer holds.
        program.model().ConnectQV.close();
        program.model().ConnectAll.close();
        c.damage(program);
        // Taken after the damage, so a later difference can only come from the opening itself.
        const bool catalogueThere = QFileInfo::exists(program.folder() + kCatalogue);
        const QByteArray catalogueBefore = readAll(program.folder() + kCatalogue);
        const QByteArray journalBefore = readAll(program.folder() + kJournal);

        db::Connection book, catalogue;
        QString error;
        int ran = 0;
        const std::thread::id caller = std::this_thread::get_id();
        // The callback has to run exactly once in every case, failed openings included, and on the
        // thread that made the call.
        const bool ok = ConnectStartDbs(book, catalogue, program.folder(), error, [&] {
            ++ran;
            EXPECT_EQ(std::this_thread::get_id(), caller);
        });
        EXPECT_EQ(ok, c.ok) << error.toStdString();
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(book.isOpen(), c.bookOpens);
        // The catalogue is left open only on full success; when the book is bad, even a sound
        // catalogue ends up closed.
        EXPECT_EQ(catalogue.isOpen(), c.ok);
        if (*c.mentions) {
            EXPECT_TRUE(error.startsWith("连接数据失败，请确认是否完整安装："))
                << error.toStdString();
            EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
        }
        if (*c.absent) {
            EXPECT_FALSE(error.contains(c.absent)) << error.toStdString();
        }
        if (!c.ok) {
            // A failed start leaves the catalogue as it was: not created if missing, not altered
            // by a byte if present, and its journal still in place.
            EXPECT_EQ(QFileInfo::exists(program.folder() + kCatalogue), catalogueThere);
            EXPECT_EQ(readAll(program.folder() + kCatalogue), catalogueBefore);
            EXPECT_EQ(readAll(program.folder() + kJournal), journalBefore);
            continue;
        }
        // Both are used on this thread from now on.
        QString err;
        QStringList tables;
        EXPECT_TRUE(book.tableNames(tables, err)) << err.toStdString();
        EXPECT_TRUE(tables.contains("payment_seq"));
        // In the case with the missing catalogue this also shows that the copied file is usable
        // and contains bak_db.
        EXPECT_TRUE(catalogue.execScript("SELECT count(*) FROM bak_db", err)) << err.toStdString();
    }
}

}  // namespace
