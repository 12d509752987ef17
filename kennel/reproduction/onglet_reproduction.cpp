// The reproduction tab: heats and their statistics, progesterone tests and
// their chart, the places of the matings and whelpings.
#include "kennel/reproduction/onglet_reproduction.h"

#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "kennel/animal/extensions.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/reproduction/colonnes.h"
#include "kennel/reproduction/courbe_progesterone.h"
#include "kennel/reproduction/cycle.h"
#include "runtime/chart/chart.h"
#include "runtime/list/embedded_list.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kennel::reproduction {

using rt::db::Record;
using rt::db::Table;
using namespace rt::list;

namespace {

// Builds the QString from UTF-8 bytes, so accented captions keep their letters.
QString u(const char *s) { return QString::fromUtf8(s); }

// What the tab remembers between refreshes of one form.
struct SuiviOnglet {
    // Set by formulaireTermine when an update form completes. refresh clears it once it has
    // recomputed the next heat date. It lives in the context's locals, so each form keeps its own.
    bool formulaireComplete = false;
};

// "06,50": five characters, two places, leading zeros.
QString tauxTexte(qint64 units)
{
    // The value is in hundredths: 650 gives "6,50", which is padded to "06,50". rightJustified
    // never truncates, so a text longer than five characters keeps its full width.
    return rt::Decimal::fromUnits(units, 2).toString().rightJustified(5, QLatin1Char('0'));
}

// The procedure name is copied into a QString captured by value, so the returned call does not
// depend on the char pointer staying alive.
rt::form::FormCall formulaire(const char *name)
{
    const QString procedure = QString::fromLatin1(name);
    return [procedure](rt::Context &c) { return common::callProcedure(c, procedure); };
}

// A minimum width of 80 keeps the figure column from shifting as the numbers change length.
QLabel *chiffre(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(80);
    return l;
}

} // namespace

// findChild searches all descendants of the reproduction zone. The result is null when the zone or
// the named child is absent, and callers must check it.
QWidget *placeReproduction(const FicheReproducteur &form, const QString &name)
{
    QWidget *zone = form.zone(FicheReproducteur::Zone::Reproduction);
    return zone ? zone->findChild<QWidget *>(name) : nullptr;
}

// Only a Completed response raises the flag; any other response leaves it as it was.
void formulaireTermine(rt::Context &ctx, int response)
{
    if (response == rt::response::Completed)
        ctx.local<SuiviOnglet>().formulaireComplete = true;
}

