#pragma once
// The settings record `PROPRIETAIRES`: one record shared by the three
// programs (the kennel's identity, the launch counter, the hand-over marker,
// the free fields' captions, the print and web-site settings).
//
// It is the first record in the order of `ZMX:K_NFICHE`, whatever its
// number. A program writes back only the fields it changed since it read the
// record, over the record as it is stored at that moment: two programs or two
// windows that change different settings do not undo each other's changes.
#include "runtime/storage/record.h"

#include <optional>

namespace rt::db {
class Table;
}

namespace common {

class EnregistrementParametres {
public:
    // Works on the caller's instance of `PROPRIETAIRES`, open already.
    explicit EnregistrementParametres(rt::db::Table &proprietaires);

    // Reads the settings record into the instance's buffer: 0; 33 when the
    // table holds no record; otherwise the read's error.
    int lire();
    // Writes the fields and memo changed in the buffer since the last lire()
    // or ecrire() over the stored record, which the buffer then holds with
    // the others' changes. 0 (also when nothing changed); 33 when nothing
    // was read; 89 when the record kept changing elsewhere over several
    // attempts; otherwise the write's error (a value that does not fit its
    // field is refused, nothing is written).
    int ecrire();

    rt::db::Table &table() { return table_; }

private:
    rt::db::Table &table_;
    std::optional<rt::db::Record> lu_; // the record as last read or written
};

// The hand-over marker `ZMX:FLAG_OUVERTURE` (values in conventions.h): a
// program that starts another one of the suite sets it; the breeding program
// clears it at start and then skips its welcome window.
// True when the record read in the buffer holds the marker.
bool marqueurOuverture(const rt::db::Table &proprietaires);
// Sets or clears the marker in the record read by parametres and writes it
// back (only that field): 0, or the write's error.
int poserMarqueurOuverture(EnregistrementParametres &parametres);
int effacerMarqueurOuverture(EnregistrementParametres &parametres);

// Writes the programs' version (NUM_VERSION_PROGRAMMES) into the record read
// by parametres when it holds another one, and only that field. The stamp is
// informative: the write's error is returned, not told.
int tamponnerVersion(EnregistrementParametres &parametres);

// The published site's address (`ZMX:SITE_URL_DISTANT`, blanks dropped) as
// stored now: the record is read again, so that an address saved since the
// program started, by the settings window or another program, is the one
// the toolbar link "Votre site web" opens.
QString adresseSitePublie(EnregistrementParametres &parametres);

// The tables a first start creates: every table of the breeding data but
// the agenda, which nothing opens. Their containers are in every folder
// holding breeding data: one gone was lost, not yet to be made.
std::vector<const rt::db::TableDecl *> tablesDeDepart();

// First start on an empty folder: creates every missing table of
// tablesDeDepart() with its keys, and
// the settings record when the settings table holds none (number 1, every
// other field blank; the kennel's identity is asked by the frame). Returns
// 0, or the first error met (with the table's label in *failed); the
// tables that exist are left as they are.
int creerDonneesElevage(QString *failed = nullptr);

// The same for the invoicing and bookkeeping tables (declarationsGestion),
// which only the invoicing program creates: every missing one, empty. The
// tables created now are added to *created (the first start writes their
// starting rows).
int creerDonneesGestion(QString *failed = nullptr, std::vector<const rt::db::TableDecl *> *created = nullptr);

} // namespace common
