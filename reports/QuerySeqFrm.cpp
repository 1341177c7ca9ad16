#include "reports/QuerySeqFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MessageFrm.h"
#include "core/MoneyDelegate.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "ui_QuerySeqFrm.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The list's columns in display order; seq_id is the hidden key.
struct Column {
    const char* field;
    const char* caption;
    bool filter;  // the grid's value filter is offered
};
const Column kColumns[] = {
    {"d_seq.class_note", "记帐类型", true},
    {"d_pay.class_note", "类型明细", true},
    {"amount", "金额", false},
    {"seq_date", "流水时间", true},
    {"a1.assets_name", "输出资产", true},
    {"a2.assets_name", "输入资产", true},
    {"name", "操作员", true},
    {"curr_count", "操作数量", false},
    {"curr_price", "操作单价", false},
    {"create_date", "录入时间", true},
    {"desc", "备注", false},
};

const db::Query& list() { return QvModel->ADQryPaymentSeq; }

}  // namespace

void SaveGridToExcel(QWidget* parent, const TDataGrid* grid) {
    QString file;
    AskSaveFileName(QStringLiteral("xlsx"), QStringLiteral("请选择文件"), QString(), file, parent);
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = grid->ExportToXlsx(file, error);
    QApplication::restoreOverrideCursor();
    if (ok)
        ShowMsg(0, QStringLiteral("保存成功!"));
    else
        ShowMsg(2, QStringLiteral("保存失败：") + error);
}

TQuerySeqForm::TQuerySeqForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TQuerySeqForm>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("查询记帐流水"));
    DTBeginDate = ui->DTBeginDate;
    DTEndDate = ui->DTEndDate;
    CBSeqType = ui->CBSeqType;
    CBPayType = ui->CBPayType;
    CBOperator = ui->CBOperator;
    SpSelect = ui->SpSelect;
    DBGridAssetsAll = ui->DBGridAssetsAll;
    PDesc = ui->PDesc;
    SpSaveExcel = ui->SpSaveExcel;
    SpOut = ui->SpOut;

    ui->LDateRange->setText(QStringLiteral("时间范围:"));
    ui->LDateTo->setText(QStringLiteral("-"));
    ui->LSeqType->setText(QStringLiteral("记帐类型:"));
    ui->LPayType->setText(QStringLiteral("类型明细:"));
    ui->LOperator->setText(QStringLiteral("操作成员:"));
    SpSelect->setText(QStringLiteral("查询"));
    SpSaveExcel->setText(QStringLiteral("保存到Excel"));
    SpSaveExcel->setToolTip(QStringLiteral("以Excel文件方式保存查询结果"));
    SpOut->setText(QStringLiteral("返回"));
    PDesc->setTextFormat(Qt::PlainText);  // a description is shown as typed
    for (QDateEdit* d : {DTBeginDate, DTEndDate}) {
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
    }
    SetupGrid();

    connect(SpSelect, &QAbstractButton::clicked, this, &TQuerySeqForm::SpSelectClick);
    connect(SpSaveExcel, &QAbstractButton::clicked, this, &TQuerySeqForm::SpSaveExcelClick);
    connect(SpOut, &QAbstractButton::clicked, this, &TQuerySeqForm::SpOutClick);
    connect(CBSeqType, &QComboBox::activated, this, &TQuerySeqForm::CBSeqTypeChange);
    // The description follows the current row, whether moved by click or key.
    connect(DBGridAssetsAll, &TDataGrid::currentRowChanged, this,
            &TQuerySeqForm::DBGridAssetsAllClick);
    // Only a reopen closes the list; a booking elsewhere waits for the next 查询.
    connect(QvModel, &TQvModel::MainDbReopened, this, &TQuerySeqForm::MainDbReopened);

    FormCreate();
}

TQuerySeqForm::~TQuerySeqForm() = default;

