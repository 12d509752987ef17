#pragma once
// The prints of the ledgers, on the ledger selection:
//   - "Grand-Livre": per account its number and title, "Solde antérieur"
//     for the accounts that carry (classes 1 to 5; income and expenses when
//     the period starts after their fiscal year's first day), the period's lines
//     in date order (date, journal, piece, label, debit, credit, running
//     balance), the account's totals (carried included: they are the trial
//     balance's), then the grand totals;
//   - "Journal": per journal its lines in date and piece order (date, piece,
//     account, label, debit, credit), its totals, then the grand totals;
//   - "Balance générale": the `BALANCE` records with sub-totals per class
//     and grand totals.
// Each with "Edité par ZEMB-Elevage le " and the page number at the foot.
// The lines are read a page at a time in key order; each carried balance
// is one keyed sum.
#include "invoicing/ledgers/selection.h"

#include "common/report/report_frame.h"

namespace invoicing::ledgers {

rt::report::Layout layoutGrandLivre();
rt::report::Layout layoutJournal();
rt::report::Layout layoutBalance();

// Amounts as the prints show them ("1 234,50", "-300,00").
QString montantEdite(qint64 cents);

rt::Task<rt::report::Result> imprimerGrandLivre(rt::Context &ctx, Periode periode, Filtre filtre,
                                                common::impression::Sortie sortie = {});
rt::Task<rt::report::Result> imprimerJournal(rt::Context &ctx, Periode periode, Filtre filtre,
                                             common::impression::Sortie sortie = {});
// Prints `BALANCE` as it stands (computed by calculerBalance).
rt::Task<rt::report::Result> imprimerBalance(rt::Context &ctx, Periode periode,
                                             common::impression::Sortie sortie = {});

} // namespace invoicing::ledgers
