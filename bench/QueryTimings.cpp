// The journal query over the whole range into its grid, its workbook export
// of every row, and the asset query into its grouped grid, each through its
// window shown, against the raw statement or the raw workbook writer; the
// asset query also against the same rows in a plain table shown.

#include <xlsxwriter.h>

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <memory>
#include <string>
#include <variant>

#include "bench/Book.h"
#include "bench/RawDb.h"
#include "bench/Report.h"
#include "bench/Timings.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompter.h"
#include "reports/QueryAssetsFrm.h"
#include "reports/QuerySeqFrm.h"

namespace bench {

namespace {

// A workbook's cells held in memory: numbers, texts (UTF-8) or nothing.
using Cell = std::variant<std::monostate, double, std::string>;
// The shown grid boiled down to what a writer needs. Each row has one cell per caption, in the
// same column order. The footer holds one string per column, and an empty string there means that
// no cell is written.
struct Sheet {
    std::vector<std::string> captions;
    std::vector<std::vector<Cell>> rows;
    std::vector<std::string> footer;
};

// The cells the grid shows, taken once (untimed) as the export writes them.
Sheet SheetOfGrid(const TDataGrid& grid, const db::Query& q) {
    Sheet s;
    // Walks the visual positions and maps each to its model column, so moved columns keep their
    // place on screen. If model column 2 stands first, cols begins with 2.
    QList<int> cols;  // logical, in display order, as the export takes them
    const QHeaderView* h = grid.horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v))) cols << h->logicalIndex(v);
    for (int c : cols)
        s.captions.push_back(
            grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    // The captions come from the grid's model but the values from the query by record number, so a
    // logical column index must mean the same field in both.
    for (int r = 0; r < q.recordCount(); ++r) {
        std::vector<Cell> row;
        for (int c : cols) {
            const QVariant v = q.value(r, c);
            // A null stays an empty variant, which the raw writer skips. Integers are widened to
            // double, the numeric type a worksheet cell takes, and the remaining types become text
            // through db::Field.
            if (v.isNull() || !v.isValid())
                row.emplace_back();
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
                row.emplace_back(v.toDouble());
            else
                row.emplace_back(db::Field(v).asString().toStdString());
        }
        s.rows.push_back(std::move(row));
    }
    // With no shown column the footer stays empty, hence the test before index 0 is used.
    s.footer.assign(cols.size(), std::string());
    if (!s.footer.empty()) s.footer[0] = "合计";
    return s;
}

void WriteSheetRaw(const Sheet& s, const QString& file) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb) Die(QStringLiteral("workbook_new"));
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_row_t line = 0;
    for (size_t c = 0; c < s.captions.size(); ++c) {
        worksheet_write_string(ws, line, lxw_col_t(c), s.captions[c].c_str(), bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
    }
    ++line;
    for (const auto& row : s.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            // An empty cell matches neither type and is left unwritten, but it still counts as a
            // column, so the cells after it keep their position.
            if (const double* d = std::get_if<double>(&row[c]))
                worksheet_write_number(ws, line, lxw_col_t(c), *d, nullptr);
            else if (const std::string* t = std::get_if<std::string>(&row[c]))
                worksheet_write_string(ws, line, lxw_col_t(c), t->c_str(), nullptr);
        }
        ++line;
    }
    for (size_t c = 0; c < s.footer.size(); ++c)
        if (!s.footer[c].empty())
            worksheet_write_string(ws, line, lxw_col_t(c), s.footer[c].c_str(), bold);
    // The library assembles and writes the file here, so this call belongs to the measured work
    // and is where a write error shows. It also frees the workbook with its sheet and format, none
    // of which may be used afterwards.
    if (workbook_close(wb) != LXW_NO_ERROR) Die(QStringLiteral("workbook_close"));
}

// Runs the events until none is left, those posted meanwhile included (the
// grid's widths from the contents, the repaint they ask for), so that no part
// of one side's work is left to the other side's measurement.
void Settle() { QCoreApplication::processEvents(QEventLoop::AllEvents, 10000); }

