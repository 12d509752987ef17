/*
 * Builds the mating forms over SAILLIES: FicheSaillie holds what both share, and
 * FicheSaillieChaleur, run by MAJ_Saillies, edits a mating tied to a heat. When editing starts,
 * the heat the mating records into is read through CHALEURS_ALIAS_SAILLIES, with its proestrus
 * start and the figures of its existing matings. prime, opening and refreshWindow use those
 * figures to impose a stud on a later mating and to derive the expected whelping date, and the
 * stud's name is looked up again through REPROD_ALIAS_PERE on each refresh outside OK. The
 * certificate button records the mating id and runs OK; once the form has closed,
 * apresFicheSaillie starts the certificate only if the procedure answered completed.
 */
#include "kennel/reproduction/maj_saillies.h"

#include "kennel/reproduction/bas_de_fiche.h"
#include "kennel/reproduction/certificat_saillie.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/module_state.h"
#include "kennel/pedigree/pedigree_fenetres.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QString dateTexte(qint64 d) { return rt::picture::formatDate(std::int32_t(d), u"@d6b"); }

// REPRODUCTEURS and CHALEURS hold the female and the selected heat; the two alias tables are the
// ones this form clears and repositions for the mating's own heat and for the stud.
rt::form::Options optionsChaleur()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Saillies");
    o.iniFile = common::kKennelIni;
    o.table = &common::SAILLIES();
    o.otherTables = {&common::REPRODUCTEURS(), &common::CHALEURS(), &common::CHALEURS_ALIAS_SAILLIES(),
                     &common::REPROD_ALIAS_PERE()};
    o.captions[rt::request::Insert] = u("Ajout d'une fiche de saillies.");
    o.captions[rt::request::Change] = u("Modification d'une fiche de saillies.");
    o.cancelQuestion = rt::form::CancelQuestion::None;
    return o;
}

QLabel *affichage(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Not auto-default, so a button that has had focus does not become the dialog's default for Enter;
// the tooltip is set only when one is given.
QPushButton *bouton(QWidget *parent, const QString &text, const char *name, const QString &tip = {})
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

} // namespace

// --- What both forms share -------------------------------------------------------------

FicheSaillie::FicheSaillie(rt::Context &ctx, rt::form::Options options)
    : UpdateForm(ctx, common::form::services(), std::move(options))
{
}

void FicheSaillie::entete(QVBoxLayout *top)
{
    std::tie(creation_, modification_) = enteteFiche(*this, top);
}

// Each radio is paired with its mode text, so bindChoice writes the chosen text into MODESAILLIE;
// prime selects the first mode for a new mating.
QGroupBox *FicheSaillie::modes()
{
    auto *group = new QGroupBox(u("[ Mode saillie ]"), this);
    group->setObjectName(QStringLiteral("MODESAILLIE"));
    auto *l = new QHBoxLayout(group);
    std::vector<std::pair<QRadioButton *, QString>> choix;
    for (const QString &m : modesSaillie()) {
        auto *r = new QRadioButton(m, group);
        l->addWidget(r);
        choix.emplace_back(r, m);
    }
    bindChoice(std::move(choix), QStringLiteral("MODESAILLIE"));
    return group;
}

QPushButton *FicheSaillie::boutonSimulation()
{
    simulation_ = bouton(this, u("Simulation"), "SIMULATION", u("Simulation pédigrée"));
    connect(simulation_, &QPushButton::clicked, this, [this] { context().spawn(simuler()); });
    return simulation_;
}

QPushButton *FicheSaillie::boutonCertificat()
{
    certificatBouton_ = bouton(this, u("Imprimer le certificat de saillie."), "CERTIFICAT");
    connect(certificatBouton_, &QPushButton::clicked, this, [this] { imprimerCertificat(); });
    return certificatBouton_;
}

QLineEdit *FicheSaillie::date(QGridLayout *grid, int row, const QString &texte, const char *boutonName,
                              const char *field, QPushButton **button)
{
    return champDate(*this, grid, row, texte, boutonName, field, button);
}

void FicheSaillie::imprimerCertificat()
{
    // Saved as OK saves it; a refusal keeps the form open and asks nothing
    // more of the certificate.
    const qint32 id = qint32(record().integer("ID"));
    // Set before ok(), which may close the form, so apresFicheSaillie finds it afterwards. In the
    // heat form this button is enabled only while ID is nonzero.
    certificat_ = id;
    ok();
    if (response() != rt::response::Completed)
        certificat_.reset();
}

// Stud and female come from the virtual etalon() and femelle(), so a form can supply other fields;
// the window is redisplayed once the simulation returns.
rt::Task<> FicheSaillie::simuler()
{
    co_await Pedigree_Simulation(context(), etalon(), femelle());
    redisplay(true);
}

