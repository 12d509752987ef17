#pragma once
// Lets GoogleTest print Qt texts readably in failure messages.
#include <QString>
#include <QStringView>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
