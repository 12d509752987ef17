#pragma once
// The save of a document as the invoice form does it: the document whole
// (enregistrerFacture), the effects of its sale on the breeding data and,
// when asked, its posting to the sales journal, in one transaction. What
// is told to the user comes back to the caller, to show after the commit
// (or after the rollback): no box is shown here.
#include "invoicing/invoices/effets_vente.h"
#include "invoicing/invoices/enregistrement_facture.h"
#include "invoicing/invoices/transfert_facture.h"

#include <cstdint>
#include <optional>

namespace invoicing {

struct SauvegardeFacture {
    ResultatEnregistrement enregistrement;
    // A refusal of the sale or of the posting (nothing written): caption, text.
    std::optional<RefusTransfert> refus;
    EffetsVente effets;      // to tell after the commit (direEffetsVente)
    QString tableEchec;      // the table whose write failed, as messages name it
    int dernierePiece = -1;  // the posted year's piece counter once committed
    bool ok() const { return enregistrement.ok(); }
};

// `transfert` given: the document is posted (its flags set "O") with it.
// A puppy sold above what its price field keeps is refused first.
SauvegardeFacture sauvegarderFacture(rt::db::TableSet &tables, const DocumentFacture &lu, DocumentFacture document,
                                     const std::optional<Transfert> &transfert, const common::CodesTva &codes,
                                     std::int32_t aujourdhui);

} // namespace invoicing
