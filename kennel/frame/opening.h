#pragma once
// The stop texts of the frame when the settings record cannot be read.
#include <QString>

namespace rt::db {
class Table;
}

namespace kennel {

// The table's last error as the stop messages give it, followed by what and,
// when withFile, the table's disk name: "… (32) Open / Initialize Main Fichiers\…".
QString texteArret(const rt::db::Table &table, const QString &what, bool withFile = true);
// Stops the program with texteArret(...).
[[noreturn]] void arreter(const rt::db::Table &table, const QString &what, bool withFile = true);

} // namespace kennel

namespace common {
class EnregistrementParametres;
}

namespace kennel {
// Reads the settings record again; a failed positioning or read stops the
// program with the table's error followed by setWhat or nextWhat.
void relireOuArreter(common::EnregistrementParametres &parametres, const QString &setWhat,
                     const QString &nextWhat);
} // namespace kennel
