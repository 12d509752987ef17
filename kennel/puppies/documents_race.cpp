/*
 * Prints the two documents of a breed folder under Ressources one after the other by running
 * LibreOffice headless on each and waiting for it. A refused breed, an absent file, a missing
 * program or a failed run each ends in a message box, and a problem with the first document does
 * not stop the second.
 */
#include "kennel/puppies/documents_race.h"

#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"

#include <QDir>
#include <QFileInfo>

namespace kennel::livret {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
const QString kTitre = QStringLiteral("Impression");

void dire(const QString &texte) { rt::msg::show(kTitre, texte, rt::msg::Icon::Exclamation); }

} // namespace

void imprimerDocumentsRace(const QString &race)
{
    // Trailing spaces are removed before the check, so "Labrador   " looks for the folder
    // "Labrador".
    QString dossier = race;
    while (dossier.endsWith(QLatin1Char(' ')))
        dossier.chop(1);
    // A breed label names a folder under Ressources, nothing else.
    if (dossier.isEmpty() || !rt::paths::isPlainFileName(dossier)) {
        dire(u("La race « ") + race + u(" » ne peut pas désigner un dossier de documents :|aucun document n'est imprimé."));
        return;
    }
    const QString ressources = QDir(rt::paths::resolve(QStringLiteral("Ressources"))).absolutePath();
    for (const QString &document : {QStringLiteral("Descriptif.doc"), QStringLiteral("Conseils.doc")}) {
        // The backslash form is used only in messages; the file itself is reached through the
        // absolute path below.
        const QString affiche = u("Ressources\\") + dossier + u("\\") + document;
        const QFileInfo fichier(ressources + QLatin1Char('/') + dossier + QLatin1Char('/') + document);
        // Besides being a regular file, the document's absolute path must begin with the
        // Ressources path plus a slash; failing either test is reported as an absent document.
        if (!fichier.isFile() || !fichier.absoluteFilePath().startsWith(ressources + QLatin1Char('/'))) {
            rt::msg::show(QString(), u("Le document * ") + affiche + u(" * | n'est pas présent!"), rt::msg::Icon::None);
            continue;
        }
        const QString soffice = rt::proc::findProgram(QStringLiteral("soffice"));
        if (soffice.isEmpty()) {
            dire(u("Le document ") + affiche + u(" ne peut pas être imprimé : LibreOffice n'est pas installé|(paquet Debian ") +
                 kPaquetLibreOffice + u(")."));
            continue;
        }
        const rt::proc::Result r = rt::proc::runAndWait(
            soffice, {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("-p"), fichier.absoluteFilePath()});
        // Not starting, crashing, timing out and a non-zero exit all count as failure; the
        // runtime's error text is appended only when there is one.
        if (!r.started || r.crashed || r.timedOut || r.exitCode != 0)
            dire(u("L'impression du document ") + affiche + u(" a échoué") +
                 (r.error.isEmpty() ? QString() : u(" : ") + r.error) + u("."));
    }
}

} // namespace kennel::livret
