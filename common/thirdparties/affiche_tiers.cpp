/*
 * Implements the third-parties list window, either browsed or opened to pick one. afficherTiers
 * reads and clears the caller's request, runs a ListeTiers and hands back its response. The window
 * keeps its tables open for its lifetime and browses TIERS through a Browser: the tab bar chooses
 * the key and any role filter, and the letter bar adds a name filter. showDetails copies the
 * highlighted record into read-only labels and points the dog lists (and, when invoicing, the
 * pieces list) at that third party's id. Writes go through the form call; a deletion is first
 * refused if the third party owns or produced a dog.
 */
#include "common/thirdparties/affiche_tiers.h"

#include "common/form/form_services.h"
#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/url_handler.h"
#include "common/window_placement.h"
#include "runtime/form/bindings.h"
#include "runtime/form/vcr.h"
#include "runtime/icons.h"
#include "runtime/list/embedded_list.h"
#include "runtime/list/form_call.h"
#include "runtime/list/letter_tabs.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace common {

using rt::db::Table;
using namespace rt::list;

namespace {

constexpr int kListClosed = 1222;
// Section of the ini file under which the window's placement is restored at opening and saved by
// listClosing.
const QString kSection = QStringLiteral("Affiche_Tiers");

// Each table this window holds in use is opened through CheckOpen.
void openTable(Table &t) { common::CheckOpen(t, 1); }

// The table comes from the context's own table set, so this window reads and changes that
// context's instance and record buffer.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

QString u(const char *s) { return QString::fromUtf8(s); }

// One entry per tab of tabs_, in the same order: setupFor and searchFieldName index kTabs by the
// tab bar's current index.
struct TabInfo {
    const char *caption;
    const char *key;
    const char *field;
    int stopLength; // 0: no stops
    SearchKind search;
    bool role;      // lists only the flag "1"
    bool inDetails; // its detail field shows and takes the search text
};

// The row order must match ListeTiers' tab constants, because setupFor compares the index with
// Email. Role tabs have a stop length of 0, so their lists get no stops.
const TabInfo kTabs[ListeTiers::TabCount] = {
    {"Nom ", "KEY_NOM", "NOM", 20, SearchKind::Text, false, false},
    {"Affixe", "KEY_AFFIXE", "AFFIXE", 50, SearchKind::Text, false, false},
    {"Code Postal", "KEY_CODEPOSTAL", "CODEPOSTAL", 10, SearchKind::Text, false, true},
    {"Ville", "KEY_VILLE", "VILLE", 30, SearchKind::Text, false, true},
    {"Pays", "KEY_PAYS", "PAYS", 20, SearchKind::Text, false, true},
    {"Téléphone Fixe", "KEY_TELEPHONE", "TELEPHONE", 20, SearchKind::Text, false, true},
    {"Téléphone Mobile", "KEY_MOBILE", "MOBILE", 20, SearchKind::Text, false, true},
    {"Email", "KEY_EMAIL", "EMAIL", 255, SearchKind::Step, false, false},
    {"Producteurs", "KEY_PRODUCTEUR", "PRODUCTEUR", 0, SearchKind::Text, true, true},
    {"Propriétaires", "KEY_PROPRIETAIRE", "PROPRIETAIRE", 0, SearchKind::Text, true, true},
    {"Clients", "KEY_CLIENT", "CLIENT", 0, SearchKind::Text, true, true},
};

// TabFocus keeps a mouse click from taking focus away from the list, and autoDefault off keeps
// Enter from pressing the button.
QPushButton *button(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    if (!icon.isEmpty())
        b->setIcon(rt::icons::icon(icon));
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoDefault(false);
    return b;
}

// A list of the highlighted third party's rows that offers no action.
void readOnly(rt::list::EmbeddedList *l)
{
    // Hidden and disabled, and insertion is also refused at the list level, so neither the buttons
    // nor the list itself can start a form.
    for (QPushButton *b : {l->insertButton(), l->changeButton(), l->deleteButton()}) {
        b->hide();
        b->setEnabled(false);
    }
    l->setInsertAllowed(false);
}

} // namespace

rt::Task<> afficherTiers(rt::Context &ctx, const ProgrammeTiers &programme)
{
    // The request is read once and then cleared together with the response, so that nothing run
    // from the window sees the caller's values.
    const bool selecting = ctx.GLOBALREQUEST == rt::request::Select;
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    // Stays Cancelled unless the window reports another response.
    int response = rt::response::Cancelled;
    {
        // The inner scope destroys the window, which releases its tables, before the response is
        // stored.
        ListeTiers window(ctx, programme, selecting);
        INIRESTOREWINDOW(kSection, programme.iniFile, &window);
        co_await ctx.run(window);
        response = window.response();
    }
    ctx.GLOBALRESPONSE = response;
}

