#pragma once
// The company settings and the current fiscal year read at start into the
// program's globals.
#include <QString>
#include <QtGlobal>

class QDate;

namespace rt::db {
class Table;
class TableSet;
} // namespace rt::db

namespace invoicing {

// The year in use from the text field `FSC:DERNIEREXERCICEUTILISE`: its
// number, or the year of today when it reads as 0 (blank, not a number).
int anneeUtilisee(const QString &texte, int anneeDuJour);

// Reads the first `FISCALITE` record (one is created, number 1, when there
// is none) and the first fiscal year at or after the year in use (when
// there is none, the civil year of today is created, unless it exists, and
// taken) through the set's instances, open already; fills the globals of
// invoicing_globals.h, the current year being the year of the record taken.
// The SIRET of the kennel's identity (`ZMX:NUM_SIRET`) is written into the
// record while its own is blank. Empty when done, else why (the file
// layer's error and the step); *avertissement receives why the SIRET could
// not be written, which stops nothing.
QString lireFiscaliteEtExercice(rt::db::TableSet &tables, const QDate &aujourdhui,
                                const QString &siretIdentite = {}, QString *avertissement = nullptr);

// The first and last day (day numbers) of the fiscal year `annee` under
// the company's fiscal-year type (`FSC:TYPEEXERCICECOMPTABLE`): "Année
// scolaire" runs from 1 September to 31 August of the next year, "Autre"
// has no dates of its own (both 0: the user types them), any other text is
// the civil year.
struct DatesExercice {
    qint32 debut = 0;
    qint32 fin = 0;
};
DatesExercice datesExercice(const QString &typeExercice, int annee);
inline const QString EXERCICE_CIVIL = QStringLiteral("Année civile");
inline const QString EXERCICE_SCOLAIRE = QStringLiteral("Année scolaire");
inline const QString EXERCICE_AUTRE = QStringLiteral("Autre");

// Makes the fiscal year in the buffer of `exc` (an instance of
// `EXERCICESCOMPTABLES`) the current one: its number, dates, piece counter
// and sales journal together, so no value of another year stays behind.
// Writes nothing.
void prendreExercice(const rt::db::Table &exc);

// Reads the first `FISCALITE` record into the buffer of `fsc` (open), one
// being added (number 1) when the table holds none. 0, or the file
// layer's error.
int lirePremiereFiscalite(rt::db::Table &fsc);

// The current year taken again for the year in use `annee`, as at start:
// the first fiscal year at or after it, else the civil year of today
// (added when missing), through the set's instance of
// `EXERCICESCOMPTABLES` (open already), made current by prendreExercice.
// Empty when done, else why.
QString reprendreExercice(rt::db::TableSet &tables, int annee, const QDate &aujourdhui);

} // namespace invoicing
