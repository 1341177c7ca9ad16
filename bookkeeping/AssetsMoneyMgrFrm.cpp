/*
 * Lists the money assets and lets the user create, modify, cancel and reactivate them.
 * SpSelectClick fills the grid from the chosen filters, and AcctbkSgClick sets the three row
 * buttons from the current row's item and status. The handlers check the row again before they
 * write, then bring the grid into line with the database: creating runs the query again, the
 * others change the affected row in place. Hidden columns carry the ids and codes that the
 * statements and rules use. All statements share the data module's AdQuery, so a result is read
 * before the next one runs.
 */
#include "bookkeeping/AssetsMoneyMgrFrm.h"

#include <QHeaderView>

#include "bookkeeping/AssetsMoneyAddFrm.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StringGrid.h"
#include "ui_AssetsMoneyMgrFrm.h"

namespace {

// Grid columns (0 is the row number).
enum Col {
    // Positions follow the field order of the select in SpSelectClick: its 8th field, a.assets_id,
    // fills column 8. A change there must be repeated here and in the titles.
    kColItemName = 1,
    kColName = 2,
    kColBalance = 3,
    kColStatusName = 6,
    kColLink = 7,
    kColId = 8,
    kColItem = 9,
    kColStatus = 11,
    kColCount = 12,
};
// Fields per row of the select: the 12 grid columns less the row number.
constexpr int kFieldCount = 11;

// The loan item's code as text, ready to compare with grid cells.
const QString kLoanItem = QString::number(codes::kItemLoan);

}  // namespace

TAssetsMoneyMgrForm::TAssetsMoneyMgrForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AssetsMoneyMgrForm>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);  // a plain QWidget paints no style-sheet background
    setWindowTitle(QStringLiteral("货币类资产管理"));

    ui->GroupBox1->setTitle(QStringLiteral("查询"));
    ui->RbAll->setText(QStringLiteral("查询所有"));
    ui->RbAcctbk_Item->setText(QStringLiteral("资产科目:"));
    ui->RbCustomer->setText(QStringLiteral("名称:"));
    ui->CBLimit->setText(QStringLiteral("不显示金额为0的资产"));
    ui->CBLimitState->setText(QStringLiteral("只显示状态为正常的资产"));
    ui->SpSelect->setText(QStringLiteral("查询"));
    ui->SpAdd->setText(QStringLiteral("新增资产"));
    ui->SpModify->setText(QStringLiteral("修改资产"));
    ui->SpDelCancel->setText(QStringLiteral("资产激活"));
    ui->SpDel->setText(QStringLiteral("注销资产"));
    ui->SpOut->setText(QStringLiteral("返回"));
    ui->EName->setMaxLength(32);

    ui->RbAll->setChecked(true);
    ui->CBInAcctbkItem->setEnabled(false);
    // No asset is listed before the first query, so the row buttons start disabled.
    ui->SpModify->setEnabled(false);
    ui->SpDelCancel->setEnabled(false);
    ui->SpDel->setEnabled(false);
    LoadAcctbkItemsToAttachCombo(codes::kAssetMoney, true, QvModel->AdQuery, ui->CBInAcctbkItem);

    TStringGrid* g = ui->AcctbkSg;
    g->SetColCount(kColCount);
    // The title row and one blank row; the blank one has an empty column 0, which the handlers
    // take as "no asset".
    g->SetRowCount(2);
    // A trailing blank in a title makes the shared sort treat the column as text. "资产金额" has none,
    // so the amounts sort by value.
    g->SetTitles({QStringLiteral("序号"), QStringLiteral("资产科目 "), QStringLiteral("资产名称 "),
                  QStringLiteral("资产金额"), QStringLiteral("资产创建者 "),
                  QStringLiteral("创建日期 "), QStringLiteral("资产状态 "),
                  QStringLiteral("帐户/联系方式 "), QStringLiteral("资产标识 "),
                  QStringLiteral("资产科目标识 "), QStringLiteral("资产创建者标识"),
                  QStringLiteral("资产状态标识 ")});
    // Eight widths for the visible columns 0 to 7; columns 8 to 11 are hidden by the loop below.
    const int widths[] = {44, 110, 160, 110, 90, 150, 70, 180};
    for (int c = 0; c < 8; ++c) g->SetColWidth(c, widths[c]);
    for (int c = kColId; c < kColCount; ++c) g->SetColWidth(c, -1);
    // The last shown column takes the rest; the hidden key columns follow it.
    g->horizontalHeader()->setStretchLastSection(false);
    g->horizontalHeader()->setSectionResizeMode(kColLink, QHeaderView::Stretch);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setToolTip(QStringLiteral("请右键点击标题排序"));

    connect(ui->RbAll, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RbClick();
    });
    connect(ui->RbAcctbk_Item, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RbClick();
    });
    connect(ui->RbCustomer, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RbClick();
    });
    connect(ui->SpSelect, &QPushButton::clicked, this, &TAssetsMoneyMgrForm::SpSelectClick);
    connect(ui->SpAdd, &QPushButton::clicked, this, &TAssetsMoneyMgrForm::SpAddClick);
    connect(ui->SpModify, &QPushButton::clicked, this, &TAssetsMoneyMgrForm::SpModifyClick);
    connect(ui->SpDel, &QPushButton::clicked, this, &TAssetsMoneyMgrForm::SpDelClick);
    connect(ui->SpDelCancel, &QPushButton::clicked, this, &TAssetsMoneyMgrForm::SpDelCancelClick);
    connect(ui->SpOut, &QPushButton::clicked, this, &QWidget::close);
    // The first signal covers moves by keyboard, the second a click on the cell that is already
    // current.
    connect(g, &QTableWidget::currentCellChanged, this, [this] { AcctbkSgClick(); });
    connect(g, &QTableWidget::cellClicked, this, [this] { AcctbkSgClick(); });
    connect(g, &TStringGrid::titleMouseDown, this, &TAssetsMoneyMgrForm::AcctbkSgTitleMouseDown);
}

