/*
 * Shows the care records in a tabbed list, with the highlighted care's details, prescription lines
 * and scan in a side panel. Affiche_Soins runs a ListeSoins window on the context and turns the
 * way it ended into GLOBALRESPONSE. The constructor opens the tables. It builds one Browser over
 * SOINS, joined to the breeding-animal and puppy aliases, and a second Browser over
 * MEDOCPRECRIPTION. build() lays out the widgets and wires them. refresh() rereads the care list
 * when the tab, the tab's chosen value, the order or a put-off read asks for it. showDetails()
 * fills the side panel and reloads the prescription lines only when the highlighted care's id
 * differs from linesOf_. pick() and callForm() run as spawned tasks under busy_, which blocks a
 * second task and any refresh until they end.
 */
#include "kennel/health/affiche_soins.h"

#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/health/affiche_medoc_prescription.h"
#include "kennel/health/ordonnance.h"
#include "kennel/puppies/select_chiots.h"
#include "kennel/stock/echantillons.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/icons.h"
#include "runtime/list/form_call.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kennel {

using rt::db::Table;
using namespace rt::list;

namespace {

// The code handed to listClosing when the window closes.
constexpr int kListClosed = 1221;
// Side in pixels of the scan thumbnail: the tool button's icon size and the size imageVignette is
// asked for.
constexpr int kVignette = 64;

// The records of a row: the care, then the animal of each origin.
enum { LeSoin, LeReproducteur, LeChiot };

// The opener given to TablesInUse for the tables listed in the constructor.
void openTable(Table &t) { common::CheckOpen(t, 1); }

// Finds a declared table in the TableSet local to the context, so the window and the pickers it
// calls read the same Table; pick() reads a chosen record back this way.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// Turns the UTF-8 literals, such as the accented captions, into QString.
QString u(const char *s) { return QString::fromUtf8(s); }

// One entry per tab. setupFor, primeInsert and build read it by tab index.
struct TabInfo {
    const char *caption;
    // Name of the SOINS key the tab orders by, looked up with keyIndex.
    const char *key;
    const char *field;  // the field the tab's value narrows (none: all rows)
    const char *origin; // the origin letter of the animal tabs
    const char *picker; // the picker button's caption
};

// Indexed by the Tab enum, so its order must match the enum's. The first and last entries have no
// field and no picker: they list every care, only ordered by date.
const TabInfo kTabs[ListeSoins::TabCount] = {
    {"Date soins", "KEY_DATESOIN", nullptr, nullptr, nullptr},
    {"Reproducteurs", "KEY_IDCHIEN", "IDCHIEN", "R", "Choisir un chien "},
    {"Chiots dispos", "KEY_IDCHIEN", "IDCHIEN", "C", "Choisir un chiot"},
    {"Chiots vendus", "KEY_IDCHIEN", "IDCHIEN", "C", "Choisir un chiot"},
    {"Soin", "KEY_TYPESOIN", "TYPESOIN", nullptr, "Choisir un soin"},
    {"Soignant", "KEY_SOIGNANT", "SOIGNANT", nullptr, "Choisir un soignant"},
    {"Médicament", "KEY_MEDICAMENT", "MEDICAMENT", nullptr, "Choisir un médicament"},
    {"Date renouvellement", "KEY_DATERENOUVELLEMENT", nullptr, nullptr, nullptr},
};

// Only the three animal tabs carry an origin letter; they narrow by IDCHIEN plus that letter, the
// others by a text field.
bool narrowsById(int tab) { return kTabs[tab].origin != nullptr; }

QPushButton *button(const QString &text, const QString &icon, QWidget *parent)
{
    // A null-free icon name is optional: an empty one leaves the button without an icon.
    auto *b = new QPushButton(text, parent);
    if (!icon.isEmpty())
        b->setIcon(rt::icons::icon(icon));
    // Tab-only focus keeps a mouse click on a button from taking the focus away from the list.
    b->setFocusPolicy(Qt::TabFocus);
    b->setAutoDefault(false);
    return b;
}

QString dateText(qint64 day)
{
    // Day number 0 stands for no date and shows as empty text; any other day is formatted with the
    // "@d06b" picture.
    return day ? rt::picture::formatDate(qint32(day), rt::picture::Picture::parse(QStringLiteral("@d06b")))
               : QString();
}

// The animal of a row: the breeding animal or the puppy its origin letter
// names; blank for another letter or an animal gone.
QString animalValue(const Row &r, const QString &f)
{
    // Trailing spaces are cut, so a padded "R " still matches.
    const QString origin = rt::db::trimRight(r.records[LeSoin].text("FICHIERORIGINE"));
    // t is the index of the record to read; 0 (LeSoin) doubles as "no animal", since the care
    // record is never the animal.
    const size_t t = origin == u"R" ? LeReproducteur : origin == u"C" ? LeChiot : 0;
    // A joined record with ID 0 is taken as a missing animal. For example, origin "C" with a puppy
    // record of ID 0 gives empty Nom, Affixe, Race and Sexe.
    if (t == 0 || r.records[t].integer("ID") == 0)
        return {};
    return rt::db::trimRight(r.records[t].text(f));
}

} // namespace

