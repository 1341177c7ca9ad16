#pragma once
// The data grid's width measurement; private to the grid.

#include <QAbstractItemDelegate>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>

#include "platform/ui/DataGrid.h"

class DigitSpacing;

// Stands in for the column's delegates while Qt measures the rows of one
// column, and asks the real delegate once per distinct cell value. A cell's
// texts and size depend on its stored value only (the model shows the value's
// text; the delegates format that text), so the widths are the ones the
// delegates give row by row, without laying out the same text again.
// Values of a styled delegate that show the same text up to its digits (see
// DigitSpacing) share one measurement, as long as the delegate's widths are
// the style's own for its texts (checked on every pattern measured).
class CellMeasure : public QAbstractItemDelegate {
public:
    explicit CellMeasure(const TDataGrid* grid) : grid_(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        real(i)->paint(p, o, i);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Key {
        const void* delegate;
        int type;
        qint64 bits;
        QString text;
        bool operator==(const Key& o) const {
            return delegate == o.delegate && type == o.type && bits == o.bits && text == o.text;
        }
    };
    friend size_t qHash(const Key& k, size_t seed) {
        return qHashMulti(seed, k.delegate, k.type, k.bits, k.text);
    }
    struct PatternKey {
        const void* delegate;
        int features;
        QString pattern;
        bool operator==(const PatternKey& o) const {
            return delegate == o.delegate && features == o.features && pattern == o.pattern;
        }
    };
    friend size_t qHash(const PatternKey& k, size_t seed) {
        return qHashMulti(seed, k.delegate, k.features, k.pattern);
    }
    struct Pattern {
        QFont font;
        QSize size;
    };

    QAbstractItemDelegate* real(const QModelIndex& i) const {
        return grid_->QTableView::itemDelegateForIndex(i);
    }

    // A value not seen before in this column.
    QSize measure(QAbstractItemDelegate* d, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;

    const TDataGrid* grid_;
    mutable QHash<Key, QSize> sizes_;
    mutable QHash<PatternKey, Pattern> patterns_;
    mutable QSet<const void*> ownWidths_;
    mutable DigitSpacing* spacing_ = nullptr;
    mutable QFont spacingFont_;
};
