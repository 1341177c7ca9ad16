#pragma once
// The login dialog: a member chooses his name and types his password. A
// successful login fills the current member (core/CurrentUser.h) and writes
// LastLog; cancel, closing the dialog or too many wrong passwords end it with
// a terminate request and write nothing. Modal, created on the stack.

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <memory>

class QLineEdit;
class QPushButton;
class TAttachComboBox;
class TOrvaneGradientButton;
class TOrvaneLabel;
class TQvModel;

namespace Ui {
class TPasswdCon;
}

// Settings of section Sys_Login as the login reads them.
// LockM: its integer value, at least 1; empty or not an integer gives 1.
qint32 LockMinutesFromSetting(const QString& lockM);
// Max_Count: 5 when empty, "-1" or not an integer; any other integer as it is.
qint32 MaxCountFromSetting(const QString& maxCount);

class TPasswdCon : public QDialog {
    Q_OBJECT
public:
    // Runs the creation steps: fills the member list from model.AdQuery, reads
    // the settings from model's Quvan.ini, sets LockMinutes.
    explicit TPasswdCon(TQvModel& model, QWidget* parent = nullptr);
    ~TPasswdCon() override;

    void BOKClick();
    void BCancelClick();

    bool LoggedIn() const { return FLoggedIn; }
    // The program is to end (cancel, closed without login, too many failures).
    bool TerminateRequested() const { return FTerminate; }
    qint32 FailCount() const { return FFailCount; }
    qint32 MaxCount() const { return FMaxCount; }

    // Owned by the dialog; object names as the fields.
    TOrvaneGradientButton* OrvaneGradientButton1 = nullptr;
    TOrvaneLabel* OrvaneLabel1 = nullptr;
    TAttachComboBox* CBOperator = nullptr;
    TOrvaneLabel* OrvaneLabel2 = nullptr;
    QLineEdit* EPasswd = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

public slots:
    // Closing without a login is a terminate request.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void EPasswdKeyPress();
    void RequestTerminate();
    void Warn(const QString& text);

    std::unique_ptr<Ui::TPasswdCon> ui_;
    TQvModel& model_;
    QString iniPath_;
    qint32 FFailCount = 0;
    qint32 FMaxCount = 5;
    bool FLoggedIn = false;
    bool FTerminate = false;
};

// Shows the login modally. True: a member logged in. False: the program is to
// end now, before any main window is shown.
bool RunLogin(TQvModel& model, QWidget* parent = nullptr);
