#pragma once
class QApplication;
// The program's style sheet and window icon, for every window of the application.
void ApplyProgramStyle(QApplication& app);
// Creates the main window, runs the message loop until it closes, returns the exit code.
int RunMainWindow(QApplication& app);
