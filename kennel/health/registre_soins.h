#pragma once
// What the care registers of one animal and of one puppy share: the care
// records of one dog and origin read in their key's order (the order they
// were added), the values of a care block, and the run of the register
// over the records with its footer count and PDF information.
#include "kennel/register/report_frame.h"
#include "runtime/storage/record.h"

#include <vector>

namespace kennel::soins {

// The care records of dog `id` with origin `origine` ("R" or "C") through
// SOINS_ALIAS, in the order they were added. A read error is told (message
// 35, 36 for a refused positioning) and ends the reading: what was read is
// returned.
std::vector<rt::db::Record> soinsDe(rt::db::Table &sol, qint32 id, const QString &origine);

// The dog the register is about: the record in the buffer of `t` when it
// holds that id (a form's, with its values on screen), else the stored one
// (the buffer given back as it was).
rt::db::Record chienDuRegistre(rt::db::Table &t, qint64 id);

// The values of one care block: SOL:DATESOIN, SOL:SOIGNANT, SOL:PATHOLOGIE,
// SOL:TYPESOIN, SOL:MEDICAMENT, SOL:TYPEVACCINS, SOL:DUREETRAITEMENT (blank
// when 0), SOL:DATERENOUVELLEMENT (blank when 0), SOL:COMMENTAIRES.
rt::report::Values valeursSoin(const rt::db::Record &r);

// Prints the register: band "detail" then "espace" per record, the footer
// value MOUVEMENTS "sur N mouvements", the report name as the PDF's title
// and subject, 500 records expected for the progress.
rt::Task<rt::report::Result> imprimerRegistre(rt::Context &ctx, impression::Preparation &prep, rt::db::Table &sol,
                                              rt::report::Layout layout, rt::report::Values identite,
                                              std::vector<rt::db::Record> soins, QString nom,
                                              impression::Sortie sortie);

} // namespace kennel::soins
