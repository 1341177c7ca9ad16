/*
 * Runs the modal list from which one asset is picked and draws its two-line rows. Showing the
 * dialog builds a select from the filter fields and opens it on the shared
 * QvModel->ADSelectAssets, so filters must be set before that. The choice is that query's current
 * row, and nothing is copied out of it. OK and a double click both end in SpOkClick; the detail
 * button hands the current row to a second dialog. Painting is split: the delegate draws cells in
 * the upper half of a row, then the grid's paintEvent covers the lower half with class_note.
 */
#include "bookkeeping/SelectAssetsFrm.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MoneyDelegate.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompter.h"
#include "ui_SelectAssetsFrm.h"

namespace {

// Has to be a column of SelectSql: paintEvent looks it up by name and draws no second line when
// the query lacks it.
const char* const kPreviewField = "class_note";

// The cell's own line, the upper half of the row; the lower half is the kind
// line that the grid paints across the row. Amounts are shown as money and
// quantities right-aligned, as in the other lists. No cell draws a focus
// frame: the whole row is the choice.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TDataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem top = option;
        // previewRect halves the row in the same way. A cell is no taller than its row, so its
        // text area ends no lower than the point where the kind line starts.
        top.rect.setHeight(option.rect.height() / 2);
        QStyledItemDelegate::paint(painter, top, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Two text lines plus 8 pixels, the formula the form also uses for the default row height;
        // change both together. A font 16 pixels high gives 40.
        s.setHeight(2 * option.fontMetrics.height() + 8);
        return s;
    }

protected:
    // The base class calls this from both paint and sizeHint, so the text and alignment set here
    // count for drawing and for measuring.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        const db::Query* q = grid_->query();
        // The column number serves directly as the query's field number, so the grid's columns
        // have to follow the field order of the select.
        if (!q || index.column() >= q->fieldNames().size()) return;
        const QString field = q->fieldNames()[index.column()];
        // The price keeps its decimals (a fund's 4.123), as in the asset query.
        const bool money = field == QLatin1String("balance");
        if (!money && field != QLatin1String("count_now") && field != QLatin1String("price_now"))
            return;
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        bool ok = false;
        // The displayed text is parsed back to a number. An empty or non-numeric cell fails the
        // conversion and keeps its text rather than turning into a zero amount.
        const double v = index.data(Qt::DisplayRole).toString().toDouble(&ok);
        if (money && ok) option->text = MoneyText(v);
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
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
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
    // setItemDelegate takes no ownership; the delegate is freed because the grid is also its
    // parent.
    dxDBGrid1->setItemDelegate(new CellDelegate(dxDBGrid1));
    dxDBGrid1->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 8);

    connect(SpOk, &QAbstractButton::clicked, this, &TSelectAssetsForm::SpOkClick);
    connect(SpOut, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(SpQryDetail, &QAbstractButton::clicked, this, &TSelectAssetsForm::SpQryDetailClick);
    connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, &TSelectAssetsForm::SpOkClick);
}

TSelectAssetsForm::~TSelectAssetsForm() = default;

void TSelectAssetsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window
    // returns. Querying again then would throw the user's selection back to the first row.
    if (!event->spontaneous()) FormShow();
}