// The plain floor of a list on screen: rows of variants under captions, shown
// by a QTableView with its default delegate, nothing sized, grouped or summed.
class PlainRows : public QAbstractTableModel {
public:
    // Takes over the rows and swaps in the columns and captions in the same reset, because the
    // counts and the cell lookup read them together. Each row must reach at least to the largest
    // index in columns.
    void setRows(std::vector<std::vector<QVariant>> rows, const std::vector<int>& columns,
                 const QStringList& captions) {
        beginResetModel();
        rows_ = std::move(rows);
        columns_ = columns;
        captions_ = captions;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent means a cell is asked for its children. A flat table has none, so the
        // answer is 0.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    QVariant data(const QModelIndex& i, int role) const override {
        // Other roles get an empty variant, so the delegate falls back to its own font, colours
        // and alignment.
        if (role != Qt::DisplayRole || !i.isValid()) return {};
        // Translates the view's column to the stored one. With columns_ {0, 3}, view column 1
        // reads value 3 of the row. Bounds are not tested, so the index must come from this
        // model's current state.
        return rows_[i.row()][columns_[i.column()]];
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // value() gives an empty string for a section beyond the captions instead of failing. Rows
        // are numbered from 1.
        return o == Qt::Horizontal ? QVariant(captions_.value(section)) : QVariant(section + 1);
    }

private:
    std::vector<std::vector<QVariant>> rows_;
    std::vector<int> columns_;
    QStringList captions_;
};

}  // namespace

