#pragma once
// What the welcome window, the preferences form and the maintenance transfer
// share: opening a table the way every procedure opens one, and the file
// layer's error as their messages give it.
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
