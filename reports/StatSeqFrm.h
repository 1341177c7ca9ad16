#pragma once
// 记帐统计: income and expense per month over a range of months, optionally of
// one member, with a total and an average row. Reads the journal only. An MDI
// child that deletes itself when closed; it uses the data module (QvModel).

#include <QStringList>
#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAttachComboBox;
namespace db {
class Query;
}
namespace Ui {
class TStatSeqForm;
}

class TStatSeqForm : public QWidget {
    Q_OBJECT
public:
    // The columns of TLStatSeq in display order.
    enum Column {
        cMonth = 0,
        cInMoney,
        cInFixed,
        cInInv,
        cInAll,
        cOutMoney,
        cOutFixed,
        cOutInv,
        cOutAll,
        cInReal,
        ColumnCount
    };

    explicit TStatSeqForm(QWidget* parent = nullptr);
    ~TStatSeqForm() override;

    void FormCreate();
    void SpSelectClick();
    void SpDetailClick();
    void SpSaveFileClick();
    void SpOutClick();
    void EMonthBegExit();
    void EMonthEndExit();
    void EMonthEndDblClick();
    void CBOperatorChange();
    void TLStatSeqDblClick();

    // The text file's lines: the visible captions, an empty line, every node.
    QList<QStringList> TextLines() const;

    // Owned by the form (children of its layout).
    QLineEdit* EMonthBeg = nullptr;
    QLineEdit* EMonthEnd = nullptr;
    TAttachComboBox* CBOperator = nullptr;
    QPushButton* SpSelect = nullptr;
    QPushButton* SpDetail = nullptr;
    QPushButton* SpSaveFile = nullptr;
    QPushButton* SpOut = nullptr;
    QTreeWidget* TLStatSeq = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Column 1 to 7 of a row of the journal kind; a loss is negated into a
    // positive amount. -1 with error "错误的类型" for any other kind.
    int StatTypeToColumn(int seqType, double& amount, QString& error) const;
    // Rebuilds the tree from the query's rows (seq_date, seq_type, amount).
    void StatFillTree(db::Query& query);
    // Opens the per-type window on the month range and member, and runs it.
    void OpenDetail(const QString& monthBeg, const QString& monthEnd);

    std::unique_ptr<Ui::TStatSeqForm> ui_;
};