// The joins are inner ones, so an asset without a matching item or kind name is not listed.
// Columns the grid does not show serve whoever reads the current row; SpQryDetailClick needs
// assets_id, assets_type and borrow_assets_id. Filter values are joined in as bare numbers, so
// each has to be a numeric code.
QString TSelectAssetsForm::SelectSql() const {
    QString sql =
        QStringLiteral(
            " select a.assets_name ,a.assets_nbr  ,a.balance ,"
            " a.count_now , a.price_now  , i.name , d.class_note , ") +
        QStringLiteral(
            " a.assets_id , i.accbk_item , i.assets_type, a.unit, a.buy_count_all, "
            "a.buy_add_charge, a.buy_cost_price, buy_charge_all,") +
        QStringLiteral(" a.sell_count_all , a.sell_price_all,a.other_income, a.borrow_assets_id ") +
        QStringLiteral(" from assets a, acctbk_item_def i, dict_def d ") +
        QStringLiteral(" where a.acctbk_item = i.accbk_item ") +
        QStringLiteral(" and i.assets_type = d.class ") + QStringLiteral(" and d.dict_id = ") +
        QStringLiteral("1");
    const QString status = FStatus.isEmpty() ? QString::number(codes::kStatusNormal) : FStatus;
    // The brackets around the "or" matter: the filters appended below must narrow both branches.
    // With FStatus empty the list holds assets of normal status plus sold-out physical ones that
    // still have an outstanding loan.
    if (FSoldOutLoans)
        sql += QStringLiteral(
                   " and (a.status = %1 or (i.assets_type = %2 and a.status = %3"
                   " and a.return_state = %4 and a.borrow_assets_id <> %5))")
                   .arg(status)
                   .arg(codes::kAssetFixed)
                   .arg(codes::kStatusSoldOut)
                   .arg(codes::kLoanOutstanding)
                   .arg(codes::kNoAsset);
    else
        sql += QStringLiteral(" and a.status = ") + status;
    if (!FAssetsType.isEmpty()) sql += QStringLiteral(" and i.assets_type = ") + FAssetsType;
    if (!FAcctbkItem.isEmpty()) sql += QStringLiteral(" and i.accbk_item = ") + FAcctbkItem;
    if (!FAssetsId.isEmpty()) sql += QStringLiteral(" and a.assets_id = ") + FAssetsId;
    if (!FReturnState.isEmpty()) sql += QStringLiteral(" and a.return_state = ") + FReturnState;
    // Sorting by kind first keeps rows with the same second line together.
    sql += QStringLiteral(" order by i.assets_type, i.accbk_item ");
    return sql;
}

void TSelectAssetsForm::FormShow() {
    QString error;
    if (!OpenSql(QvModel->ADSelectAssets, SelectSql(), error)) {
        // Closing makes active() false, so a later OK cannot report a row left from an earlier
        // opening as chosen.
        QvModel->ADSelectAssets.close();
        ui::Warning(this, QStringLiteral("提示"), QStringLiteral("查询失败！"));
        return;
    }
    if (FAssetsType == QLatin1String("1")) {
        for (const Column& c : kColumns)
            dxDBGrid1->setColumnHidden(QString::fromLatin1(c.field), c.moneyWidth == 0);
        // After the widths the grid takes from a new list's contents, which
        // it sets once the event loop turns.
        QTimer::singleShot(0, this, [this] {
            // The form is the timer's context object, so this does not run once the dialog has
            // been destroyed. Widths set here reach natural_ through sectionResized and become the
            // base for sharing.
            for (const Column& c : kColumns) {
                const int column = QvModel->ADSelectAssets.fieldIndex(QString::fromLatin1(c.field));
                if (c.moneyWidth > 0 && column >= 0)
                    dxDBGrid1->setColumnWidth(column, c.moneyWidth);
            }
        });
    }
    if (QvModel->ADSelectAssets.recordCount() > 0) dxDBGrid1->selectRow(0);
}

void TSelectAssetsForm::SpOkClick() {
    // The dialog is accepted even when the list is empty or failed to open, so callers must test
    // FSelected and not just the result of exec().
    FSelected = QvModel->ADSelectAssets.active() && QvModel->ADSelectAssets.recordCount() > 0;
    accept();
}

void TSelectAssetsForm::SpQryDetailClick() {
    db::Query& q = QvModel->ADSelectAssets;
    if (!q.active() || q.recordCount() == 0 || q.eof()) return;
    // The detail window reads through its own query, which leaves this list and its current row in
    // place while it is open.
    TQueryAssetsDetailForm detail(this);
    detail.FAssetsId = q.fieldByName(QStringLiteral("assets_id")).asString();
    detail.FAssetsType = q.fieldByName(QStringLiteral("assets_type")).asInteger();
    detail.FAssetsTypeName = q.fieldByName(QStringLiteral("class_note")).asString();
    detail.FBorrowAssetsId = q.fieldByName(QStringLiteral("borrow_assets_id")).asString();
    detail.exec();
}

