// Where MDI windows go: new ones one title bar on from the last, cascade and
// tile inside the area, the window keys; the frames of the backup windows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "TestProgram.h"
#include "admin/BakDbFrm.h"
#include "admin/BakDbReturnFrm.h"
#include "app/MainUnit.h"
#include "app/MainWindowFactory.h"
#include "core/CurrentUser.h"
#include "core/MdiArrange.h"
#include "core/PubFun.h"

namespace {

// Every booking window and the undo, in menu order.
const char* const kBookings[] = {"NMoneyIn",     "NMoneyOut",     "NMoneyChg",    "NFixedIn",
                                 "NFixedAddPay", "NFixedRetBorr", "NFixedInCome", "NFixedSell",
                                 "NInvIn",       "NInvInCome",    "NInvSell",     "NSeqUndo"};

QRect inArea(QMdiArea* area, QWidget* w) {
    return QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
}

// The frame and each of its buttons wholly in view.
void expectWhollyInside(QMdiArea* area, QMdiSubWindow* child, const char* what) {
    const QRect room = area->viewport()->rect();
    const std::string title = child->windowTitle().toStdString() + " (" + what + ")";
    EXPECT_TRUE(room.contains(child->geometry())) << title;
    for (QAbstractButton* b : child->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(child)) continue;
        EXPECT_TRUE(room.contains(inArea(area, b))) << title << ": " << b->text().toStdString();
    }
}

// One title bar hides another's when they are closer than a title bar both ways.
void expectNoTitleHidden(const QList<QMdiSubWindow*>& list, const char* what) {
    for (int i = 0; i < list.size(); ++i)
        for (int j = i + 1; j < list.size(); ++j) {
            const QPoint d = list[i]->pos() - list[j]->pos();
            const int step = MdiTitleBarHeight(list[i]);
            EXPECT_FALSE(std::abs(d.x()) < step && std::abs(d.y()) < step)
                << what << ": " << list[i]->windowTitle().toStdString() << " and "
                << list[j]->windowTitle().toStdString();
        }
}

struct MainWindowAt : ::testing::Test {
    TestProgram program;
    std::unique_ptr<TMainFrom> w;
    void SetUp() override {
        CurrentUserId = "100000";
        CurrentUserName = "管理员";
        ApplyProgramStyle(*qApp);
    }
    void TearDown() override {
        if (w) w->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        qApp->setStyleSheet(QString());
    }
    QMdiArea* open(int width, int height) {
        w = std::make_unique<TMainFrom>();
        w->setGeometry(0, 0, width, height);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w->mdiArea();
    }
};

// A plain area of a known size and plain forms of a known size.
struct PlainArea : ::testing::Test {
    QMdiArea area;
    void SetUp() override {
        area.setFrameShape(QFrame::NoFrame);
        area.resize(600, 400);
        area.show();
        QApplication::processEvents();
        ASSERT_EQ(area.viewport()->size(), QSize(600, 400));
    }
    void TearDown() override { area.closeAllSubWindows(); }
    // A new form whose frame is `size`.
    QMdiSubWindow* add(QSize size) {
        if (margins.isNull()) {
            QMdiSubWindow* probe = pubfun_detail::AddMdiChild(&area, new QWidget);
            margins = probe->contentsMargins();
            delete probe;
        }
        auto* form = new QWidget;
        form->resize(size.shrunkBy(margins));
        QMdiSubWindow* child = pubfun_detail::AddMdiChild(&area, form);
        EXPECT_EQ(child->size(), size.boundedTo(area.viewport()->size()));
        return child;
    }
    QMargins margins;
};

TEST_F(PlainArea, EachNewWindowOneTitleBarOnAndBackToTheTopLeft) {
    const QSize size(300, 200);
    QMdiSubWindow* first = add(size);
    const int step = MdiTitleBarHeight(first);
    ASSERT_GT(step, 10);
    ASSERT_EQ(first->size(), size);
    // The first where it always opened: at the top of 50 of a window this low.
    EXPECT_EQ(first->pos(), QPoint(0, 50));
    QPoint expected = first->pos();
    int n = 1;
    while (expected.y() + step + size.height() <= 400) {
        expected += QPoint(step, step);
        EXPECT_EQ(add(size)->pos(), expected) << "window " << ++n;
    }
    // The next would reach below the area: the top-left, then one step on.
    EXPECT_EQ(add(size)->pos(), QPoint(0, 0));
    EXPECT_EQ(add(size)->pos(), QPoint(step, step));
    for (QMdiSubWindow* c : area.subWindowList())
        EXPECT_TRUE(area.viewport()->rect().contains(c->geometry()));
    expectNoTitleHidden(area.subWindowList(), "opened");
}

