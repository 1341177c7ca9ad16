#pragma once
// A check of a workbook just written, the limits of one sheet, and the reasons
// a save fails in the user's words. The writer keeps each sheet in a temporary
// file and does not notice when writing it fails (a full disk), so it can pack
// a part cut short into an archive that is itself whole.

#include <QString>

// What one sheet holds: rows (the captions and the sums included) and
// characters of one cell. Tests pass smaller ones.
struct XlsxLimits {
    qint64 rows = 1048576;
    qsizetype cellChars = 32767;
};

// True when every XML part of the archive at `path` inflates to its stated
// size and ends with the closing tag of its root element; otherwise `error`
// says what is wrong.
bool CheckXlsxParts(const QString& path, QString& error);

// Why a file could not be written, from the errno of the failed call: the
// usual causes in Chinese, the system's own text for the rest.
QString FileErrorText(int error);

// Why libxlsxwriter failed: from errno right after the call where it names a
// cause of the file system, else the writer's own text.
QString XlsxErrorText(int lxwError, int sysError);

// The texts of a list that a sheet cannot hold.
QString XlsxTooManyRowsText(qint64 rows, qint64 limit);
QString XlsxCellTooLongText(qint64 sheetRow, const QString& caption, qsizetype chars,
                            qsizetype limit);

// The width a cell's text takes in a sheet, in the sheet's character units:
// East Asian wide characters count two.
int XlsxTextWidth(const QString& text);
