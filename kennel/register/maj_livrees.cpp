/*
 * Adds and edits lines of the entries and exits register. Insert records an entry on the "Entrée"
 * tab, Change records an exit on the "Sortie" tab, and View only shows. build lays out the
 * identity block, both tabs and the buttons and binds each control to a LIVREES field;
 * refreshWindow then enables tabs and switches between the client and the death cause. The
 * supplier and client blocks share the Tiers structure, and tiersChoisi offers a chosen party's
 * status to the record. validate runs the register's checks, and writeWith applies the register's
 * effects across its tables.
 */
#include "kennel/register/maj_livrees.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/register/register_effects.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/register/lignes_tiers.h"
#include "kennel/register/regles_livrees.h"
#include "kennel/register/select_reproducteur_livrees.h"
#include "runtime/date.h"
#include "runtime/form/bindings.h"
#include "runtime/form/field_width.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kennel {

using livre::marque;
using livre::nomme;

namespace {

// Converts a UTF-8 literal, for the accented captions.
QString u(const char *s) { return QString::fromUtf8(s); }

const QString kTitre = QStringLiteral("MAJ du registre des Entrées / Sorties");

// A delete request is refused with message number 21; the other requests get their captions.
rt::form::Options optionsLivreES()
{
    using namespace rt::request;
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_LivreES");
    o.iniFile = common::kKennelIni;
    o.table = &common::LIVREES();
    o.otherTables = {&common::CHIOTS(), &common::REPRODUCTEURS(), &common::REPROD_PROP(),
                     &common::TIERS_ALIAS(), &common::TIERS_ALIAS_PRODUCTEUR()};
    o.captions[Insert] = QStringLiteral("Ajout d'une entrée.");
    o.captions[Change] = QStringLiteral("Ajout d'une sortie.");
    o.captions[View] = QStringLiteral("Visualisation");
    o.refused = {{Delete, 21}};
    // Cancel, the close box and a close-down end the form without a question.
    o.cancelQuestion = rt::form::CancelQuestion::None;
    o.historyKey = rt::form::HistoryKey::CtrlH;
    return o;
}

// Entries of both status drop lists. It is static, so the list is built once and both bindings
// share it.
const QStringList &statuts()
{
    static const QStringList s = {u("Particulier"), u("Eleveur"), u("Magasin"), u("Vétérinaire"), u("Autre")};
    return s;
}

} // namespace

// The lookup button, number, name and address lines and status of a third
// party (the supplier on the entry tab, the client on the exit tab).
struct FicheLivreES::Tiers {
    QPushButton *bouton = nullptr;
    QLineEdit *numero = nullptr;
    livre::LignesTiers lignes;
    QLabel *promptStatut = nullptr, *marqueStatut = nullptr;
    QComboBox *statut = nullptr;
    rt::form::Binding *bindingStatut = nullptr;
    qint64 id = 0;   // the third party whose status was last offered
    QString offert;  // the status that offer put in the field
};

// Both Tiers parts exist before build runs, since blocTiers fills them.
FicheLivreES::FicheLivreES(rt::Context &ctx)
    : UpdateForm(ctx, common::form::services(), optionsLivreES()), fournisseur_(std::make_unique<Tiers>()),
      client_(std::make_unique<Tiers>())
{
    build();
}

FicheLivreES::~FicheLivreES() = default;

