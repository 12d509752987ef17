#pragma once
// What the welcome window, the preferences form and the maintenance transfer
// need of pieces being built beside them: opening a table the way every
// procedure opens one, and the program-wide copies of the settings that the
// frame takes at start (kept here until the frame's globals exist, so that
// the switch is one edit in this file's source).
#include <QString>
#include <QtGlobal>

#include <functional>

namespace rt::db {
class Table;
}

namespace kennel::liens {

// Opens the table for the calling context with CheckOpen (creating a missing
// one): 0, or the opening's error code when it came back without opening.
int ouvrirTable(rt::db::Table &table);

// NB_UTILISATIONS: the launch counter as the frame read it at start, before
// the welcome window counted this start.
qint64 nbUtilisations();
void setNbUtilisations(qint64 value);

// SKIP_PREVISUALISATION: "1" prints without a preview.
QString skipPrevisualisation();
void setSkipPrevisualisation(const QString &value);

} // namespace kennel::liens

namespace rt::db {
struct Error;
}

namespace kennel::liens {
// The file layer's error as the messages give it ("message (code)").
QString texteErreur(const rt::db::Error &error);
} // namespace kennel::liens

namespace kennel::liens {
// The opening routine handed to rt::db::TablesInUse: it keeps the first
// table that failed to open, so that the procedure can say which.
struct OuvertureTables {
    int erreur = 0;
    rt::db::Table *table = nullptr;
    std::function<void(rt::db::Table &)> opener();
    // error text, operation, the table's disk name.
    QString message(const QString &operation) const;
};
} // namespace kennel::liens