TEST_F(PlainArea, WindowsTooTallToStepDownGoRightInstead) {
    const QSize tall(300, 390);
    QMdiSubWindow* a = add(tall);
    const int step = MdiTitleBarHeight(a);
    EXPECT_EQ(a->pos(), QPoint(0, 10)) << "as low as it fits";
    // Down would leave the area and the top-left is a's: one step right.
    EXPECT_EQ(add(tall)->pos(), QPoint(step, 10));
    EXPECT_EQ(add(tall)->pos(), QPoint(2 * step, 10));
    // Not one over the other even at the area's size.
    QMdiSubWindow* huge = add(QSize(900, 900));
    EXPECT_EQ(huge->size(), QSize(600, 400));
    EXPECT_EQ(huge->pos(), QPoint(0, 0));
}

TEST_F(PlainArea, AClosedOrMovedWindowLeavesItsPlace) {
    const QSize size(200, 150);
    QMdiSubWindow* a = add(size);
    QMdiSubWindow* b = add(size);
    const int step = MdiTitleBarHeight(a);
    // Moved by the user: the next goes one step on from where it is now.
    b->move(300, 100);
    EXPECT_EQ(add(size)->pos(), QPoint(300 + step, 100 + step));
    // The last ones closed: on from the one opened before them.
    for (QMdiSubWindow* c : area.subWindowList())
        if (c != a) c->close();
    QApplication::processEvents();
    EXPECT_EQ(add(size)->pos(), a->pos() + QPoint(step, step));
}

struct Size {
    int width, height;
};

class ArrangeAt : public MainWindowAt, public ::testing::WithParamInterface<Size> {};

TEST_P(ArrangeAt, OpenCascadeAndTileKeepEveryButtonInView) {
    QMdiArea* area = open(GetParam().width, GetParam().height);
    for (const char* a : kBookings) {
        w->action(a)->trigger();
        QApplication::processEvents();
        QMdiSubWindow* child = area->activeSubWindow();
        ASSERT_NE(child, nullptr) << a;
        expectWhollyInside(area, child, "opened");
    }
    ASSERT_EQ(area->subWindowList().size(), std::size(kBookings));
    QMdiSubWindow* front = area->activeSubWindow();

    w->action("S1")->trigger();
    QApplication::processEvents();
    const QSize room = area->viewport()->size();
    for (QMdiSubWindow* c : area->subWindowList()) {
        expectWhollyInside(area, c, "cascade");
        EXPECT_EQ(c->size(), c->sizeHint().expandedTo(c->size()).boundedTo(room).expandedTo(
                                 c->minimumSizeHint()))
            << c->windowTitle().toStdString();
    }
    EXPECT_EQ(area->activeSubWindow(), front);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), front);

    w->action("T1")->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* c : area->subWindowList()) {
        expectWhollyInside(area, c, "tile");
        EXPECT_GE(c->width(), c->minimumSizeHint().width()) << c->windowTitle().toStdString();
        EXPECT_GE(c->height(), c->minimumSizeHint().height()) << c->windowTitle().toStdString();
    }
    EXPECT_EQ(area->activeSubWindow(), front);
}

// Few windows: cascade and tile leave every title bar free.
TEST_P(ArrangeAt, FewWindowsHideNoTitleBar) {
    QMdiArea* area = open(GetParam().width, GetParam().height);
    for (const char* a : {"NMoneyIn", "NMoneyOut", "N_DictDef", "N23"}) w->action(a)->trigger();
    QApplication::processEvents();
    expectNoTitleHidden(area->subWindowList(), "opened");
    w->action("S1")->trigger();
    QApplication::processEvents();
    expectNoTitleHidden(area->subWindowList(), "cascade");
    for (QMdiSubWindow* c : area->subWindowList()) expectWhollyInside(area, c, "cascade");
    w->action("T1")->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* c : area->subWindowList()) expectWhollyInside(area, c, "tile");
}

