#include "common/integrity/integrity.h"

#include "common/messages/standardwarning.h"

namespace common {

int RIDELETE(rt::Context &ctx, const QString &label) { return RIDELETE(ctx.local<rt::db::TableSet>(), label); }
int RIDELETE(rt::db::TableSet &, const QString &) { return 1; }

int RIUPDATE(rt::Context &ctx, const QString &label, int FROMFORM)
{
    return RIUPDATE(ctx.local<rt::db::TableSet>(), ctx.local<Snapshot>(), label, FROMFORM);
}
int RIUPDATE(rt::db::TableSet &, const Snapshot &, const QString &, int) { return 1; }

void RISNAP(rt::Context &ctx, const QString &label) { RISNAP(ctx.local<rt::db::TableSet>(), ctx.local<Snapshot>(), label); }
void RISNAP(rt::db::TableSet &, Snapshot &, const QString &) {}

rt::db::Record::Value Snapshot::value(const QString &view) const
{
    const auto it = values.find(view);
    return it == values.end() ? rt::db::Record::Value{} : it->second;
}

void RISAVEERROR(rt::db::TableSet &tables)
{
    saveLastFileError();
    tables.rollback();
}

} // namespace common
