#pragma once
// What the two statistics windows share: the month range of a run and the
// text file of a saved result.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/MoneyDelegate.h"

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


// Writes the lines (cells joined by one TAB, each line ended by CR LF) in code
// page 936 without a byte-order mark. The text goes to a temporary file that
// replaces the target only when complete, so a failure leaves an existing
// file as it was. False: error is the system's text, or names the characters
// that code page 936 cannot hold (nothing is written then).
bool WriteStatText(const QString& file, const QList<QStringList>& lines, QString& error);

// A save dialog for a statistics text file, the busy cursor while writing and
// the outcome as a message ("保存成功!" or the system's error text).
void SaveStatTextAsked(QWidget* parent, const QList<QStringList>& lines);
