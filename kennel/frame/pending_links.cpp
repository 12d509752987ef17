#include "kennel/frame/pending_links.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "runtime/storage/table.h"

#include <atomic>
#include <mutex>

namespace kennel::liens {

// Through the shared opening routine: a missing table is created, and what
// cannot be mended ends the program with its catalogue message.
int ouvrirTable(rt::db::Table &table)
{
    common::CheckOpen(table, 1);
    return table.isOpen() ? rt::db::kOk : (table.errorCode() ? table.errorCode() : rt::db::kNotOpen);
}

// Switch these to the frame's program-wide globals once they are there.
namespace {
std::atomic<qint64> g_nbUtilisations{0};
std::mutex g_mutex;
QString g_skipPrevisualisation = QStringLiteral("0");
} // namespace

qint64 nbUtilisations() { return g_nbUtilisations.load(); }
void setNbUtilisations(qint64 value) { g_nbUtilisations.store(value); }

QString skipPrevisualisation()
{
    std::lock_guard lock(g_mutex);
    return g_skipPrevisualisation;
}

void setSkipPrevisualisation(const QString &value)
{
    std::lock_guard lock(g_mutex);
    g_skipPrevisualisation = value;
}

QString texteErreur(const rt::db::Error &error)
{
    return common::errorText({error.code, error.text, error.driverCode, error.driverText});
}

std::function<void(rt::db::Table &)> OuvertureTables::opener()
{
    return [this](rt::db::Table &t) {
        const int rc = ouvrirTable(t);
        if (rc != rt::db::kOk && erreur == 0) {
            erreur = rc;
            table = &t;
        }
    };
}

QString OuvertureTables::message(const QString &operation) const
{
    return table ? texteErreur(table->error()) + operation + table->decl().fullDiskName() : QString();
}

} // namespace kennel::liens
