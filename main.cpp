/*
 * Sets up the application, prepares the launch and runs the main window; lock and model live in
 * main until RunMainWindow() returns.
 */
#include <QApplication>

#include "app/Launch.h"
#include "app/MainWindowFactory.h"
#include "core/DateModel.h"
#include "platform/sys/InstanceLock.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstanceLock lock;
    std::unique_ptr<TQvModel> model;
    if (PrepareLaunch(QCoreApplication::applicationDirPath(), lock, model, InstanceName()) !=
        LaunchResult::Ready)
        return 0;
    return RunMainWindow(app);
}
