// Bad input in the asset booking windows, one table per window and input:
// names, numbers and descriptions typed (or set into an edit directly, as a
// paste or a program would), each refused with the window's message or
// booked with the value as typed (an amount of money in cents, quantities
// and prices exactly), and never part of a statement's text. A booked case
// is undone by putting the window's own safety copy back, so every case
// starts from the same seeded book.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "ShowWindow.h"
#include "bookkeeping/SelectAssetsFrm.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInComeFrm.h"
#include "bookkeeping/SeqFixedInFrm.h"
#include "bookkeeping/SeqFixedRetBorrFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqInvestInComeFrm.h"
#include "bookkeeping/SeqInvestInFrm.h"
#include "bookkeeping/SeqInvestSellFrm.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/QuvanFun.h"
#include "core/Rounding.h"
#include "platform/db/NumberText.h"
#include "platform/db/Query.h"
#include "platform/ui/CurrencyEdit.h"
#include "tests/reliability/InputSupport.h"
#include "tests/reliability/scenario/Scenario.h"
#include "tests/support/PickerAnswer.h"
#include "tests/support/TestProgram.h"

namespace {

using namespace input;

// The additional payment and the loan repayment are paid from this asset, so 99999999999 ends
// there in the message that its funds fall short. The sale and cash income tables name it for
// money coming in and book the same number.
const QString kCash = "钱包";  // asset 1, 400000 at the seed
const QString kAdmin = "管理员";
constexpr int kHouse = 10;  // bought on a loan, outstanding
constexpr int kCar = 12;
// Must hold at least 12.346 units at the seed: the sale table books that count from it, while the
// car, a single unit, refuses it.
constexpr int kInvest = 14;

// What may be set into an amount or quantity edit.
const QStringList kNumbers = {
    "",       "   ",          "abc",           "-5",  "123456789012345678901234567890",
    "0",      "99999999999",  "99999999999.5", "1e5", "inf",
    "12,5",   "5' or '1'='1",
    "１２",  // full-width digits
    "0.5",
    "0.004",   // an amount of 0 in cents, a quantity or price above 0
    "12.346",  // an amount of 12.35 in cents
};

// How a case must end: the one message shown (a refusal or the success text).
using Expected = std::function<QString(const QString& typed)>;

// The stored value to compare, read after a booking, and what it must be.
using Stored = std::function<std::pair<QString, QString>(const QString& typed)>;

// A refusal for the listed texts, the success text for every other.
Expected refusing(const QMap<QString, QString>& refused, const QString& success) {
    // The lookup takes the text exactly as typed, with no trimming, so "" and "   " need an entry
    // each. A text left out of the map counts as one that must be booked; a new entry in kNumbers
    // is therefore expected to succeed until a table lists it.
    return [refused, success](const QString& t) { return refused.value(t, success); };
}

// The number an accepted number text was booked as (an emptied box is 0).
QString asNumber(const QString& typed) {
    const QString t = typed.trimmed();
    return t.isEmpty() ? QString("0") : db::FormatGeneral(t.toDouble());
}

// The amount of money an accepted text was booked as: in cents.
QString asCents(const QString& typed) {
    // "12.346" becomes 12.35 and "0.004" becomes 0, the value at which the money tables part: some
    // windows book an amount of 0, others refuse it.
    return db::FormatGeneral(RoundTo2(asNumber(typed).toDouble()));
}

// GoogleTest builds a new fixture object for each TEST_F, so the program, the seeding and the
// counter belong to one test. Within a test the tables share one book, and table() has to hand it
// on unchanged from input to input.
class AssetInputTest : public ::testing::Test {
protected:
    // Answers are laid in ahead because no one is there to click: a question raised while booking
    // would otherwise have none. The seeding uses ASSERT, since GoogleTest skips the test body
    // after a fatal failure in SetUp and no table then runs on an unseeded book.
    void SetUp() override {
        p.prompts().answerYes(100000);
        QString err;
        ASSERT_TRUE(reliability::Seed(p.model(), err)) << err.toStdString();
        CurrentUserId = "100000";
    }
    // Prints how many inputs the tables really reached; a table left early by an ASSERT shows up
    // here as a lower number than usual.
    void TearDown() override {
        std::printf("[input] %s: %d inputs tried\n",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(), tried);
    }

    // Chooses the asset through the picker, answered by a timer.
    template <class W>
    static void pick(W& w, int id) {
        // Works with any window that has an SpSelect button. The maker lambdas call it before they
        // fill in counts and amounts, since a sale count, for one, is held against what the chosen
        // asset has.
        PickAsset(w, w.SpSelect, QString::number(id));
    }

