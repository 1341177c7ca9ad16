#include "platform/ui/DataGrid.h"

#include <xlsxwriter.h>

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/sys/Gbk.h"

namespace {

bool isNumber(const QVariant& v) {
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

// Sorts on the stored values: empty cells first, numbers by value, texts by
// their GBK bytes (pinyin order for common words).
class SortProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override {
        const QVariant a = sourceModel()->data(l, Qt::EditRole);
        const QVariant b = sourceModel()->data(r, Qt::EditRole);
        if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
        if (isNumber(a) && isNumber(b)) return a.toDouble() < b.toDouble();
        return CompareGbk(db::Field(a).asString(), db::Field(b).asString()) < 0;
    }
};

// The box layout (searched through nested layouts) that holds w, and its index.
QBoxLayout* boxHolding(QLayout* layout, QWidget* w, int& index) {
    if (!layout) return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        index = box->indexOf(w);
        if (index >= 0) return box;
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout* b = boxHolding(layout->itemAt(i)->layout(), w, index)) return b;
    }
    return nullptr;
}

}  // namespace

TDataGrid::TDataGrid(QWidget* parent) : QTableView(parent), proxy_(new SortProxy(this)) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 6);
    horizontalHeader()->setHighlightSections(false);
    proxy_->setDynamicSortFilter(true);
    QTableView::setModel(proxy_);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { syncQueryRow(); });
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        followQueryRow();
    });
}

TDataGrid::~TDataGrid() = default;

void TDataGrid::setDataSource(db::QueryModel* model) {
    if (model_ && model_->query()) disconnect(model_->query(), nullptr, this, nullptr);
    model_ = model;
    proxy_->setSourceModel(model);
    if (model_ && model_->query())
        connect(model_->query(), &db::Query::currentChanged, this, [this] { followQueryRow(); });
    applyColumns();
    followQueryRow();
}

db::Query* TDataGrid::query() const { return model_ ? model_->query() : nullptr; }

void TDataGrid::setCaption(const QString& field, const QString& caption) {
    if (model_) model_->setCaption(field, caption);
}

void TDataGrid::setColumnHidden(const QString& field, bool hidden) {
    hidden_.insert(field.toLower(), hidden);
    applyColumns();
}

void TDataGrid::setVisibleFields(const QStringList& fields) {
    visible_ = fields;
    applyColumns();
}

void TDataGrid::setSortable(bool on) {
    if (on && !isSortingEnabled()) {
        // Keep the query's own order until the user clicks a title.
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    setSortingEnabled(on);
    if (!on) proxy_->sort(-1);
}

void TDataGrid::applyColumns() {
    const db::Query* q = query();
    if (!q) return;
    const QStringList& names = q->fieldNames();
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < names.size(); ++c) {
        const QString key = names[c].toLower();
        bool hide = hidden_.value(key, false);
        if (!visible_.isEmpty()) {
            bool listed = false;
            for (const QString& f : visible_) listed = listed || f.toLower() == key;
            hide = hide || !listed;
        }
        QTableView::setColumnHidden(c, hide);
    }
    for (int i = 0; i < visible_.size(); ++i) {
        const int logical = q->fieldIndex(visible_[i]);
        if (logical < 0) continue;
        const int from = h->visualIndex(logical);
        if (from != i && i < names.size()) h->moveSection(from, i);
    }
}

void TDataGrid::setFooterText(const QString& text) {
    footerText_ = text;
    if (!footer_ && parentWidget()) {
        int index = -1;
        if (QBoxLayout* box = boxHolding(parentWidget()->layout(), this, index)) {
            footer_ = new QLabel(parentWidget());
            footer_->setObjectName(objectName() + QStringLiteral("Footer"));
            footer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            footer_->setMargin(3);
            footer_->setFrameShape(QFrame::StyledPanel);
            box->insertWidget(index + 1, footer_);
        }
    }
    if (footer_) {
        footer_->setText(text);
        footer_->setVisible(!text.isEmpty());
    }
}

int TDataGrid::sourceRow(int viewRow) const {
    if (viewRow < 0 || viewRow >= proxy_->rowCount()) return -1;
    return proxy_->mapToSource(proxy_->index(viewRow, 0)).row();
}

int TDataGrid::viewRow(int sourceRow) const {
    if (!model_ || sourceRow < 0 || sourceRow >= model_->rowCount()) return -1;
    return proxy_->mapFromSource(model_->index(sourceRow, 0)).row();
}

int TDataGrid::currentSourceRow() const {
    return sourceRow(currentIndex().isValid() ? currentIndex().row() : -1);
}

void TDataGrid::syncQueryRow() {
    if (syncing_) return;
    const int row = currentSourceRow();
    db::Query* q = query();
    syncing_ = true;
    if (q && row >= 0 && row != q->recNo()) q->setRecNo(row);
    syncing_ = false;
    emit currentRowChanged(row);
}

void TDataGrid::followQueryRow() {
    if (syncing_) return;
    db::Query* q = query();
    const int target = q && !q->eof() ? viewRow(q->recNo()) : -1;
    if (target < 0 || target == currentIndex().row()) return;
    syncing_ = true;
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    while (col < proxy_->columnCount() && isColumnHidden(col)) ++col;
    if (col >= proxy_->columnCount()) col = 0;
    setCurrentIndex(proxy_->index(target, col));
    syncing_ = false;
    emit currentRowChanged(q->recNo());
}

bool TDataGrid::ExportToXlsx(const QString& file, QString& error) const {
    const QFileInfo target(file);
    QTemporaryFile tmp(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!tmp.open()) {
        error = tmp.errorString();
        return false;
    }
    const QString tmpPath = tmp.fileName();
    tmp.close();  // libxlsxwriter writes the file by name

    lxw_workbook* wb = workbook_new(QFile::encodeName(tmpPath).constData());
    if (!wb) {
        error = QStringLiteral("无法创建文件");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);

    const QHeaderView* h = horizontalHeader();
    std::vector<int> cols;  // logical columns in display order
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!isColumnHidden(logical)) cols.push_back(logical);
    }
    for (size_t c = 0; c < cols.size(); ++c) {
        const QString caption = proxy_->headerData(cols[c], Qt::Horizontal).toString();
        worksheet_write_string(ws, 0, lxw_col_t(c), caption.toUtf8().constData(), bold);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 16, nullptr);
    }
    for (int r = 0; r < proxy_->rowCount(); ++r) {
        for (size_t c = 0; c < cols.size(); ++c) {
            const QVariant v = proxy_->index(r, cols[c]).data(Qt::EditRole);
            if (v.isNull()) continue;
            if (isNumber(v)) {
                worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
            } else {
                worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c),
                                       db::Field(v).asString().toUtf8().constData(), nullptr);
            }
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(rc));
        QFile::remove(tmpPath);
        return false;
    }
    // A temporary file is the owner's only; the export is an ordinary document.
    QFile::setPermissions(tmpPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(tmpPath).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmpPath);
        return false;
    }
    return true;
}
