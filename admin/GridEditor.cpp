#include "admin/GridEditor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QRegularExpressionValidator>
#include <QValidator>
#include <algorithm>

#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "platform/sys/Gbk.h"
#include "platform/db/Connection.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StringGrid.h"

namespace gridedit {

namespace {
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                f_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> f_;
};
}  // namespace

void OnEnterKey(QWidget* w, std::function<void()> f) {
    w->installEventFilter(new EnterFilter(w, std::move(f)));
}

void DigitsOnly(QLineEdit* edit) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

namespace {

// Refuses a character code page 936 cannot hold: a password is enciphered as
// those bytes, and such a character would become '?', a password the member
// could never type again.
class Code936Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        QByteArray bytes;
        return ToGbkExact(input, bytes) ? Acceptable : Invalid;
    }
};

}  // namespace

void Code936Only(QLineEdit* edit) { edit->setValidator(new Code936Validator(edit)); }

bool PasswordFits(const QString& password) {
    QByteArray bytes;
    return ToGbkExact(password, bytes) && bytes.size() <= 8;
}

QString PasswordTooLongText() { return QStringLiteral("密码不能超过8个字节，请重新输入密码！"); }

bool IsAdministrator() { return CurrentUserId == QLatin1String("100000"); }

QString KeyText(const QString& cell) {
    bool ok = false;
    const qlonglong v = cell.trimmed().toLongLong(&ok);
    return ok ? QString::number(v) : QString();
}

QString NoRowText() { return QStringLiteral("没有找到要修改的记录"); }

bool ExecOneRow(db::Query& query, const QString& sql, const db::Params& params, QString& error) {
    if (!ExecSql(query, sql, error, params)) return false;
    if (query.rowsAffected() != 1) {
        error = NoRowText();
        return false;
    }
    return true;
}

bool ExecMove(db::Query& query, const QString& first, const db::Params& firstParams,
              const QString& second, const db::Params& secondParams, QString& error) {
    db::Connection* c = query.connection();
    if (!c || !c->beginTransaction(error)) {
        if (!c) error = QStringLiteral("unable to open database");
        return false;
    }
    if (!ExecOneRow(query, first, firstParams, error) ||
        !ExecOneRow(query, second, secondParams, error) || !c->commit(error)) {
        c->rollback();
        return false;
    }
    return true;
}

bool CountRows(db::Query& query, const QString& sql, const db::Params& params, int& count,
               QString& error) {
    count = 0;
    if (!OpenSql(query, sql, error, params)) return false;
    count = query.eof() ? 0 : query.field(0).asInteger();
    query.close();
    return true;
}

bool RequireName(QLineEdit* edit, const QString& message) {
    if (!TrimBlanks(edit->text()).isEmpty()) return true;
    ui::WarningYes(edit->window(), QStringLiteral("警告"), message);
    edit->setFocus();
    return false;
}

int FindRow(const GridTable& table, const std::vector<std::pair<int, QString>>& key) {
    for (int r = 1; r <= int(table.rows.size()); ++r) {
        if (table.isBlank(r)) continue;
        bool all = true;
        for (const auto& [col, value] : key) all = all && table.cell(col, r).trimmed() == value;
        if (all) return r;
    }
    return 0;
}

}  // namespace gridedit

TGridEditorForm::TGridEditorForm(bool adminOnly, QWidget* parent)
    : QWidget(parent), adminOnly_(adminOnly) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    if (!Allowed()) {
        setEnabled(false);
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

bool TGridEditorForm::Allowed() const { return !adminOnly_ || gridedit::IsAdministrator(); }

void TGridEditorForm::InitGrid(TStringGrid* grid, const QStringList& titles,
                               const std::vector<int>& hidden, int stretch, const QString& hint) {
    grid_ = grid;
    grid->SetColCount(int(titles.size()));
    grid->SetRowCount(2);
    grid->SetTitles(titles);
    for (int c : hidden) grid->SetColWidth(c, -1);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setColumnWidth(0, 48);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    grid->setToolTip(hint);

    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int prev, int) {
        if (!quiet_ && row != prev) SelectionRule();
    });
    connect(grid, &QTableWidget::cellClicked, this, [this] {
        if (!quiet_) SelectionRule();
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!quiet_) RowDoubleClick();
    });
    connect(grid, &TStringGrid::titleMouseDown, this, &TGridEditorForm::TitleMouseDown);
}

int TGridEditorForm::CurrentDataRow() const {
    if (!grid_) return 0;
    const int row = grid_->Row();
    if (row < 1 || grid_->Cells(0, row).trimmed().isEmpty()) return 0;
    return row;
}

QString TGridEditorForm::CurrentCell(int col) const {
    const int row = CurrentDataRow();
    return row ? grid_->Cells(col, row).trimmed() : QString();
}

void TGridEditorForm::FillList(int fieldCount, const QString& sql, const db::Params& params) {
    quiet_ = true;
    FillGridFromSql(QvModel->AdQuery, grid_, fieldCount, sql, params);
    quiet_ = false;
    SelectDataRow(grid_->Row() < 1 ? 1 : grid_->Row());
}

void TGridEditorForm::SelectDataRow(int row) {
    quiet_ = true;
    if (row >= 1 && row < grid_->RowCount()) grid_->SetRow(row);
    quiet_ = false;
    SelectionRule();
}

void TGridEditorForm::TitleMouseDown(Qt::MouseButton button, int col) {
    if (!Allowed() || button != Qt::RightButton || col < 1 || grid_->RowCount() - 1 < 2) return;
    QString error;
    if (!SortGridByColumn(grid_, col, &error)) {
        ShowMsg(2, error);
        return;
    }
    // Another entry now stands in the current row: its values, not the old ones.
    SelectionRule();
}
