#pragma once
// "记帐流水取消": lists the journal rows of a date range (optionally of one kind
// and one detail type) and undoes the chosen row. An MDI child opened through
// ShowMdiChild; frees itself when closed. The list is the data module's
// ADUndoPaymentSeq, closed when the window closes. The undo itself is
// UndoPaymentSeq (SeqUndoFun.h). Mouse movement resets the idle counter
// through the application-wide filter.
//
// A list once shown is run again, silently and on the same row, when another
// window's restore closed it or another window committed a booking; an undo
// done here tells the other windows once it is over.

#include <QWidget>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QLabel;
class TAttachComboBox;
class TDataGrid;

namespace Ui {
class TSeqUndoForm;
}

class TSeqUndoForm : public QWidget {
    Q_OBJECT
public:
    explicit TSeqUndoForm(QWidget* parent = nullptr);
    ~TSeqUndoForm() override;

    // The controls (owned by the window's layout).
    QDateEdit* DTBeginDate = nullptr;
    QDateEdit* DTEndDate = nullptr;
    TAttachComboBox* CBSeqType = nullptr;  // dictionary 10, blank first: every kind
    TAttachComboBox* CBPayType = nullptr;  // detail types of the chosen kind, blank first
    QCheckBox* CbStat = nullptr;           // never visible, always checked
    QAbstractButton* SpSelect = nullptr;   // "查询记帐流水"
    TDataGrid* DBGridSeq = nullptr;        // on DsUndoPaymentSeq, newest first
    QLabel* PDesc = nullptr;               // "备注:" and the current row's description
    QAbstractButton* SpUndo = nullptr;     // "记帐取消", disabled until a list has rows
    QAbstractButton* SpOut = nullptr;      // "返回"

    void SpOutClick();
    void CBSeqTypeChange();
    void SpSelectClick();
    void DBGridSeqClick();
    void SpUndoClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    // The list with the current filters; a failure is shown when report is set.
    bool RunList(bool report);
    void BookChangedElsewhere();
    void SetupGrid();
    void UpdateFooter();
    void SelectTopRow();

    std::unique_ptr<Ui::TSeqUndoForm> ui;
    bool sorted_ = false;      // the first list is sorted newest first
    bool columnsSet_ = false;  // delegates and widths, once the columns exist
    bool listShown_ = false;   // the last list ran without failing
    bool undoing_ = false;     // SpUndoClick is running
    int currentSeqId_ = -1;    // seq_id of the current row of the last list
};
