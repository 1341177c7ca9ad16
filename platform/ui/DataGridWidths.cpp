// The data grid's widths from its contents, measured once per value.
#include "platform/ui/DataGridWidths.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataGridFooter.h"
#include "platform/ui/DataGridProxy.h"

namespace {

constexpr int kMaxAutoWidth = 420;

}  // namespace

// How a font spaces the ASCII digits. A line of text is as wide as its glyph
// advances with the kerning of neighbouring pairs, plus the overhang of its
// last glyph; so when every digit has one advance and one overhang, and
// spaces alike beside any digit and beside each of its neighbours in a text,
// two texts that differ only in their digits have one width: a column of
// amounts, dates or ids then needs one measurement per digit pattern instead
// of one per value. Each neighbour is checked against all ten digits, once
// per font. (Slanted fonts often fail this: their digits overhang unalike.)
class DigitSpacing {
public:
    static DigitSpacing& of(const QFont& font) {
        static QHash<QFont, DigitSpacing*> fonts;  // a handful per program run
        DigitSpacing*& s = fonts[font];
        if (!s) s = new DigitSpacing(font);
        return *s;
    }

    // The text with every digit as '0', or a null string when it has no digit
    // or a digit whose spacing would depend on which digit it is.
    QString pattern(const QString& text) {
        const qsizetype n = text.size();
        const QChar* s = text.constData();
        QString out;
        for (qsizetype i = 0; i < n; ++i) {
            if (!isDigit(s[i])) continue;
            if (!uniform_) return {};
            if ((i > 0 && !alike(s[i - 1])) || (i + 1 < n && !alike(s[i + 1]))) return {};
            if (out.isNull()) out = text;
            out[i] = QLatin1Char('0');
        }
        return out;
    }

private:
    explicit DigitSpacing(const QFont& font) : fm_(font) {
        // The first glyph's overhang too, to be safe.
        auto overhang = [this](char16_t c) {
            return std::pair(std::min<qreal>(fm_.leftBearing(QChar(c)), 0),
                             std::min<qreal>(fm_.rightBearing(QChar(c)), 0));
        };
        const qreal one = width(u'0'), pair = width(u'0', u'0');
        const auto over = overhang(u'0');
        for (char16_t a = u'0'; a <= u'9' && uniform_; ++a) {
            uniform_ = width(a) == one && overhang(a) == over;
            for (char16_t b = u'0'; b <= u'9' && uniform_; ++b) uniform_ = width(a, b) == pair;
        }
    }
    static bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
    qreal width(char16_t a) const { return fm_.horizontalAdvance(QString(QChar(a))); }
    qreal width(char16_t a, char16_t b) const {
        const QChar t[2] = {QChar(a), QChar(b)};
        return fm_.horizontalAdvance(QString(t, 2));
    }
    bool alike(QChar c) {
        if (isDigit(c)) return true;  // the digit pairs were checked
        if (c.isSurrogate() || c.isMark()) return false;
        auto it = neighbours_.constFind(c.unicode());
        if (it != neighbours_.constEnd()) return it.value();
        const char16_t x = c.unicode();
        const qreal before = width(x, u'0'), after = width(u'0', x);
        bool same = true;
        for (char16_t d = u'1'; d <= u'9' && same; ++d)
            same = width(x, d) == before && width(d, x) == after;
        neighbours_.insert(x, same);
        return same;
    }

    QFontMetricsF fm_;
    bool uniform_ = true;
    QHash<char16_t, bool> neighbours_;
};

namespace {

// The styled delegates' own option set-up, which they keep protected.
struct StyledDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

}  // namespace

QSize CellMeasure::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QAbstractItemDelegate* d = real(index);
    const TDataGridProxy::Entry* e = grid_->proxy_->entry(index.row());
    const db::Query* q = grid_->query();
    if (!e || !q) return d->sizeHint(option, index);
    // A group's heading shows nothing in its cells, its footer only its
    // sums' texts (in bold).
    if (e->kind != TDataGridProxy::Data) {
        Key key{d, e->kind == TDataGridProxy::Heading ? -2 : -3, 0, {}};
        if (e->kind == TDataGridProxy::Footer)
            key.text = grid_->proxy_->groupFooter(e->group, index.column());
        auto it = sizes_.constFind(key);
        if (it != sizes_.constEnd()) return it.value();
        const QSize s = d->sizeHint(option, index);
        sizes_.insert(key, s);
        return s;
    }
    const QVariant v = q->value(e->src, index.column());
    Key key{d, v.typeId(), 0, {}};
    if (!v.isValid() || v.isNull()) {
        key.type = -1;
    } else if (key.type == QMetaType::Double) {
        const double x = v.toDouble();
        std::memcpy(&key.bits, &x, sizeof x);
    } else if (key.type == QMetaType::LongLong || key.type == QMetaType::Int) {
        key.bits = v.toLongLong();
    } else if (key.type == QMetaType::QString) {
        key.text = v.toString();
    } else {
        return d->sizeHint(option, index);
    }
    auto it = sizes_.constFind(key);
    if (it != sizes_.constEnd()) return it.value();
    const QSize s = measure(d, option, index);
    sizes_.insert(key, s);
    return s;
}

