#pragma once
// "Registre des soins" of one puppy, printed from the puppy form: the
// kennel's identity, the puppy's identity, then one block per care record
// of the puppy (origin "C": an animal's care under the same number is not
// the puppy's) in the order they were added, with room for the vet's
// signature and stamp; A4 portrait, the number of records in each footer.
// The report reads the settings record itself. A puppy without care prints
// nothing and says nothing (GLOBALRESPONSE 2).
#include "kennel/register/report_frame.h"

namespace kennel {

// Registered by name: the puppy in the context's CHIOTS buffer (the form's,
// with its values on screen).
rt::Task<> Impression_Soins_Chiots(rt::Context &ctx);
// The puppy by its id: the CHIOTS buffer when it holds that puppy, else the
// stored record (the buffer given back as it was). `sortie` answers
// instead of the program's windows.
rt::Task<rt::report::Result> Impression_Soins_Chiots(rt::Context &ctx, qint32 idChiot,
                                                     impression::Sortie sortie = {});

} // namespace kennel
