#pragma once
// The about window "A PROPOS" both programs open from "Lisez moi": the
// program, its version, the user level, the kennel's identity, two warnings
// on the bookkeeping part, the credits. Each program registers `APropos`
// with its own INI file for the window's placement.
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <QString>
#include <QStringList>

namespace rt {
class Context;
}

namespace common {

// The credit lines: the free software this program is built on.
QStringList creditsAPropos();

rt::Task<> aPropos(rt::Context &ctx, QString ini);

} // namespace common
