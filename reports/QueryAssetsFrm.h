#pragma once
// "查询资产": every asset of every kind, grouped by kind, with sums per group
// and overall; opens the detail dialog of a physical asset or investment and
// saves the list as an Excel workbook. An MDI child opened through
// ShowMdiChild; frees itself when closed. The list is the data module's
// ADQryAssetsAll, closed when the window closes. It only reads.

#include <QWidget>
#include <memory>

class QAbstractButton;
class QCheckBox;
class TDataGrid;

namespace db {
class Query;
}
namespace Ui {
class TQueryAssetsForm;
}

class TQueryAssetsForm : public QWidget {
    Q_OBJECT
public:
    explicit TQueryAssetsForm(QWidget* parent = nullptr);
    ~TQueryAssetsForm() override;

    TDataGrid* DBGridAssetsAll = nullptr;  // on DSQryAssetsAll, grouped by kind
    QCheckBox* CBLimitState = nullptr;     // "只显示状态为正常的资产"
    QAbstractButton* SpSelect = nullptr;
    QAbstractButton* SpSaveExcel = nullptr;
    QAbstractButton* SpQryDetail = nullptr;
    QAbstractButton* SpOut = nullptr;

    void SpSelectClick();
    void CBLimitStateClick();
    void DBGridAssetsAllClick();
    void DBGridAssetsAllDblClick();
    void SpQryDetailClick();
    void SpSaveExcelClick();
    void SpOutClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Opens the list on query; false with the driver's message.
    bool QueryAssetsAll(db::Query& query, QString& error);
    void RunQuery();
    void SetupGrid();

    std::unique_ptr<Ui::TQueryAssetsForm> ui;
    bool shown_ = false;
    bool columnsSet_ = false;
};
