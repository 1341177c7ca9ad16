#pragma once
// "查询记帐流水": lists the journal rows of status 0 in a date range
// (optionally of one kind, one detail type and one member), with the sum of
// the listed amounts, the current row's description and an Excel export.
// An MDI child opened through ShowMdiChild; frees itself when closed. The list
// is the data module's ADQryPaymentSeq, closed when the window closes. It only
// reads. A restore of the safety copy (which closes the list) runs the last
// list again, quietly, on the row that was current.

#include <QWidget>
#include <memory>

class QAbstractButton;
class QDateEdit;
class QLabel;
class TAttachComboBox;
class TDataGrid;

namespace Ui {
class TQuerySeqForm;
}

// The save dialog for an .xlsx file, then the grid's rows written to it with
// the hourglass shown; "保存成功!" or "保存失败：" and the reason. Cancelled:
// nothing is written.
void SaveGridToExcel(QWidget* parent, const TDataGrid* grid);

class TQuerySeqForm : public QWidget {
    Q_OBJECT
public:
    explicit TQuerySeqForm(QWidget* parent = nullptr);
    ~TQuerySeqForm() override;

    // The controls (owned by the window's layout).
    QDateEdit* DTBeginDate = nullptr;
    QDateEdit* DTEndDate = nullptr;
    TAttachComboBox* CBSeqType = nullptr;    // dictionary 10, blank first: every kind
    TAttachComboBox* CBPayType = nullptr;    // detail types of the chosen kind, blank first
    TAttachComboBox* CBOperator = nullptr;   // blank first, then every member
    QAbstractButton* SpSelect = nullptr;     // "查询"
    TDataGrid* DBGridAssetsAll = nullptr;    // on DsQryPaymentSeq, oldest first
    QLabel* PDesc = nullptr;                 // "备注:" and the current row's description
    QAbstractButton* SpSaveExcel = nullptr;  // "保存到Excel"
    QAbstractButton* SpOut = nullptr;        // "返回"

    void SpOutClick();
    void CBSeqTypeChange();
    void SpSelectClick();
    void DBGridAssetsAllClick();
    void SpSaveExcelClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A list's conditions as QueryPaymentSeq takes them; empty: no filter.
    struct Conditions {
        QString from, to, seqType, payType, userId;
    };

    void FormCreate();
    void FormClose();
    void SetupGrid();
    // Opens the list; on failure it is closed, PDesc emptied and err says why.
    bool RunList(const Conditions& c, QString& err);
    void MainDbReopened();

    std::unique_ptr<Ui::TQuerySeqForm> ui;
    bool columnsSet_ = false;  // delegates, once the columns exist
    bool listShown_ = false;   // the list of listed_ is open
    Conditions listed_;        // of the last list that opened, not the combos now
    int currentSeqId_ = -1;    // of the grid's current row, kept while the list is closed
};
