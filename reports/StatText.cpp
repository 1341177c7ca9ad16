#include "reports/StatText.h"

#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>
#include <cerrno>

#include "core/AttachComboBox.h"
#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/sys/Gbk.h"
#include "platform/ui/XlsxCheck.h"

bool ReadStatRange(QLineEdit* monthBeg, QLineEdit* monthEnd, TAttachComboBox* member,
                   StatRange& range) {
    NormaliseMonthEdit(monthBeg);
    NormaliseMonthEdit(monthEnd);
    const QString end = monthEnd->text();
    QString days;
    DaysInMonth(end.mid(0, 4), end.mid(5, 2), days);
    if (days.isEmpty()) {
        ShowMsg(2, QStringLiteral("取时间范围出错"));
        return false;
    }
    range.first = monthBeg->text() + QStringLiteral("-01");
    range.last = end + QLatin1Char('-') + days;
    range.member = member->currentText().isEmpty() ? QString() : member->CurrentCode();
    return true;
}

namespace {

// The cause of a failed call on out, in the user's words where it is a usual one.
QString failureText(const QSaveFile& out) {
    const int err = errno;
    return err != 0 ? FileErrorText(err) : out.errorString();
}

}  // namespace

bool WriteStatText(const QString& file, const QList<QStringList>& lines, QString& error) {
    QString text;
    for (const QStringList& cells : lines) {
        text += cells.join(QLatin1Char('\t'));
        text += QStringLiteral("\r\n");
    }
    // A character code page 936 cannot hold would be written as "?": the save
    // fails instead, before the file is touched.
    QByteArray bytes;
    if (!ToGbkExact(text, bytes)) {
        error = QStringLiteral("保存失败，以下字符无法用GBK编码保存：") + NotInGbk(text);
        return false;
    }
    // Unbuffered, so that a short write (a full disk) is seen here: a
    // buffered flush would drop it and commit a cut-off file.
    QSaveFile out(file);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = failureText(out);
        return false;
    }
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        errno = 0;
        const qint64 n = out.write(data, left);
        if (n <= 0) {
            error = failureText(out);
            out.cancelWriting();
            return false;
        }
        data += n;
        left -= n;
    }
    errno = 0;
    if (!out.commit()) {
        error = failureText(out);
        return false;
    }
    return true;
}

void SaveStatTextAsked(QWidget* parent, const QList<QStringList>& lines) {
    QString file;
    AskSaveFileName(QStringLiteral("txt"), QStringLiteral("请选择文件"), QString(), file, parent);
    if (file.isEmpty()) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    if (WriteStatText(file, lines, error))
        ShowMsg(0, QStringLiteral("保存成功!"));
    else
        ShowMsg(2, error);
    QApplication::restoreOverrideCursor();
}
