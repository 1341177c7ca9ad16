/*
 * Edits the bank table and the order in which banks are shown. BankQueryToSg loads the grid,
 * BankSgClick derives the inputs and buttons from the selected row, and a double click or
 * SpAddClick opens the name for editing and sets FAddMode for SpSaveClick. Adding a bank and
 * moving one reload the whole list and then find the bank again by its id, because row numbers do
 * not survive a reload. Renaming and deleting change just the affected grid row.
 */
#include "admin/BankCfgFrm.h"

#include <QShowEvent>

#include "core/DateModel.h"
#include "core/MdiArrange.h"
#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StringGrid.h"
#include "ui_BankCfgFrm.h"

namespace {

// The numbers follow the order of the select list in BankQueryToSg; column 0 holds the running
// number.
enum Col { kColId = 1, kColName = 2, kColShowIndex = 3 };
constexpr int kFieldCount = 3;
constexpr qlonglong kFirstUserBank = 1000;  // below: system banks
// The counter GetNextSeqId draws new bank ids from.
constexpr int kSeqBank = 4;

// The id "999" is a system bank and "1000" a user bank. An empty id, as read when no row is
// selected, gives false, so callers need no separate test.
bool IsUserBank(const QString& id) { return !id.isEmpty() && id.toLongLong() >= kFirstUserBank; }

}  // namespace

TBankCfgForm::TBankCfgForm(QWidget* parent)
    : TGridEditorForm(true, parent), ui(std::make_unique<Ui::BankCfgForm>()) {
    ui->setupUi(this);
    AskFixedMdiFrame(this);
    setWindowTitle(QStringLiteral("银行配置"));
    ui->SpSelect->setText(QStringLiteral("查询"));
    ui->SpUp->setText(QStringLiteral("上"));
    ui->SpDown->setText(QStringLiteral("下"));
    ui->SpUp->setToolTip(QStringLiteral("修改显示顺序"));
    ui->SpDown->setToolTip(QStringLiteral("修改显示顺序"));
    ui->LHint->setText(
        QStringLiteral("您可以通过双击以上列表后,在下面的输入框修改名称,"
                       "点击右边按钮修改显示顺序"));
    ui->LHint->setStyleSheet(QStringLiteral("color: blue;"));
    ui->LName->setText(QStringLiteral("银行名称:"));
    ui->EName->setMaxLength(32);
    ui->SpAdd->setText(QStringLiteral("创建"));
    ui->SpSave->setText(QStringLiteral("保存"));
    ui->SpDel->setText(QStringLiteral("删除"));
    ui->SpOut->setText(QStringLiteral("返回"));

    // FormCreate
    InitGrid(ui->BankSg,
             {QStringLiteral("序号"), QStringLiteral("银行编号 "), QStringLiteral("银行名称 "),
              QStringLiteral("显示顺序")},
             {kColShowIndex}, kColName, QStringLiteral("请右键点击标题排序"));
    ui->BankSg->setColumnWidth(kColId, 100);
    FAddMode = false;
    // The name stays locked until a double click or 创建 opens it.
    ui->CM1->setEnabled(false);
    ui->SpSave->setEnabled(false);
    ui->SpDel->setEnabled(false);

    connect(ui->SpSelect, &QPushButton::clicked, this, &TBankCfgForm::SpSelectClick);
    connect(ui->SpAdd, &QPushButton::clicked, this, &TBankCfgForm::SpAddClick);
    connect(ui->SpSave, &QPushButton::clicked, this, &TBankCfgForm::SpSaveClick);
    connect(ui->SpDel, &QPushButton::clicked, this, &TBankCfgForm::SpDelClick);
    connect(ui->SpUp, &QPushButton::clicked, this, &TBankCfgForm::SpUpClick);
    connect(ui->SpDown, &QPushButton::clicked, this, &TBankCfgForm::SpDownClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &TBankCfgForm::SpOutClick);
}

TBankCfgForm::~TBankCfgForm() = default;

void TBankCfgForm::showEvent(QShowEvent* event) {
    TGridEditorForm::showEvent(event);
    // FormShow: the list is loaded when the window first appears.
    if (!shown_ && !event->spontaneous()) {
        // Set before loading, so that a later show does not fetch the list again and lose the
        // selection.
        shown_ = true;
        CentreWhenAlone(this, true);
        BankQueryToSg();
    }
}

