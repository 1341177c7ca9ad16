// The physical and investment registers and their edit dialogs, offscreen:
// the listed rows and their filters, the row rule, the title sort by the kind
// of a column's content, and the dialog's save with its refusals.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "bookkeeping/AssetsFixedAddFrm.h"
#include "bookkeeping/AssetsFixedMgrFrm.h"
#include "bookkeeping/AssetsInvestAddFrm.h"
#include "bookkeeping/AssetsInvestMgrFrm.h"
#include "core/AttachComboBox.h"
#include "core/PubDataBaseFun.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/MoneyFixture.h"

namespace {

// Keyboard focus needs an active window, and the refusal test compares the focused box. The events
// are processed here so that showing and activation have taken effect before the caller goes on.
void activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Finds a child widget by type and object name. EXPECT is used because ASSERT returns without a
// value and so compiles only in void functions; the failure text names the child that was not
// found.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Gives the tests a fresh set of assets: 11 to 14 for the physical register, 21 and 22 for the
// investment register, and 3 as the loan behind asset 11. Assets 13 and 22 have status 2, and
// asset 14 belongs to the second operator, 100001.
class RegistersTest : public MoneyFixture {
protected:
    void SetUp() override {
        p.exec("insert into operator values (100001, '', '小明', '2024-01-01', '2024-01-01')");
        // Asset 11 names this id as its loan, so its row shows 房贷 in the loan column; the other
        // assets have loan 0.
        addAsset(3, "房贷", 11, "-500000");
        // id, name, item, status, unit, count, price, balance, pay type, loan, state, member
        asset(11, "房子", 21, 0, 1, "1", "800000", "800000", 2, 3, 1, 100000);
        asset(12, "电视", 23, 0, 3, "3", "10", "30", 1, 0, 0, 100000);
        asset(13, "旧车", 22, 2, 2, "0", "0", "0", 1, 0, 0, 100000);
        asset(14, "冰箱", 23, 0, 3, "9", "1", "9", 1, 0, 0, 100001);
        asset(21, "股票A", 31, 0, 1, "100", "12.5", "1250", 1, 0, 0, 100000);
        asset(22, "基金B", 32, 2, 2, "0", "0", "0", 1, 0, 0, 100000);
    }

    // Inserts one full assets row. The arg calls fill the placeholders by number, not by position:
    // %12 is the user and %13 the last digit of the id, so id 12 gets the date 2024-02-02 and the
    // code NR12. The texts go between quotes as they are, so a name passed here must hold no
    // single quote and no percent sign followed by a digit.
    void asset(int id, const QString& name, int item, int status, int unit, const QString& count,
               const QString& price, const QString& balance, int payType, int loan, int state,
               int user) {
        p.exec(QString("insert into assets values (%1, '%2', %3, %12, %4, '2024-02-0%13', %5, "
                       "%6, %7, %8, 'NR%1', 1, 0, 5, 5, 0, 0, 0, 0, 0, %9, 0, 0, 0, %10, 0, %11, "
                       "0, 0)")
                   .arg(id)
                   .arg(name)
                   .arg(item)
                   .arg(status)
                   .arg(unit)
                   .arg(count)
                   .arg(price)
                   .arg(balance)
                   .arg(payType)
                   .arg(loan)
                   .arg(state)
                   .arg(user)
                   .arg(id % 10));
    }

