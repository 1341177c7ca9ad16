#pragma once
// The main window's commands: menu tree and tool bar in display order, and the
// openers of the windows they lead to.

#include <QString>
#include <functional>
#include <vector>

class TMainFrom;
class QWidget;

struct MainCommand {
    QString name;  // object name of the menu item
    QString caption;
    QString shortcut;  // portable text, e.g. "Alt+X"
    bool submenu = false;
    bool separator = false;
    bool builtin = false;                  // handled by the main window itself
    std::function<void(TMainFrom*)> open;  // empty: the window is not in this build
};

struct ToolCommand {
    QString name;
    QString caption;
    QString hint;
    QString picture;  // file below :/forms/toolbar/
    QString command;  // menu item it runs; empty for a drop-down button
};

const std::vector<MainCommand>& MainCommands();
const std::vector<ToolCommand>& ToolCommands();

// Login dialog: true when a member logged in (the current-member state is set).
bool RunLogin(QWidget* parent);
// Lock dialog over the main window; an empty message shows the automatic-lock text.
void ShowLock(TMainFrom* main, const QString& message);
void ShowAbout(QWidget* parent);
// The administrator's windows open for member 100000 only.
bool IsAdministrator();