// Builds one party block. The lookup button and the number with its mark go on row 0, the name and
// address lines start on row 0 beside them, and the status row comes after the lines. The number's
// check, its picker-on-focus and the button all call back with the same client flag.
QWidget *FicheLivreES::blocTiers(QWidget *page, Tiers &t, const char *bouton, const char *champ, const char *statut,
                                 const QString &prompt, const QString &promptStatut, const QString &adresse)
{
    auto *bloc = new QWidget(page);
    auto *g = new QGridLayout(bloc);
    g->setContentsMargins(0, 0, 0, 0);
    t.bouton = nomme(new QPushButton(prompt, bloc), bouton);
    t.bouton->setAutoDefault(false);
    t.numero = nomme(new QLineEdit(bloc), champ);
    rt::form::fitWidthToLength(t.numero, 8);
    t.lignes = livre::LignesTiers::creer(bloc, QString::fromLatin1(champ));
    g->addWidget(t.bouton, 0, 0);
    auto *numero = new QHBoxLayout;
    numero->addWidget(t.numero);
    numero->addWidget(marque(bloc, champ));
    g->addLayout(numero, 0, 1);
    int row = t.lignes.placer(g, 0, adresse);
    t.promptStatut = nomme(new QLabel(promptStatut, bloc), (QByteArray("PROMPT_") + statut).constData());
    t.statut = nomme(new QComboBox(bloc), statut); // a drop list: its entries come with its binding
    rt::form::fitWidthToLength(t.statut, 16);
    t.marqueStatut = marque(bloc, statut);
    auto *ligneStatut = new QHBoxLayout;
    ligneStatut->addWidget(t.statut);
    ligneStatut->addWidget(t.marqueStatut);
    ligneStatut->addStretch();
    g->addWidget(t.promptStatut, row, 0);
    g->addLayout(ligneStatut, row++, 1, 1, 3);
    g->setColumnStretch(3, 1);

    // Only "CLIENTID" selects the client side; any other field name uses the supplier's alias and
    // status.
    const bool client = QByteArray(champ) == "CLIENTID";
    // The check always accepts. It is used so that each committed number offers its party's status
    // at once.
    bindNumber(t.numero, QString::fromLatin1(champ)).setCheck([this, client](bool) {
        tiersChoisi(client);
        return true;
    });
    t.bindingStatut = &bindList(t.statut, QString::fromLatin1(statut), statuts()).named(promptStatut.trimmed());
    // The first callback tells whether the record's id reads an existing party from the matching
    // alias; the second opens that side's picker.
    bindingOf(t.numero)->pickerOnFocus(
        [this, client, champ] {
            return livre::lireTiers(tableOf(client ? common::TIERS_ALIAS() : common::TIERS_ALIAS_PRODUCTEUR()),
                             record().integer(QString::fromLatin1(champ)));
        },
        [this, client] { return choisirTiers(client); });
    connect(t.bouton, &QPushButton::clicked, this, [this, client] { context().spawn(choisirTiers(client)); });
    return bloc;
}

// One date line: a button named BUTTON<champ> tied to the date binding, then the field and its
// mark.
void FicheLivreES::ligneDate(QGridLayout *grille, int row, const QString &bouton, const char *champ,
                             const QString &nom)
{
    QWidget *page = grille->parentWidget();
    auto *b = new QPushButton(bouton, page);
    b->setObjectName(QStringLiteral("BUTTON") + QString::fromLatin1(champ));
    b->setAutoDefault(false);
    auto *date = nomme(new QLineEdit(page), champ);
    bindDate(date, QString::fromLatin1(champ), b).named(nom);
    auto *h = new QHBoxLayout;
    h->addWidget(date);
    h->addWidget(marque(page, champ));
    h->addStretch();
    grille->addWidget(b, row, 0);
    grille->addLayout(h, row, 1);
}