    // Returns a column's cells from top to bottom without the title in row 0. A register with
    // nothing to list keeps one empty row, so the result is then a single empty string, not an
    // empty list.
    static QStringList column(const TStringGrid* g, int col) {
        QStringList out;
        for (int r = 1; r < g->RowCount(); ++r) out << g->Cells(col, r);
        return out;
    }
    // Selects the asset's row. The added 1 makes up for the title row that column() leaves out:
    // with 11, 12, 14, 13 listed, id 13 has index 3 and stands in row 4. An id that is not listed
    // gives -1 + 1 = 0, which the assertion rejects.
    static void pickAsset(TAssetsRegisterFormBase& w, const QString& id) {
        const int r = int(column(w.AcctbkSg, TAssetsRegisterFormBase::kColId).indexOf(id)) + 1;
        ASSERT_GE(r, 1) << id.toStdString();
        w.AcctbkSg->SetRow(r);
    }
    // The field is put into the select as it is, so it may also be an SQL expression that joins
    // several columns.
    QString stored(const QString& field, int id) {
        return p.scalar(QString("select %1 from assets where assets_id = %2").arg(field).arg(id));
    }
};

TEST_F(RegistersTest, ColumnsAndTitlesOfBothRegisters) {
    TAssetsFixedMgrForm fixed;
    TAssetsInvestMgrForm invest;
    EXPECT_EQ(fixed.windowTitle(), "实物类资产管理");
    EXPECT_EQ(invest.windowTitle(), "投资类资产管理");
    ASSERT_EQ(fixed.AcctbkSg->ColCount(), 36);
    ASSERT_EQ(invest.AcctbkSg->ColCount(), 34);
    EXPECT_EQ(fixed.AcctbkSg->RowCount(), 2);  // titles and one empty row
    EXPECT_FALSE(fixed.SpModify->isEnabled());
    EXPECT_TRUE(fixed.RbAll->isChecked());
    EXPECT_FALSE(fixed.CBInAcctbkItem->isEnabled());
    EXPECT_EQ(fixed.CBInAcctbkItem->currentIndex(), -1);
    EXPECT_FALSE(fixed.EName->isEnabled());
    struct Title {
        int col;
        const char* fixed;
        const char* invest;
    };
    // Columns 7 and 23 hold status and code in opposite order in the two registers, so code that
    // reads either by number must know which register it has. The blanks at the end of some titles
    // are part of the expected text.
    const Title titles[] = {
        {0, "序号", "序号"},
        {1, "资产科目 ", "资产科目 "},
        {7, "资产状态 ", "资产编码 "},
        {11, "成本单价", "成本单价"},
        {18, "买入付款方式 ", "买入方式 "},
        {22, "累计已还款额(含利息) ", "累计已还款额(含利息) "},
        {23, "资产编码 ", "资产状态 "},
        {24, "资产创建者", "资产创建者"},
        {33, "资产创建者标识", "资产创建者标识"},
    };
    for (const Title& t : titles) {
        EXPECT_EQ(fixed.AcctbkSg->Cells(t.col, 0), QString::fromUtf8(t.fixed)) << t.col;
        EXPECT_EQ(invest.AcctbkSg->Cells(t.col, 0), QString::fromUtf8(t.invest)) << t.col;
    }
    EXPECT_EQ(fixed.AcctbkSg->Cells(34, 0), "贷款支付状态 ");
    for (int c = 0; c < 36; ++c) {
        // A width of -1 marks a hidden column. In the physical register column 34, the loan state,
        // stays visible between the hidden columns 33 and 35.
        const bool hidden = c == 11 || (c >= 26 && c <= 33) || c == 35;
        EXPECT_EQ(fixed.AcctbkSg->ColWidth(c) == -1, hidden) << "physical " << c;
    }
    for (int c = 0; c < 34; ++c) {
        // Here the payment and loan columns 18 to 22 are hidden as well, along with everything
        // from 26 on, which leaves 20 of the 34 columns visible.
        const bool hidden = c == 11 || (c >= 18 && c <= 22) || c >= 26;
        EXPECT_EQ(invest.AcctbkSg->ColWidth(c) == -1, hidden) << "investment " << c;
    }
}

TEST_F(RegistersTest, FiltersAndTheLimitBoxPickTheListedAssets) {
    TAssetsFixedMgrForm w;
    activate(&w);
    struct Case {
        const char* name;
        std::function<void()> set;
        bool limit;
        QStringList ids;
    };
    // The expected order is by falling balance: 800000, 30, 9 and 0 for assets 11, 12, 14 and 13.
    // One window serves all cases, so each case clicks its own radio button first, and a text left
    // in EName by an earlier case must not filter a later one.
    const std::vector<Case> cases = {
        {"every asset of the kind, by balance",
         [&] { w.RbAll->click(); },
         false,
         {"11", "12", "14", "13"}},
        {"status 0 only", [&] { w.RbAll->click(); }, true, {"11", "12", "14"}},
        {"one item",
         [&] {
             w.RbAcctbk_Item->click();
             choose(w.CBInAcctbkItem, "家用电器");
         },
         false,
         {"12", "14"}},
        {"a name with blanks around it",
         [&] {
             w.RbCustomer->click();
             w.EName->setText(" 冰 ");
         },
         false,
         {"14"}},
        {"an empty name filters nothing",
         [&] {
             w.RbCustomer->click();
             w.EName->setText("  ");
         },
         false,
         {"11", "12", "14", "13"}},
        {"no match leaves one empty row",
         [&] {
             w.RbCustomer->click();
             w.EName->setText("飞机");
         },
         false,
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        w.CBLimitState->setChecked(c.limit);
        w.SpSelect->click();
        EXPECT_EQ(column(w.AcctbkSg, TAssetsRegisterFormBase::kColId), c.ids);
        if (c.ids == QStringList{""}) {
            EXPECT_FALSE(w.SpModify->isEnabled());
        }
    }
    // This depends on the last case, which chose the filter by name: only the box of the chosen
    // filter is enabled.
    EXPECT_TRUE(w.CBInAcctbkItem->isEnabled() == false && w.EName->isEnabled());

    // The last case listed nothing, so all four assets are listed again; the column checks below
    // rely on the order 11, 12, 14, 13.
    w.RbAll->click();
    w.CBLimitState->setChecked(false);
    w.SpSelect->click();
    const TStringGrid* g = w.AcctbkSg;
    EXPECT_EQ(g->Cells(0, 1), "1");
    EXPECT_EQ(column(g, 21), QStringList({"房贷", "无", "无", "无"}));  // the loan's name, or row 0
    EXPECT_EQ(column(g, 34), QStringList({"未还清", "无欠款", "无欠款", "无欠款"}));
    EXPECT_EQ(column(g, 18), QStringList({"商业贷款", "全额付款", "全额付款", "全额付款"}));
    EXPECT_EQ(column(g, 3), QStringList({"套", "台", "台", "辆"}));
    EXPECT_EQ(column(g, 24), QStringList({"管理员", "管理员", "小明", "管理员"}));
    EXPECT_EQ(column(g, 23), QStringList({"NR11", "NR12", "NR14", "NR13"}));

    TAssetsInvestMgrForm inv;
    inv.SpSelect->click();
    const TStringGrid* ig = inv.AcctbkSg;
    EXPECT_EQ(column(ig, TAssetsRegisterFormBase::kColId), QStringList({"21", "22"}));
    EXPECT_EQ(column(ig, 7), QStringList({"NR21", "NR22"}));
    EXPECT_EQ(column(ig, 23), QStringList({"正常", "已售完"}));
    // Both registers store unit codes, but the same code reads differently: unit 1 is 股 here and 套
    // in the physical register.
    EXPECT_EQ(column(ig, 3), QStringList({"股", "份"}));
    EXPECT_TRUE(p.prompts().shown().empty());
}

TEST_F(RegistersTest, ModifyOnlyForAnAssetOfStatusZero) {
    TAssetsFixedMgrForm w;
    w.SpSelect->click();
    // SetRow alone has to switch the button, as no click handler is called. Going from a sold-out
    // asset to a normal one checks both directions.
    pickAsset(w, "13");  // sold out
    EXPECT_FALSE(w.SpModify->isEnabled());
    pickAsset(w, "12");
    EXPECT_TRUE(w.SpModify->isEnabled());
}

TEST_F(RegistersTest, TitleSortFollowsTheKindOfTheColumnsContent) {
    TAssetsFixedMgrForm w;
    w.SpSelect->click();
    TStringGrid* g = w.AcctbkSg;
    w.AcctbkSgMouseDown(Qt::RightButton,
                        6);  // figures as numbers, though the title ends in a blank
    // Sorted as text, 9 would come last, after 800000. A second right click on the same title
    // turns the order round.
    EXPECT_EQ(column(g, 6), QStringList({"0", "9", "30", "800000"}));
    EXPECT_EQ(g->Cells(6, 0), "当前总价值 ");  // the title is kept as it is
    w.AcctbkSgMouseDown(Qt::RightButton, 6);
    EXPECT_EQ(column(g, 6), QStringList({"800000", "30", "9", "0"}));
    w.AcctbkSgMouseDown(Qt::RightButton, 24);  // names as text, though the title has no blank
    // The expected order is not that of rising character codes, where 小 (U+5C0F) would come before
    // 管 (U+7BA1).
    EXPECT_EQ(column(g, 24), QStringList({"管理员", "管理员", "管理员", "小明"}));
    EXPECT_EQ(g->Cells(24, 0), "资产创建者");
    EXPECT_EQ(column(g, 0), QStringList({"1", "2", "3", "4"}));  // row numbers stay
    // Neither a right click on the row number column nor a left click on a title may reorder the
    // rows, so the names are compared with this copy.
    const QStringList before = column(g, 2);
    w.AcctbkSgMouseDown(Qt::RightButton, 0);
    w.AcctbkSgMouseDown(Qt::LeftButton, 2);
    EXPECT_EQ(column(g, 2), before);
    EXPECT_TRUE(p.prompts().shown().empty());

    w.RbCustomer->click();
    w.EName->setText("冰");
    w.SpSelect->click();
    w.AcctbkSgMouseDown(Qt::RightButton, 2);  // one data row: nothing to sort
    EXPECT_EQ(column(g, 2), QStringList({"冰箱"}));
}

// Fills the dialog's boxes and saves; item is an entry's text ("" for none).
void fillAndSave(TAssetsEditFormBase* d, const QString& item, const QString& name,
                 const QString& link, const QString& price) {
    // An index of -1 leaves no item chosen. findText also returns -1 for a text that is not in the
    // list, so a misspelt item would act like an empty one.
    auto* combo = child<TAttachComboBox>(d, "CBAccbkItem");
    combo->setCurrentIndex(item.isEmpty() ? -1 : combo->findText(item));
    child<QLineEdit>(d, "EName")->setText(name);
    child<QLineEdit>(d, "ELink")->setText(link);
    child<QLineEdit>(d, "EPriceNow")->setText(price);
    d->SpSaveClick();
}

TEST_F(RegistersTest, DialogRefusesWhatItCannotStore) {
    struct Case {
        QString item, name, link, price;
        QString message;  // "W:" warning, "1:" message window of kind 1
        QString focus;
    };
    const QString wrong = "1:请输入正确的\"单价\"！";
    // Each case spoils one box and leaves the others valid, so the message and the focus can be
    // traced to that box. Some of the refused prices, such as 1e3 and 0x10, are notations that a
    // more lenient number parser would accept.
    const std::vector<Case> cases = {
        {"", "电视", "NR12", "10", "W:请选择资产科目！", "CBAccbkItem"},
        {"家用电器", "  ", "NR12", "10", "W:请选输入资产名称！", "EName"},
        {"家用电器", "电视", " ", "10", "W:请选输入资产编号！", "ELink"},
        {"家用电器", "电视", "NR12", " ", "W:请选输入当前单价！", "EPriceNow"},
        {"家用电器", "电视", "NR12", "abc", wrong, "EPriceNow"},
        {"家用电器", "电视", "NR12", "1e3", wrong, "EPriceNow"},
        {"家用电器", "电视", "NR12", "-1", wrong, "EPriceNow"},
        {"家用电器", "电视", "NR12", "1,5", wrong, "EPriceNow"},
        {"家用电器", "电视", "NR12", "0x10", wrong, "EPriceNow"},
        {"家用电器", "电视", "NR12", "100000000000", wrong, "EPriceNow"},
    };
    // One dialog goes through all cases, which works because a refused save leaves it open and
    // FSaved false.
    TAssetsFixedAddForm d;
    d.FAssetsId = "12";
    d.FCountNow = "3";
    activate(&d);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.message + " " + c.price).toStdString());
        p.prompts().clear();
        fillAndSave(&d, c.item, c.name, c.link, c.price);
        ASSERT_EQ(p.prompts().shown().size(), 1u);
        const ui::Prompt& pr = p.prompts().last();
        // Builds the same form as the expected message. ShowMsg prompts give their level, so level
        // 1 becomes "1:", and a prompt of another kind gets "W:".
        const QString got =
            (pr.kind == ui::PromptKind::ShowMsg ? QString::number(pr.level) : QString("W")) + ":" +
            pr.text;
        EXPECT_EQ(got, c.message);
        EXPECT_EQ(pr.focused, c.focus);
        EXPECT_FALSE(d.FSaved);
        EXPECT_TRUE(d.isVisible());
    }
    // None of the refusals may have touched the row. The values were inserted as 10 and 30; SQLite
    // writes real numbers with a decimal part when || joins them to text.
    EXPECT_EQ(stored("price_now || '/' || balance || '/' || assets_name", 12), "10.0/30.0/电视");

    TAssetsInvestAddForm inv;
    inv.FAssetsId = "21";
    activate(&inv);
    p.prompts().clear();
    fillAndSave(&inv, "股票", "股票A", "NR21", "x");
    EXPECT_EQ(p.prompts().last().text, "请输入正确的\"当前单价\"！");
    // A price the save refuses has no value to show.
    EXPECT_EQ(child<QLineEdit>(&inv, "EValue")->text(), "");

    // An asset that is gone: the update fails and says so; the dialog stays.
    TAssetsFixedAddForm gone;
    // No asset has this id. The boxes are filled with valid values, so the save passes its checks
    // and fails only at the update.
    gone.FAssetsId = "99";
    activate(&gone);
    p.prompts().clear();
    fillAndSave(&gone, "家用电器", "电视", "NR12", "10");
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Warning);
    EXPECT_EQ(p.prompts().last().text, "更新失败！");
    EXPECT_FALSE(gone.FSaved);
    EXPECT_TRUE(gone.isVisible());
}

