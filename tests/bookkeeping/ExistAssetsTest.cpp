// The shared pieces of the asset bookings: the assets row, the gain-or-loss
// rule, the loan pay types, the grown write step and the existing-asset window.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "bookkeeping/BookingWrites.h"
#include "bookkeeping/QueryAssetsDetailFrm.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "bookkeeping/SeqExistAssetsFrm.h"
#include "core/AttachComboBox.h"
#include "core/Codes.h"
#include "platform/db/Query.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/MoneyFixture.h"

namespace {

// The expected values follow (sellPrice - costPrice) * sellCount + otherIncome, rounded to two
// places with an exact half going to the even digit. The type is taken from the rounded value, not
// from the raw one: 30 against 30.001 for one piece is -0.001, which rounds to 0 and so counts as
// no difference. The halves 0.125 and 0.375 are exact in binary, so these two cases test the tie
// itself and not a nearby number.
TEST(GainOrLoss, TheRuleWithItsRounding) {
    const struct {
        const char* name;
        double sellPrice, costPrice, sellCount, otherIncome;
        double diffValue;
        int diffType;
    } cases[] = {
        // The average 100/3 enters unrounded: 10, where 33.33 would give 9.99.
        {"gain from the unrounded average", 100.0 / 3, 30, 3, 0, 10, codes::kDiffGain},
        {"loss", 20, 30, 2, 0, -20, codes::kDiffLoss},
        {"other income makes up the loss", 20, 30, 2, 20, 0, codes::kDiffNone},
        {"nothing sold, only income", 0, 30, 0, 5.5, 5.5, codes::kDiffGain},
        {"a half rounds to even, down", 0, 0, 0, 0.125, 0.12, codes::kDiffGain},
        {"a half rounds to even, up", 0, 0, 0, 0.375, 0.38, codes::kDiffGain},
        {"a tiny loss rounds to none", 30, 30.001, 1, 0, 0, codes::kDiffNone},
    };
    for (const auto& c : cases) {
        const GainOrLoss g = ComputeGainOrLoss(c.sellPrice, c.costPrice, c.sellCount, c.otherIncome);
        EXPECT_DOUBLE_EQ(g.diffValue, c.diffValue) << c.name;
        EXPECT_EQ(g.diffType, c.diffType) << c.name;
        // Rounding -0.001 can leave a negative zero. It compares equal to 0, so the value check
        // above would let it pass; the sign bit is the one thing that tells them apart.
        EXPECT_FALSE(std::signbit(g.diffValue) && g.diffValue == 0) << c.name << ": -0";
    }
}

TEST(LoanPayType, CodesTwoToFourOfTheDictionary) {
    // The loop runs past both ends of the range, so 1 and 5 prove that the bounds are exact.
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(isLoanPayType(code), code >= 2 && code <= 4) << code;
    // Given as text, the code may have blanks around it; empty or non-numeric text counts as no
    // loan and raises no error.
    EXPECT_TRUE(isLoanPayType(QString(" 3 ")));
    EXPECT_FALSE(isLoanPayType(QString("")));
    EXPECT_FALSE(isLoanPayType(QString("x")));
}

class ExistAssetsTest : public MoneyFixture {
protected:
    // Reads the row back in table order, since the query names no columns. NULL is spelled out so
    // that it differs from a stored 0 or an empty text, and an id without a row gives an empty
    // list, which fails any comparison with a full one.
    QStringList row(int id) {
        db::Query q(&p.model().ConnectQV);
        q.setSql(QString("select * from assets where assets_id=%1").arg(id));
        QString err;
        EXPECT_TRUE(q.open(err)) << err.toStdString();
        QStringList out;
        for (int c = 0; !q.eof() && c < q.fieldNames().size(); ++c)
            out << (q.field(c).isNull() ? QString("NULL") : q.field(c).asString());
        return out;
    }
};

// Fields that are not set here, such as the status and the sale columns, must arrive as 0 and not
// as NULL. The expected list therefore has an entry for each of the 29 columns, and a column
// written in the wrong place shifts the comparison.
TEST_F(ExistAssetsTest, TheAssetsRowStoresEveryColumnInOrder) {
    AssetRow r;
    r.assetsId = 5;
    r.assetsName = "O'Brien 的房";  // an apostrophe is stored as typed
    r.acctbkItem = "21";
    r.userId = "100000";
    r.createDate = "2024-03-05 08:09:10";
    r.unit = "1";
    r.countNow = 3;
    // In binary this sum is slightly more than 0.3, yet the value read back must be a plain 0.3.
    r.priceNow = 0.1 + 0.2;
    r.balance = 100;
    r.assetsNbr = "A-1";
    r.buyCountAll = 3;
    r.buyCostPrice = 33.33;
    r.buyChargeAll = 100;
    r.payType = "2";
    r.payFirst = 30;
    r.payAssetsId = "1";
    r.payBorrow = 70;
    r.borrowAssetsId = "6";
    r.returnState = 1;
    r.bankId = "0";
    TBookingWrite w(p.model());
    // The first argument is the text put before a database error. The row is read back only after
    // the commit below has ended the step.
    ASSERT_TRUE(w.InsertAsset("新建资产错误,", r));
    ASSERT_TRUE(w.Commit("x"));
    EXPECT_EQ(row(5), QStringList({"5", "O'Brien 的房", "21", "100000", "0", "2024-03-05 08:09:10",
                                   "1", "3", "0.3", "100", "A-1", "3", "0", "33.33", "100", "0",
                                   "0", "0", "0", "0", "2", "30", "1", "70", "6", "0", "1", "0",
                                   "0"}));
    // Numeric columns hold numbers, never text.
    EXPECT_EQ(p.scalar("select typeof(price_now)||typeof(count_now)||typeof(pay_type) from assets "
                       "where assets_id=5"),
              "realrealinteger");
}

// Reads and id draws between two writes: a failure rolls everything back,
// the counters drawn inside go back too, and the message is the step's alone.
TEST_F(ExistAssetsTest, TheWriteStepRollsBackReadsAndDrawsBetweenWrites) {
    addAsset(1, "钱包", 10, "100");
    const QString before = p.scalar("select SeqId from Seq where SeqType=1");
    {
        TBookingWrite w(p.model());
        // This write opens the part that has to be undone: balance 100 becomes 1 inside the
        // transaction, and the checks after the block expect 100 again.
        ASSERT_TRUE(w.Exec("更新资产错误,", "update assets set balance=1 where assets_id=1"));
        int id = 0;
        ASSERT_TRUE(w.DrawId(codes::kCounterJournal, id));
        // A draw hands out the number the counter held before it and moves the stored counter on
        // by one.
        EXPECT_EQ(QString::number(id), before);
        double balance = 0;
        // No asset 99 exists. A read that finds no row fails the whole step just as a database
        // error does, and because an update has already run, the step reports that a restore is
        // needed.
        EXPECT_FALSE(w.ReadBalance("99", balance));
        EXPECT_EQ(w.Error(), "没有找到该资产");
        EXPECT_TRUE(w.NeedsRestore());
        // Once the step has failed, further writes are refused, and the first error stays in place
        // for the result below.
        EXPECT_FALSE(w.Exec("x,", "update assets set balance=2 where assets_id=1"));
        // The prefix given here does not appear in the result, because the step already holds its
        // own message.
        const BookingResult r = FinishBooking(w, "y,");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "没有找到该资产");
        EXPECT_TRUE(r.needsRestore);
    }
    // These checks stand outside the block, so the step object is gone and its transaction must be
    // closed by now.
    EXPECT_FALSE(p.model().ConnectQV.inTransaction());
    EXPECT_EQ(balance(1), "100");
    EXPECT_EQ(p.scalar("select SeqId from Seq where SeqType=1"), before);

