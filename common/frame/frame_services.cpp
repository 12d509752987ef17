/*
 * Gathers the frame's desktop services as free functions over the runtime. The printer dialog
 * works on one QPrinter kept for the whole program, so settings chosen in one dialog carry over to
 * the next. Help addresses are built by resolving a section against a base folder URL. That base
 * is read from the INI file, or is the shipped help folder when the entry is blank.
 */
#include "common/frame/frame_services.h"

#include "common/url_handler.h"
#include "common/window_placement.h"

#include "runtime/date.h"
#include "runtime/desktop.h"
#include "runtime/ini.h"
#include "runtime/instance.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"

#include <QDate>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTime>
#include <QUrl>

namespace common {

namespace {

// The desktop calculators looked for, most common first.
const QStringList kCalculettes = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("mate-calc"), QStringLiteral("galculator"),
                                  QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};

QPrinter &imprimanteProgramme()
{
    // A function-local static, created on first use and kept until the program exits.
    static QPrinter printer;
    return printer;
}

} // namespace

bool verifierInstanceUnique(const QString &name)
{
    if (rt::instance::beginUnique(name))
        return true;
    rt::msg::show(rt::msg::Box{QStringLiteral("ATTENTION"),
                               QStringLiteral("Une instance de cette application||est déjà ouverte!"),
                               rt::msg::Icon::Exclamation, rt::msg::Ok, rt::msg::Ok, true});
    return false;
}

QString texteZoneJour(const QDate &date)
{
    // The weekday comes from the runtime's date conversion, the digits from Qt's formatter. For 1
    // January 2010 this gives the weekday name, ", " and "01/01/2010".
    return rt::date::weekdayName(rt::date::fromQDate(date)) + QStringLiteral(", ") +
           date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString texteZoneHeure(const QTime &time) { return time.toString(QStringLiteral("HH:mm:ss")); }

void lancerCalculette()
{
    QString program;
    // The first calculator found on the PATH, in list order, is used. If none is found, or the one
    // found fails to start, the same information message is shown.
    for (const QString &name : kCalculettes) {
        program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            break;
    }
    if (program.isEmpty() || !rt::proc::startDetached(program))
        rt::msg::show(QStringLiteral("Calculette"),
                      QStringLiteral("Aucune calculatrice n'est installée sur cet ordinateur."),
                      rt::msg::Icon::Information);
}

void ouvrirExplorateur()
{
    if (!rt::desktop::openUrl(QUrl::fromLocalFile(rt::paths::programFolder())))
        rt::msg::show(QStringLiteral("Explorer"),
                      QStringLiteral("Le gestionnaire de fichiers n'a pas pu être ouvert sur le "
                                     "dossier du programme :|%1")
                          .arg(rt::paths::programFolder()),
                      rt::msg::Icon::Exclamation);
}

void configurerImprimante(QWidget *parent)
{
    auto *dialog = new QPrintDialog(&imprimanteProgramme(), parent);
    // Opened non-modally; WA_DeleteOnClose frees the dialog when it closes, as nothing else keeps
    // the pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Configuration imprimante"));
    dialog->open();
}

namespace {

QUrl dossierAide()
{
    QString saved =
        rt::IniFile(kKennelIni).value(QStringLiteral("Documentation"), QStringLiteral("Adresse")).trimmed();
    if (saved.isEmpty())
        return QUrl::fromLocalFile(rt::paths::resolve(QStringLiteral("Ressources/Aide")) + u'/');
    if (saved.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        saved.prepend(QStringLiteral("http://"));
    // The trailing slash matters: resolving a page against a base without one would replace the
    // last path segment instead of appending to it.
    if (!saved.endsWith(u'/'))
        saved += u'/';
    return QUrl(saved, QUrl::TolerantMode);
}

} // namespace

QString adresseAide(const QString &section)
{
    // Resolution keeps the anchor: "elevage.html#pesee-chiot" against a base ending in "Aide/"
    // gives ".../Aide/elevage.html#pesee-chiot", fully encoded.
    return dossierAide().resolved(QUrl(section)).toString(QUrl::FullyEncoded);
}

QString adresseDocumentation() { return adresseAide(QStringLiteral("index.html")); }

void ouvrirAide(QWidget *owner, const QString &section) { URLHANDLER(owner, adresseAide(section)); }

QPushButton *boutonAide(QWidget *parent, const QString &section)
{
    auto *aide = new QPushButton(QStringLiteral("Aide"), parent);
    aide->setObjectName(QStringLiteral("HELP"));
    // Not auto-default, so pressing Enter in the window never opens the help.
    aide->setAutoDefault(false);
    // The lambda copies section and runs in parent's context, so the connection goes away when
    // parent is destroyed.
    QObject::connect(aide, &QPushButton::clicked, parent, [parent, section] { ouvrirAide(parent, section); });
    return aide;
}

bool lancerLanceurSiPresent()
{
    // An empty path means the launcher was not found; nothing is started and the function returns
    // false.
    const QString launcher = rt::proc::suiteProgram(QStringLiteral("zemblaunch.exe"));
    return !launcher.isEmpty() && rt::proc::startDetached(launcher);
}

} // namespace common
