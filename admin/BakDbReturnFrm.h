#pragma once
// "数据恢复": lists the backups of the catalogue (oldest first, the
// description as a preview line under each row), puts a chosen one back in
// place of the finance database, or deletes a manual backup. An MDI child
// opened through ShowMdiChild; frees itself when closed. The list is the data
// module's AdQryBakDb, loaded when the window is first shown and after a
// deletion, and closed when the window closes.

#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;
class TDataGrid;

namespace Ui {
class TBakDbReturnForm;
}

class TBakDbReturnForm : public QWidget {
    Q_OBJECT
public:
    explicit TBakDbReturnForm(QWidget* parent = nullptr);
    ~TBakDbReturnForm() override;

    // The controls (owned by the window's layout).
    TDataGrid* dxDBGrid1 = nullptr;   // on DsQryBakDb; its current row is the chosen backup
    QPushButton* SpReturn = nullptr;  // "恢复至备份前"
    QPushButton* SpDel = nullptr;     // "删除备份": manual backups only
    QPushButton* SpOut = nullptr;     // "返回"

    // Closes every other window of the program before a restore replaces the
    // file they read; false when one stayed open (the restore then stops).
    // Set by the opener; unset, nothing is closed.
    void SetCloseOtherWindows(std::function<bool()> closeOthers) {
        closeOthers_ = std::move(closeOthers);
    }

    void dxDBGrid1Click();
    void SpReturnClick();
    void SpDelClick();
    void SpOutClick();

signals:
    // The finance database file was replaced and ConnectQV reopened on it.
    void databaseReplaced();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void LoadList();
    bool hasCurrentRow() const;

    std::unique_ptr<Ui::TBakDbReturnForm> ui;
    std::function<bool()> closeOthers_;
    bool shown_ = false;
};
