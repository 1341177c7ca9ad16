#pragma once
// The money-asset register "货币类资产管理": an MDI child that lists the money
// assets, creates and modifies them through TAssetsMoneyAddForm and cancels or
// reactivates them. It deletes itself when closed (WA_DeleteOnClose). Runs its
// statements on the data module's AdQuery (QvModel).

#include <QWidget>
#include <memory>

namespace Ui {
class AssetsMoneyMgrForm;
}

class TAssetsMoneyMgrForm : public QWidget {
    Q_OBJECT
public:
    explicit TAssetsMoneyMgrForm(QWidget* parent = nullptr);
    ~TAssetsMoneyMgrForm() override;

public slots:
    void SpSelectClick();
    void SpAddClick();
    void SpModifyClick();
    void SpDelClick();
    void SpDelCancelClick();
    void AcctbkSgClick();  // the row rule: which buttons the current row allows

private:
    void RbClick();
    void AcctbkSgTitleMouseDown(Qt::MouseButton button, int col);

    std::unique_ptr<Ui::AssetsMoneyMgrForm> ui;
};
