/*
 * Parses and formats texts, asks for file names, fills and sorts string grids and places MDI
 * windows on behalf of the program's forms. The grid functions come in pairs: one changes a plain
 * GridTable, the other lets it work on a copy of the grid's table and puts that back only on
 * success, so a failure leaves the grid as it was. The MDI functions wrap a form in a MdiFormFrame
 * unless it is a sub-window already, and MdiChildForm undoes that step. From the file dialogs an
 * empty name means that nothing was chosen.
 */
#include "core/PubFun.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "core/DateModel.h"
#include "core/MdiArrange.h"
#include "core/Rounding.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/Gbk.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StringGrid.h"

namespace {

// Integer conversion as the program's texts were always read: leading blanks,
// an optional sign, decimal digits or "$"/"0x" hex, nothing after.
bool textToInt(const QString& s, int& out) {
    int i = 0;
    const int n = int(s.size());
    while (i < n && s[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n) return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9') {
            d = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            d = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            d = c - u'A' + 10;
        }
        if (d < 0 || d >= base) return false;
        v = v * base + d;
        // Stopping here keeps a long digit string from overflowing v. 2^31 itself passes, as
        // "-2147483648" needs it; without the minus the range check below refuses it.
        if (v > (qint64(1) << 31)) return false;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = int(v);
    return true;
}

// A number as the grid's number columns are read; false for anything else.
bool textToDouble(const QString& s, double& out) {
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool isExistingFile(const QString& path) {
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && !fi.isDir();
}

const QString kWarningTitle = QStringLiteral("警告");
const QString kConfirmTitle = QStringLiteral("确认");

// Frame of a form that is not itself a sub-window: a form that closes itself
// (WA_DeleteOnClose) takes its frame with it.
class MdiFormFrame : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
    QObject* form_ = nullptr;

protected:
    // When the form is destroyed, Qt reports it as a removed child. Only its address is compared,
    // since the object is already being torn down, and deleteLater lets the event finish before
    // the frame goes.
    void childEvent(QChildEvent* event) override {
        QMdiSubWindow::childEvent(event);
        if (event->type() == QEvent::ChildRemoved && event->child() == form_) deleteLater();
    }
};

}  // namespace

// ---- Texts

QString SplitFirst(QString& text, const QString& separator) {
    // "a,b,c" with "," returns "a" and leaves "b,c". Without the separator the whole text is
    // returned and text is left empty, so a loop can run until it is empty. An empty separator
    // counts as not found, since indexOf would find it at 0.
    const int p = separator.isEmpty() ? -1 : int(text.indexOf(separator));
    if (p < 0) {
        const QString all = text;
        text.clear();
        return all;
    }
    const QString head = text.left(p);
    text.remove(0, p + 1);
    return head;
}

// Overlaps count: "aaa" holds "aa" twice. Near the end mid() gives a shorter piece, which cannot
// match. An empty part matches at each position, giving the text's length.
int CountSubStr(const QString& text, const QString& part) {
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (QStringView(text).mid(i, part.size()) == part) ++count;
    }
    return count;
}

bool IsAllDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        // Tests for ASCII digits; QChar::isDigit would also let full-width digits through.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

// days stays empty for anything but a four-character year with a month from 1 to 12. February has
// 29 days in 2024 and 2000, 28 in 1900.
void DaysInMonth(const QString& year, const QString& month, QString& days) {
    days.clear();
    int y = 0, m = 0;
    if (!textToInt(year, y) || !textToInt(month, m)) return;
    if (year.size() != 4 || month.size() > 2 || m < 1 || m > 12) return;
    switch (m) {
        case 2:
            days = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? QStringLiteral("29")
                                                                : QStringLiteral("28");
            break;
        case 4:
        case 6:
        case 9:
        case 11:
            days = QStringLiteral("30");
            break;
        default:
            days = QStringLiteral("31");
    }
}

// ---- Files

bool CopyFileForce(const QString& source, const QString& target, int failIfExists, QString& error) {
    const QString folder = QFileInfo(target).absolutePath();
    // A folder that cannot be made shows up as the copy's own error.
    if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
    QString why;
    // Only the value 1 asks the copy to fail on an existing target; any other number does not. The
    // true that prepareDb passes arrives here as 1.
    if (!CopyFileSafe(source, target, failIfExists == 1, why)) {
        error = why;
        return false;
    }
    return true;
}

QString QuvanIniPath() {
    return QvModel ? QvModel->ProgramFolder() + QStringLiteral("Quvan.ini") : QString();
}

void IniReadString(const QString& file, const QString& section, const QString& key,
                   QString& value) {
    value.clear();
    value = IniRead(file, section, key, QString());
}