TEST_F(RegistersTest, SaveStoresTheTypedPriceAndTheBalanceOfTheStoredQuantity) {
    TAssetsFixedAddForm d;
    d.FAssetsId = "12";
    d.FCountNow = "999";  // a stale cell: the stored quantity (3) counts
    activate(&d);
    // The quote in the name must reach the database unharmed, and the blanks around the price must
    // be dropped. With the stored quantity the balance is 10.333 * 3 = 30.999; the stale 999 would
    // give 10322.67.
    fillAndSave(&d, "收藏品", "O'Neil的电视", "NR-12", " 10.333 ");
    EXPECT_EQ(p.prompts().last().text, "更新成功！");
    EXPECT_EQ(p.prompts().last().kind, ui::PromptKind::Information);
    EXPECT_TRUE(d.FSaved);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(stored("price_now", 12), "10.333");
    EXPECT_EQ(stored("balance", 12), "31");  // 30.999 to cents
    EXPECT_EQ(stored("assets_name", 12), "O'Neil的电视");
    EXPECT_EQ(stored("assets_nbr", 12), "NR-12");
    EXPECT_EQ(stored("acctbk_item", 12), "24");
    // The box shows two decimals, but the stored price and FPriceNow keep all three, so the box's
    // text must not be taken for the saved price.
    EXPECT_EQ(child<QLineEdit>(&d, "EPriceNow")->text(), "10.33");
    EXPECT_EQ(d.FPriceNow, "10.333");
    EXPECT_EQ(d.FBalance, "31");
    EXPECT_EQ(d.FAcctbkItem, "24");
    EXPECT_EQ(d.FAcctbkItemName, "收藏品");
}

