/*
 * Checks the GBK conversion, INI file, instance lock and file copy helpers by what they leave
 * behind: returned values, bytes on disk, permissions and folder listings. The INI tests build
 * many of their expected bytes with ToGbk, so they lean on the conversion tested before them. The
 * INI and copy fixtures give each test its own temporary folder, and after refused or failed
 * writes the tests compare both the old bytes and the folder's entries, so a leftover temporary
 * file is noticed too. The lock tests steer where lock files go through XDG_RUNTIME_DIR, which a
 * guard object puts back afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/FileCopy.h"
#include "platform/sys/FileHook.h"
#include "platform/sys/Gbk.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/InstanceLock.h"

namespace {

// A file that cannot be opened gives "<missing>", so it is not mistaken for an empty one in a
// comparison.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes the bytes as given, with no line-end translation. A failed ASSERT leaves only this
// helper: the calling test is marked as failed but runs on.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

QStringList Entries(const QString& dir)
{
    // Hidden entries are listed so that a temporary file with a leading dot is seen as well;
    // sorting by name makes the list comparable.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Comparison functions promise only the sign of their result, so it is reduced to -1, 0 or 1
// before two of them are compared.
int Sign(int v) { return (v > 0) - (v < 0); }

// memcmp compares bytes as unsigned, so those from 0x80 up sort after ASCII. When the shared part
// is equal the shorter text comes first: "a" against "ab" gives 1 - 2, so -1.
int ByteOrder(const QByteArray& a, const QByteArray& b)
{
    const int c = std::memcmp(a.constData(), b.constData(),
                              static_cast<size_t>(std::min(a.size(), b.size())));
    return c != 0 ? Sign(c) : Sign(static_cast<int>(a.size() - b.size()));
}

// Sets an environment variable for the scope of a test.
class EnvGuard {
public:
    // A null value unsets the variable for the scope. The old state is saved before the change,
    // and the name is kept as a bare pointer, so it must outlive the guard; the tests pass
    // literals.
    EnvGuard(const char* name, const QByteArray* value) : name_(name)
    {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvGuard()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    // Tells a variable that was unset from one set to nothing, since qgetenv gives an empty array
    // for both.
    bool had_;
    QByteArray old_;
};

}  // namespace

// ---------------------------------------------------------------- GBK

TEST(Gbk, BytesOfTexts)
{
    // The last row passes lengths because a plain literal would end at its NUL: 1 + 3 bytes of
    // UTF-8 become 1 + 2 bytes of GBK. The euro sign is the single byte 0x80 here, not a pair.
    struct Case {
        QString text;
        QByteArray gbk;
    } cases[] = {
        {"", ""},
        {"abc,\\;", "abc,\\;"},
        {QStringLiteral("栎岩"), "\xE8\xDD\xD1\xD2"},
        {QStringLiteral("理财a"), "\xC0\xED\xB2\xC6" "a"},
        {QStringLiteral("€"), "\x80"},
        {QStringLiteral("a😀b"), "a?b"},   // not in GBK: one '?' for the whole pair
        {QStringLiteral("한"), "?"},
        {QString::fromUtf8("\0栎", 4), QByteArray("\0\xE8\xDD", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ToGbk(c.text), c.gbk);
    }
    EXPECT_EQ(FromGbk("\xE8\xDD\xD1\xD2"), QStringLiteral("栎岩"));
    EXPECT_EQ(FromGbk(QByteArray("a\0b", 3)), QString::fromUtf8("a\0b", 3));
}

TEST(Gbk, BadBytesBecomeReplacementCharacters)
{
    const QString r(QChar(0xFFFD));
    // 0xFF starts no pair, so it alone is replaced and the letter after it survives.
    EXPECT_EQ(FromGbk("\xFF" "a"), r + "a");
    EXPECT_EQ(FromGbk("a\xE8"), "a" + r);  // lead byte cut off at the end
    // Decoding resumes right after the bad byte, so D1 D2 is still read as one pair.
    EXPECT_EQ(FromGbk("\xE8\xDD\xFF\xD1\xD2"), QStringLiteral("栎") + r + QStringLiteral("岩"));
}

TEST(Gbk, LongTextsConvertWhole)
{
    QString text;
    // Makes 715 × 3 + 4285 × 6 = 27,855 UTF-16 units. The short pieces shift the offsets of the
    // others, so a conversion done in chunks would have to carry split characters over its edges.
    for (int i = 0; i < 5000; ++i)
        text += (i % 7 == 0) ? QStringLiteral("😀x") : QStringLiteral("栎岩家庭理财");
    const QByteArray gbk = ToGbk(text);
    QString expected = text;
    // The emoji is lost on the way to GBK, so the round trip is expected to return a question mark
    // in its place.
    expected.replace(QStringLiteral("😀"), QStringLiteral("?"));
    EXPECT_EQ(FromGbk(gbk), expected);
}

TEST(Gbk, CompareFollowsGbkBytes)
{
    // Pinyin order of common words in GBK: bei < shang < tian.
    EXPECT_LT(CompareGbk(QStringLiteral("北京"), QStringLiteral("上海")), 0);
    // The first bytes decide: 北 starts with B1, 上 with C9 and 天 with CC.
    EXPECT_LT(CompareGbk(QStringLiteral("上海"), QStringLiteral("天津")), 0);
    EXPECT_GT(CompareGbk(QStringLiteral("天津"), QStringLiteral("北京")), 0);

    // Every pair agrees with comparing the GBK bytes, whatever path decides it.
    const QString words[] = {
        "",
        "a",
        "B",
        "ab",
        "a,b",
        "10",
        "2",
        QStringLiteral("工资"),
        QStringLiteral("工资收入"),
        QStringLiteral("工商银行"),
        QStringLiteral("a工资"),
        QStringLiteral("a资"),
        QStringLiteral("€"),
        QStringLiteral("ÿ"),
        QStringLiteral("啊"),
        QStringLiteral("阿"),
        QStringLiteral("x😀"),
        QStringLiteral("x😁"),
        QStringLiteral("x?"),
        QStringLiteral("x?a"),
    };
    // Each word also meets itself and both orders are tried. The two emoji words and "x?" must
    // compare equal, although their UTF-16 differs, because all three become the bytes "x?".
    for (const QString& a : words)
        for (const QString& b : words) {
            SCOPED_TRACE((a + " | " + b).toStdString());
            EXPECT_EQ(Sign(CompareGbk(a, b)), ByteOrder(ToGbk(a), ToGbk(b)));
        }
}

// ---------------------------------------------------------------- INI

class Ini : public ::testing::Test {
protected:
    // A new folder for each test, removed with the fixture; the INI file does not exist until a
    // test writes it.
    QTemporaryDir dir;
    QString file() const { return dir.filePath("Quvan.ini"); }
};

TEST_F(Ini, MissingFileSectionOrKeyGiveTheDefault)
{
    EXPECT_EQ(IniRead(file(), "Sys_Login", "LockM", "d"), "d");
    EXPECT_EQ(IniRead(file(), "Sys_Login", "LockM"), "");
    // Each key sits in one section only, so a lookup that ignored sections would find the wrong
    // value instead of giving the default.
    WriteFile(file(), "[Sys_Login]\nLockM=3\n[Other]\nMusic=x\n");
    EXPECT_EQ(IniRead(file(), "DB_key", "ID", "d"), "d");
    EXPECT_EQ(IniRead(file(), "Sys_Login", "Music", "d"), "d");  // only in another section
    EXPECT_EQ(IniRead(file(), "Other", "LockM", "d"), "d");
    EXPECT_EQ(IniRead(file(), "Sys_Login", "LockM", "d"), "3");
    WriteFile(file(), "[Sys_Login]\nLockM=\n");
    EXPECT_EQ(IniRead(file(), "Sys_Login", "LockM", "d"), "");  // present but empty
}

TEST_F(Ini, NamesIgnoreCaseAndBlanksAroundTheEqualsSign)
{
    WriteFile(file(), "; settings\r\n [ Sys_Login ] \r\n  Max_Count = 5 \r\nLastLog=100000\r\n");
    EXPECT_EQ(IniRead(file(), "sys_login", "MAX_COUNT"), "5");
    EXPECT_EQ(IniRead(file(), "SYS_LOGIN", "lastlog"), "100000");
    // Must find the existing line despite the different case, not append a second key. The line is
    // rebuilt as key, equals sign and value, which drops the blanks around them.
    ASSERT_TRUE(IniWrite(file(), "SYS_login", "max_count", "7"));
    EXPECT_EQ(IniRead(file(), "Sys_Login", "Max_Count"), "7");
    // The key keeps the file's spelling and line ends; nothing is added.
    EXPECT_EQ(ReadAll(file()),
              "; settings\r\n [ Sys_Login ] \r\nMax_Count=7\r\nLastLog=100000\r\n");
}

TEST_F(Ini, ValuesSurviveVerbatim)
{
    // These hold characters that INI code often treats specially; QSettings, for one, gives
    // commas, backslashes and "@Variant(" a meaning of their own. Here they must be stored as
    // plain text.
    const QString values[] = {
        "a,b,c",
        "C:\\pic\\home.jpg",
        "\\\\server\\share\\n",
        "/home/u/My Music/song, live.mp3",
        "x=y;z",
        "\"quoted\"",
        "%PATH% $HOME @Variant(0)",
        QStringLiteral("栎岩家庭理财.jpg"),
        "3FA40E8A984D4815",
    };
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        ASSERT_TRUE(IniWrite(file(), "Sys_Login", "Photo", v));
        EXPECT_EQ(IniRead(file(), "Sys_Login", "Photo"), v);
    }
    // Nine writes to one key leave one line: the first made the file and section, and the later
    // ones replaced the value.
    EXPECT_EQ(ReadAll(file()), "[Sys_Login]\nPhoto=3FA40E8A984D4815\n");
}

TEST_F(Ini, WritingKeepsEverythingElse)
{
    // Holds what a parser that rebuilds the file would easily lose: the byte order mark, a
    // comment, a blank line and a line that is no key at all.
    const QByteArray before =
        "\xEF\xBB\xBF; comment, kept\n"
        "[Sys_Login]\n"
        "Max_Count=5\n"
        "LockM=2\n"
        "\n"
        "[DB_key]\n"
        "ID=ABCDEF0123456789\n"
        "odd line without equals\n";
    WriteFile(file(), before);

    ASSERT_TRUE(IniWrite(file(), "Sys_Login", "LockM", "9"));        // replaced in place
    ASSERT_TRUE(IniWrite(file(), "Sys_Login", "Photo", "/p/a,b.jpg"));  // end of its section
    ASSERT_TRUE(IniWrite(file(), "New", "K", "v"));                  // new section at the end
    // Photo lands before the blank line that closes its section, not after it, and the new section
    // brings a blank line of its own.
    EXPECT_EQ(ReadAll(file()),
              "\xEF\xBB\xBF; comment, kept\n"
              "[Sys_Login]\n"
              "Max_Count=5\n"
              "LockM=9\n"
              "Photo=/p/a,b.jpg\n"
              "\n"
              "[DB_key]\n"
              "ID=ABCDEF0123456789\n"
              "odd line without equals\n"
              "\n"
              "[New]\n"
              "K=v\n");
    EXPECT_EQ(IniRead(file(), "DB_key", "ID"), "ABCDEF0123456789");
}

TEST_F(Ini, RewriteKeepsTheFilesPermissions)
{
    WriteFile(file(), "[S]\nk=1\n");
    // 0640 is neither the 0600 of a private temporary file nor the common 0644, so finding it
    // again means the mode was carried over.
    ASSERT_EQ(chmod(QFile::encodeName(file()).constData(), 0640), 0);
    ASSERT_TRUE(IniWrite(file(), "S", "k", "2"));
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Ini, RefusedWritesLeaveTheFileAlone)
{
    ASSERT_TRUE(IniWrite(file(), "Sys_Login", "LockM", "2"));
    const QByteArray before = ReadAll(file());
    // Each of these would change the file's structure when read back. The first value would open a
    // section of its own, key "a=b" with value 1 would read as a = "b=1", a key starting with "["
    // or ";" would look like a header or comment, and "]" would end the section name early.
    struct Case {
        QString section, key, value;
    } cases[] = {
        {"Sys_Login", "LockM", "2\n[DB_key]"},
        {"Sys_Login", "LockM", "2\r"},
        {"Sys_Login", "a=b", "1"},
        {"Sys_Login", "", "1"},
        {"Sys_Login", "[x", "1"},
        {"Sys_Login", ";x", "1"},
        {"a]b", "k", "1"},
        {"", "k", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.section + "/" + c.key + "/" + c.value).toStdString());
        EXPECT_FALSE(IniWrite(file(), c.section, c.key, c.value));
    }
    EXPECT_EQ(ReadAll(file()), before);
    // A write may create the file but not the folders leading to it.
    EXPECT_FALSE(IniWrite(dir.filePath("no/such/folder/Quvan.ini"), "S", "k", "v"));
    EXPECT_EQ(Entries(dir.path()), QStringList{"Quvan.ini"});  // no temporary left over
}

// A file written in code page 936 (as the Parts' texts are) is read as such,
// and writing one key leaves every other byte of it alone.
TEST_F(Ini, CodePage936FileIsReadAsSuchAndKeptByteForByte)
{
    const QByteArray photo = ToGbk(QStringLiteral("/home/u/照片/全家福.jpg"));
    // Mixed in on purpose: blanks around a header and an equals sign, and trailing blanks, all of
    // which must survive a write to another key.
    const QByteArray before = "; " + ToGbk(QStringLiteral("家庭设置")) + "\r\n[Sys_Login]\r\nPhoto=" +
                              photo + "\r\nLastLog=100000\r\n [Other] \r\nx = " +
                              ToGbk(QStringLiteral("值")) + "  \r\n";
    WriteFile(file(), before);
    // Were these bytes valid UTF-8 by chance, the test would no longer show the fallback to code
    // page 936.
    ASSERT_FALSE(IsValidUtf8(before));
    EXPECT_EQ(IniRead(file(), "Sys_Login", "Photo"), QStringLiteral("/home/u/照片/全家福.jpg"));
    EXPECT_EQ(IniRead(file(), "Other", "x"), QStringLiteral("值"));

    ASSERT_TRUE(IniWrite(file(), "Sys_Login", "LastLog", "1"));
    // Built from the old bytes with a single replacement, so the comparison covers the comment and
    // the other section too.
    QByteArray expected = before;
    expected.replace("LastLog=100000", "LastLog=1");
    EXPECT_EQ(ReadAll(file()), expected);

    // New text goes in the file's encoding; a character it cannot hold is refused.
    ASSERT_TRUE(IniWrite(file(), "Sys_Login", "Music", QStringLiteral("/音乐/歌.mp3")));
    expected.replace("LastLog=1\r\n", "LastLog=1\r\nMusic=" + ToGbk(QStringLiteral("/音乐/歌.mp3")) + "\r\n");
    EXPECT_EQ(ReadAll(file()), expected);
    // Refused outright, where ToGbk would have put a question mark into the path; the earlier
    // Music value stays.
    EXPECT_FALSE(IniWrite(file(), "Sys_Login", "Music", QStringLiteral("/music/\U0001F3B5.mp3")));
    EXPECT_EQ(ReadAll(file()), expected);
    EXPECT_EQ(Entries(dir.path()), QStringList{"Quvan.ini"});
}

TEST_F(Ini, UnchangedLinesKeepTheirOwnLineEndsAndTheLastLineItsMissingBreak)
{
    // In order: a replaced line keeps its own CRLF among LF lines; a last line without a break
    // stays that way; a key appended after such a line first gets the missing break; an empty file
    // gets no blank line before the section; the byte order mark stays while the blanks in the
    // line go.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"[S]\nk=1\r\nj=2", "[S]\nk=9\r\nj=2"},
        {"[S]\r\nk=1", "[S]\r\nk=9"},
        {"[S]\nj=2", "[S]\nj=2\nk=9\n"},
        {"", "[S]\nk=9\n"},
        {"\xEF\xBB\xBF[S]\n  k =  1 \n", "\xEF\xBB\xBF[S]\nk=9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        WriteFile(file(), c.before);
        ASSERT_TRUE(IniWrite(file(), "S", "k", "9"));
        EXPECT_EQ(ReadAll(file()), QByteArray(c.after));
    }
}

TEST(Gbk, ThreeByteUtf8IsWhatNoShortGbkTextLooksLike)
{
    // Only ASCII and well-formed three-byte sequences pass, and an empty text does too. U+0800 is
    // the lowest character that needs three bytes. E0 80 80 spells U+0000 in too many bytes, ED A0
    // 80 would be U+D800, and in E4 41 AD the second byte lies outside 80 to BF.
    const struct {
        QByteArray bytes;
        bool three;
    } cases[] = {
        {"", true},
        {"Photo=/a.jpg", true},
        {QStringLiteral("/照片/全家福.jpg").toUtf8(), true},
        {QStringLiteral("\uFFFD\u0800").toUtf8(), true},
        {"\xCD\xBC\xC6\xAC", false},  // GBK 图片, valid UTF-8 of two 2-byte characters
        {"\xC3\xA9", false},          // UTF-8 é
        {"\xF0\x9F\x8E\xB5", false},  // UTF-8 of a character beyond U+FFFF
        {"\xE0\x80\x80", false},      // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xE4\xB8", false},          // cut short
        {"\xE4\xB8\xAD\xE4", false},
        {"\xE4\x41\xAD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(IsThreeByteUtf8(c.bytes), c.three);
    }
    // Chinese of every length in code page 936 that is valid UTF-8 by chance.
    for (const QString& t : {QStringLiteral("/图片/a.jpg"), QStringLiteral("图片"),
                             QStringLiteral("/home/图片/全家福.jpg"), QStringLiteral("背景音乐")}) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_FALSE(IsThreeByteUtf8(ToGbk(t)));
    }
}

TEST(Gbk, ValidGbkRefusesBytesNoCharacterHas)
{
    // C3 A9 is é in UTF-8 but also a proper GBK pair, so being valid GBK does not prove that a
    // text is GBK.
    for (const QByteArray& good : {QByteArray(), QByteArray("a=b"), ToGbk(QStringLiteral("图片")),
                                   QByteArray("\xC3\xA9")})
        EXPECT_TRUE(IsValidGbk(good)) << good.toHex().toStdString();
    // A second byte must be 0x40 or higher, which 2E and 20 are not; E4 at the end has no second
    // byte, and FF cannot start a pair.
    for (const QByteArray& bad : {QByteArray("\xA9."), QByteArray("a\xE4"), QByteArray("\x81 "),
                                  QByteArray("\xFF\xFFx")})
        EXPECT_FALSE(IsValidGbk(bad)) << bad.toHex().toStdString();
}

TEST(Gbk, NotInGbkNamesEachMissingCharacterOnce)
{
    EXPECT_EQ(NotInGbk(QStringLiteral("/图片/a.jpg")), QString());
    // Characters come in order of first appearance. The note U+1F3B5 returns after another one, so
    // dropping only adjacent repeats would not do, and a surrogate pair counts as one character.
    EXPECT_EQ(NotInGbk(QStringLiteral("/사진/사진x\U0001F3B5\U0001F3B6\U0001F3B5.jpg")),
              QStringLiteral("사진\U0001F3B5\U0001F3B6"));
}

// The rule that tells UTF-8 from code page 936, and each file written back in
// the encoding it was read in.
TEST_F(Ini, EncodingIsDecidedByARuleShortGbkTextCannotMeetAndKept)
{
    const QString photo = QStringLiteral("/图片/a.jpg");
    const QString other = QStringLiteral("/图片/照片b.jpg");
    const QByteArray bom = "\xEF\xBB\xBF";
    // The rows show the order of the decision: a byte order mark means UTF-8; without it, text of
    // ASCII and three-byte sequences only is UTF-8; otherwise valid GBK is GBK; what remains is
    // read as UTF-8. That last kind gains the mark when rewritten, even though its new text would
    // pass the three-byte rule.
    const struct {
        const char* what;
        QByteArray before;  // holds Photo=<before value>
        QString read;
        QByteArray written;  // after Photo=other: its bytes
    } cases[] = {
        {"GBK valid as UTF-8 by chance", "[Sys_Login]\r\nPhoto=" + ToGbk(photo) + "\r\n", photo,
         "[Sys_Login]\r\nPhoto=" + ToGbk(other) + "\r\n"},
        {"UTF-8 as this program writes it", "[Sys_Login]\nPhoto=" + photo.toUtf8() + "\n", photo,
         "[Sys_Login]\nPhoto=" + other.toUtf8() + "\n"},
        {"UTF-8 with the mark", bom + "[Sys_Login]\nPhoto=/caf\xC3\xA9.jpg\n",
         QStringLiteral("/café.jpg"), bom + "[Sys_Login]\nPhoto=" + other.toUtf8() + "\n"},
        // Without the mark a 2-byte character is not told from GBK: é's bytes are 茅.
        {"2-byte UTF-8 without the mark", "[Sys_Login]\nPhoto=/caf\xC3\xA9.jpg\n",
         QStringLiteral("/caf茅.jpg"), "[Sys_Login]\nPhoto=" + ToGbk(other) + "\n"},
        // ... unless the bytes are no GBK at all (A9 2E is no GBK character).
        {"mixed UTF-8 that is no GBK", "[Sys_Login]\nPhoto=/\xE4\xB8\xAD\xC3\xA9.jpg\n",
         QStringLiteral("/中é.jpg"), bom + "[Sys_Login]\nPhoto=" + other.toUtf8() + "\n"},
        {"ASCII only", "[Sys_Login]\nPhoto=/a.jpg\n", "/a.jpg",
         "[Sys_Login]\nPhoto=" + other.toUtf8() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file(), c.before);
        EXPECT_EQ(IniRead(file(), "Sys_Login", "Photo"), c.read);
        ASSERT_TRUE(IniWrite(file(), "Sys_Login", "Photo", other));
        EXPECT_EQ(ReadAll(file()), c.written);
        // Reading again proves that the file just written is still recognised as the encoding it
        // was written in.
        EXPECT_EQ(IniRead(file(), "Sys_Login", "Photo"), other);
    }
}

// A character of another length than Chinese's in a UTF-8 file without the
// mark: the mark goes in, so the file is still read as UTF-8.
TEST_F(Ini, UnusualCharacterInAUtf8FileKeepsItReadAsUtf8)
{
    // Three starting points: no file, a file of ASCII only, and UTF-8 that is recognised by its
    // three-byte characters.
    for (const QByteArray& before : {QByteArray(), QByteArray("[Sys_Login]\nLockM=2\n"),
                                     QStringLiteral("[Sys_Login]\nPhoto=/照片.jpg\n").toUtf8()}) {
        SCOPED_TRACE(before.toStdString());
        // The file from the round before is still there, and the first case needs it to be
        // missing.
        QFile::remove(file());
        if (!before.isEmpty())
            WriteFile(file(), before);
        // In UTF-8, é and Ω take two bytes and the note four, so this text fails the three-byte
        // rule and could be taken for GBK without the mark.
        const QString music = QStringLiteral("/Musik/Café \U0001F3B5 Ω.mp3");
        ASSERT_TRUE(IniWrite(file(), "Sys_Login", "Music", music));
        EXPECT_TRUE(ReadAll(file()).startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(ReadAll(file()).contains(music.toUtf8()));
        EXPECT_EQ(IniRead(file(), "Sys_Login", "Music"), music);
        if (!before.isEmpty()) {
            // The lines after the section header. The new key is added behind them, so they must
            // still appear as one unbroken run.
            const QByteArray kept = before.mid(before.indexOf('\n') + 1);
            EXPECT_TRUE(ReadAll(file()).contains(kept)) << "other lines keep their bytes";
        }
    }
}

TEST_F(Ini, SeveralKeysAreWrittenAllOrNone)
{
    const QByteArray before =
        "[Sys_Login]\r\nMax_Count=5\r\nPhoto=" + ToGbk(QStringLiteral("/图片/a.jpg")) +
        "\r\n[Other]\r\nx=1\r\n";
    WriteFile(file(), before);
    // The first two values could be written on their own; the last two hold characters GBK lacks.
    // 진 occurs in both but is reported once.
    const QList<IniValue> refused = {{"Max_Count", "3"},
                                     {"LockM", "9"},
                                     {"Photo", QStringLiteral("/사진/a.jpg")},
                                     {"Music", QStringLiteral("/\U0001F3B5/진.mp3")}};
    // Starts with a text so that the checks show it is overwritten, and emptied when no character
    // is to blame.
    QString notHeld = "stale";
    EXPECT_FALSE(IniWriteAll(file(), "Sys_Login", refused, &notHeld));
    EXPECT_EQ(notHeld, QStringLiteral("사진\U0001F3B5"));
    EXPECT_EQ(ReadAll(file()), before);
    EXPECT_EQ(Entries(dir.path()), QStringList{"Quvan.ini"});

    // A line break in one value refuses them all as well.
    EXPECT_FALSE(
        IniWriteAll(file(), "Sys_Login", {{"Max_Count", "3"}, {"Music", "a\nb"}}, &notHeld));
    // An empty text with a false result tells the caller that the refusal had another cause than
    // the encoding.
    EXPECT_EQ(notHeld, QString());
    EXPECT_EQ(ReadAll(file()), before);

    ASSERT_TRUE(IniWriteAll(
        file(), "Sys_Login",
        {{"Max_Count", "3"}, {"LockM", "9"}, {"Photo", QStringLiteral("/图/b.jpg")}}, &notHeld));
    EXPECT_EQ(notHeld, QString());
    // Keys already present are replaced where they stand. LockM is new, so it goes to the end of
    // the section, after Photo, although it came before it in the list.
    EXPECT_EQ(ReadAll(file()),
              "[Sys_Login]\r\nMax_Count=3\r\nPhoto=" + ToGbk(QStringLiteral("/图/b.jpg")) +
                  "\r\nLockM=9\r\n[Other]\r\nx=1\r\n");
    ASSERT_TRUE(IniWriteAll(file(), "New", {{"a", "1"}, {"b", "2"}}));
    // The blank line, header and keys all take the file's CRLF.
    EXPECT_TRUE(ReadAll(file()).endsWith("x=1\r\n\r\n[New]\r\na=1\r\nb=2\r\n"));
}

// A replacement that fails at any of its steps leaves the file as it was.
TEST_F(Ini, FailedReplacementLeavesTheFileByteForByte)
{
    const QByteArray before = "[Sys_Login]\nMax_Count=5\nLockM=2\n";
    // Static so that the hook below, a lambda without captures, can read it.
    static const char* failing = nullptr;
    for (const char* step : {"create", "write", "rename"}) {
        SCOPED_TRACE(step);
        WriteFile(file(), before);
        failing = step;
        // The hook is given the name of each step and makes that step fail by returning false.
        fileStepHook = [](const char* s) { return std::strcmp(s, failing) != 0; };
        const bool written = IniWriteAll(file(), "Sys_Login", {{"Max_Count", "3"}, {"LockM", "9"}});
        // The hook is global, so it is cleared before any check; left in place it would also break
        // file writes in later tests.
        fileStepHook = nullptr;
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(file()), before);
        EXPECT_EQ(Entries(dir.path()), QStringList{"Quvan.ini"});
    }
}

TEST_F(Ini, CreateMakesAMissingFileOnlyAndNeverTouchesOne)
{
    // The empty Photo still gets its line, so the key is present with no value.
    const QList<IniValue> values = {{"Max_Count", "5"}, {"LockM", "2"}, {"Photo", ""}};
    // Returns 0 or an errno value, not a bool as IniWrite does, so the caller can tell an existing
    // file from a real failure.
    EXPECT_EQ(IniCreate(file(), "Sys_Login", values), 0);
    EXPECT_EQ(ReadAll(file()), "[Sys_Login]\nMax_Count=5\nLockM=2\nPhoto=\n");

    // An existing file of zero bytes counts as there and is not filled in.
    for (const QByteArray& there :
         {QByteArray(), QByteArray("[Sys_Login]\r\nPhoto=\xCD\xBC\xC6\xAC")}) {
        WriteFile(file(), there);
        EXPECT_EQ(IniCreate(file(), "Sys_Login", values), EEXIST);
        EXPECT_EQ(ReadAll(file()), there);
    }
    // The file exists at this point, yet the answer is EINVAL and not EEXIST: the names are
    // checked before the file is.
    EXPECT_EQ(IniCreate(file(), "Sys_Login", {{"a=b", "1"}}), EINVAL);
    EXPECT_EQ(IniCreate(dir.filePath("no/such/Quvan.ini"), "Sys_Login", values), ENOENT);
    EXPECT_EQ(Entries(dir.path()), QStringList{"Quvan.ini"});
}

// ---------------------------------------------------------------- instance lock

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir runtime;
    const QByteArray path = QFile::encodeName(runtime.path());
    EnvGuard env("XDG_RUNTIME_DIR", &path);
    const QString name = QStringLiteral("栎岩家庭理财");

    // Held by pointer so that its life can be ended in the middle of the test. Both holders are in
    // one process, where an ordinary fcntl record lock, owned by the process, would not refuse the
    // second.
    auto first = std::make_unique<InstanceLock>();
    ASSERT_TRUE(first->acquire(name));
    InstanceLock second;
    EXPECT_FALSE(second.acquire(name));
    InstanceLock other;
    EXPECT_TRUE(other.acquire(QStringLiteral("其他")));
    first.reset();
    // The object that was refused above can be used to try again.
    EXPECT_TRUE(second.acquire(name));

    // Any text makes plain file names inside the runtime folder.
    InstanceLock tricky;
    EXPECT_TRUE(tricky.acquire("../../x/..\\y"));
    for (const QString& entry : Entries(runtime.path()))
        EXPECT_TRUE(QFileInfo(runtime.filePath(entry)).isFile()) << entry.toStdString();
    // Three names were used, so there are three files: first and second share one, and it stays
    // after first has ended.
    EXPECT_EQ(Entries(runtime.path()).size(), 3);
}

TEST(InstanceLock, FallbackFolderIsPrivateAndForeignFoldersAreRefused)
{
    {
        // The inner block puts the variable back before the second half sets it again.
        EnvGuard env("XDG_RUNTIME_DIR", nullptr);
        // The process id keeps parallel test runs apart, because the fallback folder is shared by
        // all of the user's processes.
        const QString name = "test-" + QString::number(getpid());
        InstanceLock lock;
        ASSERT_TRUE(lock.acquire(name));
        const QString dir = "/tmp/ledgora-" + QString::number(getuid());
        struct stat st;
        // lstat does not follow a symbolic link, so the mode checked is that of the entry itself.
        ASSERT_EQ(lstat(QFile::encodeName(dir).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(QFile::exists(dir + "/ledgora-" + name + ".lock"));
        // Removed by hand, because this folder is not a temporary one and outlives the test.
        QFile::remove(dir + "/ledgora-" + name + ".lock");
    }
    QTemporaryDir open;
    // The folder exists and could be used, but anyone may write to it, so it is refused with a
    // reason that names it.
    ASSERT_EQ(chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    const QByteArray path = QFile::encodeName(open.path());
    EnvGuard env("XDG_RUNTIME_DIR", &path);
    InstanceLock lock;
    EXPECT_FALSE(lock.acquire("x"));
    EXPECT_EQ(lock.failure(), open.path() + QStringLiteral(": 文件夹可被其他用户写入"));
}

// Only a lock held by another holder is another instance; a lock file that
// cannot be made or locked says why.
TEST(InstanceLock, FailuresSayWhyAndAHeldLockSaysNothing)
{
    QTemporaryDir runtime;
    const QByteArray path = QFile::encodeName(runtime.path());
    EnvGuard env("XDG_RUNTIME_DIR", &path);
    InstanceLock first, second;
    ASSERT_TRUE(first.acquire("a"));
    EXPECT_TRUE(first.failure().isEmpty());
    EXPECT_FALSE(second.acquire("a"));
    // An empty reason after a refusal is the sign that another holder has the lock.
    EXPECT_TRUE(second.failure().isEmpty());

    // A folder in the lock file's place makes opening it fail for every user, root included, which
    // taking away permissions would not.
    ASSERT_TRUE(QDir().mkpath(runtime.filePath("ledgora-b.lock")));
    EXPECT_FALSE(second.acquire("b"));
    EXPECT_EQ(second.failure(), runtime.filePath("ledgora-b.lock") + ": " + SystemErrorText(EISDIR));

    const QByteArray missing = path + "/no/such";
    // Guards end in reverse order: this one puts back the temporary folder, then env puts back the
    // value from before the test.
    EnvGuard gone("XDG_RUNTIME_DIR", &missing);
    EXPECT_FALSE(second.acquire("a"));
    EXPECT_EQ(second.failure(), QString::fromLocal8Bit(missing) + ": " + SystemErrorText(ENOENT));
}

// ---------------------------------------------------------------- file copy

class Copy : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(Copy, CopiesBytesAndPermissions)
{
    QByteArray data;
    // The 17 extra bytes keep the size off a round buffer length. The pattern repeats every 251
    // bytes, which divides no power of two, so blocks of such a size that were swapped or dropped
    // would show.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        data.append(static_cast<char>(i * 31 % 251));
    WriteFile(path("src.mdb"), data);
    ASSERT_EQ(chmod(QFile::encodeName(path("src.mdb")).constData(), 0640), 0);

    QString error = "untouched";
    ASSERT_TRUE(CopyFileSafe(path("src.mdb"), path("dst.mdb"), true, error));
    // The error text is written on failure only, so success leaves the caller's text as it was.
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(ReadAll(path("dst.mdb")), data);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(path("dst.mdb")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    WriteFile(path("empty"), QByteArray());
    // The first read of an empty source returns nothing, which must count as its end and not as an
    // error.
    ASSERT_TRUE(CopyFileSafe(path("empty"), path("empty2"), false, error));
    EXPECT_EQ(ReadAll(path("empty2")), QByteArray());
    EXPECT_EQ(Entries(dir.path()), (QStringList{"dst.mdb", "empty", "empty2", "src.mdb"}));
}

TEST_F(Copy, FailIfExistsRefusesAndOverwriteReplaces)
{
    WriteFile(path("a"), "new");
    WriteFile(path("b"), "old");
    QString error;
    // The third argument decides: true refuses an existing target, false replaces it.
    EXPECT_FALSE(CopyFileSafe(path("a"), path("b"), true, error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_EQ(ReadAll(path("b")), "old");

    ASSERT_TRUE(CopyFileSafe(path("a"), path("b"), false, error));
    EXPECT_EQ(ReadAll(path("b")), "new");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"a", "b"}));
}

TEST_F(Copy, FailuresLeaveNoHalfFile)
{
    WriteFile(path("target"), "kept");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // Some cases aim at an existing target, which must keep its bytes, others at a new name, which
    // must not appear. Reading /proc/self/mem from its start gives EIO on Linux, because nothing
    // is mapped at address zero.
    struct Case {
        QString from, to;
        int err;
    } cases[] = {
        {path("missing"), path("target"), ENOENT},
        {path("missing"), path("new"), ENOENT},
        {path("folder"), path("new"), EISDIR},
        {path("target"), path("no/such/dir/x"), ENOENT},
        // Readable name, unreadable bytes: fails after the temporary file was made.
        {"/proc/self/mem", path("target"), EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from + " -> " + c.to).toStdString());
        QString error;
        EXPECT_FALSE(CopyFileSafe(c.from, c.to, false, error));
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(c.err)));
        EXPECT_EQ(ReadAll(path("target")), "kept");
        EXPECT_EQ(Entries(dir.path()), (QStringList{"folder", "target"}));
    }
}

TEST_F(Copy, WrittenFileTakesItsModeAndKeepsAnExistingTargetWhenAsked)
{
    const mode_t oldMask = umask(0);  // the mode must not depend on the umask
    const int made = WriteFileSafe(path("key"), "one", 0640, true);
    // The mask belongs to the whole process, so it is put back before an ASSERT can leave the
    // test.
    umask(oldMask);
    ASSERT_EQ(made, 0) << strerror(made);
    EXPECT_EQ(ReadAll(path("key")), "one");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(path("key")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Neither the bytes nor the mode of the existing file may be taken from a refused write.
    EXPECT_EQ(WriteFileSafe(path("key"), "two", 0600, true), EEXIST);
    EXPECT_EQ(ReadAll(path("key")), "one");
    EXPECT_EQ(WriteFileSafe(path("key"), "two", 0600, false), 0);
    EXPECT_EQ(ReadAll(path("key")), "two");

    EXPECT_EQ(WriteFileSafe(path("no/such/dir/x"), "three", 0600, true), ENOENT);
    EXPECT_EQ(Entries(dir.path()), QStringList{"key"});
    EXPECT_EQ(SystemErrorText(ENOENT), QString::fromLocal8Bit(std::strerror(ENOENT)));
}
