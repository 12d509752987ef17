/*
 * Shows the puppies list. A tab bar picks the key, the filter and the search of a Browser over
 * CHIOTS, a ListWidget draws its rows, and a side panel shows the highlighted puppy's details,
 * photo and buttons. Tab, selection and order changes all lead to refresh, where takeTab rebuilds
 * the Browser's setup only when the tab, the value in force or a forced read calls for it. refresh
 * then loads the parent buffers and redraws the details. Actions run as spawned tasks that set
 * busy_ while another procedure runs, and the handlers ignore clicks meanwhile.
 */
#include "kennel/puppies/affiche_chiots.h"

#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "common/zoom_window.h"
#include "kennel/pedigree/pedigree_fenetres.h"
#include "kennel/puppies/livret.h"
#include "kennel/stock/affiche_reproducteurs.h"
#include "kennel/stock/bilan_hd_ed_window.h"
#include "kennel/stock/echantillons.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/form/vcr.h"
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
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kennel {

using rt::db::Table;
using namespace rt::list;

namespace {

// Handed to listClosing when the window closes.
constexpr int kListClosed = 1217;

void openTable(Table &t) { common::CheckOpen(t, 1); }

// The buffer the context's TableSet holds for that declaration; takeTab, loadParents and
// showDetails all read these shared buffers.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// Day 0 means no date and shows blank; any other day is formatted with the picture @d6.
QString dateText(qint64 day) { return day ? rt::picture::formatDate(std::int32_t(day), u"@d6") : QString(); }

// A caption's position is the tab index that setupFor and showDetails compare with DateNaissance
// to Client, so this order must match those constants.
const char *const kTabs[] = {"Date Naissance", "Disponibles", "Sortis", "Réservés", "ID. Chaleurs", "Noms",
                             "Sexe", "Race", "N°. Identification", "Père", "Mere", "Client"};

QPushButton *makeButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    return b;
}

// Reads the record of `alias` with id `id` into its buffer; none (or 0):
// the buffer cleared.
void readById(Table &t, qint64 id)
{
    // The first clear makes the keyed get start from an empty record holding only the ID. The
    // second clear, after id 0 or a failed get, leaves an empty buffer, never a stale record and
    // never the ID that was asked for.
    t.record().clear();
    t.record().clearMemos();
    t.setInteger("ID", id);
    // Short-circuit: id 0 never reaches the key read.
    if (id == 0 || t.get("KEY_ID") != 0) {
        t.record().clear();
        t.record().clearMemos();
    }
}

} // namespace

rt::Task<> Affiche_Chiots(rt::Context &ctx)
{
    return common::runListProcedure<ListeChiots>(ctx, QStringLiteral("Affiche_Chiots"));
}
ZK_PROCEDURE(Affiche_Chiots);