void TQuerySeqForm::SetupGrid() {
    TDataGrid* g = DBGridAssetsAll;
    g->setDataSource(&QvModel->DsQryPaymentSeq);
    QStringList fields, filters;
    for (const Column& c : kColumns) {
        fields << QLatin1String(c.field);
        if (c.filter) filters << QLatin1String(c.field);
        g->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
    }
    g->setCaption(QStringLiteral("seq_id"), QStringLiteral("记帐流水号"));
    g->setVisibleFields(fields);
    g->setFilterFields(filters);
    g->setSortable(true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->setVisible(false);
    auto* money = new MoneyDelegate(g);
    auto* number = new NumberDelegate(g);
    connect(
        &QvModel->DsQryPaymentSeq, &QAbstractItemModel::modelReset, this, [this, money, number] {
            if (columnsSet_ || !list().active()) return;
            TDataGrid* g = DBGridAssetsAll;
            for (const char* f : {"amount", "curr_price"})
                g->setItemDelegateForColumn(list().fieldIndex(QLatin1String(f)), money);
            g->setItemDelegateForColumn(list().fieldIndex(QStringLiteral("curr_count")), number);
            g->setFooterSum(QStringLiteral("amount"), {},
                            [](double sum) { return SumFooterText(sum); });
            columnsSet_ = true;
        });
}

void TQuerySeqForm::FormCreate() {
    LoadDictToAttachCombo(codes::kDictSeqType, true, QvModel->AdQuery, CBSeqType);
    CBSeqType->setCurrentIndex(CBSeqType->count() > 0 ? 0 : -1);
    CBPayType->ClearEntries();
    CBPayType->setEnabled(false);
    LoadOperatorsToAttachCombo(true, true, QvModel->AdQuery, CBOperator);
    CBOperator->setCurrentIndex(-1);

    const QDate today = QDate::currentDate();
    SetDatePickerFromText(DTBeginDate,
                          today.toString(QStringLiteral("yyyyMM")) + QStringLiteral("01"));
    DTEndDate->setDate(today);

    // No list yet, but the grid shows its columns (and the empty sums) from the
    // start: the list's own statement over a range whose first day lies after
    // its last, which holds no row. A list left by an earlier window goes.
    listed_ = {QStringLiteral("9999-12-31"), QStringLiteral("0001-01-01"), {}, {}, {}};
    QString err;
    listShown_ = RunList(listed_, err);  // the first 查询 says what is wrong
    PDesc->clear();
}

void TQuerySeqForm::FormClose() {
    listShown_ = false;
    QvModel->ADQryPaymentSeq.close();
}

void TQuerySeqForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TQuerySeqForm::SpOutClick() { close(); }

void TQuerySeqForm::CBSeqTypeChange() {
    LoadPayTypesOfSeqType(CBSeqType, QvModel->AdQuery, CBPayType);
}

void TQuerySeqForm::SpSelectClick() {
    Conditions c;
    c.from = DTBeginDate->date().toString(kDateFormat);
    c.to = DTEndDate->date().toString(kDateFormat);
    if (!CBSeqType->currentText().isEmpty()) c.seqType = CBSeqType->CurrentCode();
    if (!CBPayType->currentText().isEmpty()) c.payType = CBPayType->CurrentCode();
    if (!CBOperator->currentText().isEmpty()) c.userId = CBOperator->CurrentCode();

    QString err;
    listShown_ = RunList(c, err);
    if (!listShown_) {
        ShowMsg(2, err);
        return;
    }
    listed_ = c;
    DBGridAssetsAllClick();
}

bool TQuerySeqForm::RunList(const Conditions& c, QString& err) {
    if (QueryPaymentSeq(QvModel->ADQryPaymentSeq, QString(), c.from, c.to, c.seqType, c.payType,
                        QString(), QStringLiteral("0"), c.userId, err))
        return true;
    QvModel->ADQryPaymentSeq.close();
    PDesc->clear();
    return false;
}

// The list was closed with the connection: the same list again, without a
// word; a failure leaves the window as a failed list does.
void TQuerySeqForm::MainDbReopened() {
    if (!listShown_) return;
    const int seqId = currentSeqId_;
    QString err;
    listShown_ = RunList(listed_, err);
    if (!listShown_) return;
    // The row stays current while it is listed and shown; else the grid's choice.
    if (seqId >= 0) DBGridAssetsAll->selectRowWhere(QStringLiteral("seq_id"), seqId);
    DBGridAssetsAllClick();
}

void TQuerySeqForm::DBGridAssetsAllClick() {
    // The grid's current row: a value filter may hide the rows, the query's
    // own row among them.
    const int row = DBGridAssetsAll->currentSourceRow();
    const bool rows = list().active() && row >= 0 && row < list().recordCount();
    // A list closed by a restore keeps the row to choose again.
    if (list().active())
        currentSeqId_ =
            rows ? db::Field(list().value(row, list().fieldIndex(QStringLiteral("seq_id"))))
                       .asInteger()
                 : -1;
    const QString desc =
        rows ? db::Field(list().value(row, list().fieldIndex(QStringLiteral("desc")))).asString()
             : QString();
    if (desc.isEmpty())
        PDesc->clear();
    else
        PDesc->setText(QStringLiteral("备注:") + desc);
}

void TQuerySeqForm::SpSaveExcelClick() { SaveGridToExcel(this, DBGridAssetsAll); }
