#include "platform/ui/XlsxCheck.h"

#include <zlib.h>

#include <QFile>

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
    error = QStringLiteral("文件写入不完整");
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
