/*
 * Shows the backup catalogue and either puts a chosen backup in place of the finance database or
 * deletes a manual one. The rows live in the data module's query AdQryBakDb, and its current
 * record is the backup the buttons act on. The first showEvent loads the list, dxDBGrid1Click
 * keeps the delete button in step with the current record, and closeEvent closes the query. A
 * restore asks first, then closes the other windows, replaces the file and finally emits
 * databaseReplaced. PreviewDelegate paints the rows in two lines.
 */
#include "admin/BakDbReturnFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include "admin/BakDbFrm.h"
#include "core/BackupFiles.h"
#include "core/Codes.h"
#include "core/DateModel.h"
#include "core/MdiArrange.h"
#include "core/MessageFrm.h"
#include "core/PubDataBaseFun.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Prompter.h"
#include "ui_BakDbReturnFrm.h"

namespace {

// bak_desc is fetched for the delegate, which looks it up by name. Manual backups store bak_time
// as yyyy-MM-dd hh:mm:ss, so ordering by its text is also ordering by time. A backup whose type
// has no entry in dictionary 1 is not listed.
const QString kListSql = QStringLiteral(
    " select a.bak_id ,a.bak_time  ,a.bak_desc , a.bak_file , a.bak_type, d.class_note  from "
    "bak_db a,dict_def d  where a.bak_type = d.class  and d.dict_id = 1 order by a.bak_time ");

// The query belongs to the data module and outlives this window, so the window has to open and
// close it itself.
db::Query& list() { return QvModel->AdQryBakDb; }

// Each row is two lines high: its cells on the first, and on the second one
// line of the description that runs under all columns of the row.
class PreviewDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the QObject parent and deletes the delegate, so grid_ stays valid as long
    // as the delegate is used.
    PreviewDelegate(TDataGrid* grid, QString field)
        : QStyledItemDelegate(grid), grid_(grid), field_(std::move(field)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const QString cell = opt.text;
        // With the text taken out, the style draws just the background and selection; the text
        // follows by hand in the upper half.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const int half = opt.rect.height() / 2;
        QRect top = opt.rect;
        top.setHeight(half);
        p->save();
        // Each visible cell draws the whole preview line, and the clip leaves it the part inside
        // its own rectangle. Without it the cells would paint over one another.
        p->setClipRect(opt.rect);
        p->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(top.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    opt.fontMetrics.elidedText(cell, Qt::ElideRight, top.width() - 8));

        // The preview line is laid out over the whole row and each cell paints its part.
        int left = opt.rect.left();
        int right = opt.rect.right();
        for (int c = 0; c < index.model()->columnCount(); ++c) {
            if (grid_->isColumnHidden(c)) continue;
            const int x = grid_->columnViewportPosition(c);
            left = std::min(left, x);
            right = std::max(right, x + grid_->columnWidth(c) - 1);
        }
        const QString desc = previewText(index);
        // Indented by 16 pixels and ending just short of the right edge: for a span of 0 to 299
        // the line is 279 wide and covers 16 to 294. The height is taken as the remainder, so an
        // odd row height loses no pixel.
        const QRect line(left + 16, opt.rect.top() + half, right - left - 20,
                         opt.rect.height() - half);
        p->setPen(selected ? opt.palette.color(group, QPalette::HighlightedText)
                           : QColor(0x1f, 0x3f, 0xbf));
        p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                    opt.fontMetrics.elidedText(desc, Qt::ElideRight, line.width()));
        // Grid lines: between the cells of the first line, and under the row.
        p->setPen(QColor(0xd8, 0xd0, 0xb8));
        // Stops at half height so that the column line does not cut through the preview text.
        p->drawLine(opt.rect.right(), opt.rect.top(), opt.rect.right(), opt.rect.top() + half);
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->restore();
    }

    // As wide as the cell's own text with the margins paint() leaves; the
    // preview line does not widen a column.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The height is two text lines plus 10 pixels, the formula the constructor uses for the
        // rows; a font height of 15 gives 40. Change both together.
        return {opt.fontMetrics.horizontalAdvance(opt.text) + 16,
                2 * opt.fontMetrics.height() + 10};
    }

private:
    // Reads the description from the same row, using the field's position in the query as the
    // model column. Without a query or such a field the text is empty and the second line stays
    // blank.
    QString previewText(const QModelIndex& index) const {
        const db::Query* q = grid_->query();
        const int c = q ? q->fieldIndex(field_) : -1;
        if (c < 0) return {};
        return index.sibling(index.row(), c).data(Qt::DisplayRole).toString();
    }

    TDataGrid* grid_;
    QString field_;
};

}  // namespace