INSTANTIATE_TEST_SUITE_P(Screens, ArrangeAt, ::testing::Values(Size{1366, 768}, Size{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Ctrl+Tab goes to the next window, through all of them, and Ctrl+F4 closes
// the active one, whatever kind of control has the focus.
TEST_F(MainWindowAt, CtrlTabAndCtrlF4FromEveryKindOfControl) {
    QMdiArea* area = open(1366, 768);
    const std::function<QWidget*(QWidget*)> kinds[] = {
        [](QWidget* f) { return f->findChild<QLineEdit*>("EAmount"); },
        [](QWidget* f) { return static_cast<QWidget*>(f->findChild<QDateEdit*>()); },
        [](QWidget* f) { return static_cast<QWidget*>(f->findChild<QComboBox*>()); },
        [](QWidget* f) { return static_cast<QWidget*>(f->findChild<QPlainTextEdit*>()); },
        [](QWidget* f) { return static_cast<QWidget*>(f->findChild<QPushButton*>("SpOut")); },
    };
    int kind = 0;
    for (const auto& find : kinds) {
        SCOPED_TRACE(kind++);
        for (const char* a : {"NMoneyIn", "NMoneyOut", "NMoneyChg"}) w->action(a)->trigger();
        QApplication::processEvents();
        ASSERT_EQ(area->subWindowList().size(), 3);
        QMdiSubWindow* start = area->activeSubWindow();
        QWidget* control = find(start->widget());
        ASSERT_NE(control, nullptr);
        control->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), control);

        // Each press (Ctrl let go in between) on to another window, back after three.
        QList<QMdiSubWindow*> visited{start};
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
            QApplication::processEvents();
            QMdiSubWindow* now = area->activeSubWindow();
            ASSERT_NE(now, nullptr);
            EXPECT_TRUE(now->isAncestorOf(QApplication::focusWidget()));
            if (i < 2) {
                EXPECT_FALSE(visited.contains(now)) << "press " << i + 1;
                visited.append(now);
            } else {
                EXPECT_EQ(now, start);
            }
        }

        QMdiSubWindow* active = area->activeSubWindow();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(area->subWindowList().size(), 2);
        EXPECT_FALSE(area->subWindowList().contains(active));
        area->closeAllSubWindows();
        QApplication::processEvents();
    }
}

// X11 desktops' key scheme has no Ctrl+F4 to close a window: the main window
// adds it there, and only there, since a second Ctrl+F4 would make the key
// do nothing.
TEST_F(MainWindowAt, CtrlF4ClosesUnderEveryKeyScheme) {
    QMdiArea* area = open(1366, 768);
    for (const char* a : {"NMoneyIn", "NMoneyOut"}) w->action(a)->trigger();
    QApplication::processEvents();
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    QList<QAction*> own;
    for (QAction* a : w->actions())
        if (a->shortcuts().contains(ctrlF4)) own.append(a);
    const bool platform = QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4);
    EXPECT_EQ(own.size() + (platform ? 1 : 0), 1);
    if (own.isEmpty()) return;
    QMdiSubWindow* active = area->activeSubWindow();
    own.first()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_FALSE(area->subWindowList().contains(active));
}

// The frame had a maximise button until first activated; its buttons then
// moved under the pointer.
TEST_F(MainWindowAt, BackupWindowsHaveTheirFixedFrameFromTheStart) {
    QMdiArea* area = open(1366, 768);
    w->action("NMoneyIn")->trigger();
    for (const char* a : {"N_Back", "N_Init"}) {
        w->action(a)->trigger();
        // Before any event is handled.
        QMdiSubWindow* frame = area->activeSubWindow();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->windowFlags(), FixedMdiFrameFlags()) << a;
        QApplication::processEvents();
        EXPECT_EQ(frame->windowFlags(), FixedMdiFrameFlags()) << a;
        EXPECT_TRUE(frame->isVisible());
        expectWhollyInside(area, frame, a);
    }
    expectNoTitleHidden(area->subWindowList(), "opened");
    // The booking window keeps its maximise button.
    EXPECT_TRUE(area->subWindowList().first()->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindowAt, ABackupWindowAloneIsCentredAcrossTheArea) {
    QMdiArea* area = open(1366, 768);
    for (const char* a : {"N_Back", "N_Init"}) {
        w->action(a)->trigger();
        QApplication::processEvents();
        QMdiSubWindow* frame = area->activeSubWindow();
        EXPECT_NEAR(frame->x() + frame->width() / 2, area->viewport()->width() / 2, 1) << a;
        area->closeAllSubWindows();
        QApplication::processEvents();
    }
}

}  // namespace
