// Affiche_Expos and Affiche_Travail: the show and working-trial results of
// every breeding animal, one list window in two kinds. Six tabs (orders and
// selections on the joined dog), columns under the groups "Chien" and
// "Exposition" / "Concours" and "Résultat(s)", the selected result's panel,
// the "Chien" tab's dog and its picker, and the hidden commands the side
// bar's tasks and the keys press (the forms MAJ_Expos and MAJ_Travail).
#include "kennel/shows/affiche_resultats.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "common/zoom_window.h"
#include "kennel/animal/photo.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kennel::resultats {

using namespace rt::list;
using rt::db::Table;

namespace {

// Index of the dog's record in each Row. Index 0 is the result itself, and index 2 is the show
// class, joined only in the show list.
constexpr int kChien = 1; // the joined dog in the view

QString u(const char *s) { return QString::fromUtf8(s); }

const rt::db::TableDecl &decl(bool travail) { return travail ? common::TRAVAILCONCOURS() : common::EXPOSITIONS(); }

// Only the display role gets text. A positive chars cuts the field, so a cut of 20 shows only the
// first 20 characters of a longer type.
QVariant texte(const Row &r, int role, int table, const char *f, int chars = 0)
{
    if (role != Qt::DisplayRole)
        return {};
    const QString t = r.records[size_t(table)].text(QString::fromLatin1(f));
    return chars > 0 ? t.left(chars) : t;
}

} // namespace

