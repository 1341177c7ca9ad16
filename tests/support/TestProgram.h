#pragma once
// A temporary program folder for tests: installation settings, the pristine
// databases in data_init/, a Quvan.ini, and a data module opened over it
// (installed as QvModel). A scripted prompter is installed for its lifetime.

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "platform/ui/Prompter.h"

class TestProgram {
public:
    // open: run DataModuleCreate() (copies the pristine files into data/).
    explicit TestProgram(bool open = true);
    ~TestProgram();

    QString folder() const;    // with trailing '/'
    QString password() const;  // the deciphered database password
    TQvModel& model() { return *model_; }
    ui::ScriptedPrompter& prompts() { return prompter_; }
    // Runs a statement on the main database and fails the test when it is refused.
    void exec(const QString& sql);
    // First column of the first row of a select on the main database, as text.
    QString scalar(const QString& sql);

private:
    QTemporaryDir dir_;
    InstallSettings settings_;
    ui::ScriptedPrompter prompter_;
    std::unique_ptr<TQvModel> model_;
    TQvModel* previous_ = nullptr;
};
