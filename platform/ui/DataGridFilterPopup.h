#pragma once
// The value list of one column's filter, as the grid's header button opens it:
// a search box over a list view of the column's distinct values, "(全部)"
// first. The list is a view over a model of the values (no widget per value),
// so a column of 200,000 values opens as fast as one of ten.
// Keyboard: typing narrows the list (the first match becomes current), the
// arrows move, Enter chooses the current entry, Esc closes without a choice.
// A Qt::Popup that deletes itself when it closes; its parent (the grid) owns
// it until then.

#include <QFrame>
#include <QStringList>

class QLineEdit;
class QListView;
class FilterValueModel;

// A filter value as the list and the filter line show it: the blank value
// as "(空白)".
QString FilterValueText(const QString& value);

class TDataGridFilterPopup : public QFrame {
    Q_OBJECT
public:
    // values: the distinct texts in list order ("" is the blank entry);
    // chosen: the column's filter now (empty: none).
    TDataGridFilterPopup(const QStringList& values, const QStringList& chosen, QWidget* parent);
    ~TDataGridFilterPopup() override;

    QLineEdit* searchBox() const { return search_; }
    QListView* list() const { return list_; }

    // Sized for its values and shown under anchor (global coordinates: the
    // visible part of the column's header), wholly inside screen.
    void showUnder(const QRect& anchor, const QRect& screen);
    // Where a pop-up of this size goes: under the anchor, or above it when
    // there is more room there, moved and shrunk to lie inside screen.
    static QRect placement(const QRect& anchor, QSize size, const QRect& screen);

    // The values the current entry stands for (empty for "(全部)"); false
    // when there is no current entry.
    bool currentChoice(QStringList& values) const;

signals:
    // Emitted once, just before the pop-up closes; empty: no filter.
    void chosen(const QStringList& values);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void narrow(const QString& text);
    void choose();
    QSize preferredSize() const;

    FilterValueModel* model_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
};
