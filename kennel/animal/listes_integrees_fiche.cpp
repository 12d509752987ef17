// The animal's trial, show, owner, feeding and care lists in the
// breeding-animal form: each in its place on its tab, given the animal's id
// when the form opens and at every refresh, its selected row brought into
// the form's buffers before any button of the form acts.
#include "kennel/animal/extensions.h"
#include "kennel/animal/listes_integrees.h"
#include "kennel/animal/maj_reproducteurs.h"

#include <QLayout>
#include <QPushButton>

namespace kennel::animal {

namespace {

class ListesIntegrees : public AnimalFormExtension {
public:
    void build(FicheReproducteur &form) override
    {
        rt::Context &ctx = form.context();
        travail_ = place(form, FicheReproducteur::Zone::Travail, new ListeTravail(ctx));
        expositions_ = place(form, FicheReproducteur::Zone::Expositions, new ListeExpositions(ctx));
        proprietaires_ = place(form, FicheReproducteur::Zone::Proprietaires, new ListeProprietaires(ctx));
        alimentation_ = place(form, FicheReproducteur::Zone::Alimentation, new ListeAlimentation(ctx));
        soins_ = place(form, FicheReproducteur::Zone::Soins, new ListeSoins(ctx));
        // The form tells these two apart by their names (it disables them
        // for an animal not yet saved).
        travail_->insertButton()->setObjectName(QStringLiteral("INSERTTRAVAIL"));
        expositions_->insertButton()->setObjectName(QStringLiteral("INSERTEXPOSITION"));
        // The owner buttons are the form's: they act for the list.
        auto *ajout = form.control<QPushButton>(QStringLiteral("INSERTPROPRIETAIRE"));
        auto *modif = form.control<QPushButton>(QStringLiteral("CHANGEPROPRIETAIRES"));
        auto *suppr = form.control<QPushButton>(QStringLiteral("DELETEPROPRIETAIRES"));
        if (ajout && modif && suppr) {
            for (QPushButton *b : {ajout, modif, suppr})
                QObject::disconnect(b, nullptr, &form, nullptr);
            proprietaires_->adoptButtons(ajout, modif, suppr);
        }
        // The care register is printed as the form's other windows are
        // called: its buffers brought up to date first, a refresh after.
        QPushButton *imprimer = soins_->printButton();
        QObject::disconnect(imprimer, nullptr, soins_, nullptr);
        QObject::connect(imprimer, &QPushButton::clicked, &form, [&form] {
            form.context().spawn(form.callWindow(QStringLiteral("IMPRESSION_SOINS_REPRODUCTEURS")));
        });
        rt::list::linkEmbeddedLists(listes());
        for (rt::list::EmbeddedList *l : listes()) {
            // After a list's action the whole form is refreshed; a read
            // error closes it.
            QObject::connect(l, &rt::list::EmbeddedList::acted, &form, [&form] { form.refreshNow(); });
            QObject::connect(l, &rt::list::EmbeddedList::readFailed, &form, [&form] { form.close(); });
        }
    }

    void opened(FicheReproducteur &form) override { suivre(form); }
    void refresh(FicheReproducteur &form) override { suivre(form); }

    void sync(FicheReproducteur &form) override
    {
        (void)form;
        for (rt::list::EmbeddedList *l : listes())
            l->syncRecord();
    }

private:
    template <class L>
    static L *place(FicheReproducteur &form, FicheReproducteur::Zone z, L *liste)
    {
        QWidget *zone = form.zone(z);
        liste->setParent(zone);
        zone->layout()->addWidget(liste);
        return liste;
    }

    std::vector<rt::list::EmbeddedList *> listes() const
    {
        return {expositions_, proprietaires_, travail_, alimentation_, soins_};
    }

    // The lists follow the animal on screen (a new animal has its id from
    // the opening on); shows and trials wait until the animal is saved. A
    // forced refresh (the form gained the focus, was resized, a picker
    // returned) reads every list again, so rows changed from another
    // window show.
    void suivre(FicheReproducteur &form)
    {
        const bool relire = form.refreshForced();
        const qint32 id = qint32(form.record().integer("ID"));
        const bool nouveau = form.originalRequest() == rt::request::Insert;
        travail_->setInsertAllowed(!nouveau);
        expositions_->setInsertAllowed(!nouveau);
        for (ListeAnimal *l : std::initializer_list<ListeAnimal *>{expositions_, proprietaires_, travail_,
                                                                 alimentation_, soins_}) {
            l->setAnimal(id);
            l->refresh(relire);
        }
    }

    ListeTravail *travail_ = nullptr;
    ListeExpositions *expositions_ = nullptr;
    ListeProprietaires *proprietaires_ = nullptr;
    ListeAlimentation *alimentation_ = nullptr;
    ListeSoins *soins_ = nullptr;
};

} // namespace

ZK_ANIMAL_FORM_EXTENSION(ListesIntegrees);

} // namespace kennel::animal
