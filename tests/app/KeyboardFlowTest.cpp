// The keyboard as a user types along the windows: Enter presses the focused
// button in every kind of window and keeps its old meaning in edits, Tab
// passes read-only boxes by and leaves a date box in one step, and a number
// box entered from the keyboard or by its window has its text selected.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "ShowWindow.h"
#include "admin/BakDbFrm.h"
#include "admin/OperUnit.h"
#include "admin/PasswdUnit.h"
#include "app/MainWindowFactory.h"
#include "bookkeeping/AssetsMoneyMgrFrm.h"
#include "bookkeeping/SeqFixedAddPayFrm.h"
#include "bookkeeping/SeqFixedInFrm.h"
#include "bookkeeping/SeqFixedSellFrm.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "core/AttachComboBox.h"
#include "core/CurrentUser.h"
#include "core/KeyboardFlow.h"
#include "core/MemoTabFocus.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/StringGrid.h"
#include "tests/support/MoneyFixture.h"
#include "tests/support/PickerAnswer.h"

namespace {

std::string focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName().toStdString() : "(none)";
}

template <class T = QWidget>
T* named(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, key, mods);
    QApplication::processEvents();
}

// The stops that Tab (or Shift+Tab) visits from `first` until it comes round
// to it again, `first` included.
std::string tabChain(QWidget* first, bool back = false) {
    first->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    QApplication::processEvents();
    std::string names = focusName();
    for (int i = 0; i < 60; ++i) {
        if (back)
            press(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            press(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first) return names;
        names += " " + focusName();
    }
    return names + " ...";
}

std::string reversed(const std::string& chain) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= chain.size()) {
        const size_t end = std::min(chain.find(' ', at), chain.size());
        parts.push_back(chain.substr(at, end - at));
        at = end + 1;
    }
    std::string out = parts.front();  // the start stays first
    for (size_t i = parts.size() - 1; i >= 1; --i) out += " " + parts[i];
    return out;
}

class KeyboardFlowTest : public MoneyFixture {
protected:
    void SetUp() override {
        InstallKeyboardFlow();
        InstallMemoTabFocus();
        CurrentUserId = "100000";
        CurrentUserName = "管理员";
        addAsset(1, "钱包", 10, "100", "6222");
        // A flat held for 40, bought for 100 as 3 units, 2 of them sold.
        addRow(201, {{"assets_name", "老房"},
                     {"acctbk_item", "21"},
                     {"count_now", "1"},
                     {"price_now", "40"},
                     {"balance", "40"},
                     {"buy_count_all", "3"},
                     {"buy_cost_price", "33.33"},
                     {"buy_charge_all", "100"},
                     {"sell_count_all", "2"},
                     {"sell_price_all", "40"},
                     {"sell_value_all", "80"},
                     {"pay_type", "1"},
                     {"pay_first", "100"},
                     {"pay_assets_id", "1"}});
    }
    void TearDown() override {
        CurrentUserId.clear();
        CurrentUserName.clear();
    }
};

// ---- Enter

using Open = std::function<std::unique_ptr<QWidget>()>;

template <class W>
Open shown() {
    return [] { return std::unique_ptr<QWidget>(ShowActive<W>().release()); };
}

// Closes the modal window a button is about to open.
void closeNextModal() {
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
}

