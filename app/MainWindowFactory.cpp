#include "app/MainWindowFactory.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include "app/MainUnit.h"
#include "core/MemoTabFocus.h"

void LoadQtTranslations(QApplication& app) {
    static QTranslator* qt = nullptr;
    if (qt) return;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Month and weekday names, file sizes and dates in the widgets, whatever
    // LANG says. Number texts never go through QLocale() (fixed C forms).
    QLocale::setDefault(chinese);
    qt = new QTranslator(&app);
    // The catalogue of Qt's own dialogs and buttons (file dialogs, colours).
    if (qt->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
}

void ApplyProgramStyle(QApplication& app) {
    Q_INIT_RESOURCE(app);
    QFile style(QStringLiteral(":/forms/style.qss"));
    if (style.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(style.readAll()));
    app.setWindowIcon(QIcon(QStringLiteral(":/forms/toolbar/app.png")));
    LoadQtTranslations(app);
    InstallMemoTabFocus();
}

int RunMainWindow(QApplication& app) {
    ApplyProgramStyle(app);
    TMainFrom w;
    // A cancelled or failed login ends the program before any window shows.
    if (!w.FormCreate()) return 0;
    // Without a window manager a maximise request is not honoured: start at full size.
    if (QScreen* screen = w.screen()) w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    return app.exec();
}
