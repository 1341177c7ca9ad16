// Start-up, each in a new process of this benchmark's binary (the program's
// own libraries, linked as in the program): main's steps up to the login
// window shown, and from the login's 确定 to the main window shown; against a
// minimal Qt Widgets program showing one dialog.

#include <time.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/Launch.h"
#include "app/MainUnit.h"
#include "app/MainWindowFactory.h"
#include "app/PasswdConUnit.h"
#include "bench/Book.h"
#include "bench/RawDb.h"
#include "bench/Report.h"
#include "bench/Timings.h"
#include "core/DateModel.h"
#include "core/InstallSettings.h"
#include "platform/sys/InstanceLock.h"
#include "bookkeeping/SeqUndoFrm.h"
#include "core/CurrentUser.h"
#include "core/AttachComboBox.h"

namespace bench {

namespace {

// CLOCK_MONOTONIC is shared by the processes of one machine, so a child's stamp minus the parent's
// start is a true duration, and setting the system time does not disturb it.
long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Prints one "name nanoseconds" line that runChild splits at the space, so what must not contain
// one. The flush is needed because stdout is a pipe here and std::_Exit, which ends the child,
// does not write out stdio's buffers.
void stamp(const char* what) {
    std::printf("%s %lld\n", what, nowNs());
    std::fflush(stdout);
}

// Watches the windows being shown: the login (answered with the member's
// empty password) and the main window, or the minimal program's dialog.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(bool minimal) : minimal_(minimal) {}

protected:
    // Installed on the application, so it sees an event before the receiving widget handles it:
    // the stamps mark the start of the Show handling, not the finished painting. It returns false
    // so that the event still reaches its window.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        if (minimal_) {
            if (qobject_cast<QDialog*>(o)) {
                stamp("shown");
                std::_Exit(0);
            }
            return false;
        }
        if (auto* login = qobject_cast<TPasswdCon*>(o)) {
            stamp("login");
            // Runs once the event loop is back, after the login has handled its Show event; login
            // as the context object drops the call if the window is gone by then.
            QTimer::singleShot(0, login, [login] {
                login->CBOperator->setCurrentIndex(
                    login->CBOperator->Data().indexOf(QStringLiteral("100000")));
                login->EPasswd->clear();
                stamp("ok");
                login->BOKClick();
            });
        } else if (qobject_cast<TMainFrom*>(o)) {
            stamp("main");
            std::_Exit(0);  // no exit copy, no teardown: the parent only reads the stamps
        }
        return false;
    }

private:
    bool minimal_;
};

// Monotonic nanoseconds. A field stays 0 when the child never printed that stamp, which is how
// TimeStartup notices a failed start.
struct Stamps {
    long long start = 0, login = 0, ok = 0, main = 0, shown = 0, opened = 0;
};

Stamps runChild(const QString& mode, const QString& folder) {
    QProcess p;
    p.setProgram(QStringLiteral("/proc/self/exe"));
    p.setArguments({QStringLiteral("--startup-child"), mode, folder});
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Stamps s;
    // Taken before the process is created, so that loading the binary and its libraries counts as
    // start-up.
    s.start = nowNs();
    p.start();
    if (!p.waitForFinished(60000)) Die(QStringLiteral("the start-up child did not end"));
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // Skips the empty piece after the last newline and other output that is not a pair, for
        // example a library's message of several words.
        if (f.size() != 2) continue;
        const long long v = f[1].toLongLong();
        if (f[0] == "login") s.login = v;
        if (f[0] == "ok") s.ok = v;
        if (f[0] == "main") s.main = v;
        if (f[0] == "shown") s.shown = v;
        if (f[0] == "opened") s.opened = v;
    }
    return s;
}

}  // namespace

// argv[1] is the flag itself, hence at least four entries. With a good start this function does
// not return: ShowWatch ends the process from inside the event loop. Return value 2 stands for
// missing arguments, 1 for a program that did not get to its main window.
int StartupChild(int argc, char** argv) {
    if (argc < 4) return 2;
    const bool withFiles = qstrcmp(argv[2], "minimal-files") == 0;
    const bool minimal = withFiles || qstrcmp(argv[2], "minimal") == 0;
    const QString folder = QString::fromLocal8Bit(argv[3]);
    QApplication app(argc, argv);
    ShowWatch watch(minimal);
    // Has to be in place before the first window is shown, otherwise that Show event would go by
    // unseen and the child would run on until the parent's time limit.
    app.installEventFilter(&watch);
    if (withFiles) {
        // The files' own cost at launch: both opened and checked, raw.
        InstallSettings settings;
        QString password, err;
        if (!EnsureInstallSettings(folder + QStringLiteral("/"), settings, err) ||
            !DatabasePassword(settings, password, err))
            Die(err);
        OpenAndCheck(folder + QStringLiteral("/data/Ledgora.mdb"), password);
        OpenAndCheck(folder + QStringLiteral("/data/QuvanAll.mdb"), password);
    }
    if (minimal) {
        QDialog d;
        d.setWindowTitle(QStringLiteral("提示"));
        d.resize(300, 200);
        return d.exec();
    }
    // main()'s steps, with the program folder named.
    InstanceLock lock;
    std::unique_ptr<TQvModel> model;
    if (PrepareLaunch(folder, lock, model,
                      QStringLiteral("ledgora-bench-%1").arg(QCoreApplication::applicationPid())) !=
        LaunchResult::Ready) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    stamp("opened");
    RunMainWindow(app);
    std::fprintf(stderr, "the main window was not shown\n");
    return 1;
}

