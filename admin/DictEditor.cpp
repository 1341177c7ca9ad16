/*
 * Lists the entries of one chosen dictionary in a grid and adds, renames, deletes and reorders
 * them in dict_def. The grid is also the working state: the keys for updates, deletes and moves
 * are read back from the cells of the current row. Selecting a row leaves the inputs locked; a
 * double click unlocks them for a rename and 创建 for a new entry, and FAddMode tells the save which
 * of the two to perform. Additions and moves reload the list and find their row again by dict_id
 * and class, while a rename or delete only touches the grid row. Entries of the system class are
 * shown but not changed.
 */
#include "admin/DictEditor.h"

#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StringGrid.h"
#include "ui_DictMgrUnit.h"

namespace {

// Grid columns from 1 on follow the field order of the select in DictQueryToSg, with column 0 for
// the row number. A change to that select must be matched here, in kFieldCount and in the titles
// given to InitGrid.
enum Col { kColNote = 1, kColName = 2, kColDictId = 3, kColClass = 4, kColShowIndex = 5 };
constexpr int kFieldCount = 5;

// Kept as text because it is compared with grid cells, which are strings.
const QString kSystemClass = QString::number(codes::kSystemClass);

}  // namespace

TDictEditorForm::TDictEditorForm(const Config& config, QWidget* parent)
    : TGridEditorForm(true, parent), config_(config), ui(std::make_unique<Ui::DictMgr>()) {
    ui->setupUi(this);
    setWindowTitle(config_.caption);
    ui->LTypeIn->setText(config_.chooseLabel);
    ui->LType->setText(config_.typeLabel);
    ui->LName->setText(QStringLiteral("名    称:"));
    ui->SpSelect->setText(QStringLiteral("查询"));
    ui->SpUp->setText(QStringLiteral("上"));
    ui->SpDown->setText(QStringLiteral("下"));
    ui->SpUp->setToolTip(QStringLiteral("修改显示顺序"));
    ui->SpDown->setToolTip(QStringLiteral("修改显示顺序"));
    ui->LHint->setText(
        QStringLiteral("您可以通过双击以上列表后,在下面的输入框修改名称,"
                       "点击右边按钮修改显示顺序"));
    ui->LHint->setStyleSheet(QStringLiteral("color: blue;"));
    ui->SpAdd->setText(QStringLiteral("创建"));
    ui->SpSave->setText(QStringLiteral("保存"));
    ui->SpDel->setText(QStringLiteral("删除"));
    ui->SpOut->setText(QStringLiteral("返回"));
    ui->Eclass_note->setMaxLength(32);
    // Both combos are filled in the order of config_.dictionaries, so a combo index is also the
    // index into that vector. ChosenIn and ChosenType depend on this; sorting or adding a combo
    // item alone would pick the wrong dictionary.
    for (const Dictionary& d : config_.dictionaries) {
        ui->CBTypeIn->addItem(d.name);
        ui->CBType->addItem(d.name);
    }
    ui->CBType->setCurrentIndex(-1);

    InitGrid(ui->DictSg,
             {QStringLiteral("序号"), config_.typeTitle, QStringLiteral("名称 "),
              QStringLiteral("字典标识"), QStringLiteral("子类标识"), QStringLiteral("显示顺序")},
             {kColDictId, kColClass, kColShowIndex}, kColName,
             QStringLiteral("请右键点击标题排序"));
    ui->DictSg->setColumnWidth(kColNote, 160);

    // FormCreate: the first dictionary chosen, the list not loaded yet.
    ui->CBTypeIn->setCurrentIndex(0);
    ui->CM1->setEnabled(false);
    ui->SpSave->setEnabled(false);
    ui->SpDel->setEnabled(false);
    FAddMode = false;

    // Connected only after the combos are filled and preset, so that setting up CBTypeIn does not
    // already run a query.
    connect(ui->SpSelect, &QPushButton::clicked, this, &TDictEditorForm::SpSelectClick);
    connect(ui->CBTypeIn, &QComboBox::currentIndexChanged, this, &TDictEditorForm::CBTypeInChange);
    connect(ui->SpAdd, &QPushButton::clicked, this, &TDictEditorForm::SpAddClick);
    connect(ui->SpSave, &QPushButton::clicked, this, &TDictEditorForm::SpSaveClick);
    connect(ui->SpDel, &QPushButton::clicked, this, &TDictEditorForm::SpDelClick);
    connect(ui->SpUp, &QPushButton::clicked, this, &TDictEditorForm::SpUpClick);
    connect(ui->SpDown, &QPushButton::clicked, this, &TDictEditorForm::SpDownClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &TDictEditorForm::SpOutClick);
}