bool IniWriteString(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    return IniWrite(file, section, key, value);
}

// fileName is set in the last line alone, so cancelling, a blank name and a refused overwrite all
// leave it empty. ext comes without its dot: "xls" gives the filter ".xls|*.xls".
void AskSaveFileName(const QString& ext, const QString& title, const QString& defaultName,
                     QString& fileName, QWidget* parent) {
    fileName.clear();
    const QString dotExt = QLatin1Char('.') + ext;
    const ui::Answer a =
        ui::FileDialog(parent, ui::PromptKind::SaveFile, title,
                       dotExt + QStringLiteral("|*.") + ext, {}, defaultName + dotExt);
    if (!a.yes) return;
    QString name = TrimBlanks(a.path);
    if (name.isEmpty()) {
        ui::WarningYes(parent, kWarningTitle, QStringLiteral("请选择保存的文件名"));
        return;
    }
    // The extension runs from the last dot of the file's own name.
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // "/a.b/list" has its last dot before the last slash and so no extension; "list" has neither
    // (-1 > -1 is false). Both get dotExt appended, while with "xls" asked for "list.txt" becomes
    // "list.xls" and, case being compared, so does "list.XLS".
    const bool hasExt = dot > int(name.lastIndexOf(QLatin1Char('/')));
    if (!hasExt) {
        name += dotExt;
    } else if (name.mid(dot) != dotExt) {
        name = name.left(dot) + dotExt;
    }
    if (isExistingFile(name)) {
        const QString question = QStringLiteral("文件:\"") + name +
                                 QStringLiteral("\"已经存在！\n要覆盖该文件请按“yes”");
        if (!ui::Question(parent, kConfirmTitle, question, ui::Default::No)) return;
        // The old file stays until the caller's new one is complete.
    }
    fileName = name;
}

void AskOpenFileName(const QString& filterOrExt, const QString& title, QString& fileName,
                     QWidget* parent) {
    fileName.clear();
    QString filter;
    if (!filterOrExt.isEmpty()) {
        filter = filterOrExt.contains(QLatin1Char('|'))
                     ? filterOrExt
                     : QLatin1Char('.') + filterOrExt + QStringLiteral("|*.") + filterOrExt;
    }
    const ui::Answer a = ui::FileDialog(parent, ui::PromptKind::OpenFile, title, filter);
    if (!a.yes) return;
    const QString name = TrimBlanks(a.path);
    if (!isExistingFile(name)) {
        ui::WarningYes(parent, kWarningTitle, QStringLiteral("该文件不存在！"));
        return;
    }
    fileName = name;
}

// ---- Controls

