#include "platform/sys/IniFile.h"

#include <QFile>
#include <QList>

#include <cerrno>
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
    bool gbk = false;       // code page 936, else UTF-8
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
    // Without the mark, UTF-8 only when no GBK text could look like it, or
    // when it cannot be GBK at all.
    ini.gbk = ini.bom ? !IsValidUtf8(data)
                      : !IsThreeByteUtf8(data) && !(IsValidUtf8(data) && !IsValidGbk(data));
    // UTF-8 of that last kind is written back with the mark, so that it stays
    // UTF-8 whichever of its lines change.
    if (!ini.gbk && !IsThreeByteUtf8(data))
        ini.bom = true;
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

// A new line in the file's own encoding; false when it cannot hold the text,
// which is then added to refused.
bool Encode(IniText& ini, const QString& line, QByteArray& out, QString& refused)
{
    if (!ini.gbk) {
        out = line.toUtf8();
        // A character of another length would make the file read as GBK next
        // time; the mark keeps it UTF-8.
        if (!IsThreeByteUtf8(out))
            ini.bom = true;
        return true;
    }
    if (ToGbkExact(line, out))
        return true;
    refused += line;
    return false;
}

bool Insert(IniText& ini, qsizetype at, const QString& line, QString& refused)
{
    QByteArray bytes;
    if (!Encode(ini, line, bytes, refused))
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

namespace {

bool NamesFit(const QString& sec, const QList<IniValue>& values)
{
    if (sec.isEmpty() || Breaks(sec) || sec.contains(QLatin1Char(']')))
        return false;
    for (const IniValue& v : values) {
        const QString name = v.key.trimmed();
        if (name.isEmpty() || Breaks(name) || Breaks(v.value) || name.contains(QLatin1Char('=')) ||
            name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char(';')))
            return false;
    }
    return true;
}

// Sets one key in memory; false when the file's encoding cannot hold the line.
bool SetKey(IniText& ini, const QString& sec, const QString& name, const QString& value,
            QString& refused)
{
    const qsizetype s = FindSection(ini, sec);
    if (s < 0) {
        qsizetype n = ini.lines.size();
        if (n > 0 && !ini.lines.back().trimmed().isEmpty() && !Insert(ini, n++, QString(), refused))
            return false;
        return Insert(ini, n, QLatin1Char('[') + sec + QLatin1Char(']'), refused) &&
               Insert(ini, n + 1, name + QLatin1Char('=') + value, refused);
    }
    qsizetype last = s;  // last non-blank line of the section
    QString k, v;
    for (qsizetype i = s + 1; i < ini.lines.size(); ++i) {
        if (IsSection(ini.lines[i]))
            break;
        if (KeyOf(ini.lines[i], k, v) && Same(k, name)) {
            const QString line = k + QLatin1Char('=') + value;  // keep the file's spelling
            QByteArray bytes;
            if (!Encode(ini, line, bytes, refused))
                return false;
            ini.raw[i] = bytes;
            ini.lines[i] = line;
            return true;
        }
        if (!ini.lines[i].trimmed().isEmpty())
            last = i;
    }
    return Insert(ini, last + 1, name + QLatin1Char('=') + value, refused);
}

// Every key set in memory, or false with the characters the encoding cannot
// hold (all of them, not only the first line's) in notHeld.
bool SetKeys(IniText& ini, const QString& sec, const QList<IniValue>& values, QString& notHeld)
{
    QString refused;
    for (const IniValue& v : values)
        SetKey(ini, sec, v.key.trimmed(), v.value, refused);
    notHeld = NotInGbk(refused);
    return refused.isEmpty();
}

QByteArray Bytes(const IniText& ini)
{
    QByteArray data = ini.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (qsizetype i = 0; i < ini.raw.size(); ++i) {
        data += ini.raw[i];
        if (ini.cr[i])
            data += '\r';
        // A file without a final line break keeps it so, unless lines came after.
        if (i + 1 < ini.raw.size() || ini.finalBreak)
            data += '\n';
    }
    return data;
}

}  // namespace

bool IniWrite(const QString& file, const QString& section, const QString& key, const QString& value)
{
    return IniWriteAll(file, section, {{key, value}});
}

bool IniWriteAll(const QString& file, const QString& section, const QList<IniValue>& values,
                 QString* notHeld)
{
    if (notHeld)
        notHeld->clear();
    const QString sec = section.trimmed();
    if (!NamesFit(sec, values))
        return false;

    IniText ini;
    if (!Load(file, ini))
        return false;
    QString missing;
    if (!SetKeys(ini, sec, values, missing)) {
        if (notHeld)
            *notHeld = missing;
        return false;
    }

    struct stat st;
    const QByteArray path = QFile::encodeName(file);
    const unsigned mode = ::stat(path.constData(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    return WriteFileSafe(file, Bytes(ini), mode, false) == 0;
}

int IniCreate(const QString& file, const QString& section, const QList<IniValue>& values)
{
    const QString sec = section.trimmed();
    if (!NamesFit(sec, values))
        return EINVAL;
    IniText ini;  // UTF-8, as every new file, which holds any text
    QString missing;
    SetKeys(ini, sec, values, missing);
    return WriteFileSafe(file, Bytes(ini), NewFileMode(), true);
}
