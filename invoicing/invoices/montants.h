#pragma once
// The money rules of invoices, credit notes, quotes and pro-forma invoices,
// shared by every window and printout that shows an invoice's amounts.
//
// Rounding, stated once: every computed amount is an rt::Decimal rounded
// half up to the cent (away from zero for a negative amount,
// rt::Rounding::HalfAwayFromZero), once, when it is computed; nothing is
// rounded in between. A result too large for the field that keeps it is
// refused with that field's message, never cut.
//
// Amounts are entered including VAT. A line counts in the VAT slot of the
// code whose rate is exactly its rate (ids 1 to 5); a line whose rate
// matches no code counts in no slot and no total. Per slot:
// HT = TTC x 100 / (100 + rate), VAT = TTC - HT, so HT + VAT = TTC.
//
//   auto t = invoicing::calculerTotaux(codes, lignes, reglements);
//   if (!t.ok()) show(t.erreur); else print(t.totaux.totalFacture);
#include "common/tables/codes_tva.h"
#include "runtime/decimal.h"

#include <QString>
#include <array>
#include <vector>

namespace invoicing {

inline constexpr rt::Rounding kArrondi = rt::Rounding::HalfAwayFromZero;
inline constexpr int kDecimalesMontant = 2;

// Fields that keep computed amounts.
inline constexpr rt::DecimalField kChampTotalLigne = rt::DecimalField::ofBytes(5, 2); // LIF:TOTAL_LIGNE_TTC
inline constexpr rt::DecimalField kChampTotalFacture = rt::DecimalField::ofBytes(5, 2); // FAC:TOTAL_FACT

// An amount or the French message that refuses it.
struct Montant {
    rt::Decimal valeur;
    QString erreur;
    bool ok() const { return erreur.isEmpty(); }
};

// quantity x unit price, kept in the line total's field.
Montant totalLigne(qint64 quantite, const rt::Decimal &prixUnitaire);

// The VAT slot (1 to 5) of a rate: the id of the code of exactly that rate;
// 0 when no code has it.
int slotTva(const common::CodesTva &codes, const rt::Decimal &taux);

// An amount including VAT split at a rate.
struct Ventilation {
    rt::Decimal ht;
    rt::Decimal tva;
    bool operator==(const Ventilation &) const = default;
};
Ventilation ventiler(const rt::Decimal &ttc, const rt::Decimal &taux);

struct LigneFacture {
    rt::Decimal totalTtc; // LIF:TOTAL_LIGNE_TTC
    rt::Decimal taux;     // LIF:TAUX_TVA
};

// What the invoice's windows and printouts show of its amounts, computed
// once by calculerTotaux and handed to whoever shows or prints it. Slot k
// is index k - 1; a slot without code or without amount has zeros and no
// label.
struct TotauxFacture {
    std::array<rt::Decimal, common::CodesTva::kNombre> ttc{}; // TOTAL_TTC1_LIGNES ...
    std::array<rt::Decimal, common::CodesTva::kNombre> ht{};  // TOTAL_HT_LIGNES
    std::array<rt::Decimal, common::CodesTva::kNombre> tva{}; // TOTAL_TVA_LIGNES
    std::array<QString, common::CodesTva::kNombre> refTva;    // REF_TVA
    rt::Decimal totalFacture; // TOTALFACTURE
    rt::Decimal totalHt;
    rt::Decimal totalTva;
    int nbLignes = 0;
    rt::Decimal totalReglements; // TOTALREGLEMENTSFACT
    int nbReglements = 0;
    rt::Decimal resteDu; // total - payments
};

struct TotauxResultat {
    TotauxFacture totaux;
    QString erreur; // a total past its field
    bool ok() const { return erreur.isEmpty(); }
};

TotauxResultat calculerTotaux(const common::CodesTva &codes, const std::vector<LigneFacture> &lignes,
                              const std::vector<rt::Decimal> &reglements);

// Kinds of document as offered; FAC:TYPE_FACT keeps their first
// kLongueurType characters ("FACTUR", "PRO FO").
inline constexpr int kLongueurType = 6;
inline const QString kFacture = QStringLiteral("FACTURE");
inline const QString kAvoir = QStringLiteral("AVOIR");
inline const QString kDevis = QStringLiteral("DEVIS");
inline const QString kProForma = QStringLiteral("PRO FORMA");

// A document is complete when something is sold (an animal or goods), a
// client is set and it has a line; an invoice or a credit note must also
// have a total other than 0 and be paid exactly, and an invoice a total
// above 0 (refusDocument). The kind is compared as stored or as offered. A quote or a
// pro-forma is complete unpaid: no payment ever
// happens on them.
bool estComplet(const QString &type, qint32 idVendu, qint32 client, const TotauxFacture &totaux);

// Why a document of that kind with those totals can never be saved, or
// empty: an invoice ("FACTURE") below zero, the credit note ("AVOIR") named
// as the document that gives money back.
QString refusDocument(const QString &type, const TotauxFacture &totaux);

// Why no invoice line can be entered, or empty: without any VAT code a line
// has no rate and would count in no total, so a code must be made first.
QString refusSansCodeTva(const common::CodesTva &codes);

// One line's own split, as a slot splits its total.
inline Ventilation ecritureLigne(const LigneFacture &ligne) { return ventiler(ligne.totalTtc, ligne.taux); }

// What posting writes for each line, in the lines' order: its own split,
// except the last line of each rate, which takes what the rate's split
// (ventiler of the rate's total) leaves once the rate's other lines are
// counted. So the lines of a rate add up to the document's own breakdown to
// the cent, and each line still balances (HT + VAT = its total).
std::vector<Ventilation> ventilerLignes(const std::vector<LigneFacture> &lignes);

} // namespace invoicing
