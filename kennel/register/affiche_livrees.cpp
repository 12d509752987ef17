/*
 * Browses the entry and exit register (LIVREES) with the client and the supplier joined from the
 * third-party table through two aliases, over six tabs that each pick a key, a condition and a
 * search. build lays out an entry panel, the tabs with the list, and an exit panel, and keeps each
 * panel value label in shown_ under a prefixed name. showPanels refills those labels from the
 * highlighted row whenever the selection moves or a page is read. refresh rebuilds the browser
 * setup when the tab changes or a re-read is asked. callForm hands an empty buffer or the
 * highlighted record to MAJ_LivreES and reads the page again afterwards. busy_ holds off refresh
 * and further form calls while the form runs, and after failed_ is set neither reads.
 */
#include "kennel/register/affiche_livrees.h"

#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/register/register_effects.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/stock/echantillons.h"
#include "runtime/form/bindings.h"
#include "runtime/date.h"
#include "runtime/icons.h"
#include "runtime/picture.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kennel {

using rt::db::Table;
using namespace rt::list;

namespace {

constexpr int kListClosed = 1219;

void openTable(Table &t) { common::CheckOpen(t, 1); }

Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

QString u(const char *s) { return QString::fromUtf8(s); }

// A day of 0 shows blank; any other day is formatted with the @d6 picture.
QString jour(qint64 day) { return day ? rt::picture::formatDate(std::int32_t(day), u"@d6") : QString(); }

struct TabInfo {
    const char *caption, *tip, *key;
};

// The array index is the tab number that setupFor switches on, so the order must match the class's
// tab constants. The first four tabs share KEY_DATEENTREE and differ only by their condition.
const TabInfo kTabs[ListeLivreES::TabCount] = {
    {"Date Entrée", "Afficher les animaux de l'élevage classés par date d'entrée.", "KEY_DATEENTREE"},
    {"Présents", "Afficher uniquement les animaux présents.", "KEY_DATEENTREE"},
    {"Reproducteurs", "Afficher uniquement les reproducteurs.", "KEY_DATEENTREE"},
    {"Chiots", "Afficher uniquement les chiots.", "KEY_DATEENTREE"},
    {"Nom", "Afficher les animaux de l'élevage classés par nom.", "KEY_NOM"},
    {"Date Sortie", "Afficher les animaux de l'élevage classés par date de sortie.", "KEY_DATESORTIE"},
};

// The tabs whose entry-date control shows the typed locator.
bool locateurDate(int tab) { return tab == ListeLivreES::Reproducteurs || tab == ListeLivreES::Chiots; }

// These buttons stay hidden but still carry the requests, the enabled state and the menu entries.
QPushButton *bouton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    b->hide(); // pressed by the side bar's tasks and the list's keys only
    return b;
}

} // namespace

rt::Task<> Affiche_LivreES(rt::Context &ctx)
{
    // The shared list runner also uses "Affiche_LivreES" as the section name.
    return common::runListProcedure<ListeLivreES>(ctx, QStringLiteral("Affiche_LivreES"));
}
ZK_PROCEDURE(Affiche_LivreES);