TAssetsMoneyMgrForm::~TAssetsMoneyMgrForm() = default;

// Serves all three filter buttons. The connections call it for the button switched on, so exactly
// one branch fits the new choice.
void TAssetsMoneyMgrForm::RbClick() {
    if (ui->RbAll->isChecked()) {
        ui->CBInAcctbkItem->setEnabled(false);
        ui->EName->setEnabled(false);
    } else if (ui->RbAcctbk_Item->isChecked()) {
        ui->CBInAcctbkItem->setEnabled(true);
        // Going back to this filter starts again at the first item; an earlier choice is not kept.
        if (ui->CBInAcctbkItem->count() > 0) ui->CBInAcctbkItem->setCurrentIndex(0);
        ui->EName->setEnabled(false);
    } else {
        ui->EName->setEnabled(true);
        ui->CBInAcctbkItem->setEnabled(false);
    }
}

// Replaces the grid's content with the assets that pass the filters. The two check boxes narrow
// whichever of the three choices is active.
void TAssetsMoneyMgrForm::SpSelectClick() {
    QString sql = QStringLiteral(
        "select i.name, a.assets_name, a.balance, p.name, a.create_date, d1.class_note, "
        "a.assets_nbr, a.assets_id, i.accbk_item, p.user_id, a.status "
        "from assets a, acctbk_item_def i, dict_def d1, operator p "
        "where a.acctbk_item = i.accbk_item and a.user_id = p.user_id "
        "and a.status = d1.class and d1.dict_id = 4 and i.assets_type = 1");
    db::Params params;
    if (ui->RbAcctbk_Item->isChecked()) {
        sql += QStringLiteral(" and i.accbk_item = :item");
        params.push_back({QStringLiteral(":item"), ui->CBInAcctbkItem->CurrentCode()});
    } else if (ui->RbCustomer->isChecked()) {
        const QString name = ui->EName->text().trimmed();
        // A blank name adds no condition. "现金" is bound as "%现金%" and finds the text anywhere in
        // the name.
        if (!name.isEmpty()) {
            sql += QStringLiteral(" and a.assets_name like :name");
            params.push_back({QStringLiteral(":name"), QStringLiteral("%") + name + u'%'});
        }
    }
    if (ui->CBLimit->isChecked()) sql += QStringLiteral(" and a.balance <> 0");
    if (ui->CBLimitState->isChecked()) sql += QStringLiteral(" and a.status = 0");
    sql += QStringLiteral(" order by i.accbk_item, a.balance desc");
    TStringGrid* g = ui->AcctbkSg;
    FillGridFromSql(QvModel->AdQuery, g, kFieldCount, sql, params);
    // RowCount includes the title as row 0, while item() counts data rows from 0.
    for (int r = 1; r < g->RowCount(); ++r) {
        if (QTableWidgetItem* it = g->item(r - 1, kColBalance))
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    g->SetRow(g->Row());  // show the row that the buttons act on
    // New rows under an unmoved current cell raise no signal, so the buttons are set here.
    AcctbkSgClick();
}

// Modify is offered for any filled row. Of cancel and reactivate at most one is on: cancel for
// status 0, reactivate for any other status, and neither for a loan.
void TAssetsMoneyMgrForm::AcctbkSgClick() {
    const TStringGrid* g = ui->AcctbkSg;
    const int row = g->Row();
    if (row < 1 || g->Cells(0, row).isEmpty()) {
        ui->SpModify->setEnabled(false);
        ui->SpDel->setEnabled(false);
        ui->SpDelCancel->setEnabled(false);
        return;
    }
    ui->SpModify->setEnabled(true);
    if (g->Cells(kColItem, row) == kLoanItem) {
        ui->SpDel->setEnabled(false);
        ui->SpDelCancel->setEnabled(false);
    } else if (g->Cells(kColStatus, row) == QLatin1String("0")) {
        ui->SpDel->setEnabled(true);
        ui->SpDelCancel->setEnabled(false);
    } else {
        ui->SpDel->setEnabled(false);
        ui->SpDelCancel->setEnabled(true);
    }
}

// Cancels the current asset by setting its status to 1, provided its stored balance is 0. The
// balance is tested twice, once before the question and once within the update itself.
void TAssetsMoneyMgrForm::SpDelClick() {
    TStringGrid* g = ui->AcctbkSg;
    const int row = g->Row();
    const QString id = g->Cells(kColId, row).trimmed();
    if (row < 1 || id.isEmpty()) return;
    // Only what the row rule offers: a normal asset that is not a loan.
    if (g->Cells(kColItem, row) == kLoanItem || g->Cells(kColStatus, row) != QLatin1String("0"))
        return;

    // The stored balance decides, not the cell, which may be older than a booking.
    const db::Params byId = {{QStringLiteral(":id"), id.toLongLong()}};
    QString error;
    if (!OpenSql(
            QvModel->AdQuery,
            QStringLiteral("select count(*) from assets where assets_id = :id and balance = 0"),
            error, byId)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("注销失败！"));
        return;
    }
    // The count is 1 when the asset exists with balance 0, and 0 when money is left or the id is
    // not found.
    const int zero = QvModel->AdQuery.field(0).asInteger();
    // Ends the select before the same query object runs the update.
    QvModel->AdQuery.close();
    if (zero != 1) {
        ShowMsg(0, QStringLiteral("资产还有余额，无法注销!"));
        return;
    }
    if (!ui::Question(this, QStringLiteral("提示"),
                      QStringLiteral("确认要注销资产[") + g->Cells(kColItemName, row).trimmed() +
                          QStringLiteral("]吗？")))
        return;
    // The balance is tested again because a booking may arrive while the question is open. The
    // update then matches no row, rowsAffected is 0 and the failure is reported.
    if (!ExecSql(
            QvModel->AdQuery,
            QStringLiteral("update assets set status = 1 where assets_id = :id and balance = 0"),
            error, byId) ||
        QvModel->AdQuery.rowsAffected() != 1) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("注销失败！"));
        return;
    }
    // With the status filter ticked, a cancelled asset no longer belongs in the list, so its row
    // goes; otherwise the row shows the new status.
    if (ui->CBLimitState->isChecked()) {
        DeleteGridRow(g, row);
    } else {
        g->SetCells(kColStatusName, row, QStringLiteral("注销"));
        g->SetCells(kColStatus, row, QStringLiteral("1"));
    }
    // After a deletion another asset may stand in this row; after a status change the cancel
    // button gives way to reactivate.
    AcctbkSgClick();
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("注销成功！"));
}

