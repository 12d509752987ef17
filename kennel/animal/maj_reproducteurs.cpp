#include "kennel/animal/maj_reproducteurs.h"

#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/animal/extensions.h"
#include "kennel/animal/module_state.h"
#include "kennel/animal/refresh_rules.h"
#include "kennel/animal/tabs.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>
#include <set>

namespace kennel {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The tables the form opens with its own (the code tables come with their
// drop lists): what its lists, pickers and child windows read in its
// context.
std::vector<const rt::db::TableDecl *> formTables()
{
    using namespace common;
    return {&ALIMENTATION(),     &CHALEURS(),          &CHALEURS_ALIAS_SAILLIES(), &EXPOS_CLASSES(),
            &EXPOSITIONS(),      &MISESBAS(),          &PROGESTERONE(),            &REPROD_ALIAS_MERE(),
            &REPROD_ALIAS_PEDIGREE(), &REPROD_ALIAS_PERE(), &REPROD_PROP_ALIAS(),  &SAILLIES(),
            &SOINS(),            &TIERS_ALIAS(),       &TIERS_ALIAS_PRODUCTEUR(),  &TRAVAILCONCOURS()};
}

rt::form::Options formOptions()
{
    using namespace rt::request;
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Reproducteurs");
    o.iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
    o.table = &common::REPRODUCTEURS();
    o.otherTables = formTables();
    o.captions[Insert] = u("Ajout d'un enregistrement");
    o.captions[Change] = u("Modification d'un enregistrement ");
    o.captions[View] = u("Visualisation");
    o.historyKey = rt::form::HistoryKey::CtrlH;
    return o;
}

// Registered pieces, by name.
std::map<QString, AnimalFormExtensionFactory> &extensionFactories()
{
    static std::map<QString, AnimalFormExtensionFactory> f;
    return f;
}

} // namespace

// --- Extensions and module state ---------------------------------------------------

void registerAnimalFormExtension(const QString &name, AnimalFormExtensionFactory factory)
{
    extensionFactories()[name] = std::move(factory);
}

void unregisterAnimalFormExtension(const QString &name) { extensionFactories().erase(name); }

std::vector<std::unique_ptr<AnimalFormExtension>> makeAnimalFormExtensions()
{
    std::vector<std::unique_ptr<AnimalFormExtension>> out;
    for (const auto &[name, factory] : extensionFactories())
        out.push_back(factory());
    return out;
}

void clearAnimalFormState()
{
    NOMCOMPLETINDIVIDU.clear();
    common::NOMCOMPLETPERE.clear();
    common::NOMCOMPLETMERE.clear();
    PHOTOORIGINE.clear();
}

// --- The form ------------------------------------------------------------------------

FicheReproducteur::FicheReproducteur(rt::Context &ctx) : FicheReproducteur(ctx, common::form::services()) {}

FicheReproducteur::FicheReproducteur(rt::Context &ctx, rt::form::Services &services)
    : UpdateForm(ctx, services, formOptions())
{
    setObjectName(QStringLiteral("MAJ_Reproducteurs"));
    extensions_ = makeAnimalFormExtensions();
    build();
    for (auto &e : extensions_)
        e->build(*this);
    tailleParDefaut();
}

FicheReproducteur::~FicheReproducteur() = default;

namespace {
// A place that asks no more height than its contents' minimum, and takes
// what its layout gives it beyond that.
class ZoneMinimale : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), minimumSizeHint().height()}; }
};
} // namespace

QWidget *FicheReproducteur::creerZone(Zone z, QWidget *parent, const QString &name, Hauteur hauteur)
{
    QWidget *zone = hauteur == Hauteur::Minimale ? new ZoneMinimale(parent) : new QWidget(parent);
    if (hauteur == Hauteur::Minimale)
        zone->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    zone->setObjectName(name);
    auto *layout = new QVBoxLayout(zone);
    layout->setContentsMargins(0, 0, 0, 0);
    zones_[int(z)] = zone;
    return zone;
}

