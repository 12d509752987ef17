#pragma once
// The VAT summary `Affiche_TVA`: runs in its caller's context until closed
// (the bookkeeping's operations menu awaits it). Its period "du" / "au"
// starts from the current period, filled from the current fiscal year's
// record when it is zero; dates the user changes become the current
// period and stay after the window closes. Per account the VAT codes name,
// with their rates: the collected and the deductible VAT of the period,
// then the totals and the VAT due (recapitulatif_tva.h). "Imprimer" prints
// "Récapitulatif de TVA".
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "common/report/report_frame.h"
#include "invoicing/settings/recapitulatif_tva.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rt::list {
class MemoryList;
}

namespace invoicing::parametres {

// The summary printed, over the period `debut` to `fin`.
rt::Task<rt::report::Result> imprimerRecapitulatifTva(rt::Context &ctx, RecapitulatifTva recap, qint32 debut,
                                                     qint32 fin, common::impression::Sortie sortie);

class FenetreTva : public QWidget {
    Q_OBJECT
public:
    explicit FenetreTva(rt::Context &ctx);

    QLineEdit *du() const { return du_; }
    QLineEdit *au() const { return au_; }
    QPushButton *calculer() const { return calculer_; }
    QPushButton *imprimer() const { return imprimer_; }
    QPushButton *fermer() const { return fermer_; }
    rt::list::MemoryList *liste() const { return liste_; }
    QLabel *totalCollectee() const { return totalCollectee_; }
    QLabel *totalDeductible() const { return totalDeductible_; }
    QLabel *due() const { return due_; }
    const RecapitulatifTva &recapitulatif() const { return recap_; }
    // The windows of the print (tests); none: the program's.
    void setSortie(common::impression::Sortie sortie) { sortie_ = sortie; }

    // Reads the period typed, makes it the current one and computes; false
    // (the user told, the focus on the date) when a date is refused.
    bool recalculer();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    rt::Task<> lancerImpression();

    rt::Context &ctx_;
    QLineEdit *du_ = nullptr, *au_ = nullptr;
    QPushButton *calculer_ = nullptr, *imprimer_ = nullptr, *fermer_ = nullptr;
    rt::list::MemoryList *liste_ = nullptr;
    QLabel *totalCollectee_ = nullptr, *totalDeductible_ = nullptr, *due_ = nullptr;
    RecapitulatifTva recap_;
    common::impression::Sortie sortie_;
    bool imprime_ = false;
};

rt::Task<> Affiche_TVA(rt::Context &ctx);

} // namespace invoicing::parametres
