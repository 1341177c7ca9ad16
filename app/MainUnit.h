#pragma once
// The program's MDI frame: menus, tool bar, status bar, background picture and
// music, the idle lock, the reset of the main database and the exit backup.

#include <QMainWindow>
#include <QMap>
#include <functional>

class QAction;
class QImage;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class MediaPlayer;
class TMdiBackground;

class TMainFrom : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFrom(QWidget* parent = nullptr);
    ~TMainFrom() override;

    // Runs the login and everything after it. False: the login was cancelled or
    // failed; the caller ends the program without showing this window.
    bool FormCreate();

    QMdiArea* mdiArea() const { return MdiArea; }
    QTimer* timer() const { return Timer1; }
    QAction* action(const QString& objectName) const;
    // Panel 0..2 of the status bar.
    QString statusPanel(int i) const;
    // The one-second tick (public for tests that drive the clock).
    void Timer1Timer();
    // The reset asks first; every MDI child is closed before the file is replaced.
    void N10Click();
    void N5Click();   // exit
    void N17Click();  // lock
    void N8Click();   // About
    void Button1Click();
    void Button2Click();
    // After the main database file was replaced (reset, restore): the current
    // member must still be one the new file holds, or the login runs again.
    void AfterDatabaseReplaced();
    void S1Click();
    void T1Click();
    // The picture of the Photo setting, a BMP or JPEG by its name (false: not
    // loaded, the message shown).
    bool LoadBackground(const QString& file);
    // The background picture shown (null when none).
    QImage backgroundPicture() const;

protected:
    void closeEvent(QCloseEvent* event) override;      // FormClose
    void mouseMoveEvent(QMouseEvent* event) override;  // FormMouseMove

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createWindowKeys();
    void updateAdminItems();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption,
                        std::function<void()> command);
    void FormClose();
    void keepWindowSize(const std::function<void()>& arrange);

    QMdiArea* MdiArea = nullptr;
    TMdiBackground* ImgMain = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    MediaPlayer* MediaPlayer1 = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QMenu* PMFixed = nullptr;
    QMenu* PMInv = nullptr;
    QMenu* N1 = nullptr;
    QMenu* N2 = nullptr;
    QMap<QString, QAction*> actions_;
    bool exiting_ = false;  // the exit command took the backup already
    bool backedUp_ = false;
};
