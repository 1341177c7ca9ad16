// Tab and Shift+Tab leave a list for the controls beside it: a list with
// rows and columns never keeps the keyboard to itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

#include "platform/ui/DataGrid.h"
#include "platform/ui/StringGrid.h"

namespace {

// Puts the grid between two buttons and checks which of them gets the focus. The window takes
// ownership of the grid and deletes it on return, so callers pass one made with new and must not
// use it afterwards.
template <class Grid>
void tabsThrough(Grid* grid, const std::function<void(Grid*)>& fill) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* before = new QPushButton("before");
    auto* after = new QPushButton("after");
    before->setObjectName("before");
    after->setObjectName("after");
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    fill(grid);
    w.show();
    // Qt reports a focus widget only for an active window; without this the result would be
    // "(none)".
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    const auto pressFromGrid = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        grid->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) {  // first, middle and last rows alike
            QTest::keyClick(grid, key, mods);
            if (QApplication::focusWidget() != grid) break;
        }
        // A grid that kept the focus would give its own object name here, which matches neither
        // button.
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName().toStdString() : std::string("(none)");
    };
    EXPECT_EQ(pressFromGrid(Qt::Key_Tab, Qt::NoModifier), "after");
    // Qt delivers Shift+Tab as the key Backtab, so that is what is sent.
    EXPECT_EQ(pressFromGrid(Qt::Key_Backtab, Qt::ShiftModifier), "before");
}

TEST(GridTab, TabLeavesTheStringGrid) {
    tabsThrough<TStringGrid>(new TStringGrid, [](TStringGrid* g) {
        g->SetColCount(3);
        g->SetRowCount(4);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c) g->SetCells(c, r, QString::number(r * 10 + c));
        g->SetRow(2);
    });
}

// The current cell is the middle one of nine. A grid that used Tab to step through its cells would
// still be inside after three presses, at (1,2), (2,0) and (2,1), and so fail.
TEST(GridTab, TabLeavesTheDataGrid) {
    // Declared here so that it outlives the grid, which is deleted inside the call.
    QStandardItemModel model(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(QString::number(r + c)));
    tabsThrough<TDataGrid>(new TDataGrid, [&model](TDataGrid* g) {
        g->QTableView::setModel(&model);
        g->setCurrentIndex(model.index(1, 1));
    });
}

}  // namespace
