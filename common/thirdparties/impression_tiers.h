#pragma once
// "Liste des contacts", the printed list of third parties of both programs:
// every third party with a name, in name order, one line each under the
// kennel's identity. The program it runs in gives the PDF's creator and the
// INI file of the progress window's placement; it runs in its caller's
// context (the side bar's, or its own). Without the settings record, or
// when it cannot be read, the user is told (message 35) and nothing is
// printed.
#include "common/report/report_frame.h"

namespace common {

rt::Task<rt::report::Result> imprimerTiers(rt::Context &ctx, impression::Programme programme,
                                           impression::Sortie sortie);

} // namespace common