// Shared builder for a list placed in a tab zone: header, count label, list, range tabs, button
// names and signal wiring. The caller keeps the returned list and label.
ListeOnglet listeOnglet(FicheReproducteur &form, QWidget *place, const rt::db::TableDecl &table,
                        const QString &titre, const QString &suffixe, EmbeddedDesc desc, const char *cleChaleur,
                        const char *cleChienne)
{
    rt::Context &ctx = form.context();
    // The place must already carry a QVBoxLayout: the cast is not checked.
    auto *layout = static_cast<QVBoxLayout *>(place->layout());
    auto *entete = new QHBoxLayout;
    entete->addWidget(new QLabel(titre, place));
    ListeOnglet l;
    l.nombre = new QLabel(place);
    // Named from the suffix: "MISESBAS" gives NBENREGMISESBAS, and the buttons below get
    // INSERTMISESBAS and the like.
    l.nombre->setObjectName(QStringLiteral("NBENREG") + suffixe);
    entete->addWidget(l.nombre);
    entete->addStretch();
    layout->addLayout(entete);
    l.liste = new EmbeddedList(ctx, common::form::services(), ctx.local<rt::db::TableSet>()[table], place);
    EmbeddedList *liste = l.liste;
    liste->setObjectName(QStringLiteral("LIST") + suffixe);
    // The heat key is the starting key; the range tabs switch between the heat key and the female
    // key.
    desc.key = table.keyIndex(QString::fromLatin1(cleChaleur));
    desc.locatorKind = SearchKind::Number;
    desc.locatorOnRange = true;
    liste->setDesc(std::move(desc));
    liste->setRefusals(u("Ajout interdit"), u("Suppression interdite"));
    FicheReproducteur *f = &form;
    // Reads the form record's ID on every call, so both tabs follow whichever animal is current.
    const auto animal = [f] { return qint32(f->record().integer("ID")); };
    liste->setRangeTabs({{u("Par ID / Chaleurs"), table.keyIndex(QString::fromLatin1(cleChaleur)),
                          [f, animal]() -> std::optional<qint64> {
                              // The heat list's selected row, when she has one.
                              const Table &t = f->tableOf(common::CHALEURS());
                              // A heat row counts only when its IDCHIEN is the current animal: a
                              // heat of another dog gives 0 and so no value.
                              const qint64 h = t.integer(QStringLiteral("IDCHIEN")) == animal()
                                  ? t.integer(QStringLiteral("ID"))
                                  : 0;
                              // Heat ID 0 stands for no heat and becomes std::nullopt.
                              return h != 0 ? std::optional<qint64>(h) : std::nullopt;
                          }},
                         {u("Toutes"), table.keyIndex(QString::fromLatin1(cleChienne)),
                          [animal]() -> std::optional<qint64> { return animal(); }}});
    liste->insertButton()->setObjectName(QStringLiteral("INSERT") + suffixe);
    liste->changeButton()->setObjectName(QStringLiteral("CHANGE") + suffixe);
    liste->deleteButton()->setObjectName(QStringLiteral("DELETE") + suffixe);
    layout->addWidget(liste, 1);
    // After an update form, the flag is set before a forced refresh, so refresh sees it on that
    // pass.
    QObject::connect(liste, &EmbeddedList::acted, &form, [f](int, int response) {
        formulaireTermine(f->context(), response);
        f->refreshNow(true);
    });
    QObject::connect(liste, &EmbeddedList::selectionChanged, &form, [f] { f->refreshNow(); });
    QObject::connect(liste, &EmbeddedList::rangeTabChanged, &form, [f] { f->refreshNow(); });
    // A failed read closes the whole form.
    QObject::connect(liste, &EmbeddedList::readFailed, &form, [f] { f->close(); });
    // A read of its own (the page grew with the window) enables the list's
    // buttons as the list sees them: the tab's table applies again after it.
    QObject::connect(liste, &EmbeddedList::pageRead, &form, [f] { f->refreshNow(); }, Qt::QueuedConnection);
    return l;
}

