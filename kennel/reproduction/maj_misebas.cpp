/*
 * Inserts, changes or deletes one whelping in MISESBAS for the female and heat in the context's
 * buffers, and keeps that litter's puppies in step. startEditing computes the heat's mating
 * figures, which prime and refreshWindow use for the mating date and the gestation length.
 * validate checks the date and, on a change, that the new counts can be applied. writeWith names
 * the tables of one write transaction and returns the step run inside it. Insert marks the heat
 * and creates a puppy, register entry and owner link per counted pup; delete unmarks it and
 * removes unsold puppies; change adds and removes puppies by planPortee. Once the form closes,
 * MAJ_MiseBas recomputes the female's average gestation.
 */
#include "kennel/reproduction/maj_misebas.h"

#include "kennel/reproduction/bas_de_fiche.h"
#include "kennel/reproduction/cycle.h"

#include "common/form/form_services.h"
#include "common/integrity/integrity.h"
#include "common/integrity/relations.h"
#include "common/opening/checkopen.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"
#include "kennel/animal/module_state.h"
#include "runtime/date.h"
#include "runtime/form/spin_binding.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kennel::reproduction {

using rt::db::Table;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
// The record's 64-bit integer is narrowed to 32 bits before formatting.
QString dateTexte(qint64 d) { return rt::picture::formatDate(std::int32_t(d), u"@d6b"); }

// otherTables lists every table the form reads or that the write step touches. Delete gets its own
// caption, with deleteInWindow set.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_MiseBas");
    o.iniFile = common::kKennelIni;
    o.table = &common::MISESBAS();
    o.otherTables = {&common::REPRODUCTEURS(), &common::CHALEURS(), &common::SAILLIES(),
                     &common::CHALEURS_ALIAS_SAILLIES(), &common::REPROD_ALIAS_PERE(), &common::CHIOTS(),
                     &common::LIVREES(), &common::REPROD_PROP()};
    o.captions[rt::request::Insert] = u("Ajout d'une fiche de mis bas.");
    o.captions[rt::request::Change] = u("Modification d'une fiche de mis bas.");
    o.captions[rt::request::Delete] = u("Suppression d'une fiche de mis bas.");
    o.deleteInWindow = true;
    return o;
}

QLabel *affichage(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The rows of a key whose first field holds `value`, by their positions.
std::vector<rt::db::Position> positions(Table &t, const char *cle, const char *champ, qint32 value, int *rc)
{
    std::vector<rt::db::Position> out;
    *rc = parcourir(t, cle, champ, value, [&](const Table &row) { out.push_back(row.position()); });
    return out;
}

} // namespace

FicheMiseBas::FicheMiseBas(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setWindowTitle(u("MAJ du fichier des mises bas"));
    build();
}