// The reverse of SpDelClick: sets the status back to 0. No balance condition applies, so the row's
// status and item are the whole test.
void TAssetsMoneyMgrForm::SpDelCancelClick() {
    TStringGrid* g = ui->AcctbkSg;
    const int row = g->Row();
    const QString id = g->Cells(kColId, row).trimmed();
    if (row < 1 || id.isEmpty()) return;
    // Loans and assets of status 0 are left alone, matching the rows for which the button is
    // disabled.
    if (g->Cells(kColItem, row) == kLoanItem || g->Cells(kColStatus, row) == QLatin1String("0"))
        return;
    if (!ui::Question(this, QStringLiteral("提示"),
                      QStringLiteral("确认要激活资产[") + g->Cells(kColItemName, row).trimmed() +
                          QStringLiteral("]吗？")))
        return;
    QString error;
    if (!ExecSql(QvModel->AdQuery,
                 QStringLiteral("update assets set status = 0 where assets_id = :id"), error,
                 {{QStringLiteral(":id"), id.toLongLong()}}) ||
        QvModel->AdQuery.rowsAffected() != 1) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("激活资产失败！"));
        return;
    }
    ui::Information(this, QStringLiteral("提示"), QStringLiteral("激活资产成功！"));
    g->SetCells(kColStatusName, row, QStringLiteral("正常"));
    g->SetCells(kColStatus, row, QStringLiteral("0"));
    // The status cell has to be set before this call, which reads it to switch the two buttons.
    AcctbkSgClick();
}