namespace {

// Builds the whole reproduction zone: heats with their figures, two empty places for matings and
// whelpings, and progesterone tests with their chart. Statistics are computed in opened and shown
// on refresh, but rows are rewritten only when a heat form completes or the tab is chosen. Figures
// pass between passes through the shared EtatReproduction.
class OngletReproduction : public AnimalFormExtension {
public:
    void build(FicheReproducteur &form) override
    {
        form_ = &form;
        rt::Context &ctx = form.context();
        rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
        // Opens six tables for the extension's life. Statistics and chart reads go through
        // CHALEURS_ALIAS and ALIAS_PROGESTERONE, not through CHALEURS and PROGESTERONE, whose
        // records give the selected rows.
        open_ = std::make_unique<common::OpenTables>(
            set, std::vector<const rt::db::TableDecl *>{&common::CHALEURS(), &common::CHALEURS_ALIAS(),
                                                        &common::PROGESTERONE(), &common::ALIAS_PROGESTERONE(),
                                                        &common::SAILLIES(), &common::MISESBAS()},
            1);
        // Unlike placeReproduction, this code uses the zone and its layout unchecked: both must
        // exist.
        QWidget *zone = form.zone(FicheReproducteur::Zone::Reproduction);
        auto *layout = static_cast<QVBoxLayout *>(zone->layout());
        layout->setSpacing(3); // three bands of lists in the form's tallest tab

        // Heats and the female's figures.
        auto *haut = new QHBoxLayout;
        auto *feuilleChaleurs = new QTabWidget(zone);
        feuilleChaleurs->setObjectName(QStringLiteral("SHEETCHALEURS"));
        // The heat list is the only page of its sheet.
        chaleurs_ = new EmbeddedList(ctx, common::form::services(), set[common::CHALEURS()], feuilleChaleurs);
        chaleurs_->setObjectName(QStringLiteral("LISTCHALEURS"));
        feuilleChaleurs->addTab(chaleurs_, QStringLiteral("Chaleurs"));
        descChaleurs();
        chaleurs_->insertButton()->setObjectName(QStringLiteral("INSERTCHALEURS"));
        chaleurs_->changeButton()->setObjectName(QStringLiteral("CHANGECHALEURS"));
        chaleurs_->deleteButton()->setObjectName(QStringLiteral("DELETECHALEURS"));
        chaleurs_->setRefusals(u("Ajout interdit"), u("Supression interdite"));
        // Stretch 3 for the heats against 0 for the figures box, so extra width goes to the list.
        haut->addWidget(feuilleChaleurs, 3);

        auto *chiffres = new QGroupBox(zone);
        chiffres->setObjectName(QStringLiteral("GROUPCHIFFRES"));
        auto *grille = new QGridLayout(chiffres);
        int ligne = 0;
        // Each call adds one grid row: the prompt in column 0, the value in column 1 and an
        // optional unit in column 2. ligne is captured by reference and counts the rows.
        auto ajoute = [&](const char *prompt, QLabel *label, const char *unite = nullptr) {
            grille->addWidget(new QLabel(u(prompt), chiffres), ligne, 0);
            grille->addWidget(label, ligne, 1);
            if (unite)
                grille->addWidget(new QLabel(u(unite), chiffres), ligne, 2);
            ++ligne;
        };
        moyenneEcart_ = chiffre(chiffres, "MOYENNEECARTCHALEURS");
        nombre_ = chiffre(chiffres, "NBENREGCHALEURS");
        moyenneDuree_ = chiffre(chiffres, "MOYENNEDUREEOESTRUS");
        prochaines_ = chiffre(chiffres, "DATEPROCHAINESCHALEURS");
        gestation_ = chiffre(chiffres, "MOYENNEDUREEGESTATION");
        ajoute("Moyenne Ecart Chaleurs :", moyenneEcart_, "jours");
        ajoute("Nombre de chaleurs :", nombre_);
        ajoute("Moyenne Durée Oestrus :", moyenneDuree_, "jours");
        ajoute("Date prochaines chaleurs :", prochaines_);
        ajoute("Moyenne Durée Gestation :", gestation_, "jours");
        // The stretch goes on the row after the last figure, so the figures stay at the top of the
        // box.
        grille->setRowStretch(ligne, 1);
        // Fixes the box's minimum width at its size hint once all rows are in.
        chiffres->setMinimumWidth(chiffres->sizeHint().width());
        haut->addWidget(chiffres, 0);
        layout->addLayout(haut, 3);

        // The places of the matings and the whelpings.
        auto *milieu = new QHBoxLayout;
        // Two empty places with equal stretch and no margins. Other extensions find them by name
        // through placeReproduction and add their lists; when a place is missing they build
        // nothing.
        for (const char *name : {"ZONE_SAILLIES", "ZONE_MISESBAS"}) {
            auto *place = new QWidget(zone);
            place->setObjectName(QString::fromLatin1(name));
            auto *l = new QVBoxLayout(place);
            l->setContentsMargins(0, 0, 0, 0);
            milieu->addWidget(place, 1);
        }
        // Vertical stretches 3, 2 and 3 share the height among heats, places and tests.
        layout->addLayout(milieu, 2);

        // Progesterone tests and their chart.
        auto *bas = new QHBoxLayout;
        auto *feuilleTests = new QGroupBox(u("Taux de progestérone"), zone);
        feuilleTests->setObjectName(QStringLiteral("SHEETTAUXPROGESTERONE"));
        auto *colonne = new QVBoxLayout(feuilleTests);
        tests_ = new EmbeddedList(ctx, common::form::services(), set[common::PROGESTERONE()], feuilleTests);
        tests_->setObjectName(QStringLiteral("LISTPROGESTERONE"));
        descTests();
        // Only this list's insert button is given a caption here.
        tests_->insertButton()->setText(QStringLiteral("Ajout"));
        tests_->insertButton()->setObjectName(QStringLiteral("INSERTPROGESTERONE"));
        tests_->changeButton()->setObjectName(QStringLiteral("CHANGEPROGESTERONE"));
        tests_->deleteButton()->setObjectName(QStringLiteral("DELETEPROGESTERONE"));
        colonne->addWidget(tests_, 1);
        auto *compte = new QHBoxLayout;
        nombreTests_ = chiffre(feuilleTests, "NBENREGTESTS");
        compte->addWidget(new QLabel(u("Nombre de relevés :"), feuilleTests));
        compte->addWidget(nombreTests_);
        compte->addStretch();
        colonne->addLayout(compte);
        bas->addWidget(feuilleTests, 2);
        courbe_ = new QTabWidget(zone);
        courbe_->setObjectName(QStringLiteral("SHEETCOURBEPROGESTERONE"));
        vue_ = new rt::chart::ChartView(courbe_);
        vue_->setObjectName(QStringLiteral("COURBEPROGESTERONE"));
        courbe_->addTab(vue_, u("Courbe"));
        // Its room kept while there is no test to draw: the test list
        // beside it does not move as the chart comes and goes.
        rt::win::keepRoomWhenHidden(courbe_);
        bas->addWidget(courbe_, 3);
        layout->addLayout(bas, 3);

        FicheReproducteur::ControlesReproduction &c = form.reproduction();
        // The form enables and shows these buttons through the controls and the predicates below.
        c.chaleurs = {chaleurs_->insertButton(), chaleurs_->changeButton(), chaleurs_->deleteButton()};
        c.progesterone = {tests_->insertButton(), tests_->changeButton(), tests_->deleteButton()};
        c.chaleursVisibles = [this] { return chaleurs_->usable() && chaleurs_->browser().hasRows(); };
        // True when a heat is selected and its ID is the one the state records as
        // ID_DERNIERESCHALEURS; false when no heat is selected.
        c.derniereChaleur = [this] { return chaleurSelectionnee() != 0 && chaleurSelectionnee() == etat().ID_DERNIERESCHALEURS; };
        c.testsVisibles = [this] { return tests_->usable() && tests_->browser().hasRows(); };

        // Every read of the heat list: the totals; of the test list: its count.
        QObject::connect(chaleurs_, &EmbeddedList::pageRead, &form, [this] { totaux(); });
        // After each test read the count goes into the state; it is 0 when the list is unusable.
        QObject::connect(tests_, &EmbeddedList::pageRead, &form,
                         [this] { etat().NBENREGTESTS = tests_->usable() ? int(tests_->browser().count()) : 0; });
        // For a female, a completed heat form rewrites the statistics before the flag is set and
        // the form refreshes.
        QObject::connect(chaleurs_, &EmbeddedList::acted, &form, [this](int, int response) {
            if (response == rt::response::Completed && femelle())
                statistiquesEcrites();
            apresFormulaire(response);
        });
        QObject::connect(tests_, &EmbeddedList::acted, &form, [this](int, int response) { apresFormulaire(response); });
        // For both lists, a new selection refreshes the form and a failed read closes it.
        for (EmbeddedList *l : {chaleurs_, tests_}) {
            QObject::connect(l, &EmbeddedList::selectionChanged, &form, [&form] { form.refreshNow(); });
            QObject::connect(l, &EmbeddedList::readFailed, &form, [&form] { form.close(); });
        }
        // Only the test list has range tabs, so only it signals a tab change.
        QObject::connect(tests_, &EmbeddedList::rangeTabChanged, &form, [&form] { form.refreshNow(); });
        // Choosing the tab: the statistics pass, the latest heat selected.
        QObject::connect(form.sheet(), &QTabWidget::currentChanged, &form, [this, &form] {
            // Acts only when the reproduction tab becomes current and the animal is female.
            if (form.currentTab() != FicheReproducteur::Reproduction || !femelle())
                return;
            statistiquesEcrites();
            // After the scroll, sync moves the list's selection into the CHALEURS record before
            // the refresh reads it.
            chaleurs_->browser().scroll(Browser::Scroll::Bottom);
            chaleurs_->list()->sync();
            form.refreshNow();
        });
    }