void TBankCfgForm::SpSelectClick() { BankQueryToSg(); }

// Reloads the grid in display order. Saving is switched off first, because an edit in progress
// belonged to a row of the old list.
void TBankCfgForm::BankQueryToSg() {
    if (!Allowed()) return;
    ui->SpSave->setEnabled(false);
    FillList(kFieldCount,
             QStringLiteral("select bank_id,bank_name,show_index from bank  order by show_index "));
}

// Returns the window to viewing and sets the buttons for the current row. It runs again after a
// rename or a deletion, since both can change what the row allows or shows.
void TBankCfgForm::BankSgClick() {
    ui->CM1->setEnabled(false);
    ui->SpSave->setEnabled(false);
    const int row = CurrentDataRow();
    if (!row) {
        ui->EName->clear();
        ui->SpDel->setEnabled(false);
        ui->SpUp->setEnabled(false);
        ui->SpDown->setEnabled(false);
        return;
    }
    ui->EName->setText(CurrentCell(kColName));
    ui->SpUp->setEnabled(row > 1);
    // RowCount includes the title row: with 5 banks it is 6, so row 4 can still move down and row
    // 5 cannot.
    ui->SpDown->setEnabled(row < Grid()->RowCount() - 1);
    ui->SpDel->setEnabled(IsUserBank(gridedit::KeyText(CurrentCell(kColId))));
}

void TBankCfgForm::BankSgDblClick() {
    if (!Allowed() || !CurrentDataRow()) return;
    // The row's stored name, not what an earlier 创建 left typed.
    BankSgClick();
    ui->CM1->setEnabled(true);
    FAddMode = false;
    // Must come after BankSgClick, which turns saving off. A double-clicked system bank shows its
    // name but cannot be saved.
    ui->SpSave->setEnabled(IsUserBank(gridedit::KeyText(CurrentCell(kColId))));
}

void TBankCfgForm::SpAddClick() {
    if (!Allowed()) return;
    ui->SpSave->setEnabled(true);
    ui->CM1->setEnabled(true);
    // While a new bank is being typed, the selected row must not be deleted by mistake for it.
    ui->SpDel->setEnabled(false);
    ui->EName->clear();
    FAddMode = true;
}

void TBankCfgForm::DictWriteToSg_Update(const QString& name) {
    if (const int row = CurrentDataRow()) Grid()->SetCells(kColName, row, name);
}

// Renames the current bank or inserts a new one, depending on FAddMode. Both ways share the name
// check, and blanks around the name are trimmed before it is stored.
void TBankCfgForm::SpSaveClick() {
    if (!Allowed()) return;
    if (!gridedit::RequireName(ui->EName, QStringLiteral("请输入银行名称"))) return;
    const QString name = TrimBlanks(ui->EName->text());
    db::Query& q = QvModel->AdQuery;
    QString error;

    if (!FAddMode) {
        const QString id = gridedit::KeyText(CurrentCell(kColId));
        if (!IsUserBank(id)) return;  // no row, or a system bank
        if (!gridedit::ExecOneRow(q,
                                  QStringLiteral("update bank set bank_name=:bank_name "
                                                 "where bank_id=:bank_id"),
                                  {{":bank_name", name}, {":bank_id", id.toLongLong()}}, error)) {
            ui::Warning(this, QStringLiteral("警告"), QStringLiteral("修改失败！"));
            return;
        }
        ui::Information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
        DictWriteToSg_Update(name);
        // Locks the name again and switches saving off, which ends the edit.
        BankSgClick();
        return;
    }

    const int id = GetNextSeqId(q, kSeqBank);
    if (id == -1) return;  // GetNextSeqId has said why
    QString showIndex;
    // showIndex starts empty, so a lookup that finds nothing is caught by the next check instead
    // of being stored as 0.
    NextBankShowIndex(q, showIndex);
    if (gridedit::KeyText(showIndex).isEmpty() || showIndex.toLongLong() < 1) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
        return;
    }
    // The insert names no columns and therefore depends on the table's order: id, name, show
    // index.
    if (!gridedit::ExecOneRow(
            q, QStringLiteral("insert into bank values (:bank_id, :bank_name, :show_index)"),
            {{":bank_id", id}, {":bank_name", name}, {":show_index", showIndex.toLongLong()}},
            error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
        return;
    }
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
    BankQueryToSg();
    // Selects the new bank wherever its show index has put it; a result of 0 means it is not in
    // the list.
    if (const int row = gridedit::FindRow(Grid()->Table(), {{kColId, QString::number(id)}}))
        SelectDataRow(row);
}

