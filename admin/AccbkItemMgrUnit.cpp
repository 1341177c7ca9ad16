/*
 * Edits the rows of acctbk_item_def through a grid and two input fields. SpSelectClick fills the
 * grid, and the selected row then supplies the code for updates and deletions. AccbkItemSgClick
 * copies that row into the inputs and locks them; SpAddClick and SpModifyClick unlock them and set
 * FAddMode, which SpSaveClick reads to choose between insert and update. After a successful
 * statement the grid is patched in place instead of being queried again, so the grid writes must
 * match what was stored.
 */
#include "admin/AccbkItemMgrUnit.h"

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StringGrid.h"
#include "ui_AccbkItemMgrUnit.h"

namespace {

// The numbers follow the order of the select list in SpSelectClick, with column 0 left for the
// running number. A change to that list needs the same change here and in kFieldCount.
enum Col { kColCode = 1, kColName = 2, kColKind = 3 };
constexpr int kFieldCount = 3;
// The counter GetNextSeqId draws new item codes from.
constexpr int kSeqItem = 2;

// System items have codes of fewer than three digits.
bool IsUserItem(const QString& code) { return code.size() >= 3; }

}  // namespace

TAccbkItemMgr::TAccbkItemMgr(QWidget* parent)
    : TGridEditorForm(true, parent), ui(std::make_unique<Ui::AccbkItemMgr>()) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("资产科目配置"));
    ui->GroupBox1->setTitle(QStringLiteral("查询"));
    ui->LTypeIn->setText(QStringLiteral("资产分类:"));
    ui->SpSelect->setText(QStringLiteral("查询"));
    ui->LName->setText(QStringLiteral("科目名称:"));
    ui->LType->setText(QStringLiteral("资产分类:"));
    ui->Ename->setMaxLength(32);
    ui->SpAdd->setText(QStringLiteral("创建"));
    ui->SpModify->setText(QStringLiteral("修改"));
    ui->SpSave->setText(QStringLiteral("保存"));
    ui->SpDel->setText(QStringLiteral("删除"));
    ui->SpOut->setText(QStringLiteral("返回"));

    // FormCreate
    InitGrid(ui->AccbkItemSg,
             {QStringLiteral("序号"), QStringLiteral("资产科目"), QStringLiteral("科目名称 "),
              QStringLiteral("资产分类 ")},
             {kColCode}, kColName, QStringLiteral("请右键点击标题排序"));
    ui->AccbkItemSg->setColumnWidth(kColKind, 140);
    if (Allowed()) {
        // This call has to come first: it fills FTypeMap, from which the filter combo below is
        // built and in which names are later turned back into codes.
        LoadDictComboWithMap(QvModel->AdQuery, QString::number(codes::kDictAssetKind),
                             ui->CBunit_type, 0, FTypeMap);
        FillComboFromMap(FTypeMap, QStringLiteral(","), QStringLiteral(":"), ui->CBunitTypeIn, 1);
    }
    if (ui->CBunit_type->count() > 0) ui->CBunit_type->setCurrentIndex(0);
    FAddMode = false;
    ui->SpSave->setEnabled(false);
    ui->SpModify->setEnabled(false);
    ui->SpDel->setEnabled(false);

    connect(ui->SpSelect, &QPushButton::clicked, this, &TAccbkItemMgr::SpSelectClick);
    connect(ui->SpAdd, &QPushButton::clicked, this, &TAccbkItemMgr::SpAddClick);
    connect(ui->SpModify, &QPushButton::clicked, this, &TAccbkItemMgr::SpModifyClick);
    connect(ui->SpSave, &QPushButton::clicked, this, &TAccbkItemMgr::SpSaveClick);
    connect(ui->SpDel, &QPushButton::clicked, this, &TAccbkItemMgr::SpDelClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &TAccbkItemMgr::SpOutClick);
    // Enter leads from the name to the kind and from there to saving, so an item can be entered
    // without the mouse.
    gridedit::OnEnterKey(ui->Ename, [this] { ui->CBunit_type->setFocus(); });
    gridedit::OnEnterKey(ui->CBunit_type, [this] { SpSaveClick(); });
}

TAccbkItemMgr::~TAccbkItemMgr() = default;