    void opened(FicheReproducteur &form) override
    {
        // Males get no statistics and their state is left as it is.
        if (!femelle())
            return;
        // The figures a save writes, as the statistics give them, whichever
        // tab is shown: nothing is written until the tab is chosen.
        const qint32 id = animal();
        Table &alias = form.tableOf(common::CHALEURS_ALIAS());
        // The heats are read through the alias table. The statistics fill the state only, and any
        // values they recompute stay in this local vector.
        std::vector<Chaleur> h = chaleursFemelle(alias, id);
        appliquer(etat(), statistiques(h));
        // The mean gestation comes from the female's whelpings in MISESBAS.
        etat().MOYENNEDUREEGESTATION = moyenneGestationFemelle(form.tableOf(common::MISESBAS()), id);
        suivre();
    }

    void refresh(FicheReproducteur &form) override
    {
        (void)form;
        // The lists are set first, so the figures and chart below read the current animal and
        // heat.
        suivre();
        // The expected next heat after a completed update form.
        SuiviOnglet &suivi = form_->context().local<SuiviOnglet>();
        // The flag is used once: it is cleared as soon as it is read on a female.
        if (suivi.formulaireComplete && femelle()) {
            suivi.formulaireComplete = false;
            const bool chaleurs = chaleurs_->usable() && chaleurs_->browser().hasRows();
            // The start of the selected heat, as an integer date. For example, a start of 1000
            // with a mean gap of 190 gives 1190. With no heat rows, or a start of 0, the result is
            // 0.
            const qint32 debut =
                chaleurs ? qint32(form_->tableOf(common::CHALEURS()).integer(QStringLiteral("DATEPROOESTRUS"))) : 0;
            etat().DATEPROCHAINESCHALEURS = chaleurs && debut > 0 ? debut + etat().MOYENNEECARTCHALEURS : 0;
        }
        afficherChiffres();
        dessinerCourbe();
    }

