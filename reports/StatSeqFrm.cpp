/*
 * Shows a table with one row per month of income, expense and net income, followed by a total and
 * an average row. SpSelectClick runs one statement through the data module's general query, and
 * StatFillTree copies its rows into the tree, where StatTypeToColumn chooses the column of each
 * amount. The cell texts are the store of the figures: the sums are read back from them and the
 * text export writes them. The tree keeps nothing of the query, so the query is free for other
 * uses afterwards. A double click on a month, or the detail button, opens the per-type window with
 * months and member filled in.
 */
#include "reports/StatSeqFrm.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <charconv>

#include "core/AttachComboBox.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/NumberText.h"
#include "reports/StatSeqDetailFrm.h"
#include "reports/StatText.h"
#include "ui_StatSeqFrm.h"

namespace {

// Besides being captions, these two texts mark the summary rows: TLStatSeqDblClick compares the
// first cell with them to tell such a row from a month.
const QString kTotal = QStringLiteral("合计:");
const QString kAverage = QStringLiteral("平均:");

// The order must follow the form's column constants, since the header labels are set by position.
const char* const kCaptions[TStatSeqForm::ColumnCount] = {
    "月份",     "日常收入",     "实物资产收益", "投资资产收益", "总收入",
    "日常支出", "实物资产亏损", "投资资产亏损", "总支出",       "纯收入"};

// One text for each of the seven rule labels; the constructor's loop counts to 7, so a new rule
// needs a label and a new bound there. The sums they describe are made in StatFillTree.
const char* const kRules[] = {"[总收入 = 日常收入 + 实物资产收益 + 投资资产收益]",
                              "[总支出 = 日常支出 + 实物资产亏损 + 投资资产亏损]",
                              "[实物资产收益 = 实物类资产买卖差价 + 其他收益]",
                              "[投资资产收益 = 投资类资产买卖差价 + 其他收益]",
                              "[实物资产亏损 = 实物类资产买卖差价]",
                              "[投资资产亏损 = 投资类资产买卖差价]",
                              "[纯收入 = 总收入 - 总支出]"};

// A cell holds "0" or the general format's text; the C parse reads it exactly
// as QString::toDouble does, at a small part of its cost.
double cell(const QTreeWidgetItem* node, int column) {
    const QByteArray text = node->text(column).toLatin1();
    // A text that does not parse leaves this at 0. The byte array has to be a named variable, as
    // from_chars reads through pointers into it.
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

// What is written here is what cell() reads later, so further sums go on from the formatted figure
// and not from the original double.
void setCell(QTreeWidgetItem* node, int column, double value) {
    node->setText(column, db::FormatGeneral(value));
}

// The total and the average read apart from the months: bold on the tint of
// the titles.
void markSummary(QTreeWidgetItem* node) {
    QFont bold = node->font(0);
    bold.setBold(true);
    const QBrush tint(QColor(0xef, 0xe5, 0xc9));
    for (int c = 0; c < TStatSeqForm::ColumnCount; ++c) {
        node->setFont(c, bold);
        node->setBackground(c, tint);
    }
}

// The constructor appends the node at the end of the tree, which owns it; the pointer holds until
// the tree is cleared. The zeros make each amount cell readable before anything is added to it.
QTreeWidgetItem* addNode(QTreeWidget* tree, const QString& first) {
    auto* node = new QTreeWidgetItem(tree);
    node->setText(TStatSeqForm::cMonth, first);
    for (int c = TStatSeqForm::cInMoney; c < TStatSeqForm::ColumnCount; ++c)
        node->setText(c, QStringLiteral("0"));
    return node;
}

// The statement's three branches: income, expense and asset income per month
// and kind; the gains of sales; the losses of sales. The member condition goes
// just before each branch's group-by.
QString statementText(bool withMember) {
    // Two forms of one condition: the first branch reads payment_seq without an alias, the sales
    // branches call it p.
    const QString member = withMember ? QStringLiteral(" and user_id=:member") : QString();
    const QString pMember = withMember ? QStringLiteral(" and p.user_id=:member") : QString();
    // Common start of the gains and the losses branch; each adds its price comparison. The amount
    // keeps its sign here: 100 units bought at 10 give 200 when sold at 12 and -200 when sold at
    // 8.
    const QString sales = QStringLiteral(
        " select substr(p.seq_date,1,7) as seq_date, p.seq_type as seq_type,"
        " sum(p.curr_count*(p.curr_price-a.buy_cost_price)) as amount"
        " from payment_seq p, assets a"
        " where p.status=0 and p.stat_type=0 and p.from_assets = a.assets_id "
        " and p.seq_date>=:b"
        " and p.seq_date<=:e"
        " and p.seq_type in (17 ,19)");
    const QString salesGroup =
        pMember + QStringLiteral(" group by substr(p.seq_date,1,7) ,p.seq_type ");
    // Gains and losses are grouped apart so that they do not cancel out: a month with sales of
    // +200 and -50 yields both rows, not one of 150. A sale at cost goes to the gains with amount
    // 0. The final order brings the months in ascending order, which StatFillTree's search profits
    // from.
    return QStringLiteral(" select * from (") +
           QStringLiteral(
               " select substr(seq_date,1,7) as seq_date, seq_type as seq_type,"
               " sum(amount) as amount from payment_seq "
               " where status=0 and stat_type=0"
               " and seq_date>=:b"
               " and seq_date<=:e"
               " and seq_type in (11 ,21 ,22 ,12)") +
           member + QStringLiteral(" group by substr(seq_date,1,7) ,seq_type ") +
           QStringLiteral(" union ") + sales +
           QStringLiteral(" and p.curr_price>=a.buy_cost_price") + salesGroup +
           QStringLiteral(" union ") + sales +
           QStringLiteral(" and p.curr_price<a.buy_cost_price") + salesGroup +
           QStringLiteral(") order by seq_date ");
}

// Digits are bound as an integer, anything else as text. An empty code would be bound as empty
// text, so the caller leaves the parameter out for it.
QVariant codeValue(const QString& code) {
    bool ok = false;
    const qlonglong n = code.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(code);
}

}  // namespace

// Widgets and connections are set up before FormCreate fills the boxes. No query runs here; the
// table stays empty until one is asked for.
TStatSeqForm::TStatSeqForm(QWidget* parent) : QWidget(parent), ui_(new Ui::TStatSeqForm) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("记帐统计"));

    EMonthBeg = ui_->EMonthBeg;
    EMonthEnd = ui_->EMonthEnd;
    CBOperator = ui_->CBOperator;
    SpSelect = ui_->SpSelect;
    SpDetail = ui_->SpDetail;
    SpSaveFile = ui_->SpSaveFile;
    SpOut = ui_->SpOut;
    TLStatSeq = ui_->TLStatSeq;

    ui_->LMonth->setText(QStringLiteral("统计月份:"));
    ui_->LOperator->setText(QStringLiteral("操作成员:"));
    SpSelect->setText(QStringLiteral("查询"));
    SpDetail->setText(QStringLiteral("详细信息"));
    SpSaveFile->setText(QStringLiteral("保存到文件"));
    SpSaveFile->setToolTip(QStringLiteral("以文本文件方式保存查询结果"));
    SpOut->setText(QStringLiteral("返回"));
    QLabel* rules[] = {ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4,
                       ui_->Label5, ui_->Label6, ui_->Label7};
    for (int i = 0; i < 7; ++i) rules[i]->setText(QString::fromUtf8(kRules[i]));

    // Digits not required, as the box is normalised when left.
    for (QLineEdit* e : {EMonthBeg, EMonthEnd}) {
        e->setInputMask(QStringLiteral("0000-00;_"));
        e->installEventFilter(this);
    }

    QStringList captions;
    for (const char* c : kCaptions) captions << QString::fromUtf8(c);
    TLStatSeq->setColumnCount(ColumnCount);
    TLStatSeq->setHeaderLabels(captions);
    // One delegate serves all amount columns; the tree is its parent, because setting a delegate
    // does not pass ownership.
    auto* money = new MoneyDelegate(TLStatSeq);
    for (int c = cInMoney; c < ColumnCount; ++c) TLStatSeq->setItemDelegateForColumn(c, money);
    TLStatSeq->header()->setDefaultAlignment(Qt::AlignCenter);
    TLStatSeq->header()->setSectionsMovable(false);
    // These widths act as minimums: StatFillTree widens a column for long amounts but does not go
    // below them.
    TLStatSeq->setColumnWidth(cMonth, 80);
    for (int c = cInMoney; c < ColumnCount; ++c) TLStatSeq->setColumnWidth(c, 96);
    // Mouse events of an item view arrive at its viewport, so a filter on the tree itself would
    // miss the double click.
    TLStatSeq->viewport()->installEventFilter(this);

    connect(SpSelect, &QPushButton::clicked, this, &TStatSeqForm::SpSelectClick);
    connect(SpDetail, &QPushButton::clicked, this, &TStatSeqForm::SpDetailClick);
    connect(SpSaveFile, &QPushButton::clicked, this, &TStatSeqForm::SpSaveFileClick);
    connect(SpOut, &QPushButton::clicked, this, &TStatSeqForm::SpOutClick);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the box in FormCreate starts no query.
    connect(CBOperator, &QComboBox::activated, this, &TStatSeqForm::CBOperatorChange);

    FormCreate();
}