// Opens the dogs, the results and, for shows, the classes before anything reads them. It then
// joins each result to its dog by IDCHIEN = ID and, for shows, to its class by CLASSE = LIBELLE,
// so every Row carries records at the indexes the columns use.
ListeResultats::ListeResultats(rt::Context &ctx, bool travail) : ctx_(ctx), travail_(travail)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    Table &resultats = tables[decl(travail)];
    Table &chiens = tables[common::REPRODUCTEURS()];
    std::vector<Table *> used{&chiens, &resultats};
    if (!travail)
        used.push_back(&tables[common::EXPOS_CLASSES()]);
    inUse_ = std::make_unique<rt::db::TablesInUse>(used, [](Table &t) { common::CheckOpen(t, 1); });
    browser_ = std::make_unique<Browser>(resultats);
    browser_->view().join(chiens, QStringLiteral("IDCHIEN"), QStringLiteral("ID"));
    if (!travail)
        browser_->view().join(tables[common::EXPOS_CLASSES()], QStringLiteral("CLASSE"), QStringLiteral("LIBELLE"));
    // A read failure warns through readFailedOnce, naming the result table; any other failure
    // warns with message 36 each time it happens.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([this] {
                common::STANDARDWARNING(35, travail_ ? QStringLiteral("TravailConcours") : QStringLiteral("Expositions"));
            });
        else
            common::STANDARDWARNING(36);
    };
    build();
    setParts({browser_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // The first size is fitted to 36 line heights of the window's font.
    rt::win::fitToContents(this, fontMetrics().lineSpacing() * 36);
}

ListeResultats::~ListeResultats() = default;

void ListeResultats::build()
{
    const auto &d = decl(travail_);
    const auto &rep = common::REPRODUCTEURS();
    setWindowTitle(travail_ ? u("Liste des résultats en concours de travail") : u("Liste des résultats en exposition"));
    // The show list bears its side bar group's icon; the trial list has none of its own.
    if (!travail_)
        setWindowIcon(rt::icons::icon(QStringLiteral("award_star_bronze_3.ico")));
    auto *main = new QHBoxLayout(this);
    auto *gauche = new QVBoxLayout;
    main->addLayout(gauche, 3);
    // The tab order is the index that setupFor, refresh and showPanel switch on: 0 all, 1 dog, 2
    // date, 3 place, 4 judge, 5 affix or trial type.
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->addTab(u("Toutes / chiens présents"));
    tabs_->addTab(QStringLiteral("Chien"));
    tabs_->addTab(QStringLiteral("Date"));
    tabs_->addTab(QStringLiteral("Lieu"));
    tabs_->addTab(QStringLiteral("Juge"));
    tabs_->addTab(travail_ ? QStringLiteral("Type de concours") : common::TITULAIRE_AFFIXE.trimmed());
    gauche->addWidget(tabs_);
    auto *rangChien = new QHBoxLayout;
    choisirChien_ = new QPushButton(travail_ ? QStringLiteral("Choisir un chien") : QStringLiteral("Choisir un chien ..."), this);
    if (!travail_)
        choisirChien_->setToolTip(u("Sélectionnez un chien dans la liste."));
    rangChien->addWidget(choisirChien_);
    rangChien->addStretch();
    gauche->addLayout(rangChien);

    list_ = new ListWidget(*browser_, this);
    list_->setToolTip(QStringLiteral("Parcours enregistrements"));
    gauche->addWidget(list_, 1);
    const QString p = travail_ ? QStringLiteral("TCN:") : QStringLiteral("EXP:");
    // Builds one column from a table index, a field, a sample width of chars characters and an
    // optional display cut. The sort label is prefixed with EXP: or TCN: for the result table and
    // REP: otherwise, so the class column's label is replaced after the call.
    auto col = [&](const char *caption, int table, const char *f, const char *label, int chars, int cut = 0,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        const auto &td = table == 0 ? d : table == kChien ? rep : common::EXPOS_CLASSES();
        return ListColumn{u(caption), [table, f, cut](const Row &r, int role) { return texte(r, role, table, f, cut); },
                          QString(chars, u'n'), (table == 0 ? p : QStringLiteral("REP:")) + QString::fromLatin1(label),
                          field(td, QString::fromLatin1(f), table), align};
    };
    auto date = [&] {
        return ListColumn{QStringLiteral("Date"),
                          [](const Row &r, int role) -> QVariant {
                              if (role != Qt::DisplayRole)
                                  return {};
                              // The date is a day number; 0 shows blank rather than a formatted
                              // zero day.
                              const auto v = std::int32_t(r.records[0].integer("DATE"));
                              return v ? rt::picture::formatDate(v, u"@d6") : QString();
                          },
                          QStringLiteral("00/00/0000"), p + QStringLiteral("Date"), field(d, "DATE"),
                          Qt::AlignRight | Qt::AlignVCenter};
    };
    std::vector<ListColumn> c;
    struct Groupe {
        QString caption;
        size_t first, count;
    };
    std::vector<Groupe> groupes;
    if (!travail_) {
        // The best-title mark.
        c.push_back({QString(),
                     [](const Row &r, int role) -> QVariant {
                         return role == Qt::DecorationRole && r.records[0].text("BESTTITRE") == u"1"
                                    ? QVariant(rt::icons::icon(QStringLiteral("Mark.gif")))
                                    : QVariant();
                     },
                     QString(), QStringLiteral("EXP:BestTitre"), field(d, "BESTTITRE"), Qt::AlignCenter, true});
        c.push_back(col("Nom", kChien, "NOM", "Nom", 16));
        c.push_back(col("Affixe", kChien, "AFFIXE", "Affixe", 20));
        c.push_back(date());
        c.push_back(col("Type", 0, "TYPE", "Type", 14, 20));
        c.push_back(col("Lieu", 0, "LIEU", "Lieu", 20));
        auto classe = col("Classe", 2, "ABV", "ABV", 5);
        classe.sortLabel = QStringLiteral("CLS:ABV");
        c.push_back(classe);
        c.push_back(col("Juge", 0, "JUGE", "Juge", 12));
        c.push_back(col("Classement", 0, "CLASSEMENT", "Classement", 3, 0, Qt::AlignCenter));
        c.push_back(col("Qualificatif", 0, "QUALIFICATIF", "Qualificatif", 14, 20));
        c.push_back(col("Titre", 0, "TITRE", "Titre", 14));
        // Group bounds follow the push order. In the show list column 0 is the mark, so Chien
        // covers columns 1–2, Exposition covers 3–7 (date, type, place, class, judge) and Résultat
        // covers 8–10.
        groupes = {{QStringLiteral("Chien"), 1, 2}, {QStringLiteral("Exposition"), 3, 5}, {u("Résultat"), 8, 3}};
    } else {
        c.push_back(col("Nom", kChien, "NOM", "Nom", 16, 0, Qt::AlignRight | Qt::AlignVCenter));
        c.push_back(col("Affixe", kChien, "AFFIXE", "Affixe", 20, 0, Qt::AlignRight | Qt::AlignVCenter));
        c.push_back(date());
        c.push_back(col("Lieu", 0, "LIEU", "Lieu", 20));
        c.push_back(col("Type", 0, "TYPE", "Type", 10));
        c.push_back(col("Cat.", 0, "CATEGORIE", "Categorie", 8));
        c.push_back(col("Juge", 0, "JUGE", "Juge", 16));
        c.push_back(col("Résultats", 0, "RESULTATS", "Resultats", 10, 0, Qt::AlignCenter));
        c.push_back(col("Clas.", 0, "CLASSEMENT", "Classement", 3, 0, Qt::AlignCenter));
        c.push_back(col("Qualificatif", 0, "QUALIFICATIF", "Qualificatif", 14, 20));
        c.push_back(col("Titre", 0, "TITRE", "Titre", 14, 20));
        // The trial list has no mark column: Chien covers columns 0–1, Concours covers 2–6 and
        // Résultats covers 7–10.
        groupes = {{QStringLiteral("Chien"), 0, 2}, {QStringLiteral("Concours"), 2, 5}, {u("Résultats"), 7, 4}};
    }
    // The i < c.size() bound keeps a group that runs past the last column from indexing out of
    // range.
    for (const Groupe &g : groupes)
        for (size_t i = g.first; i < g.first + g.count && i < c.size(); ++i)
            c[i].group = g.caption;
    list_->setColumns(std::move(c));
    count_ = new QLabel(this);
    gauche->addWidget(count_);

    // The selected result's panel: its dog, its show or trial, its result.
    auto *panneau = new QVBoxLayout;
    main->addLayout(panneau, 1);
    auto groupe = [&] {
        auto *g = new QGroupBox(this);
        auto *f = new QFormLayout(g);
        panneau->addWidget(g);
        return f;
    };
    // A line showing a field of the dog or of the result (none: filled apart).
    auto ligne = [&](QFormLayout *f, const QString &prompt, const char *name, Lines *lines) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        f->addRow(prompt, l);
        if (lines)
            lines->emplace_back(QString::fromLatin1(name), l);
        return l;
    };
    QFormLayout *chien = groupe();
    nom_ = ligne(chien, QString(), "NOMCOMPLET", nullptr);
    ligne(chien, QStringLiteral("Race :"), "RACE", &dogLines_);
    ligne(chien, QStringLiteral("Couleur :"), "COULEUR", &dogLines_);
    ligne(chien, QStringLiteral("Texture Poil :"), "POIL", &dogLines_);
    ligne(chien, u("Variété :"), "VARIETE", &dogLines_);
    // The sex is shown on the two buttons, never chosen here.
    auto *sexe = new QWidget(this);
    sexe->setObjectName(QStringLiteral("SEXE"));
    auto *hs = new QHBoxLayout(sexe);
    hs->setContentsMargins(0, 0, 0, 0);
    // Without focus and transparent to the mouse, the buttons only display the sex; the user
    // cannot change it here.
    for (const char *valeur : {"M", "F"}) {
        auto *b = new QRadioButton(QString::fromLatin1(valeur), sexe);
        b->setObjectName(QStringLiteral("SEXE_") + QString::fromLatin1(valeur));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        hs->addWidget(b);
        sexe_.push_back(b);
    }
    hs->addStretch();
    chien->addRow(QStringLiteral("Sexe "), sexe);

    QFormLayout *epreuve = groupe();
    dateMois_ = ligne(epreuve, QStringLiteral("Date :"), "DATE", nullptr);
    ligne(epreuve, QStringLiteral("Lieu :"), "LIEU", &resultLines_);
    type_ = ligne(epreuve, travail_ ? QStringLiteral("Type :") : QStringLiteral("Type:"), "TYPE", nullptr);
    if (travail_)
        ligne(epreuve, u("Catégorie :"), "CATEGORIE", &resultLines_);
    else
        ligne(epreuve, QStringLiteral("Classe:"), "CLASSE", &resultLines_);
    ligne(epreuve, travail_ ? QStringLiteral("Juge :") : QStringLiteral("Juge:"), "JUGE", &resultLines_);

    QFormLayout *resultat = groupe();
    ligne(resultat, QStringLiteral("Classement :"), "CLASSEMENT", &resultLines_);
    ligne(resultat, QStringLiteral("Qualificatif :"), "QUALIFICATIF", &resultLines_);
    if (travail_)
        ligne(resultat, u("Résultats :"), "RESULTATS", &resultLines_);
    // The PHOTO line shows the picture's name; the thumbnail label below it is watched by
    // eventFilter so a click can enlarge it.
    ligne(resultat, QString(), "PHOTO", &resultLines_);
    photo_ = new QLabel(this);
    photo_->setObjectName(QStringLiteral("IMAGE1"));
    photo_->setCursor(Qt::PointingHandCursor);
    photo_->installEventFilter(this);
    resultat->addRow(photo_);
    panneau->addStretch();

    // The commands, pressed by the side bar's tasks and the keys only.
    insert_ = new QPushButton(QStringLiteral("Ajouter"), this);
    change_ = new QPushButton(QStringLiteral("Modifier"), this);
    delete_ = new QPushButton(QStringLiteral("Supprimer"), this);
    for (QPushButton *b : {insert_, change_, delete_})
        b->hide();
    list_->setButtons(insert_, change_, delete_);

    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showPanel(); });
    // A new page size needs a reread, which is asked for through the context's Refresh event
    // rather than done here.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(insert_, &QPushButton::clicked, this, [this] { command(rt::request::Insert); });
    connect(change_, &QPushButton::clicked, this, [this] { command(rt::request::Change); });
    connect(delete_, &QPushButton::clicked, this, [this] { command(rt::request::Delete); });
    // The busy_ guard keeps a second picker or form from starting while one is still awaited.
    connect(choisirChien_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            ctx_.spawn(chooseDog());
    });
}

