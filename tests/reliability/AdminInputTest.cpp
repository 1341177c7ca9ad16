// Bad input in the administration's editors, one table per window and
// input: a name (or password) typed and saved, refused with the window's
// message or stored exactly as typed (blanks at its ends cut), and never part
// of a statement's text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <functional>
#include <memory>

#include "admin/AccbkItemMgrUnit.h"
#include "admin/BankCfgFrm.h"
#include "admin/DictMgrUnit.h"
#include "admin/FixedAssetsCfgFrm.h"
#include "admin/InvestAssetsCfgFrm.h"
#include "admin/OperUnit.h"
#include "admin/PasswdUnit.h"
#include "core/CurrentUser.h"
#include "core/Des.h"
#include "core/InstallSettings.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "tests/reliability/InputSupport.h"
#include "tests/support/TestProgram.h"

namespace {

using namespace input;

template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Types text into each box as the keyboard does; what the first box then holds.
QString typeInto(QWidget* w, std::initializer_list<const char*> boxes, const QString& text) {
    QString held;
    for (const char* name : boxes) {
        QLineEdit* box = child<QLineEdit>(w, name);
        box->clear();
        box->setFocus();
        for (const char32_t c : text.toUcs4()) {  // one key (or input method) per character
            const QString ch = QString::fromUcs4(&c, 1);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
            QApplication::sendEvent(box, &press);
        }
        if (held.isNull()) held = box->text();
    }
    return held;
}

class AdminInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentUserId = "100000";
        CurrentUserName = "管理员";
        p.prompts().answerYes(1000);
    }
    void TearDown() override {
        std::printf("[input] %s: %d inputs tried\n",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(), tried);
        CurrentUserId.clear();
        CurrentUserName.clear();
    }

    // One window's name table: before each text the window is put into its
    // add mode, the text set, the save run; stored() reads what was saved.
    void table(const char* window, QWidget* w, const char* edit,
               const std::function<void()>& add, const std::function<void()>& save,
               const QString& refusal, const std::function<QString()>& stored) {
        w->show();
        QApplication::processEvents();
        for (const QString& typed : kTexts) {
            SCOPED_TRACE(std::string(window) + ": [" + typed.toStdString() + "]");
            ++tried;
            add();
            QLineEdit* box = child<QLineEdit>(w, edit);
            box->setText(typed);
            const QString held = box->text();  // as long as the box takes
            p.prompts().clear();
            Recording r;
            save();
            const bool blank = TrimBlanks(typed).isEmpty();
            EXPECT_EQ(p.prompts().texts(), QStringList{blank ? refusal : "保存成功！"});
            if (blank) continue;
            EXPECT_EQ(stored(), TrimBlanks(held));
            EXPECT_EQ(leaks(typed), QStringList());
        }
    }

    TestProgram p;
    int tried = 0;
};

TEST_F(AdminInputTest, NamesOfTheReferenceDataEditors) {
    // The three dictionary editors, each adding to the first dictionary it offers.
    TDictMgr dict;
    TFixedAssetsCfgForm fixed;
    TInvestAssetsCfgForm invest;
    const std::pair<const char*, TDictEditorForm*> editors[] = {
        {"income and expense types", &dict},
        {"physical asset dictionaries", &fixed},
        {"investment dictionaries", &invest},
    };
    for (const auto& [window, editor] : editors) {
        TDictEditorForm* e = editor;
        table(
            window, e, "Eclass_note",
            [e] {
                e->SpAddClick();
                child<QComboBox>(e, "CBType")->setCurrentIndex(0);
            },
            [e] { e->SpSaveClick(); }, "请输入子类说明",
            [&] {
                return p.scalar("select class_note from dict_def order by rowid desc limit 1");
            });
    }

    TBankCfgForm bank;
    table(
        "banks", &bank, "EName", [&] { bank.SpAddClick(); }, [&] { bank.SpSaveClick(); },
        "请输入银行名称",
        [&] { return p.scalar("select bank_name from bank order by bank_id desc limit 1"); });

    TAccbkItemMgr item;
    table(
        "account-book items", &item, "Ename",
        [&] {
            item.SpAddClick();
            child<QComboBox>(&item, "CBunit_type")->setCurrentIndex(1);
        },
        [&] { item.SpSaveClick(); }, "请输入科目名称",
        [&] {
            return p.scalar("select name from acctbk_item_def order by accbk_item desc limit 1");
        });
}

TEST_F(AdminInputTest, MemberNamesAndPasswords) {
    TOperMgr member;
    const auto newest = [&](const char* column) {
        return p.scalar(QString("select %1 from operator order by user_id desc limit 1").arg(column));
    };
    table(
        "member names", &member, "EName", [&] { member.SpAddClick(); },
        [&] { member.SpSaveClick(); }, "请输入成员名称！", [&] { return newest("name"); });

    // A password is typed (six characters at most, none that code page 936
    // cannot hold) and stored enciphered, never as typed.
    for (const QString& typed : kTexts) {
        SCOPED_TRACE("member password: [" + typed.toStdString() + "]");
        ++tried;
        member.SpAddClick();
        child<QLineEdit>(&member, "EName")->setText("成员");
        const QString held = typeInto(&member, {"Epaswd1", "Epaswd2"}, typed);
        p.prompts().clear();
        Recording r;
        member.SpSaveClick();
        EXPECT_EQ(p.prompts().texts(), QStringList{"保存成功！"});
        EXPECT_EQ(leaks(held), QStringList());
        const QString stored = newest("passwd");
        const QString clear = TrimBlanks(held);
        if (clear.isEmpty()) continue;
        EXPECT_NE(stored, clear);
        QString read, err;
        ASSERT_TRUE(DecryptFromHex(stored, CurrentInstallSettings().desKey, read, err))
            << err.toStdString();
        EXPECT_EQ(read, clear);
    }
}

TEST_F(AdminInputTest, NewPasswordOfThePasswordChange) {
    QString current;  // the administrator starts without a password
    for (const QString& typed : kTexts) {
        SCOPED_TRACE("new password: [" + typed.toStdString() + "]");
        ++tried;
        TPasswd w;
        w.show();
        QApplication::processEvents();
        child<QLineEdit>(&w, "Eold_passwd")->setText(current);
        const QString held = typeInto(&w, {"Enew_passwd1", "Enew_passwd2"}, typed);
        p.prompts().clear();
        Recording r;
        w.SpokClick();
        EXPECT_EQ(p.prompts().texts().last(), "密码修改成功！");
        EXPECT_EQ(leaks(held), QStringList());
        current = TrimBlanks(held);
        EXPECT_EQ(CurrentPassword, current);
        QString name, err, stored;
        GetOperatorInfo(CurrentUserId, name, QvModel->AdQuery, err, stored);
        EXPECT_EQ(stored, current);  // read back deciphered
    }
}

}  // namespace
