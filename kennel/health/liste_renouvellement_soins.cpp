/*
 * Shows what falls due on one day in three read lists: cares to renew, expected heats and expected
 * whelpings. `listeRenouvellementSoins` runs the window on the caller's context and turns the way
 * it closed into the global response. The constructor gives each list a `Browser` over the shared
 * tables, joined to its animal and filtered on the day; `build` then lays out the widgets and
 * columns on top of those browsers. Nothing is read until the first show; after that, `lire` reads
 * one list and `relire` reads all three. A read failure on any list closes the window, once.
 */
#include "kennel/health/liste_renouvellement_soins.h"

#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/health/soins_dus.h"
#include "kennel/stock/echantillons.h"
#include "runtime/icons.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "runtime/picture.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace kennel {

using rt::db::Table;
using namespace rt::list;
using namespace soinsdus;

namespace {

// The ini section under which the window's placement is restored on opening and saved on closing.
const QString kSection = QStringLiteral("Liste_Renouvellement_Soins");

QString u(const char *s) { return QString::fromUtf8(s); }

// A zero day gives an empty text rather than a formatted date. The picture is parsed again on
// every call.
QString dateText(qint64 day, const char *picture)
{
    return day ? rt::picture::formatDate(qint32(day), rt::picture::Picture::parse(QString::fromLatin1(picture)))
               : QString();
}

// The headings: Arimo 20 bold where the font is installed, else the
// window's own family at that size.
QFont policeTitre(const QFont &base)
{
    // The base font is copied, so only the family, size and weight change, and the family only
    // when Arimo is installed.
    QFont f = base;
    if (QFontDatabase::families().contains(QStringLiteral("Arimo")))
        f.setFamily(QStringLiteral("Arimo"));
    f.setPointSize(20);
    f.setBold(true);
    return f;
}

// The animal of a care row: the breeding animal or the puppy its origin
// letter names; blank for another letter or an animal gone.
QString animal(const Row &r, const char *f)
{
    // The origin letter is trimmed on the right before it is compared. "R" picks the breeding
    // animal's record, "C" the puppy's, and any other letter gives 0. A joined record whose ID is
    // 0 means no animal was found.
    const QString origine = rt::db::trimRight(r.records[LeSoin].text("FICHIERORIGINE"));
    const size_t t = origine == u"R" ? LeReproducteur : origine == u"C" ? LeChiot : 0;
    if (t == 0 || r.records[t].integer("ID") == 0)
        return {};
    return rt::db::trimRight(r.records[t].text(QString::fromLatin1(f)));
}

// The value function is asked only for the display role; every other role gets an empty QVariant,
// so alignment comes from `c.align` alone.
ListColumn texte(const char *caption, QString sample, const char *sortLabel, std::function<QString(const Row &)> value,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    ListColumn c;
    c.caption = u(caption);
    c.sample = std::move(sample);
    c.sortLabel = u(sortLabel);
    c.align = align;
    c.data = [value = std::move(value)](const Row &r, int role) -> QVariant {
        return role == Qt::DisplayRole ? QVariant(value(r)) : QVariant();
    };
    return c;
}

} // namespace

rt::Task<> listeRenouvellementSoins(rt::Context &ctx, qint32 jour)
{
    // The caller's request is read and then cleared, so windows opened from this one see no
    // request. The response stays Cancelled unless it is set below.
    const int request = ctx.GLOBALREQUEST;
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    int response = rt::response::Cancelled;
    {
        // The scope ends the window's life before the global response is written. The response is
        // Completed only when the window was closed with Fermer and the caller did not ask for a
        // selection.
        ListeRenouvellementSoins window(ctx, jour);
        common::INIRESTOREWINDOW(kSection, common::kKennelIni, &window);
        co_await ctx.run(window);
        if (window.fermeParFermer() && request != rt::request::Select)
            response = rt::response::Completed;
    }
    ctx.GLOBALRESPONSE = response;
}

