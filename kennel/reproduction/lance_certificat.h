#pragma once
// "Impression d'un certificat de saillie": a male and a female chosen with
// the sire and dam pickers, then the certificate of their latest mating (or
// of the pair alone, date and mode left to fill in). The window keeps the
// two names it shows for itself.
#ifndef Q_MOC_RUN
#include "kennel/register/report_frame.h"
#include "runtime/context.h"
#include "runtime/task.h"
#endif

namespace kennel::reproduction {

rt::Task<> Lance_Imprime_Certificat_Saillie(rt::Context &ctx, impression::Sortie sortie = {});

} // namespace kennel::reproduction