void FicheMiseBas::build()
{
    auto *top = new QVBoxLayout(this);
    std::tie(creation_, modification_) = enteteFiche(*this, top);

    auto *grid = new QGridLayout;
    int row = 0;
    auto *chienne = new QHBoxLayout;
    auto *idChienne = affichage(this, "IDCHIENNE");
    bindDisplay(idChienne, QStringLiteral("IDCHIENNE"), QStringLiteral("@n_7"));
    nomFemelle_ = affichage(this, "NOMCOMPLETINDIVIDU");
    chienne->addWidget(idChienne);
    chienne->addWidget(nomFemelle_, 1);
    auto *chaleur = affichage(this, "IDCHALEURS");
    bindDisplay(chaleur, QStringLiteral("IDCHALEURS"), QStringLiteral("@n_7"));
    chienne->addWidget(new QLabel(u("Chaleur ID :"), this));
    chienne->addWidget(chaleur);
    top->addLayout(chienne);
    auto *saillie = new QHBoxLayout;
    dateSaillies_ = affichage(this, "MOYENNEDATESAILLIES");
    etalon_ = affichage(this, "NOMCOMPLETREPRODUCTEUR");
    saillie->addWidget(new QLabel(u("Saillie du"), this));
    saillie->addWidget(dateSaillies_);
    saillie->addWidget(new QLabel(u("par"), this));
    saillie->addWidget(etalon_, 1);
    top->addLayout(saillie);

    // champDate uses the row before row++ advances, so row - 1 puts the gestation display on the
    // same line as the whelping date.
    champDate(*this, grid, row++, u("Date Mise bas ..."), "BUTTONDATEMISEBAS", "DATEMISEBAS");
    duree_ = affichage(this, "DUREEGESTATION");
    auto *duree = new QHBoxLayout;
    duree->addWidget(new QLabel(u("Durée gestation :"), this));
    duree->addWidget(duree_);
    duree->addWidget(new QLabel(u("jours"), this));
    duree->addStretch();
    grid->addLayout(duree, row - 1, 2);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);

    auto *modes = new QGroupBox(this);
    modes->setObjectName(QStringLiteral("MODEMISEBAS"));
    auto *modesLayout = new QHBoxLayout(modes);
    std::vector<std::pair<QRadioButton *, QString>> choix;
    // There is one radio per mode, and bindChoice stores the chosen mode's text in MODEMISEBAS.
    for (const QString &m : modesMiseBas()) {
        auto *r = new QRadioButton(m, modes);
        modesLayout->addWidget(r);
        choix.emplace_back(r, m);
    }
    std::vector<QRadioButton *> radios;
    for (const auto &c : choix)
        radios.push_back(c.first);
    bindChoice(std::move(choix), QStringLiteral("MODEMISEBAS"));
    // After the binding has stored the mode: the gestation follows it.
    for (QRadioButton *r : radios)
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !loading())
                redisplay();
        });
    top->addWidget(modes);

    auto *nombres = new QHBoxLayout;
    // The spins allow 0 to 99, but the check applies nombreChiotsValide to the stored count. On
    // refusal it shows services message 10 with the field's name and returns false.
    for (const auto &[field, label, nom] : {std::tuple{"NBMALES", "mâle(s)", "MIB:NbMales"},
                                            std::tuple{"NBFEMELLES", "femelle(s)", "MIB:NbFemelles"}}) {
        auto *spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(field));
        spin->setRange(0, 99);
        const QString champ = QString::fromLatin1(field), nomChamp = QString::fromLatin1(nom);
        bindSpin(spin, champ).setCheck([this, champ, nomChamp](bool) {
            if (nombreChiotsValide(int(record().integer(champ))))
                return true;
            services().message(10, nomChamp, QStringLiteral("0 and 15"));
            return false;
        });
        nombres->addWidget(spin);
        nombres->addWidget(new QLabel(u(label), this));
    }
    nombres->addStretch();
    top->addLayout(nombres);

    auto *scc = new QGroupBox(u("Déclaration SCC"), this);
    auto *sccGrid = new QGridLayout(scc);
    auto *dossier = new QLineEdit(scc);
    dossier->setObjectName(QStringLiteral("NUM_DECLARATION_SCC"));
    bindText(dossier, QStringLiteral("NUM_DECLARATION_SCC"));
    sccGrid->addWidget(new QLabel(u("N°. Dossier :"), scc), 0, 0);
    sccGrid->addWidget(dossier, 0, 1, 1, 2);
    champDate(*this, sccGrid, 1, u("Date déclaration ..."), "BUTTONDATESCC", "DATE_DECLARATION_SCC");
    champDate(*this, sccGrid, 2, u("Date Inscription ..."), "BUTTONDATELOF", "DATE_INSCRIPTION_LOF");
    sccGrid->setColumnStretch(2, 1);
    top->addWidget(scc);

    basDeFiche(*this, top, u("Commentaires:"))->addWidget(common::boutonAide(this, u("elevage.html#mise-bas")));
}

