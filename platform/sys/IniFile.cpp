#include "platform/sys/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

struct IniText {
    QStringList lines;
    bool crlf = false;
    bool bom = false;
};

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
    ini.lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    if (!ini.lines.isEmpty() && ini.lines.back().isEmpty())
        ini.lines.removeLast();  // the file's final line break
    for (QString& line : ini.lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
            ini.crlf = true;
        }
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
        if (!ini.lines.isEmpty() && !ini.lines.back().trimmed().isEmpty())
            ini.lines.append(QString());
        ini.lines.append(QLatin1Char('[') + sec + QLatin1Char(']'));
        ini.lines.append(name + QLatin1Char('=') + value);
    } else {
        qsizetype last = s;  // last non-blank line of the section
        bool replaced = false;
        QString k, v;
        for (qsizetype i = s + 1; i < ini.lines.size(); ++i) {
            if (IsSection(ini.lines[i]))
                break;
            if (KeyOf(ini.lines[i], k, v) && Same(k, name)) {
                ini.lines[i] = k + QLatin1Char('=') + value;  // keep the file's spelling
                replaced = true;
                break;
            }
            if (!ini.lines[i].trimmed().isEmpty())
                last = i;
        }
        if (!replaced)
            ini.lines.insert(last + 1, name + QLatin1Char('=') + value);
    }

    const QString eol = ini.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QByteArray data = ini.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QString& line : ini.lines)
        data += (line + eol).toUtf8();

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
