// The data grid's sums bar, and where the grid's lines under it go.
#include "platform/ui/DataGridFooter.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridProxy.h"

// Searches depth first, through layouts of other kinds too. An item that is no layout gives null,
// which ends that branch at once. index means something only when the result is not null.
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

TDataGridFooter::TDataGridFooter(TDataGrid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setObjectName(grid->objectName() + QStringLiteral("Sums"));
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TDataGridFooter::paintEvent(QPaintEvent*) {
    if (!grid_) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(sumsFont());
    p.setPen(palette().color(QPalette::WindowText));
    const int dx = viewportOffset();
    const QHeaderView* h = grid_->horizontalHeader();
    // Set after the frame is drawn, which spans the whole bar. From here on, the total of a
    // half-scrolled column cannot run out beside the grid's viewport.
    p.setClipRect(QRect(dx, 0, grid_->viewport()->width(), height()));
    for (int c : grid_->shownColumns()) {
        const QString t = shownText(c);
        if (t.isEmpty()) continue;
        // With dx 20, a section at 100 and 80 wide spans 120 to 200 in the bar; its text gets 122
        // to 196. The 74 pixels are the same room fitted() cuts the text to.
        const QRect r(dx + h->sectionViewportPosition(c) + 2, 0, h->sectionSize(c) - kMargins,
                      height());
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, t);
    }
}

QString TDataGridFooter::shownText(int column) const {
    if (!grid_) return {};
    const QString total = grid_->proxy_->totalFooter(column);
    if (total.isEmpty()) return total;
    return fitted(QFontMetrics(sumsFont()), total, grid_->horizontalHeader()->sectionSize(column));
}

bool TDataGridFooter::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip || !grid_) return QWidget::event(e);
    // The whole total where the column is too narrow for it.
    auto* help = static_cast<QHelpEvent*>(e);
    const int c = columnAt(help->pos().x());
    const QString total = c >= 0 ? grid_->proxy_->totalFooter(c) : QString();
    if (!total.isEmpty() && shownText(c) != total) {
        QToolTip::showText(help->globalPos(), total, this);
    } else {
        QToolTip::hideText();
        // An ignored tool tip event goes on to the parent widget, which may have a tip of its own.
        e->ignore();
    }
    return true;
}

// The bar and the grid's viewport have different parents, so both are compared in global
// coordinates. grid_ must still exist; paintEvent() and event() check that first.
int TDataGridFooter::viewportOffset() const {
    return grid_->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
}

// With an offset of 20, x 15 lies left of the viewport and gives -1. So does a point beyond the
// last section, through logicalIndexAt().
int TDataGridFooter::columnAt(int x) const {
    const int vx = x - viewportOffset();
    if (vx < 0 || vx >= grid_->viewport()->width()) return -1;
    return grid_->horizontalHeader()->logicalIndexAt(vx);
}

// The label is made on the first call that finds the grid in a box layout; a call before that only
// stores the text. An empty text hides the label but keeps it.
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

// Can be called repeatedly: it does nothing while the bar exists, and without sums or a box layout
// it leaves things as they are for a later call.
void TDataGrid::placeFooterBar() {
    if (footerBar_ || !proxy_->hasSums() || !parentWidget()) return;
    int index = -1;
    if (QBoxLayout* box = boxHolding(parentWidget()->layout(), this, index)) {
        footerBar_ = new TDataGridFooter(this, parentWidget());
        box->insertWidget(index + 1, footerBar_);
    }
}

QString TDataGrid::shownTotalFooter(const QString& field) const {
    const int c = fieldColumn(field);
    if (c < 0) return {};
    // Without a bar the text is cut by the same rule, in the grid's own font made bold.
    if (footerBar_) return footerBar_->shownText(c);
    const QString total = proxy_->totalFooter(c);
    if (total.isEmpty()) return total;
    return TDataGridFooter::fitted(QFontMetrics(TDataGridFooter::sumsFont(this)), total,
                                   columnWidth(c));
}
