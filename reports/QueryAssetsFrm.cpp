#include "reports/QueryAssetsFrm.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/MoneyDelegate.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "reports/QuerySeqFrm.h"
#include "ui_QueryAssetsFrm.h"

namespace {

const QString kGroupField = QStringLiteral("d1.class_note");

struct Column {
    const char* field;
    const char* caption;
};
const Column kColumns[] = {
    {"name", "资产科目"},          {"assets_name", "资产名称"},
    {"balance", "金额"},           {"price_now", "单价"},
    {"count_now", "数量"},         {"q.class_note", "单位"},
    {"d2.class_note", "资产状态"}, {"assets_nbr", "代码/联系方式/帐户"},
    {"d3.class_note", "盈亏类型"}, {"diff_value", "盈亏金额"},
};

// "合计:0.##": the sum to cents, no trailing zeros, the sign before the digits.
QString plainSum(double sum) { return QStringLiteral("合计:") + db::FormatGeneral(RoundTo2(sum)); }

const db::Query& list() { return QvModel->ADQryAssetsAll; }

}  // namespace

TQueryAssetsForm::TQueryAssetsForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TQueryAssetsForm>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("查询资产"));
    DBGridAssetsAll = ui->DBGridAssetsAll;
    CBLimitState = ui->CBLimitState;
    SpSelect = ui->SpSelect;
    SpSaveExcel = ui->SpSaveExcel;
    SpQryDetail = ui->SpQryDetail;
    SpOut = ui->SpOut;

    ui->LTitle->setText(QStringLiteral("资产查询"));
    QFont f = ui->LTitle->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    ui->LTitle->setFont(f);
    CBLimitState->setText(QStringLiteral("只显示状态为正常的资产"));
    CBLimitState->setChecked(false);
    SpSelect->setText(QStringLiteral("查询"));
    SpSaveExcel->setText(QStringLiteral("保存到Excel"));
    SpSaveExcel->setToolTip(QStringLiteral("以Excel文件方式保存查询结果"));
    SpQryDetail->setText(QStringLiteral("查询资产详细信息"));
    SpQryDetail->setEnabled(false);
    SpOut->setText(QStringLiteral("返回"));
    // The form's minimum width must not cut a button's text when tiled.
    for (QAbstractButton* b : {SpSaveExcel, SpQryDetail, SpOut})
        b->setMinimumWidth(std::max(b->minimumWidth(), b->sizeHint().width()));
    SetupGrid();

    connect(SpSelect, &QAbstractButton::clicked, this, &TQueryAssetsForm::SpSelectClick);
    connect(CBLimitState, &QCheckBox::toggled, this, &TQueryAssetsForm::CBLimitStateClick);
    connect(SpSaveExcel, &QAbstractButton::clicked, this, &TQueryAssetsForm::SpSaveExcelClick);
    connect(SpQryDetail, &QAbstractButton::clicked, this, &TQueryAssetsForm::SpQryDetailClick);
    connect(SpOut, &QAbstractButton::clicked, this, &TQueryAssetsForm::SpOutClick);
    connect(DBGridAssetsAll, &TDataGrid::currentRowChanged, this,
            &TQueryAssetsForm::DBGridAssetsAllClick);
    connect(DBGridAssetsAll, &QAbstractItemView::clicked, this,
            &TQueryAssetsForm::DBGridAssetsAllClick);
    connect(DBGridAssetsAll, &QAbstractItemView::doubleClicked, this,
            &TQueryAssetsForm::DBGridAssetsAllDblClick);
    connect(DBGridAssetsAll, &TDataGrid::groupToggled, this, [this](int group, bool expanded) {
        const QString value = DBGridAssetsAll->groupValue(group);
        if (expanded)
            folded_.remove(value);
        else
            folded_.insert(value);
    });
    // Only a reopen closes the list; a booking elsewhere waits for the next 查询.
    connect(QvModel, &TQvModel::MainDbReopened, this, &TQueryAssetsForm::MainDbReopened);

    // A list left by an earlier window is not this window's result.
    QvModel->ADQryAssetsAll.close();
}

