#pragma once
// "选择资产": the modal asset picker. The caller creates it, sets the filters,
// exec()s it and, when FSelected, reads the chosen asset from the current row
// of QvModel->ADSelectAssets, which stays open after the picker is gone (until
// the next use of the picker).

#include <QDialog>
#include <QString>
#include <memory>

class QAbstractButton;
class TDataGrid;

namespace Ui {
class TSelectAssetsForm;
}

class TSelectAssetsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectAssetsForm(QWidget* parent = nullptr);
    ~TSelectAssetsForm() override;

    // Filters, codes set by the caller before exec(); empty: no condition
    // (FStatus empty: status 0). FAssetsType "1" also hides the quantity columns.
    QString FAssetsType;
    QString FAcctbkItem;
    QString FAssetsId;
    QString FStatus;
    QString FReturnState;
    // True when the user confirmed while the list held a row.
    bool FSelected = false;

    TDataGrid* dxDBGrid1 = nullptr;
    QAbstractButton* SpOk = nullptr;
    QAbstractButton* SpOut = nullptr;
    QAbstractButton* SpQryDetail = nullptr;

    // The select the picker opens for its filters (no user text).
    QString SelectSql() const;

    void FormShow();
    void SpOkClick();
    void SpQryDetailClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TSelectAssetsForm> ui;
};
