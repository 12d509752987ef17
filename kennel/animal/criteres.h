#pragma once
// The two help windows of the breeding-animal form: the presence codes
// (CriteresES) and the DNA parentage codes (CriteresADN). They only show
// text; each keeps its placement under its own name and answers cancelled.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QStringList>

namespace kennel {

// The lines each window shows, in order ("\n" where a text takes two lines).
const QStringList &textesCriteresES();
const QStringList &textesCriteresADN();

rt::Task<> CriteresES(rt::Context &ctx);
rt::Task<> CriteresADN(rt::Context &ctx);

} // namespace kennel