void TAccbkItemMgr::SpSelectClick() {
    if (!Allowed()) return;
    // The join replaces the kind's code by its dictionary text. An item whose assets_type has no
    // entry in that dictionary does not appear, and without the dict_id condition equal class
    // numbers of other dictionaries would repeat rows.
    QString sql = QStringLiteral(
        " select a.accbk_item,a.name,d.class_note from acctbk_item_def a,dict_def d "
        " where a.assets_type=d.class and d.dict_id=:dict_id");
    db::Params params{{":dict_id", codes::kDictAssetKind}};
    const QString kindName = TrimBlanks(ui->CBunitTypeIn->currentText());
    // An empty filter adds no condition, so items of all kinds are listed.
    if (!kindName.isEmpty()) {
        QString kind;
        // The combo shows names while the table stores codes. With FTypeMap "A:1,B:2", choosing B
        // binds 2 to :kind.
        MapLookup(FTypeMap, kindName, QStringLiteral(","), QStringLiteral(":"), 0, kind);
        sql += QStringLiteral(" and a.assets_type=:kind");
        params.push_back({":kind", gridedit::KeyText(kind).toLongLong()});
    }
    sql += QStringLiteral(" order by a.assets_type, a.accbk_item ");
    ui->SpSave->setEnabled(false);
    FillList(kFieldCount, sql, params);
}

// Returns the window to viewing: inputs locked, saving off, the row's values shown. SelectionRule,
// SpModifyClick and SpDelClick all come through here.
void TAccbkItemMgr::AccbkItemSgClick() {
    ui->CM1->setEnabled(false);
    ui->SpSave->setEnabled(false);
    if (!CurrentDataRow()) {
        // No item: nothing to show, and nothing 修改 or 删除 could act on.
        ui->Ename->clear();
        ui->CBunit_type->setCurrentIndex(-1);
        ui->SpDel->setEnabled(false);
        ui->SpModify->setEnabled(false);
        return;
    }
    ui->Ename->setText(CurrentCell(kColName));
    SelectComboItem(ui->CBunit_type, CurrentCell(kColKind));
    // A code "99" has two characters and leaves both buttons off; "100" has three and turns them
    // on.
    const bool user = IsUserItem(gridedit::KeyText(CurrentCell(kColCode)));
    ui->SpDel->setEnabled(user);
    ui->SpModify->setEnabled(user);
}

void TAccbkItemMgr::AccbkItemSgDblClick() { SpModifyClick(); }

void TAccbkItemMgr::SpModifyClick() {
    if (!Allowed() || !CurrentDataRow()) return;
    // Tested again here because a double click arrives without passing the 修改 button and its
    // enabled state.
    if (!IsUserItem(gridedit::KeyText(CurrentCell(kColCode)))) return;
    // The row's stored values, not what an earlier 创建 left typed.
    AccbkItemSgClick();
    // These lines must follow AccbkItemSgClick, which switches both controls off.
    ui->CM1->setEnabled(true);
    ui->SpSave->setEnabled(true);
    // The update statement writes the name alone, so the kind is locked while an item is modified.
    ui->CBunit_type->setEnabled(false);
    FAddMode = false;
}

void TAccbkItemMgr::SpAddClick() {
    if (!Allowed()) return;
    ui->SpSave->setEnabled(true);
    ui->Ename->clear();
    ui->CM1->setEnabled(true);
    ui->SpDel->setEnabled(false);
    ui->SpModify->setEnabled(false);
    // Lifts the lock a preceding SpModifyClick left; otherwise no kind could be chosen for the new
    // item.
    ui->CBunit_type->setEnabled(true);
    ui->Ename->setFocus();
    FAddMode = true;
}

// Appends the stored item below the last data row. Row 0 holds the titles, so with 3 items the new
// one goes to row 4 and the row count becomes 5.
void TAccbkItemMgr::ItemWriteToSg_Add(const QString& code, const QString& name,
                                      const QString& kindName) {
    TStringGrid* g = Grid();
    GridTable t = g->Table();
    int row = int(t.rows.size()) + 1;
    if (t.rows.size() == 1 && t.isBlank(1)) {
        row = 1;  // the empty list's row takes the first item
    } else {
        g->SetRowCount(row + 1);
    }
    g->SetCells(0, row, QString::number(row));
    g->SetCells(kColCode, row, code);
    g->SetCells(kColName, row, name);
    g->SetCells(kColKind, row, kindName);
}

