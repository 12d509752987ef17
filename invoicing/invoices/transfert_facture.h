#pragma once
// Posting an invoice to the sales journal, inside the invoice's save:
// the entries go in the same transaction as the invoice, its lines marked
// posted and its own posted flag, so a failure leaves nothing.
//
//   auto prep = invoicing::preparerTransfert(tables, facture, lignes, codes);
//   if (prep.refus) { rt::msg::show(prep.refus->titre, prep.refus->texte); return; }
//   ... enregistrerFacture(tables, lu, doc, [&](rt::db::TableSet &t, qint32 n) {
//           fait = invoicing::passerFacture(t, *prep.transfert, doc, n, codes, aujourdhui);
//           return fait.ok() ? 0 : 1; }, invoicing::tablesTransfert(tables));
//
// Each invoice line is a piece of its own, numbered by the counter of the
// fiscal year holding the invoice date: its sales account credited by the
// amount without VAT, the VAT account of its rate by the VAT (none at 0 %),
// the client's account debited by the line's total. The amounts of a rate
// add up to the document's own breakdown of that rate, its last line taking
// the rounding (`ventilerLignes`); VAT is the line's total less its amount
// without VAT, so every piece balances. A negative amount stands on the
// other side. A credit note ("AVOIR") posts the reverse of an invoice
// whether its amounts were typed positive (every side exchanged) or
// negative (its total below zero: the amounts as they are, each on the
// other side by its sign). Quotes and pro-forma invoices
// are never posted. The chart's totals move through the bookkeeping's one
// posting routine (`compta::passerDans`).
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/invoices/enregistrement_facture.h"

#include "common/tables/codes_tva.h"
#include "runtime/storage/record.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace invoicing {

// What the posting takes from outside the document, read before the save.
struct Transfert {
    int exercice = 0;     // the fiscal year holding the invoice date: the entries' year and piece counter
    QString journal;      // that year's EXC:JOURNALVENTE
    QString compteClient; // TIE:COMPTE
    QString nomClient;    // TIE:NOM
};

struct RefusTransfert {
    QString titre;
    QString texte;
};

struct PreparationTransfert {
    std::optional<Transfert> transfert;
    std::optional<RefusTransfert> refus;
};

// Whether a kind of document is ever posted: an invoice or a credit note.
bool kindComptabilise(const QString &libelle);

// The checks before the question and the save, in this order: a quote or a
// pro-forma; the client without an account ("Erreur de compte"); an invoice
// date no fiscal year holds ("Erreur d'exercice", naming the date); that
// year closed ("Exercice clôturé"); that year without a sales journal
// ("Erreur de journal"); the invoice posted already ("Erreur");
// then, naming the line or the account, a line without sales account, a
// non-zero rate no VAT code has, an account the chart does not hold (sales,
// VAT or client). Reads the client, the year and the chart through `tables`.
PreparationTransfert preparerTransfert(rt::db::TableSet &tables, const rt::db::Record &facture,
                                       const std::vector<rt::db::Record> &lignes, const common::CodesTva &codes);

// The entries of a document numbered `numero`, one per line (the piece left
// to the year's counter), created on `creation`.
std::vector<compta::Ecriture> ecrituresFacture(const Transfert &transfert, const rt::db::Record &facture, qint32 numero,
                                               const std::vector<rt::db::Record> &lignes, const common::CodesTva &codes,
                                               const QDate &creation);

// The entries' label: "Facture N° 42 - DUPONT", cut to 50 characters.
QString libelleTransfert(qint32 numero, const QString &nomClient);

// Posts the document inside the caller's transaction, joined with
// tablesTransfert (opened): nothing is committed or undone here. The
// result's ids are the entry lines, its piece the last one.
compta::Resultat passerFacture(rt::db::TableSet &tables, const Transfert &transfert, const DocumentFacture &document,
                               qint32 numero, const common::CodesTva &codes, const QDate &creation);
std::vector<rt::db::Table *> tablesTransfert(rt::db::TableSet &tables);

// The document as posted: its flag and each line's flag "O".
void marquerComptabilise(DocumentFacture &document);

// The year's last piece number once committed (read again), or -1.
int dernierePiece(rt::db::TableSet &tables, int exercice);

} // namespace invoicing