void SelectComboItem(QComboBox* combo, const QString& text) {
    if (!combo) return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

bool SetDatePickerFromText(QDateTimeEdit* picker, const QString& text) {
    if (!picker) return false;
    // Lengths and positions count GBK bytes: "2024年03月15" is 12, not 10. A
    // part holding a byte of a Chinese character is no number.
    const QString bytes = QString::fromLatin1(ToGbk(text));
    // "20240315" is read at 0, 4 and 6, "2024-03-15" at 0, 5 and 8, whatever the separators are.
    // Since textToInt skips leading blanks, "2024- 3- 5" works too. On any failure the picker
    // keeps its date.
    QString y, m, d;
    if (bytes.size() == 8) {
        y = bytes.mid(0, 4);
        m = bytes.mid(4, 2);
        d = bytes.mid(6, 2);
    } else if (bytes.size() == 10) {
        y = bytes.mid(0, 4);
        m = bytes.mid(5, 2);
        d = bytes.mid(8, 2);
    } else {
        return false;
    }
    int year = 0, month = 0, day = 0;
    if (!textToInt(y, year) || !textToInt(m, month) || !textToInt(d, day)) return false;
    const QDate date(year, month, day);
    if (!date.isValid()) return false;
    picker->setDate(date);
    return true;
}

// ---- String grids

bool FillTableFromSql(db::Query& query, GridTable& table, int fieldCount, const QString& sql,
                      const db::Params& params) {
    query.close();
    query.setSql(sql);
    query.setParams(params);
    QString error;
    if (!query.open(error)) return false;  // the caller's list stays as it was

    // One column more than the fields, for the row number in column 0. With 3 fields a table of 2
    // columns grows to 4, while one of 6 stays at 6 and gets empty cells at the end of each row.
    const int cols = std::max(table.colCount(), fieldCount + 1);
    while (table.titles.size() < cols) table.titles << QString();
    table.rows.clear();
    query.first();
    // No records still give one row, blank throughout, number included; DeleteTableRow leaves the
    // same when the last row goes.
    if (query.eof()) table.rows.push_back(QStringList());
    for (int i = 1; !query.eof(); ++i, query.next()) {
        QStringList row{QString::number(i)};
        for (int f = 0; f < fieldCount; ++f) row << query.field(f).asString();
        table.rows.push_back(row);
    }
    for (QStringList& row : table.rows) {
        while (row.size() < cols) row << QString();
    }
    query.close();
    return true;
}

void FillGridFromSql(db::Query& query, TStringGrid* grid, int fieldCount, const QString& sql,
                     const db::Params& params) {
    if (!grid) return;
    GridTable table = grid->Table();
    if (!FillTableFromSql(query, table, fieldCount, sql, params)) return;  // nothing is shown
    if (grid->ColCount() < table.colCount()) grid->SetColCount(table.colCount());
    grid->SetTable(table);
}

void DeleteTableRow(GridTable& table, int row) {
    // Rows count from 1, below the titles, so row r is rows[r - 1].
    if (row < 1 || row > int(table.rows.size())) return;
    if (table.rows.size() == 1) {
        for (QString& cell : table.rows[0]) cell.clear();
        return;
    }
    table.rows.erase(table.rows.begin() + (row - 1));
    // The rows that moved up get new numbers: after deleting row 2 of 4, the old 3 and 4 become 2
    // and 3.
    for (int r = row; r <= int(table.rows.size()); ++r) {
        if (!table.rows[size_t(r - 1)].isEmpty()) table.rows[size_t(r - 1)][0] = QString::number(r);
    }
}

void DeleteGridRow(TStringGrid* grid, int row) {
    if (!grid || row < 1 || row >= grid->RowCount()) return;
    GridTable table = grid->Table();
    DeleteTableRow(table, row);
    grid->SetTable(table);
}

bool SortTableByColumn(GridTable& table, int col, QString* error) {
    const int count = int(table.rows.size());
    if (col < 1 || col >= table.colCount() || count < 1) return true;
    // A title ending in a blank marks a text column, compared by CompareGbk; any other column must
    // hold numbers, and an empty cell there stops the sort too.
    const bool asText = table.titles[col].endsWith(QLatin1Char(' '));

    // Keys first: a cell that is no number stops here, before anything moves.
    std::vector<QString> textKeys;
    std::vector<double> numberKeys;
    for (int r = 1; r <= count; ++r) {
        const QString cell = table.cell(col, r);
        if (asText) {
            textKeys.push_back(cell);
            continue;
        }
        double v = 0;
        if (!textToDouble(cell, v)) {
            if (error) *error = QStringLiteral("'%1'不是有效的浮点数").arg(cell);
            return false;
        }
        numberKeys.push_back(v);
    }
    auto less = [&](int a, int b) {
        return asText ? CompareGbk(textKeys[a], textKeys[b]) < 0 : numberKeys[a] < numberKeys[b];
    };
    // The direction comes from the present first and last rows, so sorting the same column again
    // turns it round: 1, 2, 3 has 1 < 3 and becomes 3, 2, 1, which then goes back. Equal ends sort
    // ascending.
    const bool descending = less(0, count - 1);

    // Selection sort on positions: a later key wins only when strictly smaller.
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    auto keyLess = [&](int i, int j) { return less(order[i], order[j]); };
    for (int i = 0; i + 1 < count; ++i) {
        int min = i;
        for (int j = i + 1; j < count; ++j) {
            if (keyLess(j, min)) min = j;
        }
        // The swap can reorder equal keys: 2a, 2b, 1 becomes 1, 2b, 2a. Another sort algorithm
        // could order ties differently.
        if (min != i) std::swap(order[i], order[min]);
    }

    // Column 0 keeps numbering the rows from the top.
    const std::vector<QStringList> work = table.rows;
    for (int i = 0; i < count; ++i) {
        // Rows are read from the copy, as the targets are overwritten on the way. Descending walks
        // order from its end: with 3 rows, i = 0 takes order[2].
        const QStringList& src = work[size_t(order[descending ? count - 1 - i : i])];
        QStringList& dst = table.rows[size_t(i)];
        for (int c = 1; c < table.colCount(); ++c) {
            if (c < dst.size()) dst[c] = c < src.size() ? src[c] : QString();
        }
    }
    return true;
}

bool SortGridByColumn(TStringGrid* grid, int col, QString* error) {
    if (!grid || col < 1 || col >= grid->ColCount() || grid->RowCount() < 2) return true;
    GridTable table = grid->Table();
    if (!SortTableByColumn(table, col, error)) return false;
    grid->SetTable(table);
    return true;
}

// ---- MDI children

QMdiArea* MainMdiArea() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(w);
        if (!main) continue;
        if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) return area;
        if (auto* area = main->findChild<QMdiArea*>()) return area;
    }
    return nullptr;
}