void TimeStartup(Book& book, const Size& size) {
    Samples toLogin, toMain, minimal, toOpened;
    // A statReps of 30 gives 15 rounds, one of 6 gives the minimum of 5. Round -1 runs before them
    // as a warm-up: its starts must succeed as well, but their times are dropped.
    const int reps = std::max(5, size.statReps / 2);
    for (int rep = -1; rep < reps; ++rep) {
        auto o = [&] {
            const Stamps s = runChild(QStringLiteral("program"), book.folder());
            if (!s.login || !s.ok || !s.main) Die(QStringLiteral("the program's start-up failed"));
            if (rep >= 0) {
                toLogin.add(double(s.login - s.start) / 1e6);
                toOpened.add(double(s.opened - s.start) / 1e6);
                // Counted from the click's stamp, so neither the process start nor the login's own
                // display is in it. A click at 400000000 and a main window at 650000000 give 250
                // ms.
                toMain.add(double(s.main - s.ok) / 1e6);
            }
        };
        auto f = [&] {
            const Stamps s = runChild(QStringLiteral("minimal"), book.folder());
            if (!s.shown) Die(QStringLiteral("the minimal program showed nothing"));
            if (rep >= 0) minimal.add(double(s.shown - s.start) / 1e6);
        };
        Alternate(rep, o, f);
    }
    // For comparison: the minimal program that also opens and checks both
    // databases raw before it shows its dialog.
    Samples withFiles;
    // No warm-up round here: the loop above has just run the program on the same folder, and each
    // sample of this loop counts.
    for (int rep = 0; rep < reps; ++rep) {
        const Stamps s = runChild(QStringLiteral("minimal-files"), book.folder());
        if (!s.shown) Die(QStringLiteral("the minimal program with files showed nothing"));
        withFiles.add(double(s.shown - s.start) / 1e6);
    }
    AddLine(QStringLiteral("start-up: to the login window"), size.name, toLogin, minimal, 1.5);
    AddLine(QStringLiteral("  part: to both databases open"), size.name, toOpened, {}, 0);
    AddLine(QStringLiteral("  info: against minimal + files raw"), size.name, toLogin, withFiles,
            0);
    AddLine(QStringLiteral("start-up: login 确定 to main window"), size.name, toMain, minimal, 0);
}

// ---- Memory

int MemoryChild(int argc, char** argv) {
    if (argc < 3) return 2;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QApplication app(argc, argv);
    InstanceLock lock;
    std::unique_ptr<TQvModel> model;
    if (PrepareLaunch(folder, lock, model,
                      QStringLiteral("ledgora-bench-%1").arg(QCoreApplication::applicationPid())) !=
        LaunchResult::Ready)
        return 1;
    CurrentUserId = QStringLiteral("100000");
    // Read with the data module open but before the form is built, so that held minus before is
    // the cost of the window and its list.
    std::printf("before %.1f\n", CurrentRssMb());
    auto form = std::make_unique<TSeqUndoForm>();
    form->resize(1000, 700);
    form->show();
    form->DTBeginDate->setDate(QDate::fromString(QString::fromLatin1(kFirstDay), Qt::ISODate));
    form->DTEndDate->setDate(QDate::fromString(QString::fromLatin1(kLastDay), Qt::ISODate));
    // Lets the show and the date changes take effect before the query starts. The second call,
    // after the query, lets the window display the rows, so that "held" includes this.
    QCoreApplication::processEvents();
    form->SpSelectClick();
    QCoreApplication::processEvents();
    std::printf("rows %d\n", model->DsUndoPaymentSeq.rowCount());
    std::printf("held %.1f\n", CurrentRssMb());
    std::printf("peak %.1f\n", PeakRssMb());
    std::fflush(stdout);
    std::_Exit(0);
}

MemoryFigures MeasureMemory(Book& book) {
    QProcess p;
    p.setProgram(QStringLiteral("/proc/self/exe"));
    p.setArguments({QStringLiteral("--memory-child"), book.folder()});
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    if (!p.waitForFinished(120000)) Die(QStringLiteral("the memory child did not end"));
    MemoryFigures m;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 2) continue;
        if (f[0] == "before") m.before = f[1].toDouble();
        if (f[0] == "held") m.held = f[1].toDouble();
        if (f[0] == "peak") m.peak = f[1].toDouble();
        if (f[0] == "rows") m.rows = f[1].toInt();
    }
    // Zero stands both for a missing "rows" line, as after a child that failed early, and for an
    // empty list; the sizes would say nothing about a held list in either case.
    if (m.rows == 0) Die(QStringLiteral("the memory child listed nothing"));
    return m;
}

}  // namespace bench