void TAccbkItemMgr::ItemWriteToSg_Update(const QString& name) {
    if (const int row = CurrentDataRow()) Grid()->SetCells(kColName, row, name);
}

// Saves the inputs as a new item or as a new name for the current one, depending on FAddMode. The
// grid is touched after the statement has succeeded, so a failure leaves the list as it was.
void TAccbkItemMgr::SpSaveClick() {
    if (!Allowed()) return;
    // May be empty when no row is selected. That does not matter for an insert, and the update
    // branch stops on it.
    const QString code = gridedit::KeyText(CurrentCell(kColCode));
    if (!gridedit::RequireName(ui->Ename, QStringLiteral("请输入科目名称"))) return;
    const QString name = TrimBlanks(ui->Ename->text());
    db::Query& q = QvModel->AdQuery;
    QString error;

    if (!FAddMode) {
        if (!IsUserItem(code)) return;  // no row, or a system item
        if (!gridedit::ExecOneRow(
                q, QStringLiteral("update acctbk_item_def set name=:name where accbk_item=:code"),
                {{":name", name}, {":code", code.toLongLong()}}, error)) {
            ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
            return;
        }
        ui::Information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
        ItemWriteToSg_Update(name);
        return;
    }

    if (!RequireComboChoice(ui->CBunit_type, QStringLiteral("请选择资产类型"))) return;
    const QString kindName = ui->CBunit_type->currentText();
    QString kind;
    MapLookup(FTypeMap, kindName, QStringLiteral(","), QStringLiteral(":"), 0, kind);
    // A name that is not in the map leaves the code empty, and toLongLong would turn that into 0
    // and store it as the kind.
    if (gridedit::KeyText(kind).isEmpty()) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
        return;
    }
    // Drawn after the input checks, so a rejected input uses up no number.
    const int id = GetNextSeqId(q, kSeqItem);
    if (id == -1) return;  // GetNextSeqId has said why
    // The insert names no columns and therefore depends on the table's order: code, name, kind.
    if (!gridedit::ExecOneRow(
            q, QStringLiteral("insert into acctbk_item_def values (:code, :name, :kind)"),
            {{":code", id}, {":name", name}, {":kind", kind.toLongLong()}}, error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
        return;
    }
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
    // The grid gets the kind's text, as the query would show it, not its code.
    ItemWriteToSg_Add(QString::number(id), name, kindName);
}

// Deletes the current item after ruling out system items and items in use. The question comes
// last, so the user is not asked about a deletion that would be refused anyway.
void TAccbkItemMgr::SpDelClick() {
    if (!Allowed()) return;
    const QString code = gridedit::KeyText(CurrentCell(kColCode));
    if (code.isEmpty()) return;
    if (!IsUserItem(code)) {
        ShowMsg(0, QStringLiteral("系统保留帐本科目，无法删除!"));
        return;
    }
    db::Query& q = QvModel->AdQuery;
    QString error;
    int used = 0;
    // The same code is spelled acctbk_item in assets but accbk_item in acctbk_item_def.
    if (!gridedit::CountRows(q,
                             QStringLiteral(" select count(*) from assets where acctbk_item=:code"),
                             {{":code", code.toLongLong()}}, used, error)) {
        ShowMsg(0, error);
        return;
    }
    if (used >= 1) {
        ShowMsg(0, QStringLiteral("该帐本科目已经配置了资产，无法删除!"));
        return;
    }
    if (!ui::Question(this, QStringLiteral("提示"), QStringLiteral("确认要删除吗？"),
                      ui::Default::No))
        return;
    if (!gridedit::ExecOneRow(q,
                              QStringLiteral("delete from acctbk_item_def where accbk_item=:code"),
                              {{":code", code.toLongLong()}}, error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("删除失败！"));
        return;
    }
    DeleteGridRow(Grid(), CurrentDataRow());
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("删除成功！"));
    // The selection now stands on another row or on none, so the inputs and buttons are set anew.
    AccbkItemSgClick();
}

void TAccbkItemMgr::SpOutClick() { close(); }