ListeTiers::ListeTiers(rt::Context &ctx, const ProgrammeTiers &programme, bool selecting)
    : ctx_(ctx), programme_(programme), selecting_(selecting)
{
    using namespace common;
    // Tables held open while the window lives: the ones the dog lists and the deletion checks
    // read, plus FACTURES when invoicing.
    std::vector<Table *> tables{&tableOf(ctx, CHIOTS()), &tableOf(ctx, REPROD_PROP()), &tableOf(ctx, REPRODUCTEURS()),
                                &tableOf(ctx, REPROD_ALIAS_PERE()), &tableOf(ctx, TIERS())};
    if (programme.invoices)
        tables.push_back(&tableOf(ctx, FACTURES()));
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::move(tables), openTable);
    // Created before build(), which gives *tiers_ to the list widget.
    tiers_ = std::make_unique<Browser>(tableOf(ctx, TIERS()));
    tiers_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        // A failed read goes through readFailed, which shows its message only once; any other
        // failure shows standard warning 36 each time.
        if (f == Browser::Failure::Read)
            readFailed();
        else
            common::STANDARDWARNING(36);
    };
    // build() creates list_ and the buttons, so it must run before setParts and before the width
    // is fixed below.
    build();
    setParts({tiers_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    if (programme.invoices) {
        // Every column of the list in sight beside the client's pieces; the
        // tab bars scroll rather than widen the window.
        list_->setMinimumWidth(list_->sizeHint().width());
        // An Ignored horizontal policy stops the tab and letter bars from asking for their full
        // width.
        for (QTabBar *bar : {tabs_, letters_})
            bar->setSizePolicy(QSizePolicy::Ignored, bar->sizePolicy().verticalPolicy());
        rt::win::fitToContents(this, 760);
    }
}

ListeTiers::~ListeTiers() = default;

QLabel *ListeTiers::detail(const QString &field) const
{
    const auto it = details_.find(field);
    // nullptr for a field with no detail label.
    return it == details_.end() ? nullptr : it->second;
}

void ListeTiers::build()
{
    const auto &d = common::TIERS();
    setWindowTitle(QStringLiteral("Liste des tiers"));
    setWindowIcon(rt::icons::icon(QStringLiteral("group.ico")));

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 3);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    for (const TabInfo &t : kTabs)
        tabs_->addTab(u(t.caption));
    left->addWidget(tabs_);
    letters_ = makeLetterTabs(this);
    left->addWidget(letters_);

    // The list shows whatever tiers_ holds; the columns below read records[0], the TIERS record of
    // each row.
    list_ = new ListWidget(*tiers_, this);
    left->addWidget(list_, 1);
    auto text = [](const char *f) {
        const QString name = QString::fromLatin1(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(name))) : QVariant();
        };
    };
    std::vector<ListColumn> columns;
    columns.push_back({QStringLiteral("ID"),
                       [](const Row &r, int role) -> QVariant {
                           if (role != Qt::DisplayRole)
                               return {};
                           const qint64 id = r.records[0].integer("ID");
                           // An ID of 0 shows blank rather than "0".
                           return id ? QString::number(id) : QString();
                       },
                       QStringLiteral("000000"), QStringLiteral("TIE:ID"), field(d, "ID"),
                       Qt::AlignRight | Qt::AlignVCenter});
    // Rows of two lines: the affix under the status, the postcode and the
    // town under the address; the name and first name under "Identité".
    const struct {
        const char *caption, *field, *label;
        int chars; // what the column shows whole
        int narrow; // the same beside the client's pieces (invoicing)
        bool below;
        const char *group;
    } texts[] = {{"Nom", "NOM", "TIE:Nom", 18, 14, false, "Identité"},
                 {"Prénom", "PRENOM", "TIE:Prenom", 16, 11, false, "Identité"},
                 {"Statut", "STATUT", "TIE:Statut", 14, 11, false, ""},
                 {"Affixe", "AFFIXE", "TIE:Affixe", 18, 11, true, ""},
                 {"Adresse", "ADRESSE", "TIE:Adresse", 26, 20, false, "Adresse"},
                 {"Code Postal", "CODEPOSTAL", "TIE:CodePostal", 5, 5, true, "Adresse"},
                 {"Ville", "VILLE", "TIE:Ville", 20, 12, true, "Adresse"}};
    for (const auto &t : texts) {
        ListColumn c{u(t.caption), text(t.field), QString(programme_.invoices ? t.narrow : t.chars, u'n'),
                     QString::fromLatin1(t.label),
                     field(d, t.field)};
        c.below = t.below;
        c.group = u(t.group);
        columns.push_back(std::move(c));
    }
    list_->setColumns(std::move(columns));

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addStretch();
    insert_ = button(QStringLiteral("Ajouter"), QStringLiteral("group_add.jpg"), this);
    change_ = button(QStringLiteral("Modifier"), QStringLiteral("group_edit.jpg"), this);
    delete_ = button(QStringLiteral("Supprimer"), QStringLiteral("group_delete.jpg"), this);
    for (QPushButton *b : {insert_, change_, delete_})
        bottom->addWidget(b);
    // A program either prints and closes, or offers Sélectionner; the lambdas below test print_
    // and select_ to learn which.
    if (programme_.printAndClose) {
        print_ = button(QStringLiteral("Imprimer"), QStringLiteral("printer.jpg"), this);
        close_ = button(QStringLiteral("Fermer"), QStringLiteral("door_out.jpg"), this);
        bottom->addWidget(print_);
        bottom->addWidget(close_);
    } else {
        // Shown only to a caller that opened the list to choose.
        select_ = button(u("Sélectionner"), QStringLiteral("group_error.jpg"), this);
        select_->setVisible(selecting_);
        select_->setEnabled(selecting_);
        bottom->addWidget(select_);
    }
    left->addLayout(bottom);
    list_->setButtons(insert_, change_, delete_, select_);
    list_->setSelecting(selecting_);
    // Rebuilt each time the menu shows: with no rows, Modifier and Supprimer take the "~" form,
    // and Sélectionner takes it unless the list is selecting and has rows.
    list_->setMenu(
        [this] {
            const QString choose = selecting_ && tiers_->hasRows() ? u("Sélectionner") : u("~Sélectionner");
            return (tiers_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer|-|")
                                      : QStringLiteral("Ajouter|~Modifier|~Supprimer|-|")) +
                   choose;
        },
        {insert_, change_, delete_, select_});

    // The details: shown only, never written.
    auto *right = new QVBoxLayout;
    main->addLayout(right, 2);
    auto *coord = new QGroupBox(QStringLiteral("Coordonnées"), this);
    auto *form = new QFormLayout(coord);
    auto *rolesRow = new QHBoxLayout;
    // The boxes start disabled; showDetails enables a box only in its own role's tab and only when
    // there are rows.
    for (const auto &[f, caption] : {std::pair{"PRODUCTEUR", "Producteur "}, std::pair{"PROPRIETAIRE", "Propriétaire"},
                                     std::pair{"CLIENT", "Client"}}) {
        auto *box = new QCheckBox(u(caption), coord);
        box->setEnabled(false);
        roles_[QString::fromLatin1(f)] = box;
        rolesRow->addWidget(box);
        // In its role's tab, ticked: a search on the flag "1".
        connect(box, &QCheckBox::clicked, this, [this](bool ticked) {
            if (ticked)
                searchFromDetails(QStringLiteral("1"));
            else
                showDetails();
        });
    }
    form->addRow(rolesRow);
    // Registers each field's label. A field that some tab searches in the details also gets a
    // hidden search edit in the same row, which showDetails swaps in for the label when that tab
    // is current.
    auto addDetail = [&](const QString &prompt, const char *f) {
        auto *l = new QLabel(coord);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setObjectName(QString::fromLatin1(f));
        details_[QString::fromLatin1(f)] = l;
        if (std::none_of(std::begin(kTabs), std::end(kTabs),
                         [f](const TabInfo &t) { return t.inDetails && qstrcmp(t.field, f) == 0; })) {
            form->addRow(prompt, l);
            return;
        }
        // In its tab, the search field takes the label's place.
        auto *row = new QHBoxLayout;
        row->addWidget(l, 1);
        auto *edit = new QLineEdit(coord);
        edit->setObjectName(QStringLiteral("search_") + QString::fromLatin1(f));
        // Same maximum as the Browser's own search text, so the edit never holds more than the
        // search can take.
        edit->setMaxLength(Browser::kSearchLength);
        // A postcode or a phone sought takes the French top row's digits,
        // with Shift and without, as the towns list's postcode locator does.
        if (common::form::typingOfField(QString::fromLatin1(f)))
            rt::form::applyTyping(edit, rt::form::Typing::Digits);
        edit->hide();
        row->addWidget(edit, 1);
        searchEdits_[QString::fromLatin1(f)] = edit;
        // editingFinished also fires when focus leaves; the check keeps the edits of other tabs,
        // hidden or disabled, from starting a search.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (edit->isVisible() && edit->isEnabled())
                searchFromDetails(edit->text());
        });
        form->addRow(prompt, row);
    };
    addDetail(u("Adresse :"), "ADRESSE");
    addDetail(u("Complément :"), "COMPLEMENT");
    addDetail(u("Code Postal :"), "CODEPOSTAL");
    addDetail(u("Ville :"), "VILLE");
    addDetail(u("Pays :"), "PAYS");
    addDetail(u("Téléphone :"), "TELEPHONE");
    addDetail(u("Mobile :"), "MOBILE");
    addDetail(u("Fax :"), "FAX");
    addDetail(u("Email :"), "EMAIL");
    addDetail(u("Web :"), "SITEWEB");
    auto *links = new QHBoxLayout;
    web_ = button(QStringLiteral("Web"), QStringLiteral("world_link.bmp"), coord);
    email_ = button(QStringLiteral("Email"), QStringLiteral("email_go.bmp"), coord);
    map_ = button(QStringLiteral("Localisation par Google Map"), QStringLiteral("googlemap.jpg"), coord);
    map_->setToolTip(map_->text());
    links->addWidget(web_);
    links->addWidget(email_);
    links->addWidget(map_);
    form->addRow(links);
    right->addWidget(coord);
    auto *notes = new QGroupBox(QStringLiteral("Commentaires"), this);
    auto *notesLayout = new QVBoxLayout(notes);
    auto *comments = new QLabel(notes);
    comments->setWordWrap(true);
    comments->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    comments->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Kept in details_ under COMMENTAIRES, which showDetails reads as a memo rather than as text.
    details_[QStringLiteral("COMMENTAIRES")] = comments;
    notesLayout->addWidget(comments);
    right->addWidget(notes, 1);
    // buildDogLists creates dogTabs_, which the next line needs.
    buildDogLists(right);
    right->setStretchFactor(dogTabs_, 2);
    if (programme_.invoices)
        buildInvoices(right);

    // Tab and letter changes reread only if the pair differs from the one last browsed; an order
    // change forces a read.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(letters_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showDetails(); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    // busy_ is set while a form runs, so a second click cannot start another form or a deletion.
    connect(insert_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            ctx_.spawn(callForm(rt::request::Insert));
    });
    connect(change_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            ctx_.spawn(callForm(rt::request::Change));
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (!busy_)
            ctx_.spawn(deleteThirdParty());
    });
    if (print_) {
        connect(print_, &QPushButton::clicked, this,
                [this] { common::startProcedure(ctx_.contexts(), QStringLiteral("Impression_Tiers")); });
        connect(close_, &QPushButton::clicked, this, [this] {
            // The closing button reports Completed to the context before the window closes.
            ctx_.GLOBALRESPONSE = rt::response::Completed;
            close();
        });
    }
    if (select_)
        connect(select_, &QPushButton::clicked, this, [this] {
            // With no rows there is nothing to select, so the button does nothing.
            if (busy_ || !tiers_->hasRows())
                return;
            // Rereads the highlighted row so that the record buffer holds the chosen third party
            // when the caller resumes.
            tiers_->rereadHighlighted();
            response_ = rt::response::Completed;
            close();
        });
    connect(web_, &QPushButton::clicked, this, [this] {
        // Rereads the highlighted row first so that SITEWEB (or EMAIL below) is the row's, not a
        // value left in the buffer by a search.
        tiers_->rereadHighlighted();
        common::URLHANDLER(this, rt::db::trimRight(tiers_->table().text("SITEWEB")));
    });
    connect(email_, &QPushButton::clicked, this, [this] {
        tiers_->rereadHighlighted();
        common::URLHANDLER(this, common::mailtoAddress(tiers_->table().text("EMAIL")));
    });
    // mapAddress_ is rebuilt by each showDetails.
    connect(map_, &QPushButton::clicked, this, [this] { common::URLHANDLER(this, mapAddress_); });
}

