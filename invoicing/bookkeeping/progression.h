#pragma once
// A bookkeeping batch behind the progress window "Processing Records".
//
//   compta::Resultat r = co_await compta::avecProgression(ctx, {"RAZ_Lettrages", "RAZ des lettrages", n},
//       [](rt::db::TableSet &t, const compta::Continuer &c) { return compta::razLettrages(t, c); });
//
// The service runs on a thread of its own, with table instances of its own
// on that thread's connection, while the window shows how many of the
// expected units (the service's `continuer` calls: lines, accounts) are
// done. "Cancel" (or the close box) makes the next `continuer` answer false:
// the service undoes its transaction and says so. The window stays until the
// service has returned, so nothing runs behind the caller's back; the
// caller then shows the result on the interface thread.
#include "invoicing/bookkeeping/ecritures.h"

#include "runtime/task.h"

#include <QString>
#include <functional>

namespace rt {
class Context;
}

namespace invoicing::compta {

struct Progression {
    QString section;     // the placement's section in the program's INI file
    QString commentaire; // the line above the percentage
    qint64 attendu = 0;  // the units the service will go through
};

using Service = std::function<Resultat(rt::db::TableSet &, const Continuer &)>;

rt::Task<Resultat> avecProgression(rt::Context &ctx, Progression progression, Service service);

// The records of these tables, read through the context's instances (the
// expected count of a batch over them).
qint64 compter(rt::Context &ctx, std::initializer_list<const rt::db::TableDecl *> tables);

} // namespace invoicing::compta
