#pragma once
// The window "Bilan de dysplasie hanches (HD) et coudes (ED)": the hip and
// elbow dysplasia summary of an animal's ancestors over 1 to 5 generations
// (kennel/stock/bilan_hd_ed.h computes it). It runs in its caller's context;
// the caller resumes when it closes. It reads the ancestors through the
// context's instance of `REPROD_ALIAS_PEDIGREE`, so the caller's record
// buffers stay where they are, and writes nothing.
//
//   co_await kennel::Bilan_HD_ED(ctx, animalId);                       // stock list
//   co_await kennel::Bilan_HD_ED_Chiot(ctx, pereId, mereId, nomComplet); // puppy list
//   co_await common::callProcedure(ctx, "Bilan_HD_ED"); // the animal in the REPRODUCTEURS buffer
#include "kennel/stock/bilan_hd_ed.h"

#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace rt {
class Context;
}

namespace kennel {

inline const QString kTitreBilanHdEd = QStringLiteral("Bilan de dysplasie hanches (HD) et coudes (ED)");

// The summary of the breeding animal whose id is in the context's
// `REPRODUCTEURS` buffer (the stock list's highlighted row): what the
// procedure registered by name does.
rt::Task<> Bilan_HD_ED(rt::Context &ctx);
// The summary of a breeding animal given by its id; its sire and dam are the
// first generation. An id that names no animal is reported and no window
// opens.
rt::Task<> Bilan_HD_ED(rt::Context &ctx, qint32 animalId);
// The summary of a puppy: its sire and dam ids are the first generation,
// its full name heads the window; the puppy itself is not read.
rt::Task<> Bilan_HD_ED_Chiot(rt::Context &ctx, qint32 pereId, qint32 mereId, const QString &nomComplet);
// By the caller's kind: "R" the animal in the context's `REPRODUCTEURS`
// buffer, "C" the puppy in its `CHIOTS` buffer, anything else no animal (every
// ancestor unknown, no name).
rt::Task<> Bilan_HD_ED(rt::Context &ctx, const QString &FICHIERAPPEL);

// The window itself. `calcul` gives the summary for a number of generations;
// it runs at opening (one generation) and whenever the number is changed.
class FenetreBilanHdEd : public QWidget {
public:
    using Calcul = std::function<BilanHdEd(int generations)>;
    // request: the context's request when the window was called; "Fermer"
    // answers cancelled to a select request, completed otherwise.
    FenetreBilanHdEd(const QString &nomComplet, Calcul calcul, int request = 0, QWidget *parent = nullptr);

    const BilanHdEd &bilan() const { return bilan_; }
    int reponse() const { return reponse_; }
    // Computes again for the spin box's number and shows the result; a read
    // that failed closes the window once onEchec has reported it.
    void recalculer();
    std::function<void(const BilanHdEd &)> onEchec;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void afficher();

    Calcul calcul_;
    BilanHdEd bilan_;
    int request_;
    int reponse_;
    QSpinBox *generations_ = nullptr;
    QLabel *individus_ = nullptr;
    std::array<QLabel *, kNbClassesDysplasie> nombresHd_{};
    std::array<QLabel *, kNbClassesDysplasie> nombresEd_{};
    std::array<QLabel *, 3> pourcentagesHd_{};
    std::array<QLabel *, 3> pourcentagesEd_{};
};

} // namespace kennel
