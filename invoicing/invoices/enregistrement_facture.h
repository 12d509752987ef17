#pragma once
// Saving a document whole: the invoice, its number, its lines and its
// payments, and what the caller adds (postings, effects of the sale), in
// one transaction. Nothing of a document reaches the tables before its
// save; a failure leaves the tables as they were and uses no number.
//
//   invoicing::DocumentFacture lu = ...;   // the rows as the form read them
//   invoicing::DocumentFacture doc = lu;   // edited by the form
//   auto r = invoicing::enregistrerFacture(tables, lu, doc);
//   if (r.issue == invoicing::IssueEnregistrement::ModifieAilleurs) STANDARDWARNING(38);
//
// Numbering: a new document takes the highest FAC:NUM_FACT + 1, read inside
// the transaction under the containers' write lock, so two windows or two
// programs saving at once never share a number; a clash on the unique key
// takes the next one, three times at most (then NumerotationImpossible:
// message 25). New lines and payments are numbered the same way.
//
// Changed rows are checked against the rows as read: a row another station
// changed or deleted meanwhile ends the save with ModifieAilleurs (message
// 38) and nothing written. Rows left out of the document are deleted.
// The invoice date of a new document, or a changed one, is checked again
// against the closed fiscal years inside the transaction.
#include "runtime/storage/record.h"

#include <functional>
#include <optional>
#include <vector>

namespace rt::db {
class Table;
class TableSet;
} // namespace rt::db

namespace invoicing {

struct DocumentFacture {
    std::optional<rt::db::Record> facture; // FACTURES; NUM_FACT 0 for a new document
    std::vector<rt::db::Record> lignes;     // LIGNESFACTURES; ID 0 for a new line
    std::vector<rt::db::Record> reglements; // REGLEMENTS; NFICHE 0 for a new payment
};

enum class IssueEnregistrement {
    Enregistre,
    Verrou,                 // the tables stayed locked by another station (32)
    ModifieAilleurs,        // changed or deleted elsewhere since read: message 38
    NumerotationImpossible, // three clashes in a row: message 25
    ExerciceClos,           // a new or moved invoice date in a closed year: `refus`
    Comptabilisee,          // a posted invoice is never changed: "Modification interdite!"
    Echec,                  // a write or the caller's own writes failed
};

struct ResultatEnregistrement {
    IssueEnregistrement issue = IssueEnregistrement::Echec;
    qint32 numero = 0; // the document's number once saved
    int code = 0;      // the file layer's code of a failure
    QString refus;     // ExerciceClos: the text under "Date invalide"
    bool ok() const { return issue == IssueEnregistrement::Enregistre; }
};

// The caller's writes inside the same transaction, once the document is
// written (its number known); 0, or an error code that undoes everything.
// No message box may be shown from it.
using EcrituresJointes = std::function<int(rt::db::TableSet &, qint32 numero)>;

// The tables whose rows a document holds (the caller adds its own to the
// transaction through `autres`).
ResultatEnregistrement enregistrerFacture(rt::db::TableSet &tables, const DocumentFacture &lu,
                                          const DocumentFacture &document, const EcrituresJointes &jointes = {},
                                          const std::vector<rt::db::Table *> &autres = {});

// The document of that number as stored (its lines in K_NUM_FACT order, its
// payments in KEYNFACTURE order); none when there is no such invoice.
std::optional<DocumentFacture> lireDocumentFacture(rt::db::TableSet &tables, qint32 numero);

// The number a new document would take if it were saved now (the highest
// FAC:NUM_FACT + 1, 1 for an empty table), shown while it is created; its
// save takes the next free one then, so a document saved meanwhile
// elsewhere moves it on. 0 when the table cannot be read.
qint32 numeroPrevuFacture();

} // namespace invoicing