rt::Task<> Affiche_Soins(rt::Context &ctx)
{
    // The caller's request is read, then cleared, so procedures started from the window don't see
    // it.
    const int request = ctx.GLOBALREQUEST;
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    // Anything but a Completed close by a non-selecting caller reports Cancelled.
    int response = rt::response::Cancelled;
    {
        // The window lives in its own block, so it is destroyed before the response is written.
        ListeSoins window(ctx);
        common::INIRESTOREWINDOW(QStringLiteral("Affiche_Soins"), common::kKennelIni, &window);
        co_await ctx.run(window);
        // The close button sets Completed; a caller that asked for a selection still gets
        // Cancelled.
        if (ctx.GLOBALRESPONSE == rt::response::Completed && request != rt::request::Select)
            response = rt::response::Completed;
    }
    ctx.GLOBALRESPONSE = response;
}
ZK_PROCEDURE(Affiche_Soins);

ListeSoins::ListeSoins(rt::Context &ctx) : ctx_(ctx)
{
    using namespace common;
    // Every table the window or its pickers read, each opened through openTable.
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&tableOf(ctx, CHIOTS()), &tableOf(ctx, CHIOTS_ALIAS()),
                                       &tableOf(ctx, MEDICAMENTS()), &tableOf(ctx, MEDOCPRECRIPTION()),
                                       &tableOf(ctx, REPRODUCTEURS()), &tableOf(ctx, REPROD_ALIAS3()),
                                       &tableOf(ctx, SOIGNANTS()), &tableOf(ctx, SOINS()),
                                       &tableOf(ctx, TYPESOINS()), &tableOf(ctx, TYPEVACCINS())},
        openTable);
    soins_ = std::make_unique<Browser>(tableOf(ctx, SOINS()));
    // Each row's animal, where its origin letter says, in the same read.
    soins_->view().join(tableOf(ctx, REPROD_ALIAS3()), QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                        View::When{QStringLiteral("FICHIERORIGINE"), QStringLiteral("R")});
    soins_->view().join(tableOf(ctx, CHIOTS_ALIAS()), QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                        View::When{QStringLiteral("FICHIERORIGINE"), QStringLiteral("C")});
    // Read failures go to readFailed; any other failure of the care list shows warning 36.
    soins_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed(QStringLiteral("Soins"));
        else
            common::STANDARDWARNING(36);
    };
    prescriptions_ = std::make_unique<Browser>(tableOf(ctx, MEDOCPRECRIPTION()));
    // Only read failures are reported for the prescription lines; other failures pass silently.
    prescriptions_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed(QStringLiteral("MedocPrecription"));
    };
    // build() must come first: it creates list_ and the buttons that setParts receives.
    build();
    setParts({soins_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
}

ListeSoins::~ListeSoins() = default;

QLabel *ListeSoins::detail(const QString &field) const
{
    // find rather than operator[], so an unknown field gives nullptr without adding an entry;
    // pickerButton does the same for tabs.
    const auto it = details_.find(field);
    return it == details_.end() ? nullptr : it->second;
}

QPushButton *ListeSoins::pickerButton(int tab) const
{
    const auto it = pickers_.find(tab);
    return it == pickers_.end() ? nullptr : it->second;
}

void ListeSoins::build()
{
    const auto &d = common::SOINS();
    setWindowTitle(QStringLiteral("Liste des soins"));
    setWindowIcon(rt::icons::icon(QStringLiteral("pill.ico")));

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    // The list side takes three parts of the width, the side panel two.
    main->addLayout(left, 3);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    for (const TabInfo &t : kTabs)
        tabs_->addTab(u(t.caption));
    left->addWidget(tabs_);
    auto *pickRow = new QHBoxLayout;
    // Only tabs with a picker caption get a button. Each starts hidden; refresh shows the current
    // tab's alone.
    for (int tab = 0; tab < TabCount; ++tab) {
        if (!kTabs[tab].picker)
            continue;
        QPushButton *b = button(u(kTabs[tab].picker), QStringLiteral("LOOKUP.ICO"), this);
        // The name numbers tabs from 1: the Soin tab (index 4) gets "picker5".
        b->setObjectName(QStringLiteral("picker%1").arg(tab + 1));
        b->setVisible(false);
        pickers_[tab] = b;
        pickRow->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tab] {
            // Ignored while another task runs, so a picker never overlaps another picker or a
            // form.
            if (!busy_)
                ctx_.spawn(pick(tab));
        });
    }
    pickRow->addStretch();
    left->addLayout(pickRow);

    list_ = new ListWidget(*soins_, this);
    left->addWidget(list_, 1);
    // kind chooses how the care's own field is shown: 1 formats a day number as a date, 2 shows an
    // id (0 as blank), 0 shows text trimmed and cut to 30 characters.
    const auto own = [&d](const char *caption, const char *f, QString sample, Qt::Alignment align,
                          int kind /* 0 text, 1 date, 2 id */) {
        const QString name = QString::fromLatin1(f);
        ListColumn c;
        c.caption = u(caption);
        c.sample = std::move(sample);
        c.align = align;
        // The field name keeps its first letter and lowers the rest: "DATESOIN" gives
        // "SOI:Datesoin".
        c.sortLabel = QStringLiteral("SOI:") + name.left(1) + name.mid(1).toLower();
        c.sortField = field(d, name);
        c.data = [name, kind](const Row &r, int role) -> QVariant {
            if (role != Qt::DisplayRole)
                return {};
            const rt::db::Record &rec = r.records[LeSoin];
            if (kind == 1)
                return dateText(rec.integer(name));
            if (kind == 2)
                return rec.integer(name) ? QString::number(rec.integer(name)) : QString();
            // Text longer than 30 characters is cut in the list; the side panel shows it in full.
            return rt::db::trimRight(rec.text(name)).left(30);
        };
        return c;
    };
    const Qt::Alignment left_ = Qt::AlignLeft | Qt::AlignVCenter;
    // A header orders the animal columns by the values they show, found
    // among the breeding animals or the puppies.
    const auto animal = [this](const char *caption, const char *f, QString sample, Qt::Alignment align) {
        const QString name = QString::fromLatin1(f);
        ListColumn c;
        c.caption = u(caption);
        c.sample = std::move(sample);
        c.align = align;
        c.group = QStringLiteral("Chien");
        c.sortLabel = u(caption);
        // firstFound gets the field in the breeding-animal join (record 1) and in the puppy join
        // (record 2).
        c.sortField = soins_->view().firstFound(
            {field(common::REPROD_ALIAS3(), name, LeReproducteur), field(common::CHIOTS_ALIAS(), name, LeChiot)});
        c.data = [name](const Row &r, int role) -> QVariant {
            // Goes through animalValue, so the cell is blank for an unknown origin letter or a
            // missing animal.
            return role == Qt::DisplayRole ? QVariant(animalValue(r, name)) : QVariant();
        };
        return c;
    };
    // The untitled second column shows each row's origin letter.
    list_->setColumns({own("ID", "ID", echantillon::id(), Qt::AlignCenter, 2),
                       own("", "FICHIERORIGINE", QStringLiteral("C"), Qt::AlignCenter, 0),
                       own("Date", "DATESOIN", echantillon::date(), left_, 1),
                       animal("Nom", "NOM", echantillon::nom(), Qt::AlignRight | Qt::AlignVCenter),
                       animal("Affixe", "AFFIXE", echantillon::affixe(), left_),
                       animal("Race", "RACE", echantillon::race(), left_),
                       animal("Sexe", "SEXE", QStringLiteral("M"), Qt::AlignCenter),
                       own("Pathologie", "PATHOLOGIE", QStringLiteral("Otite externe de l'oreille"), left_, 0),
                       own("Type soin", "TYPESOIN", QStringLiteral("Vermifuge"), left_, 0),
                       own("Date Renouvellement", "DATERENOUVELLEMENT", echantillon::date(), left_, 1)});

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addStretch();
    insert_ = button(QStringLiteral("Ajouter"), QStringLiteral("pill_add.jpg"), this);
    change_ = button(QStringLiteral("Modifier"), QStringLiteral("pill_go.jpg"), this);
    delete_ = button(QStringLiteral("Supprimer"), QStringLiteral("pill_delete.jpg"), this);
    print_ = button(QStringLiteral("Impression"), QStringLiteral("printer.jpg"), this);
    close_ = button(QStringLiteral("Fermer"), QStringLiteral("door_out.jpg"), this);
    help_ = button(QStringLiteral("Aide"), QString(), this);
    for (QPushButton *b : {insert_, change_, delete_, print_, close_, help_})
        bottom->addWidget(b);
    left->addLayout(bottom);
    list_->setButtons(insert_, change_, delete_);

    // The highlighted care: shown only, never written.
    auto *right = new QVBoxLayout;
    main->addLayout(right, 2);
    auto *box = new QGroupBox(this);
    auto *form = new QFormLayout(box);
    // Each label is keyed by its field name in details_, which showDetails walks to fill them.
    // Labels can be selected with the mouse but never edited.
    const auto addDetail = [&](const char *prompt, const char *f) {
        auto *l = new QLabel(box);
        l->setObjectName(QString::fromLatin1(f));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
        details_[QString::fromLatin1(f)] = l;
        form->addRow(u(prompt), l);
    };
    addDetail("Soins :", "TYPESOIN");
    addDetail("Si vaccination, type de vaccin :", "TYPEVACCINS");
    addDetail("Fait par :", "SOIGNANT");
    addDetail("Date Renouvellement ", "DATERENOUVELLEMENT");
    addDetail("Durée Traitement (jours) ", "DUREETRAITEMENT");
    addDetail("Pathologie :", "PATHOLOGIE");
    addDetail("Medicament :", "MEDICAMENT");
    addDetail("Commentaires :", "COMMENTAIRES");
    // The entry exists: addDetail has just created it.
    details_[QStringLiteral("COMMENTAIRES")]->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    right->addWidget(box);

    lines_ = new ListWidget(*prescriptions_, this);
    lines_->setBanded(false);
    lines_->setKeysActive(false);
    ListColumn line;
    line.caption = QStringLiteral("Prescription");
    line.sample = QStringLiteral("Amoxicilline 500 mg");
    // The line's name is field NOM of the prescription row's first record.
    line.data = [](const Row &r, int role) -> QVariant {
        return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text("NOM"))) : QVariant();
    };
    lines_->setColumns({line});
    right->addWidget(lines_, 1);

    auto *scan = new QHBoxLayout;
    // The caption and the thumbnail are shown or hidden together by showDetails.
    vignetteCaption_ = new QLabel(QStringLiteral("Ordonnance : "), this);
    vignette_ = new QToolButton(this);
    vignette_->setObjectName(QStringLiteral("REGIONORDONNANCE"));
    vignette_->setAutoRaise(true);
    vignette_->setIconSize(QSize(kVignette, kVignette));
    vignette_->setCursor(Qt::PointingHandCursor);
    scan->addWidget(vignetteCaption_);
    scan->addWidget(vignette_);
    scan->addStretch();
    right->addLayout(scan);

    // A new tab rereads only when the tab or its value differs from what is browsed; a new order
    // always rereads.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showDetails(); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    // A new page size posts a Refresh event instead of rereading here.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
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
            ctx_.spawn(callForm(rt::request::Delete));
    });
    connect(print_, &QPushButton::clicked, this, [this] {
        common::startProcedure(ctx_.contexts(), QStringLiteral("Impression_Registre_Sanitaire"));
        // Not forced: the list is reread only if something differs or a read was put off.
        refresh(false);
    });
    connect(close_, &QPushButton::clicked, this, [this] {
        // Set before close(), so Affiche_Soins can tell this close from any other.
        ctx_.GLOBALRESPONSE = rt::response::Completed;
        close();
    });
    connect(vignette_, &QToolButton::clicked, this, [this] {
        // With an empty list, an empty scan name is passed.
        soins::ouvrirOrdonnance(this, soins_->hasRows() ? soins_->table().text("ORDONNANCE") : QString());
    });
}

