#pragma once
// The rules of the breeding-animal form that depend on nothing but their
// inputs: the checks of OK, the cycle figures a female's save writes, the
// expected next heat, the enabled buttons of the reproduction tab, the
// presence choices offered, the stud-book button, the prescription
// thumbnail and the place of OK and Cancel on each tab. The form applies
// them; tests read them as tables.
#include "kennel/health/ordonnance.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <set>

namespace kennel::animal {

// Defaults of the cycle when a female's history gives no figure (days).
inline constexpr int kEcartChaleursDefaut = 182;
inline constexpr int kProoestrusDefaut = 15;
inline constexpr int kGestationDefaut = 62;

// --- OK's checks ---------------------------------------------------------------

struct Identite {
    QString nom, race, presence;
    qint32 dateDeces = 0, dateNaissance = 0, producteurId = 0;
    QString identification;
};
struct Refus {
    QString champ;   // the field whose control takes the focus ("DATEDECES")
    QString message; // "|" separates the lines
    QString titre;   // empty: the window's own caption
};
// The first check that fails, in the order the form makes them; nothing
// when the record may be saved.
std::optional<Refus> verifier(const Identite &id);

// --- Cycle figures ---------------------------------------------------------------

// The expected next heat: the last pro-oestrus plus the average interval;
// nothing known (no pro-oestrus date) gives no date (0).
qint32 prochainesChaleurs(qint32 dateProoestrus, qint32 moyenneEcart);

struct StatistiquesFemelle {
    int moyenneEcart = kEcartChaleursDefaut;
    qint32 prochainesChaleurs = 0;
    int moyenneGestation = kGestationDefaut;
};
// What a female's save writes from the heat statistics of the form: the
// average interval or 182, the expected date (may be 0), the average
// gestation or 62. Figures that do not fit the fields' 16 bits fall back to
// the defaults.
StatistiquesFemelle statistiquesFemelle(qint32 moyenneEcart, qint32 prochaines, qint32 moyenneGestation);

// --- Reproduction tab --------------------------------------------------------------

enum class Etat { Inchange, Actif, Inactif };
struct EtatsListe {
    Etat ajout = Etat::Inchange, modification = Etat::Inchange, suppression = Etat::Inchange;
    bool operator==(const EtatsListe &) const = default;
};
struct SituationReproduction {
    bool chaleurs = false;        // the heats list shows at least one row
    bool derniereChaleur = false; // the selected heat is the last one
    bool saillies = false;        // the last heat has matings
    bool miseBas = false;         // … and a whelping
    bool tests = false;           // the progesterone list shows rows
};
struct BoutonsReproduction {
    EtatsListe chaleurs, progesterone, saillies, misesBas;
    // The temperature readings button: Actif = enabled and shown, Inactif =
    // disabled and hidden.
    Etat temperatures = Etat::Inchange;
};
BoutonsReproduction boutonsReproduction(const SituationReproduction &s);

// --- Tab 1 ----------------------------------------------------------------------------

// The stud-book transfer is offered for the German shepherd only: the breed
// without trailing blanks, in capitals, is "BERGER ALLEMAND".
bool transfertLivreOrigines(const QString &race);

// The presence codes whose choice is enabled, or nothing when the form
// leaves them as they are. request: the request the form was opened with.
std::optional<std::set<QString>> presencesPermises(int request, const QString &presence);

// --- Tab 4 ----------------------------------------------------------------------------

// The care's scan: kennel/health/ordonnance.h.
using soins::Vignette;
using soins::vignetteOrdonnance;

// --- Layout ------------------------------------------------------------------------------

// Where OK and Cancel stand under the sheet for tab 1..6: around the centre
// (tabs 1 to 4), to the right (the reproduction tab, whose lists fill the
// left), one above the other under the pedigree's help (tab 6).
enum class PlaceBoutons { Centres, ADroite, Empiles };
PlaceBoutons placeBoutons(int onglet);

} // namespace kennel::animal
