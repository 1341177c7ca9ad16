#include "platform/sys/IniFile.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>

#include "platform/sys/FileCopy.h"
#include "platform/sys/Gbk.h"

namespace {

// The file as its byte lines (line break and a final '\r' not included), so
// that a write changes the one line it means and no other byte.
struct IniText {
    QList<QByteArray> raw;  // as in the file, without '\r'
    QList<bool> cr;         // the line ended in "\r\n"
    QStringList lines;      // decoded
    bool crlf = false;      // any line ended in "\r\n"
    bool gbk = false;       // not UTF-8: code page 936
    bool bom = false;
    bool finalBreak = true;  // the last line ended in a line break
};

QString Decode(const IniText& ini, const QByteArray& line)
{
    return ini.gbk ? FromGbk(line) : QString::fromUtf8(line);
}

// False only when an existing file cannot be read; a missing file is empty.
bool Load(const QString& file, IniText& ini)
{
    QFile f(file);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    if (data.startsWith("\xEF\xBB\xBF")) {
        ini.bom = true;
        data.remove(0, 3);
    }
    ini.gbk = !IsValidUtf8(data);
    if (data.isEmpty())
        return true;
    ini.finalBreak = data.endsWith('\n');
    ini.raw = data.split('\n');
    if (ini.finalBreak)
        ini.raw.removeLast();
    for (QByteArray& line : ini.raw) {
        const bool cr = line.endsWith('\r');
        if (cr) {
            line.chop(1);
            ini.crlf = true;
        }
        ini.cr.append(cr);
        ini.lines.append(Decode(ini, line));
    }
    return true;
}

// True for a "[name]" line, with its name.
bool SectionOf(const QString& line, QString& name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    qsizetype end = t.indexOf(QLatin1Char(']'));
    if (end < 0)
        end = t.size();
    name = t.mid(1, end - 1).trimmed();
    return true;
}

bool IsSection(const QString& line)
{
    QString name;
    return SectionOf(line, name);
}

// Splits a "key=value" line; false for blank lines, comments and section lines.
bool KeyOf(const QString& line, QString& key, QString& value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype FindSection(const IniText& ini, const QString& section)
{
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        QString name;
        if (SectionOf(ini.lines[i], name) && Same(name, section))
            return i;
    }
    return -1;
}

bool Breaks(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// A new line in the file's own encoding; false when it cannot hold the text.
bool Encode(const IniText& ini, const QString& line, QByteArray& out)
{
    if (!ini.gbk) {
        out = line.toUtf8();
        return true;
    }
    return ToGbkExact(line, out);
}

bool Insert(IniText& ini, qsizetype at, const QString& line)
{
    QByteArray bytes;
    if (!Encode(ini, line, bytes))
        return false;
    if (at == ini.raw.size())
        ini.finalBreak = true;  // the former last line needs its break now
    ini.raw.insert(at, bytes);
    ini.cr.insert(at, ini.crlf);
    ini.lines.insert(at, line);
    return true;
}

unsigned NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

QString IniRead(const QString& file, const QString& section, const QString& key,
                const QString& def)
{
    IniText ini;
    if (!Load(file, ini))
        return def;
    const qsizetype s = FindSection(ini, section.trimmed());
    if (s < 0)
        return def;
    QString k, v;
    for (qsizetype i = s + 1; i < ini.lines.size(); ++i) {
        if (IsSection(ini.lines[i]))
            break;
        if (KeyOf(ini.lines[i], k, v) && Same(k, key.trimmed()))
            return v;
    }
    return def;
}

bool IniWrite(const QString& file, const QString& section, const QString& key,
              const QString& value)
{
    const QString sec = section.trimmed();
    const QString name = key.trimmed();
    if (sec.isEmpty() || name.isEmpty() || Breaks(sec) || Breaks(name) || Breaks(value) ||
        sec.contains(QLatin1Char(']')) || name.contains(QLatin1Char('=')) ||
        name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char(';')))
        return false;

    IniText ini;
    if (!Load(file, ini))
        return false;

    const qsizetype s = FindSection(ini, sec);
    if (s < 0) {
        qsizetype n = ini.lines.size();
        if (n > 0 && !ini.lines.back().trimmed().isEmpty() && !Insert(ini, n++, QString()))
            return false;
        if (!Insert(ini, n, QLatin1Char('[') + sec + QLatin1Char(']')) ||
            !Insert(ini, n + 1, name + QLatin1Char('=') + value))
            return false;
    } else {
        qsizetype last = s;  // last non-blank line of the section
        qsizetype found = -1;
        QString k, v;
        for (qsizetype i = s + 1; i < ini.lines.size(); ++i) {
            if (IsSection(ini.lines[i]))
                break;
            if (KeyOf(ini.lines[i], k, v) && Same(k, name)) {
                found = i;
                break;
            }
            if (!ini.lines[i].trimmed().isEmpty())
                last = i;
        }
        if (found >= 0) {
            const QString line = k + QLatin1Char('=') + value;  // keep the file's spelling
            QByteArray bytes;
            if (!Encode(ini, line, bytes))
                return false;
            ini.raw[found] = bytes;
            ini.lines[found] = line;
        } else if (!Insert(ini, last + 1, name + QLatin1Char('=') + value)) {
            return false;
        }
    }

    QByteArray data = ini.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (qsizetype i = 0; i < ini.raw.size(); ++i) {
        data += ini.raw[i];
        if (ini.cr[i])
            data += '\r';
        // A file without a final line break keeps it so, unless lines came after.
        if (i + 1 < ini.raw.size() || ini.finalBreak)
            data += '\n';
    }

    struct stat st;
    const QByteArray path = QFile::encodeName(file);
    const unsigned mode = ::stat(path.constData(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    return WriteFileSafe(file, data, mode, false) == 0;
}
