/*
 * Shows journal rows matching the filters and hands the chosen one to UndoPaymentSeq. The rows
 * live in the data module's shared query; the grid displays them through DsUndoPaymentSeq, and
 * every read of the current row goes to that query. RunList is the single way to fill it, whether
 * started by the button, by an undo just finished or by a change made in another window. The flags
 * listShown_ and undoing_ decide whether such an outside change may run the list again.
 */
#include "bookkeeping/SeqUndoFrm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "bookkeeping/SeqUndoFun.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/MoneyDelegate.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "ui_SeqUndoFrm.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The list's columns in display order with their captions; seq_id is the
// hidden key.
struct Column {
    // Must equal the query's field name, table alias included, because captions, widths and
    // delegates are all looked up by it.
    const char* field;
    const char* caption;
    int width;
};
const Column kColumns[] = {
    {"d_seq.class_note", "记帐类型", 124},
    {"d_pay.class_note", "类型明细", 84},
    {"amount", "金额", 96},
    {"seq_date", "流水时间", 86},
    {"a1.assets_name", "输出资产", 84},
    {"a2.assets_name", "输入资产", 84},
    {"name", "操作员", 66},
    {"curr_count", "操作数量", 66},
    {"curr_price", "操作单价", 80},
    {"create_date", "录入时间", 86},
    {"desc", "备注", 80},
};

// Const access to the shared query; opening and closing it goes through QvModel directly.
const db::Query& list() { return QvModel->ADUndoPaymentSeq; }

// Tests active() first, so a closed list counts as empty.
bool listHasRows() { return list().active() && list().recordCount() > 0; }

}  // namespace

// Copies the control pointers out of the generated ui object, sets the texts, connects the signals
// and leaves the starting values to FormCreate.
TSeqUndoForm::TSeqUndoForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TSeqUndoForm>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("记帐流水取消"));
    DTBeginDate = ui->DTBeginDate;
    DTEndDate = ui->DTEndDate;
    CBSeqType = ui->CBSeqType;
    CBPayType = ui->CBPayType;
    CbStat = ui->CbStat;
    SpSelect = ui->SpSelect;
    DBGridSeq = ui->DBGridSeq;
    PDesc = ui->PDesc;
    SpUndo = ui->SpUndo;
    SpOut = ui->SpOut;

    ui->LDateRange->setText(QStringLiteral("流水时间范围:"));
    ui->LDateTo->setText(QStringLiteral("-"));
    ui->LSeqType->setText(QStringLiteral("记帐类型:"));
    ui->LPayType->setText(QStringLiteral("类型明细:"));
    SpSelect->setText(QStringLiteral("查询记帐流水"));
    SpUndo->setText(QStringLiteral("记帐取消"));
    SpOut->setText(QStringLiteral("返回"));
    // A description is shown as typed, never read as markup.
    PDesc->setTextFormat(Qt::PlainText);
    // Rows of every statistics type are listed; the box only records that.
    CbStat->setText(QStringLiteral("显示非统计流水"));
    CbStat->setChecked(true);
    CbStat->setVisible(false);
    for (QDateEdit* d : {DTBeginDate, DTEndDate}) {
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
    }
    SetupGrid();

    connect(SpSelect, &QAbstractButton::clicked, this, &TSeqUndoForm::SpSelectClick);
    connect(SpUndo, &QAbstractButton::clicked, this, &TSeqUndoForm::SpUndoClick);
    connect(SpOut, &QAbstractButton::clicked, this, &TSeqUndoForm::SpOutClick);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex in code,
    // which is why FormCreate clears and disables CBPayType itself.
    connect(CBSeqType, &QComboBox::activated, this, &TSeqUndoForm::CBSeqTypeChange);
    // The description follows the current row, whether moved by click or key.
    connect(DBGridSeq, &TDataGrid::currentRowChanged, this, &TSeqUndoForm::DBGridSeqClick);
    connect(QvModel, &TQvModel::MainDbReopened, this, &TSeqUndoForm::BookChangedElsewhere);
    // Notices sent by this window are skipped: SpUndoClick has already run the list again before
    // it sends one.
    connect(QvModel, &TQvModel::BookChanged, this, [this](QObject* origin) {
        if (origin != this) BookChangedElsewhere();
    });

    FormCreate();
}

TSeqUndoForm::~TSeqUndoForm() = default;

// Sets up what does not depend on the query being open. Delegates and widths need column
// positions, so they wait in the modelReset handler for the first reset with an active list.
void TSeqUndoForm::SetupGrid() {
    DBGridSeq->setDataSource(&QvModel->DsUndoPaymentSeq);
    QStringList fields;
    for (const Column& c : kColumns) {
        fields << QLatin1String(c.field);
        DBGridSeq->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
    }
    DBGridSeq->setCaption(QStringLiteral("seq_id"), QStringLiteral("记帐流水号"));
    DBGridSeq->setVisibleFields(fields);
    DBGridSeq->setSortable(true);
    DBGridSeq->horizontalHeader()->setStretchLastSection(true);
    // The current row is shown by its highlight; source row numbers would
    // read as nonsense once the rows are sorted.
    DBGridSeq->verticalHeader()->setVisible(false);
    auto* money = new MoneyDelegate(DBGridSeq);
    // The list's fields keep their positions, so delegates and widths set on
    // the first open stay on their columns.
    connect(&QvModel->DsUndoPaymentSeq, &QAbstractItemModel::modelReset, this, [this, money] {
        if (!columnsSet_ && list().active()) {
            for (const char* f : {"amount", "curr_price"})
                DBGridSeq->setItemDelegateForColumn(list().fieldIndex(QLatin1String(f)), money);
            for (const Column& c : kColumns)
                DBGridSeq->setColumnWidth(list().fieldIndex(QLatin1String(c.field)), c.width);
            columnsSet_ = true;
        }
        // Outside the columnsSet_ test because the total has to follow each reset, not just the
        // first.
        UpdateFooter();
    });
}

