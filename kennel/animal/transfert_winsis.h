#pragma once
// The stud-book transfer "Import WinSiS-CAT": values of the imported
// stud-book table `BASEWINSISCAT` brought into the breeding-animal form.
//
// TRANSFERTDONNEESWINSIS_CAT works on the caller's `REPRODUCTEURS` buffer:
// it finds the stud-book row by name and affix (upper case, trailing blanks
// ignored; when none, it offers the stud-book list as a picker), shows it
// beside the kennel's values (differences of name, affix or sex white on
// red, with a warning), "Transférer" fills only the kennel values that are
// empty (white on green), and "Confirmer" writes the fourteen kennel values
// into the caller's buffer; nothing is saved here. When several rows carry
// the name and affix, the first in the stud book's order is shown and the
// message line says how many there are.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"
#include "runtime/task.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

class QLabel;
class QLineEdit;

namespace kennel::winsis {

// One of the fourteen transferred values: its caption, the stud-book field
// and the kennel field.
struct Champ {
    const char *libelle;
    const char *btm;
    const char *rep;
};
const std::array<Champ, 14> &champs();

// A stud book whose book is "LOF" holds the LOF number in IDENT_PO: moved
// into LOF_NUM, IDENT_PO and LIVRE cleared (the copy only).
void normaliserLivre(rt::db::Record &btm);
// The origin-country number: the book, a blank and IDENT_PO when the book
// is given; IDENT_PO alone otherwise.
QString numeroPO(const rt::db::Record &btm);
// The fields among NOM, AFFIXE, SEXE whose values differ (trailing blanks
// ignored, case kept).
QStringList differences(const rt::db::Record &btm, const rt::db::Record &rep);
// Fills each empty kennel value (a blank text, a zero birth date) from the
// stud book, cut to the kennel field's width; returns the kennel fields
// filled. A value already there is never replaced.
QStringList transferer(const rt::db::Record &btm, rt::db::Record &rep);
// The rows of `btm` (positioned on its name-and-affix key) with the name
// and affix, compared in upper case without trailing blanks; the first is
// left in the buffer. Returns how many.
int trouver(rt::db::Table &btm, const QString &nom, const QString &affixe);

// The window.
class FenetreTransfert : public QDialog {
    Q_OBJECT
public:
    FenetreTransfert(const rt::db::Record &btm, const rt::db::Record &rep, const QString &pere,
                     const QString &mere, int nombre, QWidget *parent = nullptr);

    // The kennel values as the window holds them (typed ones included).
    rt::db::Record valeurs() const;
    bool confirme() const { return confirme_; }
    QLabel *ligneMessage() const { return message_; }
    QLineEdit *caseElevage(const QString &repField) const { return elevage_.value(repField); }
    QLineEdit *caseWinsis(const QString &repField) const { return winsis_.value(repField); }

    void transferer();
    void confirmer();

private:
    void colorer(QLineEdit *e, const QColor &fond);
    void afficher();

    rt::db::Record btm_;
    rt::db::Record rep_;
    QMap<QString, QLineEdit *> elevage_; // by REP field
    QMap<QString, QLineEdit *> winsis_;  // by REP field
    QLabel *message_ = nullptr;
    bool confirme_ = false;
};

rt::Task<> TRANSFERTDONNEESWINSIS_CAT(rt::Context &ctx);

} // namespace kennel::winsis
