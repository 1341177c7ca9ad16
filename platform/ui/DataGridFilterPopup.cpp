/*
 * Fills, sizes and drives the pop-up that offers a column's distinct values. The model keeps all
 * values plus, while a search is on, the indexes of the matching ones; rows and value indexes are
 * converted by valueAt() and rowOf(), with -1 standing for "(全部)". Typing resets the model in
 * narrow(), which then puts a current row back; a click or Enter goes to choose(), which reads
 * that current row, emits it and closes. The list never takes the focus, so its movement keys are
 * caught on the search box and passed on.
 */
#include "platform/ui/DataGridFilterPopup.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

const QString kAll = QStringLiteral("(全部)");
constexpr int kVisibleRows = 16;
constexpr int kMinWidth = 160;
constexpr int kMaxWidth = 480;
constexpr int kMeasured = 64;  // values measured for the width, of each kind below

QString shown(const QString& value) { return FilterValueText(value); }

// Rows as high as the grid's, not as the bare text.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Only the height grows. preferredSize() reads it back through sizeHintForRow(0), so the
        // pop-up's height follows this number.
        return {s.width(), s.height() + 6};
    }
};

}  // namespace

QString FilterValueText(const QString& value) {
    return value.isEmpty() ? QStringLiteral("(空白)") : value;
}

// The distinct values, "(全部)" first while the list is not narrowed; while it
// is, only the values whose shown text holds the search text.
class FilterValueModel : public QAbstractListModel {
public:
    FilterValueModel(QStringList values, QObject* parent)
        : QAbstractListModel(parent), values_(std::move(values)) {}

    // Three values make 4 rows, as "(全部)" is counted too; a search that matches two of them makes
    // 2 rows, without it. A valid parent has no rows because the list is flat.
    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        return narrowed_ ? int(matches_.size()) : int(values_.size()) + 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
        const int v = valueAt(index.row());
        return v < 0 ? kAll : shown(values_[v]);
    }

    // The value's index in the list of values; -1 for "(全部)".
    int valueAt(int row) const { return narrowed_ ? matches_[size_t(row)] : row - 1; }
    // The inverse of valueAt(). Not narrowed, value 4 is row 5 and -1 is row 0. With matches_ {2,
    // 5, 9}, value 5 is row 1, while value 4 and "(全部)" give -1, not listed. The binary search
    // needs matches_ ascending.
    int rowOf(int value) const {
        if (!narrowed_) return value + 1;
        auto it = std::lower_bound(matches_.begin(), matches_.end(), value);
        return it != matches_.end() && *it == value ? int(it - matches_.begin()) : -1;
    }
    int indexOf(const QString& value) const { return int(values_.indexOf(value)); }
    const QString& value(int v) const { return values_[v]; }
    const QStringList& values() const { return values_; }

    // The reset makes the view drop its current index, so the caller must set one again. Matching
    // runs on the shown text: typing "空" finds the blank entry.
    void narrow(const QString& text) {
        beginResetModel();
        narrowed_ = !text.isEmpty();
        matches_.clear();
        if (narrowed_) {
            for (int v = 0; v < values_.size(); ++v)
                if (shown(values_[v]).contains(text, Qt::CaseInsensitive)) matches_.push_back(v);
        }
        endResetModel();
    }

private:
    QStringList values_;
    bool narrowed_ = false;
    std::vector<int> matches_;  // ascending value indexes
};

TDataGridFilterPopup::TDataGridFilterPopup(const QStringList& values, const QStringList& chosen,
                                           QWidget* parent)
    : QFrame(parent, Qt::Popup), model_(new FilterValueModel(values, this)) {
    // close() only schedules the deletion, so choose() can still return through this object after
    // calling it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("FilterSearch"));
    search_->setPlaceholderText(QStringLiteral("查找"));
    search_->setClearButtonEnabled(true);
    search_->installEventFilter(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("FilterValues"));
    // One height for every row: the view need not measure 200,000 of them.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFocusPolicy(Qt::NoFocus);  // typing always goes to the search box
    list_->setTextElideMode(Qt::ElideRight);
    // A view does not take ownership of its delegate; the list as parent frees it.
    list_->setItemDelegate(new RowDelegate(list_));
    list_->setModel(model_);
    // The grid's selection colour (the program's style sheet sets it there),
    // also while the pop-up is not the active window.
    if (parent) {
        QPalette p = list_->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setBrush(group, QPalette::Highlight,
                       parent->palette().brush(QPalette::Active, QPalette::Highlight));
            p.setBrush(group, QPalette::HighlightedText,
                       parent->palette().brush(QPalette::Active, QPalette::HighlightedText));
        }
        list_->setPalette(p);
    }
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    box->addWidget(search_);
    box->addWidget(list_);

    int row = 0;  // "(全部)" while the column has no filter
    // Only a single chosen value can be made current. With none, several, or one that is not in
    // the list, row stays 0.
    if (chosen.size() == 1) {
        const int v = model_->indexOf(chosen.first());
        if (v >= 0) row = model_->rowOf(v);
    }
    list_->setCurrentIndex(model_->index(row, 0));

    connect(search_, &QLineEdit::textChanged, this, &TDataGridFilterPopup::narrow);
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // choose() reads the current index, not the clicked one, so the two are made equal first.
        list_->setCurrentIndex(index);
        choose();
    });
}

TDataGridFilterPopup::~TDataGridFilterPopup() = default;

// values is left as it was when this returns false. An empty list means "(全部)", but a list holding
// one empty string means the blank entry; callers must keep the two apart.
bool TDataGridFilterPopup::currentChoice(QStringList& values) const {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) return false;
    const int v = model_->valueAt(current.row());
    values = v < 0 ? QStringList() : QStringList{model_->value(v)};
    return true;
}

