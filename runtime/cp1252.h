#pragma once
// Windows-1252, the single-byte Western European repertoire of every text the
// suite stores or exchanges. Inside the program texts are QString; at the
// boundaries (stored texts, CSV, text and script files) they must fit here.
#include <QByteArray>
#include <QString>
#include <optional>

namespace rt::cp1252 {

// The byte that encodes c, or nothing when c is outside the repertoire.
std::optional<unsigned char> toByte(QChar c);
QChar fromByte(unsigned char b);

// True when every character of s has a byte in Windows-1252.
bool fits(const QString &s);
// Index of the first character outside the repertoire, or -1.
qsizetype firstUnfit(const QString &s);

// Encode; characters outside the repertoire become '?' and *ok turns false.
QByteArray encode(const QString &s, bool *ok = nullptr);
QString decode(const QByteArray &bytes);

// Case folding for the whole repertoire (é and É, œ and Œ, š and Š, ÿ and Ÿ):
// every key of the suite compares text without regard to case.
QChar foldCase(QChar c);
QString foldCase(const QString &s);
// Three-way comparison ignoring case, by the folded byte values, then, for
// a stable order of equal keys, nothing else: equal folded texts compare 0.
int compareNoCase(const QString &a, const QString &b);

} // namespace rt::cp1252
