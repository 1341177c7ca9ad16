// The database password change killed (SIGKILL, in the crash helper) at its
// steps, then launched: every database file of the installation opens with
// the old password or every one with the new, nothing of the change is left,
// a second change keeps every row added in between, and the installation the
// folder was copied from (its catalogue still names that one's files) is
// never changed, byte for byte.
//
// On CI the change's own steps (each file's copy, swap and removal, the
// journal, the settings) and a spread of SQLite's steps are tried, split
// into slices that run in parallel; LEDGORA_SWEEP=full tries every step.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>

#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "core/PubDataBaseFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "tests/reliability/HelperSupport.h"
#include "tests/reliability/SweepSupport.h"
#include "tests/reliability/scenario/Scenario.h"

using namespace reliability;

namespace {

constexpr int kSlices = 8;
constexpr long kSpread = 8;  // SQLite's steps tried on CI, over all slices
constexpr int kRowsBetween = 400;

HelperRun runHelper(const QString& folder, long killAt, bool trace = false) {
    return RunCrashHelper(folder, "rekey", QString::number(killAt), trace);
}

QString passwordIn(const QString& folder) {
    InstallSettings s;
    QString pw, err;
    if (!LoadInstallSettings(folder, s, err) || !DatabasePassword(s, pw, err)) return {};
    return pw;
}

// Every database file of a program folder, whatever the change takes:
// the two databases, the pristine files, every copy and backup, a killed
// restore's aside book.
QStringList databaseFiles(const QString& folder) {
    QStringList out;
    for (const char* sub : {"data", "data_init"}) {
        QDirIterator it(folder + sub, {"*.mdb", "*.mdb.old"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    }
    out.sort();
    return out;
}

bool opens(const QString& file, const QString& password) {
    db::Connection c;
    QString err;
    return c.open(file, password, err) && c.quickCheck(err);
}

// Empty when every database file opens with password (and so with no other).
QStringList allOnKey(const QString& folder, const QString& password) {
    QStringList bad;
    for (const QString& f : databaseFiles(folder))
        if (!opens(folder + f, password)) bad << f + " does not open with the key in use";
    return bad;
}

// Every file below folder with its bytes' hash.
QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            out[QDir(folder).relativeFilePath(f.fileName())] =
                QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

QStringList changedFiles(const QMap<QString, QByteArray>& before,
                         const QMap<QString, QByteArray>& now) {
    QStringList out;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (now.value(it.key()) != it.value()) out << "changed or gone: " + it.key();
    for (auto it = now.begin(); it != now.end(); ++it)
        if (!before.contains(it.key())) out << "new: " + it.key();
    return out;
}

// The installation a work folder is copied from: a copy of the seed whose
// catalogue names its own backup files (as backups taken there do) and which
// holds a killed restore's aside book. Made once per test process.
const QString& Original() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString to = dir.path() + "/original/";
        EXPECT_TRUE(CopyTree(SeedFolder(), to));
        EXPECT_TRUE(QFile::copy(to + "data/Ledgora.mdb", to + "data/Ledgora.mdb.old"));
        Launched l(to);
        EXPECT_TRUE(l.ready());
        QString err;
        EXPECT_TRUE(ExecSql(l.model().AllAdQuery,
                            "update bak_db set bak_file = case bak_type when 1 then :bak || "
                            "bak_id || '.mdb' else :bak || 'logout/Ledgora.mdb' end",
                            err, {{":bak", to + "data/bakdb/"}}))
            << err.toStdString();
        return to;
    }();
    return path;
}

// Adds rows to the book and to the catalogue and takes the exit copy, so that
// each holds what a copy rolled back to an earlier moment would lose.
bool addRows(TQvModel& model, QString& err) {
    for (db::Connection* c : {&model.ConnectQV, &model.ConnectAll}) {
        if (!c->beginTransaction(err)) return false;
        db::Query q(c);
        for (int i = 0; i < kRowsBetween; ++i) {
            q.setSql("insert into dict_def values (900, '测试', :c, :n, :c, 0)");
            q.setParams({{":c", i}, {":n", QString("第%1行").arg(i).repeated(4)}});
            if (!q.exec(err)) return false;
        }
        if (!c->commit(err)) return false;
    }
    return AutoBackupAtExit(err);
}

QString rowsIn(const QString& file, const QString& password) {
    db::Connection c;
    QString err;
    if (!c.open(file, password, err)) return err;
    db::Query q(&c);
    q.setSql("select count(*) from dict_def where dict_id=900");
    return q.open(err) ? q.field(0).asString() : err;
}

// One kill at step n of a change in a copy of Original(), then the launch,
// then rows added and a second change. Empty when everything held.
QStringList killAndCheck(long n, const QString& oldPw, const QMap<QString, QByteArray>& original) {
    QStringList bad;
    QTemporaryDir dir;
    const QString w = dir.path() + "/";
    if (!CopyTree(Original(), w)) return {"copy failed"};
    const HelperRun r = runHelper(w, n);
    if (!r.killed) bad << "not killed: " + r.output.trimmed();
    const QString newPw = RekeyPasswords()[0];
    QString inUse;
    {
        Launched l(w);
        if (!l.ready()) return bad << "launch failed: " + l.prompts().texts().join(" / ");
        QString err;
        if (!DatabasePassword(CurrentInstallSettings(), inUse, err)) return bad << err;
        if (inUse != oldPw && inUse != newPw) return bad << "a third password: " + inUse;
        bad << allOnKey(w, inUse);
        QStringList left = LeftoverFiles(w);
        left.removeAll("data/Ledgora.mdb.old");
        if (!left.isEmpty()) bad << "left behind: " + left.join(", ");
        if (!addRows(l.model(), err)) bad << "rows not added: " + err;
    }
    const HelperRun second = runHelper(w, 0);
    if (!second.finished || !second.prompts.contains("-1:密码修改成功！"))
        bad << "second change: " + second.output.trimmed();
    const QString finalPw = passwordIn(w);
    if (finalPw == inUse) bad << "the second change kept the password";
    bad << allOnKey(w, finalPw);
    for (const char* f : {"data/Ledgora.mdb", "data/QuvanAll.mdb", "data/bakdb/logout/Ledgora.mdb"})
        if (const QString rows = rowsIn(w + f, finalPw); rows != QString::number(kRowsBetween))
            bad << QString("%1 holds %2 of the %3 rows added").arg(f, rows).arg(kRowsBetween);
    QStringList left = LeftoverFiles(w);
    left.removeAll("data/Ledgora.mdb.old");
    if (!left.isEmpty()) bad << "left behind by the second change: " + left.join(", ");
    bad << changedFiles(original, filesOf(Original()));
    if (!bad.isEmpty()) {
        dir.setAutoRemove(false);  // kept for a look
        bad.prepend("folder " + w);
    }
    return bad;
}

// The steps tried: all with LEDGORA_SWEEP=full; else the change's own steps
// (the rekey hooks) at its first and last file, its journal and settings with
// their whole-file writes, the last moment of the first and the last copy's
// journal, and kSpread steps spread over the rest.
std::vector<long> stepsToTry(const QStringList& trace) {
    const long total = trace.size();
    if (FullSweep()) return StepsToTry(total, total);
    std::set<long> chosen;
    QMap<QString, std::pair<long, long>> firstLast;  // per kind of step
    bool settingsWrite = false;
    for (long n = 1; n <= total; ++n) {
        const QString& t = trace[n - 1];
        QString kind;
        if (t.startsWith("rekey ")) {
            kind = t.section(' ', 0, 1);
            settingsWrite = kind == "rekey journal" || kind == "rekey settings";
        } else if (t.startsWith("sqlite delete") && t.endsWith(".rekey-new-journal")) {
            kind = "journal removed";
        } else if (t.startsWith("file ") && settingsWrite) {
            chosen.insert(n);
        }
        if (kind.isEmpty()) continue;
        if (!firstLast.contains(kind)) firstLast[kind].first = n;
        firstLast[kind].second = n;
    }
    for (const auto& [first, last] : firstLast) chosen.insert({first, last});
    for (const long n : StepsToTry(total, kSpread)) chosen.insert(n);
    return {chosen.begin(), chosen.end()};
}

class RekeyCrash : public ::testing::TestWithParam<int> {};

TEST_P(RekeyCrash, AKilledChangeLeavesOneKeyForAllAndNothingElse) {
    const int slice = GetParam();
    const QString oldPw = passwordIn(Original());
    ASSERT_FALSE(oldPw.isEmpty());
    const QMap<QString, QByteArray> original = filesOf(Original());
    HelperRun traced;
    {
        QTemporaryDir dir;
        ASSERT_TRUE(CopyTree(Original(), dir.path()));
        traced = runHelper(dir.path() + "/", 0, true);
        ASSERT_TRUE(traced.finished) << traced.output.toStdString();
        ASSERT_EQ(traced.prompts, QStringList{"-1:密码修改成功！"});
        ASSERT_EQ(long(traced.trace.size()), traced.steps);
        EXPECT_TRUE(allOnKey(dir.path() + "/", RekeyPasswords()[0]).isEmpty());
    }
    const std::vector<long> steps = stepsToTry(traced.trace);
    int tried = 0, survived = 0;
    QStringList failures;
    for (size_t i = slice; i < steps.size(); i += kSlices) {
        const long n = steps[i];
        ++tried;
        const QStringList bad = killAndCheck(n, oldPw, original);
        if (bad.isEmpty())
            ++survived;
        else
            failures << QString("kill at step %1 of %2 (%3):\n  ")
                                .arg(n)
                                .arg(traced.steps)
                                .arg(traced.trace[n - 1]) +
                            bad.join("\n  ");
    }
    std::printf("[crash] rekey slice %d: %ld steps, %zu tried in all slices, %d kills tried here, "
                "%d survived\n",
                slice, traced.steps, steps.size(), tried, survived);
    RecordProperty("kills", tried);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Slices, RekeyCrash, ::testing::Range(0, kSlices));

// A change killed while its copy of a file was being re-keyed leaves the copy
// and its journal. The launch removes them; put back after it, a change must
// still not let SQLite play that journal into its own fresh copy, which would
// turn it into the killed attempt's (the rows added since lost).
TEST(RekeyStaleJournal, AKilledChangesJournalNeverRollsACopyBack) {
    const QString oldPw = passwordIn(Original());
    QTemporaryDir traceDir;
    ASSERT_TRUE(CopyTree(Original(), traceDir.path()));
    const HelperRun traced = runHelper(traceDir.path() + "/", 0, true);
    ASSERT_TRUE(traced.finished) << traced.output.toStdString();
    for (const QString f : {"data/Ledgora.mdb", "data/QuvanAll.mdb",
                            "data/bakdb/logout/Ledgora.mdb"}) {
        SCOPED_TRACE(f.toStdString());
        // Killed just before SQLite removes the copy's journal: the copy is
        // re-keyed, the journal still whole.
        const QString journal = f + ".rekey-new-journal";
        long at = 0;
        for (long i = 0; i < traced.trace.size() && !at; ++i)
            if (traced.trace[i].startsWith("sqlite delete") && traced.trace[i].endsWith(journal))
                at = i + 1;
        ASSERT_GT(at, 0);
        QTemporaryDir dir;
        const QString w = dir.path() + "/";
        ASSERT_TRUE(CopyTree(Original(), w));
        ASSERT_TRUE(runHelper(w, at).killed);
        QMap<QString, QByteArray> stale;
        for (const QString& name : {f + ".rekey-new", journal}) {
            QFile file(w + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            stale[name] = file.readAll();
        }
        ASSERT_NE(stale[journal].left(8).count('\0'), 8) << "the journal is not hot";
        {
            Launched l(w);
            ASSERT_TRUE(l.ready());
            EXPECT_EQ(passwordIn(w), oldPw);
            for (auto it = stale.begin(); it != stale.end(); ++it)
                EXPECT_FALSE(QFile::exists(w + it.key())) << it.key().toStdString();
            QString err;
            ASSERT_TRUE(addRows(l.model(), err)) << err.toStdString();
            // Back while the program runs (as a change that failed without
            // removing them would leave them): the change itself must not use them.
            for (auto it = stale.begin(); it != stale.end(); ++it) {
                QFile file(w + it.key());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(it.value());
            }
            l.prompts().clear();
            RunOperation("rekey");
            EXPECT_EQ(l.prompts().texts(), QStringList{"密码修改成功！"});
        }
        const QString newPw = passwordIn(w);
        EXPECT_EQ(newPw, RekeyPasswords()[0]);
        EXPECT_EQ(rowsIn(w + f, newPw), QString::number(kRowsBetween));
        EXPECT_EQ(allOnKey(w, newPw), QStringList{});
        QStringList left = LeftoverFiles(w);
        left.removeAll("data/Ledgora.mdb.old");
        EXPECT_EQ(left, QStringList{});
    }
}

// cp -a of an installation, then a change in the copy: the copy's catalogue
// names the original's backups, which must stay as they are.
TEST(RekeyCopiedInstallation, OnlyTheCopysFilesTakeTheNewPassword) {
    const QString oldPw = passwordIn(Original());
    const QMap<QString, QByteArray> original = filesOf(Original());
    QTemporaryDir dir;
    const QString copy = dir.path() + "/";
    ASSERT_TRUE(CopyTree(Original(), copy));
    {
        Launched l(copy);
        ASSERT_TRUE(l.ready());
        QString err;
        // The copy's catalogue still names the original's files.
        db::Query q(&l.model().ConnectAll);
        q.setSql("select count(*) from bak_db where bak_file like :o");
        q.setParams({{":o", Original() + "%"}});
        ASSERT_TRUE(q.open(err)) << err.toStdString();
        ASSERT_EQ(q.field(0).asInteger(), 2);
    }
    const HelperRun r = runHelper(copy, 0);
    ASSERT_TRUE(r.finished) << r.output.toStdString();
    EXPECT_EQ(r.prompts, QStringList{"-1:密码修改成功！"});
    const QString newPw = passwordIn(copy);
    EXPECT_EQ(newPw, RekeyPasswords()[0]);
    // Every file of the copy, the restore's aside book and the backups among them.
    const QStringList files = databaseFiles(copy);
    EXPECT_TRUE(files.contains("data/Ledgora.mdb.old"));
    EXPECT_TRUE(files.contains("data/bakdb/1.mdb"));
    EXPECT_EQ(allOnKey(copy, newPw), QStringList{});
    // The original: byte for byte as it was, and on its own password.
    EXPECT_EQ(changedFiles(original, filesOf(Original())), QStringList{});
    EXPECT_EQ(allOnKey(Original(), oldPw), QStringList{});
}

}  // namespace
