#pragma once
// The register of invoices "Registre des factures": one framed block per
// document of every kind and every year, in invoice-date order, with its
// client, what it sold (the animal with its own sire and dam, or the goods),
// its total and its number of payments; each page ends with the count of
// its invoices and the count printed so far.
//
// Started by name from the side bar's "Imprimer" of the invoices; on return
// GLOBALRESPONSE holds 1 when every invoice was processed, else 2 (choice
// of output or progress cancelled, nothing to print).
// The second form runs with given answers instead of the program's windows
// (tests, benchmarks) and returns the run's result too.
#include "runtime/context.h"
#include "runtime/report/frame.h"
#include "runtime/storage/record.h"
#include "runtime/task.h"

#include <initializer_list>

namespace rt::db {
class Table;
}

namespace invoicing {

struct SortieRapport {
    rt::report::Ui *ui = nullptr; // nullptr: the program's windows
    rt::report::ProgressView *progression = nullptr;
};

// What the invoicing reports share: the options (printer or PDF, the
// preview switch, slices of 25, PDF information naming the report and
// zembinvoice), and the run with given answers or the program's windows,
// which sets GLOBALRESPONSE to 1 when every record was processed, else 2.
rt::report::Options optionsRapport(const QString &nom, long long attendus, rt::report::TargetChoice choix);
rt::Task<rt::report::Result> executerRapport(rt::Context &ctx, rt::report::Procedure procedure,
                                             rt::report::Options options, SortieRapport sortie);
// Parts joined by one blank, blank parts left out, each trimmed.
QString joindre(std::initializer_list<QString> parts);
// The first record of a settings table (FISCALITE), or an empty one: what
// it heads then prints blank.
rt::db::Record premierEnregistrement(rt::db::Table &table);

rt::report::Layout layoutRegistreFactures();

rt::Task<> Impression_ListeFactures(rt::Context &ctx);
rt::Task<rt::report::Result> Impression_ListeFactures(rt::Context &ctx, SortieRapport sortie);

} // namespace invoicing