void FicheReproducteur::build()
{
    setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));

    auto *top = new QVBoxLayout(this);
    // Header.
    auto *header = new QHBoxLayout;
    auto *id = new QLabel(this);
    id->setObjectName(QStringLiteral("ID"));
    bindDisplay(id, QStringLiteral("ID"), QStringLiteral("@n_7b"));
    auto *creation = new QLabel(this);
    creation->setObjectName(QStringLiteral("DATECREATION"));
    auto *modification = new QLabel(this);
    modification->setObjectName(QStringLiteral("DATEMODIFICATION"));
    auto *nomComplet = new QLabel(this);
    nomComplet->setObjectName(QStringLiteral("NOMCOMPLETINDIVIDU"));
    header->addWidget(new QLabel(u("Fiche N° :"), this));
    header->addWidget(id);
    header->addSpacing(20);
    header->addWidget(new QLabel(u("Date création :"), this));
    header->addWidget(creation);
    header->addSpacing(20);
    header->addWidget(new QLabel(u("Date modification :"), this));
    header->addWidget(modification);
    header->addSpacing(20);
    header->addWidget(nomComplet, 1);
    top->addLayout(header);

    sheet_ = new QTabWidget(this);
    sheet_->setObjectName(QStringLiteral("CURRENTTAB"));
    const std::pair<const char *, void (*)(FicheReproducteur &, QWidget *)> tabs[] = {
        {"Général", construireOngletGeneral},
        {"Contrôles / Description ", construireOngletControles},
        {"Alimentation", construireOngletAlimentation},
        {"Soins", construireOngletSoins},
        {"Reproduction", construireOngletReproduction},
        {"Pédigree", construireOngletPedigree},
    };
    int n = 1;
    for (const auto &[caption, builder] : tabs) {
        auto *page = new QWidget(sheet_);
        page->setObjectName(QStringLiteral("TAB:%1").arg(n++));
        builder(*this, page);
        sheet_->addTab(page, u(caption));
    }
    top->addWidget(sheet_, 1);
    connect(sheet_, &QTabWidget::currentChanged, this, [this](int index) { tabSelected(index); });

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("CANCEL"));
    common::boutonAide(this, QStringLiteral("elevage.html#fiche-reproducteur")); // placed with OK and Annuler by placerBoutons()
    boutons_ = new QHBoxLayout;
    top->addLayout(boutons_);
    setOkButton(ok);
    setCancelButton(cancel);
    // The producer id typed in is checked on leaving it and at OK, as the
    // parent ids are.
    if (rt::form::Binding *b = bindingOf(findChild<QLineEdit *>(QStringLiteral("PRODUCTEURID"))))
        b->setCheck([this](bool) {
            const QString why = producteurRefuse(qint32(record().integer("PRODUCTEURID")));
            if (why.isEmpty())
                return true;
            rt::msg::show(windowTitle(), why, rt::msg::Icon::Exclamation);
            return false;
        });
    placerBoutons();
}

void FicheReproducteur::tailleParDefaut()
{
    // The window asks the size its content (the pieces' included) asks,
    // which its placement fits to the screen (a smaller screen forces a
    // smaller one, not kept as its own); the pedigree tab's buttons one
    // above the other are counted in, so that changing tab never resizes
    // the window.
    placerBoutons(animal::PlaceBoutons::Empiles);
    QSize size = sizeHint();
    placerBoutons();
    size = size.expandedTo(sizeHint());
    resize(size.expandedTo(minimumSizeHint()));
}

QWidget *FicheReproducteur::page(Onglet onglet) const { return sheet_->widget(int(onglet) - 1); }

int FicheReproducteur::currentTab() const { return sheet_->currentIndex() + 1; }

void FicheReproducteur::selectTab(Onglet onglet) { sheet_->setCurrentIndex(int(onglet) - 1); }

rt::Task<> FicheReproducteur::run()
{
    co_await exec();
    // PROCEDURERETURN: the pieces' work on return, then the program-wide
    // names and statistics of this animal are forgotten.
    const int response = context().GLOBALRESPONSE;
    for (auto &e : extensions_)
        co_await e->returning(*this);
    context().GLOBALRESPONSE = response;
    clearAnimalFormState();
    etatReproduction(context()).clearForReturn();
}

void FicheReproducteur::startEditing(rt::db::Record &record)
{
    record.setInteger("DATEMODIFICATION", rt::date::today());
    PHOTOORIGINE.clear();
    if (request() != rt::request::Select) {
        EtatReproduction &etat = etatReproduction(context());
        etat.IDMALEREPRODUCTEUR = 0;
        etat.NOMCOMPLETREPRODUCTEUR.clear();
    }
    producteurOuverture_ = request() == rt::request::Change ? qint32(record.integer("PRODUCTEURID")) : 0;
    presenceOuverture_ = record.text("PRESENTELEVAGE").trimmed();
}

void FicheReproducteur::prime(rt::db::Record &record)
{
    record.setText("AFFIXEPLACE", common::AFFIXE_APRES);
    record.setText("SEXE", common::SEXE_FEMELLE);
    record.setText("PRESENTELEVAGE", common::PRESENCE_PRESENT);
    record.setInteger("DATECREATION", rt::date::today());
    NOMCOMPLETINDIVIDU.clear();
    common::NOMCOMPLETPERE.clear();
}