// Builds the Browser setup for a tab and a letter. For example the Producteurs tab gets
// KEY_PRODUCTEUR, the condition PRODUCTEUR == "1" joined with the letter's condition on NOM, no
// stops (length 0) and a text search on PRODUCTEUR.
Browser::Setup ListeTiers::setupFor(int tab, int letter) const
{
    const auto &d = common::TIERS();
    const TabInfo &t = kTabs[tab];
    Browser::Setup s;
    s.key = d.keyIndex(QString::fromLatin1(t.key));
    const FieldRef keyField = field(d, t.field);
    // The role, the letter, both at once: a role tab lists the flag "1" only.
    Cond c;
    // On a non-role tab c stays default-constructed, and only the letter condition adds to it.
    if (t.role)
        c = Cond::equal(keyField, "1", Case::Exact);
    s.condition = c && letterCondition(letter, field(d, "NOM"));
    if (t.stopLength > 0)
        s.stops = {StopsKind::Text, keyField, t.stopLength};
    // The invoicing program's "Email" tab has no type-ahead.
    s.search = {programme_.invoices && tab == Email ? SearchKind::None : t.search, keyField};
    return s;
}

// Builds the two lower tabs, both read-only: the dogs the third party owns or owned, through
// REPROD_PROP by KEY_TIERSID, and the breeding animals whose producer it is, through REPRODUCTEURS
// by KEY_PRODUCTEUR.
void ListeTiers::buildDogLists(QLayout *into)
{
    const auto &rp = common::REPROD_PROP();
    const auto &rep = common::REPRODUCTEURS();
    dogTabs_ = new QTabWidget(this);
    into->addWidget(dogTabs_);

    const auto sexIcon = [](const QString &sex) -> QVariant {
        if (sex == u"F")
            return rt::icons::icon(QStringLiteral("Femelle.bmp"));
        if (sex == u"M")
            return rt::icons::icon(QStringLiteral("Male.bmp"));
        return {};
    };

    // Owned dogs: the owner links, each dog looked up where its id says
    // (a breeding animal below the puppy offset, a puppy above), in the
    // same read as the links.
    auto *ownedPage = new QWidget(dogTabs_);
    auto *ownedLayout = new QVBoxLayout(ownedPage);
    owned_ = new rt::list::EmbeddedList(ctx_, common::form::services(), tableOf(ctx_, rp), ownedPage);
    readOnly(owned_);
    // Each join looks up IDCHIEN in one id range: the breeding animals up to ID_REPRODUCTEUR_MAX,
    // and the puppies from DECALAGE_ID_CHIOT onward with that offset. The returned numbers name
    // the joined fields in lookedUp.
    const int stock =
        owned_->join(tableOf(ctx_, common::REPROD_ALIAS_PERE()), QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                     View::Rows{1, common::ID_REPRODUCTEUR_MAX, 0});
    const int puppies =
        owned_->join(tableOf(ctx_, common::CHIOTS()), QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                     View::Rows{common::DECALAGE_ID_CHIOT, common::DECALAGE_ID_CHIOT + common::ID_CHIOT_MAX,
                                common::DECALAGE_ID_CHIOT});
    // A header orders by the value the column shows, wherever it was found.
    const auto lookedUp = [&](const char *f) {
        return owned_->browser().view().firstFound(
            {field(common::REPROD_ALIAS_PERE(), QString::fromLatin1(f), stock),
             field(common::CHIOTS(), QString::fromLatin1(f), puppies)});
    };
    // The dog's value from whichever lookup found it; blank when the dog is gone.
    const auto dog = [](const Row &r, const char *f) {
        const QString name = QString::fromLatin1(f);
        // Tries records 1 and then 2 and takes the first whose ID is non-zero; a link whose dog
        // neither join found shows blank.
        for (size_t t : {size_t(1), size_t(2)})
            if (r.records.size() > t && r.records[t].integer("ID") != 0)
                return rt::db::trimRight(r.records[t].text(name));
        return QString();
    };
    rt::list::EmbeddedDesc owned;
    owned.tableName = QStringLiteral("Reprod_Prop");
    owned.key = rp.keyIndex("KEY_TIERSID");
    const QColor light(0xD7, 0xD7, 0xFF);
    owned.columns.push_back({QString(),
                             [light](const Row &r, int role) -> QVariant {
                                 const bool current = rt::db::trimRight(r.records[0].text("ACTUEL")) == u"1";
                                 if (role == Qt::DecorationRole)
                                     return current ? QVariant(rt::icons::icon(QStringLiteral("Mark.bmp"))) : QVariant();
                                 if (role == Qt::ForegroundRole)
                                     return light;
                                 return {};
                             },
                             QString(), QStringLiteral("RPT:Actuel"), field(rp, "ACTUEL"), Qt::AlignCenter, true});
    // Narrower beside the client's pieces (invoicing).
    const auto chars = [this](int wide) { return programme_.invoices ? wide * 2 / 3 : wide; };
    for (const auto &[caption, f, wide] : {std::tuple{"Nom", "NOM", 17}, std::tuple{"Affixe", "AFFIXE", 17},
                                           std::tuple{"Race", "RACE", 16}})
        owned.columns.push_back({QString::fromLatin1(caption),
                                 [dog, f](const Row &r, int role) -> QVariant {
                                     return role == Qt::DisplayRole ? QVariant(dog(r, f)) : QVariant();
                                 },
                                 QString(chars(wide), u'n'), QString::fromLatin1(caption), lookedUp(f)});
    // The narrow "S" column shows the sign alone: no room for the letter.
    const bool signeSeul = programme_.invoices;
    owned.columns.push_back({programme_.invoices ? QStringLiteral("S") : QStringLiteral("Sexe"),
                             [dog, sexIcon, light, signeSeul](const Row &r, int role) -> QVariant {
                                 // When invoicing, the display text is empty and only the sex icon
                                 // shows.
                                 if (role == Qt::DisplayRole)
                                     return signeSeul ? QVariant() : QVariant(dog(r, "SEXE"));
                                 if (role == Qt::DecorationRole)
                                     return sexIcon(dog(r, "SEXE"));
                                 if (role == Qt::ForegroundRole)
                                     return light;
                                 return {};
                             },
                             QStringLiteral("M"), QStringLiteral("SexeT"), lookedUp("SEXE"),
                             Qt::AlignLeft | Qt::AlignVCenter, true});
    owned_->setDesc(std::move(owned));
    owned_->list()->view()->setObjectName(QStringLiteral("ownedDogs"));
    ownedLayout->addWidget(owned_, 1);
    auto *legend = new QHBoxLayout;
    auto *mark = new QLabel(ownedPage);
    mark->setPixmap(rt::icons::icon(QStringLiteral("Mark.bmp")).pixmap(16, 16));
    legend->addWidget(mark);
    legend->addWidget(new QLabel(u("= propriétaire actuel du chien."), ownedPage));
    legend->addStretch();
    ownedLayout->addLayout(legend);
    dogTabs_->addTab(ownedPage, u("Propiétaire de :"));

    // Produced dogs: the breeding animals whose producer it is.
    produced_ = new rt::list::EmbeddedList(ctx_, common::form::services(), tableOf(ctx_, rep), dogTabs_);
    readOnly(produced_);
    rt::list::EmbeddedDesc made;
    made.tableName = QStringLiteral("Reproducteurs");
    made.key = rep.keyIndex("KEY_PRODUCTEUR");
    const auto text = [](const char *f) {
        const QString name = QString::fromLatin1(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(name))) : QVariant();
        };
    };
    made.columns.push_back(
        {QStringLiteral("Nom"), text("NOM"), QString(chars(17), u'n'), QStringLiteral("REP:Nom"), field(rep, "NOM")});
    made.columns.push_back(
        {QStringLiteral("Affixe"), text("AFFIXE"), QString(chars(20), u'n'), QStringLiteral("REP:Affixe"), field(rep, "AFFIXE")});
    made.columns.push_back(
        {QStringLiteral("Race"), text("RACE"), QString(chars(16), u'n'), QStringLiteral("REP:Race"), field(rep, "RACE")});
    made.columns.push_back({QStringLiteral("Sexe"),
                            [sexIcon](const Row &r, int role) -> QVariant {
                                if (role == Qt::DisplayRole)
                                    return rt::db::trimRight(r.records[0].text("SEXE"));
                                if (role == Qt::DecorationRole)
                                    return sexIcon(rt::db::trimRight(r.records[0].text("SEXE")));
                                return {};
                            },
                            QStringLiteral("M"), QStringLiteral("REP:Sexe"), field(rep, "SEXE"),
                            Qt::AlignLeft | Qt::AlignVCenter, true});
    produced_->setDesc(std::move(made));
    dogTabs_->addTab(produced_, u("Producteur de "));

    // A lower list has told its read error itself, naming its own table.
    for (rt::list::EmbeddedList *l : {owned_, produced_})
        connect(l, &rt::list::EmbeddedList::readFailed, this, [this] { readFailedOnce([] {}); });
    // Switching dog tabs calls showDetails, which reads only the list now shown.
    connect(dogTabs_, &QTabWidget::currentChanged, this, [this] { showDetails(); });
}

