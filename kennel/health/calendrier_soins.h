#pragma once
// The care calendar: a month of 42 day cells, Monday to Sunday, each day of
// the month marked when a care falls due on it for an animal still at home,
// or a whelping or a heat of a female still at home is expected. A click on
// a marked day opens the due list of that day (`Liste_Renouvellement_Soins`)
// and waits until it closes. The month model below is plain code on day
// numbers; the window only shows it.
#include "kennel/health/soins_dus.h"
#include "runtime/context.h"
#include "runtime/task.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace kennel::calendrier {

// The weekday name of a day number in a slot of 8 characters ("Jeudi   "):
// the day number modulo 7 picks it, 0 being Sunday.
QString JOURSEMAINE(qint32 jour);

constexpr int kCases = 42;

// A month as the grid shows it.
struct Mois {
    int annee = 0, mois = 0;
    int premiereCase = 1; // the cell of day 1: 1 on a Monday … 7 on a Sunday
    int jours = 0;        // days in the month
    // The day shown in cell 1..42, 0 outside the month.
    int jourDeCase(int cellule) const;
    int caseDuJour(int jour) const { return premiereCase + jour - 1; }
    qint32 date(int jour) const;
};
Mois moisDe(qint32 reference);

// The colour of a day's number: day 1 green, today red, the others navy.
QColor couleurJour(const Mois &m, int jour, qint32 aujourdhui);
inline QColor rouge() { return QColor(255, 0, 0); }

// The code of a day, as the marking builds it: "SR" / "SC" when a care is
// due, then "MB" for a whelping, then "CH" for a heat.
QString code(const soinsdus::Jour &j);

enum class Marqueur { Aucun, Soins, MiseBas, SoinsMiseBas, Chaleurs, SoinsChaleurs };
// The marker of a code; a whelping with a heat shows the care-and-heat
// marker, with or without care.
Marqueur marqueur(const QString &code);
// The picture's name ("pill_go.gif"), empty for none.
QString image(Marqueur m);
// Our own drawing of a marker, `taille` pixels square.
QPixmap dessin(Marqueur m, int taille);

// The same day of the month `n` months away, the last day of the month
// reached when it has no such day.
qint32 deplacer(qint32 reference, int n);

class CaseJour;

class CalendrierSoins : public QWidget {
    Q_OBJECT
public:
    explicit CalendrierSoins(rt::Context &ctx);
    ~CalendrierSoins() override;

    const Mois &mois() const { return mois_; }
    qint32 reference() const { return reference_; }
    CaseJour *cellule(int c) const { return cases_[size_t(c - 1)]; }
    QLabel *entete(int colonne) const { return entetes_[size_t(colonne - 1)]; }
    QPushButton *precedent() const { return precedent_; }
    QPushButton *suivant() const { return suivant_; }
    QPushButton *fermer() const { return fermer_; }
    bool fermeParFermer() const { return parFermer_; }
    // A day's list is open above it: the calendar waits for it.
    bool attendJour() const { return occupe_; }
    // How many times the month was filled (tests: a day's list refills nothing).
    int remplissages() const { return remplissages_; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void build();
    void remplir();
    void aller(int n);
    rt::Task<> ouvrirJour(int jour);

    rt::Context &ctx_;
    std::unique_ptr<soinsdus::Tables> tables_;
    std::unique_ptr<soinsdus::RechercheJour> recherche_;
    qint32 reference_ = 0;
    Mois mois_;
    std::array<CaseJour *, kCases> cases_{};
    std::array<QLabel *, 7> entetes_{};
    QLabel *date_ = nullptr, *jourCeJour_ = nullptr;
    QPushButton *precedent_ = nullptr, *suivant_ = nullptr, *fermer_ = nullptr;
    bool parFermer_ = false;
    bool occupe_ = false;
    bool echec_ = false;
    int remplissages_ = 0;
};

// One day cell: its number, its marker, and a click when it is marked.
class CaseJour : public QWidget {
    Q_OBJECT
public:
    explicit CaseJour(QWidget *parent);
    void vider();
    void montrer(int jour, const QColor &couleur, Marqueur m);
    int jour() const { return jour_; }
    Marqueur marqueur() const { return marqueur_; }
    bool cliquable() const { return marqueur_ != Marqueur::Aucun; }
    QString texte() const;
    QColor couleur() const;

signals:
    void clique(int jour);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QLabel *numero_, *image_;
    int jour_ = 0;
    Marqueur marqueur_ = Marqueur::Aucun;
};

} // namespace kennel::calendrier
