/*
 * Builds the main window around an MDI area, turning the rows of MainCommands() into actions that
 * the menus, tool bar and drop-down menus share through one map keyed by object name. The
 * constructor only builds; FormCreate then runs the login, starts the one-second timer and applies
 * the picture and music settings. A tick checks for idleness and refreshes the status bar.
 * Replacing the database means closing the child windows, swapping the file and calling
 * AfterDatabaseReplaced, which keeps the member or asks for a new login. Exit attempts the
 * automatic backup at most once, whichever way the window closes.
 */
#include "app/MainUnit.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/MainCommands.h"
#include "core/CurrentUser.h"
#include "core/DateModel.h"
#include "core/IdleFilter.h"
#include "core/KeyboardFlow.h"
#include "core/MdiArrange.h"
#include "core/MemoTabFocus.h"
#include "core/MessageFrm.h"
#include "core/PubFun.h"
#include "core/QuvanFun.h"
#include "platform/sys/JpegImage.h"
#include "platform/sys/MediaPlayer.h"
#include "platform/ui/Prompter.h"

// The MDI client area with the background picture drawn at its own size.
class TMdiBackground : public QMdiArea {
public:
    explicit TMdiBackground(QWidget* parent) : QMdiArea(parent) {
        setBackground(QColor(0xff, 0xfb, 0xf0));  // cream
    }
    // Repaints the viewport, because in a scroll area that is the surface paintEvent draws on.
    void setPicture(const QImage& image) {
        picture_ = image;
        viewport()->update();
    }
    const QImage& picture() const { return picture_; }

protected:
    // The base class fills the cream background first; drawn before it, the picture would be
    // painted over. It goes unscaled into the top left corner: a larger picture is cut at the
    // viewport's edge, a smaller one leaves cream around it.
    void paintEvent(QPaintEvent* e) override {
        QMdiArea::paintEvent(e);
        if (picture_.isNull()) return;
        QPainter p(viewport());
        p.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};

// Neither logs anybody in nor starts the timer; FormCreate does both. The widgets made here are
// children of this window and are deleted with it.
TMainFrom::TMainFrom(QWidget* parent) : QMainWindow(parent) {
    Q_INIT_RESOURCE(app);
    setObjectName(QStringLiteral("TMainFrom"));
    setWindowTitle(QStringLiteral("栎岩家庭理财"));
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
    // not reset the idle count on plain movement.
    setMouseTracking(true);
    IdleFilter::Install();
    InstallMemoTabFocus();
    InstallKeyboardFlow();
    ImgMain = new TMdiBackground(this);
    ImgMain->setObjectName(QStringLiteral("ImgMain"));
    // Two pointers to one widget: ImgMain serves the picture, MdiArea the handling of child
    // windows.
    MdiArea = ImgMain;
    setCentralWidget(MdiArea);
    MediaPlayer1 = new MediaPlayer(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainFrom::Timer1Timer);
    // The safety-copy buttons exist but are never shown.
    Button1 = new QPushButton(QStringLiteral("备份"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setVisible(false);
    connect(Button1, &QPushButton::clicked, this, &TMainFrom::Button1Click);
    Button2 = new QPushButton(QStringLiteral("恢复"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setVisible(false);
    connect(Button2, &QPushButton::clicked, this, &TMainFrom::Button2Click);
    // Must run first: the menus and the tool bar look their actions up in the map it fills.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    createWindowKeys();
}

// Ctrl+Tab (Ctrl+Shift+Tab) goes to the next (previous) window in the order
// they were opened, so that repeated presses reach every one; the area's own
// key only went back and forth between the last two. Ctrl+F4 closes the
// active window where the platform's key scheme does not (X11 desktops close
// with Ctrl+W only); a second Ctrl+F4 would make the key do nothing.
void TMainFrom::createWindowKeys() {
    MdiArea->setActivationOrder(QMdiArea::CreationOrder);
    // Each key is an action added to the window itself, with no menu entry; addAction is what
    // makes the shortcut live. The window context lets it work whichever widget inside has the
    // focus.
    auto key = [this](const char* name, QKeySequence keys, std::function<void()> run) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, std::move(run));
    };
    key("NextWindow", QKeySequence(Qt::CTRL | Qt::Key_Tab),
        [this] { MdiArea->activateNextSubWindow(); });
    // Qt reports Tab with Shift held as Key_Backtab, so the sequence has to name that key.
    key("PreviousWindow", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        [this] { MdiArea->activatePreviousSubWindow(); });
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4))
        key("CloseWindow", ctrlF4, [this] {
            // activeSubWindow() is null when no child window is active, and the key then does
            // nothing.
            if (QMdiSubWindow* active = MdiArea->activeSubWindow()) active->close();
        });
}

TMainFrom::~TMainFrom() = default;

QImage TMainFrom::backgroundPicture() const { return ImgMain->picture(); }

// An unknown name gives null.
QAction* TMainFrom::action(const QString& objectName) const { return actions_.value(objectName); }

// An index outside 0..2, or a panel not created yet, gives an empty text.
QString TMainFrom::statusPanel(int i) const {
    return i >= 0 && i < 3 && panels_[i] ? panels_[i]->text() : QString();
}

// Submenu rows get an action here too, which createMenus replaces. A row with an opener runs it, a
// builtin row stays enabled for the connections at the end, and any other row except a separator
// is disabled.
void TMainFrom::createActions() {
    for (const MainCommand& c : MainCommands()) {
        auto* a = new QAction(c.caption, this);
        a->setObjectName(c.name);
        if (!c.shortcut.isEmpty()) a->setShortcut(QKeySequence(c.shortcut));
        if (c.separator) a->setSeparator(true);
        actions_.insert(c.name, a);
        if (c.separator) continue;
        if (c.open) {
            // The lambda keeps its own copy of the opener and so does not depend on the loop's
            // reference.
            const auto open = c.open;
            connect(a, &QAction::triggered, this, [this, open] { open(this); });
        } else if (!c.builtin) {
            a->setEnabled(false);  // the window is not part of this build
        }
    }
    // A name connected here needs its row in MainCommands(), marked builtin so that the loop above
    // leaves it enabled.
    auto on = [this](const char* name, void (TMainFrom::*f)()) {
        connect(actions_.value(QString::fromLatin1(name)), &QAction::triggered, this, f);
    };
    on("N5", &TMainFrom::N5Click);
    on("N10", &TMainFrom::N10Click);
    on("N17", &TMainFrom::N17Click);
    on("N8", &TMainFrom::N8Click);
    on("S1", &TMainFrom::S1Click);
    on("T1", &TMainFrom::T1Click);
}

// Relies on the table's order: a submenu row starts a menu, and the rows after it go there until
// the next submenu row. For submenu, item, item, submenu, item the first menu gets two entries and
// the second one. Rows before the first submenu row land in no menu.
void TMainFrom::createMenus() {
    QMenu* current = nullptr;
    for (const MainCommand& c : MainCommands()) {
        if (c.submenu) {
            current = menuBar()->addMenu(c.caption);
            current->setObjectName(c.name);
            current->menuAction()->setObjectName(c.name);
            if (c.name == QLatin1String("N1")) N1 = current;
            if (c.name == QLatin1String("N2")) N2 = current;
            // A menu brings its own action, so the plain one from createActions is taken out and
            // deleted, and the menu's is stored under the same name. A lookup by name then reaches
            // the entry really shown in the menu bar.
            delete actions_.take(c.name);
            actions_.insert(c.name, current->menuAction());
            continue;
        }
        if (current) current->addAction(actions_.value(c.name));
    }
}

void TMainFrom::createToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(26, 26));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    PMFixed = new QMenu(this);
    PMFixed->setObjectName(QStringLiteral("PMFixed"));
    PMInv = new QMenu(this);
    PMInv->setObjectName(QStringLiteral("PMInv"));
    // A popup entry triggers the existing action instead of opening a window itself, so both ways
    // run the same code. The enabled state is copied once, here. The command must be in the map,
    // as target is used at once.
    auto popupItem = [this](QMenu* menu, const QString& caption, const char* command) {
        QAction* target = actions_.value(QString::fromLatin1(command));
        QAction* a = menu->addAction(caption);
        a->setEnabled(target->isEnabled());
        connect(a, &QAction::triggered, target, &QAction::trigger);
    };
    popupItem(PMFixed, QStringLiteral("买入"), "NFixedIn");
    popupItem(PMFixed, QStringLiteral("附加支付"), "NFixedAddPay");
    popupItem(PMFixed, QStringLiteral("还贷"), "NFixedRetBorr");
    popupItem(PMFixed, QStringLiteral("资产收益"), "NFixedInCome");
    popupItem(PMFixed, QStringLiteral("卖出"), "NFixedSell");
    popupItem(PMInv, QStringLiteral("买入"), "NInvIn");
    popupItem(PMInv, QStringLiteral("资产收益"), "NInvInCome");
    popupItem(PMInv, QStringLiteral("卖出"), "NInvSell");

    for (const ToolCommand& t : ToolCommands()) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(t.name);
        b->setText(t.caption);
        if (!t.hint.isEmpty()) b->setToolTip(t.hint);
        b->setIcon(QIcon(QStringLiteral(":/forms/toolbar/") + t.picture));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setMinimumSize(67, 45);  // grows when the font needs more room
        if (t.command.isEmpty()) {
            // Drop-down buttons: the arrow drops the menu, the face has no command.
            QMenu* menu = t.name == QLatin1String("ToolButton1") ? PMFixed : PMInv;
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
            // PMInv's button also opens its menu on a right click, at the pointer: the position
            // arrives in the button's coordinates, while exec needs global ones.
            if (menu == PMInv) {
                b->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(b, &QWidget::customContextMenuRequested, this,
                        [b, menu](const QPoint& p) { menu->exec(b->mapToGlobal(p)); });
            }
        } else {
            QAction* target = actions_.value(t.command);
            b->setEnabled(target->isEnabled());
            connect(b, &QToolButton::clicked, target, &QAction::trigger);
        }
        ToolBar1->addWidget(b);
    }
}