// The pieces (invoices, credit notes, quotes, pro-formas) whose client is
// the highlighted third party, in their key's order; shown only.
void ListeTiers::buildInvoices(QLayout *into)
{
    // Filled by showDetails with the highlighted third party's id as the range of K_NCLI_FACT.
    const auto &fac = common::FACTURES();
    auto *group = new QGroupBox(QStringLiteral("Facture(s)"), this);
    auto *layout = new QVBoxLayout(group);
    invoices_ = new rt::list::EmbeddedList(ctx_, common::form::services(), tableOf(ctx_, fac), group);
    readOnly(invoices_);
    rt::list::EmbeddedDesc desc;
    desc.tableName = QStringLiteral("Factures");
    desc.key = fac.keyIndex("K_NCLI_FACT");
    const auto text = [](const char *f) {
        const QString name = QString::fromLatin1(f);
        return [name](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(name))) : QVariant();
        };
    };
    const auto date = [](const char *f) {
        const QString name = QString::fromLatin1(f);
        return [name](const Row &r, int role) -> QVariant {
            if (role != Qt::DisplayRole)
                return {};
            const qint64 day = r.records[0].integer(name);
            // A date of 0 shows blank.
            return day ? rt::picture::formatDate(std::int32_t(day), u"@d6") : QString();
        };
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    desc.columns.push_back({u("N°"),
                            [](const Row &r, int role) -> QVariant {
                                // Zero-padded to six digits, so 42 shows as "000042".
                                return role == Qt::DisplayRole
                                           ? QVariant(QStringLiteral("%1").arg(r.records[0].integer("NUM_FACT"), 6, 10,
                                                                               QLatin1Char('0')))
                                           : QVariant();
                            },
                            QStringLiteral("000000"), QStringLiteral("FAC:NUM_FACT"), field(fac, "NUM_FACT"), right});
    desc.columns.push_back({QStringLiteral("Date"), date("DATE_FACT"), QStringLiteral("00/00/0000"),
                            QStringLiteral("FAC:DATE_FACT"), field(fac, "DATE_FACT")});
    desc.columns.push_back({u("Livré(e) le"), date("DATE_LIV"), QStringLiteral("00/00/0000"),
                            QStringLiteral("FAC:DATE_LIV"), field(fac, "DATE_LIV")});
    desc.columns.push_back({u("Libellé"), text("NOMCHIEN"), QString(9, u'n'), QStringLiteral("FAC:NOMCHIEN"),
                            field(fac, "NOMCHIEN")});
    desc.columns.push_back({QString(), text("FICHIERORIGINE"), QStringLiteral("MM"),
                            QStringLiteral("FAC:FICHIERORIGINE"), field(fac, "FICHIERORIGINE"), Qt::AlignCenter});
    desc.columns.push_back({QStringLiteral("Montant"),
                            [](const Row &r, int role) -> QVariant {
                                // The picture is parsed once, on the first call, and reused for
                                // every row.
                                static const rt::picture::Picture amount = rt::picture::Picture::parse(u"@n-13,2");
                                return role == Qt::DisplayRole
                                           ? QVariant(rt::picture::formatNumber(r.records[0].decimal("TOTAL_FACT"), amount)
                                                          .trimmed())
                                           : QVariant();
                            },
                            QStringLiteral("-99 999,99"), QStringLiteral("FAC:TOTAL_FACT"), field(fac, "TOTAL_FACT"),
                            right});
    invoices_->setDesc(std::move(desc));
    invoices_->list()->view()->setObjectName(QStringLiteral("invoices"));
    // Set after setDesc so that the size hint includes every column.
    invoices_->list()->setMinimumWidth(invoices_->list()->sizeHint().width());
    layout->addWidget(invoices_);
    into->addWidget(group);
    connect(invoices_, &rt::list::EmbeddedList::readFailed, this, [this] { readFailedOnce([] {}); });
}