// Builds the read for a tab. An animal tab keeps rows whose IDCHIEN equals the chosen id and whose
// origin is exactly the tab's letter. A text tab compares its field with the chosen label. A date
// tab has no condition. Before any choice the id is 0 and the label empty: Chiots dispos then
// lists only rows with IDCHIEN 0 and origin "C".
Browser::Setup ListeSoins::setupFor(int tab) const
{
    const auto &d = common::SOINS();
    const TabInfo &t = kTabs[tab];
    Browser::Setup s;
    s.key = d.keyIndex(QString::fromLatin1(t.key));
    if (narrowsById(tab)) {
        s.condition = Cond::equal(field(d, "IDCHIEN"), ids_[tab]) &&
                      Cond::equal(field(d, "FICHIERORIGINE"), t.origin, Case::Exact);
        s.range = rt::db::Record::Value{ids_[tab], {}};
    } else if (t.field) {
        // As the key compares: without regard to case.
        s.condition = Cond::equal(field(d, QString::fromLatin1(t.field)), texts_[tab]);
        s.range = rt::db::Record::Value{0, texts_[tab]};
    }
    return s;
}

void ListeSoins::refresh(bool forced)
{
    // Nothing is read while a picker or form runs, or after a read has failed.
    if (failed_ || busy_)
        return;
    const int tab = tabs_->currentIndex();
    for (const auto &[t, b] : pickers_)
        b->setVisible(t == tab);
    const bool otherTab = tab != browsedTab_;
    // A value counts as new only on the tab already browsed; another tab is already a reason to
    // reread.
    const bool otherValue = !otherTab && (ids_[tab] != browsedId_ || texts_[tab] != browsedText_);
    if (otherTab || otherValue || forced || soins_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        // The first read and a newly chosen value start at the top of the list.
        if (firstRead_ || otherValue) {
            start = Browser::Start::Top;
        } else if (soins_->hasRows()) {
            // On the highlighted care's values of the tab's key (its first
            // field the tab's value on the narrowing tabs).
            soins_->rereadHighlighted();
            start = Browser::Start::Search;
        } else {
            start = Browser::Start::Top;
        }
        // What is being browsed is recorded before the reset, so the next call compares against
        // it.
        firstRead_ = false;
        soins_->setSetup(setupFor(tab));
        browsedTab_ = tab;
        browsedId_ = ids_[tab];
        browsedText_ = texts_[tab];
        soins_->reset(start);
        // If the reset has set failed_, nothing more is drawn.
        if (failed_)
            return;
        // -1 differs from the 0 used for an empty list, so showDetails reloads the lines even
        // then.
        linesOf_ = -1;
    }
    list_->sync();
    showDetails();
}

