/*
 * Lists the invoices of `FACTURES`, joined to their client in `TIERS`, in four orders chosen by
 * tabs. Beside the list, panels show the animal or goods, the client, the invoice's lines and its
 * VAT breakdown. `ordreFactures` turns a tab into the browser's key, stops, search and, for the
 * client tab, a filter on one client. `refresh` applies that setup and rereads, and `showPanels`
 * updates every panel from the highlighted row. Hidden buttons carry insert, change, delete and
 * view. `callForm` runs `MAJ_Factures` on the row and refuses to change or delete a posted
 * invoice. `busy_` keeps a second form, the picker and refreshes out while one runs, and `failed_`
 * stops later refreshes after a read failure.
 */
#include "invoicing/invoices/affiche_factures.h"

#include "common/form/form_services.h"
#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/codes_tva.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "invoicing/invoices/montants.h"
#include "invoicing/invoices/vente_lue.h"
#include "runtime/form/vcr.h"
#include "runtime/icons.h"
#include "runtime/list/embedded_list.h"
#include "runtime/list/form_call.h"
#include "runtime/list/list_widget.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace invoicing {

using rt::db::Table;
using namespace rt::list;

namespace {

const QString kSection = QStringLiteral("Affiche_Factures");

// `u` reads UTF-8 literals (accented captions); `s` reads Latin-1 ones (field and key names).
QString u(const char *s) { return QString::fromUtf8(s); }
QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// The context's own instance of the table, so the buffers read are those of this list's context.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// Day 0 shows blank; any other value is formatted with the `@d6` picture.
QString jour(qint64 day) { return day ? rt::picture::formatDate(std::int32_t(day), u"@d6") : QString(); }

// An amount with its sign and its digits grouped by three; blank when zero
// where `blankZero` says so.
QString montant(const rt::Decimal &d, bool blankZero = false)
{
    // The picture is parsed once, on first call. `trimmed` removes the padding of the formatted
    // field, so the labels align the text themselves.
    static const rt::picture::Picture picture = rt::picture::Picture::parse(u"@n-13_,2");
    return blankZero && d.units() == 0 ? QString() : rt::picture::formatNumber(d, picture).trimmed();
}

// Posted means the flag reads "O" once trailing spaces are cut. Any other value, blank included,
// is not posted.
bool comptabilisee(const rt::db::Record &fac) { return rt::db::trimRight(fac.text(s("FLAG_COMPTABILISATION"))) == u"O"; }

QPushButton *cache(const QString &text, const QString &image, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    if (!image.isEmpty())
        b->setIcon(rt::icons::icon(image));
    b->setAutoDefault(false);
    b->hide(); // pressed by the side bar's tasks, the list's keys and its menu
    return b;
}

// One tab: its caption, the key of `FACTURES` it browses, the field its stops and search use, and
// the search kind.
struct Onglet {
    const char *caption, *key, *field;
    SearchKind search;
};

// Indexed by `OngletFactures`, so this order must match that enum and the tab bar built from it:
// tab index k browses row k.
const Onglet kOnglets[int(OngletFactures::Nombre)] = {
    {"N°.", "K_NUM_FACT", "NUM_FACT", SearchKind::Number},
    {"Date", "K_DATE_FACT", "DATE_FACT", SearchKind::None},
    {"Client", "K_NCLI_FACT", "NUM_CLI_FACT", SearchKind::None},
    {"Chien", "K_IDCHIEN_FACT", "ID_CHIEN", SearchKind::Step},
};

// The client panel's values, by field of TIERS.
const char *const kClient[] = {"CIVILITE", "PRENOM",    "NOM",    "ADRESSE", "COMPLEMENT", "CODEPOSTAL", "VILLE",
                               "PAYS",     "TELEPHONE", "MOBILE", "FAX",     "EMAIL",      "COMPTE"};

} // namespace

// Example: the Client tab with client 42 gives key `K_NCLI_FACT`, number stops on `NUM_CLI_FACT`
// and no search. It adds a condition and a range carrying 42, so only that client's invoices are
// listed. The other tabs have no condition and browse the whole file.
Browser::Setup ordreFactures(OngletFactures onglet, qint64 client)
{
    const auto &d = common::FACTURES();
    const Onglet &o = kOnglets[int(onglet)];
    const FieldRef f = field(d, s(o.field));
    Browser::Setup st;
    st.key = d.keyIndex(s(o.key));
    st.stops = {StopsKind::Number, f};
    st.search = {o.search, f};
    if (onglet == OngletFactures::Client) {
        st.condition = Cond::equal(f, std::int64_t(client));
        st.range = rt::db::Record::Value{client, {}};
    }
    return st;
}

