#include <gtest/gtest.h>

#include <QApplication>

#include "app/MainWindowFactory.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The program's display locale and Qt's Chinese texts, as the program has
    // them: number texts must not depend on them.
    LoadQtTranslations(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
