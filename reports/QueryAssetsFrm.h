#pragma once
// "查询资产": every asset of every kind, grouped by kind, with sums per group
// and overall; opens the detail dialog of a physical asset or investment and
// saves the list as an Excel workbook. An MDI child opened through
// ShowMdiChild; frees itself when closed. The list is the data module's
// ADQryAssetsAll, closed when the window closes. It only reads. A restore of
// the safety copy (which closes the list) lists again, quietly, with the
// groups folded as they were and the same row current.

#include <QSet>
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
    void MainDbReopened();

    // A row of the grid that outlives its list: an asset by its id, or a
    // group's heading or footer by the group's value.
    struct RowKey {
        int assetsId = -1;
        QString group;
        bool footer = false;
    };
    RowKey KeyOfViewRow(int viewRow) const;
    int ViewRowOfKey(const RowKey& key) const;
    void SelectViewRow(int viewRow);

    std::unique_ptr<Ui::TQueryAssetsForm> ui;
    bool shown_ = false;
    bool columnsSet_ = false;
    bool listShown_ = false;  // the last list opened
    RowKey current_;          // kept while a restore has the list closed
    QSet<QString> folded_;    // groups the user folded since the last list
};
