#pragma once
// The hand-over marker `ZMX:FLAG_OUVERTURE` of the settings record, read and
// written by the programs that hand the user over to one another (the
// breeding program before the restore program, the restore program after a
// restore).
#include "runtime/storage/error.h"

#include <QString>
#include <optional>

namespace rt::db {
class Table;
}

namespace common {

// Names of the single-instance locks of the suite's programs
// (rt::instance): whoever replaces or empties data files checks through
// them that the other program is not running, and holds the lock meanwhile.
inline const QString kVerrouElevage = QStringLiteral("ZEMBKENNEL.EXE");
inline const QString kVerrouFacturation = QStringLiteral("ZEMBINVOICE.EXE");

// Where a step on the settings failed: the step's word ("Open", "Set",
// "Next", "PUT"), the file layer's error and the file's name.
struct EchecParametres {
    QString etape;
    rt::db::Error erreur;
    QString fichier;
};

// Writes `valeur` into the marker through the caller's instance of
// `PROPRIETAIRES`, opened here when it is closed and closed again at the
// end (also when the caller had it open: the hand-over closes it). Nothing
// when it was written.
std::optional<EchecParametres> ecrireMarqueOuverture(rt::db::Table &proprietaires, quint8 valeur);

// The marker as stored now, read through the instance (opened and closed
// here when it is closed); nothing when the settings cannot be read.
std::optional<quint8> lireMarqueOuverture(rt::db::Table &proprietaires);

} // namespace common