TStatSeqForm::~TStatSeqForm() = default;

void TStatSeqForm::FormCreate() {
    LoadOperatorsToAttachCombo(true, true, QvModel->AdQuery, CBOperator);
    CBOperator->setCurrentIndex(-1);
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    EMonthBeg->setText(month);
    EMonthEnd->setText(month);
}

// The double click on the last month is consumed, while the one on the table still goes to the
// tree after the detail window has been opened. By then the first press of the double click has
// already made the row current.
bool TStatSeqForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == EMonthBeg) EMonthBegExit();
        if (watched == EMonthEnd) EMonthEndExit();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == EMonthEnd) {
            EMonthEndDblClick();
            return true;
        }
        if (watched == TLStatSeq->viewport()) TLStatSeqDblClick();
    }
    return QWidget::eventFilter(watched, event);
}

void TStatSeqForm::EMonthBegExit() { NormaliseMonthEdit(EMonthBeg); }
void TStatSeqForm::EMonthEndExit() { NormaliseMonthEdit(EMonthEnd); }
void TStatSeqForm::EMonthEndDblClick() { EMonthEnd->setText(EMonthBeg->text()); }
// Goes through the button, so choosing a member does just what a click does, and nothing while the
// button is disabled.
void TStatSeqForm::CBOperatorChange() { SpSelect->click(); }

