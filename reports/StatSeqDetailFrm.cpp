/*
 * Builds two SQL statements, one summing income and one summing expense per type, and shows each
 * in its own grid with a total below. SpSelectClick reads the months and the member, opens the
 * statements into two queries of the data module, and the grids follow through their data sources.
 * Each model reset recalculates the totals from the same queries, and the text export reads them
 * again in the grid's row order. Since the queries belong to the data module and not to the
 * window, they are closed both when the window is set up and when it closes.
 */
#include "reports/StatSeqDetailFrm.h"

#include <QCloseEvent>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AttachComboBox.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/NumberText.h"
#include "platform/ui/DataGrid.h"
#include "reports/StatText.h"
#include "ui_StatSeqDetailFrm.h"

namespace {

// Result columns of both statements: qry_type, in_type, amount.
constexpr int kAmountColumn = 2;
// These names must equal the aliases spelled out in the statements: captions, visible fields and
// the sums all look the columns up by them.
const QString kTypeField = QStringLiteral("in_type");
const QString kAmountField = QStringLiteral("amount");

// Each branch counts the rows of status 0 and statistics type 0 in the range
// and names the row's type by its dictionary entry; the member condition goes
// just before the branch's group-by.
QString common(const QString& kinds) {
    // The text opens with "where", so kinds has to start with "and", and the caller's from-list
    // must name payment_seq as p and dict_def as d. The dictionary is an inner join: a journal row
    // whose kind and detail type have no entry is not counted.
    return QStringLiteral(
               " where p.status=0 and p.stat_type=0"
               " and p.seq_date>=:b"
               " and p.seq_date<=:e") +
           kinds + QStringLiteral(" and d.dict_id = p.seq_type  and d.class = p.pay_type ");
}

// Ties the row to its asset and the asset to its item. A branch that lists assets and
// acctbk_item_def without this would pair every journal row with every asset and item.
const QString kItemJoin =
    QStringLiteral(" and p.from_assets = a.assets_id and a.acctbk_item = i.accbk_item ");
// Repeats the expression selected as in_type, so two items with the same name and the same note
// fall into one row.
const QString kItemGroup = QStringLiteral(" group by i.name || '-'|| d.class_note ");
// The leading parenthesis closes the "select * from (" that both statements begin with. GBK must
// be a collation the connection knows, or the statement fails.
const QString kOrder = QStringLiteral(") order by qry_type, in_type COLLATE GBK ");

// The third branch takes the gain of a sale from the price difference: 100 units bought at 10 and
// sold at 12 give 100*(12-10) = 200. Sales at cost are left out by the strict comparison. The
// union drops equal rows, but qry_type differs between branches, so none is lost.
QString incomeStatement(const QString& member) {
    return QStringLiteral(" select * from (") +
           QStringLiteral(
               " select  1 as qry_type, d.class_note as in_type, sum(p.amount) as amount"
               " from payment_seq p, dict_def d ") +
           common(QStringLiteral(" and p.seq_type = 11")) + member +
           QStringLiteral(" group by d.class_note ") + QStringLiteral(" union ") +
           QStringLiteral(
               " select 2 as qry_type, (i.name || '-'|| d.class_note) as in_type,"
               " sum(p.amount) as amount"
               " from payment_seq p, dict_def d, assets a, acctbk_item_def i ") +
           common(QStringLiteral(" and p.seq_type in(21,22) ")) + kItemJoin + member + kItemGroup +
           QStringLiteral(" union ") +
           QStringLiteral(
               " select 3 as qry_type, (i.name || '-'|| d.class_note) as in_type,"
               " sum(p.curr_count*(p.curr_price-a.buy_cost_price)) as amount"
               " from payment_seq p, dict_def d, assets a, acctbk_item_def i ") +
           common(QStringLiteral(" and p.seq_type in(17,19) ")) + kItemJoin +
           QStringLiteral(" and p.curr_price > a.buy_cost_price ") + member + kItemGroup + kOrder;
}

// The subtraction is turned round against the income statement, so a loss comes out positive: 100
// units bought at 10 and sold at 8 give 200. Sale losses keep qry_type 3, the number of the sale
// gains; there is no branch 2 here.
QString expenseStatement(const QString& member) {
    return QStringLiteral(" select * from (") +
           QStringLiteral(
               " select 1 as qry_type, d.class_note as in_type, sum(p.amount) as amount"
               " from payment_seq p, dict_def d ") +
           common(QStringLiteral(" and p.seq_type = 12")) + member +
           QStringLiteral(" group by d.class_note ") + QStringLiteral(" union ") +
           QStringLiteral(
               " select 3 as qry_type,  (i.name || '-'|| d.class_note) as in_type,"
               " sum(p.curr_count*(a.buy_cost_price - p.curr_price)) as amount"
               " from payment_seq p, dict_def d, assets a, acctbk_item_def i ") +
           common(QStringLiteral(" and p.seq_type in(17,19) ")) + kItemJoin +
           QStringLiteral(" and p.curr_price < a.buy_cost_price ") + member + kItemGroup + kOrder;
}

// Binds a numeric code as an integer and any other as text: "12" becomes 12, "A12" stays as it is.
QVariant codeValue(const QString& code) {
    bool ok = false;
    const qlonglong n = code.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(code);
}

// The sum of the amounts of an open list; false when the list is closed.
bool listSum(const db::Query& query, double& sum) {
    // Set before the check, so the caller gets 0 for a closed list too. An open list without rows
    // returns true with 0, which is how UpdateFooters tells "nothing found" from "not queried".
    sum = 0;
    if (!query.active()) return false;
    const int c = query.fieldIndex(kAmountField);
    for (int r = 0; r < query.recordCount(); ++r) sum += query.value(r, c).toDouble();
    return true;
}

// Writes the band, the captions and the empty line even for a closed or empty list, so the file
// keeps both sections; rows and total follow just when there are rows.
void appendList(QList<QStringList>& lines, const QString& band, const TDataGrid* grid,
                const QString& typeCaption, const QString& amountCaption) {
    lines << QStringList{band} << QStringList{typeCaption, amountCaption} << QStringList();
    const db::Query* query = grid->query();
    if (!query || !query->active() || query->recordCount() == 0) return;
    const int type = query->fieldIndex(kTypeField);
    const int amount = query->fieldIndex(kAmountField);
    for (int v = 0; v < query->recordCount(); ++v) {
        // v counts rows as the grid shows them, and the values are fetched by the query's own row
        // number, so the file keeps the order the user sorted by.
        const int r = grid->sourceRow(v);
        lines << QStringList{db::Field(query->value(r, type)).asString(),
                             db::Field(query->value(r, amount)).asString()};
    }
    double sum = 0;
    listSum(*query, sum);
    lines << QStringList{QStringLiteral("合计:"), db::FormatGeneral(sum)};
}

}  // namespace

