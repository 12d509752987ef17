#pragma once
// The printed invoice "Facture": the breeder's letterhead and identifiers,
// the document's kind, number, date and currency, the client, the animal
// sold with its parents (not for goods), delivery and vaccination, one row
// per line with its amount in the column of its VAT code, and on every page
// a footer with the VAT table, the total and the total in words.
//
// It prints a document value handed over by its caller and reads no
// caller's record buffer; lireFactureImprimee builds that value from what is
// stored, so what prints is what is saved:
//
//   if (auto doc = invoicing::lireFactureImprimee(tables, numero))
//       co_await invoicing::Impression_Facture(ctx, *doc);
//
// On return GLOBALRESPONSE is 1 when every line was processed (whatever the
// preview answered), else 2 (cancelled, or no line to print).
#include "invoicing/invoices/description_vente.h"
#include "invoicing/invoices/montants.h"
#include "invoicing/invoices/registre_factures.h"

#include "common/tables/codes_tva.h"
#include "runtime/decimal.h"
#include "runtime/storage/record.h"

#include <QString>
#include <optional>
#include <vector>

namespace rt::db {
class TableSet;
}

namespace invoicing {

struct LigneImprimee {
    qint64 quantite = 0;     // LIF:QUANTITE
    QString article;         // LIF:ARTICLE
    rt::Decimal prixUnitaire; // LIF:PU_TTC
    rt::Decimal taux;        // LIF:TAUX_TVA
};

// One document as it prints.
struct FactureImprimee {
    rt::db::Record facture;               // FACTURES
    std::optional<rt::db::Record> client; // TIERS; none: empty cells
    std::vector<LigneImprimee> lignes;    // in line order
    common::CodesTva codes;               // column k is code k
    TotauxFacture totaux;                 // the VAT table and the total
    DescriptionVente vente;               // the animal box
    QString photo;                        // a file name in Photos; empty: the default picture
};

// The stored document of that number with its client, its own lines, the
// VAT codes, its totals and what it sold; none when no such invoice. A
// reading error, or a total past its field, gives the French message in
// `erreur` and none.
std::optional<FactureImprimee> lireFactureImprimee(rt::db::TableSet &tables, qint32 numero,
                                                   QString *erreur = nullptr);

// A column heading: the rate of a VAT code on two whole digits and two
// places ("19.60", "05.50").
QString enteteTaux(const rt::Decimal &taux);

// The kind followed by " arrêtée à la somme de " and the total in words.
QString montantImprime(const QString &libelle, const rt::Decimal &total);

// The page's layout; the animal and vaccination boxes only when the
// document sells an animal.
rt::report::Layout layoutFacture(bool avecAnimal);

rt::Task<> Impression_Facture(rt::Context &ctx, const FactureImprimee &document);
rt::Task<rt::report::Result> Impression_Facture(rt::Context &ctx, const FactureImprimee &document,
                                                SortieRapport sortie);

} // namespace invoicing
