#include "platform/ui/XlsxCheck.h"

#include <xlsxwriter.h>
#include <zlib.h>

#include <QFile>
#include <cerrno>

#include "platform/sys/FileCopy.h"

namespace {

quint32 le32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

bool inflateRaw(const QByteArray& in, QByteArray& out, qsizetype size) {
    out.resize(size);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(size);
    const int rc = inflate(&z, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && z.total_out == uLong(size);
    inflateEnd(&z);
    return ok;
}

// The part ends with "</root>" where root is its first element's name.
bool xmlComplete(const QByteArray& xml) {
    qsizetype at = 0;
    for (;;) {
        at = xml.indexOf('<', at);
        if (at < 0 || at + 1 >= xml.size()) return false;
        if (xml[at + 1] != '?' && xml[at + 1] != '!') break;
        ++at;
    }
    qsizetype end = at + 1;
    while (end < xml.size() && !QByteArray(" \t\r\n/>").contains(xml[end])) ++end;
    const QByteArray root = xml.mid(at + 1, end - at - 1);
    const QByteArray tail = xml.trimmed();
    if (tail.endsWith("/>") && xml.indexOf('<', end) < 0) return true;  // an empty root
    return !root.isEmpty() && tail.endsWith("</" + root + ">");
}

}  // namespace

bool CheckXlsxParts(const QString& path, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    const QByteArray zip = f.readAll();
    error = QStringLiteral("文件没有写完整，磁盘空间可能不足");
    // End of the central directory: 22 bytes, after a comment of at most 64 KiB.
    qsizetype eocd = -1;
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 22 - 65535; --i)
        if (le32(zip, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0) return false;
    const int entries = le16(zip, eocd + 10);
    qsizetype at = le32(zip, eocd + 16);
    for (int e = 0; e < entries; ++e) {
        if (at + 46 > zip.size() || le32(zip, at) != 0x02014b50) return false;
        const int method = le16(zip, at + 10);
        const qsizetype packed = le32(zip, at + 20), size = le32(zip, at + 24);
        const int nameLen = le16(zip, at + 28), extraLen = le16(zip, at + 30),
                  noteLen = le16(zip, at + 32);
        const qsizetype local = le32(zip, at + 42);
        const QByteArray name = zip.mid(at + 46, nameLen);
        at += 46 + nameLen + extraLen + noteLen;
        if (!name.endsWith(".xml") && !name.endsWith(".rels")) continue;
        if (local + 30 > zip.size() || le32(zip, local) != 0x04034b50) return false;
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        if (data + packed > zip.size()) return false;
        QByteArray xml;
        if (method == 0)
            xml = zip.mid(data, packed);
        else if (method != 8 || !inflateRaw(zip.mid(data, packed), xml, size))
            return false;
        if (xml.size() != size || !xmlComplete(xml)) return false;
    }
    error.clear();
    return true;
}

QString FileErrorText(int error) {
    switch (error) {
        case EISDIR:
            return QStringLiteral("该名称是一个文件夹");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("文件夹不存在");
        case EACCES:
        case EPERM:
            return QStringLiteral("没有写入权限");
        case EROFS:
            return QStringLiteral("磁盘是只读的");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("磁盘空间不足");
        case EFBIG:
            return QStringLiteral("文件超过了允许的大小");
        case ENAMETOOLONG:
            return QStringLiteral("文件名太长");
        default:
            return SystemErrorText(error);
    }
}

QString XlsxErrorText(int lxwError, int sysError) {
    switch (lxwError) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            // These come from a failed file call, whose errno is still there.
            if (sysError != 0) return FileErrorText(sysError);
            break;
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return QStringLiteral("内存不足");
        default:
            break;
    }
    return QString::fromUtf8(lxw_strerror(lxw_error(lxwError)));
}

QString XlsxTooManyRowsText(qint64 rows, qint64 limit) {
    return QStringLiteral("共%1行（含标题行和合计行），超过了工作表最多%2行的上限")
        .arg(rows)
        .arg(limit);
}

QString XlsxCellTooLongText(qint64 sheetRow, const QString& caption, qsizetype chars,
                            qsizetype limit) {
    return QStringLiteral("第%1行“%2”一栏的文字有%3个字符，超过了单元格最多%4个字符的上限")
        .arg(sheetRow)
        .arg(caption)
        .arg(chars)
        .arg(limit);
}

int XlsxTextWidth(const QString& text) {
    int width = 0;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Hangul Jamo, CJK and Yi, Hangul syllables, compatibility ideographs,
        // vertical and small forms, full-width forms; each half of a pair (the
        // rarer ideographs) counts one.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}
