#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include "TestProgram.h"
#include "app/Launch.h"
#include "core/DateModel.h"
#include "platform/sys/InstanceLock.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct LaunchTest : ::testing::Test {
    TestProgram program{false};  // pristine files and settings, nothing opened yet
    QString lockName = "ledgora-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    InstanceLock lock;
    std::unique_ptr<TQvModel> model;
    QString mainDb() const { return program.folder() + "data/Ledgora.mdb"; }
    QString allDb() const { return program.folder() + "data/QuvanAll.mdb"; }
    LaunchResult launch() { return PrepareLaunch(program.folder(), lock, model, lockName); }
    ~LaunchTest() override { model.reset(); }
};

TEST_F(LaunchTest, MissingFilesAreCopiedFromPristineAndReopenedLater) {
    ASSERT_EQ(launch(), LaunchResult::Ready);
    EXPECT_TRUE(model->FDbReady);
    EXPECT_TRUE(program.prompts().shown().empty());
    EXPECT_EQ(readAll(mainDb()), readAll(program.folder() + "data_init/Ledgora_init.mdb"));
    EXPECT_EQ(QCoreApplication::applicationName(), "栎岩理财软件");
    // A later launch opens the copy, changes included.
    QString error;
    ASSERT_TRUE(model->ConnectQV.execScript(
        "update operator set name = '爸爸' where user_id = 100000", error));
    model.reset();
    InstanceLock again;
    std::unique_ptr<TQvModel> second;
    ASSERT_EQ(PrepareLaunch(program.folder(), again, second, lockName + "-2"), LaunchResult::Ready);
    db::Query q(&second->ConnectQV);
    q.setSql("select name from operator where user_id = 100000");
    ASSERT_TRUE(q.open(error));
    EXPECT_EQ(q.field(0).asString(), "爸爸");
}

TEST_F(LaunchTest, BothFilesMissingIsReportedOnce) {
    QFile::remove(program.folder() + "data_init/Ledgora_init.mdb");
    EXPECT_EQ(launch(), LaunchResult::NoDatabase);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_EQ(program.prompts().last().text, "数据不完整，请确认是否完整安装");
    EXPECT_EQ(program.prompts().last().level, 2);
    EXPECT_FALSE(QFile::exists(allDb())) << "the catalogue is not tried after the main database";
}

TEST_F(LaunchTest, UnopenableMainFileIsReportedAndLeftAsItIs) {
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray(8192, '\x5a')},
        {"another key", QByteArray()},  // filled below with a file of another installation
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.bytes;
        if (bytes.isEmpty()) {
            db::Connection other;
            QString error;
            ASSERT_TRUE(other.create(program.folder() + "other.db", "not-our-key", error));
            ASSERT_TRUE(other.execScript("create table assets(assets_id INTEGER)", error));
            other.close();
            bytes = readAll(program.folder() + "other.db");
        }
        QDir().mkpath(program.folder() + "data");
        writeFile(mainDb(), bytes);
        program.prompts().clear();
        InstanceLock l;
        std::unique_ptr<TQvModel> m;
        EXPECT_EQ(PrepareLaunch(program.folder(), l, m, lockName + c.what),
                  LaunchResult::NoDatabase)
            << c.what;
        ASSERT_EQ(program.prompts().shown().size(), 1u) << c.what;
        EXPECT_TRUE(program.prompts().last().text.startsWith("连接数据失败，请确认是否完整安装："))
            << program.prompts().last().text.toStdString();
        EXPECT_EQ(readAll(mainDb()), bytes) << c.what << ": never replaced by the pristine file";
    }
}

TEST_F(LaunchTest, CatalogueFailingAfterTheMainDatabaseOpened) {
    QDir().mkpath(program.folder() + "data");
    const QByteArray garbage = "not a database at all, but long enough to be read as one........";
    writeFile(allDb(), garbage);
    EXPECT_EQ(launch(), LaunchResult::NoDatabase);
    EXPECT_EQ(readAll(allDb()), garbage) << "never replaced by the pristine file";
    EXPECT_FALSE(model->FDbReady);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_TRUE(program.prompts().last().text.startsWith("连接数据失败，请确认是否完整安装："));
    EXPECT_TRUE(QFile::exists(mainDb()));
}

TEST_F(LaunchTest, SecondInstanceEndsWithoutTouchingTheDatabases) {
    InstanceLock first;
    ASSERT_TRUE(first.acquire(lockName));
    EXPECT_EQ(launch(), LaunchResult::AlreadyRunning);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_EQ(program.prompts().last().text, "栎岩家庭理财已经在执行");
    EXPECT_EQ(program.prompts().last().level, 0);
    EXPECT_FALSE(QFile::exists(mainDb()));
}

TEST_F(LaunchTest, FailedPristineCopyIsReported) {
    // A folder where the file should go makes the copy fail.
    QDir().mkpath(program.folder() + "data");
    QFile::remove(program.folder() + "data_init/Ledgora_init.mdb");
    QDir().mkpath(program.folder() + "data_init/Ledgora_init.mdb");
    EXPECT_EQ(launch(), LaunchResult::NoDatabase);
    ASSERT_EQ(program.prompts().shown().size(), 1u);
    EXPECT_TRUE(program.prompts().last().text.startsWith("数据出错，请确认是否完整安装："))
        << program.prompts().last().text.toStdString();
    EXPECT_FALSE(QFile::exists(mainDb()));
}

}  // namespace
