// What a user meets on screen: window arrangement, memos, drop-down lists,
// dialog frames, Qt's own texts, message boxes over their owner.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include "TestProgram.h"
#include "app/AboutFrm.h"
#include "app/MainUnit.h"
#include "app/MainWindowFactory.h"
#include "bookkeeping/SeqMoneyInFrm.h"
#include "core/CurrentUser.h"
#include "core/MemoTabFocus.h"
#include "core/MessageFrm.h"
#include "platform/ui/Prompter.h"

namespace {

// Sets a logged-in member before each test, since the windows are opened here without going
// through the login.
struct LookTest : ::testing::Test {
    TestProgram program;
    void SetUp() override {
        CurrentUserId = "100000";
        CurrentUserName = "管理员";
    }
    // The style sheet belongs to the application object, which outlives the test, so it is removed
    // lest it change how later tests draw and measure.
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

// Tiling children whose layouts do not fit side by side made the main window
// wider than the screen, for good; cascading shrank children below their layout.
TEST_F(LookTest, TileAndCascadeKeepTheMainWindowAtTheScreensSize) {
    ApplyProgramStyle(*qApp);
    TMainFrom w;
    const QRect screen = w.screen()->availableGeometry();
    w.setGeometry(screen);
    w.show();
    for (const char* a : {"NSeqUndo", "NStatSeq", "N_MonthStat", "NMoneyIn"})
        w.action(a)->trigger();
    // Showing and laying out run partly through posted events; the size is taken only once these
    // are handled, so that it is a settled one to compare with.
    QApplication::processEvents();
    const QSize size = w.size();
    w.action("T1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    w.action("S1")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), size);
    // At the size hint as far as the area allows, never below what the layout needs.
    const QSize room = w.mdiArea()->viewport()->size();
    for (QMdiSubWindow* child : w.mdiArea()->subWindowList()) {
        // The hint is cut to the room first and then raised to the layout's minimum, so the
        // minimum wins. With a room 800 wide, a hint of 900 and a minimum of 850 give 850, while a
        // hint of 600 stays 600.
        const QSize least = child->sizeHint().boundedTo(room).expandedTo(child->minimumSizeHint());
        EXPECT_GE(child->width(), least.width()) << child->windowTitle().toStdString();
        EXPECT_GE(child->height(), least.height()) << child->windowTitle().toStdString();
    }
    w.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    // The size also has to hold after the children are gone, because a window that had grown would
    // not shrink back by itself.
    EXPECT_EQ(w.size(), size);
}

TEST_F(LookTest, TabInAMemoMovesTheFocusOn) {
    // Installed before the form is built, and not repeated for the memos made further down, which
    // must get the behaviour too.
    InstallMemoTabFocus();
    TSeqMoneyInForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    form.MDesc->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form.MDesc);
    QTest::keyClick(form.MDesc, Qt::Key_Tab);
    // An empty text shows that Tab was not typed into the memo; the focus check below shows that
    // it went on to the next control.
    EXPECT_EQ(form.MDesc->toPlainText(), "");
    EXPECT_EQ(QApplication::focusWidget(), form.SpAdd);
    // Memos made later, elsewhere, too.
    QPlainTextEdit later;
    later.show();
    EXPECT_TRUE(later.tabChangesFocus());
    TMessageForm message;
    message.show();
    EXPECT_TRUE(message.MemMessage->tabChangesFocus());
}

// Under the style sheet the list's current entry was white on white.
TEST_F(LookTest, TheCurrentEntryOfADropDownStandsOut) {
    ApplyProgramStyle(*qApp);
    QComboBox combo;
    combo.addItems({"餐饮", "交通", "住房"});
    combo.setCurrentIndex(0);
    combo.resize(200, 26);
    combo.show();
    combo.showPopup();
    // The popup is shown and painted through events, so they are run before the picture is taken.
    QApplication::processEvents();
    QApplication::processEvents();
    QAbstractItemView* view = combo.view();
    const QImage image = view->viewport()->grab().toImage();
    // Clipped to the picture, because reading a pixel outside a QImage is invalid.
    const QRect cell = view->visualRect(view->model()->index(0, 0)) & image.rect();
    // Makes sure the entry is really visible; with an empty cell the count of pixels would say
    // nothing.
    ASSERT_GT(cell.width(), 100);
    // Counts the darker pixels along the middle line of the entry, where white has a grey value of
    // 255. Letters alone cover only part of the line, so more than half of it, over 90 pixels in a
    // cell 180 wide, means a filled background.
    int dark = 0;
    for (int x = cell.left(); x < cell.right(); ++x)
        if (qGray(image.pixel(x, cell.center().y())) < 200) ++dark;
    EXPECT_GT(dark, cell.width() / 2) << "a coloured band behind the current entry";
    combo.hidePopup();
}

TEST_F(LookTest, MessageWindowAndAboutHaveDialogFrames) {
    TMessageForm message;
    TAboutForm about;
    for (QWidget* w : {static_cast<QWidget*>(&message), static_cast<QWidget*>(&about)}) {
        const Qt::WindowFlags f = w->windowFlags();
        // Qt's window types share bits, so the type is masked out and compared whole; testing a
        // single bit would also accept other kinds of window.
        EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog) << w->objectName().toStdString();
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resized, so not maximised";
    }
}

// translate returns the source text when no translation is loaded, so a missing translation shows
// up as English.
TEST_F(LookTest, QtsOwnTextsAreChinese) {
    LoadQtTranslations(*qApp);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "查找范围：");
}

// A box over the frameless login opened at the screen's corner with its title cut.
TEST(MessageBoxPlacement, CentredOverItsOwnerWithTheWholeTitle) {
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(200, 150, 338, 161);
    owner.show();
    QApplication::processEvents();
    const QString title = QStringLiteral("栎岩理财软件");
    QRect box;
    int titleRoom = 0;
    // Queued first, because ui::Warning blocks until the box is closed; the measuring and the
    // click on OK happen inside its event loop.
    QTimer::singleShot(0, [&] {
        // The box may not be up at the first call, so the function queues itself again every 5 ms.
        // It is held by a shared pointer because those later calls come after this lambda has
        // returned.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, poll] {
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QApplication::processEvents();
                box = b->frameGeometry();
                // What is left of the box's width beside the title, measured in the font of a
                // title bar and not in that of the box's text.
                titleRoom = b->width() - QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                                             .horizontalAdvance(title);
                b->button(QMessageBox::Ok)->click();
                return;
            }
            QTimer::singleShot(5, *poll);
        };
        (*poll)();
    });
    ui::Warning(&owner, title, "好");
    // Compares the two centres including frames; the tolerance of 2 takes up the rounding when a
    // width or height is odd, as the owner's 161 is.
    EXPECT_LE((box.center() - owner.frameGeometry().center()).manhattanLength(), 2)
        << box.x() << "," << box.y();
    EXPECT_GE(titleRoom, 100);
}

}  // namespace