    void sync(FicheReproducteur &form) override
    {
        (void)form;
        // Writes each list's selected row back into its table's record.
        chaleurs_->syncRecord();
        tests_->syncRecord();
    }

private:
    // The shared state in the form's context, also written by the whelpings list.
    EtatReproduction &etat() const { return etatReproduction(form_->context()); }
    qint32 animal() const { return qint32(form_->record().integer("ID")); }
    // The animal is female when its trimmed SEXE equals SEXE_FEMELLE.
    bool femelle() const { return form_->record().text("SEXE").trimmed() == common::SEXE_FEMELLE; }
    // Returns 0 when the heat list is unusable or empty. Otherwise it returns the ID in the
    // CHALEURS record, which holds the synced selection.
    qint32 chaleurSelectionnee() const
    {
        if (!chaleurs_->usable() || !chaleurs_->browser().hasRows())
            return 0;
        return qint32(form_->tableOf(common::CHALEURS()).integer(QStringLiteral("ID")));
    }

    void descChaleurs()
    {
        const auto &d = common::CHALEURS();
        EmbeddedDesc s;
        s.tableName = QStringLiteral("Chaleurs");
        // Keyed by dog; suivre sets the range to the current animal.
        s.key = d.keyIndex(QStringLiteral("KEY_IDCHIEN"));
        s.locatorKind = SearchKind::Number;
        s.locatorOnRange = true;
        // Widths in pixels: the list takes no sample text.
        s.columns = {colonneNombre(QStringLiteral("ID"), d, "ID", "@n_7b", 7, "CHA:ID"),
                     colonneDate(u("Date début"), d, "DATEPROOESTRUS", "CHA:DateProOestrus"),
                     colonneDate(u("Date Optimum Saillie"), d, "DATEOESTRUS", "CHA:DateOestrus"),
                     colonneNombre(u("Durée ProOestrus"), d, "DUREEOESTRUS", "@n6", 6, "CHA:DureeOestrus"),
                     colonneDate(u("Date fin"), d, "DATEMETROESTRUS", "CHA:DateMetrOestrus"),
                     colonneNombre(u("Ecart Chaleurs"), d, "ECARTCHALEURS", "@n6", 6, "CHA:EcartChaleurs"),
                     colonneDate(u("Proch. Chaleurs"), d, "DATEPROCHAINESCHALEURS", "CHA:DateProchainesChaleurs"),
                     colonneNombre(u("Moyenne Chaleurs"), d, "MOYENNEECARTCHALEURS", "@n3", 3,
                                   "CHA:MoyenneEcartChaleurs")};
        s.form = formulaire("MAJ_Chaleurs");
        chaleurs_->setDesc(std::move(s));
    }