TStatSeqDetailForm::TStatSeqDetailForm(QWidget* parent)
    : QWidget(parent), ui_(new Ui::TStatSeqDetailForm) {
    ui_->setupUi(this);
    // An accepted close also deletes the form, so a caller must not use a plain pointer to it
    // after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("记帐分类统计"));

    EMonthBeg = ui_->EMonthBeg;
    EMonthEnd = ui_->EMonthEnd;
    CBOperator = ui_->CBOperator;
    SpSelect = ui_->SpSelect;
    SpSaveFile = ui_->SpSaveFile;
    SpOut = ui_->SpOut;
    dxDBGrid1 = ui_->dxDBGrid1;
    dxDBGrid3 = ui_->dxDBGrid3;
    LSumIn = ui_->LSumIn;
    LSumOut = ui_->LSumOut;
    for (QLabel* l : {LSumIn, LSumOut}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ui_->LMonth->setText(QStringLiteral("统计月份:"));
    ui_->LOperator->setText(QStringLiteral("操作成员:"));
    ui_->LBandIn->setText(QStringLiteral("收入列表:"));
    ui_->LBandOut->setText(QStringLiteral("支出列表:"));
    SpSelect->setText(QStringLiteral("查询"));
    SpSaveFile->setText(QStringLiteral("保存到文件"));
    SpSaveFile->setToolTip(QStringLiteral("以文本文件方式保存查询结果"));
    SpOut->setText(QStringLiteral("返回"));

    for (QLineEdit* e : {EMonthBeg, EMonthEnd}) {
        // In this mask 0 permits a digit but does not demand one, so a half-filled month can be
        // left; the event filter then normalises it on focus-out.
        e->setInputMask(QStringLiteral("0000-00;_"));
        e->installEventFilter(this);
    }

    // CTypeIn / CAmountIn and CTypeOut / CAmountOut; qry_type is not shown.
    // Only the income amount is a currency column; the expense amount shows
    // its figure as it is.
    dxDBGrid1->setDataSource(&QvModel->DsStatSeqDetailIn);
    dxDBGrid1->setCaption(kTypeField, QStringLiteral("收入类型"));
    dxDBGrid1->setCaption(kAmountField, QStringLiteral("收入金额"));
    // The delegate is attached by position, so amount must stay the third column of both
    // statements. The grid is made its parent because a Qt view does not take ownership of a
    // delegate.
    dxDBGrid1->setItemDelegateForColumn(kAmountColumn, new MoneyDelegate(dxDBGrid1));
    dxDBGrid3->setDataSource(&QvModel->DsStatSeqDetailOut);
    dxDBGrid3->setCaption(kTypeField, QStringLiteral("支出类型"));
    dxDBGrid3->setCaption(kAmountField, QStringLiteral("支出金额"));
    dxDBGrid3->setItemDelegateForColumn(kAmountColumn, new NumberDelegate(dxDBGrid3));
    for (TDataGrid* g : {dxDBGrid1, dxDBGrid3}) {
        g->setVisibleFields({kTypeField, kAmountField});
        g->setSortable(true);
        g->horizontalHeader()->setStretchLastSection(true);
        g->horizontalHeader()->setDefaultSectionSize(140);
        // This is why SpSelectClick sets no footer itself. The sender belongs to the data module,
        // so naming this form as receiver matters: Qt drops the connection when the form is
        // destroyed.
        connect(g->dataSource(), &QAbstractItemModel::modelReset, this,
                &TStatSeqDetailForm::UpdateFooters);
    }

    connect(SpSelect, &QPushButton::clicked, this, &TStatSeqDetailForm::SpSelectClick);
    connect(SpSaveFile, &QPushButton::clicked, this, &TStatSeqDetailForm::SpSaveFileClick);
    connect(SpOut, &QPushButton::clicked, this, &TStatSeqDetailForm::SpOutClick);

    FormCreate();
}

TStatSeqDetailForm::~TStatSeqDetailForm() = default;

void TStatSeqDetailForm::FormCreate() {
    LoadOperatorsToAttachCombo(true, true, QvModel->AdQuery, CBOperator);
    // No member is preselected, and both months start as the current one.
    CBOperator->setCurrentIndex(-1);
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    EMonthBeg->setText(month);
    EMonthEnd->setText(month);
    // Lists of an earlier window are not this window's result.
    QvModel->ADStatSeqDetailIn.close();
    QvModel->ADStatSeqDetailOut.close();
    UpdateFooters();
}

void TStatSeqDetailForm::FormClose() {
    QvModel->ADStatSeqDetailIn.close();
    QvModel->ADStatSeqDetailOut.close();
}

// Reached from the return button as well as from the window frame, so the queries are closed
// either way.
void TStatSeqDetailForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// Focus-out is passed on, since the edit needs it for its own work. The double click on the last
// month is consumed, so the edit does not also select text.
bool TStatSeqDetailForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == EMonthBeg) EMonthBegExit();
        if (watched == EMonthEnd) EMonthEndExit();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == EMonthEnd) {
        EMonthEndDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TStatSeqDetailForm::EMonthBegExit() { NormaliseMonthEdit(EMonthBeg); }
void TStatSeqDetailForm::EMonthEndExit() { NormaliseMonthEdit(EMonthEnd); }
// A quick way to a range of one month.
void TStatSeqDetailForm::EMonthEndDblClick() { EMonthEnd->setText(EMonthBeg->text()); }

// Both statements repeat :b, :e and :member in each branch and take the same parameter list.
// Income is opened first, and its failure ends the query before expense is tried.
void TStatSeqDetailForm::SpSelectClick() {
    StatRange range;
    if (!ReadStatRange(EMonthBeg, EMonthEnd, CBOperator, range)) return;

    const bool withMember = !range.member.isEmpty();
    const QString member = withMember ? QStringLiteral(" and p.user_id=:member") : QString();
    db::Params params{{QStringLiteral(":b"), range.first}, {QStringLiteral(":e"), range.last}};
    // Bound under the same condition that puts :member into the text, so text and parameters
    // agree.
    if (withMember) params.push_back({QStringLiteral(":member"), codeValue(range.member)});

    QString error;
    if (!OpenSql(QvModel->ADStatSeqDetailIn, incomeStatement(member), error, params)) {
        ShowMsg(2, QStringLiteral("查询收入错误,") + error);
        return;
    }
    // A failed expense query leaves its list closed: an old expense list
    // beside the new income list would read as one result.
    if (!OpenSql(QvModel->ADStatSeqDetailOut, expenseStatement(member), error, params)) {
        QvModel->ADStatSeqDetailOut.close();
        ShowMsg(2, error);
    }
}

// A closed list gets an empty footer instead of a zero.
void TStatSeqDetailForm::UpdateFooters() {
    double sum = 0;
    LSumIn->setText(listSum(QvModel->ADStatSeqDetailIn, sum) ? SumFooterText(sum) : QString());
    LSumOut->setText(listSum(QvModel->ADStatSeqDetailOut, sum) ? SumFooterText(sum) : QString());
}

QList<QStringList> TStatSeqDetailForm::TextLines() const {
    QList<QStringList> lines;
    appendList(lines, QStringLiteral("收入列表:"), dxDBGrid1, QStringLiteral("收入类型"),
               QStringLiteral("收入金额"));
    lines << QStringList();
    appendList(lines, QStringLiteral("支出列表:"), dxDBGrid3, QStringLiteral("支出类型"),
               QStringLiteral("支出金额"));
    return lines;
}

void TStatSeqDetailForm::SpSaveFileClick() { SaveStatTextAsked(this, TextLines()); }

void TStatSeqDetailForm::SpOutClick() {
    close();  // the MDI frame goes with the form
}
