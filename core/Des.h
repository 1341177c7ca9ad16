#pragma once
// The program's only cipher: DES (FIPS 46-3) in ECB mode over the GBK bytes of
// a text, padded with NUL bytes to whole blocks, shown as upper-case hex.
// The key is a text too: its first 8 GBK bytes, NUL-filled when shorter.
// Nothing throws; the two failures come back as false with their error text.
// Round keys are local to each call, so the functions are re-entrant.

#include <QByteArray>
#include <QString>
#include <cstdint>

// Plain text -> hex of its cipher bytes (16 digits per 8-byte block; the empty
// text gives the empty text). False with "Error: the last char is NULL char."
// when the plain text ends in a NUL character; result is then left untouched.
bool EncryptToHex(const QString& plain, const QString& key, QString& result, QString& error);
// Hex text -> plain text, trailing NULs removed. Pairs of GBK bytes from the left;
// an odd last digit is ignored. False with "Error: not a Hex String" on any
// other character. A wrong key or length is no error: it gives some text.
bool DecryptFromHex(const QString& hex, const QString& key, QString& result, QString& error);

// The byte-level steps under the two above (texts as GBK bytes).
bool DesEncryptStr(const QByteArray& plain, const QByteArray& key, QByteArray& result,
                   QString& error);
// Bytes beyond the last whole block are ignored; trailing NUL bytes removed.
void DesDecryptStr(const QByteArray& cipher, const QByteArray& key, QByteArray& result);
// Hex digits (either case) -> value, wrapping at 32 bits; empty text gives 0.
bool HexToInt(const QString& text, int32_t& value, QString& error);