    void descTests()
    {
        const auto &d = common::PROGESTERONE();
        EmbeddedDesc s;
        s.tableName = QStringLiteral("Progesterone");
        s.key = d.keyIndex(QStringLiteral("KEY_IDCHALEUR"));
        s.locatorKind = SearchKind::Number;
        s.locatorOnRange = true;
        s.columns = {colonneDate(u("Début chaleurs"), d, "DATEPROOESTRUS", nullptr),
                     colonneDate(u("Prélevé le"), d, "DATEPRELEVEMENT", nullptr),
                     colonneNombre(u("J +"), d, "ECART", "@n2", 2, nullptr),
                     {u("Taux"),
                      [](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          // TAUX is stored in hundredths and shown as two-decimal text; "00,00" is
                          // the column's sample text.
                          return tauxTexte(rec(r).integer(QStringLiteral("TAUX")));
                      },
                      QStringLiteral("00,00"), QString(), FieldRef{}, kRight}};
        s.form = formulaire("MAJ_Progesterone");
        tests_->setDesc(std::move(s));
        // "Par ID / Chaleurs": the tests of the selected heat; "Toutes": the female's.
        tests_->setRangeTabs({{u("Par ID / Chaleurs"), d.keyIndex(QStringLiteral("KEY_IDCHALEUR")),
                               [this]() -> std::optional<qint64> {
                                   // With no selected heat, the "Par ID / Chaleurs" tab gets
                                   // std::nullopt.
                                   const qint32 h = chaleurSelectionnee();
                                   return h != 0 ? std::optional<qint64>(h) : std::nullopt;
                               }},
                              {u("Toutes"), d.keyIndex(QStringLiteral("KEY_IDCHIENNE")),
                               [this]() -> std::optional<qint64> { return animal(); }}});
    }

    // The lists follow the animal and the selected heat.
    void suivre()
    {
        // Heats are refreshed before tests because the test tab "Par ID / Chaleurs" reads the
        // selected heat from the CHALEURS record.
        chaleurs_->setRange(animal());
        chaleurs_->refresh();
        tests_->refresh();
    }

    void apresFormulaire(int response)
    {
        // Unlike listeOnglet, this refresh is not forced.
        formulaireTermine(form_->context(), response);
        form_->refreshNow();
    }

    // The totals pass: the female's heats as stored, read by her key.
    void totaux()
    {
        // Only females have heat totals.
        if (!femelle())
            return;
        Table &alias = form_->tableOf(common::CHALEURS_ALIAS());
        int rc = 0;
        const std::vector<Chaleur> h = chaleursFemelle(alias, animal(), &rc);
        if (rc != 0) {
            // On a read error: a message, then the form closes. The close is queued and guarded by
            // a QPointer, so it runs after this slot and does nothing if the form is already gone.
            common::form::services().message(35, QStringLiteral("Chaleurs"));
            QMetaObject::invokeMethod(form_, [f = QPointer<FicheReproducteur>(form_)] { if (f) f->close(); },
                                      Qt::QueuedConnection);
            return;
        }
        // Only the totals go into the state; nothing is written.
        appliquer(etat(), reproduction::totaux(h));
    }

