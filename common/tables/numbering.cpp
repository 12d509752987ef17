#include "common/tables/numbering.h"

#include "common/tables/declarations.h"

namespace common {

int cleId(const rt::db::TableDecl &decl)
{
    const int id = decl.fieldIndex(QStringLiteral("ID"));
    if (id < 0)
        return -1;
    for (int k = 0; k < int(decl.keys().size()); ++k)
        if (decl.keys()[size_t(k)].components.front().field == id)
            return k;
    return -1;
}

namespace {
// The highest id of the table (0 when empty); the caller's buffer is kept.
int dernierId(rt::db::Table &table, int key, qint64 *last)
{
    const rt::db::Record primed = table.record();
    int rc = table.set(key);
    if (rc == rt::db::kOk)
        rc = table.previous();
    *last = rc == rt::db::kOk ? table.integer(QStringLiteral("ID")) : 0;
    table.record() = primed;
    return rc == rt::db::kNotAvailable ? int(rt::db::kOk) : rc;
}
} // namespace

Numerotation numeroter(rt::db::Table &table, QString *message, int attempts)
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
    switch (rt::db::addNumbered(table, key, attempts)) {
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
    return Numerotation::AjoutEchoue;
}

} // namespace common