void TMainFrom::createStatusBar() {
    static const int widths[3] = {500, 240, 120};
    static const char* texts[3] = {"栎岩软件", "时间:", ""};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(QString::fromUtf8(texts[i]), this);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setMinimumWidth(widths[i]);
        // Stretch 1 gives the last panel the room left over; the other two, with 0, take none of
        // it.
        statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

// Has to run after each login, since the member decides what is visible. Hiding the menu's own
// action removes the whole N2 menu from the bar.
void TMainFrom::updateAdminItems() {
    const bool admin = IsAdministrator();
    actions_.value(QStringLiteral("N_Operator"))->setVisible(admin);
    if (N2) N2->menuAction()->setVisible(admin);
}

bool TMainFrom::FormCreate() {
    IdleSeconds = 0;
    // The timer stands still during the login, so the idle lock cannot come up over the dialog.
    // The count is cleared again afterwards, so time spent there does not bring the lock nearer.
    Timer1->stop();
    if (!RunLogin(this)) return false;
    IdleSeconds = 0;
    Timer1->start();
    updateAdminItems();
    setWindowTitle(QStringLiteral("栎岩家庭理财"));
    const QString ini = QvModel->ProgramFolder() + QStringLiteral("Quvan.ini");
    QString photo, music;
    IniReadString(ini, QStringLiteral("Sys_Login"), QStringLiteral("Photo"), photo);
    // An empty setting or a path that is no existing file is passed over without a message;
    // LoadBackground runs only when the file is there.
    if (!photo.isEmpty() && QFileInfo(photo).isFile() && !LoadBackground(photo)) return true;
    IniReadString(ini, QStringLiteral("Sys_Login"), QStringLiteral("Music"), music);
    if (!music.isEmpty() && QFileInfo(music).isFile()) MediaPlayer1->play(music);
    // Shown until the first tick, a second later, replaces it with the weekday text.
    panels_[2]->setText(QStringLiteral("当前操作员：") + CurrentUserName);
    return true;
}

// The picture is handed over only after a successful decode, so a failure leaves the previous
// background in place. A suffix other than those listed leaves ok false and ends in the same
// message as a damaged file.
bool TMainFrom::LoadBackground(const QString& file) {
    QImage image;
    QString error;
    const QString suffix = QFileInfo(file).suffix().toLower();
    bool ok = false;
    // BMP or JPEG by the name, as the settings' picker offers them (its "JPGE" included).
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("jpge")) {
        ok = DecodeJpegFile(file, image, error);
    } else if (suffix == QLatin1String("bmp")) {
        QImageReader reader(file, "bmp");
        ok = reader.read(&image);
    }
    if (!ok || image.isNull()) {
        ShowMsg(0, QStringLiteral("图像加载失败，请重新选择！"));
        return false;
    }
    ImgMain->setPicture(image);
    return true;
}

