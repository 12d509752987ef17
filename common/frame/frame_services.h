#pragma once
// What the frames of both programs share: the single-instance check, the
// texts of the status bar's day and time zones, the desktop tools of their
// "Programme" menu (calculator, file manager, printer set-up), the address
// of the help, and the start of the launcher.
#include <QString>

class QDate;
class QPushButton;
class QTime;
class QWidget;

namespace common {

// False, after the message "Une instance de cette application||est déjà
// ouverte!" (caption "ATTENTION"), when another instance holds the name
// (kVerrouElevage, kVerrouFacturation).
bool verifierInstanceUnique(const QString &name);

// Status-bar zone 3: the weekday, ", " and the date ("Vendredi, 01/01/2010");
// zone 4: the time ("14:30:05").
QString texteZoneJour(const QDate &date);
QString texteZoneHeure(const QTime &time);

// Starts the desktop's calculator; tells the user when none is installed.
void lancerCalculette();
// Opens the program folder in the desktop's file manager; tells a failure.
void ouvrirExplorateur();
// The printer set-up dialog over `parent`, for the program's printer.
void configurerImprimante(QWidget *parent);

// The help: the pages shipped in "Ressources/Aide" of the program folder
// (index.html, a page for each program: elevage.html, facturation.html),
// or the folder of pages a kennel publishes itself, the "Adresse" entry of
// the section "Documentation" of the breeding program's INI file (a "/" is
// added when missing; its pages carry the same names and anchors).
// adresseDocumentation(): the index, what "Documentation" opens.
// adresseAide(section): a section, the page and its anchor in that folder,
// as "elevage.html#pesee-chiot".
QString adresseDocumentation();
QString adresseAide(const QString &section);
// What "Aide" shows in every window that draws it: its own section of the
// help. boutonAide(): the button "Aide" (named "HELP", never the default
// button) that opens it over `parent`.
void ouvrirAide(QWidget *owner, const QString &section);
QPushButton *boutonAide(QWidget *parent, const QString &section);

// Starts "zemblaunch" when it lies in the program folder; true when started.
bool lancerLanceurSiPresent();

} // namespace common