void TSeqUndoForm::FormCreate() {
    LoadDictToAttachCombo(codes::kDictSeqType, true, QvModel->AdQuery, CBSeqType);
    CBSeqType->setCurrentIndex(CBSeqType->count() > 0 ? 0 : -1);
    CBPayType->ClearEntries();
    CBPayType->setEnabled(false);

    const QDate today = QDate::currentDate();
    // Year and month of today followed by 01 give the first day of the current month, so the
    // default range runs from there to today.
    SetDatePickerFromText(DTBeginDate,
                          today.toString(QStringLiteral("yyyyMM")) + QStringLiteral("01"));
    DTEndDate->setDate(today);

    // A list left by an earlier window is not this window's result.
    QvModel->ADUndoPaymentSeq.close();
    SpUndo->setEnabled(false);
    PDesc->clear();
    UpdateFooter();
}

void TSeqUndoForm::FormClose() { QvModel->ADUndoPaymentSeq.close(); }

void TSeqUndoForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TSeqUndoForm::SpOutClick() { close(); }

void TSeqUndoForm::CBSeqTypeChange() {
    LoadPayTypesOfSeqType(CBSeqType, QvModel->AdQuery, CBPayType);
}

void TSeqUndoForm::SpSelectClick() { RunList(true); }

// Turns the controls into a filter, opens the list and puts the window in step with it: sort
// order, top row, undo button and description. On failure listShown_ drops to false, so later
// changes elsewhere no longer trigger a silent rerun until the user queries successfully.
bool TSeqUndoForm::RunList(bool report) {
    UndoFilter f;
    f.dateFrom = DTBeginDate->date().toString(kDateFormat);
    f.dateTo = DTEndDate->date().toString(kDateFormat);
    // The blank entry leaves the field of the filter empty, which means no restriction.
    if (!CBSeqType->currentText().isEmpty()) f.seqType = CBSeqType->CurrentCode();
    if (!CBPayType->currentText().isEmpty()) f.payType = CBPayType->CurrentCode();

    QString err;
    if (!QueryUndoList(*QvModel, f, err)) {
        listShown_ = false;
        if (report) ShowMsg(2, err);
        return false;
    }
    listShown_ = true;
    // Done once per window, so that a sort the user picks later survives the following queries.
    if (!sorted_) {
        // Newest first until the user sorts by a title.
        DBGridSeq->sortByColumn(list().fieldIndex(QStringLiteral("seq_id")), Qt::DescendingOrder);
        sorted_ = true;
    }
    SelectTopRow();
    SpUndo->setEnabled(listHasRows());
    // Called directly because an empty list selects no row, and the old description still has to
    // be cleared.
    DBGridSeqClick();
    return true;
}

void TSeqUndoForm::BookChangedElsewhere() {
    // Its own undo lists again when it is over.
    if (undoing_ || !listShown_) return;
    // Copied before RunList, which selects the top row and thereby overwrites currentSeqId_.
    const int seqId = currentSeqId_;
    // The row the user had chosen stays chosen while it is listed.
    if (RunList(false) && seqId >= 0) DBGridSeq->selectRowWhere(QStringLiteral("seq_id"), seqId);
}

void TSeqUndoForm::SelectTopRow() {
    if (!listHasRows()) return;
    // Looks for the first visible column, since the current index should not sit in a hidden one
    // such as seq_id.
    int col = 0;
    while (col < DBGridSeq->model()->columnCount() && DBGridSeq->isColumnHidden(col)) ++col;
    DBGridSeq->setCurrentIndex(DBGridSeq->model()->index(0, col));
    DBGridSeq->scrollToTop();
}

// Remembers the current row's seq_id and shows its description. With no rows the description is
// cleared but currentSeqId_ keeps its last value.
void TSeqUndoForm::DBGridSeqClick() {
    // A list closed by a restore elsewhere keeps the row to choose again.
    if (listHasRows() && !list().eof())
        currentSeqId_ = list().fieldByName(QStringLiteral("seq_id")).asInteger();
    const QString desc =
        listHasRows() ? list().fieldByName(QStringLiteral("desc")).asString() : QString();
    if (desc.isEmpty())
        PDesc->clear();
    else
        PDesc->setText(QStringLiteral("备注:") + desc);
}

void TSeqUndoForm::SpUndoClick() {
    if (!listHasRows() || list().eof()) return;
    // A copy by value, so the undo does not depend on the list staying open or on its current row.
    const UndoRow row = CurrentUndoRow(list());
    undoing_ = true;
    const UndoOutcome outcome = UndoPaymentSeq(*QvModel, row, this);
    undoing_ = false;
    // NotUndone lists again too, because the safety copy was restored by then; NotStarted changed
    // nothing, so the list stands. Other windows are told only about a completed undo, after
    // undoing_ has been cleared.
    if (outcome != UndoOutcome::NotStarted) SpSelectClick();
    if (outcome == UndoOutcome::Undone) QvModel->NotifyBookChanged(this);
}

// Adds up the amounts of all listed rows, read by row number so that the query's current row does
// not move. A closed list gets an empty footer instead of a zero total.
void TSeqUndoForm::UpdateFooter() {
    if (!list().active()) {
        DBGridSeq->setFooterText(QString());
        return;
    }
    const int c = list().fieldIndex(QStringLiteral("amount"));
    double sum = 0;
    for (int r = 0; r < list().recordCount(); ++r) sum += list().value(r, c).toDouble();
    DBGridSeq->setFooterText(SumFooterText(sum));
}
