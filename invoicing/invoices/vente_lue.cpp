/*
 * Reads what an invoice sold. lireParId looks a record up by ID through KEY_ID. lireVente
 * dispatches on FICHIERORIGINE: goods are described from the invoice's own NOMCHIEN, while a
 * breeder or a puppy is read by ID_CHIEN with its parents from REPRODUCTEURS.
 */
#include "invoicing/invoices/vente_lue.h"

#include "common/tables/declarations.h"
#include "runtime/storage/tableset.h"

#include <optional>

namespace invoicing {

using rt::db::Record;
using rt::db::Table;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// Turns an optional record into the pointer the describe functions take, null when there is none.
const Record *ptr(const std::optional<Record> &r) { return r ? &*r : nullptr; }

} // namespace

std::optional<Record> lireParId(Table &table, qint64 id)
{
    // An id of 0 or below returns nothing without touching the table, so an unset parent id simply
    // gives no parent.
    if (id <= 0)
        return std::nullopt;
    table.record().clear();
    table.setInteger(s("ID"), id);
    if (table.get(s("KEY_ID")) != rt::db::kOk)
        return std::nullopt;
    return table.record();
}

VenteLue lireVente(rt::db::TableSet &tables, const Record &fac)
{
    const QString origine = fac.text(s("FICHIERORIGINE")).trimmed();
    const qint64 id = fac.integer(s("ID_CHIEN"));
    Table &rep = tables[common::REPRODUCTEURS()];
    // Goods carry no photo, and ID_CHIEN is not read for them.
    if (origine == kOrigineMarchandise)
        return {decrireMarchandise(fac.text(s("NOMCHIEN"))), {}};
    if (origine == kOrigineReproducteur) {
        const auto animal = lireParId(rep, id);
        if (!animal)
            return {};
        const auto pere = lireParId(rep, animal->integer(s("PEREID")));
        const auto mere = lireParId(rep, animal->integer(s("MEREID")));
        // The parent ids are PEREID and MEREID for a breeder but ID_PERE and ID_MERE for a puppy.
        return {decrireReproducteur(*animal, ptr(pere), ptr(mere)), animal->text(s("PHOTO")).trimmed()};
    }
    if (origine == kOriginePuppy) {
        const auto chiot = lireParId(tables[common::CHIOTS()], id);
        if (!chiot)
            return {};
        const auto pere = lireParId(rep, chiot->integer(s("ID_PERE")));
        const auto mere = lireParId(rep, chiot->integer(s("ID_MERE")));
        return {decrireChiot(*chiot, ptr(pere), ptr(mere)), chiot->text(s("PHOTO")).trimmed()};
    }
    return {};
}

} // namespace invoicing
