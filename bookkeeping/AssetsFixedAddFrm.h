#pragma once
// The edit dialogs of the physical and investment registers: they correct an
// asset's name, number, current price (and with it its balance) and
// account-book item directly in `assets` (no safety copy, no journal row).
// Runs its statements on the data module's AdQuery (QvModel).
//
// Use on the stack: set the F... values from the register's row, exec(), and
// write the values back into the row only when FSaved is true: they are then
// exactly the stored ones (the balance as computed from the stored quantity).

#include <QDialog>
#include <QString>
#include <memory>

#include "platform/db/Query.h"

namespace Ui {
class AssetsEditForm;
}

class TAssetsEditFormBase : public QDialog {
    Q_OBJECT
public:
    ~TAssetsEditFormBase() override;

    // Set by the register before exec(), read after it.
    int FMode = 1;  // always 1: modify
    QString FAssetsId;
    QString FAssetsName;
    QString FLink;
    QString FPriceNow;
    QString FCountNow;
    QString FBalance;
    QString FAcctbkItemName;
    QString FAcctbkItem;
    bool FSaved = false;  // the last save of this showing was written

    void SpSaveClick();
    void SpOutClick();

protected:
    // assetsType 2 or 3; priceName is the word the wrong-price message quotes.
    TAssetsEditFormBase(int assetsType, const QString& priceName, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void FormShow();

    std::unique_ptr<Ui::AssetsEditForm> ui;

private:
    bool fail(QWidget* focus, const QString& text);
    // The asset's stored quantity; false when the asset is gone or the
    // statement fails.
    bool ReadStoredCount(db::Field& count);
    static double BalanceOf(double price, const db::Field& count);
    // EValue := the balance a save of the price shown would store.
    void ShowValue();

    const QString priceName_;
    db::Field countNow_;
    bool countRead_ = false;
};

// "修改实物类资产"
class TAssetsFixedAddForm : public TAssetsEditFormBase {
    Q_OBJECT
public:
    explicit TAssetsFixedAddForm(QWidget* parent = nullptr);
};