// On insert the heat comes from the CHALEURS buffer, since the record is not primed yet; otherwise
// it comes from the record's IDCHALEURS. A heat id of 0 gives empty figures, so the mating date is
// 0.
void FicheMiseBas::startEditing(rt::db::Record &record)
{
    // The figures of the whelping's own heat, whatever the mating list shows.
    const qint32 chaleur = originalRequest() == rt::request::Insert
        ? qint32(tableOf(common::CHALEURS()).integer("ID"))
        : qint32(record.integer("IDCHALEURS"));
    figures_ = chaleur != 0 ? figuresSailliesChaleur(tableOf(common::SAILLIES()), chaleur) : FiguresSaillies{};
}

// The mode defaults to the second entry of modesMiseBas. The whelping date and the SCC declaration
// date both start at the mating's expected whelping. The mating, the father's id and his name come
// from the SAILLIES buffer.
void FicheMiseBas::prime(rt::db::Record &record)
{
    const rt::db::Record &femelle = tableOf(common::REPRODUCTEURS()).record();
    const rt::db::Record &chaleur = tableOf(common::CHALEURS()).record();
    const rt::db::Record &saillie = tableOf(common::SAILLIES()).record();
    record.setInteger("DATEMODIFICATION", rt::date::today());
    record.setText("MODEMISEBAS", modesMiseBas()[1]);
    record.setInteger("DATECREATION", rt::date::today());
    record.setInteger("IDCHIENNE", femelle.integer("ID"));
    record.setInteger("IDCHALEURS", chaleur.integer("ID"));
    record.setInteger("IDSAILLIE", saillie.integer("ID"));
    record.setInteger("IDREPRODUCTEUR", saillie.integer("IDMALEREPRODUCTEUR"));
    record.setText("NOMCOMPLETREPRODUCTEUR", saillie.text("NOMCOMPLETREPRODUCTEUR"));
    record.setInteger("DATEMISEBAS", saillie.integer("DATEPREVISIONMISEBAS"));
    record.setInteger("DATE_DECLARATION_SCC", saillie.integer("DATEPREVISIONMISEBAS"));
    // The figures the refresh derives count as primed, not as typed.
    record.setInteger("DATESAILLIE", figures_.dateMoyenne);
    record.setInteger("DUREEGESTATION",
                      dureeGestation(qint32(record.integer("DATEMISEBAS")), figures_.dateMoyenne, record.text("MODEMISEBAS")));
}

// The count check runs on a change only: planPortee weighs the heat's existing puppies against the
// new counts. Counts are taken as 0 when miseBasVide holds for the mode.
bool FicheMiseBas::validate()
{
    const rt::db::Record &r = record();
    if (const auto refus = verifierMiseBas(qint32(r.integer("DATEMISEBAS")), figures_.dateMoyenne)) {
        rt::msg::show(windowTitle(), *refus, rt::msg::Icon::Exclamation);
        if (rt::form::Binding *b = bindingOf(findChild<QWidget *>(QStringLiteral("DATEMISEBAS"))))
            b->focusBack();
        return false;
    }
    if (originalRequest() == rt::request::Change) {
        const bool vide = miseBasVide(r.text("MODEMISEBAS"));
        if (planPortee(chiotsDeLaChaleur(qint32(r.integer("IDCHALEURS"))), vide ? 0 : int(r.integer("NBMALES")),
                       vide ? 0 : int(r.integer("NBFEMELLES")))
                .refuse) {
            rt::msg::show(windowTitle(), u("La portée ne peut pas être réduite : un chiot vendu devrait en être retiré."),
                          rt::msg::Icon::Exclamation);
            return false;
        }
    }
    return true;
}

