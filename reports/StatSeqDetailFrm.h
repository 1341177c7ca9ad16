#pragma once
// 记帐分类统计: the sums of income and of expense per type over a range of
// months, optionally of one member. Reads the journal only. An MDI child that
// deletes itself when closed; its lists show the data module's queries
// ADStatSeqDetailIn and ADStatSeqDetailOut (QvModel), which it closes then.
//
// The monthly statistics window fills EMonthBeg, EMonthEnd and CBOperator
// and clicks SpSelect, exactly as a user would.

#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TAttachComboBox;
class TDataGrid;
namespace Ui {
class TStatSeqDetailForm;
}

class TStatSeqDetailForm : public QWidget {
    Q_OBJECT
public:
    explicit TStatSeqDetailForm(QWidget* parent = nullptr);
    ~TStatSeqDetailForm() override;

    void FormCreate();
    void FormClose();
    void SpSelectClick();
    void SpSaveFileClick();
    void SpOutClick();
    void EMonthBegExit();
    void EMonthEndExit();
    void EMonthEndDblClick();

    // The text file's lines: each list under its band caption, its column
    // captions, an empty line, its rows as shown and its total; an empty line
    // between the two lists.
    QList<QStringList> TextLines() const;

    // Owned by the form (children of its layout).
    QLineEdit* EMonthBeg = nullptr;
    QLineEdit* EMonthEnd = nullptr;
    TAttachComboBox* CBOperator = nullptr;
    QPushButton* SpSelect = nullptr;
    QPushButton* SpSaveFile = nullptr;
    QPushButton* SpOut = nullptr;
    TDataGrid* dxDBGrid1 = nullptr;  // income list
    TDataGrid* dxDBGrid3 = nullptr;  // expense list
    // The footers under the lists' amount columns: the sum of each list.
    QLabel* LSumIn = nullptr;
    QLabel* LSumOut = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateFooters();

    std::unique_ptr<Ui::TStatSeqDetailForm> ui_;
};
