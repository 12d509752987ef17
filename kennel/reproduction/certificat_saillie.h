#pragma once
// The mating certificate of one mating, printed in a context of its own
// (the mating forms start it right after the mating is saved and do not
// wait for it).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif

#include <QtGlobal>

namespace kennel::reproduction {

// The certificate of mating `idSaillie`. Until the certificate print
// exists it says so (message 6, naming the call and its mating).
rt::Task<> Impression_Certificat_Saillie(rt::Context &ctx, qint32 idSaillie);

// Starts it in a new context: the context's number, 0 when none is free.
int lancerCertificatSaillie(rt::Contexts &contexts, qint32 idSaillie);

} // namespace kennel::reproduction
