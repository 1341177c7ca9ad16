/*
 * Formats a cell's number as an amount for painting, leaving the model's own text alone.
 */
#include "core/MoneyDelegate.h"

#include <QLocale>
#include <cmath>

#include "core/Rounding.h"

QString MoneyText(double value) {
    // Rounded before the sign is chosen, so -0.001 gives "￥0.00" without a minus.
    const double r = RoundTo2(value);
    // Made once: a grid formats every amount it measures and paints.
    static const QLocale china(QLocale::Chinese, QLocale::China);
    const QString digits = china.toString(std::fabs(r), 'f', 2);
    return (r < 0 ? QStringLiteral("-￥") : QStringLiteral("￥")) + digits;
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

QString MoneyDelegate::displayText(const QVariant& value, const QLocale&) const {
    bool ok = false;
    const double v = value.toString().toDouble(&ok);
    // An empty cell or a text with group commas does not parse and is shown unchanged.
    return ok ? MoneyText(v) : value.toString();
}
