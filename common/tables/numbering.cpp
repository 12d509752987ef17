#include "common/tables/numbering.h"

#include "common/tables/declarations.h"

namespace common {

int cleId(const rt::db::TableDecl &decl) { return decl.idKey(); }

namespace {
// The highest id of the table, drafts included (0 when empty); the caller's
// buffer is kept.
int dernierId(rt::db::Table &table, int key, qint64 *last)
{
    const rt::db::Record primed = table.record();
    const int rc = table.lastWithDrafts(key);
    *last = rc == rt::db::kOk ? table.integer(QStringLiteral("ID")) : 0;
    table.record() = primed;
    return rc == rt::db::kNotAvailable ? int(rt::db::kOk) : rc;
}
} // namespace

Numerotation numeroter(rt::db::Table &table, QString *message, int attempts, rt::db::Adding ajout, QString *refus)
{
    const rt::db::TableDecl &decl = table.decl();
    const int key = cleId(decl);
    const qint64 max = idMaximal(decl);
    if (key < 0)
        return Numerotation::LectureEchouee;
    auto limite = [&] {
        if (message)
            *message = messageIdMaximal(decl);
        return Numerotation::LimiteAtteinte;
    };

    qint64 last = 0;
    if (dernierId(table, key, &last) != rt::db::kOk)
        return Numerotation::LectureEchouee;
    if (last >= max)
        return limite();
    switch (rt::db::addNumbered(table, key, attempts, ajout)) {
    case rt::db::Numbering::Added:
        return Numerotation::Ajoute;
    case rt::db::Numbering::ReadFailed:
        return Numerotation::LectureEchouee;
    case rt::db::Numbering::AddFailed:
        break;
    }
    // Another station may have taken the last id meanwhile: the next one
    // was then refused as out of range (16-bit ids) or by the breeding
    // animals' trigger. Any other failure stays in the table's error.
    const rt::db::Error failure = table.error();
    const bool refused = failure.code == rt::db::kDriver
        && (failure.driverCode == rt::db::kValueOutOfRange
            || failure.driverCode == rt::db::kRefusedByTrigger);
    if (refused && dernierId(table, key, &last) == rt::db::kOk && last >= max)
        return limite();
    if (refus && failure.code == rt::db::kDriver && failure.driverCode == rt::db::kRefusedByTrigger)
        *refus = failure.driverText;
    return Numerotation::AjoutEchoue;
}

} // namespace common
