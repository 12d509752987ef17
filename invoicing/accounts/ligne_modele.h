#pragma once
// A line of a model chart file: the account number ended by a semicolon,
// then the title ended by the next one (the last may be left out); what
// follows is ignored. The number keeps its leading blanks and is cut to 7
// characters, never completed nor checked; the title keeps its leading
// blanks and is cut to 50. Every line gives a record, an empty one blank.
#include "runtime/csv.h"

#include <QString>
#include <vector>

namespace invoicing::comptes {

struct LigneModele {
    QString compte;
    QString intitule;
    bool operator==(const LigneModele &) const = default;
};

// `texte`: the line's first comma-separated field as the reader gives it.
LigneModele lireLigneModele(const QString &texte);
// A record of the file: its first field, cut at 255 characters, read as above
// (a comma outside double quotes ends the field, so the title before it).
LigneModele lireLigneModele(const rt::csv::Row &row);
// The lines of a file's bytes (Windows-1252) one by one, in file order, an
// empty line included; offset() is how far the file is read (the progress).
class LecteurModele {
public:
    explicit LecteurModele(const QByteArray &bytes); // the bytes must outlive it
    bool suivante(LigneModele &ligne);
    qint64 offset() const { return fin_; }

private:
    const QByteArray &bytes_;
    rt::csv::Reader reader_;
    rt::csv::Row row_;
    qint64 fin_ = 0;           // past the last record handed out
    qint64 ligneSuivante_ = 1; // the line after it
    qint64 vides_ = 0;         // empty lines still to hand out
    bool enAttente_ = false, fini_ = false;
};
// Every line of a file's bytes (Windows-1252), in file order.
std::vector<LigneModele> lireFichierModele(const QByteArray &bytes);

} // namespace invoicing::comptes