rt::Task<> Affiche_Factures(rt::Context &ctx)
{
    // Delegates to the shared list procedure with the `Affiche_Factures` section and the invoice
    // INI. `closeEvent` passes the same section and file when the window closes.
    return common::runListProcedure<ListeFactures>(ctx, kSection, common::kInvoiceIni);
}
ZK_PROCEDURE(Affiche_Factures);

ListeFactures::ListeFactures(rt::Context &ctx) : ctx_(ctx)
{
    using namespace common;
    // Every table the list or its panels read. They are held in use while the window lives, and
    // each is checked by `CheckOpen` with 1.
    std::vector<Table *> tables;
    for (const rt::db::TableDecl *d : {&CHIOTS(), &CODESTVA_ALIAS(), &FACTURES(), &LIGNESFACTURES(),
                                       &LIGNESFACTURES_ALIAS(), &REPRODUCTEURS(), &TIERS()})
        tables.push_back(&tableOf(ctx, *d));
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::move(tables), [](Table &t) { common::CheckOpen(t, 1); });
    factures_ = std::make_unique<Browser>(tableOf(ctx, FACTURES()));
    // The join makes `records[1]` of each row the client, which the name columns read through
    // `texte(1, ...)`.
    factures_->view().join(tableOf(ctx, TIERS()), s("NUM_CLI_FACT"), s("ID"));
    // A read failure goes to `readFailed`; any other browser failure gives standard warning 36.
    factures_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed();
        else
            common::STANDARDWARNING(36);
    };
    build();
    // The parts the list window handles together: the browser, the list and the three editing
    // buttons.
    setParts({factures_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    rt::win::fitToContents(this, 560);
}

ListeFactures::~ListeFactures() = default;

// Null for a name no panel created. `shown_` is filled by `valeur` in `buildPanels`.
QLabel *ListeFactures::shown(const QString &name) const
{
    const auto it = shown_.find(name);
    return it == shown_.end() ? nullptr : it->second;
}

void ListeFactures::build()
{
    const auto &d = common::FACTURES();
    const auto &tie = common::TIERS();
    setWindowTitle(QStringLiteral("Liste des factures"));
    setWindowIcon(rt::icons::icon(QStringLiteral("zembkennel.ico")));

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 3);
    // Tabs are added in `kOnglets` order, so the tab index equals the `OngletFactures` value.
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    for (const Onglet &o : kOnglets)
        tabs_->addTab(u(o.caption));
    auto *tabRow = new QHBoxLayout;
    tabRow->addWidget(tabs_);
    choisirClient_ = new QPushButton(QStringLiteral("Choisir un client"), this);
    choisirClient_->setIcon(rt::icons::icon(QStringLiteral("LOOKUP.ICO")));
    choisirClient_->setAutoDefault(false);
    choisirClient_->hide(); // on the "Client" tab only
    tabRow->addWidget(choisirClient_);
    tabRow->addStretch();
    left->addLayout(tabRow);
    // The record count line; `showPanels` writes the browser's count into it.
    count_ = addCountLine(left, this);
    count_->setObjectName(QStringLiteral("NBENREGFACT"));

    list_ = new ListWidget(*factures_, this);
    left->addWidget(list_, 1);
    // `texte(table, field, chars)` builds a column reader. It shows the field of `records[table]`,
    // right-trimmed and cut to `chars` characters, for the display role only.
    auto texte = [](int table, const char *f, int chars) {
        const QString name = s(f);
        return [table, name, chars](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[size_t(table)].text(name)).left(chars))
                                           : QVariant();
        };
    };
    // Dates are read from the invoice record (`records[0]`), and 0 shows blank through `jour`.
    auto date = [](const char *f) {
        const QString name = s(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(jour(r.records[0].integer(name))) : QVariant();
        };
    };
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<ListColumn> c;
    // The label column shows at most 7 characters. It and the number share the "N°" group header.
    ListColumn lib{QString(), texte(0, "LIB_FACT", 7), QStringLiteral("PRO FOR"), QStringLiteral("FAC:LIB_FACT"),
                   field(d, "LIB_FACT")};
    lib.group = u("N°");
    c.push_back(lib);
    ListColumn num{QString(),
                   [](const Row &r, int role) -> QVariant {
                       if (role != Qt::DisplayRole)
                           return {};
                       // Example: invoice 123 shows "000123", six digits in base 10 padded with
                       // zeros.
                       return QStringLiteral("%1").arg(r.records[0].integer("NUM_FACT"), 6, 10, QLatin1Char('0'));
                   },
                   QStringLiteral("000000"), QStringLiteral("FAC:NUM_FACT"), field(d, "NUM_FACT"), droite};
    num.group = u("N°");
    c.push_back(num);
    c.push_back({QStringLiteral("Date"), date("DATE_FACT"), QStringLiteral("00/00/0000"),
                 QStringLiteral("FAC:DATE_FACT"), field(d, "DATE_FACT")});
    // The delivery date under the invoice's: the rows of two lines keep the
    // list and its panels beside the side bar.
    ListColumn livraison{u("Livré le"), date("DATE_LIV"), QStringLiteral("00/00/0000"),
                         QStringLiteral("FAC:DATE_LIV"), field(d, "DATE_LIV")};
    livraison.below = true;
    c.push_back(livraison);
    for (const char *f : {"PRENOM", "NOM"}) {
        // The client's first and last names come from the joined `TIERS` record, each cut to 20
        // characters. The field reference names row part 1.
        ListColumn col{QString(), texte(1, f, 20), QString(8, u'n'), QStringLiteral("TIE:") + s(f), field(tie, s(f), 1)};
        col.group = QStringLiteral("Client");
        c.push_back(col);
    }
    ListColumn chien{QString(), texte(0, "NOMCHIEN", 80), QString(12, u'n'), QStringLiteral("FAC:NOMCHIEN"),
                     field(d, "NOMCHIEN")};
    chien.group = QStringLiteral("Chien / Marchandises");
    c.push_back(chien);
    // Only the first character of the origin field shows, centred.
    ListColumn origine{QString(), texte(0, "FICHIERORIGINE", 1), QStringLiteral("MM"),
                       QStringLiteral("FAC:FICHIERORIGINE"), field(d, "FICHIERORIGINE"), Qt::AlignCenter};
    origine.group = chien.group;
    c.push_back(origine);
    // Shows the flag's first character, plus a check icon when it is "O".
    c.push_back({QStringLiteral("Comptabilisation"),
                 [](const Row &r, int role) -> QVariant {
                     const QString flag = rt::db::trimRight(r.records[0].text("FLAG_COMPTABILISATION")).left(1);
                     if (role == Qt::DisplayRole)
                         return flag;
                     if (role == Qt::DecorationRole && flag == u"O")
                         return rt::icons::icon(QStringLiteral("CHECK4b.ICO"));
                     return {};
                 },
                 QStringLiteral("O"), QStringLiteral("FAC:FLAG_COMPTABILISATION"), field(d, "FLAG_COMPTABILISATION"),
                 Qt::AlignLeft | Qt::AlignVCenter, true});
    list_->setColumns(std::move(c));
    // Every column in sight: the panels beside it never squeeze it.
    list_->setMinimumWidth(list_->sizeHint().width());

    // All four buttons stay hidden. `view_` has no image.
    view_ = cache(QStringLiteral("Visualisation"), QString(), this);
    insert_ = cache(QStringLiteral("Ajouter"), QStringLiteral("application_form_add.jpg"), this);
    change_ = cache(QStringLiteral("Modifier"), QStringLiteral("application_form_edit.jpg"), this);
    delete_ = cache(QStringLiteral("Supprimer"), QStringLiteral("application_form_delete.jpg"), this);
    list_->setButtons(insert_, change_, delete_);
    // The menu text depends on `hasRows`: with no rows the last three entries carry a `~` mark.
    // The button list gives insert, change, delete and view in entry order.
    list_->setMenu(
        [this] {
            return factures_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer|-|Visualisation")
                                        : QStringLiteral("Ajouter|~Modifier|~Supprimer|-|~Visualisation");
        },
        {insert_, change_, delete_, view_});

    auto *right = new QVBoxLayout;
    main->addLayout(right, 2);
    buildPanels(right);

    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        // The "Client" tab lists the invoices of the client highlighted
        // when it is entered.
        if (tabs_->currentIndex() == int(OngletFactures::Client))
            client_ = tableOf(ctx_, common::TIERS()).integer("ID");
        // `refresh(false)` detects the tab or client change itself, by comparing with
        // `browsedTab_` and `browsedClient_`.
        refresh(false);
    });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showPanels(); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    // A new page size posts a Refresh event to the context instead of reading here.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    // Each hidden button spawns `callForm` with its request. While `busy_` is set a press is
    // dropped, so only one form runs at a time.
    for (auto [b, request] : {std::pair{insert_, int(rt::request::Insert)}, {change_, int(rt::request::Change)},
                              {delete_, int(rt::request::Delete)}, {view_, int(rt::request::View)}}) {
        connect(b, &QPushButton::clicked, this, [this, request = request] {
            if (!busy_)
                ctx_.spawn(callForm(request));
        });
    }
    // The client picker is guarded by the same `busy_` flag as the forms.
    connect(choisirClient_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            ctx_.spawn(chooseClient());
    });
}

