// The data grid's shown rows as a workbook.
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/sys/CNumbers.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridProxy.h"
#include "platform/ui/XlsxCheck.h"

bool TDataGrid::ExportToXlsx(const QString& file, QString& error) const {
    const CNumbers cNumbers;  // libxlsxwriter prints its cells with printf
    const QFileInfo target(file);
    QTemporaryFile tmp(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!tmp.open()) {
        error = tmp.errorString();
        return false;
    }
    const QString tmpPath = tmp.fileName();
    tmp.close();  // libxlsxwriter writes the file by name

    lxw_workbook* wb = workbook_new(QFile::encodeName(tmpPath).constData());
    if (!wb) {
        error = QStringLiteral("无法创建文件");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);

    const QList<int> cols = shownColumns();
    lxw_row_t line = 0;
    for (int c = 0; c < cols.size(); ++c) {
        const QString caption =
            proxy_->headerData(cols[c], Qt::Horizontal, Qt::DisplayRole).toString();
        worksheet_write_string(ws, line, lxw_col_t(c), caption.toUtf8().constData(), bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
    }
    ++line;
    auto writeRow = [&](int src) {
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = model_->data(model_->index(src, cols[c]), Qt::EditRole);
            if (v.isNull() || !v.isValid()) continue;
            if (isGridNumber(v))
                worksheet_write_number(ws, line, lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(ws, line, lxw_col_t(c),
                                       db::Field(v).asString().toUtf8().constData(), nullptr);
        }
        ++line;
    };
    auto writeSums = [&](auto text) {
        bool any = false;
        for (int c = 0; c < cols.size(); ++c) {
            const QString t = text(cols[c]);
            if (t.isEmpty()) continue;
            worksheet_write_string(ws, line, lxw_col_t(c), t.toUtf8().constData(), bold);
            any = true;
        }
        if (any) ++line;
    };
    if (proxy_->groupColumn() >= 0) {
        const QString caption =
            proxy_->headerData(proxy_->groupColumn(), Qt::Horizontal, Qt::DisplayRole).toString();
        const auto& groups = proxy_->groups();
        for (int g = 0; g < int(groups.size()); ++g) {
            const QString heading = caption + QStringLiteral(" : ") + groups[g].value;
            worksheet_write_string(ws, line++, 0, heading.toUtf8().constData(), bold);
            for (int r : groups[g].rows) writeRow(r);
            writeSums([&](int c) { return proxy_->groupFooter(g, c); });
        }
    } else {
        for (int r : proxy_->shown()) writeRow(r);
    }
    writeSums([&](int c) { return proxy_->totalFooter(c); });

    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(rc));
        QFile::remove(tmpPath);
        return false;
    }
    if (!CheckXlsxParts(tmpPath, error)) {
        QFile::remove(tmpPath);
        return false;
    }
    // A temporary file is the owner's only; the export is an ordinary document.
    QFile::setPermissions(tmpPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(tmpPath).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmpPath);
        return false;
    }
    return true;
}