namespace pubfun_detail {

// A frame may have lost its form and be waiting for deletion, so callers test the result for null.
QWidget* MdiChildForm(QMdiSubWindow* child) {
    if (!child) return nullptr;
    if (dynamic_cast<MdiFormFrame*>(child)) return child->widget();
    return child;
}

QMdiSubWindow* FindMdiChild(QMdiArea* area, const std::type_info& type) {
    if (!area) return nullptr;
    // StackingOrder lists the back window first, hence the reverse walk. typeid matches the exact
    // class: a form of a derived class is not found.
    const QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = list.crbegin(); it != list.crend(); ++it) {  // front first
        QWidget* form = MdiChildForm(*it);
        if (form && typeid(*form) == type) return *it;
    }
    return nullptr;
}

void BringMdiChildToFront(QMdiArea* area, QMdiSubWindow* child) {
    if (child->isMinimized()) {
        child->showNormal();
    } else {
        // show() must not activate by itself; setActiveSubWindow does that below.
        child->setAttribute(Qt::WA_ShowWithoutActivating, true);
        child->show();
        child->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    if (child->isHidden()) child->setVisible(true);
    child->raise();
    area->setActiveSubWindow(child);
    // Comes last, since activation itself moves the focus.
    if (QWidget* form = MdiChildForm(child)) form->setFocus();
}

QMdiSubWindow* AddMdiChild(QMdiArea* area, QWidget* form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The area sizes a new child by its size hint; a form keeps the size it was given.
    const bool sized = form->testAttribute(Qt::WA_Resized);
    const QSize size = form->size();
    // A form that is a sub-window already goes in directly; any other gets a frame, with form_ set
    // so that childEvent can recognise it. Form and frame both delete themselves on close.
    QMdiSubWindow* child = qobject_cast<QMdiSubWindow*>(form);
    if (child) {
        area->addSubWindow(child);
    } else {
        auto* frame = new MdiFormFrame;
        frame->setWidget(form);
        frame->form_ = form;
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // Its buttons from the start: a frame changed once shown keeps drawing the old ones.
        area->addSubWindow(frame,
                           WantsFixedMdiFrame(form) ? FixedMdiFrameFlags() : Qt::WindowFlags());
        child = frame;
    }
    child->show();
    // Normal size, yet still the active child (a state without WindowActive
    // deactivates it). Leaving a maximised state hides the child for a moment,
    // which moves its focus on to the next control: it keeps the one it opened on.
    QWidget* first = child->focusWidget();
    const Qt::WindowStates state = child->windowState();
    const Qt::WindowStates normal =
        state & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state != normal) {
        child->setWindowState(normal);
        if (first && child->isAncestorOf(first) && first->isVisible() && first->isEnabled())
            first->setFocus(Qt::OtherFocusReason);
    }
    if (sized) {
        // The remembered size is the form's own, so a frame adds its borders and title bar: 400 x
        // 300 with margins of 4, 30, 4 and 4 would become 408 x 334.
        const QMargins m = child == form ? QMargins() : child->contentsMargins();
        child->resize(size.grownBy(m));
    }
    // Never larger than the area, so every control stays reachable.
    const QSize room = area->viewport()->size();
    // An area not yet laid out can have an empty viewport, which would shrink the child to
    // nothing. This comes before the placing, which uses the final height.
    if (room.isValid() && !room.isEmpty()) child->resize(child->size().boundedTo(room));
    // The first window at its own place; later ones never over an open one.
    PlaceNewMdiChild(area, child, QPoint(child->x(), child->height() <= 500 ? 50 : 0));
    return child;
}

}  // namespace pubfun_detail

QString TrimBlanks(const QString& s) {
    // Cuts tabs, line breaks and other control characters along with spaces, but not the
    // full-width blank U+3000, which trimmed() would remove.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return s.mid(b, e - b);
}

QString SumFooterText(double sum) {
    const double r = RoundTo2(sum);
    QString digits = QString::number(std::fabs(r), 'f', 2);
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    // The point stops the loop above, so 100.00 becomes "100." and then "100", keeping its own
    // zeros; 1234.50 gives "1234.5".
    if (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
    return (r < 0 ? QStringLiteral("合计:-￥") : QStringLiteral("合计:￥")) + digits;
}

void InitFormsResources() {
    static bool done = false;
    if (done) return;
    done = true;
    // Resources in a static library may not register by themselves without this macro, which has
    // to be used outside any namespace.
    Q_INIT_RESOURCE(forms);
}