    // The message texts shown since the last clear, questions left out.
    QStringList messages() {
        // Questions are answered by the prepared yes and say nothing about the outcome. With them
        // left out, a case can be compared with a list of exactly one message, and a second
        // warning makes it fail.
        QStringList out;
        for (const ui::Prompt& m : p.prompts().shown())
            if (m.kind != ui::PromptKind::Question) out << m.text;
        return out;
    }

    // Reads one column of the payment row with the highest seq_id, which is the row just booked as
    // long as nothing else writes in between. The coalesce turns a NULL into the visible text
    // "<NULL>", so that an emptied description stored as NULL can be told from one stored as an
    // empty string.
    QString newest(const QString& column) {
        return p.scalar("select coalesce(" + column +
                        ", '<NULL>') from payment_seq where seq_id=(select max(seq_id) from "
                        "payment_seq)");
    }
    // Takes the asset with the highest id among those that match. A purchase on a loan adds two
    // rows, the asset bought and the loan under acctbk_item 11, so the physical purchase passes a
    // condition to say which one it means.
    QString newestAsset(const QString& column, const QString& where = "1=1") {
        return p.scalar("select " + column + " from assets where " + where +
                        " order by assets_id desc limit 1");
    }

    // Every input of the table in turn on a fresh window: make() opens it with
    // valid inputs, put() sets the one under test. A live warning of the
    // window ends the case there; otherwise "确定" is clicked.
    template <class W>
    void table(const QString& input, const QStringList& texts,
               const std::function<std::unique_ptr<W>()>& make,
               const std::function<void(W&, const QString&)>& put, const Expected& expected,
               const QString& success, const Stored& stored) {
        // Each input runs the same course: open and fill a window, dump the book, set the text,
        // click unless a warning already came, compare the message. A refusal must leave the dump
        // as it was; a booking must store the expected value and is then undone. An ASSERT in here
        // leaves only this table, and the test goes on with its next one.
        for (const QString& typed : texts) {
            SCOPED_TRACE((input + ": [" + typed + "]").toStdString());
            ++tried;
            // A new window for each input keeps leftovers of the last case, such as a box the
            // window corrected by itself, out of the next one.
            std::unique_ptr<W> w = make();
            ASSERT_TRUE(w);
            // Dumped after the window is filled but before the text under test is set, so a
            // difference found later comes from this input and its booking.
            const QStringList before = reliability::DumpFinance(p.model());
            // Drops whatever was shown while the window was opened and filled; messages() then
            // covers only what the input and the click bring up.
            p.prompts().clear();
            {
                // Lives only in this block: it has to cover both the setting of the text and the
                // booking for leaks() below, and it ends before stored() and the restoring of the
                // book run their own database work.
                Recording r;
                put(*w, typed);
                // Some boxes warn as soon as the text changes and put themselves right. A click
                // after that would judge the corrected value and could add a second message, so
                // the live warning stands as the result.
                if (messages().isEmpty()) w->SpAdd->click();
                QApplication::processEvents();
                const QString want = expected(typed);
                // Compares the whole list: no message, a wrong one or one too many all fail, and
                // the text in the failure shows which.
                EXPECT_EQ(messages(), QStringList{want});
                // A refused input books nothing, so there is no stored value to read and no copy
                // of its own to put back. The window is closed first, so that a write on closing
                // would show in the dump as well.
                if (want != success) {
                    w.reset();
                    EXPECT_EQ(changed(before, reliability::DumpFinance(p.model())), QStringList());
                    continue;
                }
                EXPECT_EQ(leaks(typed), QStringList());
            }
            // The window goes before the book is read and replaced, so that none is left open on
            // data that changes underneath it.
            w.reset();
            // Has to run before the restore, which takes the booked row away again.
            const auto [is, mustBe] = stored(typed);
            EXPECT_EQ(is, mustBe);
            // Back to the seeded book through the copy the booking took.
            QString err;
            // ASSERT rather than EXPECT, here and for the dump below: once the book is not back at
            // its seeded state, every later input of this table would be measured against the
            // wrong start.
            ASSERT_TRUE(RestoreSafetyCopy(err)) << err.toStdString();
            ASSERT_EQ(changed(before, reliability::DumpFinance(p.model())), QStringList());
        }
    }

