#pragma once
// What a new line and a new payment of a document start with, in the
// document's draft (nothing is written before the document's save).
#include "runtime/decimal.h"
#include "runtime/storage/record.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace invoicing {

// The payment modes offered, in order; a new payment is "CHEQUE".
inline const QStringList kModesReglement = {QStringLiteral("CAISSE"), QStringLiteral("CHEQUE"),
                                            QStringLiteral("AUTRE")};

// A new line (LIGNESFACTURES): rate 0.00, not posted ("N"), quantity 1,
// created today; the first line of a document (nbLignes 0) takes the breed
// as its article.
void amorcerLigne(rt::db::Record &ligne, int nbLignes, const QString &race, std::int32_t aujourdhui);

// A new payment (REGLEMENTS) of the document `facture`: its date as a day
// number, its client's whole id, one payment by cheque, the client's name as
// drawer, the document's currency, not checked ("N"), and the amount still
// due (zero or negative when paid or overpaid).
void amorcerReglement(rt::db::Record &reglement, const rt::db::Record &facture, const QString &nomClient,
                      const rt::Decimal &resteDu);

} // namespace invoicing