    // A failed draw: GetNextSeqId has shown why, the step adds nothing.
    p.exec("delete from Seq where SeqType=1");
    {
        TBookingWrite w(p.model());
        // The update comes before the draw on purpose: it is what makes the result ask for a
        // restore although its error text is empty.
        ASSERT_TRUE(w.Exec("更新资产错误,", "update assets set balance=1 where assets_id=1"));
        int id = 0;
        EXPECT_FALSE(w.DrawId(codes::kCounterJournal, id));
        const BookingResult r = FinishBooking(w, "y,");
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_TRUE(r.needsRestore);
    }
    EXPECT_EQ(balance(1), "100");
    // The single prompt belongs to the failed draw. The first block added none, since its error
    // went back in the result and was not shown.
    EXPECT_EQ(p.prompts().shown().size(), 1u);

    // A read that fails before any write restores nothing.
    TBookingWrite w(p.model());
    // Begin opens the step without writing, so the failing read is the first statement that could
    // have changed anything, and it changes nothing.
    ASSERT_TRUE(w.Begin("更新资产错误,"));
    EXPECT_FALSE(w.Read(p.model().AdQuery2, "更新资产错误,", "select nothing from nowhere"));
    // A query the database rejects carries the caller's prefix, unlike the missing asset above,
    // whose message stands alone.
    EXPECT_TRUE(w.Error().startsWith("更新资产错误,"));
    EXPECT_FALSE(w.NeedsRestore());
}

