#pragma once
// The stop texts of the programs' frames when the settings record cannot be
// read.
#include <QString>

namespace rt::db {
class Table;
}

namespace common {

// The table's last error as the stop messages give it, followed by what and,
// when withFile, the table's disk name: "… (32) Open / Initialize Main Fichiers\…".
QString texteArret(const rt::db::Table &table, const QString &what, bool withFile = true);
// Stops the program with texteArret(...).
[[noreturn]] void arreter(const rt::db::Table &table, const QString &what, bool withFile = true);

class EnregistrementParametres;

// Reads the settings record again; a failed positioning or read stops the
// program with the table's error followed by setWhat or nextWhat.
void relireOuArreter(common::EnregistrementParametres &parametres, const QString &setWhat,
                     const QString &nextWhat);
} // namespace common
