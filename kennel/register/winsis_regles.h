#pragma once
// The rules that turn one row of the WinSIS-CAT stud-book export into an
// entry of the correspondence table (`TABLEAU_ID_SZ`) and a record of the
// stud-book table (`BASEWINSISCAT`). Pure functions of the row's columns:
// the import (import_winsis.h) reads, checks and writes, these decide.
#include "runtime/storage/record.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kennel::winsis {

inline constexpr int kColonnes = 25;
inline constexpr int kLargeur = 32; // every column keeps its first 32 characters

// The columns the rules read, numbered from 0.
enum Colonne {
    ZUCHTBUCH = 0,
    SZNUMMER = 1,
    HUNDENAME = 2,
    ZWINGERNAME = 3,
    GESCHLECHT = 4,
    WURFTAG = 5,
    TATONUMMER = 6,
    HDBEFUND = 10,
    ZUBUVATER = 14,
    SZNRVATER = 15,
    ZUBUMUTTER = 16,
    SZNRMUTTER = 17,
    EDBEFUND = 21,
    DNA = 22,
    HAARART = 23,
};

// A row's columns as the rules see them: each cut to 32 characters, then
// without its trailing blanks.
QStringList colonnes(const QStringList &champs);

// A row is taken (and numbered) when it is no title row ("SZNummer" in its
// second column) and holds a name or a kennel name.
bool ligneRetenue(const QStringList &c);

// The number a column's text begins with (blanks before it and a sign
// allowed), 0 when it holds none.
qint64 nombre(const QString &texte);

QString sexe(const QString &code);     // "R" "M", "H" "F", otherwise blank
QString poil(const QString &code);     // "st", "lh", "lsth"
QString hanches(const QString &code);  // "1".."6", "9"
QString coudes(const QString &code);   // "a".."e"
QString adn(const QString &code);      // "2" "Compatible", otherwise blank

// A birth date "jj.mm.aaaa": exactly 10 characters give the date of their
// day, month and year; `invalide` is set when they make no real date (the
// field then stays empty). Any other length gives no date, silently.
std::int32_t dateNaissance(const QString &texte, bool *invalide = nullptr);

// The names a duplicate is stored under, cut to 40 characters: a dog
// without kennel name gets a kennel name of its book, number and id; a dog
// with one gets its name followed by its id, book, number and id again.
QString affixeRenomme(const QString &livre, const QString &sz, qint64 id);
QString nomRenomme(const QString &nom, const QString &livre, const QString &sz, qint64 id);

// The unique key book + name + kennel name as the stored key compares it:
// without regard to case, trailing blanks ignored.
QString cleLivreNomAffixe(const QString &livre, const QString &nom, const QString &affixe);

// The correspondence entry of a taken row.
struct Correspondance {
    qint64 id = 0;
    qint64 sz = 0;
    QString livre; // 10 characters
    QString nom;   // name, a blank, kennel name (80 characters)
};
Correspondance correspondance(const QStringList &c, qint64 id);

// The parents' lookup: book and number against the correspondence entries.
// Of several entries with the same book and number the first added is
// taken; the book must be equal as written (case included). A parent whose
// book and number columns are both blank, or whose book is longer than the
// 10 characters an entry keeps, is no one (0).
class Parents {
public:
    void ajouter(const QString &livre, qint64 sz, qint64 id);
    qint64 trouver(const QString &livre, const QString &numero) const;
    qsizetype taille() const { return premiers_.size(); }

private:
    struct Entree {
        QString livre;
        qint64 id;
    };
    QHash<QString, Entree> premiers_; // folded book + number -> first entry
};

// Fills a stud-book record (cleared first) from a taken row.
void remplir(rt::db::Record &btm, const QStringList &c, qint64 id, std::int32_t aujourdhui,
             const Parents &parents, bool *dateInvalide = nullptr);

} // namespace kennel::winsis