void FicheSaillie::refreshWindow()
{
    const rt::db::Record &r = record();
    creation_->setText(dateTexte(r.integer("DATECREATION")));
    modification_->setText(dateTexte(r.integer("DATEMODIFICATION")));
}

// Both conditions are needed: a certificate must have been asked for and the procedure's response
// must be Completed. The certificate is then handed to ctx.contexts() rather than run in the form.
void apresFicheSaillie(rt::Context &ctx, const FicheSaillie &form)
{
    if (form.certificat() && ctx.GLOBALRESPONSE == rt::response::Completed)
        lancerCertificatSaillie(ctx.contexts(), *form.certificat());
}

// --- MAJ_Saillies -------------------------------------------------------------------------

FicheSaillieChaleur::FicheSaillieChaleur(rt::Context &ctx) : FicheSaillie(ctx, optionsChaleur())
{
    setWindowTitle(u("MAJ du fichier des saillies"));
    build();
}

void FicheSaillieChaleur::build()
{
    auto *top = new QVBoxLayout(this);
    entete(top);

    auto *grid = new QGridLayout;
    int row = 0;
    auto *chaleur = new QHBoxLayout;
    auto *idChaleur = affichage(this, "IDCHALEURS");
    bindDisplay(idChaleur, QStringLiteral("IDCHALEURS"), QStringLiteral("@n_7"));
    debut_ = affichage(this, "DATEPROOESTRUS");
    chaleur->addWidget(
        new QLabel(u("Vous êtes sur le point de saisir une saillie concernant les chaleurs ID :"), this));
    chaleur->addWidget(idChaleur);
    chaleur->addWidget(debut_);
    chaleur->addStretch();
    top->addLayout(chaleur);
    auto *chienne = new QHBoxLayout;
    auto *idChienne = new QLineEdit(this);
    idChienne->setObjectName(QStringLiteral("IDCHIENNE"));
    // The female is shown but cannot be typed; prime takes her from the REPRODUCTEURS buffer.
    idChienne->setEnabled(false);
    idChienne->setMaximumWidth(90);
    bindNumber(idChienne, QStringLiteral("IDCHIENNE"));
    nomFemelle_ = affichage(this, "NOMCOMPLETINDIVIDU");
    chienne->addWidget(new QLabel(u("pour la chienne ci-après :"), this));
    chienne->addWidget(idChienne);
    chienne->addWidget(nomFemelle_, 1);
    top->addLayout(chienne);

    boutonEtalon_ = bouton(this, u("Etalon utilisé"), "CALLLOOKUPETALON");
    idEtalon_ = new QLineEdit(this);
    idEtalon_->setObjectName(QStringLiteral("IDMALEREPRODUCTEUR"));
    idEtalon_->setMaximumWidth(90);
    rt::form::NumberBinding &etalon = bindNumber(idEtalon_, QStringLiteral("IDMALEREPRODUCTEUR"));
    // A stud typed by hand must be a male of the stock: it becomes the sire
    // of the litter's puppies.
    etalon.setCheck([this](bool inPass) {
        const qint32 id = qint32(record().integer("IDMALEREPRODUCTEUR"));
        // 0 means no stud yet and passes here; OK then refuses the missing stud through
        // verifierSaillie.
        if (id != 0) {
            // A non-empty answer is the reason for refusing the number. It is shown, and returning
            // false keeps the value from being accepted.
            const QString why = reproducteurRefuse(tableOf(common::REPROD_ALIAS_PERE()), id, common::SEXE_MALE);
            if (!why.isEmpty()) {
                rt::msg::show(windowTitle(), why, rt::msg::Icon::Exclamation);
                return false;
            }
        }
        // Outside a validation pass the window is redisplayed so the stud's name and the expected
        // whelping date follow the new number.
        if (!inPass)
            redisplay();
        return true;
    });
    nomEtalon_ = affichage(this, "NOMCOMPLETREPRODUCTEUR");
    auto *etalonLigne = new QHBoxLayout;
    etalonLigne->addWidget(idEtalon_);
    etalonLigne->addWidget(nomEtalon_, 1);
    etalonLigne->addWidget(boutonSimulation());
    grid->addWidget(boutonEtalon_, row, 0);
    grid->addLayout(etalonLigne, row++, 1, 1, 2);
    connect(boutonEtalon_, &QPushButton::clicked, this, [this] { context().spawn(choisirEtalon()); });

    dateSaillie_ = date(grid, row, u("Date Saillie ..."), "BUTTONDATESAILLIE", "DATESAILLIE", &boutonDate_);
    prevue_ = affichage(this, "DATEPREVISIONMISEBAS");
    auto *prevue = new QHBoxLayout;
    prevue->addWidget(new QLabel(u("Mise bas prévue le :"), this));
    prevue->addWidget(prevue_);
    prevue->addStretch();
    grid->addLayout(prevue, row++, 2);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);

    modes_ = modes();
    top->addWidget(modes_);

    auto *scc = new QGroupBox(u("[ Déclaration SCC ]"), this);
    auto *sccGrid = new QGridLayout(scc);
    auto *ref = new QLineEdit(scc);
    ref->setObjectName(QStringLiteral("NUM_DECLARATION_SCC"));
    bindText(ref, QStringLiteral("NUM_DECLARATION_SCC"));
    date(sccGrid, 0, u("Date déclaration ..."), "BUTTONDATESCC", "DATE_DECLARATION_SCC");
    sccGrid->addWidget(new QLabel(u("Réf. :"), scc), 0, 2);
    sccGrid->addWidget(ref, 0, 3);
    sccGrid->setColumnStretch(3, 1);
    top->addWidget(scc);

    auto *lien = new QHBoxLayout;
    lien->addWidget(boutonCertificat());
    auto *pedigree = new QLineEdit(this);
    pedigree->setObjectName(QStringLiteral("LIENPEDIGREE"));
    bindText(pedigree, QStringLiteral("LIENPEDIGREE"));
    lien->addWidget(new QLabel(u("Pédigrée :"), this));
    lien->addWidget(pedigree, 1);
    top->addLayout(lien);

    basDeFiche(*this, top, u("Commentaires :"));
}