// Builds the browse settings of a tab: its key, filter condition, range, search kind and stop
// positions. It is called again after a form or a dog pick so that the dog condition sees the
// current dog_.
Browser::Setup ListeResultats::setupFor(int tab) const
{
    const auto &d = decl(travail_);
    const auto &rep = common::REPRODUCTEURS();
    Browser::Setup s;
    auto cle = [&](const char *k) { return d.keyIndex(QString::fromLatin1(k)); };
    switch (tab) {
    case 0: {
        const FieldRef presence = field(rep, "PRESENTELEVAGE", kChien);
        s.key = cle("KEY_DATE");
        s.condition = Cond::equal(presence, "O") || Cond::equal(presence, "R") || Cond::equal(presence, "X") ||
                      Cond::equal(presence, "I");
        s.search = {travail_ ? SearchKind::Number : SearchKind::Step, field(d, "DATE")};
        break;
    }
    case 1:
        s.key = cle(travail_ ? "KEY_IDCHIEN_DATE" : "KEY_IDCHIEN");
        // The bound captures dog_ by value when the setup is built, so a later change of dog needs
        // a fresh setupFor.
        s.condition = Cond::compare(field(d, "IDCHIEN"), Op::Eq,
                                    [dog = dog_] { return Bound{false, dog, {}}; });
        // The range starts the key at this dog's results.
        s.range = rt::db::Record::Value{dog_, {}};
        // The show list stops on the dog's ID, the trial list on the date.
        s.stops = {StopsKind::Number, field(d, travail_ ? "DATE" : "IDCHIEN"), 0};
        // A trial's dog is searched by day, within the dog, newest first.
        if (travail_)
            s.search = {SearchKind::Number, field(d, "DATE")};
        break;
    case 2:
        s.key = cle("KEY_DATE");
        s.search = {SearchKind::Step, field(d, "DATE")};
        s.stops = {StopsKind::Number, field(d, "DATE"), 0};
        break;
    case 3:
        s.key = cle("KEY_LIEU");
        s.search = {SearchKind::Step, field(d, "LIEU")};
        s.stops = {StopsKind::Text, field(d, "LIEU"), 50};
        break;
    case 4:
        s.key = cle("KEY_JUGE");
        s.search = {SearchKind::Step, field(d, "JUGE")};
        s.stops = {StopsKind::Text, field(d, "JUGE"), 30};
        break;
    default:
        if (travail_) {
            s.key = cle("KEY_TYPE");
            s.search = {SearchKind::Text, field(d, "TYPE")};
        } else {
            // The kennel's own dogs: the affix as the keys compare it (case
            // and trailing blanks ignored, leading blanks not).
            s.key = cle("KEY_DATE");
            s.condition = Cond::equal(field(rep, "AFFIXE", kChien), rt::db::trimRight(common::TITULAIRE_AFFIXE));
            s.search = {SearchKind::Number, field(d, "DATE")};
        }
        break;
    }
    return s;
}