TEST_F(KeyboardFlowTest, EnterOnAFocusedButtonPressesItInEveryKindOfWindow) {
    const struct {
        const char* window;
        Open open;
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool opensModal;
    } cases[] = {
        {"booking window 确定", shown<TSeqMoneyInForm>(), "SpAdd", Qt::Key_Return, Qt::NoModifier,
         false},
        {"booking window 确定, keypad Enter", shown<TSeqMoneyInForm>(), "SpAdd", Qt::Key_Enter,
         Qt::KeypadModifier, false},
        {"booking window +", shown<TSeqMoneyInForm>(), "SpeedButton1", Qt::Key_Return,
         Qt::NoModifier, true},
        {"money asset register 查询", shown<TAssetsMoneyMgrForm>(), "SpSelect", Qt::Key_Return,
         Qt::NoModifier, false},
        {"member editor 新增", shown<TOperMgr>(), "SpAdd", Qt::Key_Enter, Qt::KeypadModifier,
         false},
        {"backup window 备份", shown<TBakDbForm>(), "SpSave", Qt::Key_Return, Qt::NoModifier,
         false},
        // A dialog whose buttons are no default buttons.
        {"password change 确定", shown<TPasswd>(), "Spok", Qt::Key_Return, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        auto w = c.open();
        auto* button = named<QAbstractButton>(w.get(), c.button);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        if (c.opensModal) closeNextModal();
        press(button, c.key, c.mods);
        EXPECT_EQ(clicked.count(), 1);
        // A key held down presses once, not once per repeat.
        QKeyEvent repeat(QEvent::KeyPress, c.key, c.mods, QString(), true);
        QApplication::sendEvent(button, &repeat);
        EXPECT_EQ(clicked.count(), 1);
        p.prompts().clear();
    }
}

TEST_F(KeyboardFlowTest, EnterInAnEditKeepsWhatItDid) {
    const struct {
        const char* window;
        Open open;
        const char* edit;
        std::function<void(QWidget*)> fill;
        const char* focusAfter;  // where the focus is after Enter
        bool prompts;            // whether Enter ran a check that says something
    } cases[] = {
        // Nothing: Enter in an amount books nothing.
        {"amount of a booking", shown<TSeqMoneyInForm>(), "EAmount",
         [](QWidget* w) { named<QLineEdit>(w, "EAmount")->setText("12"); }, "EAmount", false},
        // The description of a backup does not start one.
        {"description of a backup", shown<TBakDbForm>(), "EDesc",
         [](QWidget* w) { named<QLineEdit>(w, "EDesc")->setText("周末"); }, "EDesc", false},
        // The member editor's query goes on to the next box.
        {"member number of the member editor", shown<TOperMgr>(), "InOperId", [](QWidget*) {},
         "InOperName", false},
        // The last password box saves (and says what is missing).
        {"second new password", shown<TPasswd>(), "Enew_passwd2", [](QWidget*) {}, "Enew_passwd2",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        auto w = c.open();
        c.fill(w.get());
        QList<QSignalSpy*> spies;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            spies << new QSignalSpy(b, &QAbstractButton::clicked);
        auto* edit = named(w.get(), c.edit);
        ASSERT_TRUE(edit);
        edit->setFocus(Qt::TabFocusReason);
        press(edit, Qt::Key_Return);
        int clicks = 0;
        for (QSignalSpy* s : spies) clicks += s->count();
        qDeleteAll(spies);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(focusName(), c.focusAfter);
        EXPECT_EQ(!messages().isEmpty(), c.prompts) << messages().join("|").toStdString();
        p.prompts().clear();
    }
}

// ---- Tab

// The physical purchase: the entry date, the cost price, the current value,
// the balance of the paying asset and, paid in full, the down payment are
// read-only; the date is one stop; the "+" beside the paying asset is one.
TEST_F(KeyboardFlowTest, TabPassesTheReadOnlyBoxesOfThePurchaseBy) {
    auto w = ShowActive<TSeqFixedInForm>();
    ASSERT_EQ(w->EPayFirst->isReadOnly(), true);  // paid in full, as it opens
    const std::string full =
        "CBAccbkItem CBOperator EName EAssetsNbr TESqlDate CBUnit EBuyCountAll EBuyChargeAll "
        "EPriceNow CBPayType CBPayAssets SpAddPay EBorrAssetsLink MDesc SpAdd SpCancel SpOut";
    EXPECT_EQ(tabChain(w->CBAccbkItem), full);
    EXPECT_EQ(tabChain(w->CBAccbkItem, true), reversed(full));

    // On a loan the down payment becomes writable and takes its stop again.
    choose(w->CBPayType, "商业贷款");
    ASSERT_FALSE(w->EPayFirst->isReadOnly());
    EXPECT_EQ(tabChain(w->CBAccbkItem),
              "CBAccbkItem CBOperator EName EAssetsNbr TESqlDate CBUnit EBuyCountAll "
              "EBuyChargeAll EPriceNow CBPayType EPayFirst EPayBorrow CBPayAssets SpAddPay "
              "CBBank EBorrAssetsLink EBorrAssetsName MDesc SpAdd SpCancel SpOut");
    choose(w->CBPayType, w->CBPayType->itemText(0));
    EXPECT_EQ(tabChain(w->CBAccbkItem), full);

    // A read-only box is still reached by the mouse, and Tab goes on from it.
    auto* entered = named<QLineEdit>(w.get(), "ECreateDate");
    QTest::mouseClick(entered, Qt::LeftButton);
    EXPECT_EQ(focusName(), "ECreateDate");
    press(entered, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "CBUnit");
}

// The windows on an existing asset: the panel of the chosen asset and the
// balance of the money asset take no stop.
TEST_F(KeyboardFlowTest, TabPassesThePanelOfTheChosenAssetBy) {
    {
        SCOPED_TRACE("sale");
        auto w = ShowActive<TSeqFixedSellForm>();
        PickAsset(*w, w->SpSelect, "201");
        EXPECT_EQ(tabChain(w->SpSelect),
                  "SpSelect TESqlDate ESellCount ESellValue CBOperator CBPayAssets SpAddPay "
                  "MDesc SpQryDetail SpAdd SpCancel SpOut");
    }
    {
        SCOPED_TRACE("additional payment");
        auto w = ShowActive<TSeqFixedAddPayForm>();
        PickAsset(*w, w->SpSelect, "201");
        EXPECT_EQ(tabChain(w->SpSelect),
                  "SpSelect CBPayType EBuyAddCharge CBPayAssets SpAddPay CBOperator MDesc "
                  "TESqlDate SpQryDetail SpAdd SpCancel SpOut");
    }
}

// Tab and Shift+Tab leave the date in one step; Left and Right choose its
// year, month and day, and typing replaces the part chosen.
TEST_F(KeyboardFlowTest, ADateIsOneStopWithItsPartsOnLeftAndRight) {
    auto w = ShowActive<TSeqMoneyInForm>();
    QDateEdit* date = w->TESqlDate;
    date->setDate(QDate(2024, 3, 5));
    date->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(date->currentSection(), QDateTimeEdit::YearSection);
    const struct {
        Qt::Key key;
        QDateTimeEdit::Section part;
    } moves[] = {
        {Qt::Key_Right, QDateTimeEdit::MonthSection}, {Qt::Key_Right, QDateTimeEdit::DaySection},
        {Qt::Key_Right, QDateTimeEdit::DaySection},   {Qt::Key_Left, QDateTimeEdit::MonthSection},
        {Qt::Key_Left, QDateTimeEdit::YearSection},   {Qt::Key_Left, QDateTimeEdit::YearSection},
    };
    for (const auto& m : moves) {
        press(date, m.key);
        EXPECT_EQ(date->currentSection(), m.part);
    }
    press(date, Qt::Key_Right);
    QTest::keyClicks(date, "11");
    EXPECT_EQ(date->date(), QDate(2024, 11, 5));

    press(date, Qt::Key_Tab);
    EXPECT_EQ(focusName(), "CBPayType");
    press(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "TESqlDate");
    press(date, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "SpOut");
}

// ---- The focus shows

// Under the program's style sheet each kind of control that takes a stop looks
// different while it has the focus, even when no Tab has been pressed yet in
// its window (Qt's own focus marks wait for one).
TEST_F(KeyboardFlowTest, EveryControlThatTakesTheFocusShowsIt) {
    ApplyProgramStyle(*qApp);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* elsewhere = new QPushButton("别处");
    auto* plus = new QToolButton;
    plus->setText("+");
    auto* grid = new TStringGrid;
    grid->SetColCount(2);
    grid->SetRowCount(3);
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"button", new QPushButton("确定")},
        {"tool button", plus},
        {"check box", new QCheckBox("只显示状态为正常的资产")},
        {"radio button", new QRadioButton("查询所有")},
        {"edit", new QLineEdit("12")},
        {"drop-down", new TAttachComboBox},
        {"date", new QDateEdit(QDate(2024, 3, 5))},
        {"memo", new QPlainTextEdit},
        {"string grid", grid},
        {"data grid", new TDataGrid},
        {"tree", new QTreeWidget},
    };
    layout->addWidget(elsewhere);
    for (const auto& c : controls) layout->addWidget(c.second);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    for (const auto& c : controls) {
        SCOPED_TRACE(c.first);
        ASSERT_TRUE(c.second->focusPolicy() & Qt::TabFocus);
        elsewhere->setFocus();
        QApplication::processEvents();
        const QImage without = c.second->grab().toImage();
        c.second->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(c.second->hasFocus());
        EXPECT_NE(c.second->grab().toImage(), without);
    }
    qApp->setStyleSheet(QString());
}

