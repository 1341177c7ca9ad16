#pragma once
// How the lists show amounts: a cell keeps its own text (the figure that is
// saved and summed); only its display changes.

#include <QString>
#include <QStyledItemDelegate>

// An amount on screen: "￥1,234.50", "-￥0.30" (two decimals, halves to even).
QString MoneyText(double value);

// Shows a cell's number right-aligned, as it is.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Shows a cell's number as MoneyText, right-aligned; a cell that is not a
// number as it is.
class MoneyDelegate : public NumberDelegate {
public:
    using NumberDelegate::NumberDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