void TMainFrom::Timer1Timer() {
    if (IdleTick()) ShowLock(this, QString());
    static const char* days[7] = {"星期日", "星期一", "星期二", "星期三",
                                  "星期四", "星期五", "星期六"};
    // The remainder turns Sunday's 7 into 0, the first entry of days; Monday 1 to Saturday 6 keep
    // their numbers.
    const int dow = QDate::currentDate().dayOfWeek() % 7;  // Qt: Monday 1 .. Sunday 7
    panels_[2]->setText(QStringLiteral("今天: ") + QString::fromUtf8(days[dow]) +
                        QStringLiteral("   |当前登陆者：") + CurrentUserName);
}

void TMainFrom::mouseMoveEvent(QMouseEvent* event) {
    IdleSeconds = 0;
    QMainWindow::mouseMoveEvent(event);
}

void TMainFrom::N17Click() { ShowLock(this, QStringLiteral("界面已经被锁定，请输入密码解锁")); }

// The question defaults to No, so a hasty Enter changes nothing. If the reset fails, the error is
// shown and the login stays as it was, though the child windows are already closed.
void TMainFrom::N10Click() {
    if (!ui::Question(
            this, QStringLiteral("提示"),
            QStringLiteral("您确定要删除对系统的所有操作，把数据恢复到安装后的初始状态吗？"),
            ui::Default::No))
        return;
    // No window may go on showing or booking against figures of the old file.
    MdiArea->closeAllSubWindows();
    QString error;
    if (!ResetToInitialDb(error)) {
        ShowMsg(2, error);
        return;
    }
    ShowMsg(0, QStringLiteral("系统初始化成功"));
    AfterDatabaseReplaced();
}

