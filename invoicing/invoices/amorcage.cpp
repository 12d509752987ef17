/*
 * Fills records the caller passes in with starting values and saves nothing. amorcerLigne sets a
 * new document line, and amorcerReglement copies identifying fields from the document onto a new
 * payment.
 */
#include "invoicing/invoices/amorcage.h"

namespace invoicing {

void amorcerLigne(rt::db::Record &ligne, int nbLignes, const QString &race, std::int32_t aujourdhui)
{
    ligne.setInteger(QStringLiteral("TAUX_TVA"), 0);
    ligne.setInteger(QStringLiteral("DATECREATION"), aujourdhui);
    ligne.setText(QStringLiteral("FLAGCOMPTAB"), QStringLiteral("N"));
    ligne.setInteger(QStringLiteral("QUANTITE"), 1);
    // Only the first line gets the breed as its article. On any later line ARTICLE keeps whatever
    // the record already held.
    if (nbLignes == 0)
        ligne.setText(QStringLiteral("ARTICLE"), race.trimmed());
}

void amorcerReglement(rt::db::Record &reglement, const rt::db::Record &facture, const QString &nomClient,
                      const rt::Decimal &resteDu)
{
    // The document's NUM_FACT, DATE_FACT and NUM_CLI_FACT go into the payment's NFACTURE,
    // DATEFACTURE and NCLIENT. The field names differ on each side.
    reglement.setInteger(QStringLiteral("NFACTURE"), facture.integer(QStringLiteral("NUM_FACT")));
    reglement.setInteger(QStringLiteral("DATEFACTURE"), facture.integer(QStringLiteral("DATE_FACT")));
    reglement.setInteger(QStringLiteral("NCLIENT"), facture.integer(QStringLiteral("NUM_CLI_FACT")));
    reglement.setInteger(QStringLiteral("NOMBRE"), 1);
    reglement.setText(QStringLiteral("MODE"), QStringLiteral("CHEQUE"));
    // The name is trimmed, so leading and trailing spaces from the client record don't reach the
    // drawer field.
    reglement.setText(QStringLiteral("NOMTIRE"), nomClient.trimmed());
    reglement.setText(QStringLiteral("DEVISE"), facture.text(QStringLiteral("DEVISE")));
    reglement.setText(QStringLiteral("POINTAGE"), QStringLiteral("N"));
    // The amount due of a stored total fits the amount's field unless the
    // payments went far past it; then the field's message is the form's.
    (void)reglement.setDecimal(QStringLiteral("MONTANT"), resteDu);
}

} // namespace invoicing
