#pragma once
// The rules that turn the records of a mating, its animals and their owners
// into the values of the kennel club's forms (the mating certificate, the
// requests for a working book and for the confirmation examination). Pure:
// every value belongs to one run.
#include <QString>
#include <QStringList>

namespace kennel::reproduction::formulaire {

// A value written one character a box from box 1: a blank gives an empty
// box, characters after the last box are dropped, boxes after the value's
// end stay empty. Always `cases` entries.
QStringList cases(const QString &valeur, int cases);

// The stud-book number: LOF_NUM when not blank, otherwise IDENT_PO (the
// number in the country of origin of an imported animal).
QString numeroLof(const QString &lofNum, const QString &identPo);

// The identification without trailing blanks: under 10 characters a
// tattoo, otherwise a transponder number of at most 15 characters.
struct Identification {
    QString tatouage;
    QString transpondeur;
};
Identification identification(const QString &identificationNum);

// "X" or blank in each civility mark, the civility compared exactly
// (trailing blanks aside): "M"/"Mr", "Mme"/"Mrs", "Mlle"/"Ms".
struct Civilite {
    QString monsieur, madame, mademoiselle;
};
Civilite civilite(const QString &civ);

// The mode marks: "Naturelle" and "Naturelle assistée" tick the natural
// box; "Insémination", "FIV" and "Clonage" the artificial one; anything
// else neither.
struct Mode {
    QString naturelle, artificielle;
};
Mode mode(const QString &modeSaillie);

// Day, month ("dd", "mm") and the year's last two digits of a stored date
// (days since 28/12/1800); all three blank without a date. A year 2000
// prints "00".
struct DateCourte {
    QString jour, mois, annee;
};
DateCourte dateCourte(qint32 date);

// Day, month and four-digit year of a birth date; blank without a date.
struct DateLongue {
    QString jour, mois, annee;
};
DateLongue dateLongue(qint32 date);

// Capitals, accented letters included ("é" → "É"), trailing blanks dropped.
QString majuscules(const QString &texte);

// The breeder number's six boxes: only for a bitch present in the kennel
// (presence "O"), blank for any other.
QStringList numeroEleveur(const QString &numEleveur, const QString &presence);

// The sex marks of the requests: "M" ticks the male box, any other value
// (the empty one too) the female box.
struct Sexe {
    QString male, femelle;
};
Sexe sexe(const QString &sexeAnimal);

} // namespace kennel::reproduction::formulaire