ListeRenouvellementSoins::ListeRenouvellementSoins(rt::Context &ctx, qint32 jour) : ctx_(ctx), jour_(jour)
{
    using namespace common;
    // `browsers_` is declared after `tables_`, so the browsers are destroyed before the tables
    // they read.
    tables_ = std::make_unique<soinsdus::Tables>(ctx);
    Table &soins = tables_->soins, &rep = tables_->reproducteurs, &chiots = tables_->chiots;
    Table &saillies = tables_->saillies, &chaleurs = tables_->chaleurs;

    // Indexed by `Liste`, these are the table names shown in the read-failure message; the
    // whelpings come from the matings table.
    const char *tables[Listes] = {"Soins", "Chaleurs", "Saillies"};
    browsers_[Soins] = std::make_unique<Browser>(soins);
    joindreAnimal(browsers_[Soins]->view(), rep, chiots);
    browsers_[Chaleurs] = std::make_unique<Browser>(chaleurs);
    joindreFemelle(browsers_[Chaleurs]->view(), rep, QStringLiteral("IDCHIEN"));
    browsers_[MisesBas] = std::make_unique<Browser>(saillies);
    joindreFemelle(browsers_[MisesBas]->view(), rep, QStringLiteral("IDCHIENNE"));
    for (int l = 0; l < Listes; ++l) {
        const QString table = QString::fromLatin1(tables[l]);
        // A read failure closes the window through `echec`. Any other failure only shows warning
        // 36, and the window stays open.
        browsers_[size_t(l)]->onFailure = [this, table](Browser::Failure f, const rt::db::Error &) {
            if (f == Browser::Failure::Read)
                echec(table);
            else
                common::STANDARDWARNING(36);
        };
    }

    // Each list takes exactly the day, on its date key; the cares only for
    // an animal still in the kennel.
    const auto leJour = [jour](const rt::db::TableDecl &d, const char *date) {
        // Equality on the day number itself, so a list only ever holds rows dated exactly `jour`.
        return Cond::equal(field(d, QString::fromLatin1(date)), std::int64_t{jour});
    };
    // One setup is reused for all three lists; its key and condition are both set again before
    // each `setSetup`.
    Browser::Setup s;
    s.key = SOINS().keyIndex(QStringLiteral("KEY_DATERENOUVELLEMENT"));
    // The cares also need `animalPresent`, so the cares of animals that are gone are left out.
    s.condition = leJour(SOINS(), "DATERENOUVELLEMENT") && animalPresent(browsers_[Soins]->view());
    browsers_[Soins]->setSetup(s);
    s.key = CHALEURS().keyIndex(QStringLiteral("KEY_DATE_PROCHAINESCHALEURS"));
    s.condition = leJour(CHALEURS(), "DATEPROCHAINESCHALEURS");
    browsers_[Chaleurs]->setSetup(s);
    s.key = SAILLIES().keyIndex(QStringLiteral("KEY_DATEPREVISIONMISEBAS"));
    s.condition = leJour(SAILLIES(), "DATEPREVISIONMISEBAS");
    browsers_[MisesBas]->setSetup(s);

    // Built last, because each list widget is made on a browser that already exists.
    build();
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{false, true, true});
}

ListeRenouvellementSoins::~ListeRenouvellementSoins() = default;