// Rereads tiers_ only when the tab or letter differs from what was last browsed, when forced, or
// when the Browser put a read off; otherwise it just syncs the list and the details. Nothing runs
// after a failure or while a form is open.
void ListeTiers::refresh(bool forced)
{
    if (failed_ || busy_)
        return;
    const int tab = tabs_->currentIndex(), letter = letters_->currentIndex();
    const bool changed = tab != browsedTab_ || letter != browsedLetter_;
    if (changed || forced || tiers_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        // The first read starts at the top. After a tab or letter change, the highlighted row is
        // reread and the old search dropped, and the new read starts at Search if there were rows,
        // else at the top. Otherwise it starts Around the reread row.
        if (firstRead_) {
            start = Browser::Start::Top;
        } else if (changed) {
            if (tiers_->hasRows())
                tiers_->rereadHighlighted();
            tiers_->clearSearch();
            start = tiers_->hasRows() ? Browser::Start::Search : Browser::Start::Top;
        } else if (tiers_->hasRows()) {
            tiers_->rereadHighlighted();
        }
        firstRead_ = false;
        tiers_->setSetup(setupFor(tab, letter));
        browsedTab_ = tab;
        browsedLetter_ = letter;
        tiers_->reset(start);
        // A read failure reported through onFailure during reset() stops the sync and the details
        // here.
        if (failed_)
            return;
    }
    list_->sync();
    showDetails();
}

