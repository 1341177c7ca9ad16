#pragma once
class QApplication;
// The program's style sheet and window icon, Qt's Chinese translations and the
// memos' Tab, for every window of the application.
void ApplyProgramStyle(QApplication& app);
// Qt's own texts (file dialogs, colour dialog, standard buttons) in Chinese,
// from the system's Qt translations, and the Chinese display locale of the
// widgets (calendars, file dialogs); once per process, the texts skipped when
// the translations are missing.
void LoadQtTranslations(QApplication& app);
// Creates the main window, runs the message loop until it closes, returns the exit code.
int RunMainWindow(QApplication& app);
