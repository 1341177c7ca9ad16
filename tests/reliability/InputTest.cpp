// Bad input, one table per window: the texts a user may type into a
// description, a name or an amount, each either refused with its message or
// stored exactly as typed, and never part of any statement's text (every
// statement run is recorded through the database layer's hook).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "admin/BakDbFrm.h"
#include "bookkeeping/AssetsMoneyAddFrm.h"
#include "bookkeeping/SeqMoneyChgFrm.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "bookkeeping/SeqMoneyOutFrm.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "platform/db/Query.h"
#include "platform/db/TestHook.h"
#include "platform/ui/CurrencyEdit.h"
#include "tests/reliability/InputSupport.h"
#include "tests/reliability/scenario/Scenario.h"
#include "tests/support/TestProgram.h"

namespace {

using namespace input;

// Each test gets a fixture of its own, so the seeded program and the count of tried inputs start
// afresh, while the texts within one test run one after another against the same book.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        p.prompts().answerYes(1000);
        QString err;
        // The windows are filled with entries picked by name, such as 钱包 and 工资卡, so the book has
        // to be seeded before a window is built.
        ASSERT_TRUE(reliability::Seed(p.model(), err)) << err.toStdString();
        CurrentUserId = "100000";
    }
    QString newestDesc() {
        // The marker keeps a NULL description apart from an empty one. The highest seq_id is taken
        // as the row just added, so call this before anything else adds a row.
        return p.scalar(
            "select coalesce(desc, '<NULL>') from payment_seq "
            "where seq_id=(select max(seq_id) from payment_seq)");
    }
    TestProgram p;
    int tried = 0;
};

TEST_F(InputTest, DescriptionsOfTheMoneyWindowsAreStoredAsTyped) {
    // Each entry builds its window with the accounts already chosen, leaving the loop to fill in
    // what the three have in common. The windows are built anew for each text, so no field carries
    // over from the last one.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"income",
         [] {
             auto w = std::make_unique<TSeqMoneyInForm>();
             choose(w->CBToBook, "工资卡");
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"expense",
         [] {
             auto w = std::make_unique<TSeqMoneyOutForm>();
             choose(w->CBFromBook, "钱包");
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"transfer",
         [] {
             auto w = std::make_unique<TSeqMoneyChgForm>();
             choose(w->CBFromBook, "钱包");
             choose(w->CBToBook, "工资卡");
             return std::unique_ptr<QWidget>(std::move(w));
         }},
    };
    for (const auto& [name, make] : windows)
        for (const QString& text : kTexts) {
            SCOPED_TRACE(std::string(name) + ": [" + text.toStdString() + "]");
            ++tried;
            std::unique_ptr<QWidget> w = make();
            // The cast is unchecked: a window added to the table must derive from TSeqBaseForm.
            auto* frame = static_cast<TSeqBaseForm*>(w.get());
            w->findChild<QLineEdit*>("EAmount")->setText("12.5");
            choose(frame->CBOperator, "管理员");
            frame->MDesc->setPlainText(text);
            // Cleared so that the last prompt can come only from what follows, not from the
            // previous text.
            p.prompts().clear();
            // Starts after the fields are filled, so that the write leaks() insists on has to come
            // from the click.
            Recording r;
            frame->SpAdd->click();
            // Has to stop the test, since last() below needs a prompt to read.
            ASSERT_FALSE(p.prompts().shown().empty());
            EXPECT_TRUE(p.prompts().last().text.endsWith("成功!"))
                << p.prompts().last().text.toStdString();
            // Nothing is trimmed here: three spaces must come back as three spaces, and only the
            // empty text becomes NULL.
            EXPECT_EQ(newestDesc(), text.isEmpty() ? QString("<NULL>") : text);
            // Short texts such as "-5" or "0" are not searched for, as they could occur in a
            // statement by chance; for them this only proves that a write was seen.
            EXPECT_EQ(leaks(text), QStringList());
        }
    std::printf("[input] money windows: %d descriptions tried\n", tried);
}