// A window built on the base, with only the controls the base needs.
class ProbeForm : public TSeqExistAssetsForm {
public:
    // The order matters: the controls must exist and carry their names before FrameCreate looks
    // them up, ExistCreate builds on the finished frame, and the panel field is bound last. A
    // failed step returns early and leaves the name field null.
    ProbeForm() {
        auto* l = new QVBoxLayout(this);
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(name);
            // The layout already belongs to the window, so adding a widget makes it the window's
            // child. That lets the lookup by name find it and leaves its deletion to the window.
            l->addWidget(w);
        };
        add(new QDateEdit, "TESqlDate");
        add(new QLineEdit, "ECreateDate");
        add(new TAttachComboBox, "CBOperator");
        add(new QPlainTextEdit, "MDesc");
        add(new QPushButton, "SpAdd");
        add(new QPushButton, "SpCancel");
        add(new QPushButton, "SpOut");
        add(new QWidget, "Pan_Info");
        add(new QToolButton, "SpSelect");
        add(new QLineEdit, "EAssetsId");
        add(new QPushButton, "SpQryDetail");
        add(new TDataEdit, "DEName");
        if (!FrameCreate()) return;
        // The leading "2" is the asset type handed on to the picker, where pickWhenShown checks
        // it.
        if (!ExistCreate({"2", "", &QvModel->ADQryAssets, codes::kDictFixedUnit,
                          codes::kDictFixedPayType}))
            return;
        name = BindPanel("DEName", "a.assets_name");
    }
    void SpAddClick() override {}
    void SpCancelClick() override {}
    // Counting the calls shows both that a choice was reported and that a cancelled or failed one
    // was not.
    void AssetChosen() override { ++chosen; }

    TDataEdit* name = nullptr;
    int chosen = 0;
};

// Answers the picker: selects the row with that id and confirms (empty: cancel).
void pickWhenShown(const QString& id) {
    // Call this before the click that opens the picker. The click blocks in the dialog's own event
    // loop, and the zero timer fires inside that loop. The id is captured by value because the
    // caller's temporary is gone by then.
    QTimer::singleShot(0, [id] {
        auto* d = qobject_cast<TSelectAssetsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->FAssetsType, "2");
        if (id.isEmpty()) {
            d->SpOut->click();
            return;
        }
        db::Query& q = QvModel->ADSelectAssets;
        // The row is found by its id, so the test does not depend on the order in which the picker
        // lists assets.
        for (int r = 0; r < q.recordCount(); ++r)
            if (db::Field(q.value(r, q.fieldIndex("assets_id"))).asString() == id)
                d->dxDBGrid1->selectRow(r);
        d->SpOk->click();
    });
}