void ListeSoins::showDetails()
{
    const bool rows = soins_->hasRows();
    // Read even with an empty list, but used only when there are rows.
    const rt::db::Record &r = soins_->table().record();
    for (const auto &[f, label] : details_) {
        QString text;
        // An empty list blanks every detail.
        if (!rows)
            text.clear();
        else if (f == u"COMMENTAIRES")
            text = rt::db::trimRight(r.memo(f));
        else if (f == u"DATERENOUVELLEMENT")
            text = dateText(r.integer(f));
        else if (f == u"DUREETRAITEMENT")
            text = r.integer(f) ? QString::number(r.integer(f)) : QString();
        else
            text = rt::db::trimRight(r.text(f));
        label->setText(text);
    }
    // The prescription lines of the highlighted care (care 0: none).
    const qint64 id = rows ? r.integer("ID") : 0;
    // Lines are reloaded only when the highlighted care changes, or after linesOf_ was reset to
    // -1. Care 0 reads lines whose IDSOIN is 0.
    if (id != linesOf_) {
        linesOf_ = id;
        Browser::Setup s;
        s.key = common::MEDOCPRECRIPTION().keyIndex(QStringLiteral("KEYIDSOIN"));
        s.condition = Cond::equal(field(common::MEDOCPRECRIPTION(), "IDSOIN"), id);
        prescriptions_->setSetup(s);
        prescriptions_->reset(Browser::Start::Top);
        lines_->sync();
    }
    const soins::Vignette v = soins::vignetteOrdonnance(rows ? r.text("ORDONNANCE") : QString());
    vignette_->setVisible(v.visible);
    vignetteCaption_->setVisible(v.visible);
    if (v.visible)
        vignette_->setIcon(QIcon(soins::imageVignette(v.image, kVignette)));
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    // The count is right-aligned in six places: 42 gives "    42 enregistrement(s)".
    count_->setText(QStringLiteral("%1 enregistrement(s)").arg(soins_->count(), 6));
}

