// The matings on the reproduction tab: the list of the selected heat's
// matings ("Par ID / Chaleurs") or of all the female's ("Toutes"), its
// totals, and MAJ_Saillies behind its buttons. A piece of the animal form
// placed in the tab's "ZONE_SAILLIES".
#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/animal/extensions.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/reproduction/colonnes.h"
#include "kennel/reproduction/onglet_reproduction.h"
#include "kennel/reproduction/saillies.h"
#include "runtime/list/embedded_list.h"
#include "runtime/storage/tableset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kennel::reproduction {

using rt::db::Table;
using namespace rt::list;

namespace {

// Converts a UTF-8 literal, so accented captions such as "Mise bas prévue le" keep their
// characters.
QString u(const char *s) { return QString::fromUtf8(s); }

// Builds the matings list in the tab's ZONE_SAILLIES place. Whenever the list reads a page, it
// stores the list's totals in the shared reproduction state, and refresh later shows them. When
// the place is missing, liste_ stays null, and refresh and sync then do nothing.
class OngletReproductionSaillies : public AnimalFormExtension {
public:
    void build(FicheReproducteur &form) override
    {
        // Kept for totaux, which runs later from the list's pageRead signal and needs the form's
        // context and tables.
        form_ = &form;
        QWidget *place = placeReproduction(form, QStringLiteral("ZONE_SAILLIES"));
        if (!place)
            return;
        rt::db::TableSet &set = form.context().local<rt::db::TableSet>();
        // The matings, the heats and the heats' alias used by the join below are opened together
        // and held through open_ for as long as the piece lives.
        open_ = std::make_unique<common::OpenTables>(
            set, std::vector<const rt::db::TableDecl *>{&common::SAILLIES(), &common::CHALEURS(),
                                                        &common::CHALEURS_ALIAS_SAILLIES()},
            1);
        const auto &d = common::SAILLIES();
        EmbeddedDesc s;
        s.tableName = QStringLiteral("Saillies");
        s.columns = {colonneDate(u("Saillie le"), d, "DATESAILLIE", nullptr),
                     {QStringLiteral("J+"),
                      [](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          // records[1] is the heat row joined through CHALEURS_ALIAS_SAILLIES. An
                          // ID of 0 means no heat matched, so ecartSaillie gets no start date.
                          const rt::db::Record &h = r.records[1];
                          const std::optional<qint32> debut =
                              h.integer("ID") != 0 ? std::optional<qint32>(qint32(h.integer("DATEPROOESTRUS")))
                                                   : std::nullopt;
                          // Padded to at least two digits: 5 shows as "05", and 12 stays "12".
                          return QString::number(ecartSaillie(qint32(rec(r).integer("DATESAILLIE")), debut))
                              .rightJustified(2, u'0');
                      },
                      QStringLiteral("00"), QString(), FieldRef{}, kRight},
                     {QStringLiteral("Par"),
                      [](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          // Trimmed to drop the padding of the stored fixed-width name.
                          return rec(r).text("NOMCOMPLETREPRODUCTEUR").trimmed();
                      },
                      QString(24, u'n'), QString(), FieldRef{}, kLeft},
                     colonneDate(u("Mise bas prévue le"), d, "DATEPREVISIONMISEBAS", nullptr)};
        // Each of the list's buttons runs the update procedure MAJ_Saillies, called by name.
        s.form = [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Saillies")); };
        // listeOnglet sets the key, the range tabs (KEY_IDCHALEURS for one heat, KEY_IDCHIENNE for
        // all the female's matings) and the button names INSERTSAILLIES, CHANGESAILLIES and
        // DELETESAILLIES.
        const ListeOnglet l = listeOnglet(form, place, d, QStringLiteral("Saillies"), QStringLiteral("SAILLIES"),
                                          std::move(s), "KEY_IDCHALEURS", "KEY_IDCHIENNE");
        liste_ = l.liste;
        nombre_ = l.nombre;
        // The heat of each mating, for its day count (joined before the first read).
        liste_->join(set[common::CHALEURS_ALIAS_SAILLIES()], QStringLiteral("IDCHALEURS"), QStringLiteral("ID"));
        // The mean date beside the buttons, on the first tab only.
        moyenne_ = new QLabel(liste_);
        // Named like the state field it shows, EtatReproduction::MOYENNEDATESAILLIES.
        moyenne_->setObjectName(QStringLiteral("MOYENNEDATESAILLIES"));
        prompt_ = new QLabel(u("Date moyenne :"), liste_);
        auto *pied = new QHBoxLayout;
        pied->addWidget(prompt_);
        pied->addWidget(moyenne_);
        pied->addStretch();
        // The cast relies on the place having a vertical layout. The footer row goes below the
        // list.
        static_cast<QVBoxLayout *>(place->layout())->addLayout(pied);

        FicheReproducteur::ControlesReproduction &c = form.reproduction();
        // Hands the three buttons to the form. The visibility test is true only when the list is
        // usable and has at least one row.
        c.saillies = {liste_->insertButton(), liste_->changeButton(), liste_->deleteButton()};
        c.sailliesVisibles = [this] { return liste_->usable() && liste_->browser().hasRows(); };

        // Totals are recomputed on every page read, so refresh shows figures for the rows the
        // current tab ranges over.
        QObject::connect(liste_, &EmbeddedList::pageRead, &form, [this] { totaux(); });
    }

    void refresh(FicheReproducteur &form) override
    {
        if (!liste_)
            return;
        // Forwards the form's forced flag, so a forced form refresh also rereads the list.
        liste_->refresh(form.refreshForced());
        // The buttons and the mean date sit on the first tab.
        const bool parChaleur = liste_->rangeTab() == 0;
        for (QWidget *w : std::initializer_list<QWidget *>{liste_->insertButton(), liste_->changeButton(),
                                                           liste_->deleteButton(), moyenne_, prompt_})
            w->setVisible(parChaleur);
        // The count and the mean date come from the state totaux filled, not from the rows the
        // list has on screen.
        const EtatReproduction &e = etatReproduction(form.context());
        nombre_->setText(QString::number(e.NBENREGSAILLIES));
        moyenne_->setText(rt::picture::formatDate(e.MOYENNEDATESAILLIES, u"@d6b"));
    }

    void sync(FicheReproducteur &form) override
    {
        (void)form;
        if (liste_)
            liste_->syncRecord();
    }

private:
    // The totals of the rows the list's tab ranges over, read whole.
    void totaux()
    {
        // With an unusable list or no range, f keeps its default figures, and those overwrite the
        // previous state.
        EtatReproduction &e = etatReproduction(form_->context());
        FiguresSaillies f;
        if (liste_->usable() && liste_->range()) {
            const bool parChaleur = liste_->rangeTab() == 0;
            int rc = 0;
            // The range value is the selected heat's id on tab 0 and the female's id on "Toutes",
            // so the key and field follow the tab.
            f = parChaleur ? figuresSailliesDe(form_->tableOf(common::SAILLIES()), "KEY_IDCHALEURS", "IDCHALEURS",
                                               qint32(*liste_->range()), &rc)
                           : figuresSailliesDe(form_->tableOf(common::SAILLIES()), "KEY_IDCHIENNE", "IDCHIENNE",
                                               qint32(*liste_->range()), &rc);
            // On a read error the state is left as it was, message 35 names the table, and the
            // form closes later through a queued call. The QPointer skips the close if the form is
            // already gone by then.
            if (rc != 0) {
                common::form::services().message(35, QStringLiteral("Saillies"));
                QMetaObject::invokeMethod(
                    form_, [f = QPointer<FicheReproducteur>(form_)] { if (f) f->close(); }, Qt::QueuedConnection);
                return;
            }
        }
        // The stud's id and name found by figuresSailliesDe are stored alongside the count and the
        // mean date.
        e.NBENREGSAILLIES = f.nombre;
        e.MOYENNEDATESAILLIES = f.dateMoyenne;
        e.IDMALEREPRODUCTEUR = f.etalon;
        e.NOMCOMPLETREPRODUCTEUR = f.nomEtalon;
    }

    FicheReproducteur *form_ = nullptr;
    // Owns the tables opened in build.
    std::unique_ptr<common::OpenTables> open_;
    // Null until build finds the place. refresh and sync test it.
    EmbeddedList *liste_ = nullptr;
    QLabel *nombre_ = nullptr, *moyenne_ = nullptr, *prompt_ = nullptr;
};

} // namespace

// Registers the piece with the animal form. Its name sorts after OngletReproduction, so the places
// it fills already exist when it is built.
ZK_ANIMAL_FORM_EXTENSION(OngletReproductionSaillies);

} // namespace kennel::reproduction