void ListeFactures::buildPanels(QBoxLayout *into)
{
    // Creates a selectable label named `name` and records it in `shown_`, so `showAnimal`,
    // `showClient` and `showTotals` can set its text by that name. A repeated name would replace
    // the earlier entry.
    auto valeur = [this](QWidget *parent, const QString &name) {
        auto *l = new QLabel(parent);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown_[name] = l;
        return l;
    };

    // The animal, or the goods.
    auto *animal = new QGroupBox(QStringLiteral("Animal :"), this);
    auto *fa = new QFormLayout(animal);
    // The values take the panel's width, so a long one wraps to the lines
    // the layout made room for.
    fa->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const auto &[prompt, name] :
         {std::pair{"Nom :", "NOMCHIEN"}, {"Race :", "RACE"}, {"Né(e) le :", "DATENAISSANCE"}, {"Couleur :", "COULEUR"},
          {"Poil :", "POIL"}, {"Identification :", "IDENTIFICATION"}, {"N° LOF :", "NUM_LOF"}})
        fa->addRow(u(prompt), valeur(animal, s(name)));
    // Values that may be long wrap; the birth date and LOF number stay on one line.
    for (const char *name : {"NOMCHIEN", "RACE", "COULEUR", "POIL", "IDENTIFICATION"})
        shown_[s(name)]->setWordWrap(true);
    into->addWidget(animal);

    // The client, shown only.
    auto *client = new QGroupBox(QStringLiteral("Client"), this);
    auto *fc = new QFormLayout(client);
    fc->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A row with one field gets a wrapping label; several fields sit side by side, left-aligned by
    // a stretch. Each label is named "TIE:" plus the field, the form `showClient` looks up.
    auto ligne = [&](const QString &prompt, std::initializer_list<const char *> fields) {
        if (fields.size() == 1) {
            // A long address or email wraps instead of widening the window.
            QLabel *l = valeur(client, QStringLiteral("TIE:") + s(*fields.begin()));
            l->setWordWrap(true);
            fc->addRow(prompt, l);
            return;
        }
        auto *row = new QHBoxLayout;
        for (const char *f : fields)
            row->addWidget(valeur(client, QStringLiteral("TIE:") + s(f)));
        row->addStretch();
        fc->addRow(prompt, row);
    };
    ligne(QString(), {"CIVILITE", "PRENOM", "NOM"});
    ligne(u("Adresse :"), {"ADRESSE"});
    ligne(QString(), {"COMPLEMENT"});
    ligne(QString(), {"CODEPOSTAL", "VILLE", "PAYS"});
    ligne(u("Téléphone :"), {"TELEPHONE", "MOBILE", "FAX"});
    ligne(u("Email :"), {"EMAIL"});
    ligne(u("Compte:"), {"COMPTE"});
    into->addWidget(client);

    // The lines of the highlighted document: read only.
    const auto &lif = common::LIGNESFACTURES();
    // The lines list is read only: its three buttons are hidden and disabled, and inserting is
    // refused.
    lignes_ = new EmbeddedList(ctx_, common::form::services(), tableOf(ctx_, lif), this);
    for (QPushButton *b : {lignes_->insertButton(), lignes_->changeButton(), lignes_->deleteButton()}) {
        b->hide();
        b->setEnabled(false);
    }
    lignes_->setInsertAllowed(false);
    EmbeddedDesc desc;
    desc.tableName = QStringLiteral("LignesFactures");
    // Lines are read by `K_NUM_FACT`. `showPanels` limits them to the highlighted invoice through
    // `setRange`.
    desc.key = lif.keyIndex("K_NUM_FACT");
    desc.locator = {};
    auto decimal = [](const char *f) {
        const QString name = s(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(montant(r.records[0].decimal(name))) : QVariant();
        };
    };
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    desc.columns.push_back({QString(),
                            [](const Row &r, int role) -> QVariant {
                                return role == Qt::DisplayRole ? QVariant(QString::number(r.records[0].integer("QUANTITE")))
                                                               : QVariant();
                            },
                            QStringLiteral("000"), QStringLiteral("LIF:QUANTITE"), field(lif, "QUANTITE"),
                            Qt::AlignCenter});
    desc.columns.push_back({QStringLiteral("Article"),
                            [](const Row &r, int role) -> QVariant {
                                return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text("ARTICLE")))
                                                               : QVariant();
                            },
                            QString(8, u'n'), QStringLiteral("LIF:ARTICLE"), field(lif, "ARTICLE")});
    desc.columns.push_back({QStringLiteral("PU"), decimal("PU_TTC"), QStringLiteral("-9 999,99"),
                            QStringLiteral("LIF:PU_TTC"), field(lif, "PU_TTC"), droite});
    desc.columns.push_back({QStringLiteral("TVA (%)"), decimal("TAUX_TVA"), QStringLiteral("99,99"),
                            QStringLiteral("LIF:TAUX_TVA"), field(lif, "TAUX_TVA"), droite});
    desc.columns.push_back({QStringLiteral("TTC"), decimal("TOTAL_LIGNE_TTC"), QStringLiteral("-9 999,99"),
                            QStringLiteral("LIF:TOTAL_LIGNE_TTC"), field(lif, "TOTAL_LIGNE_TTC"), droite});
    desc.columns.push_back({QStringLiteral("Compte"),
                            [](const Row &r, int role) -> QVariant {
                                return role == Qt::DisplayRole
                                           ? QVariant(rt::db::trimRight(r.records[0].text("COMPTEVENTE")).left(7))
                                           : QVariant();
                            },
                            QStringLiteral("0000000"), QStringLiteral("LIF:COMPTEVENTE"), field(lif, "COMPTEVENTE")});
    lignes_->setDesc(std::move(desc));
    lignes_->list()->view()->setObjectName(QStringLiteral("lignes"));
    lignes_->list()->setMinimumWidth(lignes_->list()->sizeHint().width());
    // A few lines in sight however tall the panels above it are.
    lignes_->list()->setMinimumHeight(lignes_->list()->view()->verticalHeader()->defaultSectionSize() * 7);
    // A read failure of the lines is reported the same way as one of the invoices.
    connect(lignes_, &EmbeddedList::readFailed, this, [this] { readFailed(); });
    into->addWidget(lignes_, 1);

    // The breakdown over the five VAT codes and the totals.
    auto *tva = new QGroupBox(this);
    auto *g = new QGridLayout(tva);
    const char *heads[] = {"Taux", "H.T", "TVA", "TTC"};
    for (int col = 0; col < 4; ++col)
        g->addWidget(new QLabel(s(heads[col]), tva), 0, col, col ? Qt::AlignRight : Qt::AlignLeft);
    // One row per VAT code, k from 1 to `kNombre`. Labels are named with k appended; for code 2
    // they are `REF_TVA2`, `TOTAL_HT_LIGNES2`, `TOTAL_TVA_LIGNES2` and `TOTAL_TTC2_LIGNES`, the
    // names `showTotals` builds.
    for (int k = 1; k <= common::CodesTva::kNombre; ++k) {
        const QString n = QString::number(k);
        g->addWidget(valeur(tva, QStringLiteral("REF_TVA") + n), k, 0);
        int col = 1;
        for (const char *f : {"TOTAL_HT_LIGNES", "TOTAL_TVA_LIGNES"})
            g->addWidget(valeur(tva, s(f) + n), k, col++, Qt::AlignRight);
        g->addWidget(valeur(tva, QStringLiteral("TOTAL_TTC%1_LIGNES").arg(k)), k, col, Qt::AlignRight);
    }
    // The totals row comes right under the last code's row.
    const int last = common::CodesTva::kNombre + 1;
    g->addWidget(new QLabel(QStringLiteral("TOTAL FACTURE :"), tva), last, 0);
    g->addWidget(valeur(tva, QStringLiteral("TOTAL_HT")), last, 1, Qt::AlignRight);
    g->addWidget(valeur(tva, QStringLiteral("TOTAL_TVA")), last, 2, Qt::AlignRight);
    g->addWidget(valeur(tva, QStringLiteral("TOTALFACTURE")), last, 3, Qt::AlignRight);
    into->addWidget(tva);
}

