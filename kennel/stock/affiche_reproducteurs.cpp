/*
 * Shows the breeding-stock list window: a tab bar picks the key, filter and range of the animals
 * browser, and the right-hand panels show the highlighted animal's details, parents, photo and
 * owners. Control runs through refresh: takeTab rebuilds the browser setup only when the tab, its
 * chosen value or a forced reread demands it; then the list syncs, takeOwners rebinds the owners
 * browser to the highlighted animal's id, and showDetails fills the labels. Values picked on a tab
 * (breed_, choixSexe_, sireId_, damId_) are kept apart from the ones in force, and a pick takes
 * effect on the next refresh. Insert, change and delete reach the animal form through hidden
 * buttons, with busy_ blocking a second form. Delete is refused for an animal found in the
 * register.
 */
#include "kennel/stock/affiche_reproducteurs.h"

#include "common/list_procedure.h"
#include "common/opening/checkopen.h"

#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/url_handler.h"
#include "common/window_placement.h"
#include "common/zoom_window.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/reproduction/liste_saillies.h"
#include "kennel/stock/bilan_hd_ed_window.h"
#include "kennel/stock/echantillons.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/form/vcr.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/list/list_navigation.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kennel {

using rt::db::Table;
using namespace rt::list;

namespace {

// Passed to the common closing routine when the window closes.
constexpr int kListClosed = 1220;

// This window's tables open through the common routine; a missing table is
// created empty.
void openTable(Table &t) { common::CheckOpen(t, 1); }

// Returns a reference into the context's local table set, so a record written through it is the
// buffer that later reads of the same declaration in this context see.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// A zero day gives an empty text, so a blank date shows nothing rather than a formatted zero;
// other values are cast to 32 bits and formatted with the @d6 picture.
QString dateText(qint64 day) { return day ? rt::picture::formatDate(std::int32_t(day), u"@d6") : QString(); }

// A field whose integer reading is zero shows blank; otherwise its decimal text is shown.
QString decimalText(const rt::db::Record &r, const QString &f)
{
    return r.integer(f) ? r.decimal(f).toString() : QString();
}

// Caption and tip of one tab. The order of kTabs gives the tab indexes that setupFor,
// showTabControls and takeTab compare with the named tab values.
struct TabInfo {
    const char *caption;
    const char *tip;
};

const TabInfo kTabs[] = {
    {"Présents à l'élevage", "Afficher les reproducteurs présents à l'élevage."},
    {"Absents de l'élevage", "Afficher les reproducteurs qui ne sont plus présents à l'élevage."},
    {"Extérieurs", "Afficher les reproducteurs extérieurs à l'élevage."},
    {"Tous", "Afficher tous les reproducteurs."},
    {"Nés à l'élevage", "Affichage de tous les reproducteurs classés par affixe."},
    {"Races", "Affichage par race : choisir une race."},
    {"Sexe", "Affichage des reproducteurs classés par sexe: cliquez sur un bouton pour choisir le sexe."},
    {"Producteurs", "Afficher les reproducteurs classés en fonction de leurs producteurs."},
    {"Père", "Afficher les reproducteurs classés en fonction du père : sélectionner un mâle."},
    {"Mère", "Afficher les reproducteurs classés en fonction de la mère : sélectionner une femelle."},
    {"Identification", "Afficher les reproducteurs classés en fonction de leur numéro d'identification."},
    {"LOF", "Afficher les reproducteurs classés en fonction de leur numéro de LOF."},
};

// The icon is set only when a name is given. TabFocus keeps a click from taking the focus, so
// pressing a button leaves it where it was, on the list for instance.
QPushButton *button(const QString &text, const QString &icon, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    if (!icon.isEmpty())
        b->setIcon(rt::icons::icon(icon));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// Entry procedure: the common list runner builds and runs this window under the procedure name
// given here.
rt::Task<> Affiche_Reproducteurs(rt::Context &ctx)
{
    return common::runListProcedure<ListeReproducteurs>(ctx, QStringLiteral("Affiche_Reproducteurs"));
}
ZK_PROCEDURE(Affiche_Reproducteurs);

// All nine tables are opened together through openTable and held by inUse_ for the window's life.
// The owners browser joins TIERS on TIERSID = ID, so each owner row carries the third party as its
// second record, which the owner columns read as records[1].
ListeReproducteurs::ListeReproducteurs(rt::Context &ctx) : ctx_(ctx)
{
    using namespace common;
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&tableOf(ctx, COULEURS()), &tableOf(ctx, POILS()), &tableOf(ctx, RACES()),
                                       &tableOf(ctx, REPROD_ALIAS_MERE()), &tableOf(ctx, REPROD_ALIAS_PERE()),
                                       &tableOf(ctx, REPROD_PROP()), &tableOf(ctx, REPRODUCTEURS()),
                                       &tableOf(ctx, TIERS()), &tableOf(ctx, TIERS_ALIAS())},
        openTable);
    animals_ = std::make_unique<Browser>(tableOf(ctx, REPRODUCTEURS()));
    owners_ = std::make_unique<Browser>(tableOf(ctx, REPROD_PROP()));
    owners_->view().join(tableOf(ctx, TIERS()), QStringLiteral("TIERSID"), QStringLiteral("ID"));
    // A read failure reports once for the named view; every other failure kind shows standard
    // warning 36.
    animals_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed(QStringLiteral("Reproducteurs"));
        else
            common::STANDARDWARNING(36);
    };
    owners_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed(QStringLiteral("Reprod_Prop"));
        else
            common::STANDARDWARNING(36);
    };
    // build must come first: setParts takes the list and the hidden buttons that build creates.
    build();
    setParts({animals_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
}

ListeReproducteurs::~ListeReproducteurs() = default;

// Linear search of the photo-panel buttons by caption; null when no button bears it.
QPushButton *ListeReproducteurs::photoButton(const QString &caption) const
{
    for (QPushButton *b : photoButtons_)
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Null for a field name that has no detail label.
QLabel *ListeReproducteurs::detail(const QString &name) const
{
    auto it = details_.find(name);
    return it == details_.end() ? nullptr : it->second;
}

void ListeReproducteurs::build()
{
    using common::REPRODUCTEURS;
    const auto &d = REPRODUCTEURS();
    setWindowTitle(QStringLiteral("Liste des reproducteurs"));
    setWindowIcon(rt::icons::icon(QStringLiteral("application_form.ico")));
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);

    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    // The tabs scroll: the list, not the row of tabs, gives the width.
    tabs_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (const TabInfo &t : kTabs) {
        const int i = tabs_->addTab(QString::fromUtf8(t.caption));
        tabs_->setTabToolTip(i, QString::fromUtf8(t.tip));
        tabs_->setTabData(i, QString::fromUtf8(t.tip)); // also the status-bar text
    }
    left->addWidget(tabs_);

    // The extra controls of the tabs.
    auto *extra = new QHBoxLayout;
    chercheNomPrompt_ = new QLabel(QStringLiteral("Chercher un chien / nom"), this);
    chercheNom_ = new QLineEdit(this);
    chercheNom_->setMaxLength(20);
    titulaire_ = new QLabel(this);
    race_ = button(QStringLiteral("Choisir une race ..."), QStringLiteral("LOOKUP.ICO"),
                   QStringLiteral("Sélectionner une race."), this);
    femelles_ = button(QStringLiteral("Femelles"), {}, QStringLiteral("Afficher les reproducteurs femelles."), this);
    males_ = button(QStringLiteral("Mâles"), {}, QStringLiteral("Afficher les reproducteurs mâles."), this);
    // Disabled as after chooseSex("F"), which disables the button of the sex chosen.
    femelles_->setEnabled(false);
    pere_ = button(QStringLiteral("Choisir un autre mâle .."), QStringLiteral("LOOKUP.ICO"),
                   QStringLiteral("Sélectionner un mâle."), this);
    pereNom_ = new QLabel(this);
    mere_ = button(QStringLiteral("Choisir une autre femelle  .."), QStringLiteral("LOOKUP.ICO"), {}, this);
    mereNom_ = new QLabel(this);
    chercheIdPrompt_ = new QLabel(this);
    chercheIdentification_ = new QLineEdit(this);
    chercheIdentification_->setMaxLength(30);
    // All the extra controls share one row; showTabControls leaves only those of the current tab
    // visible.
    for (QWidget *w : std::initializer_list<QWidget *>{chercheNomPrompt_, chercheNom_, titulaire_, race_, femelles_,
                                                       males_, pere_, pereNom_, mere_, mereNom_, chercheIdPrompt_,
                                                       chercheIdentification_})
        extra->addWidget(w);
    extra->addStretch();
    left->addLayout(extra);

    // The list draws the rows of animals_; count_ under it shows the record count that showDetails
    // writes.
    list_ = new ListWidget(*animals_, this);
    left->addWidget(list_, 1);
    count_ = new QLabel(this);
    left->addWidget(count_);

    // Columns of the animal list.
    auto text = [](const char *f) {
        const QString name = QString::fromUtf8(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(r.records[0].text(name)) : QVariant();
        };
    };
    std::vector<ListColumn> columns;
    columns.push_back({QStringLiteral("Id"),
                       [](const Row &r, int role) -> QVariant {
                           if (role == Qt::DisplayRole)
                               return QStringLiteral("%1").arg(r.records[0].integer("ID"), 6, 10, QChar(u'0'));
                           return {};
                       },
                       echantillon::id(), QStringLiteral("REP:Id"), field(d, "ID"), Qt::AlignRight | Qt::AlignVCenter});
    columns.push_back({QString(),
                       [](const Row &r, int role) -> QVariant {
                           // Sex shows only as an icon: F and M get their pictures, and any other
                           // value gets none.
                           if (role != Qt::DecorationRole)
                               return {};
                           const QString s = r.records[0].text("SEXE");
                           if (s == u"F")
                               return rt::icons::icon(QStringLiteral("~Femelle.bmp"));
                           if (s == u"M")
                               return rt::icons::icon(QStringLiteral("~Male.bmp"));
                           return {};
                       },
                       QString(), QStringLiteral("REP:Sexe"), field(d, "SEXE"), Qt::AlignLeft | Qt::AlignVCenter, true});
    columns.push_back({QStringLiteral("Nom"), text("NOM"), echantillon::nom(), QStringLiteral("REP:Nom"),
                       field(d, "NOM")});
    columns.push_back({QStringLiteral("Affixe"), text("AFFIXE"), echantillon::affixe(),
                       QStringLiteral("REP:Affixe"), field(d, "AFFIXE")});
    columns.push_back({QStringLiteral("Race"), text("RACE"), echantillon::race(),
                       QStringLiteral("REP:Race"), field(d, "RACE")});
    columns.push_back({QStringLiteral("Variété"), text("VARIETE"), echantillon::variete(),
                       QStringLiteral("REP:Variete"), field(d, "VARIETE"), Qt::AlignCenter});
    columns.push_back({QStringLiteral("Présent"),
                       [](const Row &r, int role) -> QVariant {
                           // Only presence code O shows the tick; every other code leaves the cell
                           // empty.
                           if (role == Qt::DecorationRole && r.records[0].text("PRESENTELEVAGE") == u"O")
                               return rt::icons::icon(QStringLiteral("~ok.ico"));
                           return {};
                       },
                       QString(), QStringLiteral("REP:PresentElevage"), field(d, "PRESENTELEVAGE"), Qt::AlignCenter,
                       true});
    columns.push_back({QStringLiteral("Date Naissance"),
                       [](const Row &r, int role) -> QVariant {
                           // Goes through dateText, so a birth date of 0 leaves the cell blank.
                           return role == Qt::DisplayRole ? QVariant(dateText(r.records[0].integer("DATENAISSANCE")))
                                                          : QVariant();
                       },
                       echantillon::date(), QStringLiteral("REP:DateNaissance"), field(d, "DATENAISSANCE"),
                       Qt::AlignRight | Qt::AlignVCenter});
    columns.push_back({QStringLiteral("N° Identification"), text("IDENTIFICATION_NUM"),
                       echantillon::identification(), QStringLiteral("REP:Identification_Num"),
                       field(d, "IDENTIFICATION_NUM")});
    columns.push_back({QStringLiteral("N° LOF / Dossier"), text("LOF_NUM"), echantillon::lof(),
                       QStringLiteral("REP:LOF_Num"), field(d, "LOF_NUM")});
    list_->setColumns(std::move(columns));

    // The hidden buttons that the events, the keys and the menu press.
    insert_ = button(QStringLiteral("Ajouter"), {}, QStringLiteral("Ajouter un nouveau reproducteur."), this);
    change_ = button(QStringLiteral("Modifier"), {}, QStringLiteral("Modifier le reproducteur sélectionné."), this);
    delete_ = button(QStringLiteral("Supprimer"), {}, QStringLiteral("Supprimer le reproducteur sélecetionné."), this);
    for (QPushButton *b : {insert_, change_, delete_})
        b->hide();
    // The list is given the three hidden buttons; its events, keys and menu press them, and each
    // click goes through action.
    list_->setButtons(insert_, change_, delete_);
    // The menu text is computed each time it is asked for, so Modifier and Supprimer are marked
    // with ~ while the list has no rows.
    list_->setMenu([this] { return menuText(); }, {insert_, change_, delete_});

    // The detail panels, one width whatever animal is highlighted.
    auto *panels = new QWidget(this);
    panels->setObjectName(QStringLiteral("details"));
    auto *right = new QVBoxLayout(panels);
    right->setContentsMargins(0, 0, 0, 0);
    // Each value label is stored in details_ under its field name. showDetails writes through the
    // same names, so every name it sets needs a label added here.
    auto addDetail = [this](QFormLayout *form, const QString &prompt, const QString &name) {
        auto *l = new QLabel(this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details_[name] = l;
        form->addRow(prompt, l);
    };
    auto *identity = new QGroupBox(this);
    auto *idForm = new QFormLayout(identity);
    addDetail(idForm, QString(), QStringLiteral("NOMCOMPLETINDIVIDU"));
    addDetail(idForm, QStringLiteral("Couleur :"), QStringLiteral("COULEUR"));
    addDetail(idForm, QStringLiteral("Texture Poil :"), QStringLiteral("POIL"));
    addDetail(idForm, QStringLiteral("Né(e) le :"), QStringLiteral("DATENAISSANCE"));
    addDetail(idForm, QStringLiteral("Décédé(e) le :"), QStringLiteral("DATEDECES"));
    addDetail(idForm, QStringLiteral("Poids :"), QStringLiteral("POIDS"));
    addDetail(idForm, QStringLiteral("Taille :"), QStringLiteral("TAILLE"));
    addDetail(idForm, QStringLiteral("Père :"), QStringLiteral("NOMCOMPLETPERE"));
    addDetail(idForm, QStringLiteral("Mère :"), QStringLiteral("NOMCOMPLETMERE"));
    addDetail(idForm, QStringLiteral("Cotation :"), QStringLiteral("COTATION"));
    pedigreeDb_ = button(QStringLiteral("PedigreeDataBase"), QStringLiteral("world_link.bmp"),
                         QStringLiteral("Ouvrir le site PedigreeDataBase à la page du reproducteur sélectionné."), this);
    // Starts disabled; showDetails enables it only when the animal has a link.
    pedigreeDb_->setEnabled(false);
    idForm->addRow(pedigreeDb_);
    right->addWidget(identity);

    auto *controls = new QGroupBox(this);
    auto *ctlForm = new QFormLayout(controls);
    ctlForm->addRow(new QLabel(QStringLiteral("Contrôles occulaires :"), this));
    addDetail(ctlForm, QStringLiteral("Date :"), QStringLiteral("OCCULAIRESDATE"));
    addDetail(ctlForm, QStringLiteral("Résultat :"), QStringLiteral("OCCULAIRERESULT"));
    ctlForm->addRow(new QLabel(QStringLiteral("Contrôles des hanches :"), this));
    addDetail(ctlForm, QStringLiteral("Date :"), QStringLiteral("HANCHESDATE"));
    addDetail(ctlForm, QStringLiteral("Résultat :"), QStringLiteral("HANCHESRESULT"));
    ctlForm->addRow(new QLabel(QStringLiteral("Contrôles des coudes :"), this));
    addDetail(ctlForm, QStringLiteral("Date :"), QStringLiteral("COUDESDATE"));
    addDetail(ctlForm, QStringLiteral("Résultat :"), QStringLiteral("COUDESRESULT"));
    addDetail(ctlForm, QStringLiteral("Date prochaines chaleurs  :"), QStringLiteral("DATEPROCHAINESCHALEURS"));
    right->addWidget(controls);

    auto *ident = new QGroupBox(this);
    auto *identForm = new QFormLayout(ident);
    addDetail(identForm, QStringLiteral("N° Identification :"), QStringLiteral("IDENTIFICATION_NUM"));
    addDetail(identForm, QStringLiteral("N°. LOF / Dossier :"), QStringLiteral("LOF_NUM"));
    addDetail(identForm, QStringLiteral("N°. Ident.  ADN :"), QStringLiteral("IDENTIFICATION_ADN"));
    addDetail(identForm, QStringLiteral("N°. Ident.  P.O :"), QStringLiteral("IDENT_PO"));
    auto *presence = new QGroupBox(QStringLiteral("[ Présent à l'élevage ]"), this);
    auto *presenceRow = new QHBoxLayout(presence);
    // One radio per presence code, in this order. showDetails checks the one whose text equals the
    // animal's code.
    for (const char *v : {"O", "N", "E", "X", "I", "R"}) {
        auto *r = new QRadioButton(QString::fromUtf8(v), presence);
        r->setAttribute(Qt::WA_TransparentForMouseEvents); // shows the code, changes nothing
        r->setFocusPolicy(Qt::NoFocus);
        presence_.push_back(r);
        presenceRow->addWidget(r);
    }
    identForm->addRow(presence);
    // The owners list draws owners_, which takeOwners limits to the highlighted animal.
    ownersList_ = new ListWidget(*owners_, this);
    ownersList_->setBanded(false);
    ownersList_->setKeysActive(false);
    const auto &rp = common::REPROD_PROP();
    const auto &ti = common::TIERS();
    std::vector<ListColumn> ownerColumns;
    ownerColumns.push_back({QString(),
                            [](const Row &r, int role) -> QVariant {
                                // The mark shows only for an owner whose ACTUEL is "1"; the
                                // foreground colour applies to this column in every row.
                                if (role == Qt::DecorationRole && r.records[0].text("ACTUEL") == u"1")
                                    return rt::icons::icon(QStringLiteral("~Mark.ico"));
                                if (role == Qt::ForegroundRole)
                                    return QColor(215, 215, 255);
                                return {};
                            },
                            QString(), QStringLiteral("RPT:Actuel"), field(rp, "ACTUEL"), Qt::AlignCenter, true});
    ownerColumns.push_back({QString(),
                            [](const Row &r, int role) -> QVariant {
                                // Civility is cut to its first 10 characters.
                                return role == Qt::DisplayRole ? QVariant(r.records[1].text("CIVILITE").left(10))
                                                               : QVariant();
                            },
                            QStringLiteral("Monsieur"), QStringLiteral("TIE:Civilite"), field(ti, "CIVILITE", 1)});
    ownerColumns.push_back({QStringLiteral("Prénom"),
                            [](const Row &r, int role) -> QVariant {
                                return role == Qt::DisplayRole ? QVariant(r.records[1].text("PRENOM")) : QVariant();
                            },
                            QStringLiteral("Jean-Marie"), QStringLiteral("TIE:Prenom"), field(ti, "PRENOM", 1)});
    ownerColumns.push_back({QStringLiteral("Nom"),
                            [](const Row &r, int role) -> QVariant {
                                return role == Qt::DisplayRole ? QVariant(r.records[1].text("NOM")) : QVariant();
                            },
                            QStringLiteral("Delacroix"), QStringLiteral("TIE:Nom"), field(ti, "NOM", 1)});
    ownersList_->setColumns(std::move(ownerColumns));
    identForm->addRow(new QLabel(QStringLiteral("Propriétaire(s) :"), ident));
    identForm->addRow(ownersList_);
    right->addWidget(ident);

    auto *photoPanel = new QGroupBox(this);
    auto *photoRow = new QHBoxLayout(photoPanel);
    auto *photoButtonGrid = new QGridLayout;
    // A flat button holds the photo label as a child scaled to 120 by 90; clicking it opens the
    // photo enlarged.
    photoArea_ = new QPushButton(photoPanel);
    photoArea_->setFlat(true);
    photo_ = new QLabel(photoArea_);
    photo_->setScaledContents(true);
    photoArea_->setFixedSize(120, 90);
    photo_->setGeometry(0, 0, 120, 90);
    // Its room kept while no photo shows, so a photo widens nothing.
    rt::win::keepRoomWhenHidden(photoArea_);
    photoArea_->hide();
    photoRow->addWidget(photoArea_);
    struct PhotoButton {
        const char *text, *picture, *tip, *procedure;
    };
    const PhotoButton photoButtons[] = {
        {"Pédigree", "chart_organisationR.jpg", "Calculer et afficher le pédigrée du reproducteur sélectionné.",
         "Pedigree_Reproducteurs"},
        {"Descendance", "chart_organisationL.jpg", "Calculer et afficher la descendance du reproducteur sélectionné.",
         "Descendants"},
        {"Bilan HD / ED", "chart_pie.jpg", "", "Bilan_HD_ED"},
        {"Lignée / mâles", "chart_up_color.jpg", "Calculer et afficher le tableau d'ascendance par les mâles.",
         "AscendantsM"},
        {"Saillies", "heart.jpg", "", "Liste_Saillies"},
    };
    // Bilan_HD_ED goes through bilanHdEd, which passes the animal's id; the others go through
    // callProcedure with no request.
    for (const PhotoButton &p : photoButtons) {
        QPushButton *b = button(QString::fromUtf8(p.text), QString::fromUtf8(p.picture), QString::fromUtf8(p.tip), this);
        const QString procedure = QString::fromUtf8(p.procedure);
        connect(b, &QPushButton::clicked, this, [this, procedure] {
            if (procedure == u"Bilan_HD_ED")
                ctx_.spawn(bilanHdEd());
            else
                ctx_.spawn(callProcedure(procedure, rt::request::None));
        });
        // Buttons fill a two-column grid in order: button n goes to row n/2, column n%2, so the
        // fifth (n = 4) lands at row 2, column 0.
        const int n = int(photoButtons_.size());
        photoButtons_.push_back(b);
        photoButtonGrid->addWidget(b, n / 2, n % 2);
    }
    photoRow->addLayout(photoButtonGrid);
    right->addWidget(photoPanel);
    right->addStretch();
    // Every value label goes to holdDetailsWidth, which keeps the panels' width whatever animal is
    // highlighted.
    QList<QLabel *> values;
    for (const auto &[name, label] : details_)
        values.push_back(label);
    main->addWidget(rt::win::holdDetailsWidth(panels, values, 24), 0);

    // Signals.
    connect(tabs_, &QTabBar::currentChanged, this, &ListeReproducteurs::tabChanged);
    // A new highlight refreshes without forcing, so takeTab reads again only when the tab or its
    // chosen value changed.
    connect(list_, &ListWidget::selectionChanged, this, [this] { refresh(false); });
    // Sorting one list clears the other's sort. A new animal order forces a full refresh; clearing
    // it only resyncs the owners.
    connect(list_, &ListWidget::orderChanged, this, [this] {
        owners_->clearSort();
        ownersList_->sync();
        refresh(true);
    });
    connect(list_, &ListWidget::orderCleared, this, [this] {
        owners_->clearSort();
        ownersList_->sync();
    });
    connect(ownersList_, &ListWidget::orderChanged, this, [this] {
        animals_->clearSort();
        refresh(true);
    });
    // A page-size change posts a Refresh event rather than refreshing at once.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(ownersList_, &ListWidget::selectionChanged, this, [this] { showDetails(); });
    connect(insert_, &QPushButton::clicked, this, [this] { action(rt::request::Insert); });
    connect(change_, &QPushButton::clicked, this, [this] { action(rt::request::Change); });
    connect(delete_, &QPushButton::clicked, this, [this] { action(rt::request::Delete); });
    connect(femelles_, &QPushButton::clicked, this, [this] { chooseSex(QStringLiteral("F")); });
    connect(males_, &QPushButton::clicked, this, [this] { chooseSex(QStringLiteral("M")); });
    connect(race_, &QPushButton::clicked, this, [this] { ctx_.spawn(callProcedure(QStringLiteral("Liste_Races"), rt::request::Select)); });
    connect(pere_, &QPushButton::clicked, this, [this] { ctx_.spawn(chooseParent(true)); });
    connect(mere_, &QPushButton::clicked, this, [this] { ctx_.spawn(chooseParent(false)); });
    connect(chercheNom_, &QLineEdit::editingFinished, this, [this] { searchAccepted(chercheNom_); });
    connect(chercheIdentification_, &QLineEdit::editingFinished, this,
            [this] { searchAccepted(chercheIdentification_); });
    connect(pedigreeDb_, &QPushButton::clicked, this, [this] {
        // The highlighted animal is reread first, so the link opened is its current one, trimmed
        // of trailing blanks.
        animals_->rereadHighlighted();
        common::URLHANDLER(this, rt::db::trimRight(animals_->table().text("LIENDATABASE")));
    });
    connect(photoArea_, &QPushButton::clicked, this, [this] {
        common::Agrandissement(QStringLiteral(".\\Photos\\") + rt::db::trimRight(animals_->table().text("PHOTO")), this);
    });
    // Only the current tab's controls stay visible before the window is sized.
    showTabControls();
    // Wide enough for every column of the list beside the panels, high
    // enough for the panels (the placement keeps it on the screen, where
    // the panels scroll when they must).
    rt::win::fitToContents(this, std::max(700, panels->sizeHint().height() + 2 * main->contentsMargins().top()));
}

// The two rows states: with rows all three entries as they are, without rows Modifier and
// Supprimer marked with ~.
QString ListeReproducteurs::menuText() const
{
    return animals_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer")
                               : QStringLiteral("Ajouter|~Modifier|~Supprimer");
}

// --- The tabs --------------------------------------------------------------------

Browser::Setup ListeReproducteurs::setupFor(int tab) const
{
    // Builds a tab's browser setup from the values in force: the key to read by, an optional row
    // condition, a range value for the key, stop marks and a search field. Tous, Producteurs,
    // Identification and Lof set no condition and browse the whole table.
    const auto &d = common::REPRODUCTEURS();
    Browser::Setup s;
    auto key = [&](const char *name) { s.key = d.keyIndex(QString::fromUtf8(name)); };
    // The range is a key value: range sets its text member, rangeId its integer member.
    auto range = [&](const QString &text) {
        rt::db::Record::Value v;
        v.s = text;
        s.range = v;
    };
    auto rangeId = [&](qint64 id) {
        rt::db::Record::Value v;
        v.i = id;
        s.range = v;
    };
    const FieldRef presence = field(d, "PRESENTELEVAGE");
    const SearchDesc byName{SearchKind::Text, field(d, "NOM")};
    switch (tab) {
    case Presents:
        key("KEY_NOM_AFFIXE");
        // Presents takes codes O and R, with exact case.
        s.condition = Cond::equal(presence, "O", Case::Exact) || Cond::equal(presence, "R", Case::Exact);
        s.search = byName;
        break;
    case Absents:
        key("KEY_NOM_AFFIXE");
        s.condition = Cond::equal(presence, "N", Case::Exact);
        s.search = byName;
        break;
    case Exterieurs:
        key("KEY_PRESELEV_NOM");
        // presenceValue_ is set to E each time the tab is entered. Unlike Presents and Absents,
        // this comparison gives no case rule.
        s.condition = Cond::equal(presence, presenceValue_);
        range(presenceValue_);
        s.search = byName;
        break;
    case Tous:
        key("KEY_NOM");
        s.stops = {StopsKind::Text, field(d, "NOM"), 40};
        s.search = byName;
        break;
    case NesElevage:
        key("KEY_NOM_AFFIXE");
        s.condition = Cond::equal(field(d, "AFFIXE"), common::TITULAIRE_AFFIXE);
        s.stops = {StopsKind::Text, field(d, "NOM"), 40};
        s.search = byName;
        break;
    case Races:
        key("KEY_RACE");
        s.condition = Cond::equal(field(d, "RACE"), breedInForce_);
        range(breedInForce_);
        s.stops = {StopsKind::Text, field(d, "RACE"), 30};
        break;
    case Sexe:
        key("KEY_SEXE");
        s.condition = Cond::equal(field(d, "SEXE"), sexInForce_);
        range(sexInForce_);
        s.stops = {StopsKind::Text, field(d, "NOM"), 40};
        // Sexe searches by stepping on the name rather than by text.
        s.search = {SearchKind::Step, field(d, "NOM")};
        break;
    case Producteurs:
        key("KEY_PRODUCTEUR");
        s.stops = {StopsKind::Number, field(d, "PRODUCTEURID")};
        break;
    case Pere:
        key("KEY_PEREID");
        s.condition = Cond::equal(field(d, "PEREID"), sireInForce_);
        rangeId(sireInForce_);
        s.stops = {StopsKind::Number, field(d, "PEREID")};
        break;
    case Mere:
        key("KEY_MEREID");
        s.condition = Cond::equal(field(d, "MEREID"), damInForce_);
        rangeId(damInForce_);
        s.stops = {StopsKind::Number, field(d, "MEREID")};
        break;
    case Identification:
        key("KEY_IDENTIFICATIONNUM");
        s.search = {SearchKind::Text, field(d, "IDENTIFICATION_NUM")};
        break;
    case Lof:
        key("KEY_LOF");
        s.stops = {StopsKind::Text, field(d, "LOF_NUM"), 30};
        s.search = {SearchKind::Text, field(d, "LOF_NUM")};
        break;
    // An unknown tab gives an empty setup.
    default:
        break;
    }
    return s;
}

void ListeReproducteurs::showTabControls()
{
    const int tab = tabs_->currentIndex();
    chercheNomPrompt_->setVisible(tab == Tous);
    chercheNom_->setVisible(tab == Tous);
    titulaire_->setVisible(tab == NesElevage);
    // The titular affix text is written on every call, whatever the tab.
    titulaire_->setText(common::TITULAIRE_AFFIXE);
    race_->setVisible(tab == Races);
    femelles_->setVisible(tab == Sexe);
    males_->setVisible(tab == Sexe);
    pere_->setVisible(tab == Pere);
    pereNom_->setVisible(tab == Pere);
    mere_->setVisible(tab == Mere);
    mereNom_->setVisible(tab == Mere);
    chercheIdPrompt_->setVisible(tab == Identification || tab == Lof);
    chercheIdentification_->setVisible(tab == Identification || tab == Lof);
    // The shared search box changes only its prompt: LOF on the Lof tab, the chip number
    // otherwise.
    chercheIdPrompt_->setText(tab == Lof ? QStringLiteral("Chercher un chien / LOF :")
                                         : QStringLiteral("Chercher un chien / Puce :"));
}

void ListeReproducteurs::tabChanged(int tab)
{
    // Entering Exterieurs resets the presence to E. The search boxes are emptied on entering their
    // tab, before refresh rebuilds the browser.
    if (tab == Exterieurs)
        presenceValue_ = QStringLiteral("E");
    if (tab == Tous)
        chercheNom_->clear();
    if (tab == Identification || tab == Lof)
        chercheIdentification_->clear();
    showTabControls();
    refresh(false);
}

void ListeReproducteurs::takeTab(bool forced)
{
    Table &rep = animals_->table();
    const int tab = tabs_->currentIndex();
    // browsedTab_ is the tab whose setup the browser holds, so a changed index means a new setup
    // is due.
    const bool tabChanged = tab != browsedTab_;
    if (tabChanged) {
        // The sire or dam of the tab is its own: taken on entering it from
        // the highlighted animal, kept until the picker chooses another.
        if (tab == Pere)
            sireId_ = qint32(rep.integer("PEREID"));
        if (tab == Mere)
            damId_ = qint32(rep.integer("MEREID"));
        // The breed is read from the RACES buffer on entering the tab, so it is whatever that
        // buffer holds at that moment.
        if (tab == Races)
            breed_ = tableOf(ctx_, common::RACES()).text("LIBELLE");
    }
    // A range change counts only on the same tab, when the chosen value differs from the one in
    // force. On Sexe with F in force, clicking Mâles sets choixSexe_ to M, so rangeChanged is true
    // and the read starts from the top.
    const bool rangeChanged = !tabChanged && ((tab == Races && breed_ != breedInForce_) ||
                                              (tab == Sexe && choixSexe_ != sexInForce_) ||
                                              (tab == Pere && sireId_ != sireInForce_) ||
                                              (tab == Mere && damId_ != damInForce_));
    // Nothing is read again unless the tab or its range changed, the refresh is forced, or the
    // browser reports a put-off read.
    if (!(tabChanged || rangeChanged || forced || animals_->readPutOff()))
        return;
    // The four chosen values are put in force together, whatever the tab.
    breedInForce_ = breed_;
    sexInForce_ = choixSexe_;
    sireInForce_ = sireId_;
    damInForce_ = damId_;
    // Skipped on an empty list, where there is no highlighted row to reread.
    if (animals_->hasRows())
        animals_->rereadHighlighted();
    if (tabChanged) {
        animals_->clearSearch();
        const QString searchField = tab == Identification ? QStringLiteral("IDENTIFICATION_NUM")
                                    : tab == Lof          ? QStringLiteral("LOF_NUM")
                                                          : QStringLiteral("NOM");
        // The search field is blanked in the buffer for the tabs that search by text; the five
        // range tabs keep the reread record as it is.
        if (tab != Sexe && tab != Producteurs && tab != Pere && tab != Mere && tab != Races)
            rep.setText(searchField, QString());
    }
    animals_->setSetup(setupFor(tab));
    browsedTab_ = tab;
    // Only the first read or a range change starts at the top; a new tab or a forced reread starts
    // with Search.
    const bool fromTop = firstRead_ || (rangeChanged && !tabChanged);
    firstRead_ = false;
    animals_->reset(fromTop ? Browser::Start::Top : Browser::Start::Search);
}

void ListeReproducteurs::takeOwners(bool forced)
{
    const qint32 id = qint32(animals_->table().integer("ID"));
    // Same animal and no force: the owners already shown stay.
    if (id == ownersOf_ && !forced)
        return;
    ownersOf_ = id;
    const auto &rp = common::REPROD_PROP();
    Browser::Setup s;
    s.key = rp.keyIndex("KEY_REPRODUCTEURID");
    // Owners are read by KEY_REPRODUCTEURID, starting at the animal's id and kept to rows whose
    // IDCHIEN equals it.
    s.condition = Cond::equal(field(rp, "IDCHIEN"), id);
    rt::db::Record::Value v;
    v.i = id;
    s.range = v;
    owners_->setSetup(s);
    owners_->reset(Browser::Start::Top);
    // The owner count goes into NBPROP.
    NBPROP = owners_->count();
    ownersList_->sync();
}

void ListeReproducteurs::refresh(bool forced)
{
    // failed_ is checked again after takeTab, whose read may fail, so no sync, owners read or
    // detail fill follows a failed read.
    if (failed_)
        return;
    takeTab(forced);
    if (failed_)
        return;
    list_->sync();
    takeOwners(forced);
    showDetails();
}

void ListeReproducteurs::showDetails()
{
    // Every value comes from the animals table's current record, the highlighted animal after the
    // browser's reads.
    const Table &rep = animals_->table();
    const rt::db::Record &r = rep.record();
    auto set = [this](const char *name, const QString &text) { details_[QString::fromUtf8(name)]->setText(text); };
    set("NOMCOMPLETINDIVIDU", common::NOMCOMPLET(r.text("NOM"), r.text("AFFIXE"), r.text("AFFIXEPLACE"), 80).trimmed());
    for (const char *f : {"COULEUR", "POIL", "COTATION", "OCCULAIRERESULT", "HANCHESRESULT", "COUDESRESULT",
                          "IDENTIFICATION_NUM", "LOF_NUM", "IDENTIFICATION_ADN", "IDENT_PO"})
        set(f, r.text(QString::fromUtf8(f)));
    for (const char *f : {"DATENAISSANCE", "DATEDECES", "OCCULAIRESDATE", "HANCHESDATE", "COUDESDATE",
                          "DATEPROCHAINESCHALEURS"})
        set(f, dateText(r.integer(QString::fromUtf8(f))));
    set("POIDS", decimalText(r, QStringLiteral("POIDS")));
    set("TAILLE", decimalText(r, QStringLiteral("TAILLE")));
    // The parents' full names: an id that names nobody (or 0) leaves the name empty.
    auto parent = [this](const rt::db::TableDecl &alias, qint64 id) {
        Table &t = tableOf(ctx_, alias);
        // The alias buffer is cleared before the look-up and again on a miss, so no part of an
        // earlier record is left in it. An id of 0 is never looked up.
        t.record().clear();
        t.setInteger("ID", id);
        if (id == 0 || t.get("KEY_ID") != 0) {
            t.record().clear();
            return QString();
        }
        return common::NOMCOMPLET(t.text("NOM"), t.text("AFFIXE"), t.text("AFFIXEPLACE"), 60).trimmed();
    };
    const QString pere = parent(common::REPROD_ALIAS_PERE(), r.integer("PEREID"));
    const QString mere = parent(common::REPROD_ALIAS_MERE(), r.integer("MEREID"));
    set("NOMCOMPLETPERE", pere);
    set("NOMCOMPLETMERE", mere);
    // The tab labels show the chosen sire and dam, sireId_ and damId_, not the parents of the
    // highlighted animal.
    pereNom_->setText(parent(common::REPROD_ALIAS_PERE(), sireId_));
    mereNom_->setText(parent(common::REPROD_ALIAS_MERE(), damId_));
    const QString code = r.text("PRESENTELEVAGE");
    for (QRadioButton *b : presence_) {
        // Exclusivity is switched off while checking, because an exclusive group cannot uncheck
        // its checked button. With it off, a code that matches no button leaves all six unchecked.
        b->setAutoExclusive(false);
        b->setChecked(b->text() == code);
        b->setAutoExclusive(true);
    }
    pedigreeDb_->setEnabled(!rt::db::trimRight(r.text("LIENDATABASE")).isEmpty());
    const QString photo = rt::db::trimRight(r.text("PHOTO"));
    QPixmap picture;
    // Only a plain file name is loaded from the Photos folder; any other name leaves the pixmap
    // empty, though the area still shows for any non-empty name.
    if (!photo.isEmpty() && rt::paths::isPlainFileName(photo))
        picture.load(rt::paths::resolve(QStringLiteral("Photos\\") + photo));
    photo_->setPixmap(picture);
    photoArea_->setVisible(!photo.isEmpty());

    const bool rows = animals_->hasRows();
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    const int tab = tabs_->currentIndex();
    // The search boxes echo the browser's search text after each read.
    if (tab == Tous)
        chercheNom_->setText(animals_->searchText());
    if (tab == Identification || tab == Lof)
        chercheIdentification_->setText(animals_->searchText());
    chercheNom_->setEnabled(rows);
    chercheIdentification_->setEnabled(rows);
    // The count is padded to six digits: 125 rows show as 000125 enregistrement(s).
    count_->setText(QStringLiteral("%1 enregistrement(s)").arg(animals_->count(), 6, 10, QChar(u'0')));
}

void ListeReproducteurs::chooseSex(const QString &sex)
{
    // Rereads the highlighted animal so that refresh starts from its current record; the chosen
    // sex's button is then disabled, the other enabled.
    animals_->rereadHighlighted();
    choixSexe_ = sex;
    femelles_->setEnabled(sex != u"F");
    males_->setEnabled(sex != u"M");
    refresh(false);
}

void ListeReproducteurs::searchAccepted(QLineEdit *field)
{
    // editingFinished fires on Return and on focus loss; the modified flag skips unchanged text,
    // such as tabbing out without typing, and clearing it stops a second run on the same text.
    if (!field->isModified())
        return;
    field->setModified(false);
    animals_->acceptSearch(field->text());
    list_->sync();
    list_->setFocus();
    refresh(false);
}

// --- Actions ---------------------------------------------------------------------

void ListeReproducteurs::action(int request)
{
    // busy_ is set while the form is open, so a second press is ignored. Delete goes through
    // deleteAnimal for the register check first.
    if (busy_)
        return;
    ctx_.spawn(request == rt::request::Delete ? deleteAnimal() : callForm(request));
}

// The animal form with the navigation loop: the form may ask for the next,
// previous, first or last animal of the list, or for a new one.
rt::Task<> ListeReproducteurs::callForm(int request)
{
    Table &rep = animals_->table();
    // Change and delete need a highlighted animal; insert goes on with an empty list.
    if (request != rt::request::Insert && !animals_->hasRows())
        co_return;
    busy_ = true;
    auto clearForInsert = [&rep] {
        rep.record().clear();
        rep.record().clearMemos();
    };
    // A new animal is preset with the tab's value in force: on Pere, for instance, PEREID is set
    // to sireInForce_.
    if (request == rt::request::Insert) {
        clearForInsert();
        const int tab = tabs_->currentIndex();
        if (tab == Exterieurs)
            rep.setText("PRESENTELEVAGE", presenceValue_);
        if (tab == Races)
            rep.setText("RACE", breedInForce_);
        if (tab == Sexe)
            rep.setText("SEXE", sexInForce_);
        if (tab == Pere)
            rep.setInteger("PEREID", sireInForce_);
        if (tab == Mere)
            rep.setInteger("MEREID", damInForce_);
    } else {
        animals_->rereadHighlighted();
    }
    // The form runs with a navigator over the animals browser and list, so it can move to other
    // animals while open.
    const int response = co_await rt::form::callWithNavigation(
        ctx_, request, [](rt::Context &c) { return MAJ_Reproducteurs(c); }, navigatorOf(*animals_, list_));
    busy_ = false;
    // Only a completed insert or change counts as saved; a delete or a cancel reads the page
    // around the old place instead.
    afterForm(response == rt::response::Completed && request != rt::request::Delete);
}

void ListeReproducteurs::afterForm(bool onSaved)
{
    // The global request is reset even when an earlier read has failed.
    ctx_.GLOBALREQUEST = rt::request::None;
    if (failed_)
        return;
    if (onSaved)
        animals_->readPage(Browser::Start::Search); // on the animal as saved
    else
        animals_->readPage(Browser::Start::Around);
    // The recount comes before the reselect and the forced refresh, so the count and panels match
    // the page just read.
    animals_->recount();
    animals_->select(animals_->highlighted());
    list_->setFocus();
    refresh(true);
}

// An animal with an entry in the register leaves the stock through the
// register; the list refuses to delete it.
rt::Task<> ListeReproducteurs::deleteAnimal()
{
    // On an empty list there is nothing to check or delete.
    if (!animals_->hasRows())
        co_return;
    animals_->rereadHighlighted();
    const qint64 id = animals_->table().integer("ID");
    // On a register hit the delete stops here, before callForm, so busy_ is never set.
    if (hasRegisterEntry(id)) {
        rt::msg::Box box;
        box.text = QStringLiteral("Veuilez passer par le livre E/S pour sortir ce reproducteur de la liste des Présents");
        rt::msg::show(box, this);
        co_return;
    }
    co_await callForm(rt::request::Delete);
}

bool ListeReproducteurs::hasRegisterEntry(qint64 id) { return entreeRegistre(ctx_, id, this); }

// The register is opened for the look-up and closed again.
bool entreeRegistre(rt::Context &ctx, qint64 id, QWidget *parent)
{
    // inUse holds the register open only for the length of this call.
    Table &les = tableOf(ctx, common::LIVREES());
    rt::db::TablesInUse inUse({&les}, openTable);
    les.record().clear();
    les.setInteger("IDCHIEN", id);
    // setFromBuffer places the table by KEY_IDCHIEN from the id in the buffer; next then reads the
    // first record from there. kNotAvailable means no record follows, so no entry.
    int rc = les.setFromBuffer("KEY_IDCHIEN");
    if (rc == 0) {
        les.record().clear();
        rc = les.next();
    }
    if (rc == rt::db::kNotAvailable)
        return false;
    if (rc != 0) {
        // The register cannot be read: the delete is refused rather than
        // risked, and the program goes on.
        rt::msg::Box box;
        box.text = les.error().text + QStringLiteral(" Set ") + common::LIVREES().diskName();
        box.icon = rt::msg::Icon::Hand;
        rt::msg::show(box, parent);
        return true;
    }
    // The record read may belong to a later id in key order, so the ids are compared: looking for
    // 12 and reading a record with IDCHIEN 15 gives false.
    return les.integer("IDCHIEN") == id;
}

rt::Task<> ListeReproducteurs::callProcedure(QString name, int request)
{
    animals_->rereadHighlighted();
    // The request goes into the global before the call and is reset after it; the response is
    // cleared so the called procedure starts from None.
    ctx_.GLOBALREQUEST = request;
    ctx_.GLOBALRESPONSE = rt::response::None;
    // The matings list is called directly with the animal's id and trimmed sex; every other name
    // goes through the common caller.
    if (name == u"Liste_Saillies")
        co_await reproduction::Liste_Saillies(ctx_, qint32(animals_->table().integer("ID")),
                                              animals_->table().text("SEXE").trimmed());
    else
        co_await common::callProcedure(ctx_, name);
    ctx_.GLOBALREQUEST = rt::request::None;
    // Whatever its outcome, the breed list leaves a breed in its buffer (the
    // one chosen, or the one highlighted when it was closed): the tab follows it.
    if (name == u"Liste_Races")
        breed_ = tableOf(ctx_, common::RACES()).text("LIBELLE");
    // The windows that may change the stock: the list shows it as it is now.
    const bool changesStock = name == u"Descendants" || name == u"AscendantsM" || name == u"Liste_Saillies";
    // Only the three stock-changing windows force a reread; the others refresh without forcing,
    // which still takes a new breed from Liste_Races on the Races tab.
    refresh(changesStock);
}

rt::Task<> ListeReproducteurs::chooseParent(bool sire)
{
    animals_->rereadHighlighted();
    const auto &alias = sire ? common::REPROD_ALIAS_PERE() : common::REPROD_ALIAS_MERE();
    const Cond sex = Cond::equal(field(alias, "SEXE"), sire ? "M" : "F");
    // The selector is limited to the parent's sex, M for a sire and F for a dam.
    const int r = sire ? co_await Select_Pere(ctx_, sex) : co_await Select_Mere(ctx_, sex);
    // Only a completed choice replaces the chosen parent, read from the alias buffer; the refresh
    // then puts it in force on the Pere or Mere tab as a range change.
    if (r == rt::response::Completed)
        (sire ? sireId_ : damId_) = qint32(tableOf(ctx_, alias).integer("ID"));
    refresh(false);
}

rt::Task<> ListeReproducteurs::bilanHdEd()
{
    // Rereads the highlighted animal so that the id passed is its current one.
    animals_->rereadHighlighted();
    co_await Bilan_HD_ED(ctx_, qint32(animals_->table().integer("ID")));
}

void ListeReproducteurs::readFailed(const QString &viewName)
{
    // The warning names the failing view, and readFailedOnce limits it to one report.
    readFailedOnce([&viewName] { common::STANDARDWARNING(35, viewName); });
}

// --- Events ----------------------------------------------------------------------

// The first fill, on the last page: the tab's panels follow the row now
// highlighted.
void ListeReproducteurs::afterFirstScroll()
{
    // A plain refresh: takeTab reads again only if the tab or its chosen value changed.
    refresh(false);
}

void ListeReproducteurs::changeEvent(QEvent *e)
{
    // The base handler runs first. A forced refresh on activation comes only once the window is
    // open and its first read is done.
    QWidget::changeEvent(e);
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && !firstRead_))
        refresh(true);
}

void ListeReproducteurs::closeEvent(QCloseEvent *e)
{
    // Closing goes through the common list routine with this procedure name and kListClosed.
    common::listClosing(*this, ctx_, *animals_, QStringLiteral("Affiche_Reproducteurs"), kListClosed, e);
}

} // namespace kennel