ListeLivreES::ListeLivreES(rt::Context &ctx) : ctx_(ctx)
{
    using namespace common;
    // The three tables are opened through CheckOpen and held for the window's lifetime.
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&tableOf(ctx, LIVREES()), &tableOf(ctx, TIERS_ALIAS()),
                                       &tableOf(ctx, TIERS_ALIAS_PRODUCTEUR())},
        openTable);
    livre_ = std::make_unique<Browser>(tableOf(ctx, LIVREES()));
    // Join order fixes table indexes: 1 is the client (CLIENTID) and 2 is the supplier
    // (FOURNISSEURID). showPanels reads the TAL: and TIP: labels from exactly these.
    livre_->view().join(tableOf(ctx, TIERS_ALIAS()), QStringLiteral("CLIENTID"), QStringLiteral("ID"));
    livre_->view().join(tableOf(ctx, TIERS_ALIAS_PRODUCTEUR()), QStringLiteral("FOURNISSEURID"), QStringLiteral("ID"));
    livre_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed();
        else
            common::STANDARDWARNING(36);
    };
    build();
    // The three hidden buttons are the list's insert, change and delete.
    setParts({livre_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // As wide as the two panels and every column of the list ask.
    rt::win::fitToContents(this, 560);
}

ListeLivreES::~ListeLivreES() = default;

// An unknown name gives nullptr instead of adding an entry.
QLabel *ListeLivreES::shown(const QString &name) const
{
    const auto it = shown_.find(name);
    return it == shown_.end() ? nullptr : it->second;
}

void ListeLivreES::build()
{
    const auto &d = common::LIVREES();
    setWindowTitle(QStringLiteral("Livre des entrées et sorties"));
    setWindowIcon(rt::icons::icon(QStringLiteral("book.ico")));

    auto *main = new QHBoxLayout(this);
    // A panel of values shown only, each label named after its value.
    auto panneau = [this](const QString &titre) {
        auto *box = new QGroupBox(titre, this);
        auto *form = new QFormLayout(box);
        return std::pair{box, form};
    };
    // The name's four-character prefix (LES:, TIP: or TAL:) tells showPanels which table to read,
    // and the rest is the field. A prompt over 24 characters, such as the 45-character dérogation
    // prompt, goes on its own row.
    auto valeur = [this](QFormLayout *form, const QString &prompt, const QString &name) {
        auto *l = new QLabel(form->parentWidget());
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 14);
        shown_[name] = l;
        // A long prompt stands on its own line, above its value, so that
        // the panels leave the list its room.
        if (prompt.size() > 24) {
            form->addRow(new QLabel(prompt.trimmed(), form->parentWidget()));
            form->addRow(l);
        } else {
            form->addRow(prompt, l);
        }
        return l;
    };
    // This adds eight labels, with the prompt on the first only; the names run prefix plus field,
    // for example TIP:NOM, TIP:PRENOM up to TIP:PAYS.
    auto tiers = [&valeur](QFormLayout *form, const QString &prompt, const char *prefixe) {
        bool premier = true;
        for (const char *f : {"NOM", "PRENOM", "AFFIXE", "ADRESSE", "COMPLEMENT", "CODEPOSTAL", "VILLE", "PAYS"}) {
            valeur(form, premier ? prompt : QString(), QString::fromLatin1(prefixe) + QLatin1String(f));
            premier = false;
        }
    };

    // The entry, left of the list.
    auto [entree, fe] = panneau(QStringLiteral("Entrée"));
    dateEntree_ = new QLineEdit(entree);
    dateEntree_->setObjectName(QStringLiteral("LES:DATEENTREE"));
    dateEntree_->setToolTip(QStringLiteral("Tapez une date pour placer la liste."));
    // The filter sees the control losing focus, so a date typed and then left is applied as if
    // Return had been pressed.
    dateEntree_->installEventFilter(this);
    rt::form::applyTyping(dateEntree_, rt::form::Typing::Digits);
    fe->addRow(QStringLiteral("Date :"), dateEntree_);
    tiers(fe, QStringLiteral("Fournisseur(s)"), "TIP:");
    valeur(fe, QStringLiteral("Statut :"), QStringLiteral("LES:QUALITEFOURNISSEUR"));
    valeur(fe, QStringLiteral("Si importation, référence de la dérogation : "),
           QStringLiteral("LES:REFDEROGATIONSANITAIRE"));
    valeur(fe, QStringLiteral("Commentaires :"), QStringLiteral("LES:COMMENTENTREE"))->setWordWrap(true);
    main->addWidget(entree);

    // The tabs, the count and the list.
    auto *centre = new QVBoxLayout;
    main->addLayout(centre, 1);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    for (const TabInfo &t : kTabs) {
        const int i = tabs_->addTab(u(t.caption));
        tabs_->setTabToolTip(i, u(t.tip));
    }
    centre->addWidget(tabs_);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("NBENREG"));
    centre->addWidget(count_);
    list_ = new ListWidget(*livre_, this);
    centre->addWidget(list_, 1);
    // Values are right-trimmed; a positive chars then cuts them.
    auto text = [](const char *f, int chars = 0) {
        const QString name = QString::fromLatin1(f);
        return [name, chars](const Row &r, int role) -> QVariant {
            if (role != Qt::DisplayRole)
                return {};
            const QString v = rt::db::trimRight(r.records[0].text(name));
            return chars ? v.left(chars) : v;
        };
    };
    auto date = [](const char *f) {
        const QString name = QString::fromLatin1(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(jour(r.records[0].integer(name))) : QVariant();
        };
    };
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<ListColumn> c;
    c.push_back({u("N°"),
                 [](const Row &r, int role) -> QVariant {
                     return role == Qt::DisplayRole ? QVariant(QString::number(r.records[0].integer("ID"))) : QVariant();
                 },
                 echantillon::id(), QStringLiteral("LES:ID"), field(d, "ID"), droite});
    c.push_back({QString(), text("FICHIERORIGINE"), QStringLiteral("R"), QStringLiteral("LES:FichierOrigine"),
                 field(d, "FICHIERORIGINE"), Qt::AlignCenter});
    c.push_back({u("Entrée le"), date("DATEENTREE"), echantillon::date(), QStringLiteral("LES:DateEntree"),
                 field(d, "DATEENTREE")});
    c.push_back({u("N° Ident."), text("IDENTIFICATION_NUM"), QString(20, u'0'),
                 QStringLiteral("LES:Identification_Num"), field(d, "IDENTIFICATION_NUM")});
    c.push_back({u("Nom"), text("NOM"), echantillon::nom(), QStringLiteral("LES:Nom"), field(d, "NOM")});
    c.push_back({u("Affixe"), text("AFFIXE"), echantillon::affixe(), QStringLiteral("LES:Affixe"), field(d, "AFFIXE")});
    c.push_back({u("Race"), text("RACE"), echantillon::race(), QStringLiteral("LES:Race"), field(d, "RACE")});
    c.push_back({u("S."),
                 [](const Row &r, int role) -> QVariant {
                     // The text is always shown. Only M and F also get an icon in the decoration
                     // role.
                     const QString s = rt::db::trimRight(r.records[0].text("SEXE"));
                     if (role == Qt::DisplayRole)
                         return s;
                     if (role == Qt::DecorationRole && (s == u"M" || s == u"F"))
                         return rt::icons::icon(s == u"M" ? QStringLiteral("~Male.bmp") : QStringLiteral("~Femelle.bmp"));
                     return {};
                 },
                 QStringLiteral("MM"), QStringLiteral("LES:Sexe"), field(d, "SEXE"), Qt::AlignLeft | Qt::AlignVCenter,
                 true});
    c.push_back({u("Né(e) le"), date("DATENAISSANCE"), echantillon::date(), QStringLiteral("LES:DateNaissance"),
                 field(d, "DATENAISSANCE")});
    // Colour is cut to 20 characters, although the column is sized for 16.
    c.push_back({u("Couleur"), text("COULEUR", 20), QString(16, u'n'), QStringLiteral("LES:Couleur"),
                 field(d, "COULEUR")});
    c.push_back({u("Poil"), text("POIL"), QString(12, u'n'), QStringLiteral("LES:Poil"), field(d, "POIL")});
    c.push_back({u("ID Chien"),
                 [](const Row &r, int role) -> QVariant {
                     if (role != Qt::DisplayRole)
                         return {};
                     const qint64 id = r.records[0].integer("IDCHIEN");
                     // An IDCHIEN of 0 shows blank.
                     return id ? QString::number(id) : QString();
                 },
                 QStringLiteral("0000000"), QStringLiteral("LES:IDChien"), field(d, "IDCHIEN"), droite});
    list_->setColumns(std::move(c));

    // The exit, right of the list.
    auto [sortie, fs] = panneau(QStringLiteral("Sortie"));
    valeur(fs, QStringLiteral("Date : "), QStringLiteral("LES:DATESORTIE"));
    tiers(fs, QStringLiteral("Client(s) :"), "TAL:");
    valeur(fs, QStringLiteral("Statut :"), QStringLiteral("LES:QUALITECLIENT"));
    // This is the form's prompt label for the client status, kept so that it hides along with the
    // value. qobject_cast gives null if that prompt is not a QLabel, which is why showPanels
    // checks it.
    statutClientPrompt_ = qobject_cast<QLabel *>(fs->labelForField(shown_[QStringLiteral("LES:QUALITECLIENT")]));
    auto *type = new QGroupBox(QStringLiteral("Type Sortie"), sortie);
    auto *ht = new QHBoxLayout(type);
    // The codes C, D and R are matched against TYPESORTIE, upper-cased, in showPanels.
    for (const auto &[code, caption] : {std::pair{"C", "Cession"}, {"D", "Décès"}, {"R", "Reproduction"}}) {
        auto *r = new QRadioButton(u(caption), type);
        r->setEnabled(false); // shown only
        typeSortie_[QString::fromLatin1(code)] = r;
        ht->addWidget(r);
    }
    fs->addRow(type);
    valeur(fs, QStringLiteral("Si décès, causes du décès"), QStringLiteral("LES:CAUSEDECES"))->setWordWrap(true);
    valeur(fs, QStringLiteral("Commentaires :"), QStringLiteral("LES:COMMENTSORTIE"))->setWordWrap(true);
    main->addWidget(sortie);

    // Each panel keeps its width whatever entry is highlighted: the list
    // between them stays put.
    for (QWidget *panel : {static_cast<QWidget *>(entree), static_cast<QWidget *>(sortie)}) {
        QList<QLabel *> values;
        for (const auto &[name, label] : shown_)
            if (label->parentWidget() == panel)
                values.push_back(label);
        rt::win::holdDetailsWidth(panel, values, 14); // in the panel's place
    }

    insert_ = bouton(QStringLiteral("Entrées"), this);
    change_ = bouton(QStringLiteral("Sorties"), this);
    delete_ = bouton(QStringLiteral("Supprimer"), this);
    list_->setButtons(insert_, change_, delete_);
    // The menu text is computed each time. With no rows, the Sorties and Supprimer entries take a
    // leading '~'.
    list_->setMenu(
        [this] {
            return livre_->hasRows() ? QStringLiteral("Entrées|Sorties|Supprimer")
                                     : QStringLiteral("Entrées|~Sorties|~Supprimer");
        },
        {insert_, change_, delete_});

    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showPanels(); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    // Entrées carries Insert, Sorties carries Change and Supprimer carries Delete. A press while
    // busy_ is set is ignored, so only one form runs at a time.
    for (auto [b, request] : {std::pair{insert_, int(rt::request::Insert)}, {change_, int(rt::request::Change)},
                              {delete_, int(rt::request::Delete)}}) {
        connect(b, &QPushButton::clicked, this, [this, request = request] {
            if (!busy_)
                ctx_.spawn(callForm(request));
        });
    }
    connect(dateEntree_, &QLineEdit::returnPressed, this, [this] { dateTyped(); });
}

