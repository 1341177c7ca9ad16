/*
 * Turns texts into DES cipher hex and back. Enciphering goes from text to GBK bytes, NUL padding,
 * 8-byte blocks and hex; deciphering walks the same path backwards. Both directions derive sixteen
 * round keys once per call and run DesCryptBlock on each block independently, differing only in
 * the order of those keys. The padding length is not stored, which is why trailing NULs are
 * refused on the way in and stripped on the way out.
 */
#include "core/Des.h"

#include <array>

#include "platform/sys/Gbk.h"

namespace {

const char* const kLastCharNull = "Error: the last char is NULL char.";
const char* const kNotHex = "Error: not a Hex String";

using SubKeys = std::array<uint64_t, 16>;  // 48-bit round keys, bit 1 = MSB

// Tables of FIPS 46-3; entries are bit numbers with bit 1 the most significant.
const uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of kIP: kIP moves bit 58 to place 1, and entry 58 here is 1, which moves it back.
const uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                         38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                         36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                         34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens 32 bits to 48 by sharing edge bits between neighbouring groups: the first group is
// 32,1,2,3,4,5 and the second 4,5,6,7,8,9, so bits 4 and 5 occur twice.
const uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                        12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                        22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

const uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// The first 28 entries form half C, the other 28 half D. Bits 8, 16, up to 64 do not occur, so the
// lowest bit of each key byte has no effect.
const uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                          10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                          63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                          14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// The first 24 entries pick from C (bits 1 to 28) and the last 24 from D (29 to 56), so the two
// halves must be joined with C on top.
const uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                          26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                          51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, a full turn of each half.
const uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// S1..S8, each 4 rows of 16 columns.
const uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,  0, 15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5,  3,  8,  4,  1,  14, 8,  13, 6, 2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10, 3,  13, 4,  7,  15, 2,
     8,  14, 12, 0,  1,  10, 6,  9,  11, 5, 0,  14, 7,  11, 10, 4, 13, 1,  5,  8,  12, 6,
     9,  3,  2,  15, 13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,  13, 7,  0,  9,  3,  4,
     6,  10, 2,  8,  5,  14, 12, 11, 15, 1,  13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12,
     5,  10, 14, 7,  1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8,  5,  11, 12, 4,  15, 13, 8,  11, 5,  6,  15,
     0,  3,  4,  7, 2,  12, 1,  10, 14, 9, 10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14,
     5,  2,  8,  4, 3,  15, 0,  6,  10, 1, 13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6, 8,  5,  3,  15, 13, 0, 14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5,  0,  15, 10, 3,  9, 8,  6,  4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0,  14, 11, 8,  12, 7, 1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11, 10, 15, 4,  2,  7,  12,
     9,  5,  6,  1,  13, 14, 0,  11, 3,  8,  9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10,
     1,  13, 11, 6,  4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6, 1,  13, 0,  11, 7,  4,  9,
     1,  10, 14, 3,  5,  12, 2,  15, 8,  6,  1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6,  8,
     0,  5,  9,  2,  6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0, 12, 7,  1,  15, 13, 8,  10, 3,
     7,  4,  12, 5,  6,  11, 0,  14, 9,  2,  7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13,
     15, 3,  5,  8,  2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Output bit i (1-based, MSB first) is input bit table[i-1] of an inBits-wide value.
template <size_t N>
uint64_t Permute(uint64_t in, int inBits, const uint8_t (&table)[N])
{
    uint64_t out = 0;
    // Table entries count from the top, hence the subtraction: entry 58 of a 64-bit value is read
    // by shifting right 6, and entry 32 of a 32-bit one by shifting 0. A wrong inBits would pick
    // the wrong bits. The result is as wide as the table is long.
    for (uint8_t bit : table)
        out = (out << 1) | ((in >> (inBits - bit)) & 1u);
    return out;
}

uint64_t DesInitialPermutation(uint64_t block) { return Permute(block, 64, kIP); }
uint64_t DesFinalPermutation(uint64_t block) { return Permute(block, 64, kFP); }
uint64_t DesExpand(uint32_t half) { return Permute(half, 32, kE); }
uint32_t DesPermuteP(uint32_t value) { return static_cast<uint32_t>(Permute(value, 32, kP)); }
uint64_t DesPermutedChoice1(uint64_t key) { return Permute(key, 64, kPC1); }
uint64_t DesPermutedChoice2(uint64_t cd) { return Permute(cd, 56, kPC2); }

uint32_t DesRotateHalf(uint32_t half, int shift)
{
    // Expects a value below 2^28. The mask drops what was shifted past bit 28 after the right
    // shift has brought it round: 0x8000001 rotated by 1 gives 0x0000003.
    return ((half << shift) | (half >> (28 - shift))) & 0x0FFFFFFFu;
}

// Eight 6-bit groups, S1 on the first: row from the outer bits, column from the inner four.
uint32_t DesSBox(uint64_t groups48)
{
    uint32_t out = 0;
    for (int i = 0; i < 8; ++i) {
        const unsigned g = (groups48 >> (42 - 6 * i)) & 0x3Fu;
        // For the group 101011 the outer bits 1 and 1 give row 3 and the inner 0101 gives column
        // 5, so entry 53 of that box is taken.
        const unsigned row = ((g >> 4) & 2u) | (g & 1u);
        const unsigned col = (g >> 1) & 0x0Fu;
        out = (out << 4) | kS[i][row * 16 + col];
    }
    return out;
}

uint32_t DesRoundFunction(uint32_t half, uint64_t roundKey)
{
    // The half is widened to 48 bits to match the round key, and the S-boxes bring it back to 32.
    return DesPermuteP(DesSBox(DesExpand(half) ^ roundKey));
}

uint64_t LoadBlock(const char* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<uint8_t>(p[i]);
    return v;
}

void StoreBlock(uint64_t v, char* p)
{
    // Runs from the last byte because the lowest eight bits belong there; this undoes LoadBlock.
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<char>(v & 0xFFu);
        v >>= 8;
    }
}