QString ListeTiers::searchFieldName() const
{
    const int tab = tabs_->currentIndex();
    // Empty unless the current tab searches in the details: the Ville tab gives "VILLE", the Nom
    // tab gives an empty string.
    return tab >= 0 && tab < TabCount && kTabs[tab].inDetails ? QString::fromLatin1(kTabs[tab].field) : QString();
}

QLineEdit *ListeTiers::searchEdit(const QString &field) const
{
    const auto it = searchEdits_.find(field);
    return it == searchEdits_.end() ? nullptr : it->second;
}

QCheckBox *ListeTiers::roleBox(const QString &field) const
{
    const auto it = roles_.find(field);
    return it == roles_.end() ? nullptr : it->second;
}

// A value typed (or a flag ticked) in the tab's search field: the list
// goes to it in the tab's order, as typing in the list would. The record
// buffer takes the row landed on; the table is never written.
void ListeTiers::searchFromDetails(const QString &text)
{
    // Whitespace-only text is ignored, as is any text while a form runs, after a failure or on an
    // empty list.
    if (busy_ || failed_ || !tiers_->hasRows() || rt::db::trimRight(text).isEmpty())
        return;
    tiers_->acceptSearch(text);
    list_->sync();
    list_->setFocus();
    showDetails();
}

// Fills the details from the TIERS record buffer, and blanks them when there are no rows. It swaps
// the current tab's label for its search edit, sets the buttons, and points the shown lower lists
// at the third party's id.
void ListeTiers::showDetails()
{
    const bool rows = tiers_->hasRows();
    const rt::db::Record &r = tiers_->table().record();
    // The tab's search field shows what is searched, the others the row.
    const QString searchField = searchFieldName();
    auto value = [&](const QString &f) {
        // The searched field shows the search text rather than the row's value, and a phone being
        // searched is not reformatted.
        if (!searchField.isEmpty() && f == searchField)
            return tiers_->searchText();
        return rows ? rt::db::trimRight(r.text(f)) : QString();
    };
    for (const auto &[f, label] : details_) {
        if (f == u"COMMENTAIRES")
            label->setText(rows ? rt::db::trimRight(r.memo(f)) : QString());
        else if (f == u"TELEPHONE" || f == u"MOBILE" || f == u"FAX")
            label->setText(f == searchField ? value(f) : common::telephoneTexte(value(f)));
        else
            label->setText(value(f));
    }
    for (const auto &[f, edit] : searchEdits_) {
        const bool searching = f == searchField;
        details_[f]->setVisible(!searching);
        edit->setVisible(searching);
        edit->setEnabled(searching && rows);
        // An edit that has focus keeps its text, so typing is not overwritten by a redraw.
        if (searching && !edit->hasFocus())
            edit->setText(value(f));
    }
    for (const auto &[f, box] : roles_) {
        box->setEnabled(f == searchField && rows);
        // In a role tab the box follows the search text; elsewhere it follows the row's flag.
        box->setChecked(value(f) == u"1");
    }
    email_->setEnabled(rows && !rt::db::trimRight(r.text("EMAIL")).isEmpty());
    web_->setEnabled(rows && !rt::db::trimRight(r.text("SITEWEB")).isEmpty());
    mapAddress_ = common::mapPlaceAddress(value(QStringLiteral("ADRESSE")).left(30), value(QStringLiteral("CODEPOSTAL")),
                                          value(QStringLiteral("VILLE")), value(QStringLiteral("PAYS")));
    // The shown dog list follows the highlighted third party (id 0 on an
    // empty list); the hidden one is read when its tab shows.
    const qint64 id = rows ? r.integer("ID") : 0;
    rt::list::EmbeddedList *shown = dogTabs_->currentIndex() == 0 ? owned_ : produced_;
    shown->setRange(id);
    shown->refresh();
    if (invoices_) {
        invoices_->setRange(id);
        invoices_->refresh();
        // None: nothing of another third party stays in the buffer.
        if (!invoices_->browser().hasRows())
            tableOf(ctx_, common::FACTURES()).record().clear();
    }
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    count_->setText(QStringLiteral("%1 enregistrement(s)").arg(tiers_->count()));
}