// The key comes from kTabs. Tab 0 has no condition and no search. Présents keeps rows with no exit
// date. Reproducteurs and Chiots filter FICHIERORIGINE exactly and search by entry date. Nom
// searches by text. Date Sortie keeps rows with an exit date and searches in steps.
Browser::Setup ListeLivreES::setupFor(int tab) const
{
    const auto &d = common::LIVREES();
    Browser::Setup s;
    s.key = d.keyIndex(QString::fromLatin1(kTabs[tab].key));
    switch (tab) {
    case Presents:
        s.condition = Cond::equal(field(d, "DATESORTIE"), std::int64_t(0));
        break;
    case Reproducteurs:
    case Chiots:
        s.condition = Cond::equal(field(d, "FICHIERORIGINE"),
                                  tab == Reproducteurs ? common::ORIGINE_REPRODUCTEUR : common::ORIGINE_CHIOT,
                                  Case::Exact);
        s.search = {SearchKind::Number, field(d, "DATEENTREE")};
        break;
    case Nom:
        s.search = {SearchKind::Text, field(d, "NOM")};
        break;
    case DateSortie:
        s.condition = Cond::compare(field(d, "DATESORTIE"), Op::Ne, std::int64_t(0));
        s.search = {SearchKind::Step, field(d, "DATESORTIE")};
        break;
    default:
        break;
    }
    return s;
}

