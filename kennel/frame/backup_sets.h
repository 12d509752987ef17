#pragma once
// The automatic backup sets: at every start the breeding program copies its
// data containers into "Sauvegardes", each copy named after the launch
// number ("15 - Reprod.tps"), and removes the set made eleven starts
// earlier, so the last eleven sets stay on disk. The window
// `Reprise_Sauvegardes_Automatiques` puts one of the ten sets before the
// current one back in place of the working files.
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers
#include "runtime/task.h"
#endif

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLineEdit;

namespace rt {
class Context;
}

namespace kennel {

// One file of a set: its working path (relative to the program folder) and
// the suffix of its copy after the number.
struct FichierJeu {
    QString travail;    // "Fichiers/Agenda.tps"
    QString suffixe;    // " - Agenda.tps"
    bool purge = true;  // removed with the set eleven numbers back
};
// The thirteen numbered files, in the order they are copied and restored.
const std::vector<FichierJeu> &fichiersJeu();
// The unnumbered copies shared by all sets: the towns (refreshed at every
// set), the stud-book and ID-SZ tables (made once, never refreshed).
struct FichierCommun {
    QString travail, copie;
    bool chaqueFois;
};
const std::vector<FichierCommun> &fichiersCommuns();

// "Sauvegardes/<n> - Reprod.tps" (relative).
QString copieNumerotee(qint64 n, const FichierJeu &f);

// Makes the set numbered n. Copies that fail for a missing working file are
// skipped silently; the failed first copy of the stud-book or ID-SZ table is
// returned as a message ("… Copie BaseWinSISCAT"), the program goes on.
// Every container copied passes SQLite's quick check on its copy; a damaged
// one is returned as a message naming the file and its last sound copy, and
// that copy is kept when the rotation would remove it (the restore window
// still takes its number).
QStringList faireJeuAutomatique(qint64 n);

// The numbers the restore window offers: from max(n - 10, 0) to n - 1.
struct BornesReprise {
    qint64 bas, haut;
};
BornesReprise bornesReprise(qint64 n);

// Why set k cannot be restored (not one of the kept sets, missing, or one
// of its containers damaged), or empty.
QString refusReprise(qint64 k, qint64 n);

// Puts set k back in place of the working files, after checking it as
// above (nothing changes otherwise), with the data freed (DonneesLibres);
// then checks every restored container.
struct ResultatReprise {
    bool faite = false;
    QString erreur; // why not (French, '|' line breaks); empty when the user was told already
};
ResultatReprise reprendreJeuAutomatique(rt::Context &ctx, qint64 k, qint64 n);

// The window "Reprise à partir d'une sauvegarde automatique".
class FenetreRepriseSauvegardes : public QWidget {
    Q_OBJECT
public:
    FenetreRepriseSauvegardes(rt::Context &ctx, qint64 numeroLancement, QWidget *parent = nullptr);

    qint64 numero() const;
    void setNumero(qint64 k);
    bool reprise() const { return reprise_; }

public slots:
    void plus();
    void moins();
    void proceder();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    rt::Context &ctx_;
    qint64 n_;
    QLineEdit *numero_;
    bool reprise_ = false;
};

// The procedures the frame calls by name.
rt::Task<> LANCESAUVEGARDEAUTOMATIQUE(rt::Context &ctx);
rt::Task<> Reprise_Sauvegardes_Automatiques(rt::Context &ctx);

} // namespace kennel