TDictEditorForm::~TDictEditorForm() = default;

// The dictionary whose entries are listed, or null when nothing is chosen (index -1). The pointer
// leads into config_ and is valid as long as the form.
const TDictEditorForm::Dictionary* TDictEditorForm::ChosenIn() const {
    const int i = ui->CBTypeIn->currentIndex();
    return i >= 0 && i < int(config_.dictionaries.size()) ? &config_.dictionaries[size_t(i)]
                                                          : nullptr;
}

// The dictionary a new entry goes into; it may differ from the one being listed.
const TDictEditorForm::Dictionary* TDictEditorForm::ChosenType() const {
    const int i = ui->CBType->currentIndex();
    return i >= 0 && i < int(config_.dictionaries.size()) ? &config_.dictionaries[size_t(i)]
                                                          : nullptr;
}

void TDictEditorForm::SpSelectClick() { DictQueryToSg(); }
void TDictEditorForm::CBTypeInChange() { DictQueryToSg(); }

void TDictEditorForm::DictQueryToSg() {
    if (!Allowed()) return;
    const Dictionary* d = ChosenIn();
    if (!d) return;
    ui->SpSave->setEnabled(false);
    // Ordering by show_index makes neighbouring rows neighbours in display order, which is what
    // lets Move shift an entry by exchanging two values.
    FillList(kFieldCount,
             QStringLiteral("select dict_note,class_note,dict_id,class,show_index from dict_def "
                            "where dict_id = :dict_id order by dict_id,show_index "),
             {{":dict_id", d->dictId}});
}

// Puts the controls into the state for the current row: its values are shown, but saving stays off
// until a double click or 创建. Row 0 means that no data row is selected.
void TDictEditorForm::DictSgClick() {
    ui->CM1->setEnabled(false);
    ui->SpSave->setEnabled(false);
    const int row = CurrentDataRow();
    if (!row) {
        ui->CBType->setCurrentIndex(-1);
        ui->Eclass_note->clear();
        ui->SpDel->setEnabled(false);
        ui->SpUp->setEnabled(false);
        ui->SpDown->setEnabled(false);
        return;
    }
    TStringGrid* g = Grid();
    SelectComboItem(ui->CBType, CurrentCell(kColNote));
    ui->Eclass_note->setText(CurrentCell(kColName));
    const bool reserved = CurrentCell(kColClass) == kSystemClass;
    ui->SpDel->setEnabled(!reserved);
    ui->SpUp->setEnabled(row > 1 && !reserved);
    // The titles take row 0, so with a RowCount of 4 the data rows are 1 to 3 and row 3 is the
    // last. Testing this first also keeps row + 1 inside the grid.
    const bool last = row >= g->RowCount() - 1;
    ui->SpDown->setEnabled(!last && g->Cells(kColClass, row + 1).trimmed() != kSystemClass);
}

void TDictEditorForm::DictSgDblClick() {
    if (!Allowed() || !CurrentDataRow()) return;
    // The row's stored values, not what an earlier 创建 left typed.
    DictSgClick();
    // Must come after DictSgClick, which switches CM1 and the save button off.
    ui->CM1->setEnabled(true);
    FAddMode = false;
    ui->SpSave->setEnabled(CurrentCell(kColClass) != kSystemClass);
    // A rename writes class_note only, so the entry cannot change its dictionary.
    ui->CBType->setEnabled(false);
}

void TDictEditorForm::SpAddClick() {
    if (!Allowed()) return;
    ui->SpSave->setEnabled(true);
    ui->CM1->setEnabled(true);
    ui->SpDel->setEnabled(false);
    ui->Eclass_note->clear();
    ui->CBType->setEnabled(true);
    // Comes after the enabling, since a disabled widget does not accept the focus.
    ui->CBType->setFocus();
    FAddMode = true;
}