void ListeLivreES::refresh(bool forced)
{
    // While busy_ is set, the form owns the record buffer, so no read may overwrite it.
    if (failed_ || busy_)
        return;
    const int tab = tabs_->currentIndex();
    const bool changed = tab != browsedTab_;
    if (changed || forced || livre_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        // On a tab change with rows, going for example from Nom to Présents, the highlighted
        // record is re-read and the search is cleared. The new order is then searched from that
        // record's key, so the same entry stays highlighted. Tabs with a locator start at the top
        // instead.
        if (firstRead_) {
            start = Browser::Start::Top;
        } else if (changed) {
            // Tabs with a locator start at their first record; the others
            // on the record highlighted before.
            const bool locator = tab == Reproducteurs || tab == Chiots || tab == Nom;
            if (livre_->hasRows() && !locator)
                livre_->rereadHighlighted();
            livre_->clearSearch();
            start = livre_->hasRows() && !locator ? Browser::Start::Search : Browser::Start::Top;
        } else if (livre_->hasRows()) {
            livre_->rereadHighlighted();
        }
        firstRead_ = false;
        livre_->setSetup(setupFor(tab));
        browsedTab_ = tab;
        livre_->reset(start);
        if (failed_)
            return;
    }
    list_->sync();
    showPanels();
}