    // The statistics pass, written: every heat of the female rewritten in
    // one transaction; a failure is told, nothing is stopped.
    void statistiquesEcrites()
    {
        Table &alias = form_->tableOf(common::CHALEURS_ALIAS());
        std::vector<Chaleur> h = chaleursFemelle(alias, animal());
        // The copy made before the statistics pass shows which heats it changed; if none changed,
        // no transaction is opened.
        const std::vector<Chaleur> avant = h;
        const Statistiques s = statistiques(h);
        appliquer(etat(), s);
        if (h == avant)
            return;
        rt::db::TableSet &set = form_->context().local<rt::db::TableSet>();
        int rc = set.begin({&alias});
        // The loop stops at the first failure. Each changed heat is read again by KEY_ID,
        // overwritten and put: with three heats of which one changed, only one get and one put
        // run.
        for (size_t i = 0; rc == 0 && i < h.size(); ++i) {
            if (h[i] == avant[i])
                continue;
            alias.record().clear();
            alias.setInteger(QStringLiteral("ID"), h[i].id);
            rc = alias.get(QStringLiteral("KEY_ID"));
            if (rc == 0) {
                ecrireChaleur(alias, h[i]);
                rc = alias.put();
            }
        }
        // The failing step's error text is kept before the rollback. When only the commit fails,
        // the text is read from the table afterwards.
        const QString erreur = rc != 0 ? alias.error().text : QString();
        if (rc == 0)
            rc = set.commit();
        else
            set.rollback();
        if (rc != 0) {
            rt::msg::show(form_->windowTitle(),
                          u("Les statistiques des chaleurs n'ont pas pu être enregistrées :|%1")
                              .arg(erreur.isEmpty() ? alias.error().text : erreur),
                          rt::msg::Icon::Exclamation);
            return;
        }
        // A forced re-read shows the rewritten values in the heat list.
        chaleurs_->refresh(true);
    }

    void afficherChiffres()
    {
        // Every figure comes from the shared state, never from the lists directly.
        const EtatReproduction &e = etat();
        moyenneEcart_->setText(QString::number(e.MOYENNEECARTCHALEURS));
        nombre_->setText(QString::number(e.NBENREGCHALEURS));
        moyenneDuree_->setText(QString::number(e.MOYENNEDUREEOESTRUS));
        prochaines_->setText(rt::picture::formatDate(e.DATEPROCHAINESCHALEURS, u"@d6b"));
        gestation_->setText(QString::number(e.MOYENNEDUREEGESTATION));
        nombreTests_->setText(QString::number(e.NBENREGTESTS));
    }

    // The chart of the selected heat: hidden when the test list is empty.
    void dessinerCourbe()
    {
        // The chart is shown for a female with at least one counted test. When hidden it keeps its
        // room.
        const bool montre = etat().NBENREGTESTS >= 1 && femelle();
        courbe_->setVisible(montre);
        if (!montre)
            return;
        const qint32 heat = chaleurSelectionnee();
        std::vector<TestProgesterone> tests;
        // The read starts at the selected heat's KEY_IDCHALEUR position and stops at the first
        // test of another heat or at a read error. Each test gives its day offset ECART and its
        // TAUX in hundredths.
        if (heat != 0) {
            Table &t = form_->tableOf(common::ALIAS_PROGESTERONE());
            t.record().clear();
            t.setInteger(QStringLiteral("IDCHALEUR"), heat);
            if (t.setFromBuffer(QStringLiteral("KEY_IDCHALEUR")) == 0)
                while (t.next() == 0 && t.integer(QStringLiteral("IDCHALEUR")) == heat)
                    tests.push_back({int(t.integer(QStringLiteral("ECART"))), t.integer(QStringLiteral("TAUX"))});
        }
        const Record &chaleur = form_->tableOf(common::CHALEURS()).record();
        // The start date and the mean mating date are 0 when no heat is selected.
        const qint32 debut = heat != 0 ? qint32(chaleur.integer("DATEPROOESTRUS")) : 0;
        const qint32 saillies = heat != 0 ? dateMoyenneSaillies(form_->tableOf(common::SAILLIES()), heat) : 0;
        // Drawn again only when it changed: the form refreshes often.
        const rt::chart::Description d = courbeProgesterone(tests, debut, saillies).description;
        if (!(d == vue_->description()))
            vue_->setDescription(d);
    }

    FicheReproducteur *form_ = nullptr;
    // Owns the open tables; the widgets are owned by their Qt parents.
    std::unique_ptr<common::OpenTables> open_;
    EmbeddedList *chaleurs_ = nullptr, *tests_ = nullptr;
    QLabel *moyenneEcart_ = nullptr, *nombre_ = nullptr, *moyenneDuree_ = nullptr, *prochaines_ = nullptr,
           *gestation_ = nullptr, *nombreTests_ = nullptr;
    QTabWidget *courbe_ = nullptr;
    rt::chart::ChartView *vue_ = nullptr;
};

} // namespace

ZK_ANIMAL_FORM_EXTENSION(OngletReproduction);

} // namespace kennel::reproduction