void ListeRenouvellementSoins::build()
{
    using namespace common;
    setWindowTitle(u("Liste des renouvellements de soins et/ou des événements à venir"));
    setWindowIcon(rt::icons::icon(QStringLiteral("pill.ico")));
    const QFont titreFont = policeTitre(font());

    auto *main = new QVBoxLayout(this);
    // The heading shows the day in the long picture; a zero day leaves it blank.
    date_ = new QLabel(dateText(jour_, "@d06b"), this);
    date_->setObjectName(QStringLiteral("DATERENOUVELLEMENT"));
    date_->setFont(titreFont);
    date_->setAlignment(Qt::AlignCenter);
    main->addWidget(date_);

    const char *captions[Listes] = {"Soins ", "Chaleurs", "Mises bas"};
    const char *names[Listes] = {"STRING_SOINS", "STRING_CHALEURS", "STRING_MISESBAS"};
    for (int l = 0; l < Listes; ++l) {
        auto *t = new QLabel(u(captions[l]), this);
        t->setObjectName(QString::fromLatin1(names[l]));
        t->setFont(titreFont);
        titres_[size_t(l)] = t;
        auto *list = new ListWidget(*browsers_[size_t(l)], this);
        list->setToolTip(l == Soins ? QStringLiteral("Parcours enregistrements") : QStringLiteral("Browsing Records"));
        QPalette p = list->view()->palette();
        p.setColor(QPalette::Base, QColor(215, 215, 255));
        p.setColor(QPalette::Highlight, QColor(0, 0, 128));
        p.setColor(QPalette::HighlightedText, Qt::white);
        list->view()->setPalette(p);
        listes_[size_t(l)] = list;
        // A change of header order reads that list again and keeps the current row. A change of
        // page size reads it again from its position, but only once the first read (in
        // `showEvent`) has happened.
        connect(list, &ListWidget::orderChanged, this, [this, l] { lire(Liste(l), true); });
        connect(list, &ListWidget::pageSizeChanged, this, [this, l] {
            if (lu_)
                lire(Liste(l), false);
        });
    }

    // The care list.
    const auto &d = SOINS();
    View &sv = browsers_[Soins]->view();
    // Sorts on the first of the breeding-animal or puppy field that the view finds, while the text
    // itself follows the origin letter.
    const auto animalColumn = [&sv](const char *caption, QString sample, const char *sortLabel, const char *f) {
        ListColumn c = texte(caption, std::move(sample), sortLabel, [f](const Row &r) { return animal(r, f); });
        c.sortField = sv.firstFound({field(sv.table(LeReproducteur).decl(), QString::fromLatin1(f), LeReproducteur),
                                     field(sv.table(LeChiot).decl(), QString::fromLatin1(f), LeChiot)});
        return c;
    };
    const auto own = [&d](const char *caption, QString sample, const char *sortLabel, const char *f,
                          std::function<QString(const Row &)> value, Qt::Alignment align) {
        ListColumn c = texte(caption, std::move(sample), sortLabel, std::move(value), align);
        c.sortField = field(d, QString::fromLatin1(f));
        return c;
    };
    const Qt::Alignment gauche = Qt::AlignLeft | Qt::AlignVCenter;
    std::vector<ListColumn> soins;
    // Column order matters: the first seven columns (ID, origin, name, affix, breed, sex,
    // presence) describe the animal. Both the grouping below and the frozen count assume that, so
    // inserting a column before Date means changing both counts.
    soins.push_back(own("ID", echantillon::id(), "SOI:ID", "ID",
                        [](const Row &r) { return QString::number(r.records[LeSoin].integer("ID")); },
                        Qt::AlignCenter));
    soins.push_back(own("", QStringLiteral("C"), "SOI:FichierOrigine", "FICHIERORIGINE",
                        [](const Row &r) { return rt::db::trimRight(r.records[LeSoin].text("FICHIERORIGINE")); },
                        gauche));
    soins.push_back(animalColumn("Nom", echantillon::nom(), "Nom", "NOM"));
    soins.push_back(animalColumn("Affixe", echantillon::affixe(), "Affixe", "AFFIXE"));
    soins.push_back(animalColumn("Race", QStringLiteral("Berger Blanc Suisse poil long"), "Race", "RACE"));
    soins.push_back(animalColumn("S", QStringLiteral("M"), "SexeSoins", "SEXE"));
    soins.back().align = Qt::AlignCenter;
    {
        // "O" when `compte` accepts the care with its joined animals, "N" otherwise. Sorting uses
        // a value computed on the view, not the text.
        ListColumn c = texte("", QStringLiteral("O"), "IsPresent",
                             [](const Row &r) {
                                 return compte(r.records[LeSoin], r.records[LeReproducteur], r.records[LeChiot])
                                            ? QStringLiteral("O")
                                            : QStringLiteral("N");
                             },
                             Qt::AlignCenter);
        c.sortComputed = sv.addComputed(presence(sv));
        soins.push_back(c);
    }
    soins.push_back(own("Date", echantillon::date(), "SOI:DateRenouvellement", "DATERENOUVELLEMENT",
                        [](const Row &r) { return dateText(r.records[LeSoin].integer("DATERENOUVELLEMENT"), "@d06"); },
                        Qt::AlignCenter));
    soins.push_back(own("Pathologie", QStringLiteral("Otite externe de l'oreille"), "SOI:Pathologie", "PATHOLOGIE",
                        [](const Row &r) { return rt::db::trimRight(r.records[LeSoin].text("PATHOLOGIE")); }, gauche));
    soins.push_back(own("Type soin", QStringLiteral("Vermifuge"), "SOI:TypeSoin", "TYPESOIN",
                        [](const Row &r) { return rt::db::trimRight(r.records[LeSoin].text("TYPESOIN")); }, gauche));
    // The boundary of 7 must match `setFrozenColumns(7)` below.
    for (size_t i = 0; i < soins.size(); ++i)
        soins[i].group = i < 7 ? QStringLiteral("Chien / Chiot") : QStringLiteral("Soins");
    listes_[Soins]->setColumns(std::move(soins));
    listes_[Soins]->setBanded(true);
    listes_[Soins]->setFrozenColumns(7); // the animal stays in sight
    rt::list::markMainList(listes_[Soins]); // the window's own list: ten rows


    // The heat and whelping lists: the female's full name and breed.
    const auto femelle = [this](Liste l, const char *nomLabel, const char *raceLabel, Qt::Alignment nomAlign) {
        View &v = browsers_[size_t(l)]->view();
        std::vector<ListColumn> c;
        c.push_back(texte("Nom", echantillon::nom() + QStringLiteral(" du Val"), nomLabel,
                          [](const Row &r) { return nomCompletDe(r.records[LaFemelle]); }, nomAlign));
        c.back().sortComputed = v.addComputed(nomCompletFemelle(v));
        c.push_back(texte("Race", echantillon::race(), raceLabel,
                          [](const Row &r) { return raceDe(r.records[LaFemelle], 20); }));
        c.back().sortComputed = v.addComputed(raceFemelle(v, 20));
        return c;
    };
    std::vector<ListColumn> chaleurs = femelle(Chaleurs, "NomComplet_Chaleurs", "Race_Chaleurs", gauche);
    chaleurs.push_back(texte("Date prévue", echantillon::date(), "CHA:DateProchainesChaleurs", [](const Row &r) {
        // Record 0 is the browser's own table, here the heats.
        return dateText(r.records[0].integer("DATEPROCHAINESCHALEURS"), "@d06b");
    }));
    chaleurs.back().sortField = field(CHALEURS(), "DATEPROCHAINESCHALEURS");
    listes_[Chaleurs]->setColumns(std::move(chaleurs));
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<ListColumn> misesBas = femelle(MisesBas, "NomComplet_MiseBas", "Race_MiseBas", droite);
    // The list is filtered on the expected whelping date, but it shows and sorts by the mating
    // date.
    misesBas.push_back(texte(
        "Saillie le", echantillon::date(), "SAI:DateSaillie",
        [](const Row &r) { return dateText(r.records[0].integer("DATESAILLIE"), "@d06b"); }, droite));
    misesBas.back().sortField = field(SAILLIES(), "DATESAILLIE");
    listes_[MisesBas]->setColumns(std::move(misesBas));

    main->addWidget(titres_[Soins]);
    main->addWidget(listes_[Soins], 1);
    auto *evenements = new QGridLayout;
    evenements->addWidget(titres_[Chaleurs], 0, 0);
    evenements->addWidget(titres_[MisesBas], 0, 1);
    evenements->addWidget(listes_[Chaleurs], 1, 0);
    evenements->addWidget(listes_[MisesBas], 1, 1);
    evenements->setRowStretch(1, 1);
    main->addLayout(evenements, 1);

    fermer_ = new QPushButton(QStringLiteral("Fermer"), this);
    fermer_->setIcon(rt::icons::icon(QStringLiteral("close-icon_32.jpg")));
    fermer_->setAutoDefault(false);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(fermer_);
    bas->addStretch();
    main->addLayout(bas);
    connect(fermer_, &QPushButton::clicked, this, [this] {
        // Set before `close()`, so the caller can tell Fermer from any other way of closing; only
        // Fermer can give a Completed response.
        parFermer_ = true;
        close();
    });
}