void FicheLivreES::build()
{
    using rt::form::Typing;
    setWindowTitle(kTitre);
    setWindowIcon(rt::icons::icon(QStringLiteral("book.ico")));
    // In View the code combos offer no additions to their tables.
    const bool ajoutsPermis = context().GLOBALREQUEST != rt::request::View;
    auto *main = new QVBoxLayout(this);

    // Number and creation date.
    main->addLayout(livre::enteteFiche(*this));

    // The identity block, outside the tabs.
    identite_ = new QWidget(this);
    auto *g = new QGridLayout(identite_);
    g->setContentsMargins(0, 0, 0, 0);
    auto texte = [this](const char *field, int longueur, Typing typing = Typing::AsTyped) {
        auto *e = nomme(new QLineEdit(identite_), field);
        bindText(e, QString::fromLatin1(field), typing);
        rt::form::fitWidthToLength(e, longueur);
        return e;
    };
    auto code = [this, ajoutsPermis](const char *field, const rt::db::TableDecl &table, const char *titre,
                                     const char *question) {
        auto *combo = nomme(new QComboBox(identite_), field);
        combo->setEditable(true);
        rt::form::CodeTable c;
        c.table = &table;
        c.caption = u(titre);
        c.question = u(question);
        c.offerAdd = ajoutsPermis; // a view adds nothing to the code tables
        bindCode(combo, QString::fromLatin1(field), c);
        rt::form::fitWidthToLength(combo, 0, 24);
        return combo;
    };
    auto avecMarque = [this](QWidget *w, const char *field) {
        auto *h = new QHBoxLayout;
        h->addWidget(w);
        h->addWidget(marque(identite_, field));
        return h;
    };
    auto *identification = texte("IDENTIFICATION_NUM", 20);
    auto *nom = texte("NOM", 24);
    auto *affixe = code("AFFIXE", common::AFFIXES(), "Affixe non trouvé!", "Voulez-vous l'ajouter?");
    auto *sexe = new QGroupBox(QStringLiteral("[ Sexe ]"), identite_);
    auto *male = nomme(new QRadioButton(QStringLiteral("M"), sexe), "SEXE_M");
    auto *femelle = nomme(new QRadioButton(QStringLiteral("F"), sexe), "SEXE_F");
    auto *hs = new QHBoxLayout(sexe);
    hs->addWidget(male);
    hs->addWidget(femelle);
    hs->addWidget(marque(sexe, "SEXE"));
    // The letters M and F are stored; prime starts a new entry as female.
    bindChoice({{male, QStringLiteral("M")}, {femelle, QStringLiteral("F")}}, QStringLiteral("SEXE"))
        .named(QStringLiteral("Sexe"));
    auto *naissanceBouton = nomme(new QPushButton(QStringLiteral("Né(e) le :"), identite_), "BUTTONNAISSANCE");
    naissanceBouton->setAutoDefault(false);
    auto *naissance = nomme(new QLineEdit(identite_), "DATENAISSANCE");
    bindDate(naissance, QStringLiteral("DATENAISSANCE"), naissanceBouton);
    auto *race = code("RACE", common::RACES(), "Race non trouvée", "Voulez-vous l'ajouter?");
    auto *couleur = code("COULEUR", common::COULEURS(), "Cette couleur n'existe pas!", "Voulez-vous l'ajouter?");
    auto *poil = code("POIL", common::POILS(), "Cette texture n'existe pas!", "Vouler-vous l'ajouter?");
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("N° Identification :"), identite_), row, 0);
    g->addLayout(avecMarque(identification, "IDENTIFICATION_NUM"), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Nom :"), identite_), row, 2);
    g->addLayout(avecMarque(nom, "NOM"), row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Affixe : "), identite_), row, 0);
    g->addWidget(affixe, row, 1);
    g->addWidget(sexe, row++, 2, 1, 2);
    g->addWidget(naissanceBouton, row, 0);
    g->addLayout(avecMarque(naissance, "DATENAISSANCE"), row, 1);
    g->addWidget(new QLabel(QStringLiteral("Race :"), identite_), row, 2);
    g->addLayout(avecMarque(race, "RACE"), row++, 3);
    g->addWidget(new QLabel(QStringLiteral("Couleur :"), identite_), row, 0);
    g->addWidget(couleur, row, 1);
    g->addWidget(new QLabel(QStringLiteral("Texture de poil :"), identite_), row, 2);
    g->addWidget(poil, row++, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    main->addWidget(identite_);

    onglets_ = nomme(new QTabWidget(this), "ONGLETS");
    main->addWidget(onglets_, 1);

    // "Entrée".
    pageEntree_ = new QWidget(onglets_);
    auto *ge = new QGridLayout(pageEntree_);
    row = 0;
    reproducteur_ = nomme(new QPushButton(QStringLiteral("Reproducteur"), pageEntree_), "BUTTONREPRODUCTEUR");
    reproducteur_->setAutoDefault(false);
    auto *choix = new QHBoxLayout;
    choix->addWidget(new QLabel(QStringLiteral("Choisir dans la liste :"), pageEntree_));
    choix->addWidget(reproducteur_);
    choix->addWidget(new QLabel(QStringLiteral("ou renseigner les champs suivants :"), pageEntree_));
    choix->addStretch();
    ge->addLayout(choix, row++, 0, 1, 2);
    origine_ = nomme(new QGroupBox(QStringLiteral("Choisissez "), pageEntree_), "ORIGINE");
    auto *radioReproducteur = nomme(new QRadioButton(QStringLiteral("Reproducteur"), origine_), "ORIGINE_R");
    chiot_ = nomme(new QRadioButton(QStringLiteral("Chiot extérieur"), origine_), "ORIGINE_C");
    auto *ho = new QHBoxLayout(origine_);
    ho->addWidget(radioReproducteur);
    ho->addWidget(chiot_);
    ho->addStretch();
    // FICHIERORIGINE holds the origin letter that the care register also uses to pick the animal's
    // table.
    bindChoice({{radioReproducteur, common::ORIGINE_REPRODUCTEUR}, {chiot_, common::ORIGINE_CHIOT}},
               QStringLiteral("FICHIERORIGINE"))
        .named(QStringLiteral("Origine"));
    ge->addWidget(origine_, row++, 0, 1, 2);
    ligneDate(ge, row++, QStringLiteral("Date"), "DATEENTREE", QStringLiteral("Date d'entrée"));
    ge->addWidget(blocTiers(pageEntree_, *fournisseur_, "BUTTONFOURNISSEUR", "FOURNISSEURID", "QUALITEFOURNISSEUR",
                            QStringLiteral("Fournisseur :"), QStringLiteral("Statut Fournisseur :"),
                            QStringLiteral("Adresse : ")),
                  row++, 0, 1, 2);
    auto *derogation = nomme(new QLineEdit(pageEntree_), "REFDEROGATIONSANITAIRE");
    bindText(derogation, QStringLiteral("REFDEROGATIONSANITAIRE"));
    rt::form::fitWidthToLength(derogation);
    ge->addWidget(new QLabel(QStringLiteral("Dérogation sanitaire :"), pageEntree_), row, 0);
    ge->addWidget(derogation, row++, 1);
    auto *commentEntree = nomme(new QPlainTextEdit(pageEntree_), "COMMENTENTREE");
    // Tab leaves the comment box instead of typing a tab.
    commentEntree->setTabChangesFocus(true);
    bindMemo(commentEntree, QStringLiteral("COMMENTENTREE"));
    ge->addWidget(new QLabel(QStringLiteral("Commentaires :"), pageEntree_), row, 0, Qt::AlignTop);
    ge->addWidget(commentEntree, row++, 1);
    ge->setColumnStretch(1, 1);
    onglets_->addTab(pageEntree_, QStringLiteral("Entrée"));

    // "Sortie".
    pageSortie_ = new QWidget(onglets_);
    auto *gs = new QGridLayout(pageSortie_);
    row = 0;
    auto *type = nomme(new QGroupBox(QStringLiteral("Type Sortie"), pageSortie_), "TYPESORTIE");
    auto *cession = nomme(new QRadioButton(QStringLiteral("Cession"), type), "TYPESORTIE_C");
    auto *deces = nomme(new QRadioButton(u("Décès"), type), "TYPESORTIE_D");
    auto *reproduction = nomme(new QRadioButton(QStringLiteral("Reproduction"), type), "TYPESORTIE_R");
    auto *ht = new QHBoxLayout(type);
    for (QRadioButton *r : {cession, deces, reproduction})
        ht->addWidget(r);
    ht->addStretch();
    bindChoice({{cession, common::registre::SORTIE_CESSION},
                {deces, common::registre::SORTIE_DECES},
                {reproduction, common::registre::SORTIE_REPRODUCTION}},
               QStringLiteral("TYPESORTIE"))
        .named(QStringLiteral("Type Sortie"));
    gs->addWidget(type, row++, 0, 1, 2);
    ligneDate(gs, row++, QStringLiteral("Date ..."), "DATESORTIE", QStringLiteral("Date de sortie"));
    groupeClient_ = blocTiers(pageSortie_, *client_, "BUTTONCLIENT", "CLIENTID", "QUALITECLIENT",
                              QStringLiteral("Client :"), QStringLiteral("Statut Client:"), QStringLiteral("Adresse :"));
    gs->addWidget(groupeClient_, row++, 0, 1, 2);
    causePrompt_ = new QLabel(u("Cause du décès:"), pageSortie_);
    auto *cause = nomme(new QLineEdit(pageSortie_), "CAUSEDECES");
    // Its caption stands before the box that holds it and its mark.
    bindText(cause, QStringLiteral("CAUSEDECES")).named(u("Cause du décès"));
    rt::form::fitWidthToLength(cause);
    cause_ = new QWidget(pageSortie_);
    auto *hc = new QHBoxLayout(cause_);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(cause);
    hc->addWidget(marque(cause_, "CAUSEDECES"));
    gs->addWidget(causePrompt_, row, 0);
    gs->addWidget(cause_, row++, 1);
    auto *commentSortie = nomme(new QPlainTextEdit(pageSortie_), "COMMENTSORTIE");
    commentSortie->setTabChangesFocus(true);
    bindMemo(commentSortie, QStringLiteral("COMMENTSORTIE"));
    gs->addWidget(new QLabel(QStringLiteral("Commentaires :"), pageSortie_), row, 0, Qt::AlignTop);
    gs->addWidget(commentSortie, row++, 1);
    gs->setColumnStretch(1, 1);
    onglets_->addTab(pageSortie_, QStringLiteral("Sortie"));

    auto *boutons = new QHBoxLayout;
    auto *ok = nomme(new QPushButton(QStringLiteral("OK"), this), "OK");
    auto *annuler = nomme(new QPushButton(QStringLiteral("Cancel"), this), "CANCEL");
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(annuler);
    main->addLayout(boutons);
    setOkButton(ok);
    setCancelButton(annuler);

    // What the choices show at once.
    for (QRadioButton *r : {cession, deces, reproduction, radioReproducteur, chiot_})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !loading())
                redisplay();
        });
    // The note shows on a click, not when a loaded record checks the button.
    connect(chiot_, &QRadioButton::clicked, this, [this] { chiotExterieur(); });
    // Spawned, because the click handler cannot await the picker.
    connect(reproducteur_, &QPushButton::clicked, this, [this] { context().spawn(choisirReproducteur()); });
}