rt::Task<> ListeTiers::callForm(int request)
{
    if (request != rt::request::Insert && !tiers_->hasRows())
        co_return;
    busy_ = true;
    // busy_ spans the whole await, so refresh, searches and the buttons do nothing until the form
    // returns.
    const int response = co_await callFormOnRow(ctx_, *tiers_, request, programme_.form, list_);
    busy_ = false;
    if (failed_)
        co_return;
    // On the record written; else the page again where it stood.
    placeAfterForm(*tiers_, request, response);
    list_->setFocus();
    list_->sync();
    showDetails();
}

// Counts the records of table whose f equals id. It clears the buffer except f, positions on key
// from it, then reads forward and counts while f stays id, stopping at another value or on a
// non-zero return. For example, two links for id 7 give 2. The caller's record buffer is saved and
// restored around the count.
qint64 ListeTiers::countNaming(const rt::db::TableDecl &table, const char *key, const char *f, qint64 id)
{
    Table &t = tableOf(ctx_, table);
    rt::db::TablesInUse inUse({&t}, openTable);
    const rt::db::Record kept = t.record();
    t.record().clear();
    t.setInteger(QString::fromLatin1(f), id);
    qint64 n = 0;
    int rc = t.setFromBuffer(QString::fromLatin1(key));
    while (rc == 0 && (rc = t.next()) == 0 && t.integer(QString::fromLatin1(f)) == id)
        ++n;
    t.record() = kept;
    return n;
}

