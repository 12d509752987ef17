/*
 * Saves an invoice document, with the effects of its sale and an optional posting, through one
 * call to enregistrerFacture. The price check and the posted flags come first. Then the sale
 * tables, plus the posting tables when asked, are opened. The save gets a callback that posts with
 * the number the save assigned, then applies the sale's effects. A posting refusal is read back
 * from that callback's result after the save.
 */
#include "invoicing/invoices/sauvegarde_facture.h"

#include "common/opening/checkopen.h"
#include "runtime/date.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

SauvegardeFacture sauvegarderFacture(rt::db::TableSet &tables, const DocumentFacture &lu, DocumentFacture document,
                                     const std::optional<Transfert> &transfert, const common::CodesTva &codes,
                                     std::int32_t aujourdhui)
{
    SauvegardeFacture s;
    // Without an invoice record, the default result is returned and nothing is written.
    if (!document.facture)
        return s;
    if (auto refus = refusPrixVente(*document.facture)) {
        s.refus = RefusTransfert{kTitrePrixVente, *refus};
        return s;
    }
    // The flags are set before the save, so the records written already carry "O".
    if (transfert)
        marquerComptabilise(document);
    std::vector<const rt::db::TableDecl *> jointes = tablesVente();
    if (transfert)
        for (rt::db::Table *t : tablesTransfert(tables))
            jointes.push_back(&t->decl());
    common::OpenTables ouvertes(tables, jointes);
    std::vector<rt::db::Table *> autres;
    for (const rt::db::TableDecl *d : jointes)
        autres.push_back(&tables[*d]);

    compta::Resultat passage;
    // A failed posting returns kNotAvailable, so the save treats it as a write failure. passage
    // keeps the caption and text for s.refus.
    const auto ecritures = [&](rt::db::TableSet &t, qint32 numero) {
        if (transfert) {
            passage = passerFacture(t, *transfert, document, numero, codes, rt::date::toQDate(aujourdhui));
            if (!passage.ok())
                return int(rt::db::kNotAvailable);
        }
        rt::db::Record apres = *document.facture;
        apres.setInteger(QStringLiteral("NUM_FACT"), numero);
        return appliquerVente(t, lu.facture ? &*lu.facture : nullptr, &apres, aujourdhui, &s.effets, &s.tableEchec);
    };
    s.enregistrement = enregistrerFacture(tables, lu, document, ecritures, autres);
    if (!passage.ok())
        s.refus = RefusTransfert{passage.titre, passage.texte};
    // Read again only after a successful save that posted, so it is the committed counter.
    if (s.ok() && transfert)
        s.dernierePiece = dernierePiece(tables, transfert->exercice);
    return s;
}

} // namespace invoicing
