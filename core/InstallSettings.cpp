/*
 * Keeps an installation's DES key and enciphered database password in a small name=value file and
 * rolls back a password change that was cut off. EnsureInstallSettings creates the file if absent,
 * then goes through LoadInstallSettings, which runs UndoInterruptedRekey before it reads anything.
 * The journal has to be written before the first database file is replaced and removed after the
 * last, since its presence alone marks a change as unfinished. Failures come back as false with a
 * message in error.
 */
#include "core/InstallSettings.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/random.h>
#include <sys/stat.h>

#include "core/Des.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"

namespace {

const char* const kKeyName = "DesKey";
const char* const kPasswordName = "DbPassword";

bool IsDesKey(const QString& s)
{
    if (s.size() != 5)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return false;
    return true;
}

// 16 hex digits are 8 bytes, one DES block. Lower-case digits are refused.
bool IsBlockHex(const QString& s)
{
    if (s.size() != 16)
        return false;
    for (QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}

// count characters drawn uniformly from alphabet (rejection keeps the draw unbiased).
bool RandomText(const char* alphabet, int count, QString& out, QString& error)
{
    const unsigned n = static_cast<unsigned>(std::strlen(alphabet));
    // The largest multiple of n that fits in a byte's 256 values. For 26 letters it is 9 * 26 =
    // 234: bytes 234 to 255 are dropped, because their remainders 0 to 21 would make the first 22
    // letters likelier.
    const unsigned limit = 256 / n * n;
    out.clear();
    unsigned char buf[64];
    while (out.size() < count) {
        const ssize_t got = getrandom(buf, sizeof buf, 0);
        if (got < 0) {
            // A signal broke off the call before any bytes came; that is no failure, so it is
            // tried again.
            if (errno == EINTR)
                continue;
            error = QStringLiteral("无法生成安装设置：") + SystemErrorText(errno);
            return false;
        }
        for (ssize_t i = 0; i < got && out.size() < count; ++i)
            if (buf[i] < limit)
                out.append(QLatin1Char(alphabet[buf[i] % n]));
    }
    std::memset(buf, 0, sizeof buf);
    return true;
}

bool Generate(InstallSettings& s, QString& error)
{
    QString password;
    if (!RandomText("abcdefghijklmnopqrstuvwxyz", 5, s.desKey, error) ||
        !RandomText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 8,
                    password, error))
        return false;
    return EncryptToHex(password, s.desKey, s.dbPasswordHex, error);
}

QString FilePath(const QString& folder)
{
    return QDir(folder).filePath(InstallSettingsFileName());
}

InstallSettings& Current()
{
    // Empty until SetCurrentInstallSettings fills it. Callers of CurrentInstallSettings hold a
    // reference to this one object, so they see a later change too.
    static InstallSettings settings;
    return settings;
}

}  // namespace

QString InstallSettingsFileName()
{
    return QStringLiteral("Ledgora.key");
}

bool LoadInstallSettings(const QString& folder, InstallSettings& out, QString& error)
{
    // This must come before the read: after a cut-off change the settings file and the database
    // files may belong to different passwords.
    if (!UndoInterruptedRekey(folder, error))
        return false;
    const QString path = FilePath(folder);
    QFile f(path);
    if (!f.exists()) {
        error = QStringLiteral("安装设置文件不存在：") + path;
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取安装设置文件：") + path + QStringLiteral("，") +
                f.errorString();
        return false;
    }
    InstallSettings s;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf('=');
        // Blank lines and others without '=' are passed over. If a name occurs twice, the later
        // line wins.
        if (eq < 0)
            continue;
        const QByteArray name = line.left(eq).trimmed();
        const QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        if (name == kKeyName)
            s.desKey = value;
        else if (name == kPasswordName)
            s.dbPasswordHex = value;
    }
    // Checked before out is assigned, so the caller's settings stay as they were when the file is
    // malformed.
    if (!IsDesKey(s.desKey) || !IsBlockHex(s.dbPasswordHex)) {
        error = QStringLiteral("安装设置文件内容不正确：") + path;
        return false;
    }
    out = s;
    return true;
}

bool EnsureInstallSettings(const QString& folder, InstallSettings& out, QString& error)
{
    const QString path = FilePath(folder);
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat looks at the name itself, so even a symbolic link whose target is gone counts as
    // present and no new key is generated.
    if (lstat(native.constData(), &st) != 0) {
        InstallSettings fresh;
        if (!Generate(fresh, error))
            return false;
        const QByteArray data = QByteArray(kKeyName) + '=' + fresh.desKey.toLatin1() + '\n' +
                                kPasswordName + '=' + fresh.dbPasswordHex.toLatin1() + '\n';
        // Never replaces: a file that appeared meanwhile wins.
        const int err = WriteFileSafe(path, data, 0600, true);
        if (err != 0 && err != EEXIST) {
            error = QStringLiteral("无法写入安装设置文件：") + path + QStringLiteral("，") +
                    SystemErrorText(err);
            return false;
        }
    }
    // Even fresh settings are read back from disk. If another process created the file first
    // (EEXIST), the caller thus gets that file's key and not the one generated here.
    return LoadInstallSettings(folder, out, error);
}

