#pragma once
// The shape the reference-data editors share: a read-only string grid with
// the row number in column 0 and hidden key columns, a right-click sort on the
// titles, an edit group used in add or modify mode and a selection rule that
// runs on every change of the current row, by mouse or keyboard.
//
// The statements of the editors run on the data module's AdQuery (QvModel).
// Every key and value is a bound parameter; key cells are read as integers.

#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "platform/db/Query.h"

class QLineEdit;
class TStringGrid;
struct GridTable;

namespace gridedit {

// The member who may open the administrator's editors.
bool IsAdministrator();

// A key cell as a whole number in decimal text; empty when the cell is empty
// or not a whole number (then no statement is built from it).
QString KeyText(const QString& cell);

// One statement that must change exactly one row. False with the driver's
// message, or with NoRowText() when it ran but changed nothing.
bool ExecOneRow(db::Query& query, const QString& sql, const db::Params& params, QString& error);
QString NoRowText();

// The two updates of a move, in one transaction: both or neither.
bool ExecMove(db::Query& query, const QString& first, const db::Params& firstParams,
              const QString& second, const db::Params& secondParams, QString& error);

// A usage count statement: false with the driver's message.
bool CountRows(db::Query& query, const QString& sql, const db::Params& params, int& count,
               QString& error);

// The name check of the editors: a name of blanks only counts as empty, so
// it gets the same warning (one Yes button) and the focus as an empty one.
bool RequireName(QLineEdit* edit, const QString& message);

// Runs f when Enter (either key) is pressed in w; the key goes no further.
void OnEnterKey(QWidget* w, std::function<void()> f);
// Lets w take only the digits 0-9 (Backspace and Enter still work).
void DigitsOnly(class QLineEdit* edit);
// Typing takes only characters code page 936 holds.
void Code936Only(class QLineEdit* edit);

// A login password is enciphered as one DES block: at most 8 bytes in code
// page 936 (a Chinese character takes two).
bool PasswordFits(const QString& password);
QString PasswordTooLongText();

// The first data row whose cells (trimmed) equal the given (column, value)
// pairs; 0 when none.
int FindRow(const GridTable& table, const std::vector<std::pair<int, QString>>& key);

}  // namespace gridedit

// An MDI child (deletes itself when closed). With adminOnly, a member other
// than the administrator gets a disabled window that closes at once, and
// every command of the subclass returns at once (Allowed()).
class TGridEditorForm : public QWidget {
    Q_OBJECT
public:
    TGridEditorForm(bool adminOnly, QWidget* parent);

protected:
    // Titles from column 0, the hidden columns (width -1), the column that
    // takes the remaining width, and the grid's hint.
    void InitGrid(TStringGrid* grid, const QStringList& titles, const std::vector<int>& hidden,
                  int stretch, const QString& hint);
    TStringGrid* Grid() const { return grid_; }
    // The current data row, 0 for the blank row (empty row number) or none.
    int CurrentDataRow() const;
    // A cell of the current row, trimmed.
    QString CurrentCell(int col) const;
    bool Allowed() const;

    // Fills the grid from the list statement and runs the selection rule.
    void FillList(int fieldCount, const QString& sql, const db::Params& params = {});
    void SelectDataRow(int row);  // makes row current (when it exists) and runs the rule

    // The window's selection rule and its double click.
    virtual void SelectionRule() = 0;
    virtual void RowDoubleClick() = 0;

private:
    void TitleMouseDown(Qt::MouseButton button, int col);

    TStringGrid* grid_ = nullptr;
    bool adminOnly_ = false;
    bool quiet_ = false;  // no rule while the program itself refills the grid
};
