#pragma once
// The invoicing program: its start (one instance per user, only when the
// breeding program or the launcher handed over), the frame `Main` in context
// 1, and the hand-back at its end.
#include "common/frame/program_session.h"
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <memory>

namespace rt {
class Context;
class Contexts;
} // namespace rt

namespace invoicing {

using common::Programme;

// Null when another instance runs (after its message); otherwise the
// program with `Main` started in context 1. The program ends with context 1.
std::unique_ptr<Programme> demarrer();

// The frame procedure. A start that was not handed over shows "Ouverture
// directe interdite!…" and ends, changing nothing; otherwise the version
// stamp, the containers created when missing, the settings, company and
// fiscal-year globals, the frame until it closes, and the hand-back.
rt::Task<> Main(rt::Context &ctx);

// The hand-back at the end: "zemblaunch" when it lies in the program folder
// (the marker left as it is), otherwise the marker set and "zembkennel"
// started. Empty when done, else why.
QString rendreLaMain();

} // namespace invoicing
