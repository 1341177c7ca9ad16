/*
 * Runs the shared register window and, further down, builds the physical register on top of it.
 * The subclass hands in one `Layout`, and that drives the grid, the query and the sorting.
 * SpSelectClick adds the chosen filter to the layout's select and fills the grid; AcctbkSgClick
 * then judges from the current row whether editing is offered. SpModifyClick passes that row to
 * the subclass's dialog and takes the values back after a stored save. Cells are found by position
 * alone, so titles, select fields and the `Col` constants must stay in step.
 */
#include "bookkeeping/AssetsFixedMgrFrm.h"

#include <QHeaderView>

#include "bookkeeping/AssetsFixedAddFrm.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/StringGrid.h"
#include "ui_AssetsFixedMgrFrm.h"

namespace {

// Upper limit in pixels for a column fitted to its content after a query.
constexpr int kMaxAutoWidth = 320;

// Takes off the trailing blanks that the shared sort reads as a mark in a title: "当前单价 " becomes
// "当前单价". The argument is a copy, so the caller keeps its own title.
QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

}  // namespace

// The order matters: setupUi creates the controls that the public pointers then name, and
// FormCreate comes last because it uses both the pointers and the layout. newEditDialog must not
// be called from here, since the subclass part does not exist yet.
TAssetsRegisterFormBase::TAssetsRegisterFormBase(Layout layout, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AssetsRegisterForm>()), layout_(std::move(layout)) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);  // a plain QWidget paints no style-sheet background
    setWindowTitle(layout_.caption);
    RbAll = ui->RbAll;
    RbAcctbk_Item = ui->RbAcctbk_Item;
    CBInAcctbkItem = ui->CBInAcctbkItem;
    RbCustomer = ui->RbCustomer;
    EName = ui->EName;
    CBLimitState = ui->CBLimitState;
    SpSelect = ui->SpSelect;
    AcctbkSg = ui->AcctbkSg;
    SpModify = ui->SpModify;
    SpOut = ui->SpOut;

    ui->GroupBox1->setTitle(QStringLiteral("查询"));
    RbAll->setText(QStringLiteral("查询所有"));
    RbAcctbk_Item->setText(QStringLiteral("资产科目:"));
    RbCustomer->setText(QStringLiteral("名称:"));
    CBLimitState->setText(QStringLiteral("只显示状态为正常的资产"));
    SpSelect->setText(QStringLiteral("查询"));
    SpModify->setText(QStringLiteral("修改资产"));
    SpModify->setToolTip(QStringLiteral("修改选中的资产"));
    SpOut->setText(QStringLiteral("返回"));
    SpOut->setToolTip(QStringLiteral("退出界面"));
    EName->setMaxLength(32);

    // toggled also fires for the button being switched off, so the handlers run for the `on` half
    // only.
    connect(RbAll, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RbAllClick();
    });
    connect(RbAcctbk_Item, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RbAcctbk_ItemClick();
    });
    connect(RbCustomer, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RbCustomerClick();
    });
    connect(SpSelect, &QAbstractButton::clicked, this, &TAssetsRegisterFormBase::SpSelectClick);
    connect(SpModify, &QAbstractButton::clicked, this, &TAssetsRegisterFormBase::SpModifyClick);
    connect(SpOut, &QAbstractButton::clicked, this, &TAssetsRegisterFormBase::SpOutClick);
    // Both signals are needed: currentCellChanged reports moves by keyboard, cellClicked a click
    // on the cell that is already current.
    connect(AcctbkSg, &QTableWidget::currentCellChanged, this, [this] { AcctbkSgClick(); });
    connect(AcctbkSg, &QTableWidget::cellClicked, this, [this] { AcctbkSgClick(); });
    connect(AcctbkSg, &TStringGrid::titleMouseDown, this,
            &TAssetsRegisterFormBase::AcctbkSgMouseDown);

    FormCreate();
}

TAssetsRegisterFormBase::~TAssetsRegisterFormBase() = default;