TQueryAssetsForm::~TQueryAssetsForm() = default;

void TQueryAssetsForm::SetupGrid() {
    TDataGrid* g = DBGridAssetsAll;
    g->setDataSource(&QvModel->DSQryAssetsAll);
    QStringList fields;
    for (const Column& c : kColumns) {
        fields << QLatin1String(c.field);
        g->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
    }
    g->setCaption(kGroupField, QStringLiteral("资产分类"));
    g->setVisibleFields(fields);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setVisible(false);
    auto* number = new NumberDelegate(g);
    connect(&QvModel->DSQryAssetsAll, &QAbstractItemModel::modelReset, this, [this, number] {
        if (columnsSet_ || !list().active()) return;
        TDataGrid* g = DBGridAssetsAll;
        for (const char* f : {"balance", "price_now", "count_now", "diff_value"})
            g->setItemDelegateForColumn(list().fieldIndex(QLatin1String(f)), number);
        g->setGroupField(kGroupField);
        g->setFooterSum(QStringLiteral("balance"), SumFooterText, SumFooterText);
        g->setFooterSum(QStringLiteral("count_now"), plainSum, plainSum);
        g->setFooterSum(QStringLiteral("diff_value"), plainSum, plainSum);
        columnsSet_ = true;
    });
}

bool TQueryAssetsForm::QueryAssetsAll(db::Query& query, QString& error) {
    QString sql = QStringLiteral(
        " select d1.class_note AS \"d1.class_note\", a.assets_name AS assets_name,"
        " a.assets_nbr AS assets_nbr, i.name AS name, a.balance AS balance,"
        " a.price_now AS price_now, a.count_now AS count_now,"
        " q.class_note AS \"q.class_note\", d2.class_note AS \"d2.class_note\","
        " a.acctbk_item AS acctbk_item, i.assets_type AS assets_type, a.assets_id AS assets_id,"
        " a.borrow_assets_id AS borrow_assets_id, d3.class_note AS \"d3.class_note\","
        " a.diff_value AS diff_value "
        " from assets a, acctbk_item_def i, dict_def d1, QryDictUnit q, dict_def d2, dict_def d3 "
        " where i.accbk_item=a.acctbk_item and q.dict_id=(i.assets_type+100) and q.class=a.unit "
        " and i.assets_type=d1.class and d1.dict_id = 1 and a.status=d2.class and d2.dict_id = 4"
        " and a.diff_type=d3.class and d3.dict_id = 6");
    // Repaid loans (status 3) are never listed.
    sql += CBLimitState->isChecked() ? QStringLiteral(" and a.status= 0")
                                     : QStringLiteral(" and a.status<> 3");
    sql += QStringLiteral(" order by i.assets_type,a.acctbk_item,a.create_date ");
    if (!OpenSql(query, sql, error)) return false;
    DBGridAssetsAll->expandAllGroups();
    folded_.clear();
    return true;
}

void TQueryAssetsForm::RunQuery() {
    QString error;
    listShown_ = QueryAssetsAll(QvModel->ADQryAssetsAll, error);
    if (!listShown_) {
        QvModel->ADQryAssetsAll.close();
        ShowMsg(2, QStringLiteral("查询资产错误,") + error);
    }
    DBGridAssetsAllClick();
}

// The list was closed with the connection: the same list again, without a
// word; a failure leaves the window as a failed list does.
void TQueryAssetsForm::MainDbReopened() {
    if (!listShown_) return;
    const RowKey was = current_;
    const QSet<QString> folded = folded_;
    QString error;
    listShown_ = QueryAssetsAll(QvModel->ADQryAssetsAll, error);
    if (!listShown_) {
        QvModel->ADQryAssetsAll.close();
        DBGridAssetsAllClick();
        return;
    }
    TDataGrid* g = DBGridAssetsAll;
    for (int i = 0; i < g->groupCount(); ++i)
        if (folded.contains(g->groupValue(i))) g->setGroupExpanded(i, false);
    int v = ViewRowOfKey(was);
    // Gone: the first asset shown, as after any list.
    for (int r = 0; v < 0 && r < g->model()->rowCount(); ++r)
        if (g->sourceRow(r) >= 0) v = r;
    SelectViewRow(v);
    DBGridAssetsAllClick();
}