// Only an exit changes the loaded record; a new entry gets its values from prime. The exit date is
// always set to today, overwriting any stored one.
void FicheLivreES::startEditing(rt::db::Record &r)
{
    if (request() != rt::request::Change)
        return;
    // An exit starts as a sale of today; a missing entry date is saved as
    // today's.
    const std::int32_t today = rt::date::today();
    r.setInteger("DATESORTIE", today);
    r.setText("TYPESORTIE", common::registre::SORTIE_CESSION);
    if (r.integer("DATEENTREE") == 0)
        r.setInteger("DATEENTREE", today);
}

// A new entry defaults to today for its creation, change and entry dates, no exit date or type,
// female, and the breeding-animal origin.
void FicheLivreES::prime(rt::db::Record &r)
{
    const std::int32_t today = rt::date::today();
    for (const char *f : {"DATECREATION", "DATEMODIFICATION", "DATEENTREE"})
        r.setInteger(QString::fromLatin1(f), today);
    r.setInteger("DATESORTIE", 0);
    r.setText("SEXE", common::SEXE_FEMELLE);
    r.setText("FICHIERORIGINE", common::ORIGINE_REPRODUCTEUR);
    r.setText("TYPESORTIE", QString());
}

// Stores the saved ids as already offered, so opening a record never replaces its saved statuses.
void FicheLivreES::opening()
{
    fournisseur_->id = record().integer("FOURNISSEURID");
    client_->id = record().integer("CLIENTID");
}