ListeChiots::ListeChiots(rt::Context &ctx) : ctx_(ctx)
{
    using namespace common;
    // The nine tables are opened together for the window's life. CHIOTS drives the list; RACES and
    // the sire, dam and TIERS aliases supply the values in force for the tabs Race, Père, Mere and
    // Client.
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&tableOf(ctx, CHIOTS()), &tableOf(ctx, REPROD_ALIAS_PERE()),
                                       &tableOf(ctx, REPROD_ALIAS_MERE()), &tableOf(ctx, TIERS()),
                                       &tableOf(ctx, TIERS_ALIAS_PRODUCTEUR()), &tableOf(ctx, CHALEURS()),
                                       &tableOf(ctx, COULEURS()), &tableOf(ctx, POILS()), &tableOf(ctx, RACES())},
        openTable);
    puppies_ = std::make_unique<Browser>(tableOf(ctx, CHIOTS()));
    // A read failure goes through readFailed; any other failure kind gives warning 36.
    puppies_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed();
        else
            common::STANDARDWARNING(36);
    };
    build();
    // Called after build(), since list_ and the buttons exist only from then.
    setParts({puppies_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
}

ListeChiots::~ListeChiots() = default;

QPushButton *ListeChiots::buttonNamed(const QString &caption) const
{
    // Returns nullptr for an unknown caption, where the at() calls inside this class throw
    // instead.
    auto it = buttons_.find(caption);
    return it == buttons_.end() ? nullptr : it->second;
}

QLabel *ListeChiots::detail(const QString &name) const
{
    auto it = details_.find(name);
    return it == details_.end() ? nullptr : it->second;
}

QWidget *ListeChiots::photoArea() const { return photoArea_; }

// Builds the whole window: tabs, per-tab pickers, list and columns, count, action buttons and the
// details panel, then connects every signal. Buttons are registered in buttons_ by their caption,
// so every caption string used in on() and showDetails must match a caption given here exactly.
void ListeChiots::build()
{
    const auto &d = common::CHIOTS();
    setWindowTitle(QStringLiteral("Liste des chiots"));
    setWindowIcon(rt::icons::icon(QStringLiteral("application_form.ico")));
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);

    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    // With the Ignored horizontal policy, the twelve tabs scroll instead of widening the window.
    tabs_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (const char *t : kTabs)
        tabs_->addTab(QString::fromUtf8(t));
    left->addWidget(tabs_);

    auto add = [this](QPushButton *b) {
        // text() keeps any "&" of the caption, so "&View" is stored under that exact text. A
        // second button with the same text replaces the first in the map.
        buttons_[b->text()] = b;
        return b;
    };
    // The tabs' own controls.
    auto *extra = new QHBoxLayout;
    add(makeButton(QStringLiteral("Choisir une race ..."), QStringLiteral("Sélectionner une race."), this));
    add(makeButton(QStringLiteral("Choisir un mâle ..."), QStringLiteral("Sélectionner un mâle."), this));
    add(makeButton(QStringLiteral("Choisir une femelle ..."), QStringLiteral("Sélectionner une femelle."), this));
    add(makeButton(QStringLiteral("Choisir un client ..."), QStringLiteral("Sélectionner un client."), this));
    add(makeButton(QStringLiteral("Passer en tant que reproducteur de l'élevage"), {}, this));
    add(makeButton(QStringLiteral("Passer en tant que reproducteur hors élevage"), {}, this));
    raceNom_ = new QLabel(this);
    pereNom_ = new QLabel(this);
    mereNom_ = new QLabel(this);
    clientNom_ = new QLabel(this);
    // The widgets go on screen in this order, each picker button followed by the label that names
    // the value in force.
    for (QWidget *w : std::initializer_list<QWidget *>{
             buttons_.at(QStringLiteral("Choisir une race ...")), raceNom_,
             buttons_.at(QStringLiteral("Choisir un mâle ...")), pereNom_,
             buttons_.at(QStringLiteral("Choisir une femelle ...")), mereNom_,
             buttons_.at(QStringLiteral("Choisir un client ...")), clientNom_,
             buttons_.at(QStringLiteral("Passer en tant que reproducteur de l'élevage")),
             buttons_.at(QStringLiteral("Passer en tant que reproducteur hors élevage"))})
    {
        extra->addWidget(w);
        w->hide(); // each shows on its own tab only
    }
    extra->addStretch();
    left->addLayout(extra);

    list_ = new ListWidget(*puppies_, this);
    left->addWidget(list_, 1);

    // text and date build value functions that answer DisplayRole only and read the field from the
    // row's first record.
    auto text = [](const char *f) {
        const QString name = QString::fromUtf8(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(r.records[0].text(name)) : QVariant();
        };
    };
    auto date = [](const char *f) {
        const QString name = QString::fromUtf8(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(dateText(r.records[0].integer(name))) : QVariant();
        };
    };
    std::vector<ListColumn> columns;
    columns.push_back({QStringLiteral("ID"),
                       [](const Row &r, int role) -> QVariant {
                           return role == Qt::DisplayRole ? QVariant(QString::number(r.records[0].integer("ID")))
                                                          : QVariant();
                       },
                       echantillon::id(), QStringLiteral("CHT:ID"), field(d, "ID"), Qt::AlignRight | Qt::AlignVCenter});
    columns.push_back({QStringLiteral("N° Identification"), text("IDENTIFICATION_NUM"), echantillon::identification(),
                       QStringLiteral("CHT:IDENTIFICATION_NUM"), field(d, "IDENTIFICATION_NUM")});
    columns.push_back({QStringLiteral("N° LOF"), text("LOF_DOSSIER_NUM"), echantillon::lof(),
                       QStringLiteral("CHT:LOF_DOSSIER_NUM"), field(d, "LOF_DOSSIER_NUM")});
    columns.push_back({QStringLiteral("Nom"), text("NOM"), echantillon::nom(), QStringLiteral("CHT:NOM"),
                       field(d, "NOM")});
    columns.push_back({QStringLiteral("Affixe"), text("AFFIXE"), echantillon::affixe(), QStringLiteral("CHT:AFFIXE"),
                       field(d, "AFFIXE")});
    columns.push_back({QStringLiteral("Date Naissance"), date("DATENAISSANCE"), echantillon::date(),
                       QStringLiteral("CHT:DATENAISSANCE"), field(d, "DATENAISSANCE"), Qt::AlignCenter});
    columns.push_back({QStringLiteral("Sexe"), text("SEXE"), QStringLiteral("M"), QStringLiteral("CHT:SEXE"),
                       field(d, "SEXE"), Qt::AlignCenter});
    columns.push_back({QStringLiteral("Date Sortie"), date("DATESORTIE"), echantillon::date(),
                       QStringLiteral("CHT:DATESORTIE"), field(d, "DATESORTIE"), Qt::AlignCenter});
    // This column has no caption and shows only the first character of CAUSESORTIE.
    columns.push_back({QString(),
                       [](const Row &r, int role) -> QVariant {
                           return role == Qt::DisplayRole ? QVariant(r.records[0].text("CAUSESORTIE").left(1))
                                                          : QVariant();
                       },
                       QStringLiteral("W"), QStringLiteral("CHT:CAUSESORTIE"), field(d, "CAUSESORTIE"), Qt::AlignCenter});
    list_->setColumns(std::move(columns));

    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("enregistrement(s) :"), this));
    count_ = new QLabel(this);
    count->addWidget(count_);
    count->addStretch();
    left->addLayout(count);

    auto *buttonsRow = new QHBoxLayout;
    view_ = add(makeButton(QStringLiteral("&View"), QStringLiteral("Voir la fiche du chiot sélectionné."), this));
    insert_ = add(makeButton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter un chiot."), this));
    change_ = add(makeButton(QStringLiteral("Modifier"), QStringLiteral("Modifier le chiot sélectionné."), this));
    delete_ = add(makeButton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer le chiot sélectionné."), this));
    // Built hidden and disabled; menuText marks it with "~" whether or not there are rows.
    select_ = add(makeButton(QStringLiteral("Selectionner"), {}, this));
    select_->hide();
    select_->setEnabled(false);
    for (QPushButton *b : {view_, insert_, change_, delete_, select_})
        buttonsRow->addWidget(b);
    buttonsRow->addStretch();
    left->addLayout(buttonsRow);
    list_->setButtons(insert_, change_, delete_);
    // The menu text is asked for each time it is needed, so it follows whether the list has rows.
    list_->setMenu([this] { return menuText(); }, {insert_, change_, delete_, view_, select_});

    // The details of the highlighted puppy: a panel of one width whatever
    // puppy is highlighted, so that the list beside it never moves.
    auto *panel = new QWidget(this);
    auto *right = new QVBoxLayout(panel);
    right->setContentsMargins(0, 0, 0, 0);
    // Each label is stored in details_ under its field name, the key showDetails uses to fill it.
    auto addDetail = [this](QFormLayout *form, const QString &prompt, const QString &name) {
        auto *l = new QLabel(this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details_[name] = l;
        form->addRow(prompt, l);
    };
    auto *heat = new QFormLayout;
    addDetail(heat, QStringLiteral("Chaleurs :"), QStringLiteral("IDCHALEURS"));
    right->addLayout(heat);
    auto *group1 = new QGroupBox(this);
    auto *g1 = new QFormLayout(group1);
    addDetail(g1, QStringLiteral("Race :"), QStringLiteral("RACE"));
    addDetail(g1, QStringLiteral("Variété :"), QStringLiteral("VARIETE"));
    addDetail(g1, QStringLiteral("Couleur :"), QStringLiteral("COULEUR"));
    addDetail(g1, QStringLiteral("Poil :"), QStringLiteral("POIL"));
    addDetail(g1, QStringLiteral("Poids:"), QStringLiteral("POIDS"));
    addDetail(g1, QStringLiteral("Collier:"), QStringLiteral("COULEURCOLLIER"));
    right->addWidget(group1);
    auto *group2 = new QGroupBox(this);
    auto *g2 = new QFormLayout(group2);
    addDetail(g2, QStringLiteral("N° Identification :"), QStringLiteral("IDENTIFICATION_NUM"));
    addDetail(g2, QStringLiteral("Dossier SCC/LOF :"), QStringLiteral("LOF_DOSSIER_NUM"));
    addDetail(g2, QStringLiteral("N°  ADN :"), QStringLiteral("ADN_DOSSIER_NUM"));
    addDetail(g2, QStringLiteral("Père :"), QStringLiteral("PERE"));
    addDetail(g2, QStringLiteral("Mère :"), QStringLiteral("MERE"));
    addDetail(g2, QStringLiteral("Cotation :"), QStringLiteral("COTATION"));
    right->addWidget(group2);
    auto *sortie = new QGroupBox(this);
    sortieGroup_ = sortie;
    auto *gs = new QFormLayout(sortie);
    addDetail(gs, QStringLiteral("Date Sortie :"), QStringLiteral("DATESORTIE"));
    addDetail(gs, QStringLiteral("Cause Sortie:"), QStringLiteral("CAUSESORTIE"));
    addDetail(gs, QStringLiteral("ID Client :"), QStringLiteral("ID_CLIENT"));
    right->addWidget(sortie);
    // Starts hidden; showDetails shows it on the tab Sortis only.
    sortie->hide();
    auto *comments = new QGroupBox(this);
    comments_ = comments;
    auto *gc = new QVBoxLayout(comments);
    auto *memo = new QLabel(comments);
    memo->setWordWrap(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details_[QStringLiteral("COMMENTAIRES")] = memo;
    gc->addWidget(memo);
    right->addWidget(comments);

    auto *photoRow = new QHBoxLayout;
    // A flat button, so that a click on the photo opens the enlargement; the scaled label inside
    // fills the fixed 120 by 90 area.
    photoArea_ = new QPushButton(this);
    photoArea_->setFlat(true);
    photo_ = new QLabel(photoArea_);
    photo_->setScaledContents(true);
    photoArea_->setFixedSize(120, 90);
    photo_->setGeometry(0, 0, 120, 90);
    // Its room kept while no photo shows: the panel's width, held from the
    // opening, then has the photo and the buttons beside it whole.
    rt::win::keepRoomWhenHidden(photoArea_);
    photoArea_->hide();
    photoRow->addWidget(photoArea_);
    auto *photoButtons = new QGridLayout;
    photoButtons->addWidget(add(makeButton(QStringLiteral("Pédigree"),
                                           QStringLiteral("Afficher le pédigrée du chiot sélectionné."), this)),
                            0, 0);
    photoButtons->addWidget(add(makeButton(QStringLiteral("Bilan HD / ED"), {}, this)), 0, 1);
    photoButtons->addWidget(
        add(makeButton(QStringLiteral("Livret"), QStringLiteral("Impression du livret personnalisé de ce chiot."), this)),
        1, 0);
    photoButtons->addWidget(add(makeButton(QStringLiteral("?"), QStringLiteral("Aide sur l'impression du livret chiot."),
                                           this)),
                            1, 1);
    photoRow->addLayout(photoButtons);
    right->addLayout(photoRow);
    right->addStretch();
    QList<QLabel *> values;
    for (const auto &[name, label] : details_)
        values.push_back(label);
    main->addWidget(rt::win::holdDetailsWidth(panel, values, 24), 0);

    // Tab and selection changes refresh without forcing. An order change forces a rebuild, since
    // the key changed under the same tab. A page size change is posted as a Refresh event instead
    // of being handled at once.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(view_, &QPushButton::clicked, this, [this] { action(rt::request::View); });
    connect(insert_, &QPushButton::clicked, this, [this] { action(rt::request::Insert); });
    connect(change_, &QPushButton::clicked, this, [this] { action(rt::request::Change); });
    connect(delete_, &QPushButton::clicked, this, [this] { action(rt::request::Delete); });
    // Every handler wired through on() does nothing while busy_ is set; buttons_.at throws if a
    // caption was never registered.
    auto on = [this](const char *caption, std::function<void()> f) {
        connect(buttons_.at(QString::fromUtf8(caption)), &QPushButton::clicked, this, [this, f] {
            if (!busy_)
                f();
        });
    };
    // Each action is spawned as a task, so the click handler returns at once while the called
    // window runs.
    on("Choisir une race ...",
       [this] { ctx_.spawn(callNamed(QStringLiteral("Liste_Races"), rt::request::Select, false)); });
    on("Choisir un mâle ...", [this] { ctx_.spawn(chooseParent(true)); });
    on("Choisir une femelle ...", [this] { ctx_.spawn(chooseParent(false)); });
    on("Choisir un client ...",
       [this] { ctx_.spawn(callNamed(QStringLiteral("Select_Tiers"), rt::request::Select, false)); });
    on("Passer en tant que reproducteur de l'élevage",
       [this] { ctx_.spawn(callNamed(QStringLiteral("CHIOTVERSELEVAGE"), rt::request::None, true)); });
    on("Passer en tant que reproducteur hors élevage",
       [this] { ctx_.spawn(callNamed(QStringLiteral("CHIOTSVERSHORSELEVAGE"), rt::request::None, true)); });
    on("Pédigree", [this] { ctx_.spawn(pedigree()); });
    on("Bilan HD / ED", [this] { ctx_.spawn(bilanHdEd()); });
    on("Livret", [this] { ctx_.spawn(livret()); });
    on("?", [this] { ctx_.spawn(callNamed(QStringLiteral("CriteresLivret"), rt::request::None, false)); });
    // Reads PHOTO from the CHIOTS buffer as it stands at the time of the click.
    connect(photoArea_, &QPushButton::clicked, this, [this] {
        common::Agrandissement(QStringLiteral(".\\Photos\\") + rt::db::trimRight(puppies_->table().text("PHOTO")), this);
    });
    rt::win::fitToContents(this, 700);
}

QString ListeChiots::menuText() const
{
    // With no rows only Ajouter is offered as available; with rows, Modifier, Supprimer and View
    // join it.
    if (!puppies_->hasRows())
        return QStringLiteral("Ajouter|~Modifier|~Supprimer|-|~Selectionner");
    return QStringLiteral("Ajouter|Modifier|Supprimer|-|&View|-|~Selectionner");
}

// --- The tabs --------------------------------------------------------------------

Browser::Setup ListeChiots::setupFor(int tab) const
{
    // Returns one tab's browser setup: the key, an optional filter condition, an optional range
    // value on the key and the kind of typed search. The tabs Race, Pere, Mere and Client read the
    // values in force, so takeTab stores those before calling this.
    const auto &d = common::CHIOTS();
    Browser::Setup s;
    auto key = [&](const char *name) { s.key = d.keyIndex(QString::fromUtf8(name)); };
    auto rangeId = [&](qint64 id) {
        rt::db::Record::Value v;
        v.i = id;
        s.range = v;
    };
    auto digits = [&](const char *f) { s.search = {SearchKind::Number, field(d, QString::fromUtf8(f))}; };
    auto words = [&](const char *f) { s.search = {SearchKind::Text, field(d, QString::fromUtf8(f))}; };
    switch (tab) {
    case DateNaissance:
        key("KEY_DATENAISSANCE");
        break;
    case Disponibles:
        key("KEY_ID");
        // Available means not gone (DATESORTIE 0) and not reserved (ID_RESERVATION 0).
        s.condition = Cond::equal(field(d, "DATESORTIE"), std::int64_t{0}) && Cond::equal(field(d, "ID_RESERVATION"), std::int64_t{0});
        s.stops = {StopsKind::Number, field(d, "ID")};
        digits("ID");
        break;
    case Sortis:
        key("KEY_ID");
        s.condition = Cond::compare(field(d, "DATESORTIE"), Op::Ne, std::int64_t{0});
        digits("ID");
        break;
    case Reserves:
        key("KEY_ID_RESERVATION");
        // Reserved means a reservation id above 0, listed in order of that id.
        s.condition = Cond::compare(field(d, "ID_RESERVATION"), Op::Gt, std::int64_t{0});
        digits("ID_RESERVATION");
        break;
    case IdChaleurs:
        key("KEY_IDCHALEURS");
        digits("IDCHALEURS");
        break;
    case Noms:
        key("KEY_NOM");
        words("NOM");
        break;
    case Sexe:
        key("KEY_SEXE");
        s.search = {SearchKind::Step, field(d, "SEXE")};
        break;
    case Race: {
        key("KEY_RACE");
        // Compared as the key compares: without regard to case.
        s.condition = Cond::equal(field(d, "RACE"), breedInForce_, Case::NoCase);
        rt::db::Record::Value v;
        v.s = breedInForce_;
        s.range = v;
        words("RACE");
        break;
    }
    case Identification:
        key("KEY_IDENTIFICATION_NUM");
        words("IDENTIFICATION_NUM");
        break;
    case Pere:
        key("KEY_ID_PERE");
        // The range sets the sire's id as the key value and the condition keeps only matching
        // rows; with 0 in force, the tab lists puppies whose ID_PERE is 0.
        s.condition = Cond::equal(field(d, "ID_PERE"), sireInForce_);
        rangeId(sireInForce_);
        break;
    case Mere:
        key("KEY_ID_MERE");
        s.condition = Cond::equal(field(d, "ID_MERE"), damInForce_);
        rangeId(damInForce_);
        break;
    case Client:
        key("KEY_ID_CLIENT");
        s.condition = Cond::equal(field(d, "ID_CLIENT"), clientInForce_);
        rangeId(clientInForce_);
        break;
    default:
        break;
    }
    return s;
}

// The sire, dam and client of the highlighted puppy go into their buffers:
// the tabs "Père", "Mere" and "Client" start from them.
void ListeChiots::loadParents()
{
    // readById clears a buffer whose id is 0 or names no record, so a puppy without a sire leaves
    // the sire buffer empty.
    const Table &cht = puppies_->table();
    readById(tableOf(ctx_, common::REPROD_ALIAS_PERE()), cht.integer("ID_PERE"));
    readById(tableOf(ctx_, common::REPROD_ALIAS_MERE()), cht.integer("ID_MERE"));
    readById(tableOf(ctx_, common::TIERS()), cht.integer("ID_CLIENT"));
}

// Compares the buffers with the values in force and rebuilds only on a change. Worked case: on tab
// Mere, the highlighted puppy's sire 15 is loaded into the sire buffer; switching to Père then
// finds 15 against the 12 in force, so the tab lists sire 15's puppies from the top.
void ListeChiots::takeTab(bool forced)
{
    const int tab = tabs_->currentIndex();
    const bool tabChanged = tab != browsedTab_;
    const QString breed = tableOf(ctx_, common::RACES()).text("LIBELLE");
    const qint32 sire = qint32(tableOf(ctx_, common::REPROD_ALIAS_PERE()).integer("ID"));
    const qint32 dam = qint32(tableOf(ctx_, common::REPROD_ALIAS_MERE()).integer("ID"));
    const qint32 client = qint32(tableOf(ctx_, common::TIERS()).integer("ID"));
    const bool valueChanged = (tab == Race && breed != breedInForce_) || (tab == Pere && sire != sireInForce_) ||
                              (tab == Mere && dam != damInForce_) || (tab == Client && client != clientInForce_);
    // A rebuild also happens when the browser reports readPutOff.
    if (!(tabChanged || valueChanged || forced || puppies_->readPutOff()))
        return;
    breedInForce_ = breed;
    sireInForce_ = sire;
    damInForce_ = dam;
    clientInForce_ = client;
    // The highlighted record is read again before the setup changes, so a Search start can find it
    // under the new key.
    if (puppies_->hasRows())
        puppies_->rereadHighlighted();
    // The typed search belongs to the old key and is cleared only when the tab changes.
    if (tabChanged)
        puppies_->clearSearch();
    puppies_->setSetup(setupFor(tab));
    // Remembers which tab the current setup belongs to, for the next comparison.
    browsedTab_ = tab;
    // A new tab starts at its first row; "Sexe" on the sex of the puppy
    // highlighted before; a forced read stays on the highlighted puppy.
    Browser::Start start = Browser::Start::Search;
    if (firstRead_ || valueChanged || (tabChanged && tab != Sexe))
        start = Browser::Start::Top;
    firstRead_ = false;
    puppies_->reset(start);
}

void ListeChiots::refresh(bool forced)
{
    // Once a read has failed nothing is redrawn. The second check catches a failure raised during
    // takeTab's reads.
    if (failed_)
        return;
    takeTab(forced);
    if (failed_)
        return;
    // The list is synced before loadParents moves the parent buffers, and the details come last
    // because they read those buffers.
    list_->sync();
    if (puppies_->hasRows())
        loadParents();
    showDetails();
}

void ListeChiots::showDetails()
{
    const rt::db::Record &r = puppies_->table().record();
    auto set = [this](const char *name, const QString &text) { details_.at(QString::fromUtf8(name))->setText(text); };
    const qint64 heat = r.integer("IDCHALEURS");
    set("IDCHALEURS", heat ? QStringLiteral("%1").arg(heat, 6, 10, QChar(u'0')) : QString());
    for (const char *f : {"RACE", "VARIETE", "COULEUR", "POIL", "COULEURCOLLIER", "IDENTIFICATION_NUM",
                          "LOF_DOSSIER_NUM", "ADN_DOSSIER_NUM", "COTATION", "CAUSESORTIE"})
        set(f, rt::db::trimRight(r.text(QString::fromUtf8(f))));
    set("POIDS", r.integer("POIDS") ? r.decimal("POIDS").toString() : QString());
    set("PERE", r.integer("ID_PERE") ? QStringLiteral("%1  %2").arg(r.integer("ID_PERE")).arg(
                                           rt::db::trimRight(r.text("NOMCOMPLETPERE")))
                                     : QString());
    set("MERE", r.integer("ID_MERE") ? QStringLiteral("%1  %2").arg(r.integer("ID_MERE")).arg(
                                           rt::db::trimRight(r.text("NOMCOMPLETMERE")))
                                     : QString());
    set("DATESORTIE", dateText(r.integer("DATESORTIE")));
    set("ID_CLIENT", r.integer("ID_CLIENT") ? QString::number(r.integer("ID_CLIENT")) : QString());
    set("COMMENTAIRES", r.memo("COMMENTAIRES"));

    const int tab = tabs_->currentIndex();
    const bool rows = puppies_->hasRows();
    // The tabs of puppies gone or sold hide what concerns a puppy at home.
    const bool gone = tab == Sortis || tab == Client;
    for (const char *b : {"Pédigree", "Bilan HD / ED", "Livret", "?"})
        buttons_.at(QString::fromUtf8(b))->setVisible(!gone);
    comments_->setVisible(!gone);
    sortieGroup_->setVisible(tab == Sortis);
    const QString photo = rt::db::trimRight(r.text("PHOTO"));
    QPixmap picture;
    // A PHOTO value that is not a plain file name is never loaded, and the label then gets an
    // empty pixmap.
    if (!photo.isEmpty() && rt::paths::isPlainFileName(photo))
        picture.load(rt::paths::resolve(QStringLiteral("Photos\\") + photo));
    photo_->setPixmap(picture);
    // The photo area shows only when there are rows, the tab is not one of the gone tabs and PHOTO
    // names a file.
    photoArea_->setVisible(!gone && rows && !photo.isEmpty());

    // Each picker and its label show on their own tab only, the label naming the value in force.
    buttons_.at(QStringLiteral("Choisir une race ..."))->setVisible(tab == Race);
    raceNom_->setVisible(tab == Race);
    raceNom_->setText(rt::db::trimRight(breedInForce_));
    buttons_.at(QStringLiteral("Choisir un mâle ..."))->setVisible(tab == Pere);
    pereNom_->setVisible(tab == Pere);
    pereNom_->setText(rt::db::trimRight(tableOf(ctx_, common::REPROD_ALIAS_PERE()).text("NOM")));
    buttons_.at(QStringLiteral("Choisir une femelle ..."))->setVisible(tab == Mere);
    mereNom_->setVisible(tab == Mere);
    mereNom_->setText(rt::db::trimRight(tableOf(ctx_, common::REPROD_ALIAS_MERE()).text("NOM")));
    buttons_.at(QStringLiteral("Choisir un client ..."))->setVisible(tab == Client);
    clientNom_->setVisible(tab == Client);
    clientNom_->setText(rt::db::trimRight(tableOf(ctx_, common::TIERS()).text("NOM")));
    buttons_.at(QStringLiteral("Passer en tant que reproducteur de l'élevage"))->setVisible(tab == Disponibles);
    buttons_.at(QStringLiteral("Passer en tant que reproducteur hors élevage"))->setVisible(tab == Sortis);

    // With no rows, View, Modifier and Supprimer are disabled; Ajouter keeps its state.
    view_->setEnabled(rows);
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    count_->setText(QString::number(puppies_->count()));
}

// --- Actions ---------------------------------------------------------------------

void ListeChiots::action(int request)
{
    if (busy_)
        return;
    // Deletion goes through deletePuppy for the register check; every other request goes straight
    // to the form.
    ctx_.spawn(request == rt::request::Delete ? deletePuppy() : callForm(request));
}

// Runs MAJ_Chiots for one request with navigation over the list, then rereads the page. Insert
// starts from a cleared record preset with the current tab's value in force. Any other request
// needs a highlighted puppy and rereads it first, so the form gets the current record.
rt::Task<> ListeChiots::callForm(int request)
{
    Table &cht = puppies_->table();
    if (request != rt::request::Insert && !puppies_->hasRows())
        co_return;
    busy_ = true;
    if (request == rt::request::Insert) {
        cht.record().clear();
        cht.record().clearMemos();
        const int tab = tabs_->currentIndex();
        if (tab == Race)
            cht.setText("RACE", breedInForce_);
        if (tab == Pere)
            cht.setInteger("ID_PERE", sireInForce_);
        if (tab == Mere)
            cht.setInteger("ID_MERE", damInForce_);
        if (tab == Client)
            cht.setInteger("ID_CLIENT", clientInForce_);
    } else {
        puppies_->rereadHighlighted();
    }
    const int response = co_await rt::form::callWithNavigation(
        ctx_, request, [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Chiots")); },
        navigatorOf(*puppies_, list_));
    busy_ = false;
    // The request is reset after the form, whatever it answered.
    ctx_.GLOBALREQUEST = rt::request::None;
    if (failed_)
        co_return;
    // A saved change searches for the edited puppy, whose key may have moved; every other outcome
    // rereads around the previous position.
    const bool onSaved = response == rt::response::Completed && request == rt::request::Change;
    puppies_->readPage(onSaved ? Browser::Start::Search : Browser::Start::Around);
    puppies_->recount();
    puppies_->select(puppies_->highlighted());
    list_->setFocus();
    // Forced, so the setup is rebuilt under the same tab after the records changed.
    refresh(true);
}

// A puppy with an entry in the register leaves through the register.
rt::Task<> ListeChiots::deletePuppy()
{
    if (!puppies_->hasRows())
        co_return;
    puppies_->rereadHighlighted();
    // The register holds puppies under their id plus DECALAGE_ID_CHIOT: puppy 7 is looked up as 7
    // + DECALAGE_ID_CHIOT.
    const qint64 id = puppies_->table().integer("ID") + common::DECALAGE_ID_CHIOT;
    if (entreeRegistre(ctx_, id, this)) {
        rt::msg::Box box;
        box.text = QStringLiteral("Veuilez passer par le livre E/S pour sortir ce reproducteur de la liste des Présents");
        rt::msg::show(box, this);
        co_return;
    }
    co_await callForm(rt::request::Delete);
}

// Runs a named procedure with the given request. With readAgain, for the two transfers, the page
// is reread around the highlighted puppy and the refresh is forced.
rt::Task<> ListeChiots::callNamed(QString name, int request, bool readAgain)
{
    if (puppies_->hasRows())
        puppies_->rereadHighlighted();
    busy_ = true;
    ctx_.GLOBALREQUEST = request;
    // Both globals are reset before the call, and the request is reset again after it.
    ctx_.GLOBALRESPONSE = rt::response::None;
    co_await common::callProcedure(ctx_, name);
    ctx_.GLOBALREQUEST = rt::request::None;
    busy_ = false;
    if (readAgain && !failed_) {
        puppies_->readPage(Browser::Start::Around);
        puppies_->recount();
        puppies_->select(puppies_->highlighted());
    }
    refresh(readAgain);
}

// The picker's condition lives for this call only: nothing is left behind
// for the next picker.
rt::Task<> ListeChiots::chooseParent(bool sire)
{
    if (puppies_->hasRows())
        puppies_->rereadHighlighted();
    busy_ = true;
    const auto &alias = sire ? common::REPROD_ALIAS_PERE() : common::REPROD_ALIAS_MERE();
    // The sire picker lists males; the dam picker lists females whose PRESENTELEVAGE is "O" or
    // "R".
    if (sire) {
        co_await Select_Pere(ctx_, Cond::equal(field(alias, "SEXE"), "M"));
    } else {
        const FieldRef presence = field(alias, "PRESENTELEVAGE");
        co_await Select_Mere(ctx_, Cond::equal(field(alias, "SEXE"), "F") &&
                                       (Cond::equal(presence, "O") || Cond::equal(presence, "R")));
    }
    busy_ = false;
    // The choice lands in the alias buffer, where takeTab finds it differs from the value in force
    // and restarts the tab at its top.
    refresh(false);
}

rt::Task<> ListeChiots::bilanHdEd()
{
    if (!puppies_->hasRows())
        co_return;
    puppies_->rereadHighlighted();
    const rt::db::Record &r = puppies_->table().record();
    busy_ = true;
    // Passes the sire and dam ids and a trimmed full name that NOMCOMPLET builds from the name,
    // affix and AFFIXEPLACE.
    co_await Bilan_HD_ED_Chiot(ctx_, qint32(r.integer("ID_PERE")), qint32(r.integer("ID_MERE")),
                               common::NOMCOMPLET(r.text("NOM"), r.text("AFFIXE"), r.text("AFFIXEPLACE"), 80).trimmed());
    busy_ = false;
    refresh(false);
}

rt::Task<> ListeChiots::pedigree()
{
    if (!puppies_->hasRows())
        co_return;
    puppies_->rereadHighlighted();
    busy_ = true;
    // The id comes from the record just reread; the pedigree window runs to its close before the
    // refresh.
    co_await Pedigree_Chiots(ctx_, qint32(puppies_->table().integer("ID")));
    busy_ = false;
    refresh(false);
}

rt::Task<> ListeChiots::livret()
{
    if (!puppies_->hasRows())
        co_return;
    puppies_->rereadHighlighted();
    busy_ = true;
    // Same pattern as pedigree(): the booklet runs to its end with busy_ set, then the panel is
    // redrawn.
    co_await Impression_Livret_Chiots(ctx_, qint32(puppies_->table().integer("ID")));
    busy_ = false;
    refresh(false);
}

void ListeChiots::readFailed()
{
    // Warning 35, naming Chiots, given through readFailedOnce.
    readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Chiots")); });
}

// --- Events ----------------------------------------------------------------------

void ListeChiots::afterFirstScroll() { refresh(false); }

void ListeChiots::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The flag passed is opened_ and not firstRead_, so the window is not reread on activation
    // before it has opened and read once.
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && !firstRead_))
        refresh(true);
}

// Closed by the user: the side bar learns it; a close-down leaves TEST alone.
void ListeChiots::closeEvent(QCloseEvent *e)
{
    if (!ctx_.closingDown())
        common::TEST = 1;
    common::listClosing(*this, ctx_, *puppies_, QStringLiteral("Affiche_Chiots"), kListClosed, e);
}

} // namespace kennel