// Starts with the title row plus one blank row, no filter and editing off. No register query runs
// until the user asks for one.
void TAssetsRegisterFormBase::FormCreate() {
    TStringGrid* g = AcctbkSg;
    g->SetColCount(int(layout_.titles.size()));
    g->SetRowCount(2);
    g->SetTitles(layout_.titles);
    g->SetColWidth(0, 44);
    // The columns stay in the grid, so the handlers can still read the ids and codes from their
    // cells.
    for (int c : layout_.hidden) g->SetColWidth(c, -1);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setToolTip(QStringLiteral("请右键点击标题排序"));
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    RbAll->setChecked(true);
    CBInAcctbkItem->setEnabled(false);
    EName->setEnabled(false);
    CBLimitState->setChecked(false);
    SpModify->setEnabled(false);
    LoadAcctbkItemsToAttachCombo(layout_.assetsType, true, QvModel->AdQuery, CBInAcctbkItem);
    CBInAcctbkItem->setCurrentIndex(-1);
}

void TAssetsRegisterFormBase::RbAllClick() {
    CBInAcctbkItem->setEnabled(false);
    EName->setEnabled(false);
}

// Switching to this filter selects the first item, replacing the empty selection left by
// FormCreate; an empty list stays unselected.
void TAssetsRegisterFormBase::RbAcctbk_ItemClick() {
    CBInAcctbkItem->setEnabled(true);
    EName->setEnabled(false);
    if (CBInAcctbkItem->count() > 0) CBInAcctbkItem->setCurrentIndex(0);
}

void TAssetsRegisterFormBase::RbCustomerClick() {
    EName->setEnabled(true);
    CBInAcctbkItem->setEnabled(false);
}