// Rereads only when the tab changed, a read is forced or the browser put a read off; otherwise it
// just resyncs the list, the counts and the panel. It does nothing while a read has failed or
// while a form or picker is open.
void ListeResultats::refresh(bool forced)
{
    if (failed_ || busy_)
        return;
    const int tab = tabs_->currentIndex();
    const bool changed = tab != browsedTab_;
    bool newDog = false;
    // The dog is taken from the current record of the dogs table, which holds the dog joined to
    // the row highlighted before the switch.
    if (changed && tab == 1) {
        // The "Chien" tab lists the dog of the result selected before.
        const qint64 dog = ctx_.local<rt::db::TableSet>()[common::REPRODUCTEURS()].integer("ID");
        newDog = dog != dog_;
        dog_ = dog;
    }
    if (changed || forced || browser_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        // A tab comes back around the result selected, but for a new dog,
        // the kennel's own dogs or the trial types (tab 6), and the trial
        // list's first tab, which start from their beginning.
        if (firstRead_ || newDog || (changed && (tab == 5 || (travail_ && tab == 0)))) {
            start = Browser::Start::Top;
        } else if (changed) {
            if (browser_->hasRows())
                browser_->rereadHighlighted();
            start = browser_->hasRows() ? Browser::Start::Search : Browser::Start::Top;
        }
        browser_->clearSearch();
        firstRead_ = false;
        browser_->setSetup(setupFor(tab));
        browsedTab_ = tab;
        browser_->reset(start);
        // A failed reset skips the sync and the panel, leaving the window as it was.
        if (failed_)
            return;
    }
    list_->sync();
    // The dog picker is shown only on the Chien tab.
    choisirChien_->setVisible(tab == 1);
    count_->setText(QStringLiteral("%1 enregistrement(s)").arg(browser_->count()));
    // Change and delete are disabled while the list is empty.
    change_->setEnabled(browser_->hasRows());
    delete_->setEnabled(browser_->hasRows());
    showPanel();
}