void TMainFrom::N8Click() { ShowAbout(this); }

void TMainFrom::Button1Click() {
    QString error;
    if (!SaveSafetyCopy(error)) ShowMsg(2, error);
}

// Child windows are closed before the file is replaced, as in the reset, and the login is checked
// only when the restore succeeded.
void TMainFrom::Button2Click() {
    MdiArea->closeAllSubWindows();
    QString error;
    if (!RestoreSafetyCopy(error)) {
        ShowMsg(2, error);
        return;
    }
    AfterDatabaseReplaced();
}

// QMdiArea's tiling resizes the main window until every child fits at its
// minimum size (past the screen); the main window keeps its size instead.
void TMainFrom::keepWindowSize(const std::function<void()>& arrange) {
    const QRect before = geometry();
    // Noted before arranging, because the resize or the setGeometry below may end the maximised
    // state; it is then asked for again.
    const bool maximised = isMaximized();
    arrange();
    if (geometry() == before) return;
    setGeometry(before);
    if (maximised) showMaximized();
}

// Both keep every child wholly inside the area, its button row in view.
void TMainFrom::S1Click() {
    keepWindowSize([this] { CascadeMdiChildren(MdiArea); });
}

void TMainFrom::T1Click() {
    keepWindowSize([this] { TileMdiChildren(MdiArea); });
}

// The flag is set before the attempt, so a failed backup is reported once and not tried again
// during the same exit.
void TMainFrom::FormClose() {
    if (backedUp_) return;
    backedUp_ = true;
    QString error;
    if (!AutoBackupAtExit(error)) ShowMsg(2, error);
}

// Takes the backup while the child windows are still open; exiting_ then tells closeEvent that
// this step is done.
void TMainFrom::N5Click() {
    FormClose();
    exiting_ = true;
    close();
}

// Also reached from the window's own close button, where the backup is still to be taken. The
// event is accepted in any case, so a child window that refuses to close cannot keep the program
// open.
void TMainFrom::closeEvent(QCloseEvent* event) {
    if (!exiting_) FormClose();
    MdiArea->closeAllSubWindows();
    event->accept();
}

namespace {

// The member still logs in as before in the database now open: present, not
// member 1, the stored password readable and the one he logged in with.
bool memberStillValid(QString& name) {
    if (CurrentUserId.isEmpty() || CurrentUserId == QLatin1String("1")) return false;
    QString error, plain;
    GetOperatorInfo(CurrentUserId, name, QvModel->AdQuery, error, plain);
    // CurrentPassword was trimmed when the login stored it, so the password read here is trimmed
    // too before comparing.
    return error.isEmpty() && TrimBlanks(plain) == CurrentPassword;
}

}  // namespace

// A member who is still valid stays logged in, and only the name is taken over, as the new file
// may hold a different one. Otherwise the session starts afresh, with the timer stopped until the
// new login succeeds.
void TMainFrom::AfterDatabaseReplaced() {
    QString name;
    if (memberStillValid(name)) {
        CurrentUserName = TrimBlanks(name);
        return;
    }
    MdiArea->closeAllSubWindows();
    Timer1->stop();
    // Cleared before the dialog runs, so a cancelled login leaves no member of the old database
    // behind.
    CurrentUserId.clear();
    CurrentUserName.clear();
    CurrentPassword.clear();
    if (!RunLogin(this)) {
        // As a cancelled login at start: the program ends, without an exit copy
        // of a database nobody logged into.
        backedUp_ = true;
        exiting_ = true;
        close();
        return;
    }
    IdleSeconds = 0;
    Timer1->start();
    updateAdminItems();
    panels_[2]->setText(QStringLiteral("当前操作员：") + CurrentUserName);
}
