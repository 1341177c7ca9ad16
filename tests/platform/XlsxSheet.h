#pragma once
// Reads the first sheet of an .xlsx workbook back for the tests: the archive
// is unpacked with the system's unzip, its shared strings resolved. Cells are
// keyed "A1", "B2", ...; a number cell reads as "#" followed by its value,
// a text cell as its text.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace xlsx_test {

inline QByteArray unzipMember(const QString& file, const QString& member, bool& ok) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

inline bool haveUnzip() {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-v")});
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

// Empty map when the workbook cannot be read.
inline QMap<QString, QString> readSheet(const QString& file) {
    QMap<QString, QString> cells;
    bool ok = false;
    QStringList strings;
    const QByteArray shared = unzipMember(file, QStringLiteral("xl/sharedStrings.xml"), ok);
    if (ok) {
        QXmlStreamReader x(shared);
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                inSi = false;
                strings << current;
            }
        }
    }
    const QByteArray sheet = unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"), ok);
    if (!ok) return cells;
    QXmlStreamReader x(sheet);
    QString ref, type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            const QString v = x.readElementText();
            if (type == QLatin1String("s"))
                cells.insert(ref, strings.value(v.toInt()));
            else if (type == QLatin1String("str") || type == QLatin1String("inlineStr"))
                cells.insert(ref, v);
            else
                cells.insert(ref, QStringLiteral("#") + v);
        }
    }
    return cells;
}

// The width of each column (0-based) that the sheet sets, as written.
inline QMap<int, double> columnWidths(const QString& file) {
    QMap<int, double> widths;
    bool ok = false;
    const QByteArray sheet = unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"), ok);
    if (!ok) return widths;
    QXmlStreamReader x(sheet);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("col")) continue;
        const auto a = x.attributes();
        const double w = a.value(QLatin1String("width")).toDouble();
        for (int c = a.value(QLatin1String("min")).toInt();
             c <= a.value(QLatin1String("max")).toInt(); ++c)
            widths.insert(c - 1, w);
    }
    return widths;
}

// The cells of one sheet row (1-based) from column A up to the last filled one.
inline QStringList row(const QMap<QString, QString>& cells, int r, int columns) {
    QStringList out;
    for (int c = 0; c < columns; ++c)
        out << cells.value(QString(QChar(u'A' + c)) + QString::number(r));
    return out;
}

}  // namespace xlsx_test
