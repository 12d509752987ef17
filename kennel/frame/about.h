#pragma once
// The about window "A PROPOS": the program, its version, the user level,
// the kennel's identity, two warnings on the bookkeeping part, the credits.
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <QStringList>

namespace rt {
class Context;
}

namespace kennel {

// The credit lines: the free software this program is built on.
QStringList creditsAPropos();

rt::Task<> APropos(rt::Context &ctx);

} // namespace kennel
