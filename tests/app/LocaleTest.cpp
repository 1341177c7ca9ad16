// A booking under a comma-decimal locale stores the same row as under any
// other: the amount is read, rounded, written into the statement and shown
// with a point.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "bookkeeping/SeqMoneyInFrm.h"
#include "bookkeeping/SeqMoneyOutFrm.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "tests/platform/CommaLocale.h"
#include "tests/support/MoneyFixture.h"

namespace {

// Runs bookings through the real money forms while a comma-decimal locale is in place, starting
// from one asset holding 0.1.
class CommaLocaleBooking : public MoneyFixture {
protected:
    void SetUp() override {
        addAsset(1, "钱包", 10, "0.1");
        p.exec("update Seq set SeqId=3 where SeqType=3");
    }
    // Returns the whole row as text in column order, with NULL spelled out so that it differs from
    // an empty string. A missing row gives an empty list, so a comparison with the expected values
    // fails instead of reading fields that are not there.
    QStringList journalRow(int seqId) {
        db::Query q(&p.model().ConnectQV);
        q.setSql(QString("select * from payment_seq where seq_id=%1").arg(seqId));
        QString err;
        EXPECT_TRUE(q.open(err)) << err.toStdString();
        QStringList out;
        if (q.eof()) return out;
        for (int c = 0; c < q.fieldNames().size(); ++c)
            out << (q.field(c).isNull() ? QString("NULL") : q.field(c).asString());
        return out;
    }
    // As a member it exists before SetUp runs, so the asset is also written during its lifetime.
    CommaLocale comma;
};

TEST_F(CommaLocaleBooking, IncomeAndExpenseStoreTheirFiguresWithAPoint) {
    if (!comma.active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
    {
        TSeqMoneyInForm w;
        w.show();
        w.TESqlDate->setDate(QDate(2024, 3, 5));
        w.EAmount->setText("12.345678");
        choose(w.CBOperator, "管理员");
        p.prompts().answerYes();
        w.SpAdd->click();
        // The amount is rounded before it is added: 12.345678 becomes 12.35, and 0.1 + 12.35 =
        // 12.45.
        EXPECT_EQ(w.EToBook->text(), "12.45");
    }
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:收入录入成功!"}));
    EXPECT_EQ(journalRow(1), QStringList({"1", "2024-03-05", "12.35", "1", "0", "1", "11", "100000",
                                          today(), "0", "0", "NULL", "0", "0", "0"}));
    EXPECT_EQ(balance(1), "12.45");
    // SQLite keeps a text it cannot read as a number as text, even in a numeric column, so a
    // balance written with a comma would show up here as "text".
    EXPECT_EQ(p.scalar("select typeof(balance) from assets where assets_id=1"), "real");

    p.prompts().clear();
    {
        TSeqMoneyOutForm w;
        w.show();
        w.EAmount->setText("0.125");
        choose(w.CBOperator, "管理员");
        p.prompts().answerYes();
        w.SpAdd->click();
    }
    EXPECT_EQ(messages().value(1), "0:支出录入成功!");
    EXPECT_EQ(journalRow(2).value(2), "0.12");  // halves to even
    // 12.45 - 0.12 = 12.33; the rounded amount is what leaves the balance, not 0.125.
    EXPECT_EQ(balance(1), "12.33");
}

}  // namespace