void ListeFactures::refresh(bool forced)
{
    // Nothing is read while a form or the picker runs, or after a read failure.
    if (failed_ || busy_)
        return;
    const int tab = tabs_->currentIndex();
    const bool clientTab = tab == int(OngletFactures::Client);
    // On the Client tab, a client other than the one browsed counts as a change, just as a new tab
    // does.
    const bool newClient = clientTab && client_ != browsedClient_;
    const bool changed = tab != browsedTab_ || newClient;
    // Rereads when the order changed, when forced, or when the browser put off a read. Otherwise
    // only the list and panels are brought up to date.
    if (changed || forced || factures_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        // The first read and a new client start at the top.
        if (firstRead_ || newClient) {
            start = Browser::Start::Top;
        } else if (changed) {
            // Another order: on the document highlighted before.
            if (factures_->hasRows())
                factures_->rereadHighlighted();
            factures_->clearSearch();
            start = factures_->hasRows() ? Browser::Start::Search : Browser::Start::Top;
        } else if (factures_->hasRows()) {
            factures_->rereadHighlighted();
        }
        firstRead_ = false;
        factures_->setSetup(ordreFactures(OngletFactures(tab), client_));
        browsedTab_ = tab;
        // The client is -1 outside the Client tab. So entering that tab counts as a new client
        // (unless the id itself is -1) and starts at the top.
        browsedClient_ = clientTab ? client_ : -1;
        factures_->reset(start);
        // `reset` can report a read failure through `onFailure`; the list and panels are then left
        // as they are.
        if (failed_)
            return;
    }
    list_->sync();
    showPanels();
    // A forced refresh also rereads the lines with `refresh(true)`, after `showPanels` refreshed
    // them normally.
    if (forced)
        lignes_->refresh(true);
}

