#pragma once
// The About box of the Help menu. The opener sets the product name and the
// version before showing it modally; 确定 and the close box both close it.

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class TAboutForm;
}

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);
    ~TAboutForm() override;

    void SetProductName(const QString& name) { FProductName = name; }
    void SetVersion(const QString& version) { FVersion = version; }

    void BtnOkClick();

    // Owned by the dialog; object names as the fields.
    QLabel* Image1 = nullptr;
    QLabel* LbSoftName = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LVec = nullptr;
    QPushButton* BtnOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TAboutForm> ui_;
    QString FProductName;
    QString FVersion;
};
