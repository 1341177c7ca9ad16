/*
 * Collects pairs of sample sets during a run and prints them at the end as one table with medians,
 * spread, ratio and verdict. Lines gather in one list for the whole process and appear in the
 * order they were added. Two further functions read the memory use of the process from /proc.
 */
#include "bench/Report.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>

namespace bench {

namespace {

// Holds its own copies of the samples, so the caller's may go out of scope before printing.
struct Line {
    QString name;
    QString size;
    Samples ours;
    Samples floor;
    double target;
};

std::vector<Line>& lines() {
    static std::vector<Line> l;
    return l;
}

QString spread(const Samples& s) {
    return QStringLiteral("%1 (%2..%3)")
        .arg(s.median(), 0, 'f', 2)
        .arg(s.p10(), 0, 'f', 2)
        .arg(s.p90(), 0, 'f', 2);
}

}  // namespace

void AddLine(const QString& name, const char* size, const Samples& ours, const Samples& floor,
             double target) {
    lines().push_back({name, QString::fromLatin1(size), ours, floor, target});
}

void PrintLines() {
    std::printf("%-38s %-10s %5s  %-28s %-28s %6s  %s\n", "measurement", "size", "reps",
                "ours ms median (p10..p90)", "floor ms median (p10..p90)", "ratio", "target");
    for (const Line& l : lines()) {
        // A floor median of 0 gives ratio 0 instead of a division by zero. The verdict uses the
        // unrounded ratio: 1.504 against 1.5 prints as 1.50 and MISSED.
        const double ratio = l.floor.median() > 0 ? l.ours.median() / l.floor.median() : 0;
        QString target = QStringLiteral("-");
        if (l.target > 0)
            target = QStringLiteral("<= %1 %2")
                         .arg(l.target, 0, 'f', 1)
                         .arg(ratio <= l.target ? QStringLiteral("ok") : QStringLiteral("MISSED"));
        const QString floorText = l.floor.empty() ? QStringLiteral("-") : spread(l.floor);
        const QString ratioText =
            l.floor.empty() ? QStringLiteral("-") : QString::number(ratio, 'f', 2);
        std::printf("%-38s %-10s %5d  %-28s %-28s %6s  %s\n", l.name.toUtf8().constData(),
                    l.size.toUtf8().constData(), l.ours.count(),
                    spread(l.ours).toUtf8().constData(), floorText.toUtf8().constData(),
                    ratioText.toUtf8().constData(), target.toUtf8().constData());
    }
}

double PeakRssMb() {
    // VmHWM, not ru_maxrss: a process started by fork and exec inherits its
    // parent's ru_maxrss.
    QFile f(QStringLiteral("/proc/self/status"));
    // The value is in kB: a line with 51200 kB gives 50. The code below is reached only if the
    // file or the line is absent.
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024.0;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

double CurrentRssMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() < 2) return 0;
    // The second field counts resident pages: 25600 pages of 4096 bytes give 100 MB.
    return double(parts[1].toLongLong()) * double(getpagesize()) / (1024.0 * 1024.0);
}

}  // namespace bench
