#pragma once
// The money-asset dialog: creates a money asset (FMode 0) or changes the name
// and the account of an existing one (FMode 1). Runs its statements on the data
// module's AdQuery (QvModel).
//
// Use it on the stack:
//     TAssetsMoneyAddForm dlg(this);          // FMode 0
//     dlg.exec();
//     if (!dlg.FAssetsId.isEmpty()) ...       // the new asset's id (create only)
// A create that was not written (refused, failed or left with "返回") leaves
// FAssetsId and FAssetsName empty when the dialog closes; FSaved says whether
// a save of either mode reached the database.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class AssetsMoneyAddForm;
}

class TAssetsMoneyAddForm : public QDialog {
    Q_OBJECT
public:
    explicit TAssetsMoneyAddForm(QWidget* parent = nullptr);
    ~TAssetsMoneyAddForm() override;

    // Set by the caller before exec(), read after it.
    int FMode = 0;            // 0 create, 1 modify
    QString FAssetsId;        // modify: the asset; create: the new id once written
    QString FAcctbkItemName;  // modify: the item name to show
    QString FAssetsName;      // modify: the name shown; create: the new asset's name
    QString FLink;            // modify: the account or telephone shown
    QString FBalance;         // modify: the balance text shown
    QString FPresetItem;      // create: an item code to preselect (none by default)
    bool FSaved = false;      // a save of this showing was written

public slots:
    void SpSaveClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void warn(const QString& text);

    std::unique_ptr<Ui::AssetsMoneyAddForm> ui;
};
