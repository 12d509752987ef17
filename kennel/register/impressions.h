#pragma once
// The printed register of entries and exits and the printed lists of
// breeding animals, puppies and contacts of the breeding program. Each is
// started by name (the side bar's "Imprimer" tasks, the print buttons of the
// lists) in a context of its own and takes no parameter; on return
// GLOBALRESPONSE holds 0 when the choice of output was cancelled, 1 when
// every record was processed (whatever the preview answered), 2 otherwise
// (cancelled, nothing to print).
//
// The second form of each runs with given answers instead of the program's
// windows (tests, runs without a user) and returns the run's result too.
#include "common/thirdparties/impression_tiers.h"
#include "kennel/register/report_frame.h"

namespace kennel {

// "Registre des entrées - sorties ": every register line in entry-date order.
rt::Task<> Impression_Registre_ES(rt::Context &ctx);
rt::Task<rt::report::Result> Impression_Registre_ES(rt::Context &ctx, impression::Sortie sortie);

// "Registre des soins": every care in care-date order (one day's cares in
// the order they were recorded), the animal by its origin letter.
rt::Task<> Impression_Registre_Sanitaire(rt::Context &ctx);
rt::Task<rt::report::Result> Impression_Registre_Sanitaire(rt::Context &ctx, impression::Sortie sortie);

// "Liste des reproducteurs de l'élevage": the animals present, then the
// retired ones, each group in id order, with their parents.
rt::Task<> Impression_Reproducteurs(rt::Context &ctx);
rt::Task<rt::report::Result> Impression_Reproducteurs(rt::Context &ctx, impression::Sortie sortie);

// "Liste des chiots nés à l'élevage": every puppy in id order, with its parents.
rt::Task<> Impression_Chiots(rt::Context &ctx);
rt::Task<rt::report::Result> Impression_Chiots(rt::Context &ctx, impression::Sortie sortie);

// "Liste des contacts" (common/thirdparties/impression_tiers.h) as the
// breeding program prints it.
rt::Task<> Impression_Tiers(rt::Context &ctx);
rt::Task<rt::report::Result> Impression_Tiers(rt::Context &ctx, impression::Sortie sortie);

namespace impression {
// Lines of the register: the provenance or destination third party of a
// register line, written out ("Civilité Nom P. / qualité" and "CP Ville -
// Pays"); both empty when the third party does not exist (id 0, or deleted).
struct RefTiers {
    QString ligne1;
    QString adresse;
    QString complement;
    QString ligne3;
};
RefTiers refTiers(rt::db::Table &tiers, qint32 id, const QString &qualite);
} // namespace impression

} // namespace kennel
