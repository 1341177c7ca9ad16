/*
 * Checks the ui prompt functions twice over: against a scripted prompter that takes answers from a
 * queue and records each prompt, and against the live one that opens real Qt message boxes. A
 * ui::ScriptedPrompter becomes the current ui::prompter() while it exists, so free functions such
 * as ui::Question reach it without being handed it. The live tests have none in scope; they arm a
 * timer first, because the prompt call blocks until its box is closed. The tests with widgets need
 * a QApplication to exist already.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "platform/ui/Prompter.h"

using ui::PromptKind;

TEST(ScriptedPrompter, AnswersQuestionsFromItsQueueThenNo) {
    ui::ScriptedPrompter script;
    script.answerYes(2);
    script.answerNo();
    std::vector<bool> answers;
    // One question more than was queued: 0 and 1 take the Yes answers, 2 takes the No, and 3 finds
    // the queue empty, which counts as No.
    for (int i = 0; i < 4; ++i)
        answers.push_back(ui::Question(nullptr, "确认", QString::number(i)));
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false}));
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[0].kind, PromptKind::Question);
    EXPECT_EQ(script.shown()[0].title, "确认");
    EXPECT_EQ(script.texts(), (QStringList{"0", "1", "2", "3"}));
}

TEST(ScriptedPrompter, MessagesAreRecordedWithoutTakingAnAnswer) {
    ui::ScriptedPrompter script;
    script.answerYes();
    int seen = 0;
    // Fires for one message only. Four messages follow, yet seen must end at 1 and the text must
    // be that of the first.
    script.onNextMessage([&](const ui::Prompt& p) {
        EXPECT_EQ(p.text, "a");
        ++seen;
    });
    ui::Information(nullptr, "t", "a");
    ui::Warning(nullptr, "t", "b");
    ui::WarningYes(nullptr, "t", "c");
    ui::Error(nullptr, "t", "d");
    EXPECT_TRUE(ui::Question(nullptr, "t", "e"));  // the Yes was kept for the question
    EXPECT_EQ(seen, 1);
    const std::vector<PromptKind> kinds{PromptKind::Information, PromptKind::Warning,
                                        PromptKind::WarningYes, PromptKind::Error,
                                        PromptKind::Question};
    // Stops the test on a size mismatch, since the loop below indexes shown() by the positions in
    // kinds.
    ASSERT_EQ(script.shown().size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(script.shown()[i].kind, kinds[i]) << i;
}

TEST(ScriptedPrompter, FileDialogsGetPathsCancelAndDefaultCancel) {
    ui::ScriptedPrompter script;
    script.answerPath("/tmp/a.xls");
    script.answerCancel();
    EXPECT_EQ(ui::SaveFileName(nullptr, "请选择文件", ".xls|*.xls", {}, ".xls"), "/tmp/a.xls");
    EXPECT_EQ(ui::OpenFileName(nullptr, "t", "f"), "");
    EXPECT_EQ(ui::OpenFileName(nullptr, "t", "f"), "");  // queue empty: cancel
    // This reference is read only before the next prompt is made, because recording another one
    // may move the list's elements.
    const ui::Prompt& first = script.shown().front();
    EXPECT_EQ(first.kind, PromptKind::SaveFile);
    EXPECT_EQ(first.title, "请选择文件");
    EXPECT_EQ(first.filter, ".xls|*.xls");
    EXPECT_EQ(first.fileName, ".xls");
    EXPECT_EQ(script.last().kind, PromptKind::OpenFile);

    // An accepted empty name is not a cancel for callers that look at the answer.
    script.answerPath("");
    // OpenFileName gives back only a path, where a cancel and an empty name look the same; the
    // full Answer keeps them apart through yes.
    const ui::Answer a = ui::FileDialog(nullptr, PromptKind::SaveFile, "t", "");
    EXPECT_TRUE(a.yes);
    EXPECT_EQ(a.path, "");
}

TEST(ScriptedPrompter, OnNextSeesThePromptAndMayPromptAgain) {
    ui::ScriptedPrompter script;
    // The handler's return value answers the outer question, so the queued Yes is left for the
    // inner one. The handler must be dropped before it runs: if it stayed, the inner question
    // would enter it again and fail the text check.
    script.onNext([&](const ui::Prompt& p) {
        EXPECT_EQ(p.text, "outer");
        // A handler that causes a prompt itself gets the next queued answer.
        EXPECT_TRUE(ui::Question(nullptr, "t", "inner"));
        return ui::Answer{false, {}};
    });
    script.answerYes();
    EXPECT_FALSE(ui::Question(nullptr, "t", "outer"));
    // The outer prompt is recorded before its handler runs, hence its place ahead of the inner
    // one.
    EXPECT_EQ(script.texts(), (QStringList{"outer", "inner"}));
}

TEST(ScriptedPrompter, RecordsTheFocusedWidget) {
    ui::ScriptedPrompter script;
    ui::Information(nullptr, "t", "none");
    EXPECT_EQ(script.last().focused, "");

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* a = new QLineEdit(&window);
    a->setObjectName("EName");
    auto* b = new QLineEdit(&window);
    b->setObjectName("EPasswd");
    layout->addWidget(a);
    layout->addWidget(b);
    window.show();
    window.activateWindow();
    // Qt gives keyboard focus only inside the active window, and activateWindow is merely a
    // request to the window system, so the window is also made active directly.
    QApplication::setActiveWindow(&window);
    b->setFocus();
    QApplication::processEvents();
    // Without real focus on the second field the check below would say nothing about the prompter.
    ASSERT_EQ(QApplication::focusWidget(), b);

    ui::WarningYes(&window, "警告", "请输入密码");
    // The widget is recorded by its object name, as it had focus when the prompt was made.
    EXPECT_EQ(script.last().focused, "EPasswd");
}

TEST(ScriptedPrompter, RestoresThePreviousPrompterWhenDestroyed) {
    ui::ScriptedPrompter outer;
    {
        ui::ScriptedPrompter inner;
        ui::Information(nullptr, "t", "to inner");
        EXPECT_EQ(inner.shown().size(), 1u);
    }
    ui::Information(nullptr, "t", "to outer");
    // The text sent while inner existed must not show up here, so the list holds just the later
    // one.
    EXPECT_EQ(outer.texts(), QStringList{"to outer"});
    EXPECT_EQ(&ui::prompter(), &outer);
}

TEST(ScriptedPrompter, LastOfNothingIsAnEmptyPrompt) {
    ui::ScriptedPrompter script;
    // With nothing recorded, last() has to give an empty prompt instead of reading the end of an
    // empty list.
    EXPECT_TRUE(script.last().text.isEmpty());
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST(QtFileFilter, TurnsPairsIntoQtFilters) {
    const struct {
        QString in, out;
    } cases[] = {
        {".xls|*.xls", ".xls (*.xls)"},
        {".mp3|*.mp3", ".mp3 (*.mp3)"},
        {"图像文件(JPG/JPGE/BMP)|*.JPG;*.JPGE;*.BMP",
         "图像文件(JPG/JPGE/BMP) (*.JPG *.JPGE *.BMP)"},
        {"音频文件(mp3/wma)|*.mp3;*.wma", "音频文件(mp3/wma) (*.mp3 *.wma)"},
        {"A|*.a|B|*.b", "A (*.a);;B (*.b)"},
        {"Text (*.txt)", "Text (*.txt)"},
        {"", ""},
    };
    // Parts between bars alternate between name and patterns. Semicolons inside the patterns
    // become spaces, and pairs are joined by ";;", so "A|*.a|B|*.b" gives "A (*.a);;B (*.b)". A
    // text without a bar passes unchanged.
    for (const auto& c : cases) EXPECT_EQ(ui::QtFileFilter(c.in), c.out) << c.in.toStdString();
}

namespace {

// Runs `act` on the first message box that comes up modal.
void whenBoxShown(std::function<void(QMessageBox*)> act) {
    // Held by a shared pointer because the function has to start itself again after whenBoxShown
    // has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        // The box's exec() runs its own event loop, so these timers go on firing while the caller
        // is blocked in it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Handles the pending show and focus events first, so that act sees the final focus
            // and size.
            QApplication::processEvents();
            act(box);
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace

// The live prompter's real box: Enter presses the button the question starts
// on, and that button is marked as the default one.
TEST(LivePrompter, EnterAnswersTheQuestionsStartingButton) {
    const struct {
        ui::Default start;
        const char* button;
        bool answer;
    } cases[] = {
        {ui::Default::No, "否", false},
        {ui::Default::Yes, "是", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QString defaultText, focusedText, otherText;
        bool marked = false;
        // Armed before the question is asked, since Question returns only once the box has closed.
        // The texts are copied into locals because the box may be gone by then.
        whenBoxShown([&](QMessageBox* box) {
            if (QPushButton* d = box->defaultButton()) {
                defaultText = d->text();
                marked = d->isDefault();
            }
            // Focus is read apart from the default mark, as a box can mark one button and focus
            // another.
            if (auto* f = qobject_cast<QPushButton*>(box->focusWidget())) focusedText = f->text();
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(target, Qt::Key_Return);
            // A box left open would block the test for good, so No is clicked and the text set
            // here makes the last check fail.
            if (box->isVisible()) {  // Enter did nothing: end the box for the next case
                otherText = "still open";
                box->button(QMessageBox::No)->click();
            }
        });
        const bool yes = ui::Question(nullptr, "提示", "您确定要删除备份吗？", c.start);
        EXPECT_EQ(yes, c.answer);
        EXPECT_EQ(defaultText, c.button);
        EXPECT_EQ(focusedText, c.button);
        EXPECT_TRUE(marked);
        EXPECT_EQ(otherText, "");
    }
}

// A short text made a box narrower than its title (the lock dialog's "密码错误"
// box showed its title as "…"); a box built by the caller is widened too.
TEST(LivePrompter, EveryBoxIsWideEnoughForItsTitle) {
    const QString title = QStringLiteral("栎岩理财软件");
    // Zero fails both lower bounds below, should a box never have been measured.
    int standard = 0, own = 0;
    whenBoxShown([&](QMessageBox* box) {
        standard = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    ui::Information(nullptr, title, "好");

    whenBoxShown([&](QMessageBox* box) {
        own = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    ui::Prompt p;
    p.title = title;
    p.text = "密码错误";
    // Here the caller builds and runs the box itself inside the callback, so the widening has to
    // reach a box that the prompter did not create.
    ui::prompter().ask(nullptr, p, [&] {
        QMessageBox box(QMessageBox::NoIcon, title, p.text, QMessageBox::Ok);
        box.exec();
        return ui::Answer{};
    });
    EXPECT_GE(standard, ui::TitleRoom(title));
    EXPECT_GE(own, ui::TitleRoom(title));
    // Shows that the bound is more than the bare text width, so the two checks above really demand
    // extra room in the title bar.
    EXPECT_GT(ui::TitleRoom(title),
              QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}