// "当前总价值" is no box to type into: it shows the balance a save of the
// price shown would store, from the stored quantity, as the price changes.
TEST_F(RegistersTest, InvestmentValueShowsWhatTheSaveStores) {
    p.exec("update assets set price_now = 140, balance = 14000 where assets_id = 21");
    const struct {
        // The price is not rounded before it is multiplied: 0.125 * 100 gives 12.5, where 0.13
        // would give 13. Only the product goes to cents, and 0.00015 * 100 = 0.015 is expected as
        // 0.01, not 0.02.
        QString price, shown;
    } cases[] = {
        {"140", "14000"},     {"140.5", "14050"},  {"0.125", "12.5"},
        {"10.333", "1033.3"}, {"0.00015", "0.01"}, {"abc", ""},  // no value for a price refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        TAssetsInvestAddForm d;
        d.FAssetsId = "21";
        d.FAssetsName = "股票A";
        d.FLink = "NR21";
        d.FPriceNow = "140";
        d.FCountNow = "1";  // a stale cell: the stored quantity (100) counts
        d.FAcctbkItem = "31";
        activate(&d);
        auto* value = child<QLineEdit>(&d, "EValue");
        EXPECT_TRUE(value->isReadOnly());
        // This is the price handed in times the stored quantity, 140 * 100, not the stored
        // balance: by the third case the save before it has already left 14050 there. The stale
        // count would give 140.
        EXPECT_EQ(value->text(), "14000");  // the asset's value as it opens
        // Setting the text is enough to refresh the value; the box does not have to lose the focus
        // first.
        child<QLineEdit>(&d, "EPriceNow")->setText(c.price);
        EXPECT_EQ(value->text(), c.shown);
        p.prompts().clear();
        d.SpSaveClick();
        if (c.shown.isEmpty()) {
            EXPECT_FALSE(d.FSaved);
            continue;
        }
        EXPECT_EQ(p.prompts().last().text, "更新成功！");
        EXPECT_EQ(stored("balance", 21), c.shown);
        EXPECT_EQ(d.FBalance, c.shown);
    }
}

