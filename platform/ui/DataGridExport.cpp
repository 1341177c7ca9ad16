// The data grid's shown rows as a workbook.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/sys/CNumbers.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridProxy.h"
#include "platform/ui/XlsxCheck.h"

namespace {

// Column widths in the sheet's character units: wide enough for the longest
// cell, never so wide that one long memo pushes the rest off the screen.
constexpr int kMinWidth = 4;
constexpr int kMaxWidth = 60;

// A name that cannot take the file: a folder stands there, or its own folder
// is missing. Checked first, so that nothing is written for nothing.
bool checkTarget(const QString& path, const QString& folder, QString& error) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = FileErrorText(EISDIR);
        return false;
    }
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        error = FileErrorText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = FileErrorText(ENOTDIR);
        return false;
    }
    return true;
}

// An empty file of our own beside the target, named ".export-XXXXXX.xlsx".
bool createBeside(const QString& folder, QString& tmpPath, QString& error) {
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.export-XXXXXX.xlsx"));
    const int fd = ::mkstemps(name.data(), 5);
    if (fd < 0) {
        error = FileErrorText(errno);
        return false;
    }
    ::close(fd);
    tmpPath = QFile::decodeName(name);
    return true;
}

}  // namespace

bool TDataGrid::ExportToXlsx(const QString& file, QString& error) const {
    return ExportToXlsx(file, error, XlsxLimits{});
}