void ListeFactures::showPanels()
{
    const bool rows = factures_->hasRows();
    choisirClient_->setVisible(tabs_->currentIndex() == int(OngletFactures::Client));
    // With rows, the lines are ranged on the highlighted invoice's number; with none the range is
    // cleared.
    lignes_->setRange(rows ? std::optional<qint64>(factures_->table().integer("NUM_FACT")) : std::nullopt);
    lignes_->refresh();
    // If the lines' refresh failed, the other panels are not updated.
    if (failed_)
        return;
    showAnimal();
    showClient();
    showTotals();
    // Change, delete and view follow `hasRows`; insert stays enabled.
    for (QPushButton *b : {change_, delete_, view_})
        b->setEnabled(rows);
    count_->setText(QString::number(factures_->count()));
}

// The animal of the highlighted document, read by its id; goods show their
// text; an animal no longer there shows nothing.
void ListeFactures::showAnimal()
{
    if (!factures_->hasRows())
        return; // the panel keeps what it showed
    const rt::db::Record &fac = factures_->table().record();
    const QString origine = rt::db::trimRight(fac.text(s("FICHIERORIGINE")));
    // Origins other than `kOriginePuppy`, `kOrigineReproducteur` and `kOrigineMarchandise` leave
    // the panel as it was.
    if (origine != kOriginePuppy && origine != kOrigineReproducteur && origine != kOrigineMarchandise)
        return;
    const DescriptionVente v = lireVente(ctx_.local<rt::db::TableSet>(), fac).description;
    // The name is cut to 100 characters before trimming.
    shown_[s("NOMCHIEN")]->setText(v.nomChien.left(100).trimmed());
    shown_[s("RACE")]->setText(v.race);
    shown_[s("DATENAISSANCE")]->setText(jour(v.dateNaissance));
    shown_[s("COULEUR")]->setText(v.couleur);
    shown_[s("POIL")]->setText(v.poil);
    shown_[s("IDENTIFICATION")]->setText(v.identification);
    shown_[s("NUM_LOF")]->setText(v.numLof);
}

