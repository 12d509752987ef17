#pragma once
// The welcome window of the breeding program: it counts the start in the
// settings record, shows the kennel's identity for three seconds, and once
// closed looks for care due today or within the next seven days and offers
// the care calendar.
#include "runtime/context.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace rt::db {
class Record;
class Table;
} // namespace rt::db

namespace common {
class EnregistrementParametres;
}

namespace kennel {

// Counts this start: `ZMX:NB_UTILISATIONS` + 1, writing back that field only
// (the record must have been read). 0, or the write's error with the
// counter left as it was. At the field's highest value the counter stays.
int compterLancement(common::EnregistrementParametres &parametres);

// What the reminder finds, reading `SOINS` by renewal date from today on.
enum class SoinsAFaire {
    Aucun,       // nothing due today or within seven days
    Aujourdhui,  // a counting care is due today
    SeptJours,   // the first counting care is due from tomorrow to today + 7
};

struct RechercheSoins {
    SoinsAFaire resultat = SoinsAFaire::Aucun;
    int erreur = 0;      // 0, or the code of a read that failed (search given up)
    QString message;     // the failure in French, when erreur is not 0
};

// A care counts when it belongs to a breeding animal present in the kennel
// (presence 'O' or retired 'R') or to a puppy not sold yet; a care whose
// animal or puppy no longer exists is passed over. Tables open; day numbers.
RechercheSoins rechercherSoinsAFaire(rt::db::Table &soins, rt::db::Table &reprodAlias3,
                                     rt::db::Table &chiots, qint64 aujourdhui);

// The window: the launch counter and the kennel's identity taken from the
// settings record as given. It closes itself after three seconds, or at a
// key or a click.
class FenetreAccueil : public QWidget {
    Q_OBJECT
public:
    explicit FenetreAccueil(const rt::db::Record &parametres, QWidget *parent = nullptr);

    static constexpr int kDureeMs = 3000;
    QTimer *minuterie() const { return timer_; }
    // The text shown by the element named (objectName), for tests.
    QString texte(const QString &element) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QTimer *timer_;
};

} // namespace kennel

// Registered procedure: started by the frame at each normal start.
rt::Task<> Accueil(rt::Context &ctx);