// Outside the accepting pass, the mating date and gestation are recomputed from the current date
// and mode. The father is loaded into REPROD_ALIAS_PERE by id; with id 0 or no match the buffer is
// cleared with its memos, so portee then reads an empty breed.
void FicheMiseBas::refreshWindow()
{
    rt::db::Record &r = record();
    if (!accepting()) {
        r.setInteger("DATESAILLIE", figures_.dateMoyenne);
        r.setInteger("DUREEGESTATION",
                     dureeGestation(qint32(r.integer("DATEMISEBAS")), figures_.dateMoyenne, r.text("MODEMISEBAS")));
        Table &arp = tableOf(common::REPROD_ALIAS_PERE());
        arp.record().clear();
        arp.setInteger("ID", r.integer("IDREPRODUCTEUR"));
        if (r.integer("IDREPRODUCTEUR") == 0 || arp.get("KEY_ID") != 0) {
            arp.record().clear();
            arp.record().clearMemos();
        }
    }
    creation_->setText(dateTexte(r.integer("DATECREATION")));
    modification_->setText(dateTexte(r.integer("DATEMODIFICATION")));
    nomFemelle_->setText(NOMCOMPLETINDIVIDU.trimmed());
    dateSaillies_->setText(dateTexte(figures_.dateMoyenne));
    etalon_->setText(r.text("NOMCOMPLETREPRODUCTEUR").trimmed());
    duree_->setText(QString::number(r.integer("DUREEGESTATION")));
}

// Heat 0 gives no puppies. Each puppy of the heat is returned with its id and trimmed sex, and
// counts as sold when its ID_CLIENT is not 0.
std::vector<ChiotPortee> FicheMiseBas::chiotsDeLaChaleur(qint32 idChaleurs)
{
    std::vector<ChiotPortee> out;
    if (idChaleurs == 0)
        return out;
    parcourir(tableOf(common::CHIOTS()), "KEY_IDCHALEURS", "IDCHALEURS", idChaleurs, [&](const Table &t) {
        out.push_back({qint32(t.integer("ID")), t.text("SEXE").trimmed(), t.integer("ID_CLIENT") != 0});
    });
    return out;
}

// The settings table is opened only for this call through TablesInUse. The affix is filled only
// when the table is open and the settings record reads with 0, otherwise it keeps Portee's
// default.
Portee FicheMiseBas::portee() const
{
    const rt::db::Record &r = record();
    Portee p;
    p.idMiseBas = qint32(r.integer("ID"));
    p.idChaleurs = qint32(r.integer("IDCHALEURS"));
    p.idChienne = qint32(r.integer("IDCHIENNE"));
    p.idPere = qint32(r.integer("IDREPRODUCTEUR"));
    p.dateMiseBas = qint32(r.integer("DATEMISEBAS"));
    p.nomPere = r.text("NOMCOMPLETREPRODUCTEUR");
    p.nomMere = NOMCOMPLETINDIVIDU;
    p.race = tableOf(common::REPROD_ALIAS_PERE()).text("RACE");
    p.declaration = r.text("NUM_DECLARATION_SCC");
    // The kennel's affix, from the settings record.
    Table &settings = tableOf(common::PROPRIETAIRES());
    rt::db::TablesInUse inUse({&settings}, [](Table &t) { common::CheckOpen(t, 0); });
    if (settings.isOpen() && common::EnregistrementParametres(settings).lire() == 0)
        p.affixe = settings.text("AFFIXE").trimmed();
    return p;
}

// The heat is reached through the alias table so the CHALEURS buffer is left alone. Heat 0 or a
// heat not found returns 0 without writing, while a failed put returns its code with CHALEURS
// named in failed.
int FicheMiseBas::ecrireDrapeau(const QString &flag, QString *failed)
{
    Table &cas = tableOf(common::CHALEURS_ALIAS_SAILLIES());
    cas.record().clear();
    cas.setInteger("ID", record().integer("IDCHALEURS"));
    if (record().integer("IDCHALEURS") == 0 || cas.get("KEY_ID") != 0)
        return 0; // no such heat: nothing to mark
    cas.setText("IS_MISEBAS", flag);
    const int rc = cas.put();
    if (rc != 0)
        *failed = common::CHALEURS().messageName();
    return rc;
}