TEST_F(RegistersTest, TheRowShowsOnlyWhatWasSaved) {
    TAssetsFixedMgrForm w;
    activate(&w);
    w.SpSelect->click();
    pickAsset(w, "12");
    const int row = w.AcctbkSg->Row();
    TStringGrid* g = w.AcctbkSg;
    // Must be called before the click on SpModify, because that click returns only once the modal
    // dialog is closed. The zero timer fires inside the dialog's own event loop and runs f there.
    // f is captured by value, since the parameter is gone by then.
    auto onDialog = [](std::function<void(TAssetsEditFormBase*)> f) {
        QTimer::singleShot(0, [f] {
            auto* d = qobject_cast<TAssetsEditFormBase*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QApplication::setActiveWindow(d);
            f(d);
            // A refused save leaves the dialog open, and without this reject the click would never
            // return. After a successful save the dialog has already closed itself.
            if (d->isVisible()) d->reject();
        });
    };

    // A refused save, then the dialog is closed: the row keeps its texts.
    onDialog([](TAssetsEditFormBase* d) {
        EXPECT_EQ(child<QLineEdit>(d, "EName")->text(), "电视");
        EXPECT_EQ(child<QLineEdit>(d, "ELink")->text(), "NR12");
        EXPECT_EQ(child<QLineEdit>(d, "EPriceNow")->text(), "10");
        EXPECT_EQ(child<TAttachComboBox>(d, "CBAccbkItem")->currentText(), "家用电器");
        EXPECT_EQ(d->windowTitle(), "修改实物类资产");
        // The new name is valid and only the price is refused, so 新名字 appearing in the row would
        // mean that the row was filled from the boxes and not from a save.
        fillAndSave(d, "家用电器", "新名字", "NR12", "abc");
    });
    w.SpModify->click();
    EXPECT_EQ(g->Cells(2, row), "电视");
    EXPECT_EQ(g->Cells(5, row), "10");

    onDialog([](TAssetsEditFormBase* d) { fillAndSave(d, "收藏品", "电视机", "X1", "10.333"); });
    w.SpModify->click();
    EXPECT_EQ(g->Cells(1, row), "收藏品");
    EXPECT_EQ(g->Cells(2, row), "电视机");
    // The row takes the full price, not the two decimals the dialog's box shows after a save, and
    // the balance is 10.333 * 3 to cents.
    EXPECT_EQ(g->Cells(5, row), "10.333");
    EXPECT_EQ(g->Cells(6, row), "31");
    EXPECT_EQ(g->Cells(23, row), "X1");
    EXPECT_EQ(g->Cells(26, row), "24");
    EXPECT_EQ(g->Cells(4, row), "3");  // quantity as the last query showed it
}

}  // namespace
