#include "kennel/thirdparties/maj_tiers.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"

namespace kennel {

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

const TiersVariant &tiersVariant(TiersForm form)
{
    using rt::form::HistoryKey;
    const QStringList &statuses = common::tiersStatuses();
    const QStringList &civilities = common::tiersCivilities();
    const QString &ini = common::kKennelIni;
    // Caps Lock is on in the name, the postcode, the country and the phones,
    // and in a town typed after the postcode (the producer's country comes
    // after its town too; MAJ_Tiers types a town only where the towns table
    // has none for the postcode); the client form leaves it alone. The
    // postcode and the phones are typed by what they hold, in every member.
    // The name, the country and the town are words: capitals, and the top
    // row's own letters, as the layout's Caps Lock gives them ("Lefèvre" is
    // LEFÈVRE).
    const unsigned capitals = common::CapitalName | common::CapitalCountry | common::CapitalTown;
    static const TiersVariant variants[] = {
        {"MAJ_Tiers", ini, common::TIERS, "Ajouter un tiers  (New)", "Modifier un tiers  (%1)", statuses, civilities,
         true, true, false, true, true, "Localisation sur Google Map.", true, false, "Web", HistoryKey::CtrlApostrophe,
         false, capitals, false, false, false, false},
        {"MAJ_Clients", ini, common::TIERS_ALIAS, "Ajout d'un client", "Modification d'un client",
         {u("Particulier"), u("Eleveur"), u("Magasin"), u("Autre")}, civilities.mid(0, 7), false, false, true, false,
         false, "", false, false, "Web", HistoryKey::CtrlApostrophe, false, 0, true, false, false},
        {"MAJ_Fournisseurs", ini, common::TIERS_ALIAS_PRODUCTEUR, "Ajout d'un Tiers", nullptr, statuses, civilities,
         true, true, true, true, true, "Localisation sur Google Map.", false, true, "Site web", HistoryKey::CtrlH, true,
         capitals, false, true, true, false},
        {"MAJ_Producteurs", ini, common::TIERS_ALIAS_PRODUCTEUR, "Ajouter un tiers  (New)", "Modifier un tiers  (%1)",
         statuses, civilities, true, true, true, false, true, "", true, false, "Web", HistoryKey::CtrlApostrophe, false,
         capitals, false, true, false, false},
    };
    return variants[int(form)];
}

rt::Task<> MAJ_Tiers(rt::Context &ctx) { return common::runTiersForm(ctx, tiersVariant(TiersForm::Tiers)); }
rt::Task<> MAJ_Clients(rt::Context &ctx) { return common::runTiersForm(ctx, tiersVariant(TiersForm::Clients)); }
rt::Task<> MAJ_Fournisseurs(rt::Context &ctx)
{
    return common::runTiersForm(ctx, tiersVariant(TiersForm::Fournisseurs));
}
rt::Task<> MAJ_Producteurs(rt::Context &ctx)
{
    return common::runTiersForm(ctx, tiersVariant(TiersForm::Producteurs));
}

ZK_PROCEDURE(MAJ_Tiers);
ZK_PROCEDURE(MAJ_Clients);
ZK_PROCEDURE(MAJ_Fournisseurs);
ZK_PROCEDURE(MAJ_Producteurs);

} // namespace kennel
