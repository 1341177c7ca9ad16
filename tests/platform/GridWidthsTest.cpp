// Widths from the contents when many texts differ only in their digits
// (amounts, dates, ids): the grid measures one text per digit pattern where
// the font spaces every digit alike, and must still give exactly the width
// the delegates give row by row, in every font, with every kind of text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "RowByRowGrid.h"
#include "core/MoneyDelegate.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/DataGrid.h"

namespace {

// Its own widths: the text's advance and a margin of its own, not the style's.
class OwnWidthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        return {opt.fontMetrics.horizontalAdvance(opt.text) + 17, 20};
    }
};

// Lists of one column each, so that a list's widest text decides the width:
// every pattern both with narrow digits first and with wide ones first, so
// that a pattern measured on its first text only comes out too narrow where
// the digits are not alike; and texts of every other kind.
const std::vector<std::vector<const char*>> kLists = {
    {"111", "888"}, {"888", "111"}, {"2011-11-11", "2088-08-08"}, {"2088-08-08", "2011-11-11"},
    {"2011-11-11 11:11:11", "2024-08-30 23:58:09"}, {"2024-08-30 23:58:09", "2011-11-11 11:11:11"},
    {"1,111.11", "-8.88", "8,888.88"}, {"8,888.88", "-1.11", "1,111.11"}, {"第11期", "第88期"},
    {"第88期", "第11期"}, {"T1", "T8", "1T", "8T"}, {"W1", "W8"}, {"Fi1", "Fi8"}, {"(1)", "(8)"},
    {"1/2", "8/9"}, {"11%", "88%"}, {"1号楼11单元", "8号楼88单元"}, {"￥1", "￥8"},
    {"a\u03011", "a\u03018"}, {"1\u20e3", "8\u20e3"}, {"\U0001F600" "1", "\U0001F600" "8"},
    {"", "0"}, {"餐饮", "工资", ""}, {"e\u0301", "1"}, {"1234567890", "0987654321"},
};

// Amounts in both orders of their digits, of either sign.
const std::vector<std::vector<double>> kAmounts = {
    {1111.11, 8888.88}, {8888.88, 1111.11}, {-11.11, -88.88}, {-88.88, -11.11},
    {111111.1, 888888.8}, {888888.8, 111111.1}, {0, 0.01}, {1e9, 8e8},
};

class GridWidthsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(conn.create(dir.filePath("w.db"), "k", error)) << error.toStdString();
        QString sql = "create table t (list integer, kind text, label text, amount real, n real);";
        for (size_t l = 0; l < std::max(kLists.size(), kAmounts.size()); ++l) {
            const auto& texts = kLists[l % kLists.size()];
            const auto& amounts = kAmounts[l % kAmounts.size()];
            for (size_t i = 0; i < std::max(texts.size(), amounts.size()); ++i)
                sql += QString("insert into t values (%1, %2, '%3', %4, %5);")
                           .arg(l)
                           .arg(i % 2 ? "'甲'" : "'乙'")
                           .arg(QString::fromUtf8(texts[i % texts.size()]))
                           .arg(amounts[i % amounts.size()], 0, 'f', 2)
                           .arg(i % 2 ? QString::number(amounts[i % amounts.size()] / 7) : "null");
        }
        ASSERT_TRUE(conn.execScript(sql, error)) << error.toStdString();
        query.setConnection(&conn);
        query.setSql("select kind, label, amount, n from t where list = 0");
        model.setQuery(&query);
        grid = new RowByRowGrid;
        box->addWidget(grid);
        grid->setDataSource(&model);
        window.resize(900, 400);
        window.show();
        reopen();
        grid->setItemDelegateForColumn(2, new MoneyDelegate(grid));
        grid->setItemDelegateForColumn(3, new NumberDelegate(grid));
    }

    void reopen() {
        QString error;
        ASSERT_TRUE(query.open(error)) << error.toStdString();
        QApplication::processEvents();
    }

    // Every list in every font.
    void expectRowByRowWidths() {
        for (const QFont& font : fonts()) {
            SCOPED_TRACE(font.toString().toStdString());
            grid->setFont(font);
            for (size_t l = 0; l < std::max(kLists.size(), kAmounts.size()); ++l) {
                SCOPED_TRACE(l);
                query.setSql(QString("select kind, label, amount, n from t where list = %1").arg(l));
                reopen();
                for (int c = 0; c < model.columnCount(); ++c) {
                    SCOPED_TRACE(c);
                    EXPECT_EQ(grid->sizeHintForColumn(c), grid->rowByRowWidth(c));
                }
            }
        }
    }

    // The system's default, fonts of tabular digits, a Chinese one, one whose
    // digits all differ (dingbats), each also bold and large.
    static QList<QFont> fonts() {
        QList<QFont> out{QApplication::font()};
        for (const char* family :
             {"DejaVu Sans", "DejaVu Serif", "Nimbus Roman", "URW Gothic", "URW Bookman", "Z003",
              "C059", "WenQuanYi Micro Hei", "Droid Sans Fallback", "D050000L"}) {
            QFont f(QString::fromLatin1(family), 10);
            if (!QFontInfo(f).family().startsWith(f.family())) continue;  // not installed
            out << f;
            f.setBold(true);
            f.setPointSize(15);
            out << f;
        }
        return out;
    }

    QTemporaryDir dir;
    db::Connection conn;
    db::Query query;
    db::QueryModel model;
    QWidget window;
    QVBoxLayout* box = new QVBoxLayout(&window);
    RowByRowGrid* grid = nullptr;
};

TEST_F(GridWidthsTest, WidthsEqualTheDelegatesRowByRowInEveryFont) { expectRowByRowWidths(); }

TEST_F(GridWidthsTest, GroupedAndWithADelegateOfItsOwnWidths) {
    grid->setItemDelegateForColumn(1, new OwnWidthDelegate(grid));
    grid->setGroupField("kind");
    grid->setFooterSum("amount", [](double s) { return "小计 " + MoneyText(s); },
                       [](double s) { return MoneyText(s); });
    grid->setFooterSum("n", [](double s) { return QString::number(s); }, {});
    expectRowByRowWidths();
}

}  // namespace