// The client of the highlighted document (blank when its record is
// missing); on an empty list the panel keeps the last one, or on the
// "Client" tab shows the third party chosen.
void ListeFactures::showClient()
{
    const Table &tiers = tableOf(ctx_, common::TIERS());
    // The fields are read from the `TIERS` buffer as it stands.
    if (!factures_->hasRows() && tabs_->currentIndex() != int(OngletFactures::Client))
        return;
    for (const char *f : kClient) {
        const QString champ = s(f), v = rt::db::trimRight(tiers.text(champ));
        // Phone, mobile and fax pass through `telephoneTexte`; the other fields show as stored,
        // right-trimmed.
        const bool telephone = champ == u"TELEPHONE" || champ == u"MOBILE" || champ == u"FAX";
        shown_[QStringLiteral("TIE:") + champ]->setText(telephone ? common::telephoneTexte(v) : v);
    }
}

// The sums of the highlighted document's lines by VAT code, each split into
// its amount excluding VAT and its VAT; a code missing from the table shows
// an empty row, a line of no code's rate counts nowhere.
void ListeFactures::showTotals()
{
    // On an empty list the totals keep their default values.
    TotauxFacture t;
    if (factures_->hasRows()) {
        Table &lignes = tableOf(ctx_, common::LIGNESFACTURES_ALIAS());
        const qint64 numero = factures_->table().integer("NUM_FACT");
        std::vector<LigneFacture> l;
        // Reads through the alias, not the `LIGNESFACTURES` instance the lines panel uses. The
        // buffer is cleared, the number set, and the key positioned; `next` then walks forward
        // until the number changes or a read stops.
        lignes.record().clear();
        lignes.setInteger(s("NUM_FACT"), numero);
        int rc = lignes.setFromBuffer(s("K_NUM_FACT"));
        while (rc == rt::db::kOk && (rc = lignes.next()) == rt::db::kOk && lignes.integer(s("NUM_FACT")) == numero)
            l.push_back({lignes.record().decimal(s("TOTAL_LIGNE_TTC")), lignes.record().decimal(s("TAUX_TVA"))});
        // `kNotAvailable` ends the loop normally. Any other code is reported and the totals keep
        // what they showed.
        if (rc != rt::db::kOk && rc != rt::db::kNotAvailable) {
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("LignesFactures")); });
            return;
        }
        common::CodesTva codes;
        (void)common::CodesTva::lire(ctx_.local<rt::db::TableSet>(), codes);
        // Only the totals of the result are kept; the third argument is empty.
        t = calculerTotaux(codes, l, {}).totaux;
    }
    for (int k = 1; k <= common::CodesTva::kNombre; ++k) {
        const QString n = QString::number(k);
        const size_t i = size_t(k - 1);
        // A code's reference shows only when its TTC total is nonzero, cut to 15 characters. So a
        // code no line used shows an empty row.
        shown_[QStringLiteral("REF_TVA") + n]->setText(t.ttc[i].units() ? t.refTva[i].left(15) : QString());
        shown_[QStringLiteral("TOTAL_HT_LIGNES") + n]->setText(montant(t.ht[i], true));
        shown_[QStringLiteral("TOTAL_TVA_LIGNES") + n]->setText(montant(t.tva[i], true));
        shown_[QStringLiteral("TOTAL_TTC%1_LIGNES").arg(k)]->setText(montant(t.ttc[i], true));
    }
    shown_[s("TOTAL_HT")]->setText(montant(t.totalHt, true));
    shown_[s("TOTAL_TVA")]->setText(montant(t.totalTva, true));
    shown_[s("TOTALFACTURE")]->setText(montant(t.totalFacture, true));
}