TQueryAssetsForm::RowKey TQueryAssetsForm::KeyOfViewRow(int viewRow) const {
    const TDataGrid* g = DBGridAssetsAll;
    RowKey key;
    const int src = g->sourceRow(viewRow);
    if (src >= 0) {
        key.assetsId = db::Field(list().value(src, list().fieldIndex(QStringLiteral("assets_id"))))
                           .asInteger();
        return key;
    }
    const int group = g->groupAtViewRow(viewRow);
    if (group < 0) return key;
    key.group = g->groupValue(group);
    // A footer follows the group's rows; a heading follows another group.
    key.footer = viewRow > 0 && g->groupRows(group).contains(g->sourceRow(viewRow - 1));
    return key;
}

int TQueryAssetsForm::ViewRowOfKey(const RowKey& key) const {
    const TDataGrid* g = DBGridAssetsAll;
    if (key.assetsId < 0 && key.group.isEmpty()) return -1;
    for (int v = 0; v < g->model()->rowCount(); ++v) {
        const RowKey k = KeyOfViewRow(v);
        if (k.assetsId == key.assetsId && k.group == key.group && k.footer == key.footer) return v;
    }
    return -1;
}

void TQueryAssetsForm::SelectViewRow(int viewRow) {
    TDataGrid* g = DBGridAssetsAll;
    if (viewRow < 0 || viewRow == g->currentIndex().row()) return;
    const int col = g->currentIndex().isValid()
                        ? g->currentIndex().column()
                        : list().fieldIndex(QLatin1String(kColumns[0].field));
    g->setCurrentIndex(g->model()->index(viewRow, col));
    g->scrollTo(g->currentIndex());
}

void TQueryAssetsForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    RunQuery();
}

void TQueryAssetsForm::closeEvent(QCloseEvent* event) {
    listShown_ = false;
    QvModel->ADQryAssetsAll.close();
    event->accept();
}

void TQueryAssetsForm::SpSelectClick() { RunQuery(); }

void TQueryAssetsForm::CBLimitStateClick() { RunQuery(); }

void TQueryAssetsForm::DBGridAssetsAllClick() {
    // A list closed by a restore keeps the row to choose again.
    if (list().active()) {
        const QModelIndex current = DBGridAssetsAll->currentIndex();
        current_ = KeyOfViewRow(current.isValid() ? current.row() : -1);
    }
    const int row = DBGridAssetsAll->currentSourceRow();
    if (!list().active() || list().recordCount() == 0 || row < 0) {
        // No rows, or a group's own row: no asset is chosen.
        SpQryDetail->setEnabled(false);
        return;
    }
    const int type = list().value(row, list().fieldIndex(QStringLiteral("assets_type"))).toInt();
    SpQryDetail->setEnabled(type != codes::kAssetMoney);
}

void TQueryAssetsForm::DBGridAssetsAllDblClick() {
    DBGridAssetsAllClick();
    if (SpQryDetail->isEnabled()) SpQryDetailClick();
}

void TQueryAssetsForm::SpQryDetailClick() {
    const int row = DBGridAssetsAll->currentSourceRow();
    if (!list().active() || list().recordCount() == 0 || row < 0) return;
    auto cell = [row](const char* f) {
        return db::Field(list().value(row, list().fieldIndex(QLatin1String(f)))).asString();
    };
    TQueryAssetsDetailForm dlg(this);
    dlg.FAssetsId = cell("assets_id");
    dlg.FAssetsType = cell("assets_type").toInt();
    dlg.FAssetsTypeName = cell("d1.class_note");
    dlg.FBorrowAssetsId = cell("borrow_assets_id");
    dlg.exec();
}

void TQueryAssetsForm::SpSaveExcelClick() { SaveGridToExcel(this, DBGridAssetsAll); }

void TQueryAssetsForm::SpOutClick() { close(); }