// Runs three comparisons in a row: the journal list, its export while that window is still open,
// then the asset list. The windows fill the queries of the book's model, and the raw side takes
// its statement text from those same queries, so both sides run the same SQL.
void TimeQueries(Book& book, RawDb& raw, ui::ScriptedPrompter& prompts, const Size& size) {
    TQvModel& m = book.model();
    const QString from = QString::fromLatin1(kFirstDay), to = QString::fromLatin1(kLastDay);

    // ---- The journal query, shown, over the whole range.
    auto form = std::make_unique<TQuerySeqForm>();
    form->resize(1100, 700);
    form->show();
    QCoreApplication::processEvents();
    form->DTBeginDate->setDate(QDate::fromString(from, Qt::ISODate));
    form->DTEndDate->setDate(QDate::fromString(to, Qt::ISODate));
    form->SpSelectClick();
    // The count from this first, untimed run is the reference that each later repetition must
    // reproduce.
    const int rows = m.ADQryPaymentSeq.recordCount();
    RawStatement floor(raw.handle(), m.ADQryPaymentSeq.sql());
    // One binding serves all repetitions, since resetting a statement keeps its bound values.
    floor.bind({{QStringLiteral(":date_from"), from},
                {QStringLiteral(":date_to"), to},
                {QStringLiteral(":status"), qlonglong(0)}});
    // Both sides must list the same number of rows, and at least as many as the size promises. If
    // size.rows is 1000, a count of 900 on both sides still ends the run.
    if (floor.stepAll() != rows || rows < size.rows)
        Die(QStringLiteral("the journal query lists %1 rows").arg(rows));
    Samples ours, raws, layer;
    const QString statement = m.ADQryPaymentSeq.sql();
    const db::Params params{{QStringLiteral(":date_from"), from},
                            {QStringLiteral(":date_to"), to},
                            {QStringLiteral(":status"), qlonglong(0)}};
    // Repetition -1 warms up both sides and is not recorded. With listReps 4 the loop runs five
    // times and keeps four samples. Since -1 % 2 is not 0, the floor goes first in the warm-up and
    // ours goes first in repetition 0.
    for (int rep = -1; rep < size.listReps; ++rep) {
        // Times the statement through the program's query layer alone, without the window, on a
        // separate query object so that the grid's own rows stay untouched.
        if (rep >= 0)
            layer.add(timeMs([&] {
                QString error;
                if (!OpenSql(m.AdQuery2, statement, error, params)) Die(error);
            }));
        m.AdQuery2.close();
        // The row count is compared after the clock has stopped, so the check adds nothing to the
        // sample.
        auto o = [&] {
            const double t = timeMs([&] {
                form->SpSelectClick();
                QCoreApplication::processEvents();  // the grid painted
            });
            if (m.ADQryPaymentSeq.recordCount() != rows) Die(QStringLiteral("rows differ"));
            if (rep >= 0) ours.add(t);
        };
        auto f = [&] {
            const double t = timeMs([&] { floor.stepAll(); });
            if (rep >= 0) raws.add(t);
        };
        Alternate(rep, o, f);
    }
    // The journal passes if our median is at most 1.5 times the floor's. A median of 12 ms against
    // 10 ms gives 1.20. The info line reuses the same floor samples.
    AddLine(QStringLiteral("journal query: whole range, shown"), size.name, ours, raws, 1.5);
    AddLine(QStringLiteral("  info: its statement via db::Query"), size.name, layer, raws, 0);

    // ---- Its export of every row, through the window's command.
    const QString file = book.folder() + QStringLiteral("journal.xlsx");
    const QString rawFile = book.folder() + QStringLiteral("journal-raw.xlsx");
    // Must be taken while the window is open and its query still holds the rows, since it reads
    // both.
    const Sheet sheet = SheetOfGrid(*form->DBGridAssetsAll, m.ADQryPaymentSeq);
    Samples exports, writer;
    // Half the list repetitions, but never fewer than three: 20 gives 10, and 5 gives 3 because 5
    // / 2 is 2.
    const int exportReps = std::max(3, size.listReps / 2);
    for (int rep = -1; rep < exportReps; ++rep) {
        auto o = [&] {
            QFile::remove(file);  // no question to overwrite it
            // The path is queued anew before each click and outside the timed part.
            prompts.clear();
            prompts.answerPath(file);
            const double t = timeMs([&] { form->SpSaveExcelClick(); });
            // Success is recognised by the wording of the last prompt, so this text has to follow
            // the window's message if that changes.
            if (prompts.texts().isEmpty() ||
                !prompts.texts().last().contains(QStringLiteral("保存成功")))
                Die(QStringLiteral("the export failed: ") + prompts.texts().join('|'));
            if (rep >= 0) exports.add(t);
        };
        auto f = [&] {
            const double t = timeMs([&] { WriteSheetRaw(sheet, rawFile); });
            if (rep >= 0) writer.add(t);
        };
        Alternate(rep, o, f);
    }
    AddLine(QStringLiteral("journal query: workbook export"), size.name, exports, writer, 1.3);
    form->close();
    form.reset();
    // Lets the events posted by closing run now, so that they do not fall into the asset
    // measurements.
    QCoreApplication::processEvents();

    // ---- The asset query into its grouped grid.
    auto assets = std::make_unique<TQueryAssetsForm>();
    assets->resize(1100, 700);
    assets->show();
    QCoreApplication::processEvents();
    // Read without a click before it: the asset query has to be open once its window is shown. A
    // count of 0 ends the run below.
    const int assetRows = m.ADQryAssetsAll.recordCount();
    RawStatement assetFloor(raw.handle(), m.ADQryAssetsAll.sql());
    if (assetFloor.stepAll() != assetRows || assetRows == 0)
        Die(QStringLiteral("the asset query lists %1 rows").arg(assetRows));
    // The same rows and shown columns in a plain table of the same size.
    std::vector<int> shownColumns;
    QStringList captions;
    {
        const TDataGrid& grid = *assets->DBGridAssetsAll;
        const QHeaderView* h = grid.horizontalHeader();
        // Visible columns in screen order again. The indices are later applied to raw rows, so
        // they also have to match the column order of the statement.
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (h->isSectionHidden(c)) continue;
            shownColumns.push_back(c);
            captions << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    // Declared before the view, so the view is destroyed first and never outlives its model.
    PlainRows plainRows;
    QTableView plain;
    plain.setModel(&plainRows);
    plain.resize(1100, 700);
    plain.show();
    QCoreApplication::processEvents();
    Samples aOurs, aRaws, aPlain;
    for (int rep = -1; rep < size.statReps; ++rep) {
        auto o = [&] {
            const double t = timeMs([&] {
                assets->SpSelectClick();
                Settle();
            });
            if (m.ADQryAssetsAll.recordCount() != assetRows) Die(QStringLiteral("asset rows"));
            if (rep >= 0) aOurs.add(t);
        };
        // Yields two samples per repetition: the bare stepping of the statement, and the same
        // statement read into variants, put in the plain table and painted.
        auto f = [&] {
            const double t = timeMs([&] { assetFloor.stepAll(); });
            if (rep >= 0) aRaws.add(t);
            const double tp = timeMs([&] {
                plainRows.setRows(assetFloor.stepRows(), shownColumns, captions);
                Settle();
            });
            if (plainRows.rowCount() != assetRows) Die(QStringLiteral("plain asset rows"));
            if (rep >= 0) aPlain.add(tp);
        };
        Alternate(rep, o, f);
    }
    // Our samples appear on both lines, once against the bare statement and once against the plain
    // table.
    AddLine(QStringLiteral("asset query: grouped, shown (%1 rows)").arg(assetRows), size.name,
            aOurs, aRaws, 1.5);
    AddLine(QStringLiteral("  info: against a plain table shown"), size.name, aOurs, aPlain, 1.5);
    assets->close();
    assets.reset();
    QCoreApplication::processEvents();
}

}  // namespace bench