void TDictEditorForm::DictWriteToSg_Update(const QString& name) {
    if (const int row = CurrentDataRow()) Grid()->SetCells(kColName, row, name);
}

void TDictEditorForm::SpSaveClick() {
    if (!Allowed()) return;
    if (!RequireComboChoice(ui->CBType, QStringLiteral("请选择字典类型")) ||
        !gridedit::RequireName(ui->Eclass_note, QStringLiteral("请输入子类说明")))
        return;
    const QString name = TrimBlanks(ui->Eclass_note->text());
    db::Query& q = QvModel->AdQuery;
    QString error;

    // Rename: the row is identified by the dict_id and class in the grid, not by the combo. A
    // missing key or the system class ends the save without a message.
    if (!FAddMode) {
        const QString dictId = gridedit::KeyText(CurrentCell(kColDictId));
        const QString cls = gridedit::KeyText(CurrentCell(kColClass));
        if (dictId.isEmpty() || cls.isEmpty() || cls == kSystemClass) return;
        if (!gridedit::ExecOneRow(q,
                                  QStringLiteral("update dict_def set class_note=:class_note "
                                                 "where dict_id=:dict_id and class=:class"),
                                  {{":class_note", name},
                                   {":dict_id", dictId.toLongLong()},
                                   {":class", cls.toLongLong()}},
                                  error)) {
            ui::Warning(this, QStringLiteral("警告"), QStringLiteral("修改失败！"));
            return;
        }
        ui::Information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
        // The cell is written before DictSgClick, which copies it back into the input; in the
        // other order the old name would reappear there.
        DictWriteToSg_Update(name);
        DictSgClick();
        return;
    }

    // Used below without a null test, which rests on the RequireComboChoice check above.
    const Dictionary* d = ChosenType();
    const QString dictId = QString::number(d->dictId);
    QString cls, showIndex;
    NextDictClass(q, dictId, cls);
    NextDictShowIndex(q, dictId, showIndex);
    // A failed next number is no code: nothing is inserted.
    if (gridedit::KeyText(cls).isEmpty() || gridedit::KeyText(showIndex).isEmpty() ||
        cls.toLongLong() < 1 || showIndex.toLongLong() < 1) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
        return;
    }
    // The insert names no columns, so its values must keep the column order of dict_def; the sixth
    // is always 0.
    if (!gridedit::ExecOneRow(
            q,
            QStringLiteral("insert into dict_def values "
                           "(:dict_id, :dict_note, :class, :class_note, :show_index, 0)"),
            {{":dict_id", d->dictId},
             {":dict_note", d->name},
             {":class", cls.toLongLong()},
             {":class_note", name},
             {":show_index", showIndex.toLongLong()}},
            error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("保存失败！"));
        return;
    }
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("保存成功！"));
    // The reload lists the dictionary of CBTypeIn. If the entry was created in another one, it is
    // not in the list and no row is selected for it.
    DictQueryToSg();
    if (const int row =
            gridedit::FindRow(Grid()->Table(), {{kColDictId, dictId}, {kColClass, cls}}))
        SelectDataRow(row);
}