// Values a, b, ab with "(全部)" current: typing "b" leaves b and ab, "(全部)" is not listed, so b in
// row 0 becomes current. Emptying the box then finds b again in row 2.
void TDataGridFilterPopup::narrow(const QString& text) {
    const QModelIndex current = list_->currentIndex();
    // Remembered as a value index, because the reset renumbers the rows. -2 means nothing was
    // current, as -1 is already "(全部)".
    const int was = current.isValid() ? model_->valueAt(current.row()) : -2;
    model_->narrow(text);
    // The entry that was current stays so while it is listed; else the first.
    int row = was >= -1 ? model_->rowOf(was) : -1;
    // Without a match there is no row to select, and Enter does nothing. The next text that lists
    // something starts at its first row.
    if (row < 0 && model_->rowCount() > 0) row = 0;
    if (row >= 0) {
        list_->setCurrentIndex(model_->index(row, 0));
        list_->scrollTo(list_->currentIndex());
    }
}

void TDataGridFilterPopup::choose() {
    QStringList values;
    if (!currentChoice(values)) return;  // a search that matches nothing
    emit chosen(values);
    close();
}

// Returning true keeps a key from the search box. Keys not named here, Home and End among them,
// stay with the text being edited.
bool TDataGridFilterPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                QApplication::sendEvent(list_, event);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                choose();
                return true;
            case Qt::Key_Escape:
                close();
                return true;
            default:
                break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Covers an Escape that does not pass through the search box, whose event filter handles its own.
void TDataGridFilterPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

QSize TDataGridFilterPopup::preferredSize() const {
    // The widest of the first values and of the longest ones (a wide
    // character counted double), not of every value: a column of 200,000
    // dates is measured in a few dozen texts.
    ensurePolished();  // the style sheet's sizes
    search_->ensurePolished();
    list_->ensurePolished();
    const QStringList& values = model_->values();
    std::vector<std::pair<int, int>> weights;  // (weight, value), the heaviest kept
    weights.reserve(values.size());
    for (int v = 0; v < values.size(); ++v) {
        int w = 0;
        // A rough rank only: "ab" weighs 2 and "中文" weighs 4. The real widths come from the font
        // metrics below.
        for (QChar c : values[v]) w += c.unicode() >= 0x1100 ? 2 : 1;
        weights.emplace_back(w, v);
    }
    const size_t heavy = std::min(weights.size(), size_t(kMeasured));
    // Sorts just the first heavy places, not the whole list. heavy is capped at the number of
    // values, so the middle iterator stays in range for short and empty lists.
    std::partial_sort(weights.begin(), weights.begin() + qsizetype(heavy), weights.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    const QFontMetrics fm = list_->fontMetrics();
    int text = fm.horizontalAdvance(kAll);
    for (size_t i = 0; i < heavy; ++i)
        text = std::max(text, fm.horizontalAdvance(shown(values[weights[i].second])));
    for (int v = 0; v < values.size() && v < kMeasured; ++v)
        text = std::max(text, fm.horizontalAdvance(shown(values[v])));
    const int rowHeight = list_->sizeHintForRow(0);
    const int frame = 2 * list_->frameWidth();
    const int rows = std::min(model_->rowCount(), kVisibleRows);
    // The list at that size; the layout adds the search box, margins and frame.
    list_->setFixedSize(text + 16 + frame + list_->verticalScrollBar()->sizeHint().width(),
                        rows * rowHeight + frame);
    const QSize hint = sizeHint();
    // The fixed size served only to make sizeHint() count the whole pop-up around such a list. It
    // is lifted after the hint is read, so that the layout can fit the list to the final geometry.
    list_->setMinimumSize(0, 0);
    list_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return {std::clamp(hint.width(), kMinWidth, kMaxWidth), hint.height()};
}

// QRect's right() and bottom() are the last pixel inside, hence the + 1. On a 1000 by 800 screen
// at 0,0, an anchor in rows 700 to 719 leaves 80 below and 700 above, so a pop-up 300 high goes to
// y 400. With the anchor's left at 900, one 200 wide moves to x 800.
QRect TDataGridFilterPopup::placement(const QRect& anchor, QSize size, const QRect& screen) {
    size = size.boundedTo(screen.size());
    int x = std::min(anchor.left(), screen.right() + 1 - size.width());
    x = std::max(x, screen.left());
    int y = anchor.bottom() + 1;
    int height = size.height();
    const int below = screen.bottom() + 1 - y;
    const int above = anchor.top() - screen.top();
    if (height > below) {
        if (above > below) {
            height = std::min(height, above);
            y = anchor.top() - height;
        } else {
            height = std::max(below, 0);
        }
    }
    // height never exceeds the screen's, so the upper bound cannot fall under the lower one, which
    // std::clamp requires.
    y = std::clamp(y, screen.top(), screen.bottom() + 1 - height);
    return {x, y, size.width(), height};
}

void TDataGridFilterPopup::showUnder(const QRect& anchor, const QRect& screen) {
    QSize size = preferredSize();
    // At least as wide as the column, within the limit: a preferred 200 becomes 300 under a column
    // of 300, and 480 under one of 900.
    size.setWidth(std::max(size.width(), std::min(anchor.width(), kMaxWidth)));
    setGeometry(placement(anchor, size, screen));
    show();
    search_->setFocus();
    // Centring depends on the list's height, so it comes after the geometry is set and the pop-up
    // shown.
    list_->scrollTo(list_->currentIndex(), QAbstractItemView::PositionAtCenter);
}
