#pragma once
// The registers of physical assets ("实物类资产管理") and investments
// ("投资类资产管理"): MDI children that list the assets of one kind in a string
// grid (row 0 titles, column 0 row numbers, hidden key columns) and correct an
// asset of status 0 through the kind's edit dialog. They read only, except
// through the dialog. Each deletes itself when closed (WA_DeleteOnClose) and
// runs its statements on the data module's AdQuery (QvModel).

#include <QSet>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class TAssetsEditFormBase;
class TAttachComboBox;
class TStringGrid;

namespace Ui {
class AssetsRegisterForm;
}

class TAssetsRegisterFormBase : public QWidget {
    Q_OBJECT
public:
    ~TAssetsRegisterFormBase() override;

    // The controls (owned by the window's layout).
    QRadioButton* RbAll = nullptr;
    QRadioButton* RbAcctbk_Item = nullptr;
    TAttachComboBox* CBInAcctbkItem = nullptr;
    QRadioButton* RbCustomer = nullptr;
    QLineEdit* EName = nullptr;
    QCheckBox* CBLimitState = nullptr;
    QAbstractButton* SpSelect = nullptr;
    TStringGrid* AcctbkSg = nullptr;
    QAbstractButton* SpModify = nullptr;
    QAbstractButton* SpOut = nullptr;

    void RbAllClick();
    void RbAcctbk_ItemClick();
    void RbCustomerClick();
    void SpSelectClick();
    void AcctbkSgClick();
    void AcctbkSgMouseDown(Qt::MouseButton button, int col);
    void SpModifyClick();
    void SpOutClick();

    // Grid columns both registers share.
    enum Col {
        kColItemName = 1,
        kColName = 2,
        kColCount = 4,
        kColPrice = 5,
        kColBalance = 6,
        kColItem = 26,
        kColId = 27,
        kColStatus = 29,
    };

    // What tells the registers apart.
    struct Layout {
        int assetsType;
        QString caption;
        QStringList titles;  // column 0 onwards
        QList<int> hidden;   // columns of width -1
        QSet<int> numbers;   // columns that hold numbers (the others sort as text)
        int linkColumn;      // the asset number
        QString select;      // the register's statement up to its filter
    };

protected:
    TAssetsRegisterFormBase(Layout layout, QWidget* parent);
    // The kind's edit dialog, for one edit.
    virtual std::unique_ptr<TAssetsEditFormBase> newEditDialog() = 0;

private:
    void FormCreate();

    std::unique_ptr<Ui::AssetsRegisterForm> ui;
    Layout layout_;
};

class TAssetsFixedMgrForm : public TAssetsRegisterFormBase {
    Q_OBJECT
public:
    explicit TAssetsFixedMgrForm(QWidget* parent = nullptr);

protected:
    std::unique_ptr<TAssetsEditFormBase> newEditDialog() override;
};
