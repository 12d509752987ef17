#pragma once
// What a fresh install starts with, so that a first invoice with VAT can be
// saved and posted without discovering an order of set-up: the model chart
// shipped with the program, the usual accounts of the French chart taken
// from it, the sales, purchases, bank, cash and sundry journals, the French
// VAT rates with their accounts, and the delivery and purpose the invoice
// form primes. Only tables the first start has just created get their rows:
// an erase leaves its tables empty, and a table the user has emptied stays so.
//
//   std::vector<const rt::db::TableDecl *> creees;
//   common::creerDonneesGestion(&manquante, &creees);
//   if (const QString echec = comptes::ecrireDonneesDeDepart(tables, creees); !echec.isEmpty()) ...
#include "invoicing/accounts/ligne_modele.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace rt::db {
class TableDecl;
class TableSet;
} // namespace rt::db

namespace invoicing::comptes {

// The model chart file shipped in the program's resources, in the import's
// own format (Windows-1252, "number;title;" a line).
inline const QString kPlanModeleFourni = QStringLiteral(":/invoicing/plan_comptable_modele.txt");

// The accounts of the starting chart: the model's lines whose number has
// its full seven digits (the classes and groups are headings only).
std::vector<LigneModele> comptesDeDepart();

// Writes the starting rows of each table of `creees` that has some, in one
// transaction. Empty, or what failed (then nothing is written).
QString ecrireDonneesDeDepart(rt::db::TableSet &tables, const std::vector<const rt::db::TableDecl *> &creees);

} // namespace invoicing::comptes