// Ids continue from the last KEY_ID of each table, or from 0 when none is read. Example: last
// puppy 120, last register entry 300, 2 males and 1 female give males 121 and 122, female 123,
// entries 301 to 303. The first failing add stops the loop and returns its code.
int FicheMiseBas::creerChiots(int males, int femelles, QString *failed)
{
    Table &cht = tableOf(common::CHIOTS());
    Table &les = tableOf(common::LIVREES());
    Table &rpt = tableOf(common::REPROD_PROP());
    // The last ids, read inside the transaction.
    auto dernier = [](Table &t) {
        t.record().clear();
        return t.lastWithDrafts(t.decl().keyIndex(QStringLiteral("KEY_ID"))) == 0 ? qint64(t.integer("ID")) : 0;
    };
    qint64 idChiot = dernier(cht), idEntree = dernier(les);
    const Portee p = portee();
    const qint32 today = rt::date::today();
    for (int n = 0; n < males + femelles; ++n) {
        // Passing ID_CHIOT_MAX stops creation with kDriver, naming CHIOTS.
        if (idChiot + 1 > common::ID_CHIOT_MAX) {
            *failed = common::CHIOTS().messageName();
            return rt::db::kDriver;
        }
        primerChiot(cht.record(), p, qint32(++idChiot), n < males ? common::SEXE_MALE : common::SEXE_FEMELLE, today);
        if (const int rc = cht.add(); rc != 0) {
            *failed = common::CHIOTS().messageName();
            return rc;
        }
        primerEntreeChiot(les.record(), cht.record(), qint32(++idEntree), today);
        if (const int rc = les.add(); rc != 0) {
            *failed = common::LIVREES().messageName();
            return rc;
        }
        // Arguments are evaluated before the call, so dernier's clearing of rpt's record happens
        // before primerLienChiot fills it; each link takes the last link id plus one.
        primerLienChiot(rpt.record(), qint32(idChiot), qint32(dernier(rpt) + 1), today);
        if (const int rc = rpt.add(); rc != 0) {
            *failed = common::REPROD_PROP().messageName();
            return rc;
        }
    }
    return 0;
}

// The puppy's register entries and owner links are found by its dog id, 0 when idChienChiot gives
// none. Only register entries whose origin is ORIGINE_CHIOT are deleted, and every owner link is.
// Once rc is non-zero the remaining rows are skipped and that code is returned.
int FicheMiseBas::retirerChiot(qint32 id, QString *failed)
{
    const qint32 chien = common::idChienChiot(id).value_or(0);
    // Its register entries and owner links, found by its dog id.
    for (const auto &[decl, cle] : {std::pair{&common::LIVREES(), "KEY_IDCHIEN"},
                                    std::pair{&common::REPROD_PROP(), "KEY_REPRODUCTEURID"}}) {
        Table &t = tableOf(*decl);
        int rc = 0;
        for (const rt::db::Position at : positions(t, cle, "IDCHIEN", chien, &rc)) {
            if (rc == 0)
                rc = t.reget(at);
            if (rc == 0 && decl == &common::LIVREES() && t.text("FICHIERORIGINE").trimmed() != common::ORIGINE_CHIOT)
                continue;
            if (rc == 0)
                rc = t.deleteRecord();
        }
        if (rc != 0) {
            *failed = decl->messageName();
            return rc;
        }
    }
    // The puppy, with what the relations tie to it.
    Table &cht = tableOf(common::CHIOTS());
    cht.record().clear();
    cht.setInteger("ID", id);
    // A puppy already gone counts as removed and returns 0.
    if (cht.get("KEY_ID") != 0)
        return 0;
    if (common::RIDELETEWITHIN(context().local<rt::db::TableSet>(), QStringLiteral("CHIOTS")) != 0) {
        *failed = common::CHIOTS().messageName();
        return 1;
    }
    return 0;
}