void FicheSaillieChaleur::startEditing(rt::db::Record &record)
{
    if (record.integer("DATESAILLIE") == 0)
        record.setInteger("DATESAILLIE", rt::date::today());
    // The heat the mating records into: the selected one for a new mating,
    // its own for a change (the tab "Toutes" lists every heat's).
    const qint32 chaleur = originalRequest() == rt::request::Insert
        ? qint32(tableOf(common::CHALEURS()).integer("ID"))
        : qint32(record.integer("IDCHALEURS"));
    rt::db::Table &cas = tableOf(common::CHALEURS_ALIAS_SAILLIES());
    cas.record().clear();
    cas.setInteger("ID", chaleur);
    debutChaleur_.reset();
    // When the mating has no heat or its heat is not found, debutChaleur_ stays empty and the
    // alias buffer is cleared. No start date is then shown, and none from an earlier read lingers.
    if (chaleur != 0 && cas.get("KEY_ID") == 0)
        debutChaleur_ = qint32(cas.integer("DATEPROOESTRUS"));
    else
        cas.record().clear();
    // Its matings as they stand before an insert adds this one (a mating
    // without a heat has none).
    figures_ = chaleur != 0 ? figuresSailliesChaleur(table(), chaleur) : FiguresSaillies{};
}

// A new mating takes its female, heat and race from the caller's buffers, its date from the heat's
// DATEOESTRUS and the first mode. etalonImpose() needs figures_ as startEditing reads them: a heat
// that already has 2 matings gives the new one their stud and its name.
void FicheSaillieChaleur::prime(rt::db::Record &record)
{
    const rt::db::Record &femelle = tableOf(common::REPRODUCTEURS()).record();
    const rt::db::Record &chaleur = tableOf(common::CHALEURS()).record();
    record.setInteger("DATECREATION", rt::date::today());
    record.setInteger("DATEMODIFICATION", rt::date::today());
    record.setText("MODESAILLIE", modesSaillie().front());
    record.setInteger("IDCHIENNE", femelle.integer("ID"));
    record.setInteger("IDCHALEURS", chaleur.integer("ID"));
    record.setInteger("DATESAILLIE", chaleur.integer("DATEOESTRUS"));
    record.setText("RACE", femelle.text("RACE"));
    if (etalonImpose()) {
        record.setInteger("IDMALEREPRODUCTEUR", figures_.etalon);
        record.setText("NOMCOMPLETREPRODUCTEUR", figures_.nomEtalon);
    }
}

void FicheSaillieChaleur::opening()
{
    // A change keeps the date, the stud and the mode; a mating added after
    // others takes their stud.
    const bool change = originalRequest() == rt::request::Change;
    for (QWidget *w : std::initializer_list<QWidget *>{dateSaillie_, boutonDate_, modes_})
        w->setEnabled(!change);
    // The stud entry and its lookup button open only for an insert into a heat that has no mating
    // yet; with one or more, prime has already set their stud.
    idEtalon_->setEnabled(!change && !etalonImpose());
    boutonEtalon_->setEnabled(!change && !etalonImpose());
}