void TDictEditorForm::SpDelClick() {
    if (!Allowed()) return;
    const QString dictId = gridedit::KeyText(CurrentCell(kColDictId));
    const QString cls = gridedit::KeyText(CurrentCell(kColClass));
    if (dictId.isEmpty() || cls.isEmpty()) return;
    if (cls == kSystemClass) {
        ShowMsg(0, QStringLiteral("该项为系统保留，无法删除!"));
        return;
    }
    // Looked up by the row's own dict_id, because the combos may stand on something else.
    const Dictionary* d = nullptr;
    for (const Dictionary& x : config_.dictionaries) {
        if (QString::number(x.dictId) == dictId) d = &x;
    }
    if (!d) return;  // not one of this editor's dictionaries

    db::Query& q = QvModel->AdQuery;
    QString error;
    int used = 0;
    // The usage kind decides where references are sought. A journal entry of class 3 is in use
    // when a payment_seq row has its dict_id as seq_type and 3 as pay_type; a unit of class 3 when
    // an asset has unit 3 and its item in acctbk_item_def is of the dictionary's assets_type.
    const bool counted =
        d->usage == Usage::Journal
            ? gridedit::CountRows(q,
                                  QStringLiteral(" select count(*) from payment_seq where "
                                                 "seq_type=:dict_id and pay_type=:class"),
                                  {{":dict_id", d->dictId}, {":class", cls.toLongLong()}}, used,
                                  error)
            : gridedit::CountRows(
                  q,
                  QStringLiteral(" select count(*) from assets a, acctbk_item_def i where "
                                 "a.acctbk_item=i.accbk_item and i.assets_type=:kind and "
                                 "a.unit=:class"),
                  {{":kind", d->assetsType}, {":class", cls.toLongLong()}}, used, error);
    // Without a count the entry might be in use, so nothing is deleted.
    if (!counted) {
        ShowMsg(0, error);
        return;
    }
    if (used >= 1) {
        ShowMsg(0, config_.usedText);
        return;
    }
    if (!ui::Question(this, QStringLiteral("提示"), QStringLiteral("确认要删除吗？"),
                      ui::Default::No))
        return;
    if (!gridedit::ExecOneRow(
            q, QStringLiteral("delete from dict_def where dict_id=:dict_id and class=:class"),
            {{":dict_id", d->dictId}, {":class", cls.toLongLong()}}, error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("删除失败！"));
        return;
    }
    DeleteGridRow(Grid(), CurrentDataRow());
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("删除成功！"));
    // Sets inputs and buttons for whichever row is current after the removal.
    DictSgClick();
}

// Exchanges the show_index of the current row and otherRow. Both rows need complete keys and
// neither may be of the system class, whatever the buttons allowed.
void TDictEditorForm::Move(int otherRow) {
    const int row = CurrentDataRow();
    TStringGrid* g = Grid();
    if (!Allowed() || !row || otherRow < 1 || otherRow >= g->RowCount()) return;
    const GridTable t = g->Table();
    auto key = [&](int col, int r) { return gridedit::KeyText(t.cell(col, r)); };
    const QString dictId = key(kColDictId, row), cls = key(kColClass, row),
                  index = key(kColShowIndex, row);
    const QString otherDictId = key(kColDictId, otherRow), otherCls = key(kColClass, otherRow),
                  otherIndex = key(kColShowIndex, otherRow);
    if (t.isBlank(otherRow) || dictId.isEmpty() || cls.isEmpty() || index.isEmpty() ||
        otherDictId.isEmpty() || otherCls.isEmpty() || otherIndex.isEmpty())
        return;
    if (cls == kSystemClass || otherCls == kSystemClass) return;

    const QString sql = QStringLiteral(
        "update dict_def set show_index=:show_index where dict_id=:dict_id and class=:class");
    QString error;
    // One statement run with crossed values: if this entry has show_index 2 and its neighbour 3,
    // the first run gives this one 3 and the second gives the neighbour 2.
    if (!gridedit::ExecMove(QvModel->AdQuery, sql,
                            {{":show_index", otherIndex.toLongLong()},
                             {":dict_id", dictId.toLongLong()},
                             {":class", cls.toLongLong()}},
                            sql,
                            {{":show_index", index.toLongLong()},
                             {":dict_id", otherDictId.toLongLong()},
                             {":class", otherCls.toLongLong()}},
                            error)) {
        ShowMsg(0, QStringLiteral("修改失败,") + error);
        return;
    }
    // The entry now sits on another row, so it is selected again by its key and can be moved
    // further with repeated clicks.
    DictQueryToSg();
    if (const int moved = gridedit::FindRow(g->Table(), {{kColDictId, dictId}, {kColClass, cls}}))
        SelectDataRow(moved);
}

// On the first row this passes 0 and without a selection -1; Move turns both away.
void TDictEditorForm::SpUpClick() { Move(CurrentDataRow() - 1); }
void TDictEditorForm::SpDownClick() {
    // Without a selection, 0 + 1 would name the first data row, hence the test.
    if (const int row = CurrentDataRow()) Move(row + 1);
}

void TDictEditorForm::SpOutClick() { close(); }