// A posted document is corrected by a credit note, never changed or
// deleted; it is still viewed.
bool ListeFactures::refusedAsPosted(int request)
{
    // Insert and view are never refused here.
    if (request != rt::request::Change && request != rt::request::Delete)
        return false;
    // Rereads the highlighted record, so the flag tested is the one stored at this moment.
    factures_->rereadHighlighted();
    if (!comptabilisee(factures_->table().record()))
        return false;
    rt::msg::Box box;
    box.icon = rt::msg::Icon::Exclamation;
    if (request == rt::request::Change) {
        box.caption = QStringLiteral("Modification interdite!");
        box.text = u("Cette facture a été comptabilisée!||Vous ne pouvez pas la modifier!||Vous devez "
                     "créer/comptabiliser un AVOIR pour la corriger.||Pour l'imprimer à nouveau, passez par la "
                     "visualisation!");
    } else {
        box.caption = QStringLiteral("Suppression interdite!");
        box.text = u("Cette facture a été comptabilisée!||Vous ne pouvez pas la supprimer!||Vous devez "
                     "créer/comptabiliser un AVOIR pour la corriger.");
    }
    rt::msg::show(box, this);
    return true;
}

rt::Task<> ListeFactures::callForm(int request)
{
    // Change, delete and view need a highlighted row; insert does not.
    if (request != rt::request::Insert && !factures_->hasRows())
        co_return;
    if (refusedAsPosted(request))
        co_return;
    // `busy_` is set before the form and cleared after it, so presses, the picker and `refresh`
    // are held off until it returns.
    busy_ = true;
    // A new document on the "Client" tab is the tab's client's.
    const bool client = tabs_->currentIndex() == int(OngletFactures::Client);
    const qint64 clientId = client_;
    // The tab and client are captured when the form starts, so a tab change during the form does
    // not alter them. On insert from the Client tab, the new invoice's client field is preset
    // before `MAJ_Factures` runs.
    auto form = [client, clientId](rt::Context &c) -> rt::Task<> {
        if (client && c.GLOBALREQUEST == rt::request::Insert)
            c.local<rt::db::TableSet>()[common::FACTURES()].setInteger(QStringLiteral("NUM_CLI_FACT"), clientId);
        co_await common::callProcedure(c, QStringLiteral("MAJ_Factures"));
    };
    // `response` is the form's answer; `placeAfterForm` uses it to place the list.
    const int response = co_await callFormOnRow(ctx_, *factures_, request, form, list_);
    busy_ = false;
    // After a read failure during the form, the list is left alone.
    if (failed_)
        co_return;
    placeAfterForm(*factures_, request, response);
    list_->setFocus();
    list_->sync();
    showPanels();
    lignes_->refresh(true);
}

