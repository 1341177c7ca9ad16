#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <climits>

#include "core/Des.h"
#include "platform/sys/Gbk.h"

namespace {

const QString kNotHex = QStringLiteral("Error: not a Hex String");
const QString kLastNull = QStringLiteral("Error: the last char is NULL char.");

struct BlockVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Published DES known answers (FIPS 81 ECB sample, NBS/Schneier test set).
const BlockVector kVectors[] = {
    {"0123456789ABCDEF", "4E6F77206973207468652074696D6520666F7220616C6C20",  // "Now is the time for all "
     "3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53"},
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
    {"3000000000000000", "1000000000000001", "958E6E627A05557B"},
    {"1111111111111111", "1111111111111111", "F40379AB9E0EC533"},
    {"0123456789ABCDEF", "1111111111111111", "17668DFC7292532D"},
    {"1111111111111111", "0123456789ABCDEF", "8A5AE1F81AB8F2DD"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "ED39D950FA74BCC4"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
};

QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }

}  // namespace

TEST(Des, PublishedVectorsBothWays)
{
    for (const BlockVector& v : kVectors) {
        SCOPED_TRACE(v.cipher);
        QByteArray cipher;
        QString error;
        ASSERT_TRUE(DesEncryptStr(Hex(v.plain), Hex(v.key), cipher, error));
        EXPECT_EQ(cipher.toHex().toUpper(), QByteArray(v.cipher));
        QByteArray plain;
        DesDecryptStr(Hex(v.cipher), Hex(v.key), plain);
        EXPECT_EQ(plain, Hex(v.plain));
    }
}

TEST(Des, DecipheredTrailingNulsAreRemovedAndParityIsIgnored)
{
    // Known answers whose plain block ends in NUL bytes; keys 00.. and 01.. differ
    // only in parity bits.
    struct Case {
        const char* key;
        const char* cipher;
        QByteArray plain;
    } cases[] = {
        {"0000000000000000", "8CA64DE9C1B123A7", QByteArray()},
        {"0101010101010101", "8CA64DE9C1B123A7", QByteArray()},
        {"0101010101010101", "95F8A5E5DD31D900", QByteArray("\x80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cipher);
        QByteArray plain("junk");
        DesDecryptStr(Hex(c.cipher), Hex(c.key), plain);
        EXPECT_EQ(plain, c.plain);
    }
}

TEST(Des, EncryptToHexPadsKeyAndTextWithNuls)
{
    // Expected values from an independent DES over the NUL-padded blocks.
    struct Case {
        QString plain;
        QString key;
        QString hex;
    } cases[] = {
        {"123456", "abcde", "C424F8E54E27FC33"},
        {"12345678", "abcde", "AEA71D09D7DAB3C3"},  // a whole block gets no padding
        {"123456789", "abcde", "AEA71D09D7DAB3C3CC1F295F7EBE7FBA"},
        {QString::fromUtf8("a\0b", 3), "abcde", "92C361C53CF50114"},  // inner NUL kept
        {"123456", "abcdefgh", "9E65927DDE273488"},
        {"123456", "abcdefghIJKL", "9E65927DDE273488"},  // bytes past the eighth ignored
        {"123456", "", "AB90BFAE8DFEFE15"},              // empty key = eight NULs
        {"123456", "ab", "856294FA7F54A4E9"},            // 2 bytes and six NULs
        {"", "abcde", ""},
        // GBK: two bytes per character (UTF-8 would need three blocks).
        {QStringLiteral("栎岩家庭理财"), "abcde", "78F08CAD5C68A5871CA24135AB7E66CD"},
        {QStringLiteral("理财"), "abcde", "1CA24135AB7E66CD"},  // 4 bytes: one block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain.toStdString() + " / " + c.key.toStdString());
        QString hex("untouched"), error;
        ASSERT_TRUE(EncryptToHex(c.plain, c.key, hex, error));
        EXPECT_EQ(hex, c.hex);
        EXPECT_TRUE(error.isEmpty());
        QString back;
        ASSERT_TRUE(DecryptFromHex(hex, c.key, back, error));
        EXPECT_EQ(back, c.plain);
    }
}

TEST(Des, PlainTextEndingInNulIsRefused)
{
    QString hex("before"), error;
    EXPECT_FALSE(EncryptToHex(QString::fromUtf8("ab\0", 3), "abcde", hex, error));
    EXPECT_EQ(error, kLastNull);
    EXPECT_EQ(hex, "before");

    QByteArray cipher("before");
    error.clear();
    EXPECT_FALSE(DesEncryptStr(QByteArray(1, '\0'), "abcde", cipher, error));
    EXPECT_EQ(error, kLastNull);
    EXPECT_EQ(cipher, "before");
}

TEST(Des, DecryptFromHexReadsPairsFromTheLeft)
{
    struct Case {
        QString hex;
        bool ok;
        QString plain;
    } cases[] = {
        {"C424F8E54E27FC33", true, "123456"},
        {"c424f8e54e27fc33", true, "123456"},               // lower-case digits count too
        {"C424F8E54E27FC33A", true, "123456"},              // odd last digit ignored
        {"C424F8E54E27FC33Z", true, "123456"},              // ... even when it is no digit
        {QStringLiteral("C424F8E54E27FC33中"), false, ""},  // two GBK bytes: a whole pair
        {"C424F8E54E27FC33AB", true, "123456"},             // bytes past the last block ignored
        {"", true, ""},
        {"C424F8E54E27FC3G", false, ""},
        {"C424 F8E54E27FC33", false, ""},
        {"-1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex.toStdString());
        QString plain("untouched"), error;
        EXPECT_EQ(DecryptFromHex(c.hex, "abcde", plain, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(plain, c.plain);
        } else {
            EXPECT_EQ(error, kNotHex);
            EXPECT_EQ(plain, "untouched");
        }
    }
}

TEST(Des, WrongKeyGivesSomeTextWithoutError)
{
    // "123456" under "abcde", deciphered under "abcdf": bytes that are no valid GBK.
    QString plain, error;
    EXPECT_TRUE(DecryptFromHex("C424F8E54E27FC33", "abcdf", plain, error));
    EXPECT_NE(plain, "123456");
    EXPECT_TRUE(error.isEmpty());
}

TEST(Des, HexToInt)
{
    struct Case {
        QString text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"", true, 0},          {"7F", true, 127},         {"ff", true, 255},
        {"0A", true, 10},       {"7FFFFFFF", true, INT_MAX}, {"80000000", true, INT_MIN},
        {"FFFFFFFF", true, -1}, {"100000001", true, 1},    // wraps at 32 bits
        {"G", false, 0},        {"1g", false, 0},          {"+1", false, 0},
        {QStringLiteral("１"), false, 0},  // full-width digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int32_t value = 42;
        QString error;
        EXPECT_EQ(HexToInt(c.text, value, error), c.ok);
        if (c.ok)
            EXPECT_EQ(value, c.value);
        else
            EXPECT_EQ(error, kNotHex);
    }
}
