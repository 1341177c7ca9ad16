#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include "TestProgram.h"
#include "app/Launch.h"
#include "core/DateModel.h"
#include "platform/sys/InstanceLock.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf('/')));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What a change of the database password killed at any moment can leave goes
// at the launch, in every folder it works in; a name that only looks alike,
// or is not beside a database file, stays.
TEST(RekeyLeftovers, TheLaunchRemovesWhatAChangeLeftAndNothingElse) {
    TestProgram program(false);
    const QString p = program.folder();
    const QStringList leftovers = {
        "data/Ledgora.mdb.rekey-new",
        "data/Ledgora.mdb.rekey-new-journal",
        "data/Ledgora.mdb.rekey-old",
        "data/.Ledgora.mdb.rekey-new.a1B2c3",
        "data/QuvanAll.mdb.rekey-new-journal",
        "data/Ledgora.mdb.old.rekey-new",
        "data/Ledgora.mdb.old.rekey-old",
        "data/bakdb/3.mdb.rekey-new",
        "data/bakdb/.3.mdb.rekey-new.Zz9Yy8",
        "data/bakdb/logout/Ledgora.mdb.rekey-new-journal",
        "data/bakdb/system/Ledgora.mdb.rekey-old",
        "data_init/Ledgora_init.mdb.rekey-new",
        "data_init/.QuvanAll_init.mdb.rekey-new.q1w2e3",
        ".Ledgora.key.rekey.x7Y8z9",
    };
    const QStringList kept = {
        "data/bakdb/3.mdb",
        "data/notes.txt.rekey-old",
        "data/Ledgora.mdb.rekey-newer",
        "data/.Ledgora.mdb.rekey-new.toolong1",
        "data_init/readme.rekey-new",
        "Ledgora.mdb.rekey-old",  // not in a folder of the databases
    };
    for (const QString& f : leftovers + kept) writeFile(p + f, "x");
    InstanceLock lock;
    std::unique_ptr<TQvModel> model;
    ASSERT_EQ(PrepareLaunch(p, lock, model,
                            "ledgora-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces)),
              LaunchResult::Ready);
    for (const QString& f : leftovers) EXPECT_FALSE(QFile::exists(p + f)) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(QFile::exists(p + f)) << f.toStdString();
    model.reset();
}

}  // namespace
