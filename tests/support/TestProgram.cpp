/*
 * Gives each test its own copy of an installation that is built once per process, and points the
 * global QvModel at a data module over that copy. The destructor puts the former QvModel back, so
 * programs that overlap must end in reverse order of their creation.
 */
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/PubDataBaseFun.h"
#include "core/Schema.h"

namespace {
// One installation per test process: the settings and pristine files are made
// once and copied into every test's folder (key derivation is slow on purpose).
const QString& templateFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        // Set before the work, so a failed build is reported once and not tried again by later
        // tests.
        made = true;
        InstallSettings s;
        QString error, pw;
        const QString f = dir.path() + "/";
        EXPECT_TRUE(EnsureInstallSettings(f, s, error)) << error.toStdString();
        EXPECT_TRUE(DatabasePassword(s, pw, error)) << error.toStdString();
        EXPECT_TRUE(QDir().mkpath(f + "data_init"));
        EXPECT_TRUE(BuildPristineDatabases(f + "data_init", pw, error)) << error.toStdString();
    }
    static const QString path = dir.path() + "/";
    return path;
}
}  // namespace

TestProgram::TestProgram(bool open) {
    previous_ = QvModel;
    QString error;
    EXPECT_TRUE(dir_.isValid());
    const QString t = templateFolder();
    EXPECT_TRUE(QDir().mkpath(folder() + "data_init"));
    // The settings file travels with the databases because their password is derived from it.
    for (const QString& f : {InstallSettingsFileName(), QString("data_init/Ledgora_init.mdb"),
                             QString("data_init/QuvanAll_init.mdb")})
        EXPECT_TRUE(QFile::copy(t + f, folder() + f)) << f.toStdString();
    EXPECT_TRUE(LoadInstallSettings(folder(), settings_, error)) << error.toStdString();
    SetCurrentInstallSettings(settings_);
    model_ = std::make_unique<TQvModel>(folder());
    // Done even when open is false: the model is then installed, but DataModuleCreate() has not
    // run.
    QvModel = model_.get();
    if (open) {
        model_->DataModuleCreate();
        EXPECT_TRUE(model_->FDbReady);
    }
}

TestProgram::~TestProgram() {
    // The model goes first, so QvModel still points to it while its destructor runs.
    model_.reset();
    QvModel = previous_;
}

QString TestProgram::folder() const { return QDir(dir_.path()).absolutePath() + "/"; }

QString TestProgram::password() const {
    QString pw, error;
    EXPECT_TRUE(DatabasePassword(settings_, pw, error)) << error.toStdString();
    return pw;
}

// Uses the model's own AdQuery, as scalar() does, so a test should not rely on a result held there
// across either call.
void TestProgram::exec(const QString& sql) {
    QString error;
    EXPECT_TRUE(ExecSql(model_->AdQuery, sql, error))
        << sql.toStdString() << ": " << error.toStdString();
}

QString TestProgram::scalar(const QString& sql) {
    QString error;
    if (!OpenSql(model_->AdQuery, sql, error)) {
        // A refused select fails the test without stopping it, and the caller gets an empty text.
        ADD_FAILURE() << sql.toStdString() << ": " << error.toStdString();
        return {};
    }
    return model_->AdQuery.field(0).asString();
}
