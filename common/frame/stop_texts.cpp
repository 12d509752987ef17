/*
 * Turns a table's last error into the frames' stop text and stops the program on it.
 */
#include "common/frame/stop_texts.h"

#include "common/messages/standardwarning.h"
#include "common/tables/settings.h"

#include "runtime/msgbox.h"
#include "runtime/storage/table.h"

namespace common {

QString texteArret(const rt::db::Table &table, const QString &what, bool withFile)
{
    const rt::db::Error &e = table.error();
    // The error's four parts go through the shared errorText formatting. what, and optionally the
    // disk name, are then appended with no separator added.
    QString text = errorText({e.code, e.text, e.driverCode, e.driverText}) + what;
    if (withFile)
        text += table.decl().diskName();
    return text;
}

void arreter(const rt::db::Table &table, const QString &what, bool withFile)
{
    rt::msg::stop(texteArret(table, what, withFile));
}

void relireOuArreter(common::EnregistrementParametres &parametres, const QString &setWhat,
                     const QString &nextWhat)
{
    rt::db::Table &table = parametres.table();
    // Positions on the K_NFICHE key before reading. Either failure stops the program, so the
    // function returns only with the record read.
    if (table.set(QStringLiteral("K_NFICHE")) != rt::db::kOk)
        arreter(table, setWhat);
    if (parametres.lire() != rt::db::kOk)
        arreter(table, nextWhat);
}

} // namespace common
