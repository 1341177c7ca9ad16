#pragma once
// "资产详细信息": every figure of one physical asset or investment, read-only,
// on QvModel->ADQryAssetsDetail. The caller creates it, sets the four fields,
// exec()s it and frees it; closing closes the detail query.

#include <QDialog>
#include <QString>
#include <memory>

class QGroupBox;
class QLineEdit;

namespace Ui {
class TQueryAssetsDetailForm;
}

class TQueryAssetsDetailForm : public QDialog {
    Q_OBJECT
public:
    explicit TQueryAssetsDetailForm(QWidget* parent = nullptr);
    ~TQueryAssetsDetailForm() override;

    QString FAssetsId;                // the asset
    int FAssetsType = 0;              // 2 physical, 3 investment; others show nothing
    QString FAssetsTypeName;          // shown as "资产分类:"
    QString FBorrowAssetsId = "0";    // the asset's loan; "0": none

    QGroupBox* GBBorrow = nullptr;
    QLineEdit* EDDiffValueReal = nullptr;  // diff_value - other_income, rounded

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::unique_ptr<Ui::TQueryAssetsDetailForm> ui;
};