bool FicheSaillieChaleur::validate()
{
    const rt::db::Record &r = record();
    const auto refus = verifierSaillie(qint32(r.integer("DATESAILLIE")), debutChaleur_,
                                       qint32(r.integer("IDMALEREPRODUCTEUR")));
    if (!refus)
        return true;
    rt::msg::show(windowTitle(), refus->message, rt::msg::Icon::Exclamation);
    // A refusal names the field to refocus, found by object name. Focus goes back only when that
    // widget is bound and enabled, so a locked date on a change gets the message alone.
    QWidget *w = findChild<QWidget *>(refus->champ);
    if (rt::form::Binding *b = bindingOf(w); b && w->isEnabled())
        b->focusBack();
    return false;
}

void FicheSaillieChaleur::refreshWindow()
{
    FicheSaillie::refreshWindow();
    rt::db::Record &r = record();
    const rt::db::Record &femelle = tableOf(common::REPRODUCTEURS()).record();
    // During OK the stored stud name and expected date are left as validated; otherwise both are
    // derived again.
    if (!accepting()) {
        // The stud, its name, the expected whelping date.
        rt::db::Table &arp = tableOf(common::REPROD_ALIAS_PERE());
        arp.record().clear();
        arp.setInteger("ID", r.integer("IDMALEREPRODUCTEUR"));
        // The stud counts as found only for a nonzero id whose record exists and whose trimmed
        // SEXE is the male code. Otherwise the alias buffer and its memos are cleared, so any name
        // built below comes from empty fields.
        const bool trouve = r.integer("IDMALEREPRODUCTEUR") != 0 && arp.get("KEY_ID") == 0 &&
                            arp.text("SEXE").trimmed() == common::SEXE_MALE;
        if (!trouve) {
            arp.record().clear();
            arp.record().clearMemos();
        }
        // An imposed stud takes its name from the heat's figures. A found stud, or any stud on an
        // insert, gets a name built from the alias. A change whose stud is not found keeps the
        // stored name.
        if (etalonImpose())
            r.setText("NOMCOMPLETREPRODUCTEUR", figures_.nomEtalon);
        else if (trouve || originalRequest() == rt::request::Insert)
            r.setText("NOMCOMPLETREPRODUCTEUR",
                      common::NOMCOMPLET(arp.text("NOM"), arp.text("AFFIXE"), arp.text("AFFIXEPLACE"), 255));
        // Combines the heat's mean mating date, this mating's date and the female's mean gestation
        // as miseBasPrevue does.
        r.setInteger("DATEPREVISIONMISEBAS", miseBasPrevue(figures_.dateMoyenne, qint32(r.integer("DATESAILLIE")),
                                                            int(femelle.integer("MOYENNEDUREEGESTATION"))));
    }
    debut_->setText(debutChaleur_ ? dateTexte(*debutChaleur_) : QString());
    nomFemelle_->setText(NOMCOMPLETINDIVIDU.trimmed());
    nomEtalon_->setText(r.text("NOMCOMPLETREPRODUCTEUR").trimmed());
    prevue_->setText(dateTexte(r.integer("DATEPREVISIONMISEBAS")));
    // Simulation and certificate need a stud, a record id, a female and a heat; while ID is 0 both
    // stay disabled.
    const bool complet = r.integer("IDMALEREPRODUCTEUR") != 0 && r.integer("ID") != 0 &&
                         r.integer("IDCHIENNE") != 0 && r.integer("IDCHALEURS") != 0;
    simulation_->setEnabled(complet);
    certificatBouton_->setEnabled(complet);
}

rt::Task<> FicheSaillieChaleur::choisirEtalon()
{
    rt::Context &ctx = context();
    rt::db::Table &arp = tableOf(common::REPROD_ALIAS_PERE());
    // The alias buffer starts on the current stud before the selection window opens, and the
    // callback reads the chosen stud back from that same buffer.
    arp.record().clear();
    arp.setInteger("ID", record().integer("IDMALEREPRODUCTEUR"));
    // Taken before any refresh, which reads the alias again by the record's stud.
    co_await callWindow(Select_Pere(ctx), [this, &arp](int response) {
        // Only a completed selection with a nonzero id replaces the stud; any other outcome keeps
        // the current one.
        if (response == rt::response::Completed && arp.integer("ID") != 0)
            record().setInteger("IDMALEREPRODUCTEUR", arp.integer("ID"));
    });
    ctx.GLOBALREQUEST = rt::request::None;
}

rt::Task<> MAJ_Saillies(rt::Context &ctx)
{
    // apresFicheSaillie runs only after exec returns, so a certificate starts once the form has
    // closed and its response is known.
    FicheSaillieChaleur form(ctx);
    co_await form.exec();
    apresFicheSaillie(ctx, form);
}
ZK_PROCEDURE(MAJ_Saillies);

} // namespace kennel::reproduction