void ListeRenouvellementSoins::lire(Liste l, bool garderLigne)
{
    // `echec_` is tested both before and after the read, because a read can fail, which sets
    // `echec_` through `onFailure` and schedules the close.
    if (echec_)
        return;
    Browser &b = *browsers_[size_t(l)];
    ListWidget *list = listes_[size_t(l)];
    // With `garderLigne` the current row is kept. Otherwise the list restarts around its position
    // when it has rows, or from the top when it is empty.
    if (garderLigne)
        list->readKeepingRow();
    else
        b.reset(b.hasRows() ? Browser::Start::Around : Browser::Start::Top);
    if (echec_)
        return;
    // Nothing due: the list and its heading are disabled.
    const bool rows = b.count() > 0;
    // The enabled state is set again on every read, so a list that fills later becomes enabled
    // again.
    list->setEnabled(rows);
    titres_[size_t(l)]->setEnabled(rows);
    list->sync();
}

void ListeRenouvellementSoins::relire()
{
    for (int l = 0; l < Listes; ++l)
        lire(Liste(l), false);
}

void ListeRenouvellementSoins::echec(const QString &table)
{
    // Only the first failure warns. The close is deferred to the event loop so it does not happen
    // inside the browser's read, and every later `lire` returns at once.
    if (echec_)
        return;
    echec_ = true;
    common::STANDARDWARNING(35, table);
    QTimer::singleShot(0, this, [this] { close(); });
}

void ListeRenouvellementSoins::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first show does the first read. From then on `lu_` allows the reads on resize, on
    // page-size change and on coming back to the front.
    if (!lu_) {
        lu_ = true;
        relire();
    }
}

void ListeRenouvellementSoins::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Back at the front: what changed meanwhile shows.
    if (common::readAgainOnActivation(*this, ctx_, e, lu_))
        relire();
}

void ListeRenouvellementSoins::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Each resize reads all three lists again from where they stand, so the rows shown follow the
    // new height.
    if (lu_)
        relire();
}

void ListeRenouvellementSoins::closeEvent(QCloseEvent *e)
{
    // Each list's sort is cleared before closing. The placement is then saved under the same
    // section it was restored from.
    for (auto &b : browsers_)
        b->clearSort();
    common::INISAVEWINDOW(kSection, common::kKennelIni, this);
    QWidget::closeEvent(e);
}

} // namespace kennel