// The status row shows only when an id is set. An id that reads nothing still shows the row, with
// blank lines.
void FicheLivreES::afficherTiers(Tiers &t, const rt::db::TableDecl &alias, const char *champ)
{
    rt::db::Table &tiers = tableOf(alias);
    const qint64 id = record().integer(QString::fromLatin1(champ));
    livre::lireTiers(tiers, id);
    t.lignes.afficher(tiers);
    const bool choisi = id != 0;
    t.statut->setVisible(choisi);
    t.promptStatut->setVisible(choisi);
    t.marqueStatut->setVisible(choisi);
}

void FicheLivreES::tiersChoisi(bool client)
{
    // The status is the user's once chosen: a third party chosen offers its
    // own only to a field still blank or holding the previous offer, and a
    // refresh never touches it (an exit leaves the entry's as it was).
    Tiers &t = client ? *client_ : *fournisseur_;
    const QString champ = QString::fromLatin1(client ? "CLIENTID" : "FOURNISSEURID");
    const QString statut = QString::fromLatin1(client ? "QUALITECLIENT" : "QUALITEFOURNISSEUR");
    const qint64 id = record().integer(champ);
    // An unchanged id does nothing. For example, supplier 12 committed twice offers its status
    // only once.
    if (id == t.id)
        return;
    t.id = id;
    const QString actuel = rt::db::trimRight(record().text(statut));
    // The user's choice is kept. If the field still holds the last offer ("Eleveur") or is blank
    // and untouched, a new party's status replaces it; if the user picked "Autre", it stays.
    if (t.bindingStatut->dirty() || (!actuel.isEmpty() && actuel != t.offert))
        return;
    rt::db::Table &tiers = tableOf(client ? common::TIERS_ALIAS() : common::TIERS_ALIAS_PRODUCTEUR());
    livre::lireTiers(tiers, id);
    t.offert = rt::db::trimRight(tiers.text("STATUT"));
    record().setText(statut, t.offert);
    // The offered value is shown, and the dirty flag is cleared so a later party may still replace
    // it.
    t.bindingStatut->load(record());
    t.bindingStatut->setDirty(false); // shown by the form, not chosen by the user
}