void DesMakeSubKeys(const char keyBlock[8], SubKeys& keys)
{
    const uint64_t cd = DesPermutedChoice1(LoadBlock(keyBlock));
    uint32_t c = static_cast<uint32_t>(cd >> 28) & 0x0FFFFFFFu;
    uint32_t d = static_cast<uint32_t>(cd) & 0x0FFFFFFFu;
    for (int i = 0; i < 16; ++i) {
        // The rotations accumulate from round to round, so the keys must be made in this order
        // even though deciphering uses them from the end.
        c = DesRotateHalf(c, kShifts[i]);
        d = DesRotateHalf(d, kShifts[i]);
        keys[i] = DesPermutedChoice2((static_cast<uint64_t>(c) << 28) | d);
    }
}

// mode 0 enciphers (round keys 1..16), mode 1 deciphers (16..1).
void DesCryptBlock(int mode, const SubKeys& keys, const char in[8], char out[8])
{
    const uint64_t ip = DesInitialPermutation(LoadBlock(in));
    uint32_t l = static_cast<uint32_t>(ip >> 32);
    uint32_t r = static_cast<uint32_t>(ip);
    for (int i = 0; i < 16; ++i) {
        const uint64_t k = keys[mode == 0 ? i : 15 - i];
        const uint32_t next = l ^ DesRoundFunction(r, k);
        l = r;
        r = next;
    }
    // The halves are joined with r on top, undoing the swap of the last round. Because of this the
    // same loop deciphers when given the keys in reverse.
    StoreBlock(DesFinalPermutation((static_cast<uint64_t>(r) << 32) | l), out);
}

void PrepareKey(const QByteArray& key, SubKeys& keys)
{
    char block[8] = {};
    // Bytes after the eighth are ignored, so "12345678" and "123456789" give the same round keys.
    // Four Chinese characters already fill the block, at two GBK bytes each.
    for (int i = 0; i < 8 && i < key.size(); ++i)
        block[i] = key[i];
    DesMakeSubKeys(block, keys);
}