TEST_F(ExistAssetsTest, TheWindowChoosesShowsAndRefreshesItsAsset) {
    p.exec("insert into assets values (5, '房子', 21, 100000, 0, '2024-01-01 00:00:00', 1, 1, "
           "100, 100, 'F1', 1, 0, 100, 100, 0, 0, 0, 0, 0, 1, 100, 0, 0, 0, 0, 0, 0, 0)");
    p.exec("insert into assets values (6, '汽车', 22, 100000, 0, '2024-01-01 00:00:00', 2, 1, "
           "50, 50, 'C1', 1, 0, 50, 50, 0, 0, 0, 0, 0, 1, 50, 0, 0, 0, 0, 0, 0, 0)");
    ProbeForm w;
    ASSERT_TRUE(w.FrameOk());
    // The window is never shown here, so isVisible would be false for each control. isVisibleTo
    // asks whether the field itself is hidden within the window.
    EXPECT_FALSE(w.EAssetsId->isVisibleTo(&w));
    EXPECT_EQ(w.name->text(), "");
    EXPECT_EQ(w.AssetsId(), "");

    pickWhenShown("6");
    w.SpSelect->click();
    EXPECT_EQ(w.AssetsId(), "6");
    EXPECT_EQ(w.name->text(), "汽车");
    // Asset 6 stores unit 2, and the panel shows the dictionary's text for that code.
    EXPECT_EQ(w.PanelText("d1.class_note"), "辆");
    EXPECT_EQ(w.PanelNumber("price_now"), 50);
    EXPECT_EQ(w.chosen, 1);

    // Leaving the picker without confirming changes nothing.
    pickWhenShown("");
    w.SpSelect->click();
    EXPECT_EQ(w.AssetsId(), "6");
    EXPECT_EQ(w.name->text(), "汽车");
    EXPECT_EQ(w.chosen, 1);

    // After a booking the panel shows the row as it now stands.
    p.exec("update assets set assets_name='旧汽车' where assets_id=6");
    // Changing the table does not move the panel; it keeps the text it read until RefreshPanel
    // runs the query again.
    EXPECT_EQ(w.name->text(), "汽车");
    EXPECT_TRUE(w.RefreshPanel());
    EXPECT_EQ(w.name->text(), "旧汽车");

    // The detail dialog of the chosen asset.
    QString detailName;
    // Capturing the local by reference works because the click below returns only after the dialog
    // has closed, while detailName is still alive.
    QTimer::singleShot(0, [&detailName] {
        auto* d = qobject_cast<TQueryAssetsDetailForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        detailName = d->findChild<QLineEdit*>("DEName")->text();
        // Asset 6 has pay type 1, which is outside the loan codes 2 to 4, so the loan group stays
        // hidden.
        EXPECT_FALSE(d->GBBorrow->isVisible());
        d->reject();
    });
    w.SpQryDetail->click();
    EXPECT_EQ(detailName, "旧汽车");

    // A failed detail query: its text as an error, the id stays.
    p.exec("alter table operator rename to operator_gone");
    // The renamed table breaks the detail query but not the picker's list, so the choice is made
    // and the failure comes afterwards.
    pickWhenShown("5");
    w.SpSelect->click();
    p.exec("alter table operator_gone rename to operator");
    EXPECT_EQ(w.AssetsId(), "5");
    // The id has moved to 5 but AssetChosen was not called again, because the details of the new
    // asset could not be read.
    EXPECT_EQ(w.chosen, 1);
    ASSERT_FALSE(p.prompts().shown().empty());
    EXPECT_EQ(p.prompts().last().level, 2);
    EXPECT_TRUE(p.prompts().last().text.startsWith("查询资产错误,"));
}

}  // namespace