// A tab's picker: only a choice changes the tab's value; the conditions
// given to the picker are for this call only.
rt::Task<> ListeSoins::pick(int tab)
{
    // Blocks other tasks and refreshes until the picker, and for a medicine its prescriptions,
    // have closed.
    busy_ = true;
    // Runs a picker procedure in select mode and reports whether it ended Completed; the request
    // is cleared again afterwards.
    const auto choose = [this](const QString &name) -> rt::Task<bool> {
        ctx_.GLOBALREQUEST = rt::request::Select;
        co_await common::callProcedure(ctx_, name);
        ctx_.GLOBALREQUEST = rt::request::None;
        co_return ctx_.GLOBALRESPONSE == rt::response::Completed;
    };
    bool chosen = false;
    switch (tab) {
    case Reproducteurs: {
        const FieldRef presence = field(common::REPRODUCTEURS(), "PRESENTELEVAGE");
        // Only breeding animals whose PRESENTELEVAGE is exactly "O" or "R" are offered.
        const Cond presents =
            Cond::equal(presence, "O", Case::Exact) || Cond::equal(presence, "R", Case::Exact);
        chosen = co_await Select_Reproducteur(ctx_, presents) == rt::response::Completed;
        if (chosen)
            ids_[tab] = tableOf(ctx_, common::REPRODUCTEURS()).integer("ID");
        break;
    }
    case ChiotsDispos:
    case ChiotsVendus: {
        ChoixChiot choix;
        choix.argument = tab == ChiotsDispos ? chiotsPresents() : chiotsSortis();
        chosen = co_await Select_Chiots(ctx_, choix) == rt::response::Completed;
        if (chosen)
            ids_[tab] = tableOf(ctx_, common::CHIOTS()).integer("ID");
        break;
    }
    case Soin:
        // The double parentheses assign chosen and test it; a cancel leaves the tab's label as it
        // was.
        if ((chosen = co_await choose(QStringLiteral("Liste_TypeSoins"))))
            texts_[tab] = rt::db::trimRight(tableOf(ctx_, common::TYPESOINS()).text("LIBELLE"));
        break;
    case Soignant:
        if ((chosen = co_await choose(QStringLiteral("Select_Soignant"))))
            texts_[tab] = rt::db::trimRight(tableOf(ctx_, common::SOIGNANTS()).text("LIBELLE"));
        break;
    case Medicament:
        if ((chosen = co_await choose(QStringLiteral("Select_Medoc"))))
            texts_[tab] = rt::db::trimRight(tableOf(ctx_, common::MEDICAMENTS()).text("NOM"));
        break;
    default:
        break;
    }
    // Cleared on every path, whichever picker ran.
    ctx_.GLOBALREQUEST = rt::request::None;
    // Released before refresh, which returns early while busy_ is set.
    busy_ = false;
    if (failed_)
        co_return;
    // A new value on the current tab counts as a new value, so the list restarts at the top.
    refresh(false);
    // A chosen medicine also opens its prescription lines; the window stays blocked until that
    // list closes.
    if (tab == Medicament && chosen) {
        busy_ = true;
        co_await Affiche_MedocPrescription(ctx_, texts_[tab]);
        ctx_.GLOBALREQUEST = rt::request::None;
        busy_ = false;
        if (!failed_)
            refresh(false);
    }
}

