/*
 * Reads and writes the hand-over marker FLAG_OUVERTURE of the settings record through the caller's
 * PROPRIETAIRES instance, opening the instance only when it is closed. Each failed step of the
 * write comes back as an EchecParametres naming the step, the table's error and its disk name.
 */
#include "common/backup/handover.h"

#include "common/tables/settings.h"

#include "runtime/storage/table.h"

namespace common {

namespace {

// Built right after the failing call, so the table's error is that call's and the step word names
// it.
std::optional<EchecParametres> echec(rt::db::Table &t, const char *etape)
{
    return EchecParametres{QString::fromLatin1(etape), t.error(), t.decl().fullDiskName()};
}

// Opens the instance when it is closed: true when it is open afterwards.
bool ouvrir(rt::db::Table &t, bool &ouvertIci)
{
    // ouvertIci tells whether this call did the opening, so the reader closes only what it opened
    // itself.
    ouvertIci = !t.isOpen();
    return !ouvertIci || t.open() == rt::db::kOk;
}

} // namespace

std::optional<EchecParametres> ecrireMarqueOuverture(rt::db::Table &proprietaires, quint8 valeur)
{
    bool ouvertIci = false;
    if (!ouvrir(proprietaires, ouvertIci))
        return echec(proprietaires, "Open");
    EnregistrementParametres parametres(proprietaires);
    if (proprietaires.set(QStringLiteral("K_NFICHE")) != rt::db::kOk)
        return echec(proprietaires, "Set");
    if (parametres.lire() != rt::db::kOk)
        return echec(proprietaires, "Next");
    // The marker is set between the read and the write of the settings record.
    proprietaires.setInteger(QStringLiteral("FLAG_OUVERTURE"), valeur);
    if (parametres.ecrire() != rt::db::kOk)
        return echec(proprietaires, "PUT");
    // Closed whether or not this call opened it.
    proprietaires.close();
    return std::nullopt;
}

std::optional<quint8> lireMarqueOuverture(rt::db::Table &proprietaires)
{
    bool ouvertIci = false;
    if (!ouvrir(proprietaires, ouvertIci))
        return std::nullopt;
    EnregistrementParametres parametres(proprietaires);
    std::optional<quint8> valeur;
    // A failed read leaves valeur empty. The stored integer is cut to quint8.
    if (parametres.lire() == rt::db::kOk)
        valeur = quint8(proprietaires.integer(QStringLiteral("FLAG_OUVERTURE")));
    if (ouvertIci)
        proprietaires.close();
    return valeur;
}

} // namespace common
