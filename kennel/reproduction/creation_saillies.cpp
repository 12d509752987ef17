// Creation_Saillies: a mating of a stud of the kennel, called by the list of
// the stud's matings (kennel/reproduction/maj_saillies.h).
#include "kennel/reproduction/maj_saillies.h"

#include "kennel/reproduction/bas_de_fiche.h"

#include "common/tables/conventions.h"
#include "common/window_placement.h"
#include "common/tables/declarations.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The form edits SAILLIES and reads the female through the REPROD_ALIAS_MERE alias. It has one
// caption for an insert and one for a change, and asks no question on cancel.
rt::form::Options optionsExterieure()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("Creation_Saillies");
    o.iniFile = common::kKennelIni;
    o.table = &common::SAILLIES();
    o.otherTables = {&common::REPROD_ALIAS_MERE()};
    o.captions[rt::request::Insert] = u("Ajout d'une saillie extérieure.");
    o.captions[rt::request::Change] = u("Modification d'une saillie extérieure.");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

} // namespace

// The list's animal is kept for startEditing and prime, which copy its breed, id and name into the
// record.
FicheSaillieExterieure::FicheSaillieExterieure(rt::Context &ctx, AnimalListe animal)
    : FicheSaillie(ctx, optionsExterieure()), animal_(std::move(animal))
{
    setWindowTitle(u("Création / MAJ Saillies"));
    build();
}

void FicheSaillieExterieure::build()
{
    auto *top = new QVBoxLayout(this);
    entete(top);

    auto *grid = new QGridLayout;
    int row = 0;
    nomEtalon_ = new QLabel(this);
    nomEtalon_->setObjectName(QStringLiteral("NOMCOMPLETREPRODUCTEUR"));
    idEtalon_ = new QLabel(this);
    idEtalon_->setObjectName(QStringLiteral("IDMALEREPRODUCTEUR"));
    // Only the stud's id is bound; refreshWindow fills its name from the record.
    bindDisplay(idEtalon_, QStringLiteral("IDMALEREPRODUCTEUR"), QStringLiteral("@n_7"));
    auto *etalon = new QHBoxLayout;
    etalon->addWidget(idEtalon_);
    etalon->addWidget(nomEtalon_, 1);
    grid->addWidget(new QLabel(u("Etalon :"), this), row, 0);
    grid->addLayout(etalon, row++, 1, 1, 2);

    auto *boutonFemelle = new QPushButton(u("Femelle extérieure"), this);
    boutonFemelle->setObjectName(QStringLiteral("BUTTONFEMELLE"));
    boutonFemelle->setAutoDefault(false);
    auto *idFemelle = new QLineEdit(this);
    idFemelle->setObjectName(QStringLiteral("IDCHIENNE"));
    idFemelle->setMaximumWidth(90);
    // A female typed by hand must be one (0: none given yet).
    bindNumber(idFemelle, QStringLiteral("IDCHIENNE")).setCheck([this](bool inPass) {
        const qint32 id = qint32(record().integer("IDCHIENNE"));
        if (id != 0) {
            const QString why = reproducteurRefuse(tableOf(common::REPROD_ALIAS_MERE()), id, common::SEXE_FEMELLE);
            if (!why.isEmpty()) {
                rt::msg::show(windowTitle(), why, rt::msg::Icon::Exclamation);
                return false;
            }
        }
        if (!inPass)
            redisplay();
        return true;
    });
    nomFemelle_ = new QLabel(this);
    nomFemelle_->setObjectName(QStringLiteral("NOMCOMPLETLICE"));
    auto *femelle = new QHBoxLayout;
    femelle->addWidget(idFemelle);
    femelle->addWidget(nomFemelle_, 1);
    // The simulation button sits on the female's row; refreshWindow enables it only while a female
    // is set.
    femelle->addWidget(boutonSimulation());
    grid->addWidget(boutonFemelle, row, 0);
    grid->addLayout(femelle, row++, 1, 1, 2);
    // The picker runs as a spawned task, so the click handler returns at once.
    connect(boutonFemelle, &QPushButton::clicked, this, [this] { context().spawn(choisirFemelle()); });

    date(grid, row++, u("Date de la saillie ... "), "BUTTONDATESAILLIE", "DATESAILLIE");
    // The expected-whelping control is kept so refreshWindow can reload its binding.
    prevue_ = date(grid, row++, u("Mise bas prévue le :"), "BUTTONDATEPREVISION", "DATEPREVISIONMISEBAS");
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);

    top->addWidget(modes());

    auto *scc = new QGroupBox(u("[ Déclaration SCC ]"), this);
    auto *sccRow = new QHBoxLayout(scc);
    auto *ref = new QLineEdit(scc);
    ref->setObjectName(QStringLiteral("NUM_DECLARATION_SCC"));
    bindText(ref, QStringLiteral("NUM_DECLARATION_SCC"));
    sccRow->addWidget(new QLabel(u("Réf. :"), scc));
    sccRow->addWidget(ref, 1);
    top->addWidget(scc);

    top->addWidget(boutonCertificat(), 0, Qt::AlignLeft);
    auto *lien = new QHBoxLayout;
    auto *pedigree = new QLineEdit(this);
    pedigree->setObjectName(QStringLiteral("LIENPEDIGREE"));
    bindText(pedigree, QStringLiteral("LIENPEDIGREE"));
    auto *boutonPedigree = new QPushButton(u(" Pédigrée"), this);
    boutonPedigree->setObjectName(QStringLiteral("BUTTONPEDIGREE"));
    boutonPedigree->setEnabled(false);
    lien->addWidget(pedigree, 1);
    lien->addWidget(boutonPedigree);
    top->addLayout(lien);

    basDeFiche(*this, top, u("Commentaires :"));
}

