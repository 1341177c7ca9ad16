#include "app/MainWindowFactory.h"

#include <QApplication>
#include <QFile>

#include "app/MainUnit.h"

int RunMainWindow(QApplication& app) {
    Q_INIT_RESOURCE(app);
    QFile style(QStringLiteral(":/forms/style.qss"));
    if (style.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(style.readAll()));
    TMainFrom w;
    // A cancelled or failed login ends the program before any window shows.
    if (!w.FormCreate()) return 0;
    w.showMaximized();
    return app.exec();
}
