#pragma once
// The breeding program: its start (one instance per user, the frame `Main`
// in context 1), its end, and the procedures of the frame that others start
// by name (`Main`, `MenuGauche`, `LANCEGESTION`, `APropos`).
#include "common/backup/handover.h"
#include "common/frame/program_session.h"
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <memory>

namespace rt {
class Context;
class Contexts;
}

namespace kennel {

// The running program: its window contexts. The program ends when the
// frame's context ends.
using common::Programme;

// The program's start: null when another instance runs; otherwise the
// program with `Main` started in context 1.
std::unique_ptr<Programme> demarrer();

// The frame procedure: start-up, the frame window until it closes, the end.
rt::Task<> Main(rt::Context &ctx);
// Hands the user over to the invoicing program and closes this one.
rt::Task<> LANCEGESTION(rt::Context &ctx);

} // namespace kennel
