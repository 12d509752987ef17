#pragma once
// The towns of France in a test's data folder, cheaply, and a list of a few
// towns for the tests that start a program.
#include "common/tables/communes_livrees.h"

namespace testsupport {

// Puts the shipped towns into the towns table of the current program folder
// (its `Fichiers` made already), as the programs' start does: the first call
// of a test process fills a folder of its own once (about a second in the
// Check build; CTest runs each test in a process of its own), every call
// copies that folder's towns file (the towns and the record of the list)
// over the current folder's. False when either step failed.
bool mettreCommunesLivrees();

// While it lives, the programs' start (common::livrerCommunes) puts these
// few towns in instead of the shipped list, so that the tests that start a
// program stay quick.
class PetiteListeCommunes {
public:
    PetiteListeCommunes();
    ~PetiteListeCommunes();
    PetiteListeCommunes(const PetiteListeCommunes &) = delete;
    PetiteListeCommunes &operator=(const PetiteListeCommunes &) = delete;

    const common::ListeCommunes &liste() const;
};

// The towns of PetiteListeCommunes: three rows, one of them without an
// INSEE code or place.
const common::ListeCommunes &petiteListeCommunes();

} // namespace testsupport