TEST_F(InputTest, MoneyAssetDialogRefusesOrStoresItsTexts) {
    struct Case {
        QString name, link, balance;
        QString message;  // empty: stored
    };
    // One field varies at a time while the others hold plain valid values, so a refusal can be
    // traced to that field.
    std::vector<Case> cases;
    for (const QString& t : kTexts)
        cases.push_back({t, "6222", "0", t.trimmed().isEmpty() ? "请选输入资产名称！" : ""});
    // The running size makes the names distinct: with 14 texts before it, this loop starts at 账户14
    // and the amounts below at 余额28.
    for (const QString& t : kTexts)
        cases.push_back({"账户" + QString::number(cases.size()), t, "0",
                         t.trimmed().isEmpty() ? "请选输入帐户或电话！" : ""});
    // Amounts set into the edit directly, as a paste or a program would.
    const QString badAmount = "请输入正确的\"初始金额\"！";
    // Size alone does not decide: 11 digits pass and 30 are refused. Exponents, commas and
    // full-width digits are refused, while a third decimal place is accepted.
    for (const auto& [amount, ok] :
         std::vector<std::pair<QString, bool>>{{"", true},  // blank is 0
                                               {"   ", true},
                                               {"abc", false},
                                               {"-5", false},
                                               {"123456789012345678901234567890", false},
                                               {"0", true},
                                               {"99999999999", true},
                                               {"1e5", false},
                                               {"12,5", false},
                                               {"'", false},
                                               {"１２", false},
                                               {"12.345", true}})
        cases.push_back(
            {"余额" + QString::number(cases.size()), "6222", amount, ok ? "" : badAmount});

    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.name.toStdString() + "] [" + c.link.toStdString() + "] [" +
                     c.balance.toStdString() + "]");
        ++tried;
        TAssetsMoneyAddForm dlg;
        dlg.show();
        // Lets the pending events of showing the dialog run before the fields are set.
        QApplication::processEvents();
        auto* item = dlg.findChild<TAttachComboBox*>("CBAccbkItem");
        ASSERT_TRUE(item);
        for (int i = 0; i < item->count(); ++i) {
            // CurrentCode() tells of the selected entry, so the selection itself is moved until
            // the code is "10".
            item->setCurrentIndex(i);
            if (item->CurrentCode() == "10") break;
        }
        dlg.findChild<QLineEdit*>("EName")->setText(c.name);
        dlg.findChild<QLineEdit*>("ELink")->setText(c.link);
        dlg.findChild<QLineEdit*>("EBalance")->setText(c.balance);
        // Taken before saving, so that a refusal can be shown to have added no row.
        const QString count = p.scalar("select count(*) from assets");
        p.prompts().clear();
        Recording r;
        dlg.SpSaveClick();
        ASSERT_FALSE(p.prompts().shown().empty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(p.prompts().last().text, c.message);
            EXPECT_EQ(p.scalar("select count(*) from assets"), count);
            // A refused input must not reach leaks(), which reports a failure when no write was
            // seen.
            continue;
        }
        EXPECT_EQ(p.prompts().last().text, "新增成功！");
        // The id is joined into the queries below, which would not be complete statements without
        // it.
        ASSERT_FALSE(dlg.FAssetsId.isEmpty());
        // Unlike the money windows, this dialog trims: "  空白  " is expected back as "空白".
        EXPECT_EQ(p.scalar("select assets_name from assets where assets_id=" + dlg.FAssetsId),
                  c.name.trimmed());
        EXPECT_EQ(p.scalar("select assets_nbr from assets where assets_id=" + dlg.FAssetsId),
                  c.link.trimmed());
        EXPECT_EQ(leaks(c.name), QStringList());
        EXPECT_EQ(leaks(c.link), QStringList());
    }
    std::printf("[input] money-asset dialog: %d inputs tried\n", tried);
}

TEST_F(InputTest, BackupDescriptionsAreRefusedWhenBlankElseStoredAsTyped) {
    for (const QString& text : kTexts) {
        SCOPED_TRACE("[" + text.toStdString() + "]");
        ++tried;
        TBakDbForm w;
        w.EDesc->setText(text);
        p.prompts().clear();
        Recording r;
        w.SpSaveClick();
        ASSERT_FALSE(p.prompts().shown().empty());
        // Spaces alone count as blank, so the first two texts end here and the other twelve must
        // be stored.
        if (text.trimmed().isEmpty()) {
            EXPECT_EQ(p.prompts().last().text, "请输入备份说明");
            continue;
        }
        EXPECT_EQ(p.prompts().last().text, "备份成功!");
        db::Query q(&p.model().ConnectAll);
        // The highest bak_id is taken as the backup just made.
        q.setSql("select bak_desc from bak_db where bak_id=(select max(bak_id) from bak_db)");
        QString err;
        ASSERT_TRUE(q.open(err)) << err.toStdString();
        // The surrounding spaces are expected to be gone, the inner text unchanged.
        EXPECT_EQ(q.field(0).asString(), text.trimmed());
        EXPECT_EQ(leaks(text), QStringList());
    }
    std::printf("[input] backup window: %d descriptions tried\n", tried);
}

}  // namespace