// Party lines are redrawn first. The client's status mark is then hidden even when its row shows.
void FicheLivreES::refreshWindow()
{
    afficherTiers(*fournisseur_, common::TIERS_ALIAS_PRODUCTEUR(), "FOURNISSEURID");
    afficherTiers(*client_, common::TIERS_ALIAS(), "CLIENTID");
    client_->marqueStatut->hide();

    const int r = request();
    const bool entree = r == rt::request::Insert, sortie = r == rt::request::Change;
    // Insert disables the exit tab, Change disables the entry tab, and View keeps both enabled
    // without moving the current tab.
    onglets_->setTabEnabled(onglets_->indexOf(pageSortie_), !entree);
    onglets_->setTabEnabled(onglets_->indexOf(pageEntree_), !sortie);
    if (entree)
        onglets_->setCurrentWidget(pageEntree_);
    else if (sortie)
        onglets_->setCurrentWidget(pageSortie_);
    // Identity is locked during an exit or once an animal was picked from the list; the origin is
    // locked only after a pick.
    identite_->setEnabled(!sortie && !animalChoisi_);
    origine_->setEnabled(!animalChoisi_);
    const QString origine = rt::db::trimRight(record().text("FICHIERORIGINE")).toUpper();
    // Trimmed and upper-cased, so a padded or lower-case letter compares equal. The list button is
    // off for the puppy origin.
    reproducteur_->setEnabled(origine != common::ORIGINE_CHIOT);

    // A sale names its client; a death or a move to reproduction its cause.
    const QString type = rt::db::trimRight(record().text("TYPESORTIE")).toUpper();
    // Any other type, empty included, shows the client group instead of the cause.
    const bool cause = type == common::registre::SORTIE_DECES || type == common::registre::SORTIE_REPRODUCTION;
    groupeClient_->setVisible(!cause);
    causePrompt_->setVisible(cause);
    cause_->setVisible(cause);
}

bool FicheLivreES::validate()
{
    // A number typed and OK pressed at once: its status is offered before
    // the checks see the field.
    tiersChoisi(false);
    tiersChoisi(true);
    // Both parties are read so their names reach verifier; an id 0 or a missing party gives an
    // empty name.
    rt::db::Table &f = tableOf(common::TIERS_ALIAS_PRODUCTEUR());
    rt::db::Table &c = tableOf(common::TIERS_ALIAS());
    livre::lireTiers(f, record().integer("FOURNISSEURID"));
    livre::lireTiers(c, record().integer("CLIENTID"));
    const std::optional<livre::Refus> refus =
        livre::verifier(originalRequest(), record(), f.text("NOM"), c.text("NOM"));
    if (refus) {
        livre::montrerRefus(*this, *refus);
        return false;
    }
    // For an exit, the record after livre::sansClient is reloaded into the client number and
    // status controls with their dirty flags cleared, so they show what will be written.
    if (originalRequest() == rt::request::Change) {
        livre::sansClient(record());
        for (rt::form::Binding *b : {bindingOf(client_->numero), client_->bindingStatut}) {
            b->setDirty(false);
            b->load(record());
        }
    }
    return true;
}