void FicheSaillieExterieure::startEditing(rt::db::Record &record)
{
    // On every opening: the day of this change, the list's animal's breed
    // and, from a stud's list, the stud.
    record.setInteger("DATEMODIFICATION", rt::date::today());
    record.setText("RACE", animal_.race);
    if (animal_.sexe == common::SEXE_MALE)
        record.setInteger("IDMALEREPRODUCTEUR", animal_.id);
    // A mating with no date yet gets today's date.
    if (record.integer("DATESAILLIE") == 0)
        record.setInteger("DATESAILLIE", rt::date::today());
}

// A new mating has no heat (IDCHALEURS 0) and the first mating mode. The list's animal is its
// stud, whatever its sex. Its expected whelping date is computed from today.
void FicheSaillieExterieure::prime(rt::db::Record &record)
{
    record.setInteger("DATECREATION", rt::date::today());
    record.setText("MODESAILLIE", modesSaillie().front());
    record.setInteger("IDCHALEURS", 0);
    record.setInteger("IDMALEREPRODUCTEUR", animal_.id);
    record.setText("NOMCOMPLETREPRODUCTEUR", animal_.nomComplet);
    record.setInteger("DATEPREVISIONMISEBAS", miseBasPrevueExterieure(rt::date::today()));
}

void FicheSaillieExterieure::refreshWindow()
{
    FicheSaillie::refreshWindow();
    rt::db::Record &r = record();
    // The female is read into the alias buffer by ID. No female, or a non-zero code from get,
    // leaves the buffer cleared.
    rt::db::Table &arm = tableOf(common::REPROD_ALIAS_MERE());
    const qint32 femelle = qint32(r.integer("IDCHIENNE"));
    arm.record().clear();
    arm.setInteger("ID", femelle);
    if (femelle == 0 || arm.get("KEY_ID") != 0) {
        arm.record().clear();
        arm.record().clearMemos();
    }
    nomFemelle_->setText(
        femelle == 0 ? QString()
                     : common::NOMCOMPLET(arm.text("NOM"), arm.text("AFFIXE"), arm.text("AFFIXEPLACE"), 40).trimmed());
    // Outside acceptance and with a mating date set, the expected whelping date is recomputed from
    // it every refresh. The control reloads only when it holds no edit of its own.
    if (!accepting() && r.integer("DATESAILLIE") > 0) {
        // A date typed or picked holds until now: the mating date rules it.
        r.setInteger("DATEPREVISIONMISEBAS", miseBasPrevueExterieure(qint32(r.integer("DATESAILLIE"))));
        if (rt::form::Binding *b = bindingOf(prevue_); b && !b->dirty())
            b->load(r);
    }
    nomEtalon_->setText(r.text("NOMCOMPLETREPRODUCTEUR").trimmed());
    // The simulation needs a female; the certificate also needs a mating date.
    simulation_->setEnabled(femelle != 0);
    certificatBouton_->setEnabled(femelle != 0 && r.integer("DATESAILLIE") != 0);
}

// The alias is placed on the current female before the picker opens. The picker lists only females
// whose PRESENTELEVAGE is the outside value. A completed pick with a non-zero id becomes the
// record's female; any other response leaves it unchanged.
rt::Task<> FicheSaillieExterieure::choisirFemelle()
{
    rt::Context &ctx = context();
    rt::db::Table &arm = tableOf(common::REPROD_ALIAS_MERE());
    arm.record().clear();
    arm.setInteger("ID", record().integer("IDCHIENNE"));
    using namespace rt::list;
    // Outside females only.
    // Taken before any refresh, which reads the alias again by the record's female.
    co_await callWindow(
        Select_Mere(ctx, Cond::equal(field(common::REPROD_ALIAS_MERE(), "PRESENTELEVAGE"), common::PRESENCE_EXTERIEUR)),
        [this, &arm](int response) {
            if (response == rt::response::Completed && arm.integer("ID") != 0)
                record().setInteger("IDCHIENNE", arm.integer("ID"));
        });
    // The global request is reset once the picker has closed, whatever its response.
    ctx.GLOBALREQUEST = rt::request::None;
}

// The form runs modally. apresFicheSaillie then gets the finished form while it still exists.
rt::Task<> Creation_Saillies(rt::Context &ctx, AnimalListe animal)
{
    FicheSaillieExterieure form(ctx, std::move(animal));
    co_await form.exec();
    apresFicheSaillie(ctx, form);
}

} // namespace kennel::reproduction