    TestProgram p;
    // Counted over all tables of one test, refused inputs included.
    int tried = 0;
};

// ---- 实物类资产记帐－买入

const QString kBought = "买入录入成功!";

// Fills in a purchase of 2 units for 100 in all. Payment type "5" is the asset owned before, which
// needs no paying asset; "2" is bought on a loan and also needs cash, a down payment and a bank.
// The total is set before the down payment because the loan is worked out from both: 100 - 40 =
// 60.
std::unique_ptr<TSeqFixedInForm> fixedIn(bool loan) {
    auto w = std::make_unique<TSeqFixedInForm>();
    w->show();
    QApplication::processEvents();
    choose(w->CBOperator, kAdmin);
    w->EName->setText("小屋");
    chooseCode(w->CBPayType, loan ? "2" : "5");
    w->EBuyCountAll->setText("2");
    w->EBuyChargeAll->setText("100");
    if (loan) {
        choose(w->CBPayAssets, kCash);
        w->EPayFirst->setText("40");  // the loan follows: 60
        chooseCode(w->CBBank, "3");
    }
    return w;
}

// The first tables use an asset owned before, so that only the one box can go wrong. The later
// ones buy on a loan, where down payment, loan amount and the loan's own name and number come in.
TEST_F(AssetInputTest, PhysicalPurchase) {
    const auto owned = [] { return fixedIn(false); };
    const auto onLoan = [] { return fixedIn(true); };
    const QString noName = "请输入资产名称";
    // Names and numbers are stored with the blanks at their ends cut. The default condition leaves
    // out the loan's row; the loan tables at the end pass acctbk_item=11 to read just that row.
    const auto text = [this](const QString& column, const QString& where = "acctbk_item<>11") {
        return Stored([this, column, where](const QString& t) {
            return std::pair{newestAsset(column, where), t.trimmed()};
        });
    };
    const auto number = [this](const QString& column) {
        return Stored([this, column](const QString& t) {
            return std::pair{newestAsset(column, "acctbk_item<>11"), asNumber(t)};
        });
    };
    // Differs from number() above only in rounding: for "12.346" a quantity or price must come
    // back as 12.346, an amount of money as 12.35.
    const auto money = [this](const QString& column) {
        return Stored([this, column](const QString& t) {
            return std::pair{newestAsset(column, "acctbk_item<>11"), asCents(t)};
        });
    };

    // Only a blank name is refused. Quotes and other odd characters in kTexts have to be booked
    // like any name.
    table<TSeqFixedInForm>(
        "EName", kTexts, owned, [](auto& w, const QString& t) { w.EName->setText(t); },
        refusing({{"", noName}, {"   ", noName}}, kBought), kBought, text("assets_name"));
    // The number is optional: nothing is refused, and a text of blanks alone is expected back as
    // an empty string.
    table<TSeqFixedInForm>(
        "EAssetsNbr", kTexts, owned, [](auto& w, const QString& t) { w.EAssetsNbr->setText(t); },
        refusing({}, kBought), kBought, text("assets_nbr"));
    table<TSeqFixedInForm>(
        "MDesc", kTexts, owned, [](auto& w, const QString& t) { w.MDesc->setPlainText(t); },
        refusing({}, kBought), kBought,
        [this](const QString& t) {
            // A description is not trimmed, unlike the names: "   " comes back as three blanks,
            // and only a truly empty text is stored as NULL.
            return std::pair{newest("desc"), t.isEmpty() ? QString("<NULL>") : t};
        });

    const QString count = "买入数量必须大于0,请重新输入";
    table<TSeqFixedInForm>(
        "EBuyCountAll", kNumbers, owned,
        [](auto& w, const QString& t) {
            // The price is set after the count, so a valid price of 10 stands in its box whatever
            // the count text did to it, and a refusal can only be due to the count.
            w.EBuyCountAll->setText(t);
            w.EPriceNow->setText("10");
        },
        refusing({{"", "请输入买入数量"},
                  {"   ", "请输入买入数量"},
                  {"abc", count},
                  {"-5", count},
                  {"123456789012345678901234567890", count},
                  {"0", count},
                  {"99999999999.5", count},
                  {"1e5", count},
                  {"inf", count},
                  {"12,5", count},
                  {"5' or '1'='1", count},
                  {"１２", count}},
                 kBought),
        kBought, number("count_now"));

    // Accepts the same four texts as the count. An emptied box has a message of its own, apart
    // from the one for a value that is not above 0.
    const QString price = "当前实际单价必须大于0,请重新输入";
    table<TSeqFixedInForm>(
        "EPriceNow", kNumbers, owned, [](auto& w, const QString& t) { w.EPriceNow->setText(t); },
        refusing({{"", "请输入当前实际单价"},
                  {"   ", "请输入当前实际单价"},
                  {"abc", price},
                  {"-5", price},
                  {"123456789012345678901234567890", price},
                  {"0", price},
                  {"99999999999.5", price},
                  {"1e5", price},
                  {"inf", price},
                  {"12,5", price},
                  {"5' or '1'='1", price},
                  {"１２", price}},
                 kBought),
        kBought, number("price_now"));

    // Owned before: a total of 0 (or an emptied box) is allowed.
    const QString total = "买入支付不正确,请重新输入";
    // Here "", "   ", "0" and "0.004" are booked too, all four as 0 in cents. The price is again
    // set last, so that it stays valid with a total of 0.
    table<TSeqFixedInForm>(
        "EBuyChargeAll", kNumbers, owned,
        [](auto& w, const QString& t) {
            w.EBuyChargeAll->setText(t);
            w.EPriceNow->setText("10");
        },
        refusing({{"abc", total},
                  {"-5", total},
                  {"123456789012345678901234567890", total},
                  {"99999999999.5", total},
                  {"1e5", total},
                  {"inf", total},
                  {"12,5", total},
                  {"5' or '1'='1", total},
                  {"１２", total}},
                 kBought),
        kBought, money("buy_charge_all"));

    // With a loan the down payment and the loan follow each other live: a
    // box the other one overflows is put back with its warning, and a text
    // that reads as no number (0) is at once replaced by what the other box
    // leaves over. The booking takes the boxes as the window then shows them.
    const QString loan = "贷款额必须大于0,请重新输入";
    // The boxes start at a total of 100, 40 down and 60 on loan. Which warning appears depends on
    // the box that overflows, not on the one typed into: a loan of -5 makes the down payment 105
    // and brings the message about the down payment.
    const QString overLoan = "[贷款额]不可以大于[买入支付]金额";
    const QString overFirst = "[首付额]不可以大于[买入支付]金额";
    const QStringList huge = {"123456789012345678901234567890", "99999999999", "99999999999.5",
                              "1e5", "inf"};
    // Built in layers, later lines overwriting earlier ones: first every text gets the message
    // that the loan must be above 0, then the two that book are taken out, then the overflowing
    // ones and "-5" get theirs. "0.004" stays in the first layer, being 0 in cents.
    QMap<QString, QString> badLoan;
    for (const QString& t : kNumbers) badLoan[t] = loan;  // replaced by 0 at once
    badLoan.remove("0.5");
    badLoan.remove("12.346");  // 12.35, the down payment 87.65
    for (const QString& t : huge) badLoan[t] = overLoan;
    badLoan["-5"] = overFirst;  // the down payment would become 105
    // Both boxes hold cents: what one leaves over the other is rounded again.
    const auto split = [this](double first) {
        // Both columns are joined into one string so that a single comparison checks the pair: for
        // a loan of "12.346" it is "87.65+12.35". The second RoundTo2 is needed because 100 -
        // 87.65 in binary floating point does not come out as exactly 12.35.
        return std::pair{newestAsset("pay_first", "acctbk_item<>11") + "+" +
                             newestAsset("pay_borrow", "acctbk_item<>11"),
                         db::FormatGeneral(first) + "+" + db::FormatGeneral(RoundTo2(100 - first))};
    };
    // The typed loan is rounded to cents first and the down payment taken from that: "0.5" must
    // store 99.5 down and 0.5 on loan.
    table<TSeqFixedInForm>(
        "EPayBorrow", kNumbers, onLoan, [](auto& w, const QString& t) { w.EPayBorrow->setText(t); },
        refusing(badLoan, kBought), kBought,
        [split](const QString& t) { return split(RoundTo2(100 - asCents(t).toDouble())); });

    // Far fewer refusals than for the loan box: a down payment of 0 is allowed, so "", "abc" or
    // "0" book 0 down and the full 100 on loan.
    QMap<QString, QString> badFirst;
    for (const QString& t : huge) badFirst[t] = overFirst;
    badFirst["-5"] = overLoan;  // the loan would become 105
    table<TSeqFixedInForm>(
        "EPayFirst", kNumbers, onLoan, [](auto& w, const QString& t) { w.EPayFirst->setText(t); },
        refusing(badFirst, kBought), kBought,
        [split](const QString& t) {
            // A text that reads as no number is replaced by 0 at once.
            bool ok = false;
            const double first = t.trimmed().toDouble(&ok);
            return split(ok ? RoundTo2(first) : 0);
        });

    const QString noLoanName = "请输入贷款名称";
    // The purchase still carries the valid name 小屋, so a refusal can only concern the loan's name.
    table<TSeqFixedInForm>(
        "EBorrAssetsName", kTexts, onLoan,
        [](auto& w, const QString& t) { w.EBorrAssetsName->setText(t); },
        refusing({{"", noLoanName}, {"   ", noLoanName}}, kBought), kBought,
        text("assets_name", "acctbk_item=11"));
    table<TSeqFixedInForm>(
        "EBorrAssetsLink", kTexts, onLoan,
        [](auto& w, const QString& t) { w.EBorrAssetsLink->setText(t); }, refusing({}, kBought),
        kBought, text("assets_nbr", "acctbk_item=11"));
}

// ---- 投资类资产记帐－买入 (owned before: no payment, so any amount is booked)

std::unique_ptr<TSeqInvestInForm> investIn() {
    // Ten units for 100 in all, with no paying asset chosen, since payment type "3" needs none. No
    // loan row arises either, so newestAsset() needs no condition in this test.
    auto w = std::make_unique<TSeqInvestInForm>();
    w->show();
    QApplication::processEvents();
    chooseCode(w->CBAccbkItem, "31");
    chooseCode(w->CBPayType, "3");
    choose(w->CBOperator, kAdmin);
    w->EName->setText("股票丙");
    w->EBuyCountAll->setText("10");
    w->EBuyChargeAll->setText("100");
    return w;
}

TEST_F(AssetInputTest, InvestmentPurchase) {
    const QString noName = "请输入资产名称";
    const auto text = [this](const QString& column) {
        return Stored([this, column](const QString& t) {
            return std::pair{newestAsset(column), t.trimmed()};
        });
    };
    const auto number = [this](const QString& column) {
        return Stored([this, column](const QString& t) {
            return std::pair{newestAsset(column), asNumber(t)};
        });
    };
    table<TSeqInvestInForm>(
        "EName", kTexts, investIn, [](auto& w, const QString& t) { w.EName->setText(t); },
        refusing({{"", noName}, {"   ", noName}}, kBought), kBought, text("assets_name"));
    table<TSeqInvestInForm>(
        "EAssetsNbr", kTexts, investIn, [](auto& w, const QString& t) { w.EAssetsNbr->setText(t); },
        refusing({}, kBought), kBought, text("assets_nbr"));
    table<TSeqInvestInForm>(
        "MDesc", kTexts, investIn, [](auto& w, const QString& t) { w.MDesc->setPlainText(t); },
        refusing({}, kBought), kBought,
        [this](const QString& t) {
            return std::pair{newest("desc"), t.isEmpty() ? QString("<NULL>") : t};
        });

    const QString count = "买入数量必须大于0,请重新输入";
    // Starts with every text refused and takes out those that book, so a text added to kNumbers is
    // expected to be refused here. Blank texts get the same message as a count of 0, unlike in the
    // physical purchase.
    QMap<QString, QString> badCount;
    for (const QString& t : kNumbers) badCount[t] = count;
    for (const char* t : {"99999999999", "0.5", "0.004", "12.346"}) badCount.remove(t);
    table<TSeqInvestInForm>(
        "EBuyCountAll", kNumbers, investIn,
        [](auto& w, const QString& t) {
            w.EBuyCountAll->setText(t);
            w.EPriceNow->setText("10");
        },
        refusing(badCount, kBought), kBought, number("count_now"));

    const QString charge = "买入支付必须大于0，请重新输入";
    QMap<QString, QString> badCharge;
    for (const QString& t : kNumbers) badCharge[t] = charge;
    // "0.004" is not taken out: it is 0 in cents, and this window wants a payment above 0, where
    // the physical purchase lets a total of 0 through.
    for (const char* t : {"99999999999", "0.5", "12.346"}) badCharge.remove(t);
    badCharge[""] = badCharge["   "] = "请输入买入支付";
    table<TSeqInvestInForm>(
        "EBuyChargeAll", kNumbers, investIn,
        [](auto& w, const QString& t) {
            w.EBuyChargeAll->setText(t);
            w.EPriceNow->setText("10");
        },
        refusing(badCharge, kBought), kBought,
        [this](const QString& t) {
            return std::pair{newestAsset("buy_charge_all"), asCents(t)};
        });

    const QString price = "当前实际单价必须大于0,请重新输入";
    QMap<QString, QString> badPrice;
    for (const QString& t : kNumbers) badPrice[t] = price;
    // As an exact value "0.004" is above 0, so the price accepts what the payment refuses.
    for (const char* t : {"99999999999", "0.5", "0.004", "12.346"}) badPrice.remove(t);
    badPrice[""] = badPrice["   "] = "请输入当前实际单价";
    table<TSeqInvestInForm>(
        "EPriceNow", kNumbers, investIn, [](auto& w, const QString& t) { w.EPriceNow->setText(t); },
        refusing(badPrice, kBought), kBought, number("price_now"));
}

// ---- 实物类资产记帐－卖出, 投资类资产记帐－卖出

TEST_F(AssetInputTest, PhysicalAndInvestmentSale) {
    // Both sale windows derive from TSeqSellForm, which holds the boxes used here, so one set of
    // tables serves the two and only the maker differs.
    const QString sold = "卖出录入成功!";
    struct Window {
        const char* name;
        int assetsId;
        std::function<std::unique_ptr<TSeqSellForm>()> make;
    };
    // Takes the window as its own type, because the picker needs it so, and hands it on as a
    // pointer to the shared base. The count of 0.5 is valid for both assets, as even the car holds
    // one unit.
    const auto fill = [this](auto w, int id) {
        pick(*w, id);
        w->ESellCount->setText("0.5");
        w->ESellValue->setText("100");
        choose(w->CBPayAssets, kCash);
        choose(w->CBOperator, kAdmin);
        return std::unique_ptr<TSeqSellForm>(std::move(w));
    };
    const std::vector<Window> windows = {
        {"physical", kCar, [&] { return fill(ShowActive<TSeqFixedSellForm>(), kCar); }},
        {"investment", kInvest, [&] { return fill(ShowActive<TSeqInvestSellForm>(), kInvest); }},
    };
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        table<TSeqSellForm>(
            "MDesc", kTexts, win.make, [](auto& w, const QString& t) { w.MDesc->setPlainText(t); },
            refusing({}, sold), sold,
            [this](const QString& t) {
                return std::pair{newest("desc"), t.isEmpty() ? QString("<NULL>") : t};
            });

        // More than the asset holds is put back to what it holds at once.
        const QString count = "卖出数量必须大于0,请重新输入";
        const QString over = "卖出数量不能超过当前数量";
        // Three layers again: all refused as not above 0, three texts taken out, then the ones
        // above any holding given the live warning. The window corrects its box after that
        // warning, so clicking on would sell the full holding instead of testing the text.
        QMap<QString, QString> badCount;
        for (const QString& t : kNumbers) badCount[t] = count;
        for (const char* t : {"0.5", "0.004", "12.346"}) badCount.remove(t);
        for (const char* t :
             {"123456789012345678901234567890", "99999999999", "99999999999.5", "1e5", "inf"})
            badCount[t] = over;
        if (win.assetsId == kCar) badCount["12.346"] = over;  // the car is one unit
        table<TSeqSellForm>(
            "ESellCount", kNumbers, win.make,
            [](auto& w, const QString& t) { w.ESellCount->setText(t); }, refusing(badCount, sold),
            sold,
            [this](const QString& t) {
                return std::pair{newest("curr_count"), asNumber(t)};
            });

        // The value may be 0; a text typing could not leave is refused.
        const QString value = "卖出金额不正确,请重新输入";
        QMap<QString, QString> badValue;
        // An emptied box counts as 0 and books, as does "0.004", which must be stored as 0.
        // "99999999999" books as well, since a sale needs no funds.
        for (const QString& t : kNumbers) badValue[t] = value;
        for (const char* t : {"", "   ", "0", "99999999999", "0.5", "0.004", "12.346"})
            badValue.remove(t);
        table<TSeqSellForm>(
            "ESellValue", kNumbers, win.make,
            [](auto& w, const QString& t) { w.ESellValue->setText(t); }, refusing(badValue, sold),
            sold,
            [this](const QString& t) {
                return std::pair{newest("amount"), asCents(t)};
            });
    }
}