void ListeLivreES::showPanels()
{
    const bool rows = livre_->hasRows();
    if (!rows) {
        // An empty page leaves nothing in the buffers.
        livre_->table(0).record().clear();
        livre_->table(0).record().clearMemos();
    }
    const Table &les = livre_->table(0);
    const Table &client = livre_->table(1);
    const Table &fournisseur = livre_->table(2);
    for (const auto &[name, label] : shown_) {
        // This strips the prefix: TAL:VILLE reads VILLE from the client table. The exit date and
        // the two comments always come from the register itself, through jour and memo.
        const QString f = name.mid(4);
        const Table &t = name.startsWith(u"TAL:") ? client : name.startsWith(u"TIP:") ? fournisseur : les;
        QString v;
        if (rows) {
            if (f == u"DATESORTIE")
                v = jour(les.integer(f));
            else if (f == u"COMMENTENTREE" || f == u"COMMENTSORTIE")
                v = rt::db::trimRight(les.memo(f));
            else
                v = rt::db::trimRight(t.text(f));
        }
        label->setText(v);
    }
    // The client's status only with a client.
    const bool avecClient = rows && les.integer("CLIENTID") != 0;
    shown_[QStringLiteral("LES:QUALITECLIENT")]->setVisible(avecClient);
    if (statutClientPrompt_)
        statutClientPrompt_->setVisible(avecClient);
    const QString type = rows ? rt::db::trimRight(les.text("TYPESORTIE")).toUpper() : QString();
    for (const auto &[code, radio] : typeSortie_) {
        // Auto-exclusion is turned off while setting the states, so every button can be unchecked
        // when TYPESORTIE is blank or matches no code. It is then turned back on.
        radio->setAutoExclusive(false);
        radio->setChecked(code == type);
        radio->setAutoExclusive(true);
    }
    // The entry date, or on "Reproducteurs" and "Chiots" the typed locator;
    // a date the user is typing stays (the control has the focus at
    // opening: it shows the highlighted entry's date all the same).
    const int tab = tabs_->currentIndex();
    if (!(dateEntree_->hasFocus() && dateEntree_->isModified()))
        dateEntree_->setText(locateurDate(tab) ? livre_->searchText() : rows ? jour(les.integer("DATEENTREE")) : QString());
    // On a locator tab with no rows there is nothing to place, so the control is disabled.
    dateEntree_->setEnabled(rows || !locateurDate(tab));
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    count_->setText(QStringLiteral("%1 enregistrement(s)").arg(livre_->count()));
}