// Accepts ASCII digits and letters only; full-width forms give -1 like other characters.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

}  // namespace

bool DesEncryptStr(const QByteArray& plain, const QByteArray& key, QByteArray& result,
                   QString& error)
{
    // A NUL at the end could not be told from padding when deciphering and would be lost. NULs
    // further inside the text survive and are allowed.
    if (!plain.isEmpty() && plain.back() == '\0') {
        error = QString::fromLatin1(kLastCharNull);
        return false;
    }
    SubKeys keys;
    PrepareKey(key, keys);
    QByteArray padded = plain;
    // Five bytes get three NULs, eight get none. Empty input stays empty, so no block is
    // enciphered and the result is empty.
    while (padded.size() % 8 != 0)
        padded.append('\0');
    QByteArray out(padded.size(), '\0');
    for (qsizetype i = 0; i < padded.size(); i += 8)
        DesCryptBlock(0, keys, padded.constData() + i, out.data() + i);
    // Assigned only after the last block, so result may be the same object as plain.
    result = out;
    return true;
}

void DesDecryptStr(const QByteArray& cipher, const QByteArray& key, QByteArray& result)
{
    SubKeys keys;
    PrepareKey(key, keys);
    // Integer division rounds down to whole blocks: 20 bytes give 16, and fewer than 8 give none.
    const qsizetype whole = cipher.size() / 8 * 8;
    QByteArray out(whole, '\0');
    for (qsizetype i = 0; i < whole; i += 8)
        DesCryptBlock(1, keys, cipher.constData() + i, out.data() + i);
    // Removes all NULs at the end, not just up to seven, since the number added is unknown.
    while (!out.isEmpty() && out.back() == '\0')
        out.chop(1);
    result = out;
}

bool HexToInt(const QString& text, int32_t& value, QString& error)
{
    uint32_t v = 0;  // unsigned so that long texts wrap instead of overflowing
    for (QChar c : text) {
        const int d = HexDigit(c);
        if (d < 0) {
            error = QString::fromLatin1(kNotHex);
            return false;
        }
        // "1F" gives 1 * 16 + 15 = 31. Past eight digits the leading ones drop out, so "100000001"
        // gives 1.
        v = v * 16u + static_cast<uint32_t>(d);
    }
    // Written only when every character was a digit. Eight digits starting with 8 or higher come
    // out negative: "FFFFFFFF" gives -1.
    value = static_cast<int32_t>(v);
    return true;
}

bool EncryptToHex(const QString& plain, const QString& key, QString& result, QString& error)
{
    // Lengths count GBK bytes, not characters: five Chinese characters are 10 bytes, padded to 16,
    // and give 32 hex digits.
    QByteArray cipher;
    if (!DesEncryptStr(ToGbk(plain), ToGbk(key), cipher, error))
        return false;
    result = QString::fromLatin1(cipher.toHex().toUpper());
    return true;
}

bool DecryptFromHex(const QString& hex, const QString& key, QString& result, QString& error)
{
    // Pairs of GBK bytes: a Chinese character is two non-digits, never an
    // ignored odd last digit.
    const QByteArray bytes = ToGbk(hex);
    const qsizetype pairs = bytes.size() / 2;
    QByteArray cipher(pairs, '\0');
    for (qsizetype i = 0; i < pairs; ++i) {
        int32_t byte = 0;
        // Each pair is parsed alone, so the value stays within 0 to 255 and fits the one byte
        // stored below. A bad pair returns before result is touched.
        if (!HexToInt(QString::fromLatin1(bytes.mid(2 * i, 2)), byte, error))
            return false;
        cipher[i] = static_cast<char>(byte);
    }
    QByteArray plain;
    // Digits that do not complete a block are lost here without an error: "AB" is one valid byte
    // but no whole block, and gives an empty text.
    DesDecryptStr(cipher, ToGbk(key), plain);
    result = FromGbk(plain);
    return true;
}