bool TDataGrid::ExportToXlsx(const QString& file, QString& error, const XlsxLimits& limits) const {
    const CNumbers cNumbers;  // libxlsxwriter prints its cells with printf
    const QFileInfo target(file);
    const QString targetPath = target.absoluteFilePath();
    const QString folder = target.absolutePath();
    if (!checkTarget(targetPath, folder, error)) return false;

    // Every line the sheet gets, counted before anything is written.
    const QList<int> cols = shownColumns();
    const bool grouped = proxy_->groupColumn() >= 0;
    const auto& groups = proxy_->groups();
    auto sumsOf = [&](auto text) {
        QStringList out;
        bool any = false;
        for (int c : cols) {
            out << text(c);
            any = any || !out.last().isEmpty();
        }
        return any ? out : QStringList();
    };
    std::vector<QStringList> groupSums;
    qint64 lines = 1;
    if (grouped) {
        for (int g = 0; g < int(groups.size()); ++g) {
            groupSums.push_back(sumsOf([&](int c) { return proxy_->groupFooter(g, c); }));
            lines += 1 + qint64(groups[g].rows.size()) + (groupSums.back().isEmpty() ? 0 : 1);
        }
    } else {
        lines += qint64(proxy_->shown().size());
    }
    QStringList totals = sumsOf([&](int c) { return proxy_->totalFooter(c); });
    // Under groups the last sums would read as one more group's footer.
    if (grouped && !totals.isEmpty() && totals.first().isEmpty())
        totals.first() = QStringLiteral("合计");
    if (!totals.isEmpty()) ++lines;
    if (lines > limits.rows) {
        error = XlsxTooManyRowsText(lines, limits.rows);
        return false;
    }

    QString tmpPath;
    if (!createBeside(folder, tmpPath, error)) return false;
    auto fail = [&](lxw_workbook* wb, const QString& why) {
        if (wb) lxw_workbook_free(wb);
        QFile::remove(tmpPath);
        error = why;
        return false;
    };

    lxw_workbook* wb = workbook_new(QFile::encodeName(tmpPath).constData());
    if (!wb) return fail(nullptr, XlsxErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    if (!ws || !bold) return fail(wb, XlsxErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    format_set_bold(bold);

    QStringList captions;
    for (int c : cols)
        captions << proxy_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    std::vector<int> widths(cols.size(), kMinWidth);
    lxw_row_t line = 0;
    QString why;  // the first refused cell stops the writing
    auto text = [&](int c, const QString& t, lxw_format* format, bool measured = true) {
        if (t.size() > limits.cellChars) {
            why = XlsxCellTooLongText(qint64(line) + 1, captions.value(c), t.size(),
                                      limits.cellChars);
            return false;
        }
        const lxw_error rc =
            worksheet_write_string(ws, line, lxw_col_t(c), t.toUtf8().constData(), format);
        if (rc != LXW_NO_ERROR) {
            why = rc == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED
                      ? XlsxCellTooLongText(qint64(line) + 1, captions.value(c), t.size(),
                                            limits.cellChars)
                      : XlsxErrorText(rc, 0);
            return false;
        }
        if (measured && widths[c] < kMaxWidth)
            widths[c] = std::max(widths[c], XlsxTextWidth(t) + 1);
        return true;
    };
    auto writeRow = [&](int src) {
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = model_->data(model_->index(src, cols[c]), Qt::EditRole);
            if (v.isNull() || !v.isValid()) continue;
            if (!isGridNumber(v)) {
                if (!text(c, db::Field(v).asString(), nullptr)) return false;
                continue;
            }
            const lxw_error rc =
                worksheet_write_number(ws, line, lxw_col_t(c), v.toDouble(), nullptr);
            if (rc != LXW_NO_ERROR) {
                why = XlsxErrorText(rc, 0);
                return false;
            }
            // The sheet shows at most 11 characters of a number in general format.
            if (widths[c] < 12)
                widths[c] =
                    std::max(widths[c], std::min(int(db::Field(v).asString().size()), 11) + 1);
        }
        ++line;
        return true;
    };
    auto writeSums = [&](const QStringList& sums) {
        if (sums.isEmpty()) return true;
        for (int c = 0; c < sums.size(); ++c)
            if (!sums[c].isEmpty() && !text(c, sums[c], bold)) return false;
        ++line;
        return true;
    };

    bool ok = true;
    for (int c = 0; ok && c < cols.size(); ++c) ok = text(c, captions[c], bold);
    ++line;
    if (grouped) {
        const QString caption =
            proxy_->headerData(proxy_->groupColumn(), Qt::Horizontal, Qt::DisplayRole).toString();
        for (int g = 0; ok && g < int(groups.size()); ++g) {
            // A heading runs on over the empty cells beside it: it sets no width.
            ok = text(0, caption + QStringLiteral(" : ") + groups[g].value, bold, false);
            ++line;
            for (auto r = groups[g].rows.begin(); ok && r != groups[g].rows.end(); ++r)
                ok = writeRow(*r);
            ok = ok && writeSums(groupSums[g]);
        }
    } else {
        for (auto r = proxy_->shown().begin(); ok && r != proxy_->shown().end(); ++r)
            ok = writeRow(*r);
    }
    ok = ok && writeSums(totals);
    for (int c = 0; ok && c < cols.size(); ++c) {
        const lxw_error rc = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c),
                                                  std::min(widths[c], kMaxWidth), nullptr);
        if (rc != LXW_NO_ERROR) {
            why = XlsxErrorText(rc, 0);
            ok = false;
        }
    }
    if (!ok) return fail(wb, why);

    errno = 0;
    const lxw_error rc = workbook_close(wb);  // frees the workbook in every case
    const int sysError = errno;
    if (rc != LXW_NO_ERROR) return fail(nullptr, XlsxErrorText(rc, sysError));
    if (!CheckXlsxParts(tmpPath, error)) {
        // A part cut short by a failed write whose errno is still there.
        if (sysError == ENOSPC || sysError == EDQUOT || sysError == EFBIG)
            error = FileErrorText(sysError);
        return fail(nullptr, error);
    }
    // A temporary file is the owner's only; the export is an ordinary document.
    QFile::setPermissions(tmpPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(tmpPath).constData(),
                    QFile::encodeName(targetPath).constData()) != 0)
        return fail(nullptr, FileErrorText(errno));
    return true;
}