// The conditions are appended as text with bound values, so the layout's select has to end inside
// a where clause where " and" can follow.
void TAssetsRegisterFormBase::SpSelectClick() {
    QString sql = layout_.select;
    db::Params params;
    if (RbAcctbk_Item->isChecked()) {
        sql += QStringLiteral(" and a.acctbk_item = :item");
        params.push_back({QStringLiteral(":item"), CBInAcctbkItem->CurrentCode().toLongLong()});
    } else if (RbCustomer->isChecked()) {
        const QString name = EName->text().trimmed();
        // A blank name adds no condition and lists the same rows as the unfiltered query.
        // Otherwise the text may stand anywhere in the name: " 房 " is trimmed and bound as "%房%".
        if (!name.isEmpty()) {
            sql += QStringLiteral(" and a.assets_name like :name");
            params.push_back({QStringLiteral(":name"), QStringLiteral("%") + name + u'%'});
        }
    }
    if (CBLimitState->isChecked()) sql += QStringLiteral(" and a.status = 0");
    sql += QStringLiteral(" order by a.balance desc");

    TStringGrid* g = AcctbkSg;
    // The field count is one less than the titles because column 0 holds the row number: 36 titles
    // mean 35 fields.
    FillGridFromSql(QvModel->AdQuery, g, int(layout_.titles.size()) - 1, sql, params);
    for (int r = 1; r < g->RowCount(); ++r) {
        for (int c : layout_.numbers) {
            // RowCount counts the title as row 0 while item() counts data rows from 0, hence r -
            // 1. item() gives null for a cell without an item.
            if (QTableWidgetItem* it = g->item(r - 1, c))
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Fits the visible columns to the new content, which also replaces the starting width of
    // column 0. A column needing 500 pixels ends at 320, one needing 120 keeps 120.
    for (int c = 0; c < g->ColCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        g->resizeColumnToContents(c);
        if (g->columnWidth(c) > kMaxAutoWidth) g->setColumnWidth(c, kMaxAutoWidth);
    }
    g->SetRow(g->Row());  // show the row that the button acts on
    // The rows may change under an unmoved current cell, which raises no signal, so the button is
    // judged here directly.
    AcctbkSgClick();
}

// Editing needs a filled row, recognised by its number in column 0, and status 0.
void TAssetsRegisterFormBase::AcctbkSgClick() {
    const TStringGrid* g = AcctbkSg;
    const int row = g->Row();
    SpModify->setEnabled(row >= 1 && !g->Cells(0, row).isEmpty() &&
                         g->Cells(kColStatus, row) == QLatin1String("0"));
}

void TAssetsRegisterFormBase::AcctbkSgMouseDown(Qt::MouseButton button, int col) {
    TStringGrid* g = AcctbkSg;
    // RowCount includes the title, so a count of 2 is a single asset and leaves nothing to order.
    if (button != Qt::RightButton || col < 1 || g->RowCount() - 1 < 2) return;
    // The shared sort takes the kind from the title (a trailing blank: text);
    // here the column's content decides, so names never sort as numbers and
    // figures never as text.
    const QString title = g->Cells(col, 0);
    // The title is altered just for the sort. "当前单价 " (column 5, in `numbers`) loses its blank and
    // sorts by value; "资产创建者" (column 24, not in `numbers`) gains one and sorts as text.
    const QString bare = withoutTrailingBlanks(title);
    const bool number = layout_.numbers.contains(col);
    g->SetCells(col, 0, number ? bare : bare + u' ');
    if (!SortGridByColumn(g, col) && number) {
        // An empty figure: the column still sorts, as text.
        g->SetCells(col, 0, bare + u' ');
        SortGridByColumn(g, col);
    }
    // Has to follow both sort attempts, or the heading would keep the altered blank.
    g->SetCells(col, 0, title);
    // Another asset may now stand in the current row.
    AcctbkSgClick();
}

// Repeats the button's rule because the method is public and can be called without the button. The
// row number is kept over the modal dialog and used again for writing back.
void TAssetsRegisterFormBase::SpModifyClick() {
    TStringGrid* g = AcctbkSg;
    const int row = g->Row();
    if (row < 1 || g->Cells(0, row).isEmpty() || g->Cells(kColStatus, row) != QLatin1String("0"))
        return;
    // The pointer owns the dialog, so its F... values stay readable after exec() and it is
    // destroyed on either return.
    std::unique_ptr<TAssetsEditFormBase> dlg = newEditDialog();
    dlg->FMode = 1;
    dlg->FAssetsId = g->Cells(kColId, row);
    dlg->FAssetsName = g->Cells(kColName, row);
    dlg->FLink = g->Cells(layout_.linkColumn, row);
    dlg->FPriceNow = g->Cells(kColPrice, row);
    dlg->FCountNow = g->Cells(kColCount, row);
    dlg->FBalance = g->Cells(kColBalance, row);
    dlg->FAcctbkItemName = g->Cells(kColItemName, row);
    dlg->FAcctbkItem = g->Cells(kColItem, row);
    dlg->exec();
    // The row shows what was stored; an edit that was not written leaves it.
    if (!dlg->FSaved) return;
    // The row keeps its place even if the new balance would order it elsewhere; the next query
    // sorts it again.
    g->SetCells(kColName, row, dlg->FAssetsName);
    g->SetCells(layout_.linkColumn, row, dlg->FLink);
    g->SetCells(kColPrice, row, dlg->FPriceNow);
    g->SetCells(kColBalance, row, dlg->FBalance);
    g->SetCells(kColItemName, row, dlg->FAcctbkItemName);
    g->SetCells(kColItem, row, dlg->FAcctbkItem);
}

// Closing also deletes the window, because of WA_DeleteOnClose.
void TAssetsRegisterFormBase::SpOutClick() { close(); }

// ---- the physical register

namespace {

// The numbers used below are grid columns, so inserting a title shifts the sets, the link column
// and the shared `Col` constants behind it.
TAssetsRegisterFormBase::Layout fixedLayout() {
    TAssetsRegisterFormBase::Layout l;
    l.assetsType = codes::kAssetFixed;
    l.caption = QStringLiteral("实物类资产管理");
    l.titles = QStringList{
        QStringLiteral("序号"),
        QStringLiteral("资产科目 "),
        QStringLiteral("资产名称 "),
        QStringLiteral("资产单位 "),
        QStringLiteral("剩余数量 "),
        QStringLiteral("当前单价 "),
        QStringLiteral("当前总价值 "),
        QStringLiteral("资产状态 "),
        QStringLiteral("买入总数量 "),
        QStringLiteral("成本单价 "),
        QStringLiteral("其他附加费 "),
        QStringLiteral("成本单价"),
        QStringLiteral("买入总支付 "),
        QStringLiteral("累计卖出数量 "),
        QStringLiteral("累计卖出平均单价 "),
        QStringLiteral("累计卖出金额 "),
        QStringLiteral("盈亏类型 "),
        QStringLiteral("盈亏金额 "),
        QStringLiteral("买入付款方式 "),
        QStringLiteral("首付金额 "),
        QStringLiteral("贷款金额 "),
        QStringLiteral("贷款来源 "),
        QStringLiteral("累计已还款额(含利息) "),
        QStringLiteral("资产编码 "),
        QStringLiteral("资产创建者"),
        QStringLiteral("创建日期 "),
        QStringLiteral("资产科目标识 "),
        QStringLiteral("资产标识 "),
        QStringLiteral("单位标识 "),
        QStringLiteral("资产状态标识 "),
        QStringLiteral("盈亏类型标识 "),
        QStringLiteral("付款方式标识 "),
        QStringLiteral("贷款来源标识 "),
        QStringLiteral("资产创建者标识"),
        QStringLiteral("贷款支付状态 "),
        QStringLiteral("贷款支付状态 "),
    };
    // Column 11 repeats the cost price of column 9; the others are codes and ids whose readable
    // texts stand in visible columns. Columns 26, 27 and 29 are still read as item, id and status.
    l.hidden = {11, 26, 27, 28, 29, 30, 31, 32, 33, 35};
    l.numbers = {4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 17,
                 19, 20, 22, 26, 27, 28, 29, 30, 31, 32, 33, 35};
    l.linkColumn = 23;
    // Field n fills column n: the 27th field, a.assets_id, is kColId. The joins are inner joins,
    // so an asset is listed only if its item, codes, operator and loan asset are all found. "where
    // 1 = 1" lets the filters begin with " and".
    l.select = QStringLiteral(
        "select i.name, a.assets_name, d1.class_note, a.count_now, a.price_now, a.balance, "
        "d2.class_note, a.buy_count_all, a.buy_cost_price, a.buy_add_charge, a.buy_cost_price, "
        "a.buy_charge_all, a.sell_count_all, a.sell_price_all, a.sell_value_all, d3.class_note, "
        "a.diff_value, d4.class_note, a.pay_first, a.pay_borrow, b.assets_name, "
        "a.return_borrow, a.assets_nbr, p.name, a.create_date, a.acctbk_item, a.assets_id, "
        "a.unit, a.status, a.diff_type, a.pay_type, a.borrow_assets_id, a.user_id, "
        "d5.class_note, a.return_state "
        "from assets a "
        "join acctbk_item_def i on i.accbk_item = a.acctbk_item and i.assets_type = 2 "
        "join dict_def d1 on d1.class = a.unit and d1.dict_id = 102 "
        "join dict_def d2 on d2.class = a.status and d2.dict_id = 4 "
        "join dict_def d3 on d3.class = a.diff_type and d3.dict_id = 6 "
        "join dict_def d4 on d4.class = a.pay_type and d4.dict_id = 132 "
        "join dict_def d5 on d5.class = a.return_state and d5.dict_id = 7 "
        "join operator p on p.user_id = a.user_id "
        "join assets b on b.assets_id = a.borrow_assets_id "
        "where 1 = 1");
    return l;
}

}  // namespace

TAssetsFixedMgrForm::TAssetsFixedMgrForm(QWidget* parent)
    : TAssetsRegisterFormBase(fixedLayout(), parent) {}

// A new dialog for one edit, so no value from an earlier edit carries over.
std::unique_ptr<TAssetsEditFormBase> TAssetsFixedMgrForm::newEditDialog() {
    return std::make_unique<TAssetsFixedAddForm>(this);
}