// A new care starts with the tab's value: its animal, type, carer or
// medicine (the origin letter is the form's).
void ListeSoins::primeInsert()
{
    // Writes into the care table's record before the form opens. Date tabs write nothing, and an
    // animal tab with no choice yet writes IDCHIEN 0.
    Table &t = soins_->table();
    const int tab = tabs_->currentIndex();
    if (narrowsById(tab))
        t.setInteger(QStringLiteral("IDCHIEN"), ids_[tab]);
    else if (kTabs[tab].field)
        t.setText(QString::fromLatin1(kTabs[tab].field), texts_[tab]);
}

rt::Task<> ListeSoins::callForm(int request)
{
    // Change and delete need a highlighted care; an insert is allowed on an empty list.
    if (request != rt::request::Insert && !soins_->hasRows())
        co_return;
    busy_ = true;
    // Only the first insert takes the tab's value; the form's "new record"
    // starts from a cleared one.
    bool prime = request == rt::request::Insert;
    // The callback may run more than once for one request. prime is captured by reference, so only
    // the first run primes the record.
    const int response = co_await callFormOnRow(ctx_, *soins_, request, [this, &prime](rt::Context &c) {
        if (prime)
            primeInsert();
        prime = false;
        return common::callProcedure(c, QStringLiteral("MAJ_Soins"));
    }, list_);
    busy_ = false;
    if (failed_)
        co_return;
    placeAfterForm(*soins_, request, response);
    // The form may have changed the lines of the same care, so they are reloaded even if the
    // highlighted id is unchanged.
    linesOf_ = -1;
    list_->setFocus();
    list_->sync();
    showDetails();
}

void ListeSoins::readFailed(const QString &table)
{
    // Warning 35 names the table that could not be read.
    readFailedOnce([table] { common::STANDARDWARNING(35, table); });
}

void ListeSoins::afterFirstScroll()
{
    showDetails();
}

void ListeSoins::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Rereads on activation only once the window is open and its first read has been done.
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && !firstRead_))
        refresh(true);
}

void ListeSoins::closeEvent(QCloseEvent *e)
{
    // Passes the section name used to restore the window and the code kListClosed.
    common::listClosing(*this, ctx_, *soins_, QStringLiteral("Affiche_Soins"), kListClosed, e);
}

} // namespace kennel