// ---- The list

TSelectAssetsGrid::TSelectAssetsGrid(QWidget* parent) : TDataGrid(parent) {
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                // Widths set by shareWidth are not recorded. Otherwise the stretched widths would
                // become the natural ones and the columns could not shrink back with the window.
                if (!sharing_) natural_.insert(logical, size);
            });
}

QRect TSelectAssetsGrid::previewRect(int viewRow) const {
    if (!model() || viewRow < 0 || viewRow >= model()->rowCount()) return {};
    // A row 41 pixels high gives half 20; with grid lines shown the band is 41 - 20 - 1 = 20 high.
    const int height = rowHeight(viewRow);
    const int half = height / 2;
    // Across every column, above the row's bottom grid line.
    return QRect(-horizontalOffset(), rowViewportPosition(viewRow) + half,
                 horizontalHeader()->length(), height - half - (showGrid() ? 1 : 0));
}

void TSelectAssetsGrid::paintEvent(QPaintEvent* event) {
    // The cells must be painted first, since the bands are filled over them.
    TDataGrid::paintEvent(event);
    const db::Query* q = query();
    const int column = q ? q->fieldIndex(QString::fromLatin1(kPreviewField)) : -1;
    if (column < 0 || model()->rowCount() == 0) return;
    QPainter p(viewport());
    const QRect area = event->rect();
    const int first = std::max(0, rowAt(area.top()));
    int last = rowAt(area.bottom());
    // rowAt gives -1 below the last row, so a repaint area reaching into the empty space ends at
    // the last row.
    if (last < 0) last = model()->rowCount() - 1;
    const QItemSelectionModel* selection = selectionModel();
    for (int r = first; r <= last; ++r) {
        // View rows and query rows can differ, so the text is fetched by source row while position
        // and selection go by view row.
        const int src = sourceRow(r);
        if (src < 0) continue;
        const QRect band = previewRect(r);
        const bool selected = selection->isRowSelected(r, QModelIndex());
        // Over the cells' lower halves, the column lines with them.
        QColor back = palette().color(QPalette::Base);
        if (selected)
            back = palette().color(QPalette::Highlight);
        else if (alternatingRowColors() && (r & 1))
            back = palette().color(QPalette::AlternateBase);
        p.fillRect(band, back);
        p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        const QRect text = band.adjusted(8, 0, -4, 0);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(db::Field(q->value(src, column)).asString(),
                                            Qt::ElideRight, text.width()));
    }
}

void TSelectAssetsGrid::updateGeometries() {
    TDataGrid::updateGeometries();
    // Sharing is redone after each geometry update, such as a resize. Setting a column width can
    // lead back here, and sharing_ ends that recursion.
    shareWidth();
}

void TSelectAssetsGrid::shareWidth() {
    if (sharing_) return;
    QList<int> cols;
    const QHeaderView* h = horizontalHeader();
    // Walks in visual order so that the column taking the remainder is the rightmost visible one,
    // also after columns were moved.
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v))) cols << h->logicalIndex(v);
    long long sum = 0;
    for (int c : cols) sum += natural_.value(c, columnWidth(c));
    if (sum <= 0) return;
    // Natural widths 170, 300 and 150 (sum 620) in a viewport of 1000 become 274, 483 and 1000 -
    // 757 = 243. If the viewport is narrower than the sum, total equals the sum and the columns
    // keep their natural widths.
    const long long total = std::max<long long>(viewport()->width(), sum);
    sharing_ = true;
    long long given = 0;
    for (int i = 0; i < cols.size(); ++i) {
        // The last column takes what the rounding left over.
        const long long w = i + 1 == cols.size()
                                ? total - given
                                : natural_.value(cols[i], columnWidth(cols[i])) * total / sum;
        if (columnWidth(cols[i]) != w) setColumnWidth(cols[i], int(w));
        given += w;
    }
    sharing_ = false;
}