// The transaction covers the four tables written here plus, without duplicates, those the breeding
// relations list for a CHIOTS delete. requete is captured at this point, so the step acts on the
// form's original request.
rt::form::WriteWith FicheMiseBas::writeWith()
{
    rt::form::WriteWith w;
    w.tables = {&common::CHALEURS_ALIAS_SAILLIES(), &common::CHIOTS(), &common::LIVREES(), &common::REPROD_PROP()};
    for (const rt::db::TableDecl *d : common::relationsElevage().deleteTransaction(QStringLiteral("CHIOTS")))
        if (std::find(w.tables.begin(), w.tables.end(), d) == w.tables.end())
            w.tables.push_back(d);
    const int requete = originalRequest();
    messagePortee_ = false;
    w.write = [this, requete](QString *failed) -> int {
        const rt::db::Record &r = record();
        const bool vide = miseBasVide(r.text("MODEMISEBAS"));
        const int males = vide ? 0 : int(r.integer("NBMALES")), femelles = vide ? 0 : int(r.integer("NBFEMELLES"));
        const qint32 chaleur = qint32(r.integer("IDCHALEURS"));
        if (requete == rt::request::Insert) {
            if (const int rc = ecrireDrapeau(common::OUI, failed); rc != 0)
                return rc;
            // The litter message is only set up when puppies are to be created, and written shows
            // it.
            messagePortee_ = !vide;
            return vide ? 0 : creerChiots(males, femelles, failed);
        }
        if (requete == rt::request::Delete) {
            if (const int rc = ecrireDrapeau(common::NON, failed); rc != 0)
                return rc;
            for (const ChiotPortee &c : chiotsDeLaChaleur(chaleur))
                if (!c.vendu)
                    if (const int rc = retirerChiot(c.id, failed); rc != 0)
                        return rc;
            return 0;
        }
        // A change: the litter follows the counts; the puppies added first,
        // so that none takes the id of one removed.
        const PlanPortee plan = planPortee(chiotsDeLaChaleur(chaleur), males, femelles);
        if (plan.refuse) {
            *failed = common::CHIOTS().messageName();
            return 1;
        }
        if (const int rc = creerChiots(plan.males, plan.femelles, failed); rc != 0)
            return rc;
        for (qint32 id : plan.retirer)
            if (const int rc = retirerChiot(id, failed); rc != 0)
                return rc;
        return 0;
    };
    return w;
}

// The message shows at most once per write, since the flag is reset here and in writeWith.
void FicheMiseBas::written()
{
    if (messagePortee_)
        rt::msg::show(windowTitle(), u("Les chiots sont entrés dans le fichier des chiots et dans le livre E/S"),
                      rt::msg::Icon::Information);
    messagePortee_ = false;
}

// The inner block destroys the form before the recomputation. The response is saved and restored
// around it so the caller still gets the form's answer, and the average is read from the whelpings
// as now written through the alias table.
rt::Task<> MAJ_MiseBas(rt::Context &ctx)
{
    {
        FicheMiseBas form(ctx);
        co_await form.exec();
    }
    // The female's average gestation, from her whelpings as they are now.
    const int response = ctx.GLOBALRESPONSE;
    Table &alias = ctx.local<rt::db::TableSet>()[common::MISESBAS_ALIAS()];
    rt::db::TablesInUse inUse({&alias}, [](Table &t) { common::CheckOpen(t, 1); });
    const qint32 femelle = qint32(ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()].integer("ID"));
    etatReproduction(ctx).MOYENNEDUREEGESTATION = moyenneGestationFemelle(alias, femelle);
    ctx.GLOBALRESPONSE = response;
}
ZK_PROCEDURE(MAJ_MiseBas);

} // namespace kennel::reproduction
