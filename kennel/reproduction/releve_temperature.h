#pragma once
// The pre-whelping temperature readings of one heat:
//
// ReleveTemperature(ctx, female, heat), "Relevé des températures avant mise
// bas": the heat's readings by date (at most ten), their curve
// (kennel/reproduction/courbe_temperature.h), "Ajouter" hidden and the quota
// prompt shown at the tenth. Called from the reproduction tab in the animal
// form's context; the female, the heat and the count are the context's
// (EtatReproduction: IDCHIENNEENCOURS, IDCHALEURSENCOURS,
// NBENREGRELEVETEMP).
//
// MAJ_Temperatures(ctx, female, heat): one reading, dated from the heat's
// start + 55 to + 85 (+ 60 proposed), 35,0 to 45,0 °C; the mating it names
// is the one selected on the tab when it belongs to the heat, else the
// heat's last. An eleventh reading of the heat is refused ("Vous avez
// atteint le nombre maximum de points relevés.", answered cancelled),
// whatever reached the insert. History key Ctrl+H; message 23 on cancel.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/form/form.h"

#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QTabWidget;

namespace rt::db {
class TablesInUse;
}
namespace rt::chart {
class ChartView;
}
namespace rt::list {
class EmbeddedList;
}

namespace kennel::reproduction {

rt::Task<> ReleveTemperature(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs);
rt::Task<> MAJ_Temperatures(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs);

// The readings of a heat, through the instance given (buffer and current
// record kept).
int relevesDeLaChaleur(rt::db::Table &temperatures, qint32 idChaleurs);

class FenetreTemperatures : public QWidget {
    Q_OBJECT
public:
    FenetreTemperatures(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs);
    ~FenetreTemperatures() override;
    void refresh(bool forced = false);
    rt::list::EmbeddedList *liste() const { return liste_; }
    rt::chart::ChartView *courbe() const { return vue_; }

protected:
    bool event(QEvent *e) override;

private:
    rt::Context &ctx_;
    qint32 chienne_ = 0, chaleur_ = 0;
    std::unique_ptr<rt::db::TablesInUse> inUse_;
    rt::list::EmbeddedList *liste_ = nullptr;
    QTabWidget *feuilleCourbe_ = nullptr;
    rt::chart::ChartView *vue_ = nullptr;
    QLabel *quota_ = nullptr;
};

class FicheTemperature : public rt::form::UpdateForm {
    Q_OBJECT
public:
    FicheTemperature(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs);

protected:
    void startEditing(rt::db::Record &record) override;
    void prime(rt::db::Record &record) override;
    void refreshWindow() override;

private:
    qint32 chienne_ = 0, chaleur_ = 0;
    std::optional<qint32> debut_; // the heat's start
    QLabel *creation_ = nullptr, *modification_ = nullptr, *debutLabel_ = nullptr;
};

} // namespace kennel::reproduction