// ---- 实物类资产记帐－附加支付

TEST_F(AssetInputTest, AdditionalPayment) {
    const QString paid = "实物类资产附加支付录入成功!";
    const auto make = [this] {
        auto w = ShowActive<TSeqFixedAddPayForm>();
        pick(*w, kHouse);
        choose(w->CBPayAssets, kCash);
        choose(w->CBOperator, kAdmin);
        w->EBuyAddCharge->setText("100");
        return w;
    };
    table<TSeqFixedAddPayForm>(
        "MDesc", kTexts, make, [](auto& w, const QString& t) { w.MDesc->setPlainText(t); },
        refusing({}, paid), paid,
        [this](const QString& t) {
            return std::pair{newest("desc"), t.isEmpty() ? QString("<NULL>") : t};
        });
    // One message covers blank, unreadable, negative and too large texts and also "0.004", which
    // is 0 in cents. "99999999999" passes as an amount and only then fails against the 400000 in
    // cash.
    QMap<QString, QString> bad;
    for (const QString& t : kNumbers) bad[t] = "请输入支付金额";
    bad.remove("0.5");
    bad.remove("12.346");
    bad["99999999999"] = "支付资产金额不足,请重新选择支付资产";
    table<TSeqFixedAddPayForm>(
        "EBuyAddCharge", kNumbers, make,
        [](auto& w, const QString& t) { w.EBuyAddCharge->setText(t); }, refusing(bad, paid), paid,
        [this](const QString& t) {
            return std::pair{newest("amount"), asCents(t)};
        });
}