void FicheReproducteur::opening()
{
    // The settings record: the captions of the free fields. The settings
    // table is never created here; when it cannot be read the user is told
    // and the captions stay blank.
    {
        rt::db::Table &settings = tableOf(common::PROPRIETAIRES());
        rt::db::TablesInUse inUse({&settings}, [](rt::db::Table &t) { common::CheckOpen(t, 0); });
        common::EnregistrementParametres parametres(settings);
        libelles_.clear();
        if (const int rc = parametres.lire(); rc == 0) {
            for (int i = 1; i <= 10; ++i)
                libelles_ << settings.text(QStringLiteral("LIBEL%1").arg(i)).trimmed();
        } else if (settings.isOpen()) {
            rt::msg::show(windowTitle(), settings.error().text + u(" à l'ouverture du fichier PROPRIETAIRES"),
                          rt::msg::Icon::Exclamation);
        }
    }
    montrerReproduction();
    selectTab(General);
    for (auto &e : extensions_)
        e->opened(*this);
}

QString FicheReproducteur::caption(int request) const { return UpdateForm::caption(request); }

bool FicheReproducteur::validate()
{
    animal::Identite id;
    const rt::db::Record &r = record();
    id.nom = r.text("NOM");
    id.race = r.text("RACE");
    id.presence = r.text("PRESENTELEVAGE");
    id.dateDeces = qint32(r.integer("DATEDECES"));
    id.dateNaissance = qint32(r.integer("DATENAISSANCE"));
    id.producteurId = qint32(r.integer("PRODUCTEURID"));
    id.identification = r.text("IDENTIFICATION_NUM");
    if (const auto refus = animal::verifier(id)) {
        rt::msg::show(refus->titre.isEmpty() ? windowTitle() : refus->titre, refus->message,
                      rt::msg::Icon::Exclamation);
        if (rt::form::Binding *b = bindingOf(findChild<QWidget *>(refus->champ)))
            b->focusBack();
        else if (auto *w = findChild<QWidget *>(refus->champ))
            w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    femaleFigures();
    syncWindow();
    return true;
}

void FicheReproducteur::femaleFigures()
{
    // A female's cycle figures, from the heat statistics of this opening.
    if (record().text("SEXE").trimmed() != common::SEXE_FEMELLE)
        return;
    const EtatReproduction &etat = etatReproduction(context());
    const animal::StatistiquesFemelle s = animal::statistiquesFemelle(
        etat.MOYENNEECARTCHALEURS, etat.DATEPROCHAINESCHALEURS, etat.MOYENNEDUREEGESTATION);
    record().setInteger("MOYENNEECARTCHALEURS", s.moyenneEcart);
    record().setInteger("DATEPROCHAINESCHALEURS", s.prochainesChaleurs);
    record().setInteger("MOYENNEDUREEGESTATION", s.moyenneGestation);
}

rt::Task<bool> FicheReproducteur::beforeWrite()
{
    for (auto &e : extensions_)
        if (!co_await e->beforeSave(*this))
            co_return false;
    co_return true;
}

rt::form::WriteWith FicheReproducteur::writeWith()
{
    rt::form::WriteWith with;
    for (auto &e : extensions_)
        for (const rt::db::TableDecl *d : e->saveTables(*this))
            with.tables.push_back(d);
    if (with.tables.empty())
        return with;
    with.write = [this](QString *failed) {
        for (auto &e : extensions_)
            if (const int rc = e->writeWithin(*this, failed); rc != 0)
                return rc;
        return 0;
    };
    return with;
}

void FicheReproducteur::written()
{
    for (auto &e : extensions_)
        e->saved(*this);
}

void FicheReproducteur::cancelledInsert()
{
    for (auto &e : extensions_)
        e->cancelledInsert(*this);
}

void FicheReproducteur::syncWindow()
{
    for (auto &e : extensions_)
        e->sync(*this);
}

rt::Task<> FicheReproducteur::callWindow(QString name, int request, std::function<void(int)> take)
{
    syncWindow();
    rt::Context &ctx = context();
    ctx.GLOBALREQUEST = request;
    ctx.GLOBALRESPONSE = rt::response::None;
    rt::Task<> call = common::callProcedure(ctx, name);
    std::function<void(int)> back = [&ctx, take](int response) {
        // The form's own request never changed: only the globals are put back.
        ctx.GLOBALREQUEST = rt::request::None;
        if (take)
            take(response);
    };
    co_await callWindow(std::move(call), std::move(back));
}

// --- REFRESHWINDOW -------------------------------------------------------------------

void FicheReproducteur::refreshNow(bool forced) { redisplay(forced); }

void FicheReproducteur::refreshWindow()
{
    if (accepting() || refreshing_)
        return;
    refreshing_ = true;
    montrerReproduction();
    rafraichirOngletGeneral(*this);
    switch (currentTab()) {
    case Controles:
        rafraichirOngletControles(*this);
        break;
    default:
        break;
    }
    const rt::db::Record &r = record();
    NOMCOMPLETINDIVIDU = common::NOMCOMPLET(r.text("NOM"), r.text("AFFIXE"), r.text("AFFIXEPLACE"), 80);
    if (auto *l = findChild<QLabel *>(QStringLiteral("NOMCOMPLETINDIVIDU")))
        l->setText(NOMCOMPLETINDIVIDU.trimmed());
    for (const auto &[field, name] : {std::pair{"DATECREATION", "DATECREATION"}, {"DATEMODIFICATION", "DATEMODIFICATION"}})
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(name)))
            l->setText(rt::picture::formatDate(qint32(r.integer(field)), u"@d6"));
    for (auto &e : extensions_)
        e->refresh(*this);
    // After the pieces' lists have read: their own enabled states give way
    // to the tab's table.
    if (currentTab() == Reproduction)
        applyReproduction();
    refreshing_ = false;
}