QSize CellMeasure::measure(QAbstractItemDelegate* d, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    auto* styled = qobject_cast<QStyledItemDelegate*>(d);
    if (!styled || ownWidths_.contains(d) || index.data(Qt::SizeHintRole).isValid())
        return d->sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    (styled->*(&StyledDelegate::initStyleOption))(&opt, index);
    if (opt.features &
        (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
        return d->sizeHint(option, index);
    if (!spacing_ || opt.font != spacingFont_) {
        spacing_ = &DigitSpacing::of(opt.font);
        spacingFont_ = opt.font;
    }
    PatternKey key{d, int(opt.features), spacing_->pattern(opt.text)};
    if (key.pattern.isNull()) return d->sizeHint(option, index);
    auto it = patterns_.constFind(key);
    if (it != patterns_.constEnd() && it->font == opt.font) return it->size;
    const QSize s = d->sizeHint(option, index);
    const QWidget* w = opt.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    if (style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w).width() != s.width())
        ownWidths_.insert(d);  // its widths are not the text's: every value counts
    else if (it == patterns_.constEnd())
        patterns_.insert(key, {opt.font, s});
    return s;
}

int TDataGrid::sizeHintForColumn(int column) const {
    CellMeasure measure(this);
    auto* self = const_cast<TDataGrid*>(this);
    self->measure_ = &measure;
    const int w = QTableView::sizeHintForColumn(column);
    self->measure_ = nullptr;
    return w;
}

// The view rows of the group footers shown (none without sums or groups).
static QList<int> footerRows(const TDataGridProxy* proxy) {
    QList<int> rows;
    if (!proxy->hasSums() || proxy->groupColumn() < 0) return rows;
    for (int r = 0; r < proxy->rowCount(); ++r)
        if (proxy->entry(r)->kind == TDataGridProxy::Footer) rows << r;
    return rows;
}

// The width the column's sums need to be shown whole: its total in the sums
// bar, and its text in every group footer shown (the contents' measure may
// have left footers out, and a cap never applies to a sum).
int TDataGrid::sumsWidth(int column, const QList<int>& footers) const {
    int w = 0;
    const QString total = proxy_->totalFooter(column);
    if (!total.isEmpty())
        w = footerBar_
                ? footerBar_->widthFor(total)
                : TDataGridFooter::widthFor(QFontMetrics(TDataGridFooter::sumsFont(this)), total);
    if (footers.isEmpty()) return w;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int r : footers) {
        const QModelIndex i = proxy_->index(r, column);
        if (proxy_->groupFooter(proxy_->entry(r)->group, column).isEmpty()) continue;
        w = std::max(w,
                     itemDelegateForIndex(i)->sizeHint(option, i).width() + (showGrid() ? 1 : 0));
    }
    return w;
}

// The shown columns whose width the grid decides: not resized by hand, and
// not a last column that stretches to the grid's edge.
QList<int> TDataGrid::selfSizedColumns() const {
    QList<int> cols = shownColumns();
    if (horizontalHeader()->stretchLastSection() && !cols.isEmpty()) cols.removeLast();
    cols.removeIf([this](int c) { return userSized_.contains(c); });
    return cols;
}

// Widens the columns the grid sizes itself to their sums after the rows
// changed (a filter, a fold, a sort): a sum is never shown cut.
void TDataGrid::fitSums() {
    if (!proxy_->hasSums()) return;
    const QList<int> footers = footerRows(proxy_);
    const bool was = autoSizing_;
    autoSizing_ = true;
    for (int c : selfSizedColumns()) {
        const int w = sumsWidth(c, footers);
        if (w > columnWidth(c)) setColumnWidth(c, w);
    }
    autoSizing_ = was;
}

void TDataGrid::autoSizeColumns() {
    if (!model_) return;
    autoSizing_ = true;
    QHeaderView* h = horizontalHeader();
    const QList<int> footers = footerRows(proxy_);
    for (int c : selfSizedColumns()) {
        const int w =
            std::min(std::max(sizeHintForColumn(c), h->sectionSizeHint(c)), kMaxAutoWidth);
        setColumnWidth(c, std::max(w, sumsWidth(c, footers)));
    }
    autoSizing_ = false;
    if (footerBar_) footerBar_->update();
}
