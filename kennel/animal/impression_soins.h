#pragma once
// "Registre des soins": the care register of one breeding animal, printed
// from its form's care tab: the kennel's identity, the animal's identity,
// then one block per care record of the animal (origin "R"; a puppy's care
// under the same number is not the animal's) in the order of the care
// dates, and in each page footer the number of records of the register.
// An animal without care prints nothing and says nothing.
#include "kennel/register/report_frame.h"

namespace kennel {

// Registered by name: the animal is the one in the context's
// `REPRODUCTEURS` record buffer (the form's, with its values on screen).
rt::Task<> IMPRESSION_SOINS_REPRODUCTEURS(rt::Context &ctx);
// The animal by its id: the context's `REPRODUCTEURS` buffer when it holds
// that animal, else the stored record (the buffer is given back as it
// was). GLOBALRESPONSE as for the other reports (2 when nothing was
// printed); `sortie` answers instead of the program's windows.
rt::Task<rt::report::Result> IMPRESSION_SOINS_REPRODUCTEURS(rt::Context &ctx, qint32 idChien,
                                                            impression::Sortie sortie = {});

} // namespace kennel