// Opens the dialog in create mode, then lists again and moves to the new asset.
void TAssetsMoneyMgrForm::SpAddClick() {
    QString newId;
    {
        TAssetsMoneyAddForm dlg(this);
        dlg.FMode = 0;
        dlg.exec();
        // Copied out before the dialog is destroyed at the end of the block. It is empty when
        // nothing was stored.
        newId = dlg.FAssetsId;
    }
    // Runs even after an abandoned create. The filters still apply, so a new asset that does not
    // pass them is not listed and the search below finds nothing.
    SpSelectClick();
    TStringGrid* g = ui->AcctbkSg;
    if (!newId.isEmpty()) {
        for (int r = 1; r < g->RowCount(); ++r) {
            if (g->Cells(kColId, r) == newId) {
                g->SetRow(r);
                break;
            }
        }
    }
    AcctbkSgClick();
}

// Open to assets of any status and to loans, as the button rule allows. The dialog gets its values
// from the grid row, not from a new query.
void TAssetsMoneyMgrForm::SpModifyClick() {
    TStringGrid* g = ui->AcctbkSg;
    const int row = g->Row();
    if (row < 1 || g->Cells(0, row).isEmpty()) return;
    TAssetsMoneyAddForm dlg(this);
    dlg.FMode = 1;
    dlg.FAcctbkItemName = g->Cells(kColItemName, row);
    dlg.FAssetsName = g->Cells(kColName, row);
    dlg.FLink = g->Cells(kColLink, row);
    dlg.FAssetsId = g->Cells(kColId, row);
    dlg.FBalance = g->Cells(kColBalance, row);
    dlg.exec();
    // Only a written change reaches the row; an abandoned one keeps the stored texts.
    if (dlg.FSaved) {
        // Name and account are the two values a modify can change, so the other cells stay valid.
        g->SetCells(kColName, row, dlg.FAssetsName);
        g->SetCells(kColLink, row, dlg.FLink);
    }
}

// A right click on a title sorts by that column. Column 0 is left out, and a list with fewer than
// two assets has nothing to sort.
void TAssetsMoneyMgrForm::AcctbkSgTitleMouseDown(Qt::MouseButton button, int col) {
    TStringGrid* g = ui->AcctbkSg;
    if (button != Qt::RightButton || col < 1 || g->RowCount() - 1 < 2) return;
    QString error;
    if (!SortGridByColumn(g, col, &error)) {
        ShowMsg(2, error);  // the general error report; the grid is unchanged
        return;
    }
    // Another asset may now stand in the current row.
    AcctbkSgClick();
}