void FicheReproducteur::montrerReproduction()
{
    // A male has no reproduction tab, also when a new animal is switched
    // to male (and back) before it is saved.
    sheet_->setTabVisible(Reproduction - 1, record().text("SEXE").trimmed() != common::SEXE_MALE);
}

void FicheReproducteur::applyReproduction()
{
    ControlesReproduction &c = reproduction_;
    auto ask = [](const std::function<bool()> &f) { return f && f(); };
    animal::SituationReproduction s;
    s.chaleurs = ask(c.chaleursVisibles);
    s.derniereChaleur = ask(c.derniereChaleur);
    s.saillies = ask(c.sailliesVisibles);
    s.miseBas = ask(c.miseBasVisible);
    s.tests = ask(c.testsVisibles);
    const animal::BoutonsReproduction b = animal::boutonsReproduction(s);
    auto apply = [](QAbstractButton *button, animal::Etat e) {
        if (button && e != animal::Etat::Inchange)
            button->setEnabled(e == animal::Etat::Actif);
    };
    auto applyList = [&](const ListeBoutons &l, const animal::EtatsListe &e) {
        apply(l.ajout, e.ajout);
        apply(l.modification, e.modification);
        apply(l.suppression, e.suppression);
    };
    applyList(c.chaleurs, b.chaleurs);
    applyList(c.progesterone, b.progesterone);
    applyList(c.saillies, b.saillies);
    applyList(c.misesBas, b.misesBas);
    if (c.temperatures && b.temperatures != animal::Etat::Inchange) {
        c.temperatures->setEnabled(b.temperatures == animal::Etat::Actif);
        c.temperatures->setVisible(b.temperatures == animal::Etat::Actif);
    }
}

// --- Tabs and layout ------------------------------------------------------------------

void FicheReproducteur::tabSelected(int index)
{
    (void)index;
    if (currentTab() == Reproduction && reproduction_.chaleursVisibles) {
        // The heats piece computes the statistics on its own selection.
        syncWindow();
    }
    refreshNow();
    placerBoutons();
}

void FicheReproducteur::placerBoutons() { placerBoutons(animal::placeBoutons(currentTab())); }

