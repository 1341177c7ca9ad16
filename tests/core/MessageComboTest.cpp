/*
 * Exercises a modal message window, the free function that raises it, and a combo box that keeps a
 * list of codes beside its entries. The message function is taken down two routes: a scripted
 * prompter records the calls without opening a window, while the live one opens a real form that a
 * timer has to close. The form is also driven directly and judged by its child widgets. The combo
 * box tests follow the current index and the code list through filling, choosing, assigning and
 * clearing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "core/AttachComboBox.h"
#include "core/MessageFrm.h"
#include "platform/ui/Prompter.h"

namespace {

// Reads isHidden(), which reflects the explicit hide state, so this also works on a form that was
// never shown, where isVisible() would be false for all four labels.
int visiblePicture(TMessageForm& f) {
    int which = -1, visible = 0;
    QLabel* pictures[] = {f.Img0, f.Img1, f.Img2, f.Img3};
    for (int k = 0; k < 4; ++k) {
        if (!pictures[k]->isHidden()) {
            which = k;
            ++visible;
        }
    }
    return visible == 1 ? which : -2;  // -2: not exactly one
}

}  // namespace

TEST(ShowMsg, GoesThroughThePrompterWithItsKindAsLevel) {
    ui::ScriptedPrompter script;
    for (int kind : {0, 1, 2, 3, 5}) ShowMsg(kind, QString("消息%1").arg(kind));
    // An empty text still raises a prompt, so six are expected: five kinds and this one.
    ShowMsg(2, "");
    ASSERT_EQ(script.shown().size(), 6u);
    const int levels[] = {0, 1, 2, 3, 5, 2};
    for (size_t i = 0; i < 6; ++i) {
        const ui::Prompt& p = script.shown()[i];
        EXPECT_EQ(p.kind, ui::PromptKind::ShowMsg);
        EXPECT_EQ(p.title, "提示");
        EXPECT_EQ(p.level, levels[i]);
    }
    EXPECT_EQ(script.shown()[4].text, "消息5");
    EXPECT_EQ(script.last().text, "");
}

TEST(ShowMsg, ShowsTheWindowModallyUntilOk) {
    ui::setPrompter(nullptr);  // the live one
    bool clicked = false;
    QString caption, memo;
    // ShowMsg does not return while its window is open, so the window can only be read and closed
    // from a callback that runs in the modal event loop. The timer must therefore be started
    // before the call.
    QTimer poll;
    // Counts the ticks that found some other modal window; at 10 ms a tick, 200 of them are about
    // two seconds.
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* form = qobject_cast<TMessageForm*>(modal);
        if (form) {
            caption = form->windowTitle();
            memo = form->MemMessage->toPlainText();
            form->BtnOk->click();
            clicked = true;
        } else if (modal && ++tries > 200) {
            modal->close();  // something else is modal: do not hang the run
        }
    });
    poll.start(10);
    ShowMsg(1, "第一行\n第二行");
    EXPECT_TRUE(clicked);  // returned only after the window was closed
    EXPECT_EQ(caption, "提示");
    EXPECT_EQ(memo, "第一行\n第二行");
}

TEST(TMessageForm, ShowsExactlyThePictureOfTheKind) {
    // Kinds 5, -1 and 4 have no picture of their own and fall back to picture 0. One form serves
    // all cases, so each call also has to hide the picture left by the case before.
    const struct {
        int kind, picture;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 0}, {-1, 0}, {4, 0}};
    TMessageForm form;
    for (const auto& c : cases) {
        form.SetKindAndText(c.kind, "x");
        EXPECT_EQ(visiblePicture(form), c.picture) << "kind " << c.kind;
    }
}

TEST(TMessageForm, HasItsControlsAndPutsTheTextIntoTheMemo) {
    TMessageForm form;
    EXPECT_EQ(form.windowTitle(), "提示");
    for (const char* name : {"ImgTitle", "Img0", "Img1", "Img2", "Img3", "MemMessage", "BtnOk"})
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(form.BtnOk->text(), "确定");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.MemMessage->isReadOnly());
    EXPECT_EQ(form.MemMessage->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The second call must replace this text, not append to it. Both \r\n and a lone \n end a
    // line, so "a\r\nb\nc" makes three blocks and reads back with \n only.
    form.SetKindAndText(0, "旧的");
    form.SetKindAndText(0, "a\r\nb\nc");
    EXPECT_EQ(form.MemMessage->document()->blockCount(), 3);
    EXPECT_EQ(form.MemMessage->toPlainText(), "a\nb\nc");
    form.SetKindAndText(2, "");
    EXPECT_EQ(form.MemMessage->toPlainText(), "");
}

TEST(TMessageForm, OkClosesTheWindow) {
    TMessageForm form;
    form.show();
    ASSERT_TRUE(form.isVisible());
    form.BtnOk->click();
    EXPECT_FALSE(form.isVisible());
}

TEST(TAttachComboBox, StaysWithoutChoiceAfterEveryFill) {
    TAttachComboBox box;
    EXPECT_FALSE(box.isEditable());
    EXPECT_EQ(box.currentIndex(), -1);

    // A QComboBox that is not editable selects the first item added to it by itself, so -1 after
    // these calls means that AddEntry does not let that choice stand.
    box.AddEntry("现金", "1");
    box.AddEntry("银行", "2");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), "");
    EXPECT_EQ(box.CurrentCode(), "");

    // Replaces both earlier entries and their codes. The blank first entry is an ordinary item,
    // and it is not chosen either.
    box.SetEntries({"", "张三", "李四"}, {"", "100000", "100001"});
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.Items(), (QStringList{"", "张三", "李四"}));
    EXPECT_EQ(box.Data(), (QStringList{"", "100000", "100001"}));

    box.setCurrentIndex(2);
    EXPECT_EQ(box.CurrentCode(), "100001");
    box.AddEntry("王五", "100002");  // a choice already made stays
    EXPECT_EQ(box.currentIndex(), 2);

    box.ClearEntries();
    EXPECT_EQ(box.count(), 0);
    EXPECT_TRUE(box.Data().isEmpty());
    EXPECT_EQ(box.currentIndex(), -1);
    box.SetEntries({}, {});
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(TAttachComboBox, AssigningDataCopiesIntoItsOwnList) {
    TAttachComboBox box;
    box.SetEntries({"a", "b"}, {"1", "2"});
    // The address is kept to show that later assignments change this list in place, so a reference
    // taken earlier still reaches the current codes.
    const QStringList* own = &box.Data();
    QStringList given{"7", "8"};
    box.SetData(given);
    given[0] = "changed";
    EXPECT_EQ(&box.Data(), own);
    EXPECT_EQ(box.Data(), (QStringList{"7", "8"}));
    // Data() gives write access: the codes change while the entries stay, and CurrentCode for
    // index 1 then comes from the new list, "10".
    box.Data() = QStringList{"9", "10"};
    EXPECT_EQ(&box.Data(), own);
    box.setCurrentIndex(1);
    EXPECT_EQ(box.CurrentCode(), "10");
}

TEST(TAttachComboBox, ShortCodeListGivesEmptyCodes) {
    TAttachComboBox box;
    // Two names but one code: the code list is filled up with an empty text, so index 1 has
    // something to look up.
    box.SetEntries({"a", "b"}, {"1"});
    EXPECT_EQ(box.Data(), (QStringList{"1", ""}));
    box.setCurrentIndex(1);
    EXPECT_EQ(box.CurrentCode(), "");
}
