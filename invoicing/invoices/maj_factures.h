#pragma once
// The invoice form and its two child forms, run in their caller's context:
//
//   MAJ_Factures        FACTURES        a document with its lines and payments
//   MAJ_LignesFactures  LIGNESFACTURES  one line of the document's draft
//   MAJ_Reglement       REGLEMENTS      one payment of the document's draft
//
// The invoice form keeps its lines and payments in memory: nothing of the
// document reaches the tables before "Enregistrement", which saves it whole
// through enregistrerFacture (one transaction, numbered then). The child
// forms only complete the buffer their caller hands them and write nothing.
// Each is registered by name; the child forms are also registered with their
// arguments (common::callTypedProcedure):
//
//   MAJ_LignesFactures(int nbLignes, QString race)   priming of a new line
//   MAJ_Reglement(rt::Decimal resteDu)               amount proposed to a new payment
#include "runtime/decimal.h"
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

namespace invoicing {

rt::Task<> MAJ_Factures(rt::Context &ctx);
rt::Task<int> MAJ_LignesFactures(rt::Context &ctx, int nbLignes, QString race);
rt::Task<int> MAJ_Reglement(rt::Context &ctx, rt::Decimal resteDu);

} // namespace invoicing