// A third party that owns (or owned) a dog, or produced a breeding animal,
// stays: the owner first, then the producer.
rt::Task<> ListeTiers::deleteThirdParty()
{
    // Rereads the highlighted row so that the id checked is the one shown.
    if (!tiers_->hasRows())
        co_return;
    tiers_->rereadHighlighted();
    const qint64 id = tiers_->table().integer("ID");
    QString why;
    // The ownership check runs first; the producer check runs only when no link names the third
    // party as owner.
    if (countNaming(common::REPROD_PROP(), "KEY_TIERSID", "TIERSID", id) > 0)
        why = u("Ce Tiers est propriétaire|d'un ou plusieurs chiens.||Suppression interdite");
    else if (countNaming(common::REPRODUCTEURS(), "KEY_PRODUCTEUR", "PRODUCTEURID", id) > 0)
        why = u("Ce Tiers est producteur|d'un ou plusieurs chiens.||Suppression interdite");
    if (!why.isEmpty()) {
        rt::msg::Box box;
        box.caption = QStringLiteral("Suppression interdite");
        box.text = why;
        rt::msg::show(box, this);
        co_return;
    }
    // With no link found, the deletion goes through the same form call as a change.
    co_await callForm(rt::request::Delete);
}

void ListeTiers::readFailed()
{
    // Standard warning 35 names the Tiers table; readFailedOnce shows it only for the first
    // failure.
    readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Tiers")); });
}

// The first fill, on the last page: the details of the row now highlighted.
void ListeTiers::afterFirstScroll()
{
    showDetails();
}

void ListeTiers::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Rereads on activation only once the window is opened and its first read is done.
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && !firstRead_))
        refresh(true);
}

void ListeTiers::closeEvent(QCloseEvent *e)
{
    // listClosing saves the placement under kSection in the program's ini file, using kListClosed.
    common::listClosing(*this, ctx_, *tiers_, kSection, kListClosed, e, programme_.iniFile);
}

} // namespace common
