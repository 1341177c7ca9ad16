#pragma once
// What the two statistics windows share: the month range of a run and the
// text file of a saved result.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QLineEdit;
class QWidget;
class TAttachComboBox;

// The dates and member of one statistics run.
struct StatRange {
    QString first;   // "yyyy-mm-01"
    QString last;    // "yyyy-mm-dd", the last day of the last month
    QString member;  // the chosen member's code; empty: every member
};

// Normalises both month boxes and reads the range. False (after the error
// "取时间范围出错") when the last month has no day count.
bool ReadStatRange(QLineEdit* monthBeg, QLineEdit* monthEnd, TAttachComboBox* member,
                   StatRange& range);

// An amount on screen: "￥1,234.50", "-￥0.30" (two decimals, halves to even).
QString StatMoneyText(double value);
// Shows a cell's number right-aligned, as it is.
class StatNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
// Shows a cell's number as money, right-aligned; the cell keeps its own text
// (the figure that is saved and summed).
class StatMoneyDelegate : public StatNumberDelegate {
public:
    using StatNumberDelegate::StatNumberDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

// The footer of a per-type list: "合计:￥" and the sum with at most two
// decimals and no grouping; a negative sum as "合计:-￥" and its absolute value.
QString StatSumText(double sum);

// Writes the lines (cells joined by one TAB, each line ended by CR LF) in code
// page 936 without a byte-order mark. The text goes to a temporary file that
// replaces the target only when complete, so a failure leaves an existing
// file as it was. False: error is the system's text.
bool WriteStatText(const QString& file, const QList<QStringList>& lines, QString& error);

// A save dialog for a statistics text file, the busy cursor while writing and
// the outcome as a message ("保存成功!" or the system's error text).
void SaveStatTextAsked(QWidget* parent, const QList<QStringList>& lines);