// ---- 实物类资产记帐－还贷款 (0 and an emptied box repay nothing)

TEST_F(AssetInputTest, LoanRepayment) {
    const QString repaid = "实物类资产还贷款录入成功!";
    const auto make = [this] {
        auto w = ShowActive<TSeqFixedRetBorrForm>();
        pick(*w, kHouse);
        choose(w->CBPayAssets, kCash);
        choose(w->CBOperator, kAdmin);
        w->EReturnBorrow->setText("100");
        return w;
    };
    table<TSeqFixedRetBorrForm>(
        "MDesc", kTexts, make, [](auto& w, const QString& t) { w.MDesc->setPlainText(t); },
        refusing({}, repaid), repaid,
        [this](const QString& t) {
            return std::pair{newest("desc"), t.isEmpty() ? QString("<NULL>") : t};
        });
    // Read once before the table, which is enough because every booked case ends with the seeded
    // book put back.
    const QString repaidBefore =
        p.scalar("select return_borrow from assets where assets_id=" + QString::number(kHouse));
    QMap<QString, QString> bad;
    for (const QString& t : kNumbers) bad[t] = "请输入还贷金额";
    // "0.004" is 0 in cents and, like the blank texts and "0", ends with the success message while
    // the repaid sum stays as it was.
    for (const char* t : {"", "   ", "0", "0.5", "0.004", "12.346"}) bad.remove(t);
    bad["99999999999"] = "支付资产金额不足,请重新选择支付资产";
    table<TSeqFixedRetBorrForm>(
        "EReturnBorrow", kNumbers, make,
        [](auto& w, const QString& t) { w.EReturnBorrow->setText(t); }, refusing(bad, repaid),
        repaid,
        [this, repaidBefore](const QString& t) {
            // A repayment adds to a running sum on the house itself, so the house is read by its
            // id and the expected value is the old sum plus the input: "12.346" must raise it by
            // 12.35.
            return std::pair{p.scalar("select return_borrow from assets where assets_id=" +
                                      QString::number(kHouse)),
                             db::FormatGeneral(repaidBefore.toDouble() + asCents(t).toDouble())};
        });
}

