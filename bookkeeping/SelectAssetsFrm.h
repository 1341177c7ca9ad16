#pragma once
// "选择资产": the modal asset picker. The caller creates it, sets the filters,
// exec()s it and, when FSelected, reads the chosen asset from the current row
// of QvModel->ADSelectAssets, which stays open after the picker is gone (until
// the next use of the picker).

#include <QDialog>
#include <QHash>
#include <QString>
#include <memory>

#include "platform/ui/DataGrid.h"

class QAbstractButton;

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
    // Also offers sold-out physical assets whose purchase loan is still
    // outstanding (status 2, return_state 1, a loan asset), so that a loan
    // left after the sale can be repaid.
    bool FSoldOutLoans = false;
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

// The picker's list: every row is two lines high, the cells above and the
// asset kind's name under them, across the whole row. While the columns are
// narrower than the grid they grow in proportion to fill it; a width the grid
// or the user sets is the one they grow from.
class TSelectAssetsGrid : public TDataGrid {
    Q_OBJECT
public:
    explicit TSelectAssetsGrid(QWidget* parent = nullptr);

    // Where a view row shows the kind's name, in viewport coordinates.
    QRect previewRect(int viewRow) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;

private:
    void shareWidth();

    QHash<int, int> natural_;  // widths before sharing, by logical column
    bool sharing_ = false;
};
