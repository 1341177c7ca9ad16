#include "app/MainWindowFactory.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int RunMainWindow(QApplication& app) {
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("栎岩家庭理财"));
    w.setCentralWidget(new QMdiArea(&w));
    w.showMaximized();
    return app.exec();
}