// ---- 实物类资产记帐－其他收益

TEST_F(AssetInputTest, PhysicalIncome) {
    const QString earned = "资产收益录入成功!";
    const auto make = [this] {
        auto w = ShowActive<TSeqFixedInComeForm>();
        pick(*w, kHouse);
        chooseCode(w->CBInComeType, "1");
        choose(w->CBOperator, kAdmin);
        w->ESellValue->setText("100");
        choose(w->CBPayAssets, kCash);
        return w;
    };
    table<TSeqFixedInComeForm>(
        "MDesc", kTexts, make, [](auto& w, const QString& t) { w.MDesc->setPlainText(t); },
        refusing({}, earned), earned,
        [this](const QString& t) {
            return std::pair{newest("desc"), t.isEmpty() ? QString("<NULL>") : t};
        });
    QMap<QString, QString> bad;
    for (const QString& t : kNumbers) bad[t] = "收益金额不正确,请重新输入";
    // Income has to be above 0 in cents, so "0", the blank texts and "0.004" are refused here,
    // though the sale value accepts them.
    for (const char* t : {"0.5", "99999999999", "12.346"}) bad.remove(t);
    table<TSeqFixedInComeForm>(
        "ESellValue", kNumbers, make, [](auto& w, const QString& t) { w.ESellValue->setText(t); },
        refusing(bad, earned), earned,
        [this](const QString& t) {
            return std::pair{newest("amount"), asCents(t)};
        });
}