void ListeResultats::showPanel()
{
    // The dog lines come from the dogs table's current record, while the result lines come from
    // the highlighted row, which is null on an empty list.
    const Row *r = browser_->highlightedRow();
    const rt::db::Record *res = r ? &r->records[0] : nullptr;
    const rt::db::Record &chien = ctx_.local<rt::db::TableSet>()[common::REPRODUCTEURS()].record();
    nom_->setText(chien.integer("ID") ? common::NOMCOMPLET(chien.text("NOM"), chien.text("AFFIXE"), chien.text("AFFIXEPLACE"), 80)
                                      : QString());
    for (const auto &[f, label] : dogLines_)
        label->setText(chien.text(f));
    const QString sexe = rt::db::trimRight(chien.text("SEXE"));
    for (QRadioButton *b : sexe_) {
        // Exclusive buttons cannot all be cleared: a dog without a sex
        // shows neither.
        b->setAutoExclusive(false);
        b->setChecked(b->text() == sexe);
        b->setAutoExclusive(true);
    }
    // Where the tab searches by a typed day (or a trial's type), the panel
    // shows what was typed instead of the result's: blank until a key.
    const int tab = tabs_->currentIndex();
    // These flags match setupFor: the show list's tab 5 and the trial list's tabs 0 and 1 search
    // by a typed day number, and the trial list's tab 5 searches by typed text.
    const bool jourTape = travail_ ? (tab == 0 || tab == 1) : tab == 5;
    const bool typeTape = travail_ && tab == 5;
    // Typed text that is not a number converts to 0, which shows a blank date.
    const auto d = jourTape ? std::int32_t(browser_->searchText().toLongLong())
                            : res ? std::int32_t(res->integer("DATE")) : 0;
    // Shows only the month, padded to two digits, then a slash and the year; a zero or negative
    // day shows blank.
    dateMois_->setText(d > 0 ? QStringLiteral("%1/%2").arg(rt::date::month(d), 2, 10, QLatin1Char('0')).arg(rt::date::year(d))
                             : QString());
    for (const auto &[f, label] : resultLines_)
        label->setText(res ? rt::db::trimRight(res->text(f)) : QString());
    type_->setText(typeTape ? browser_->searchText().left(20) : res ? res->text("TYPE") : QString());
    // The picture of "Photos", as a thumbnail; a name that cannot be a
    // photo's shows nothing.
    const QString nomPhoto = res ? rt::db::trimRight(res->text("PHOTO")) : QString();
    // A picture that cannot be read shows nothing: its name is on the line
    // above.
    photoFile_.clear();
    photo_->clear();
    // An empty refusal from refusNomPhoto means the name is acceptable as a photo's name.
    if (!nomPhoto.isEmpty() && photo::refusNomPhoto(nomPhoto).isEmpty()) {
        const QImage image(rt::paths::resolve(photo::cheminPhoto(nomPhoto)));
        if (!image.isNull()) {
            photoFile_ = photo::cheminPhoto(nomPhoto);
            // The thumbnail fits a square six text lines high and keeps the picture's proportions.
            const int side = photo_->fontMetrics().height() * 6;
            photo_->setPixmap(QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    }
}

bool ListeResultats::eventFilter(QObject *watched, QEvent *e)
{
    // A click opens the enlargement only when a picture was actually loaded, and the event is
    // consumed.
    if (watched == photo_ && e->type() == QEvent::MouseButtonRelease && !photoFile_.isEmpty()) {
        common::Agrandissement(photoFile_, this);
        return true;
    }
    return ListWindow::eventFilter(watched, e);
}

void ListeResultats::command(int request)
{
    if (busy_)
        return;
    ctx_.spawn(callForm(request));
}

// For an insert it clears the buffer and memos, presetting the dog on the Chien tab. For a change
// or delete it rereads the highlighted result and gives up on an empty list or a read error. The
// form reports back through GLOBALRESPONSE.
rt::Task<> ListeResultats::callForm(int request)
{
    busy_ = true;
    Table &t = browser_->table();
    if (request == rt::request::Insert) {
        t.record().clear();
        t.record().clearMemos();
        if (tabs_->currentIndex() == 1)
            t.setInteger("IDCHIEN", dog_);
    } else if (!browser_->hasRows() || browser_->rereadHighlighted() != 0) {
        busy_ = false;
        co_return;
    }
    ctx_.GLOBALREQUEST = request;
    ctx_.VCRREQUEST = rt::vcr::None;
    co_await common::callProcedure(ctx_, travail_ ? QStringLiteral("MAJ_Travail") : QStringLiteral("MAJ_Expos"));
    const bool done = ctx_.GLOBALRESPONSE == rt::response::Completed;
    // The request is reset so that later calls of the form do not see this one.
    ctx_.GLOBALREQUEST = rt::request::None;
    // busy_ is cleared before refreshing, since refresh returns at once while busy.
    busy_ = false;
    // After a completed insert or change, the list searches for the written result. After a delete
    // or a cancel, a forced refresh rereads around the current position.
    if (done && request != rt::request::Delete) {
        // On the result written, even on another page.
        browser_->setSetup(setupFor(tabs_->currentIndex()));
        browser_->reset(Browser::Start::Search);
        list_->sync();
        refresh(false);
    } else {
        refresh(true);
    }
    list_->setFocus();
}

// Presets the dogs buffer with the current dog so the picker opens on it, limited to the same
// presence codes as tab 0.
rt::Task<> ListeResultats::chooseDog()
{
    busy_ = true;
    Table &rep = ctx_.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    rep.record().clear();
    rep.setInteger("ID", dog_);
    const auto presence = field(common::REPRODUCTEURS(), "PRESENTELEVAGE");
    const int r = co_await Select_Reproducteur(ctx_, Cond::equal(presence, "O") || Cond::equal(presence, "R") ||
                                                         Cond::equal(presence, "X") || Cond::equal(presence, "I"));
    busy_ = false;
    // A cancelled picker leaves the tab on its dog.
    if (r == rt::response::Completed && rep.integer("ID") != dog_) {
        dog_ = rep.integer("ID");
        browser_->setSetup(setupFor(1));
        // A new dog is listed from its first result.
        browser_->reset(Browser::Start::Top);
    }
    refresh(false);
}

void ListeResultats::closeEvent(QCloseEvent *e)
{
    // Closing is refused while a form or the picker is open, except when the application is
    // shutting down.
    if (busy_ && !ctx_.closingDown()) {
        e->ignore();
        return;
    }
    // The side bar is told when the user closes the list.
    if (!ctx_.closingDown() && common::THREAD_SIDEPANEL)
        ctx_.contexts().post(common::THREAD_SIDEPANEL, travail_ ? 1223 : 1218);
    QWidget::closeEvent(e);
}

namespace {

// Resets the request and response, restores the window's placement from its own section, runs the
// window until it closes, then saves the placement. The inner scope destroys the window before the
// task ends.
rt::Task<> afficher(rt::Context &ctx, bool travail)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    const QString section = travail ? QStringLiteral("Affiche_Travail") : QStringLiteral("Affiche_Expos");
    {
        ListeResultats fenetre(ctx, travail);
        common::INIRESTOREWINDOW(section, common::kKennelIni, &fenetre);
        co_await ctx.run(fenetre);
        common::INISAVEWINDOW(section, common::kKennelIni, &fenetre);
    }
}

} // namespace

rt::Task<> Affiche_Expos(rt::Context &ctx) { co_await afficher(ctx, false); }
rt::Task<> Affiche_Travail(rt::Context &ctx) { co_await afficher(ctx, true); }
ZK_PROCEDURE(Affiche_Expos);
ZK_PROCEDURE(Affiche_Travail);

} // namespace kennel::resultats