void ListeLivreES::dateTyped()
{
    dateEntree_->setModified(false);
    // A date typed in the entry panel places the list by the tab's order
    // from the record buffer, that entry date and the lowest id in it (on
    // the entry-date tabs: the first entry on or after the date; by name or
    // exit date: the first row of the highlighted row's value). The date
    // then stands in the "Reproducteurs" locator as its day number, which
    // the control shows there and typing goes on from.
    const QDate typed = QDate::fromString(dateEntree_->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Text that does not parse as dd/MM/yyyy places nothing. It only moves focus to the list and
    // redraws the panels.
    const int tab = tabs_->currentIndex();
    if (typed.isValid() && livre_->hasRows()) {
        const std::int32_t day = rt::date::fromQDate(typed);
        Table &les = livre_->table(0);
        les.setInteger("DATEENTREE", day);
        // An ID of 0 makes the search land on the lowest id of that date.
        les.setInteger("ID", 0);
        livre_->readPage(Browser::Start::Search);
        if (tab == Reproducteurs)
            livre_->setSearchText(QString::number(day));
        list_->sync();
    }
    list_->setFocus();
    showPanels();
}

bool ListeLivreES::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dateEntree_ && event->type() == QEvent::FocusOut && dateEntree_->isModified()) {
        // Modified is cleared before the call, so a later focus change does not run dateTyped a
        // second time for the same text.
        dateEntree_->setModified(false);
        dateTyped();
    }
    return ListWindow::eventFilter(watched, event);
}

rt::Task<> ListeLivreES::callForm(int request)
{
    Table &t = livre_->table(0);
    // Change and delete need a highlighted row. Insert works on an empty list.
    if (request != rt::request::Insert && !livre_->hasRows())
        co_return;
    busy_ = true;
    // Insert hands the form an empty buffer. The other requests first re-read the highlighted
    // record, so the form gets its current values.
    if (request == rt::request::Insert) {
        t.record().clear();
        t.record().clearMemos();
    } else {
        livre_->rereadHighlighted();
    }
    ctx_.GLOBALREQUEST = request;
    ctx_.VCRREQUEST = rt::vcr::None;
    // The form asks for no other record: one call.
    co_await common::callProcedure(ctx_, QStringLiteral("MAJ_LivreES"));
    // The response is read before the request is cleared. busy_ is reset before the failed_ test,
    // so a failure cannot leave the list blocked.
    const int response = ctx_.GLOBALRESPONSE;
    ctx_.GLOBALREQUEST = rt::request::None;
    busy_ = false;
    if (failed_)
        co_return;
    // On the record written; else the page again where it stood.
    const bool onSaved = response == rt::response::Completed && request != rt::request::Delete;
    livre_->readPage(onSaved ? Browser::Start::Search : Browser::Start::Around);
    // The count is taken again, since an insert or delete changes it.
    livre_->recount();
    livre_->select(livre_->highlighted());
    list_->setFocus();
    list_->sync();
    showPanels();
}

void ListeLivreES::readFailed()
{
    readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("LivreES")); });
}

void ListeLivreES::afterFirstScroll() { showPanels(); }

void ListeLivreES::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // A window activation re-reads the list only once the window is open and the first read is
    // done.
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && !firstRead_))
        refresh(true);
}

void ListeLivreES::closeEvent(QCloseEvent *e)
{
    // Closing goes through the shared list closing, with the procedure's section name and
    // kListClosed.
    common::listClosing(*this, ctx_, *livre_, QStringLiteral("Affiche_LivreES"), kListClosed, e);
}

} // namespace kennel