rt::Task<> ListeFactures::chooseClient()
{
    busy_ = true;
    // `GLOBALREQUEST` is Select only for the picker call. It is reset to None after, whatever it
    // held before.
    ctx_.GLOBALREQUEST = rt::request::Select;
    co_await common::callProcedure(ctx_, QStringLiteral("Select_Tiers"));
    ctx_.GLOBALREQUEST = rt::request::None;
    busy_ = false;
    // Whatever the answer: the third party the picker left in the buffer.
    client_ = tableOf(ctx_, common::TIERS()).integer("ID");
    refresh(false);
    list_->setFocus();
}

bool ListeFactures::event(QEvent *e)
{
    // "Visualiser" of the side bar: the highlighted document opened to be
    // seen, or nothing to see.
    if (e->type() == rt::PostedEvent::eventType() && static_cast<rt::PostedEvent *>(e)->number() == rt::event::View) {
        // With no rows a message is shown instead of the view form; the event is consumed either
        // way.
        if (factures_->count() == 0) {
            rt::msg::Box box;
            box.text = QStringLiteral("Pas d'enregistrements à modifier");
            rt::msg::show(box, this);
        } else {
            // Pressing the hidden view button takes the same path as the menu: `callForm` with
            // View, guarded by `busy_`.
            ListWidget::press(view_);
        }
        return true;
    }
    return ListWindow::event(e);
}

void ListeFactures::readFailed()
{
    // Standard warning 35, naming the Factures file, given through `readFailedOnce`.
    readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Factures")); });
}

// After the first scroll, the panels follow the row then highlighted.
void ListeFactures::afterFirstScroll() { showPanels(); }

void ListeFactures::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // A reread on activation is offered only once the window is open and the first read is done.
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && !firstRead_))
        refresh(true);
}

// The side bar is not told: its group stays open until the user closes it.
void ListeFactures::closeEvent(QCloseEvent *e)
{
    // Passes the same section and INI file as `Affiche_Factures` opens with.
    common::listClosing(*this, ctx_, *factures_, kSection, 0, e, common::kInvoiceIni);
}

} // namespace invoicing
