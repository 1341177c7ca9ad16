#pragma once
class QApplication;
// Creates the main window, runs the message loop until it closes, returns the exit code.
int RunMainWindow(QApplication& app);
