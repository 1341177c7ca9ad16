#pragma once
// "数据备份": copies the finance database by hand to data/bakdb/<bak_id>.mdb
// and records it in the backup catalogue (bak_db, type 1) with the typed
// description; a copy killed before its row was written is removed at the
// next launch (RemoveUnfinishedBackups). An MDI child opened through ShowMdiChild; frees itself when
// closed. Runs its statements on the data module's AllAdQuery.

#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TBakDbForm;
}

class TBakDbForm : public QWidget {
    Q_OBJECT
public:
    explicit TBakDbForm(QWidget* parent = nullptr);
    ~TBakDbForm() override;

    // The controls (owned by the window's layout).
    QLineEdit* EDesc = nullptr;  // at most 32 characters typed
    QPushButton* SpSave = nullptr;
    QPushButton* SpOut = nullptr;

    void SpSaveClick();
    void SpOutClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TBakDbForm> ui;
    bool placed_ = false;
};

// The mark beside a manual backup while it is being made: written and synced
// before the copy starts, removed once the catalogue row is written. Its
// presence tells a later launch that the number's file is one this program
// was making, not a file someone put there.
QString PendingBackupMark(const QString& bakId);  // data/bakdb/<id>.mdb.pending

// At launch, once the catalogue is open: a manual backup killed half-way is
// undone. For every mark of this program whose number was drawn, the number's
// file goes when the catalogue has no manual row of it, then the mark. Files
// without a mark are never touched. It only tidies: whatever fails (a
// statement, a removal) is left as it is for the next launch, and nothing is
// shown. Returns how many backup files were removed.
int RemoveUnfinishedBackups();

