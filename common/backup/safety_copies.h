#pragma once
// What the erase tools of both programs share: the safety copies made into
// "Securit" before anything is erased, each checked, and the re-creation of
// a list of tables in one transaction (all of them anew, or none).
#include <QString>
#include <functional>
#include <vector>

namespace rt::db {
class Table;
class TableSet;
} // namespace rt::db

namespace common {

// One safety copy: working file and copy, relative to the program folder.
struct CopieSecurite {
    QString travail, copie;
    // When not empty, a failure is told as the copy's error followed by this
    // word (" Copie ID_SZ"); otherwise as "Copie de sécurité impossible : …".
    QString motArret = {};
};

// Makes the copies in order with rt::db::copyConsistent (one consistent
// state of each container), creating the folder of a copy when it is
// missing. A working file that does not exist has nothing to protect and is
// skipped. Empty when every copy was made, else why (the copies after the
// failed one are not made).
QString faireCopiesSecurite(const std::vector<CopieSecurite> &copies);

// The question before an erase ("Voulez-vous continuer?", No by default):
// true for Yes.
bool confirmerEffacementDefinitif();
// What the refusal of an erase adds to its reason.
inline const QString kAucuneDonneeEffacee = QStringLiteral("||Aucune donnée n'a été effacée.");

// The file layer's error of a table as the tools tell it: the error's text
// (with the driver's), the step (" Create ") and the table's disk name.
QString texteErreurTable(const rt::db::Table &t, const QString &etape);

// Runs `travail` in one transaction over `concernees`: undone when it tells
// a failure (a non-empty text) or when the commit fails. Empty when done,
// else why. No message may be shown by `travail`.
QString enTransaction(rt::db::TableSet &tables, const std::vector<rt::db::Table *> &concernees,
                      const std::function<QString()> &travail);

// Creates every table of `effacees` anew, empty, in one transaction that
// also holds `aussi` (tables the caller writes in `ensuite`); each table is
// closed first. `ensuite`, when given, runs after each re-creation on the
// table opened (directly: no message may show inside the transaction) and
// adds its starting rows (0, or the error). Empty when every table was
// created anew, else why, and every table is as it was. A table the caller
// had open is open again at the end (on the new table), the others closed.
QString recreerEnTransaction(rt::db::TableSet &tables, const std::vector<rt::db::Table *> &effacees,
                             const std::vector<rt::db::Table *> &aussi = {},
                             const std::function<int(rt::db::Table &)> &ensuite = {});

} // namespace common