rt::form::WriteWith FicheLivreES::writeWith()
{
    rt::form::WriteWith with;
    with.tables = common::registre::tables();
    with.write = [this](QString *failed) {
        // The animal id before the write is kept, so a failed apply leaves the record's IDCHIEN as
        // it was.
        const qint64 avant = record().integer("IDCHIEN");
        const common::registre::Contexte c{originalRequest(), animalChoisi_, common::TITULAIRE_AFFIXE,
                                           rt::date::today()};
        // Cleared on every attempt, so an earlier refusal text never shows for a later failure.
        limite_.clear();
        const int rc = common::registre::appliquer(context().local<rt::db::TableSet>(), c, failed, &limite_);
        if (rc != 0)
            record().setInteger("IDCHIEN", avant); // undone with the rest
        return rc;
    };
    // What refused the animal or its link, named; the form stays open.
    with.tell = [this](const QString &failed, int rc) {
        if (!limite_.isEmpty()) {
            rt::msg::show(windowTitle(), limite_, rt::msg::Icon::Exclamation);
            return;
        }
        if (rc == rt::db::kDuplicateKey)
            for (const rt::db::TableDecl *d : common::registre::tables())
                if (d->messageName() == failed && tableOf(*d).duplicateKey() >= 0) {
                    services().message(24, services().keyLabel(*d, tableOf(*d).duplicateKey()));
                    return;
                }
        services().message(15, failed);
    };
    return with;
}

// After the picker, tiersChoisi offers the chosen party's status. When the id did not change, it
// returns without touching the status.
rt::Task<> FicheLivreES::choisirTiers(bool client)
{
    if (client)
        co_await livre::choisirTiers(*this, common::TIERS_ALIAS(), QStringLiteral("CLIENTID"),
                                     QStringLiteral("Select_Client"));
    else
        co_await livre::choisirTiers(*this, common::TIERS_ALIAS_PRODUCTEUR(), QStringLiteral("FOURNISSEURID"),
                                     QStringLiteral("Select_Fournisseur"));
    tiersChoisi(client);
}

rt::Task<> FicheLivreES::choisirReproducteur()
{
    rt::Context &ctx = context();
    // Request and response are reset after the picker. Only Completed copies the picked animal
    // from REPROD_ALIAS_MERE's buffer and locks the identity.
    const int r = co_await Select_Reproducteur_LivreES(ctx);
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    if (r == rt::response::Completed) {
        livre::copierAnimalChoisi(record(), tableOf(common::REPROD_ALIAS_MERE()).record());
        animalChoisi_ = true;
        // The animal's identity replaces whatever was typed there.
        for (const auto &b : bindings())
            for (QWidget *w : b->widgets())
                if (identite_->isAncestorOf(w) || origine_->isAncestorOf(w))
                    b->setDirty(false);
    }
    // Shown again whether or not an animal was picked.
    redisplay(true);
}

void FicheLivreES::chiotExterieur()
{
    rt::msg::show(QStringLiteral("Note importante!"),
                  u("Cette procédure ne doit être utilisée| que pour entrer un chiot |venant d'un autre élevage||"
                    "Pour entrer les chiots de l'élevage|utilisez la procédure de gestion de la mère, onglet "
                    "\"Reproduction\"."),
                  rt::msg::Icon::Exclamation);
    // Refreshes after the note so the puppy origin's state shows.
    redisplay();
}

// The by-name entry point. A Change on a record that has both an entry and an exit date is refused
// with Cancelled before any form is built; any other request opens the form.
rt::Task<> MAJ_LivreES(rt::Context &ctx)
{
    const rt::db::Table &les = ctx.local<rt::db::TableSet>()[common::LIVREES()];
    // For example, entry and exit dates both non-zero are refused; either one at 0 opens the form.
    if (ctx.GLOBALREQUEST == rt::request::Change && les.integer("DATEENTREE") != 0
        && les.integer("DATESORTIE") != 0) {
        // A closed record: no window, nothing written, and the caller told so.
        rt::msg::show(kTitre, QStringLiteral("Vous ne pouvez modifier cette écriture"), rt::msg::Icon::None);
        ctx.GLOBALREQUEST = rt::request::None;
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    FicheLivreES form(ctx);
    co_await form.exec();
}
ZK_PROCEDURE(MAJ_LivreES);

} // namespace kennel