TBakDbReturnForm::TBakDbReturnForm(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TBakDbReturnForm>()) {
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    AskFixedMdiFrame(this);
    setWindowTitle(QStringLiteral("数据恢复"));
    dxDBGrid1 = ui->dxDBGrid1;
    SpReturn = ui->SpReturn;
    SpDel = ui->SpDel;
    SpOut = ui->SpOut;
    SpReturn->setText(QStringLiteral("恢复至备份前"));
    SpDel->setText(QStringLiteral("删除备份"));
    SpOut->setText(QStringLiteral("返回"));

    dxDBGrid1->setDataSource(&QvModel->DsQryBakDb);
    dxDBGrid1->setCaption(QStringLiteral("bak_time"), QStringLiteral("备份时间"));
    dxDBGrid1->setCaption(QStringLiteral("class_note"), QStringLiteral("备份类型"));
    dxDBGrid1->setVisibleFields({QStringLiteral("bak_time"), QStringLiteral("class_note")});
    dxDBGrid1->setAlternatingRowColors(false);
    // The preview line runs across the columns; the delegate draws the lines.
    dxDBGrid1->setShowGrid(false);
    dxDBGrid1->verticalHeader()->setVisible(false);
    dxDBGrid1->verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 10);
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    // setItemDelegate does not take ownership; the parent passed in the constructor does.
    dxDBGrid1->setItemDelegate(new PreviewDelegate(dxDBGrid1, QStringLiteral("bak_desc")));
    setFocusProxy(dxDBGrid1);
    setTabOrder(dxDBGrid1, SpReturn);
    setTabOrder(SpReturn, SpDel);
    setTabOrder(SpDel, SpOut);

    // The delete button follows the current row whichever way it moved.
    connect(dxDBGrid1, &TDataGrid::currentRowChanged, this, &TBakDbReturnForm::dxDBGrid1Click);
    connect(SpReturn, &QPushButton::clicked, this, &TBakDbReturnForm::SpReturnClick);
    connect(SpDel, &QPushButton::clicked, this, &TBakDbReturnForm::SpDelClick);
    connect(SpOut, &QPushButton::clicked, this, &TBakDbReturnForm::SpOutClick);

    // A list left by an earlier window is not this window's list.
    list().close();
}

TBakDbReturnForm::~TBakDbReturnForm() = default;

void TBakDbReturnForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window
    // returns, and must not load the list again.
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    CentreWhenAlone(this, false);
    FormShow();
}

void TBakDbReturnForm::closeEvent(QCloseEvent* event) {
    list().close();
    event->accept();
}

void TBakDbReturnForm::FormShow() { LoadList(); }

// Opens the query anew and sets the buttons for its first record. Also runs after a deletion,
// since the grid shows what the query holds.
void TBakDbReturnForm::LoadList() {
    QString error;
    if (!OpenSql(list(), kListSql, error)) {
        ui::Warning(this, QStringLiteral("警告"), QStringLiteral("查询失败！"));
        return;
    }
    if (list().recordCount() == 0) {
        SpReturn->setEnabled(false);
        SpDel->setEnabled(false);
        return;
    }
    list().first();
    // A backup of any type can be restored; just deleting depends on the type, which
    // dxDBGrid1Click checks.
    SpReturn->setEnabled(true);
    dxDBGrid1Click();
}

// Guards the field reads in the handlers. The open state is tested first, before the query is
// asked for its count and position.
bool TBakDbReturnForm::hasCurrentRow() const {
    return list().active() && list().recordCount() > 0 && !list().eof();
}

void TBakDbReturnForm::dxDBGrid1Click() {
    SpDel->setEnabled(hasCurrentRow() &&
                      list().fieldByName(QStringLiteral("bak_type")).asInteger() ==
                          codes::kBackupManual);
}

void TBakDbReturnForm::SpReturnClick() {
    if (!hasCurrentRow()) return;
    // The path is worked out from the number and type, not read from the bak_file column. It is
    // held in a local, so closing the other windows cannot change which file is restored.
    const QString file =
        BackupFileOfRow(list().fieldByName(QStringLiteral("bak_id")).asString(),
                        list().fieldByName(QStringLiteral("bak_type")).asInteger());
    if (!ui::Question(
            this, QStringLiteral("提示"),
            QStringLiteral("您确定要删除备份后对系统的所有操作，把数据恢复到备份前的状态吗？"),
            ui::Default::No))
        return;
    // No window may go on showing or booking against figures of the old file.
    if (closeOthers_ && !closeOthers_()) return;
    QString error;
    // On failure the signal is not sent, though the other windows have already been closed.
    if (!RestoreBackupFile(file, error)) {
        ShowMsg(2, error);
        return;
    }
    ShowMsg(0, QStringLiteral("数据恢复成功!"));
    emit databaseReplaced();
}

void TBakDbReturnForm::SpDelClick() {
    if (!hasCurrentRow()) return;
    const QString id = list().fieldByName(QStringLiteral("bak_id")).asString();
    const int type = list().fieldByName(QStringLiteral("bak_type")).asInteger();
    // Only manual backups go, however the row was chosen.
    if (id.isEmpty() || type != codes::kBackupManual) return;
    const QString file = BackupFileOfRow(id, type);
    // No path can be formed for this row, so nothing is deleted, not even the catalogue row.
    if (file.isEmpty()) return;
    if (!ui::Question(this, QStringLiteral("提示"), QStringLiteral("您确定要删除备份吗？"),
                      ui::Default::No))
        return;

    QString error;
    // The catalogue row goes before the file: if this statement fails, the backup is still
    // complete and listed. The type is part of the condition so that a row of another type under
    // the same number is kept.
    if (!ExecSql(QvModel->AllAdQuery,
                 QStringLiteral("delete from bak_db where bak_id=:bak_id and bak_type=:bak_type"),
                 error,
                 {{QStringLiteral(":bak_id"), CodeParam(id)},
                  {QStringLiteral(":bak_type"), codes::kBackupManual}})) {
        ShowMsg(2, QStringLiteral("删除备份信息出错,") + error);
        return;
    }
    QFile f(file);
    // A file that is already gone counts as deleted.
    if (f.exists() && !f.remove()) {
        ShowMsg(2, QStringLiteral("删除备份文件出错,") + f.errorString());
        // The row is gone although the file remains, so the list has to be read again here too.
        LoadList();
        return;
    }
    ShowMsg(0, QStringLiteral("删除成功"));
    LoadList();
}

void TBakDbReturnForm::SpOutClick() { close(); }