void TBankCfgForm::SpDelClick() {
    if (!Allowed()) return;
    const QString id = gridedit::KeyText(CurrentCell(kColId));
    if (id.isEmpty()) return;
    if (!IsUserBank(id)) {
        ShowMsg(0, QStringLiteral("该项为系统保留，无法删除!"));
        return;
    }
    db::Query& q = QvModel->AdQuery;
    QString error;
    int used = 0;
    // A bank that assets still refer to is refused, as deleting it would leave them with an id
    // that leads nowhere. A failed count stops the deletion too.
    if (!gridedit::CountRows(q,
                             QStringLiteral(" select count(*) from assets where bank_id=:bank_id"),
                             {{":bank_id", id.toLongLong()}}, used, error)) {
        ShowMsg(0, error);
        return;
    }
    if (used >= 1) {
        ShowMsg(0, QStringLiteral("该项已经使用过，无法删除!"));
        return;
    }
    if (!ui::Question(this, QStringLiteral("提示"), QStringLiteral("确认要删除吗？"),
                      ui::Default::No))
        return;
    if (!gridedit::ExecOneRow(q, QStringLiteral("delete from bank where bank_id=:bank_id"),
                              {{":bank_id", id.toLongLong()}}, error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("删除失败！"));
        return;
    }
    DeleteGridRow(Grid(), CurrentDataRow());
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("删除成功！"));
    // Besides the name, this updates the move buttons, as the selected row may now be the last
    // one.
    BankSgClick();
}

// Swaps the show_index values of the current row and otherRow. If bank 1001 with index 3 moves up
// over bank 1002 with index 2, then 1001 gets 2 and 1002 gets 3; no other bank is renumbered.
void TBankCfgForm::Move(int otherRow) {
    const int row = CurrentDataRow();
    TStringGrid* g = Grid();
    if (!Allowed() || !row || otherRow < 1 || otherRow >= g->RowCount()) return;
    const GridTable t = g->Table();
    // An empty list still has one blank row, which is no bank to swap with.
    if (t.isBlank(otherRow)) return;
    const QString id = gridedit::KeyText(t.cell(kColId, row));
    const QString index = gridedit::KeyText(t.cell(kColShowIndex, row));
    const QString otherId = gridedit::KeyText(t.cell(kColId, otherRow));
    const QString otherIndex = gridedit::KeyText(t.cell(kColShowIndex, otherRow));
    // toLongLong would turn an empty cell into 0 and write that as an index or look for it as an
    // id.
    if (id.isEmpty() || index.isEmpty() || otherId.isEmpty() || otherIndex.isEmpty()) return;

    const QString sql =
        QStringLiteral("update bank set show_index=:show_index where bank_id=:bank_id");
    QString error;
    // The same statement runs twice with the indexes crossed. Both go through one call because a
    // single update would leave two banks with the same index.
    if (!gridedit::ExecMove(
            QvModel->AdQuery, sql,
            {{":show_index", otherIndex.toLongLong()}, {":bank_id", id.toLongLong()}}, sql,
            {{":show_index", index.toLongLong()}, {":bank_id", otherId.toLongLong()}}, error)) {
        ShowMsg(0, QStringLiteral("修改失败,") + error);
        return;
    }
    BankQueryToSg();
    // Keeps the moved bank selected, so repeated clicks carry the same bank further.
    if (const int moved = gridedit::FindRow(g->Table(), {{kColId, id}})) SelectDataRow(moved);
}

// On the first row this passes 0, the title row, and with no row -1; Move refuses both.
void TBankCfgForm::SpUpClick() { Move(CurrentDataRow() - 1); }
void TBankCfgForm::SpDownClick() {
    if (const int row = CurrentDataRow()) Move(row + 1);
}

void TBankCfgForm::SpOutClick() { close(); }