// The tree is touched only after the query has opened; when the input is not accepted or the query
// fails, the table stays as it was.
void TStatSeqForm::SpSelectClick() {
    StatRange range;
    if (!ReadStatRange(EMonthBeg, EMonthEnd, CBOperator, range)) return;

    const bool withMember = !range.member.isEmpty();
    db::Params params{{QStringLiteral(":b"), range.first}, {QStringLiteral(":e"), range.last}};
    if (withMember) params.push_back({QStringLiteral(":member"), codeValue(range.member)});
    QString error;
    if (!OpenSql(QvModel->AdQuery, statementText(withMember), error, params)) {
        ShowMsg(2, QStringLiteral("查询错误,") + error);
        return;
    }
    StatFillTree(QvModel->AdQuery);
}

// Returns the column for a kind and may change amount: for a sale the sign decides the side, and a
// loss is made positive. Kind 17 with 200 gives cInFixed; with -200 it gives cOutFixed and amount
// 200. Kind 19 does the same with cInInv and cOutInv.
int TStatSeqForm::StatTypeToColumn(int seqType, double& amount, QString& error) const {
    switch (seqType) {
        case 11:
            return cInMoney;
        case 21:
            return cInFixed;
        case 22:
            return cInInv;
        case 12:
            return cOutMoney;
        case 17:
        case 19:
            if (amount >= 0) return seqType == 17 ? cInFixed : cInInv;
            amount = -amount;
            return seqType == 17 ? cOutFixed : cOutInv;
        default:
            // The cases cover the six kinds the statement selects; a kind added there needs its
            // case here, or filling stops with this message.
            error = QStringLiteral("错误的类型");
            return -1;
    }
}

