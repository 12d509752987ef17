#pragma once
// Lets GoogleTest print Qt texts and sizes readably in failure messages.
#include <QSize>
#include <QString>
#include <QStringView>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QSize &s, std::ostream *os) { *os << s.width() << 'x' << s.height(); }
