#pragma once
// The screen lock: a borderless modal dialog that keeps the program locked
// until the logged-in member's password (CurrentPassword) is typed again.
// Creating it disables and minimises the main window and stops its timer;
// the unlock enables, maximises and restarts them. There is no other way out:
// Esc and the window manager's close are refused.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <memory>

class QLineEdit;
class QTimer;
class QToolButton;
class TOrvaneGradientButton;
class TOrvaneLabel;

namespace Ui {
class TLockForm;
}

class TLockForm : public QDialog {
    Q_OBJECT
public:
    // mainWindow and mainTimer (the one-second idle timer) may be null; they
    // are not owned. The creation steps run here.
    TLockForm(QWidget* mainWindow, QTimer* mainTimer);
    ~TLockForm() override;

    // Text of the hint line; empty (the default) shows the automatic-lock text.
    void SetLockMessage(const QString& message) { FLockMessage = message; }
    const QString& LockMessage() const { return FLockMessage; }

    void UnLockSpeedButtonClick();

    // Owned by the dialog; object names as the fields.
    TOrvaneGradientButton* OrvaneGradientButton1 = nullptr;
    TOrvaneGradientButton* OrvaneGradientButton2 = nullptr;
    TOrvaneLabel* HintLabel = nullptr;
    TOrvaneLabel* OrvaneLabel1 = nullptr;
    QLineEdit* PwdEdit = nullptr;
    QToolButton* UnLockSpeedButton = nullptr;

public slots:
    // Esc and every close request go through here and are refused while locked.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void PwdEditKeyPress();
    bool FormCloseQuery();

    std::unique_ptr<Ui::TLockForm> ui_;
    QPointer<QWidget> mainWindow_;
    QPointer<QTimer> mainTimer_;
    QRect mainGeometry_;
    int FUnlocked = 0;
    QString FLockMessage;
};

// The hint line of an automatic lock after `minutes` idle minutes.
QString AutoLockText(int minutes);

// Locks the program until unlocked: creates the dialog, sets the message
// (empty: the automatic-lock text), shows it modally and frees it.
void LockScreen(QWidget* mainWindow, QTimer* mainTimer, const QString& message = {});