bool SaveInstallSettings(const QString& folder, const InstallSettings& s, QString& error)
{
    const QString path = FilePath(folder);
    // The same check as on loading, so settings that LoadInstallSettings would refuse do not
    // replace a usable file.
    if (!IsDesKey(s.desKey) || !IsBlockHex(s.dbPasswordHex)) {
        error = QStringLiteral("安装设置文件内容不正确：") + path;
        return false;
    }
    const QByteArray data = QByteArray(kKeyName) + '=' + s.desKey.toLatin1() + '\n' +
                            kPasswordName + '=' + s.dbPasswordHex.toLatin1() + '\n';
    const int err = WriteFileSafe(path, data, 0600, false);
    if (err != 0) {
        error = QStringLiteral("无法写入安装设置文件：") + path + QStringLiteral("，") +
                SystemErrorText(err);
        return false;
    }
    return true;
}

namespace {

QString JournalPath(const QString& folder)
{
    return FilePath(folder) + QStringLiteral(".rekey");
}

QByteArray SettingsText(const InstallSettings& s)
{
    return QByteArray(kKeyName) + '=' + s.desKey.toLatin1() + '\n' + kPasswordName + '=' +
           s.dbPasswordHex.toLatin1() + '\n';
}

// A journal names the files of its own folder relatively; any other name
// (an older journal's absolute path, perhaps of a copied installation's
// original) is not this installation's to change.
bool InsideFolder(const QString& name)
{
    // Cleaning comes first so that ".." inside a name shows up in front: "a/../../b" becomes
    // "../b" and is refused, while "a/../b" becomes "b" and is accepted.
    const QString clean = QDir::cleanPath(name);
    return !clean.isEmpty() && QDir::isRelativePath(clean) && clean != QLatin1String("..") &&
           !clean.startsWith(QLatin1String("../"));
}

bool RenameOver(const QString& from, const QString& to)
{
    // rename replaces an existing target in one step, whereas QFile::rename refuses when the
    // target exists.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) ==
           0;
}

}  // namespace

QString RekeyOldSuffix()
{
    return QStringLiteral(".rekey-old");
}

QString RekeyNewSuffix()
{
    return QStringLiteral(".rekey-new");
}

bool WriteRekeyJournal(const QString& folder, const InstallSettings& old, const QStringList& files,
                       QString& error)
{
    const QDir dir(folder);
    QByteArray data = SettingsText(old);
    for (const QString& f : files) {
        // A file outside the folder gives a path starting with "..", and is then written under the
        // name the caller passed.
        const QString rel = dir.relativeFilePath(f);
        data += "File=" + (rel.startsWith(QLatin1String("..")) ? f : rel).toUtf8() + '\n';
    }
    // Unlike SaveInstallSettings this passes true, not to replace: a journal already there holds
    // the old settings of an unfinished change, and overwriting it would lose them.
    const int err = WriteFileSafe(JournalPath(folder), data, 0600, true);
    if (err != 0) {
        error = QStringLiteral("无法写入安装设置文件：") + JournalPath(folder) +
                QStringLiteral("，") + SystemErrorText(err);
        return false;
    }
    return true;
}

bool RemoveRekeyJournal(const QString& folder, QString& error)
{
    const QString path = JournalPath(folder);
    NoteFileChange("remove", path);
    // A journal that is already gone counts as removed.
    if (std::remove(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        error = SystemErrorText(errno) + QStringLiteral("：") + path;
        return false;
    }
    return true;
}

bool UndoInterruptedRekey(const QString& folder, QString& error)
{
    QFile journal(JournalPath(folder));
    // No journal is the ordinary case: no change was under way.
    if (!journal.exists())
        return true;
    if (!journal.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取安装设置文件：") + journal.fileName();
        return false;
    }
    InstallSettings old;
    QStringList files;
    const QDir dir(folder);
    for (QByteArray line : journal.readAll().split('\n')) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (name == kKeyName)
            old.desKey = value;
        else if (name == kPasswordName)
            old.dbPasswordHex = value;
        else if (name == "File" && InsideFolder(value))
            files << dir.absoluteFilePath(value);
    }
    journal.close();
    // Checked before any file is touched, so a malformed journal stops the undo with the database
    // files as they are.
    if (!IsDesKey(old.desKey) || !IsBlockHex(old.dbPasswordHex)) {
        error = QStringLiteral("安装设置文件内容不正确：") + journal.fileName();
        return false;
    }
    // A file whose old form still waits beside it gets it back; one whose
    // rename never happened is still the old file.
    for (const QString& f : files) {
        const QString kept = f + RekeyOldSuffix();
        // The rename uses up the old form. If a later file fails and the undo runs again, files
        // already restored have none left and are not touched twice.
        if (QFile::exists(kept) && !RenameOver(kept, f)) {
            error = SystemErrorText(errno) + QStringLiteral("：") + f;
            return false;
        }
        QFile::remove(f + RekeyNewSuffix());
    }
    // Settings follow the files, and the journal goes last. An undo that is itself cut off still
    // finds its journal at the next load and starts over.
    if (!SaveInstallSettings(folder, old, error))
        return false;
    return RemoveRekeyJournal(folder, error);
}

bool DatabasePassword(const InstallSettings& s, QString& password, QString& error)
{
    return DecryptFromHex(s.dbPasswordHex, s.desKey, password, error);
}

const InstallSettings& CurrentInstallSettings()
{
    return Current();
}

void SetCurrentInstallSettings(const InstallSettings& s)
{
    Current() = s;
}