// Works in passes that build on each other: the amounts by month and kind, the derived columns of
// each month, the total row, the average row, and last the widths.
void TStatSeqForm::StatFillTree(db::Query& query) {
    TLStatSeq->clear();
    query.first();
    // Holds the month rows alone, so the summary rows added to the tree later are not summed
    // themselves.
    std::vector<QTreeWidgetItem*> months;
    for (; !query.eof(); query.next()) {
        const QString month = query.fieldByName(QStringLiteral("seq_date")).asString();
        QTreeWidgetItem* node = nullptr;
        // The rows come in month order, so the month is most likely the last
        // node; the months are distinct, so the search order changes nothing.
        for (auto m = months.rbegin(); m != months.rend(); ++m)
            if ((*m)->text(cMonth) == month) {
                node = *m;
                break;
            }
        if (!node) {
            node = addNode(TLStatSeq, month);
            months.push_back(node);
        }
        double amount = query.fieldByName(QStringLiteral("amount")).asFloat();
        QString error;
        const int column = StatTypeToColumn(
            query.fieldByName(QStringLiteral("seq_type")).asInteger(), amount, error);
        if (column < 0) {
            ShowMsg(2, error);
            return;
        }
        // Added, not set, because several rows can meet in one cell: 300 of kind 21 and a gain of
        // 200 of kind 17 in one month make 500 in cInFixed.
        setCell(node, column, cell(node, column) + amount);
    }
    // Without rows the tree stays empty, and the average below is spared a division by zero.
    if (months.empty()) return;

    for (QTreeWidgetItem* m : months) {
        // Net income needs both sums first. With 1000, 500 and 0 of income and 600, 0 and 200 of
        // expense, the three lines give 1500, 800 and 700.
        setCell(m, cInAll, cell(m, cInMoney) + cell(m, cInFixed) + cell(m, cInInv));
        setCell(m, cOutAll, cell(m, cOutMoney) + cell(m, cOutFixed) + cell(m, cOutInv));
        setCell(m, cInReal, cell(m, cInAll) - cell(m, cOutAll));
    }
    QTreeWidgetItem* total = addNode(TLStatSeq, kTotal);
    markSummary(total);
    for (QTreeWidgetItem* m : months)
        for (int c = cInMoney; c < ColumnCount; ++c) setCell(total, c, cell(total, c) + cell(m, c));
    // Divided by the months that have rows, not by the months of the range.
    QTreeWidgetItem* average = addNode(TLStatSeq, kAverage);
    markSummary(average);
    for (int c = cInMoney; c < ColumnCount; ++c)
        setCell(average, c, cell(total, c) / double(months.size()));
    // No amount drawn cut, the bold sums included.
    for (int c = cMonth; c < ColumnCount; ++c) {
        const int set = TLStatSeq->columnWidth(c);
        TLStatSeq->resizeColumnToContents(c);
        // Fitting to the contents can also narrow a column, so the larger width wins: 96 set and
        // 70 needed stays 96, 120 needed becomes 120.
        TLStatSeq->setColumnWidth(c, std::max(set, TLStatSeq->columnWidth(c)));
    }
}

void TStatSeqForm::OpenDetail(const QString& monthBeg, const QString& monthEnd) {
    QMdiArea* area = nullptr;
    // The parent is a subwindow when the form is shown as an MDI child; otherwise area stays null
    // and is passed on like that.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) area = frame->mdiArea();
    QPointer<TStatSeqDetailForm> form;
    TStatSeqDetailForm* detail = ShowMdiChild<TStatSeqDetailForm>(area, form);
    if (!detail) return;
    detail->EMonthBeg->setText(monthBeg);
    detail->EMonthEnd->setText(monthEnd);
    // By code: two members may share a name.
    const QString member =
        CBOperator->currentText().isEmpty() ? QString() : CBOperator->CurrentCode();
    SelectAttachComboItem(detail->CBOperator, member, true);
    // Must come last, as the click runs the query at once with whatever the boxes hold.
    detail->SpSelect->click();
}

// Takes the boxes as they stand now, which may differ from the range the table was filled with.
void TStatSeqForm::SpDetailClick() { OpenDetail(EMonthBeg->text(), EMonthEnd->text()); }

void TStatSeqForm::TLStatSeqDblClick() {
    // A filled table has at least three rows: one month, the total and the average.
    if (TLStatSeq->topLevelItemCount() <= 1) return;
    const QTreeWidgetItem* node = TLStatSeq->currentItem();
    if (!node) return;
    const QString month = node->text(cMonth);
    if (month == kTotal || month == kAverage) return;
    // The same month at both ends limits the detail to the row that was clicked.
    OpenDetail(month, month);
}

// Goes by the header's visible order and leaves out hidden columns. The cells give their stored
// text, not the form in which the money delegate draws it.
QList<QStringList> TStatSeqForm::TextLines() const {
    const QHeaderView* header = TLStatSeq->header();
    std::vector<int> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!header->isSectionHidden(c)) columns.push_back(c);
    }
    QList<QStringList> lines;
    QStringList captions;
    for (int c : columns) captions << TLStatSeq->headerItem()->text(c);
    lines << captions << QStringList();
    for (int i = 0; i < TLStatSeq->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = TLStatSeq->topLevelItem(i);
        QStringList cells;
        for (int c : columns) cells << node->text(c);
        lines << cells;
    }
    return lines;
}

void TStatSeqForm::SpSaveFileClick() { SaveStatTextAsked(this, TextLines()); }

void TStatSeqForm::SpOutClick() {
    close();  // the MDI frame goes with the form
}
