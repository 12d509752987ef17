#pragma once
// The VAT of a period: for each account the VAT codes name, the collected
// VAT (credits − debits of the collected-VAT accounts) and the deductible
// VAT (debits − credits of the deductible-VAT accounts) over the entry lines
// dated in the period, the closing journal left out; then the VAT due.
#include "runtime/decimal.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace rt::db {
class TableSet;
}

namespace invoicing::parametres {

struct CompteTva {
    QString compte;
    QStringList taux; // the rates of the codes naming the account ("20,00", "5,50")
    rt::Decimal montant;
};

struct RecapitulatifTva {
    std::vector<CompteTva> collectee;  // in account order
    std::vector<CompteTva> deductible; // in account order
    rt::Decimal totalCollectee, totalDeductible;
    rt::Decimal due; // collected − deductible (negative: a credit of VAT)
};

// Reads the VAT codes and the entry lines from `debut` to `fin` (day
// numbers, both included) through the set's instances of `CODESTVA_ALIAS`
// and `LIGNECOMPTABILITE_ALIAS`, opened here when closed. Empty when done,
// else why (the file layer's error).
QString recapitulerTva(rt::db::TableSet &tables, qint32 debut, qint32 fin, RecapitulatifTva &out);

} // namespace invoicing::parametres
