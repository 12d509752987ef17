#pragma once
// What an invoice sold, read from the tables by its origin and dog id: the
// description of the sale and the animal's photo. An animal that no longer
// exists, or an unknown origin, describes nothing (empty values); goods are
// described by the article the invoice keeps in FAC:NOMCHIEN.
#include "invoicing/invoices/description_vente.h"

#include <QString>
#include <optional>

#include "runtime/storage/record.h"

namespace rt::db {
class Table;
class TableSet;
} // namespace rt::db

namespace invoicing {

struct VenteLue {
    DescriptionVente description;
    QString photo; // the animal's PHOTO as stored (a file name in Photos), empty for none
};

// The record of that id through the table's KEY_ID, or none (id 0 or
// missing record).
std::optional<rt::db::Record> lireParId(rt::db::Table &table, qint64 id);

// The sale of a FACTURES record, its animal and parents read by id through
// the set's CHIOTS and REPRODUCTEURS (opened by the caller).
VenteLue lireVente(rt::db::TableSet &tables, const rt::db::Record &facture);

} // namespace invoicing
