#pragma once
// "系统配置": the four settings of section Sys_Login in Quvan.ini (wrong
// passwords tolerated at login, idle minutes before the lock, background
// picture and music). Modal; use it on the stack and exec() it. It only writes
// the file: the login and the main window read it at the next launch.
// No data-module access beyond the program folder.

#include <QDialog>
#include <QString>
#include <memory>

#include "platform/sys/IniFile.h"

// The section of the four settings, and what "确定" saves for empty boxes: a
// new installation's settings file starts with these (the set-up writes them).
inline const char kSysConfigSection[] = "Sys_Login";
inline QList<IniValue> SysConfigDefaults() {
    return {{QStringLiteral("Max_Count"), QStringLiteral("5")},
            {QStringLiteral("LockM"), QStringLiteral("2")},
            {QStringLiteral("Photo"), QString()},
            {QStringLiteral("Music"), QString()}};
}

class QLineEdit;
class QPushButton;

namespace Ui {
class TSysConfigForm;
}

class TSysConfigForm : public QDialog {
    Q_OBJECT
public:
    // iniFile: the settings file; empty: QuvanIniPath().
    explicit TSysConfigForm(QWidget* parent = nullptr, const QString& iniFile = QString());
    ~TSysConfigForm() override;

    // The controls (owned by the dialog's layout).
    QLineEdit* EErrCount = nullptr;  // Max_Count, digits and '.' typed only
    QLineEdit* ELockTime = nullptr;  // LockM, digits and '.' typed only
    QLineEdit* EPhoto = nullptr;
    QLineEdit* EMusic = nullptr;
    QPushButton* SpSelectImage = nullptr;
    QPushButton* SpSelectMusic = nullptr;
    QPushButton* BtnRegister = nullptr;  // "确定": save and close
    QPushButton* BtnCancel = nullptr;    // "取消": close without writing

    void SpSelectImageClick();
    void SpSelectMusicClick();
    // Writes the four keys in one replacement of the file and closes. When the
    // file's encoding cannot hold a character of a path, or the file cannot be
    // written, nothing is written, the reason is shown and the dialog stays open.
    void BtnRegisterClick();
    void BtnCancelClick();

    // The values BtnRegisterClick writes for Max_Count and LockM: the trimmed
    // text when it holds digits only, else the fallback.
    static QString CountValue(const QString& text, const QString& fallback);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TSysConfigForm> ui;
    QString ini_;
};
