#pragma once
// General functions the windows share: text helpers, the settings file, file
// copies, the file dialogs with the program's checks, combo and date helpers,
// the string-grid functions of the list windows and the opening of MDI children.
// None of them throws; only the two file dialogs show messages themselves.

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <typeinfo>
#include <utility>

#include "platform/db/Query.h"

class QComboBox;
class QDateTimeEdit;
class QMdiArea;
class QWidget;
class TStringGrid;
struct GridTable;

// ---- Texts

// The part of text before the first separator; text loses that part and the
// separator's first character. Not found (or an empty separator): the whole
// text, and text becomes empty.
QString SplitFirst(QString& text, const QString& separator);
// Places where part occurs, overlaps included; an empty part counts every position.
int CountSubStr(const QString& text, const QString& part);
// True for a non-empty text of "0"-"9" only.
bool IsAllDigits(const QString& text);
// Blanks and control characters off both ends, as stored texts were trimmed
// when they were written (a full-width blank is kept).
QString TrimBlanks(const QString& text);
// The footer of a list of amounts: "合计:￥" and the sum rounded to cents with
// no trailing zeros and no grouping; a negative sum as "合计:-￥" and its
// absolute value.
QString SumFooterText(double sum);
// The pictures of the window layouts (a resource of the static core library).
void InitFormsResources();
// days := "28" .. "31" for a 4-character year and a month of 1 to 12 written
// in at most 2 characters; empty otherwise.
void DaysInMonth(const QString& year, const QString& month, QString& days);

// ---- Files

// Copies source to target, creating the target's folder first. failIfExists 1:
// refuse an existing target; any other value overwrites it. error is set only
// on failure, to the system's message.
bool CopyFileForce(const QString& source, const QString& target, int failIfExists, QString& error);

// The settings file: the program folder plus "Quvan.ini" (empty without a data module).
QString QuvanIniPath();
// value := the key's value, or empty when the file, section or key is missing.
void IniReadString(const QString& file, const QString& section, const QString& key, QString& value);
// Creates file, section and key as needed; false on any failure.
bool IniWriteString(const QString& file, const QString& section, const QString& key,
                    const QString& value);

// Save dialog for "*.<ext>"; fileName empty when nothing was chosen. The name
// gets exactly ".<ext>" as its extension, and an existing file is replaced
// only after the user agreed. The old file is left in place: the caller's
// writer replaces it once the new file is complete.
void AskSaveFileName(const QString& ext, const QString& title, const QString& defaultName,
                     QString& fileName, QWidget* parent = nullptr);
// Open dialog; filterOrExt is a whole filter ("desc|*.a;*.b") when it holds
// '|', otherwise an extension. fileName empty when cancelled or the file does
// not exist (after a warning).
void AskOpenFileName(const QString& filterOrExt, const QString& title, QString& fileName,
                     QWidget* parent = nullptr);

// ---- Controls

// Chooses the first entry whose text equals text exactly; none: index -1.
void SelectComboItem(QComboBox* combo, const QString& text);
// "yyyymmdd" or "yyyy?mm?dd" (lengths in GBK bytes); false (picker unchanged)
// for any other length, a part that is not a number or a date that does not exist.
bool SetDatePickerFromText(QDateTimeEdit* picker, const QString& text);

// ---- String grids (row 0 titles, column 0 row numbers)
// Each grid function has a table form that works on the texts alone.

// Runs the select on query and writes record i into data row i: column 0 the
// text of i, columns 1..fieldCount the fields by position as text (NULL empty,
// numbers in the general format); a narrower grid gets fieldCount + 1 columns.
// No record: one empty data row. A failing statement leaves the grid unchanged
// and shows nothing (the table form returns false). The query is closed afterwards.
bool FillTableFromSql(db::Query& query, GridTable& table, int fieldCount, const QString& sql,
                      const db::Params& params = {});
void FillGridFromSql(db::Query& query, TStringGrid* grid, int fieldCount, const QString& sql,
                     const db::Params& params = {});
// Removes one data row; the rows below move up and are renumbered. The only
// data row is emptied instead; row 0 and rows outside the grid are left alone.
void DeleteTableRow(GridTable& table, int row);
void DeleteGridRow(TStringGrid* grid, int row);
// Sorts the data rows by col: as GBK text when the title ends in a blank,
// otherwise as numbers. Descending when the first data row's value is less
// than the last one's, else ascending, so a second sort reverses. Column 0 is
// not touched. A number column with a cell that is not a number leaves the
// grid unchanged and returns false with the text for the general error report.
bool SortTableByColumn(GridTable& table, int col, QString* error = nullptr);
bool SortGridByColumn(TStringGrid* grid, int col, QString* error = nullptr);

// ---- MDI children

// The MDI area of the main window (the first top-level main window whose
// central widget is one); nullptr when there is none.
QMdiArea* MainMdiArea();

namespace pubfun_detail {
// The front-most child of the area whose form is exactly of type `type`.
QMdiSubWindow* FindMdiChild(QMdiArea* area, const std::type_info& type);
QWidget* MdiChildForm(QMdiSubWindow* child);
void BringMdiChildToFront(QMdiArea* area, QMdiSubWindow* child);
// Adds a new form to the area (deleted on close, as is its frame) and shows it.
QMdiSubWindow* AddMdiChild(QMdiArea* area, QWidget* form);
}  // namespace pubfun_detail

// At most one child per form class T (exactly T, not a class derived from it).
// An open one is restored or shown, brought to the front and focused; otherwise
// a new T(args...) is created without an owner (it frees itself when closed)
// and shown. form is set to the child either way; the result is the child, or
// nullptr when there is no MDI area. area nullptr: MainMdiArea().
template <class T, class... Args>
T* ShowMdiChild(QMdiArea* area, QPointer<T>& form, Args&&... args) {
    if (!area) area = MainMdiArea();
    if (!area) return nullptr;
    T* child = nullptr;
    if (QMdiSubWindow* open = pubfun_detail::FindMdiChild(area, typeid(T))) {
        child = static_cast<T*>(pubfun_detail::MdiChildForm(open));
        pubfun_detail::BringMdiChildToFront(area, open);
    } else {
        child = new T(std::forward<Args>(args)...);
        pubfun_detail::AddMdiChild(area, child);
    }
    form = child;
    return child;
}

template <class T, class... Args>
T* ShowMdiChild(QMdiArea* area, Args&&... args) {
    QPointer<T> form;
    return ShowMdiChild<T>(area, form, std::forward<Args>(args)...);
}
