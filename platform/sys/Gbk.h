#pragma once
// Code page 936 (GBK) bytes of texts, through glibc's iconv; Qt has no GBK codec.
// A character GBK cannot hold becomes '?'; a byte sequence that is not GBK
// becomes U+FFFD. Safe to call from any thread.

#include <QByteArray>
#include <QString>

QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
// The GBK bytes of text; false (out undefined) when a character has none.
bool ToGbkExact(const QString& text, QByteArray& out);
// Whether bytes are well-formed UTF-8 (an empty array is).
bool IsValidUtf8(const QByteArray& bytes);
// Whether bytes are well-formed UTF-8 in which every non-ASCII character takes
// three bytes (U+0800 to U+FFFF, where Chinese lies). Short GBK texts are often
// valid UTF-8 by chance ("图片" is CD BC C6 AC, two 2-byte characters), but
// ordinary GBK Chinese almost never lines up as three-byte characters only.
bool IsThreeByteUtf8(const QByteArray& bytes);
// Whether bytes are well-formed GBK (an empty array is).
bool IsValidGbk(const QByteArray& bytes);
// The characters of text that GBK cannot hold, each once, in their order.
QString NotInGbk(const QString& text);

// Order of two texts by their GBK bytes, compared unsigned (common Chinese words
// come out in pinyin order; ASCII keeps its own order and sorts first).
// Negative, zero or positive. Texts that differ only in characters GBK cannot
// hold may compare equal.
int CompareGbk(const QString& a, const QString& b);