void FicheReproducteur::placerBoutons(animal::PlaceBoutons place)
{
    // OK and Cancel around the centre on tabs 1 to 4, to the right on the
    // reproduction tab, one above the other on the pedigree tab; the help
    // button at the right end.
    QWidget *help = findChild<QPushButton *>(QStringLiteral("HELP"));
    while (QLayoutItem *item = boutons_->takeAt(0)) {
        if (QLayout *inner = item->layout())
            while (QLayoutItem *i = inner->takeAt(0))
                delete i;
        delete item; // widgets stay: only their places go
    }
    const int ecart = fontMetrics().averageCharWidth() * 10; // about 40 dialog units
    if (place == animal::PlaceBoutons::Empiles) {
        auto *pile = new QVBoxLayout;
        pile->addWidget(okButton());
        pile->addWidget(cancelButton());
        boutons_->addStretch(1);
        boutons_->addLayout(pile);
        boutons_->addStretch(1);
    } else {
        boutons_->addStretch(place == animal::PlaceBoutons::ADroite ? 3 : 1);
        boutons_->addWidget(okButton());
        boutons_->addSpacing(ecart);
        boutons_->addWidget(cancelButton());
        boutons_->addStretch(1);
    }
    boutons_->addWidget(help, 0, Qt::AlignBottom);
    // The sheet needs at least the room of its tallest page, whichever shows.
    // With OK and Annuler one above the other it asks only the room of the
    // page shown (the pedigree's, lower than the reproduction's): the
    // second row of buttons takes room the sheet does not need, and the
    // window never grows past a small screen's edge.
    if (!sheet_)
        return;
    int need = 0;
    if (place == animal::PlaceBoutons::Empiles && sheet_->currentWidget()) {
        const QWidget *pages = sheet_->currentWidget()->parentWidget();
        sheet_->setMinimumHeight(0);
        need = sheet_->minimumSizeHint().height() - pages->minimumSizeHint().height() +
               sheet_->currentWidget()->minimumSizeHint().height();
    }
    sheet_->setMinimumHeight(need);
}

bool FicheReproducteur::event(QEvent *event)
{
    return UpdateForm::event(event);
}

// --- Parent ids ----------------------------------------------------------------------

QString FicheReproducteur::parentRefuse(qint32 id, const QString &sexe) const
{
    if (id == 0)
        return {};
    const bool male = sexe == common::SEXE_MALE;
    if (id == qint32(record().integer("ID")))
        return male ? u("Un chien ne peut pas être son propre père.") : u("Une chienne ne peut pas être sa propre mère.");
    // Read through an alias of its own: the pickers' buffers stay as they are.
    rt::db::Table &t = tableOf(common::REPROD_ALIAS_ASCENDANTS());
    rt::db::TablesInUse inUse({&t}, [this](rt::db::Table &table) { services().openTable(context(), table); });
    const rt::db::Record kept = t.record();
    auto read = [&t](qint32 which) {
        t.record().clear();
        t.setInteger("ID", which);
        return t.get("KEY_ID") == 0;
    };
    QString why = reproducteurRefuse(t, id, sexe);
    if (why.isEmpty()) {
        // Up the parent's ancestry: meeting the animal would make a cycle.
        const qint32 self = qint32(record().integer("ID"));
        std::vector<qint32> todo{id};
        std::set<qint32> seen{id};
        while (!todo.empty() && why.isEmpty()) {
            const qint32 at = todo.back();
            todo.pop_back();
            if (!read(at))
                continue;
            for (const char *f : {"PEREID", "MEREID"}) {
                const qint32 p = qint32(t.integer(f));
                if (p == self && self != 0)
                    why = u("Le reproducteur n° %1 descend de cet animal : il ne peut pas en être le parent.").arg(id);
                else if (p != 0 && seen.insert(p).second)
                    todo.push_back(p);
            }
        }
    }
    t.record() = kept;
    return why;
}

QString reproducteurRefuse(rt::db::Table &t, qint32 id, const QString &sexe)
{
    const rt::db::Record kept = t.record();
    t.record().clear();
    t.setInteger("ID", id);
    QString why;
    if (t.get("KEY_ID") != 0)
        why = u("Aucun reproducteur ne porte le numéro %1.").arg(id);
    else if (t.text("SEXE").trimmed() != sexe)
        why = sexe == common::SEXE_MALE ? u("Le reproducteur n° %1 n'est pas un mâle.").arg(id)
                                        : u("Le reproducteur n° %1 n'est pas une femelle.").arg(id);
    t.record() = kept;
    return why;
}

QString FicheReproducteur::producteurRefuse(qint32 id) const
{
    if (id == 0)
        return {};
    // Its own instance: the producer alias shown on the tab stays as it is.
    rt::db::Table &t = tableOf(common::TIERS());
    rt::db::TablesInUse inUse({&t}, [this](rt::db::Table &table) { services().openTable(context(), table); });
    const rt::db::Record kept = t.record();
    t.record().clear();
    t.setInteger("ID", id);
    const bool found = t.get("KEY_ID") == 0;
    t.record() = kept;
    return found ? QString() : u("Aucun tiers ne porte le numéro %1.").arg(id);
}

// --- The procedure ------------------------------------------------------------------------

rt::Task<> MAJ_Reproducteurs(rt::Context &ctx)
{
    FicheReproducteur form(ctx);
    co_await form.run();
}
ZK_PROCEDURE(MAJ_Reproducteurs);

} // namespace kennel