// ---- Typing replaces

TEST_F(KeyboardFlowTest, ANumberBoxEnteredByKeyOrByItsWindowIsSelected) {
    auto w = ShowActive<TSeqMoneyInForm>();
    auto* amount = named<TCurrencyEdit>(w.get(), "EAmount");
    const struct {
        const char* how;
        std::function<void()> enter;
        bool selected;
    } cases[] = {
        {"Tab",
         [&] {
             named(w.get(), "SpeedButton1")->setFocus(Qt::TabFocusReason);
             press(QApplication::focusWidget(), Qt::Key_Tab);
         },
         true},
        {"Shift+Tab",
         [&] {
             w->CBOperator->setFocus(Qt::TabFocusReason);
             press(w->CBOperator, Qt::Key_Backtab, Qt::ShiftModifier);
         },
         true},
        // The refusal of an amount of 0 puts the focus there.
        {"the window", [&] { w->SpAdd->click(); }, true},
        {"a click", [&] { QTest::mouseClick(amount, Qt::LeftButton); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        w->CBPayType->setFocus(Qt::TabFocusReason);
        amount->setText("0");
        c.enter();
        ASSERT_EQ(focusName(), "EAmount");
        EXPECT_EQ(amount->hasSelectedText(), c.selected);
        QTest::keyClicks(amount, "300");
        if (c.selected)
            EXPECT_EQ(amount->text(), "300");
        else
            EXPECT_EQ(amount->text().size(), 4);  // typed in beside the "0"
        p.prompts().clear();
    }
}

// An income typed and confirmed with the keyboard alone; afterwards the amount
// holds "0", selected, even when the window got its focus back only after the
// success message had gone.
TEST_F(KeyboardFlowTest, AKeyboardBookingEndsOnTheAmountSelected) {
    QWidget other;
    other.show();
    QApplication::processEvents();
    auto w = ShowActive<TSeqMoneyInForm>();
    ASSERT_EQ(focusName(), "TESqlDate");
    const auto type = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    press(w->TESqlDate, Qt::Key_Tab);                 // the type, its first entry
    press(QApplication::focusWidget(), Qt::Key_Tab);  // the asset, its first entry
    press(QApplication::focusWidget(), Qt::Key_Tab);  // its "+"
    press(QApplication::focusWidget(), Qt::Key_Tab);  // the amount
    type("2500.5");
    press(QApplication::focusWidget(), Qt::Key_Tab);  // the member
    press(QApplication::focusWidget(), Qt::Key_End);  // the administrator, the last
    press(QApplication::focusWidget(), Qt::Key_Tab);  // the statistics type
    press(QApplication::focusWidget(), Qt::Key_Tab);  // the description
    type("by keys");
    press(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(focusName(), "SpAdd");
    p.prompts().answerYes();
    // The success message takes the focus from the window while it is shown.
    p.prompts().onNextMessage([&](const ui::Prompt&) {
        other.activateWindow();
        QApplication::setActiveWindow(&other);
    });
    press(w->SpAdd, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList({"?:确认要保存本次操作吗？", "0:收入录入成功!"}));
    EXPECT_EQ(balance(1), "2600.5");
    EXPECT_EQ(p.scalar("select \"desc\" from payment_seq"), "by keys");

    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    ASSERT_EQ(focusName(), "EAmount");
    EXPECT_EQ(w->EAmount->selectedText(), "0");
    type("300");
    EXPECT_EQ(w->EAmount->text(), "300");
}

}  // namespace