// ---- 投资类资产记帐－其他收益, in cash and in units

TEST_F(AssetInputTest, InvestmentIncome) {
    const QString earned = "收益录入成功!";
    // Returns a maker for the given mode: "1" pays 50 in cash, "2" credits 5 units at a price of
    // 2, a value of 10. The mode is captured by value, so the maker does not depend on the
    // argument it was made from.
    const auto make = [this](const QString& mode) {
        return [this, mode] {
            auto w = ShowActive<TSeqInvestInComeForm>();
            pick(*w, kInvest);
            chooseCode(w->CBInComeType, "1");
            chooseCode(w->CBInComeMode, mode);
            choose(w->CBOperator, kAdmin);
            if (mode == "1") {
                w->EInComeValue->setText("50");
                choose(w->CBPayAssets, kCash);
            } else {
                w->ECurrPrice->setText("2");
                w->EInComeCount->setText("5");
            }
            return w;
        };
    };
    table<TSeqInvestInComeForm>(
        "MDesc", kTexts, make("1"), [](auto& w, const QString& t) { w.MDesc->setPlainText(t); },
        refusing({}, earned), earned,
        [this](const QString& t) {
            return std::pair{newest("desc"), t.isEmpty() ? QString("<NULL>") : t};
        });

    const QString value = "收益金额必须大于0,请重新输入";
    // In cash the amount is typed directly and must be above 0 in cents, so "0.004" is refused;
    // the tables in units below accept the same text.
    QMap<QString, QString> bad;
    for (const QString& t : kNumbers) bad[t] = value;
    for (const char* t : {"0.5", "99999999999", "12.346"}) bad.remove(t);
    table<TSeqInvestInComeForm>(
        "EInComeValue", kNumbers, make("1"),
        [](auto& w, const QString& t) { w.EInComeValue->setText(t); }, refusing(bad, earned),
        earned,
        [this](const QString& t) {
            return std::pair{newest("amount"), asCents(t)};
        });

    // Units: the value follows count × price live (clamped to the largest
    // amount), so a bad count or price mostly leaves a value of 0.
    QMap<QString, QString> badCount;
    for (const QString& t : kNumbers) badCount[t] = value;
    // At the price of 2 a count of 0.004 is worth 0.008, which rounds up to 0.01 and so is above
    // 0. The four texts given the count's own message are too large or in a form not accepted, yet
    // leave a value above 0, so the check of the value lets them by.
    for (const char* t : {"0.5", "99999999999", "0.004", "12.346"}) badCount.remove(t);
    for (const char* t : {"123456789012345678901234567890", "99999999999.5", "1e5", "inf"})
        badCount[t] = "收益数量必须大于0,请重新输入";
    table<TSeqInvestInComeForm>(
        "EInComeCount", kNumbers, make("2"),
        [](auto& w, const QString& t) { w.EInComeCount->setText(t); }, refusing(badCount, earned),
        earned,
        [this](const QString& t) {
            return std::pair{newest("curr_count"), asNumber(t)};
        });

    QMap<QString, QString> badPrice;
    for (const QString& t : kNumbers) badPrice[t] = value;
    // The count stays at 5, so a price of 0.004 gives a value of 0.02 and is booked. Unreadable
    // texts, 0 and -5 leave no value above 0 and end in the message about the value, not the one
    // about the price.
    for (const char* t : {"0.5", "99999999999", "0.004", "12.346"}) badPrice.remove(t);
    for (const char* t : {"123456789012345678901234567890", "99999999999.5", "1e5", "inf"})
        badPrice[t] = "当前单价不正确,请重新输入";
    table<TSeqInvestInComeForm>(
        "ECurrPrice", kNumbers, make("2"),
        [](auto& w, const QString& t) { w.ECurrPrice->setText(t); }, refusing(badPrice, earned),
        earned,
        [this](const QString& t) {
            // The price is compared exactly, not in cents: "0.004" must come back as 0.004 even
            // though the value it gives is rounded.
            return std::pair{newest("curr_price"), asNumber(t)};
        });
}

}  // namespace
