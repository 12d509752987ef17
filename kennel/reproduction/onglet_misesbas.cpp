// The whelpings on the reproduction tab: the whelpings of the selected heat
// ("Par ID / Chaleurs") or of all the female's ("Toutes"), MAJ_MiseBas
// behind the buttons. A piece of the animal form placed in the tab's
// "ZONE_MISESBAS".
#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/animal/extensions.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/module_state.h"
#include "kennel/reproduction/colonnes.h"
#include "kennel/reproduction/onglet_reproduction.h"
#include "kennel/reproduction/releve_temperature.h"
#include "runtime/list/embedded_list.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

using rt::db::Table;
using namespace rt::list;

namespace {

// Builds the QString from UTF-8 bytes, so accented captions such as "Mâles" or "Durée Gestation"
// keep their letters.
QString u(const char *s) { return QString::fromUtf8(s); }

// A widget shown and hidden with another.
class SuitVisibilite : public QObject {
public:
    // suiveur_ is the widget made to follow; in build the filter's parent is the watched button
    // itself, so the filter is deleted with that button.
    SuitVisibilite(QWidget *suiveur, QObject *parent) : QObject(parent), suiveur_(suiveur) {}
    // Only the watched widget's ShowToParent and HideToParent events count: the first makes the
    // follower visible, the second hides it. The event is always passed on unchanged, so the
    // watched widget still shows and hides as asked.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            suiveur_->setVisible(e->type() == QEvent::ShowToParent);
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget *suiveur_;
};

// Fills the ZONE_MISESBAS place that the reproduction tab creates. build wires the list, its
// buttons and the temperature button, and pageRead stores the row count in the shared reproduction
// state. refresh re-reads the list and shows that count, and sync pushes the selected row to its
// table.
class OngletReproductionMisesBas : public AnimalFormExtension {
public:
    void build(FicheReproducteur &form) override
    {
        // Kept for the lambdas and the releves coroutine, which run long after build returns.
        form_ = &form;
        QWidget *place = placeReproduction(form, QStringLiteral("ZONE_MISESBAS"));
        // With no reproduction zone, or no child of that name, nothing is built and liste_ stays
        // null, which refresh and sync test before use.
        if (!place)
            return;
        // Keeps MISESBAS and CHALEURS open for as long as this extension owns open_.
        open_ = std::make_unique<common::OpenTables>(
            form.context().local<rt::db::TableSet>(),
            std::vector<const rt::db::TableDecl *>{&common::MISESBAS(), &common::CHALEURS()}, 1);
        const auto &d = common::MISESBAS();
        EmbeddedDesc s;
        s.tableName = QStringLiteral("MisesBas");
        s.columns = {colonneDate(QStringLiteral("Date"), d, "DATEMISEBAS", nullptr),
                     colonneNombre(QStringLiteral("Femelles"), d, "NBFEMELLES", "@n2", 2, nullptr),
                     colonneNombre(u("Mâles"), d, "NBMALES", "@n2", 2, nullptr),
                     {QString(),
                      [](const Row &r, int role) -> QVariant {
                          // The whelping mode is read as trimmed text for display only, and every
                          // other role gets an empty QVariant.
                          return role == Qt::DisplayRole ? QVariant(rec(r).text("MODEMISEBAS").trimmed()) : QVariant();
                      },
                      u("Naturelle Assistée"), QString(), FieldRef{}, kLeft},
                     colonneNombre(u("Durée Gestation"), d, "DUREEGESTATION", "@n2", 2, nullptr)};
        // Insert, change and delete all run the MAJ_MiseBas procedure in the given context.
        s.form = [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_MiseBas")); };
        // listeOnglet adds the title, the count label and the list to the place. It also sets the
        // two range tabs: the selected heat through KEY_IDCHALEURS and the whole female through
        // KEY_IDCHIENNE.
        const ListeOnglet l = listeOnglet(form, place, d, u("Mises bas"), QStringLiteral("MISESBAS"), std::move(s),
                                          "KEY_IDCHALEURS", "KEY_IDCHIENNE");
        liste_ = l.liste;
        nombre_ = l.nombre;
        // Replaces the button names listeOnglet built from the suffix with these names.
        liste_->insertButton()->setObjectName(QStringLiteral("INSERTMISEBAS"));
        liste_->changeButton()->setObjectName(QStringLiteral("CHANGEMISEBAS"));
        liste_->deleteButton()->setObjectName(QStringLiteral("DELETEMISEBAS"));

        // The readings before the whelping, of the selected heat.
        auto *temperatures = new QPushButton(u("Gestion des relevés de température avant mise bas."), place);
        temperatures->setObjectName(QStringLiteral("BUTTONTEMPERATURES"));
        // With autoDefault off, Enter pressed in the form does not trigger the readings button.
        temperatures->setAutoDefault(false);
        auto *invite = new QLabel(u("Relevé des températures avant mise bas"), place);
        invite->setObjectName(QStringLiteral("PROMPTTEMPERATURES"));
        auto *ligne = new QHBoxLayout;
        // Their room kept while there is no mating: the lists above do not
        // move as they come and go.
        for (QWidget *w : {static_cast<QWidget *>(temperatures), static_cast<QWidget *>(invite)}) {
            rt::win::keepRoomWhenHidden(w);
            ligne->addWidget(w);
        }
        ligne->addStretch();
        // The place's layout is the margin-free QVBoxLayout the reproduction tab gives it, so this
        // row sits under the list.
        static_cast<QVBoxLayout *>(place->layout())->addLayout(ligne);
        // The prompt shows while the button does (the tab's table sets it).
        temperatures->installEventFilter(new SuitVisibilite(invite, temperatures));
        // The form is the receiver, so the connection ends with the form. The click starts releves
        // as a task of the form's context instead of waiting in the slot.
        QObject::connect(temperatures, &QPushButton::clicked, &form,
                         [this] { form_->context().spawn(releves()); });
        // Hands the controls to the form, which enables and shows them through these fields and
        // miseBasVisible.
        FicheReproducteur::ControlesReproduction &c = form.reproduction();
        c.temperatures = temperatures;
        c.misesBas = {liste_->insertButton(), liste_->changeButton(), liste_->deleteButton()};
        // True only when the list can be read and holds at least one whelping.
        c.miseBasVisible = [this] { return liste_->usable() && liste_->browser().hasRows(); };
        // Runs after each page read: the count is 0 when the list is unusable. refresh shows the
        // count from this shared state, not from the list.
        QObject::connect(liste_, &EmbeddedList::pageRead, &form, [this] {
            etatReproduction(form_->context()).NBENREGMISESBAS =
                liste_->usable() ? int(liste_->browser().count()) : 0;
        });
    }

    void refresh(FicheReproducteur &form) override
    {
        // Null when build found no place, so no list exists.
        if (!liste_)
            return;
        // Passes on whether the form asked for a forced re-read.
        liste_->refresh(form.refreshForced());
        nombre_->setText(QString::number(etatReproduction(form.context()).NBENREGMISESBAS));
    }

    void sync(FicheReproducteur &form) override
    {
        (void)form;
        // Writes the list's selected row back into its table's record when a list exists.
        if (liste_)
            liste_->syncRecord();
    }

private:
    // syncWindow runs first so the CHALEURS record holds the selected heat. Its IDCHIEN and ID go
    // to the readings window, and after that window ends the whole form refreshes with force.
    rt::Task<> releves()
    {
        form_->syncWindow();
        const Table &h = form_->tableOf(common::CHALEURS());
        co_await ReleveTemperature(form_->context(), qint32(h.integer(QStringLiteral("IDCHIEN"))),
                                   qint32(h.integer(QStringLiteral("ID"))));
        form_->refreshNow(true);
    }

    FicheReproducteur *form_ = nullptr;
    // Owns the open tables for this extension's lifetime; the list and labels are owned by their
    // Qt parents.
    std::unique_ptr<common::OpenTables> open_;
    EmbeddedList *liste_ = nullptr;
    QLabel *nombre_ = nullptr;
};

} // namespace

ZK_ANIMAL_FORM_EXTENSION(OngletReproductionMisesBas);

} // namespace kennel::reproduction
