#include "bookkeeping/SelectAssetsFrm.h"

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "core/DateModel.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompter.h"
#include "ui_SelectAssetsFrm.h"

namespace {

const char* const kPreviewField = "class_note";

// Each row is two lines high: the cells above, and under them a preview line
// with the asset kind's name running across the whole row.
class PreviewDelegate : public QStyledItemDelegate {
public:
    explicit PreviewDelegate(TDataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int half = option.rect.height() / 2;
        QStyleOptionViewItem top = option;
        top.rect.setHeight(half);
        // The whole cell takes the row's background first (selection included).
        QStyleOptionViewItem back = option;
        initStyleOption(&back, index);
        back.text.clear();
        back.widget->style()->drawControl(QStyle::CE_ItemViewItem, &back, painter, back.widget);
        QStyledItemDelegate::paint(painter, top, index);

        const db::Query* q = grid_->query();
        const int column = q ? q->fieldIndex(QString::fromLatin1(kPreviewField)) : -1;
        if (column < 0) return;
        const QString text = index.sibling(index.row(), column).data().toString();
        const QRect line(-grid_->horizontalHeader()->offset() + 8, option.rect.y() + half,
                         grid_->horizontalHeader()->length(), option.rect.height() - half);
        painter->save();
        painter->setClipRect(option.rect);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(
            selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(2 * option.fontMetrics.height() + 8);
        return s;
    }

private:
    TDataGrid* grid_;
};

struct Column {
    const char* field;
    const char* caption;
    int moneyWidth;  // width when FAssetsType is "1"; 0: hidden then
};
const Column kColumns[] = {
    {"name", "资产科目", 170},    {"assets_name", "资产名称", 300}, {"assets_nbr", "资产编号", 0},
    {"balance", "资产金额", 150}, {"count_now", "数量", 0},         {"price_now", "单价", 0},
};

}  // namespace

TSelectAssetsForm::TSelectAssetsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TSelectAssetsForm>()) {
    ui->setupUi(this);
    dxDBGrid1 = ui->dxDBGrid1;
    SpOk = ui->SpOk;
    SpOut = ui->SpOut;
    SpQryDetail = ui->SpQryDetail;
    ui->SpOk->setDefault(true);

    dxDBGrid1->setDataSource(&QvModel->DSSelectAssets);
    QStringList fields;
    for (const Column& c : kColumns) {
        fields << QString::fromLatin1(c.field);
        dxDBGrid1->setCaption(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
    }
    dxDBGrid1->setVisibleFields(fields);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid1->setItemDelegate(new PreviewDelegate(dxDBGrid1));
    dxDBGrid1->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 8);

    connect(SpOk, &QAbstractButton::clicked, this, &TSelectAssetsForm::SpOkClick);
    connect(SpOut, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(SpQryDetail, &QAbstractButton::clicked, this, &TSelectAssetsForm::SpQryDetailClick);
    connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &TSelectAssetsForm::SpOkClick);
}

TSelectAssetsForm::~TSelectAssetsForm() = default;

void TSelectAssetsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

QString TSelectAssetsForm::SelectSql() const {
    QString sql = QStringLiteral(
                      " select a.assets_name ,a.assets_nbr  ,a.balance ,"
                      " a.count_now , a.price_now  , i.name , d.class_note , ") +
                  QStringLiteral(
                      " a.assets_id , i.accbk_item , i.assets_type, a.unit, a.buy_count_all, "
                      "a.buy_add_charge, a.buy_cost_price, buy_charge_all,") +
                  QStringLiteral(
                      " a.sell_count_all , a.sell_price_all,a.other_income, a.borrow_assets_id ") +
                  QStringLiteral(" from assets a, acctbk_item_def i, dict_def d ") +
                  QStringLiteral(" where a.acctbk_item = i.accbk_item ") +
                  QStringLiteral(" and i.assets_type = d.class ") + QStringLiteral(" and d.dict_id = ") +
                  QStringLiteral("1");
    sql += QStringLiteral(" and a.status = ") + (FStatus.isEmpty() ? QStringLiteral("0") : FStatus);
    if (!FAssetsType.isEmpty()) sql += QStringLiteral(" and i.assets_type = ") + FAssetsType;
    if (!FAcctbkItem.isEmpty()) sql += QStringLiteral(" and i.accbk_item = ") + FAcctbkItem;
    if (!FAssetsId.isEmpty()) sql += QStringLiteral(" and a.assets_id = ") + FAssetsId;
    if (!FReturnState.isEmpty()) sql += QStringLiteral(" and a.return_state = ") + FReturnState;
    sql += QStringLiteral(" order by i.assets_type, i.accbk_item ");
    return sql;
}

void TSelectAssetsForm::FormShow() {
    QString error;
    if (!OpenSql(QvModel->ADSelectAssets, SelectSql(), error)) {
        QvModel->ADSelectAssets.close();
        ui::Warning(this, QStringLiteral("提示"), QStringLiteral("查询失败！"));
        return;
    }
    if (FAssetsType == QLatin1String("1")) {
        for (const Column& c : kColumns) {
            const QString field = QString::fromLatin1(c.field);
            const int column = QvModel->ADSelectAssets.fieldIndex(field);
            dxDBGrid1->setColumnHidden(field, c.moneyWidth == 0);
            if (c.moneyWidth > 0 && column >= 0) dxDBGrid1->setColumnWidth(column, c.moneyWidth);
        }
    }
    if (QvModel->ADSelectAssets.recordCount() > 0) dxDBGrid1->selectRow(0);
}

void TSelectAssetsForm::SpOkClick() {
    FSelected = QvModel->ADSelectAssets.active() && QvModel->ADSelectAssets.recordCount() > 0;
    accept();
}

void TSelectAssetsForm::SpQryDetailClick() {
    db::Query& q = QvModel->ADSelectAssets;
    if (!q.active() || q.recordCount() == 0 || q.eof()) return;
    TQueryAssetsDetailForm detail(this);
    detail.FAssetsId = q.fieldByName(QStringLiteral("assets_id")).asString();
    detail.FAssetsType = q.fieldByName(QStringLiteral("assets_type")).asInteger();
    detail.FAssetsTypeName = q.fieldByName(QStringLiteral("class_note")).asString();
    detail.FBorrowAssetsId = q.fieldByName(QStringLiteral("borrow_assets_id")).asString();
    detail.exec();
}
