/*
 * Shows the REPROD_PROP links between dogs and third parties in a list with three sort tabs.
 * Insert, change and delete run MAJ_Reprod_Tiers on the highlighted row. Each row is joined to its
 * owner in TIERS and to its dog in the breeding-animal alias or in CHIOTS, depending on the id
 * range. The current tab chooses the key and stops through setupFor. refresh rebuilds the browse
 * when the tab changes, when forced, or when a read was put off. busy_ blocks refreshes, new form
 * calls and closing while a form runs.
 */
#include "kennel/thirdparties/liste_liaisons.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/form/vcr.h"
#include "runtime/icons.h"
#include "runtime/list/form_call.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kennel {

using rt::db::Table;
using namespace rt::list;

namespace {

// Shorthand for UTF-8 literals, needed for the accented captions.
QString u(const char *s) { return QString::fromUtf8(s); }

// The context's own buffer for a table declaration.
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// One entry per tab, in tab order: the caption, the REPROD_PROP key it sorts by, and the field its
// number stops use. setupFor indexes it by tab.
const struct {
    const char *caption, *key, *field;
} kTabs[] = {{"N°.", "KEY_ID", "ID"}, {"Reproducteurs", "KEY_REPRODUCTEURID", "IDCHIEN"},
             {"Propriétaires", "KEY_TIERSID", "TIERSID"}};

QPushButton *button(const QString &text, const QString &icon, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    if (!icon.isEmpty())
        b->setIcon(rt::icons::icon(icon));
    b->setToolTip(tip);
    // With auto-default off, a button does not become the dialog's default button when it takes
    // focus.
    b->setAutoDefault(false);
    return b;
}

// A six-digit, zero-padded number column on a REPROD_PROP field, so 7 shows as "000007".
ListColumn number(const char *caption, const char *f, const char *label)
{
    const QString name = QString::fromLatin1(f);
    return {u(caption),
            [name](const Row &r, int role) -> QVariant {
                if (role != Qt::DisplayRole)
                    return {};
                return QStringLiteral("%1").arg(r.records[0].integer(name), 6, 10, QChar(u'0'));
            },
            QStringLiteral("000000"), QString::fromLatin1(label), field(common::REPROD_PROP(), name),
            Qt::AlignRight | Qt::AlignVCenter};
}

} // namespace

// Answers Completed only when the window was closed with "Fermer". Any other close answers
// Cancelled.
rt::Task<> Liste_Reproducteurs_Tiers(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        ListeLiaisons window(ctx);
        common::INIRESTOREWINDOW(QStringLiteral("Liste_Reproducteurs_Tiers"), common::kKennelIni, &window);
        co_await ctx.run(window);
        // The forms called meanwhile answered in the same globals.
        ctx.GLOBALRESPONSE = window.closedWithFermer() ? rt::response::Completed : rt::response::Cancelled;
    }
}
ZK_PROCEDURE(Liste_Reproducteurs_Tiers);

ListeLiaisons::ListeLiaisons(rt::Context &ctx) : ctx_(ctx)
{
    using namespace common;
    // Keeps the four tables the joins read in use for the window's lifetime, each checked open
    // through CheckOpen.
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&tableOf(ctx, CHIOTS()), &tableOf(ctx, REPROD_PROP()),
                                       &tableOf(ctx, REPROD_ALIAS_PERE()), &tableOf(ctx, TIERS())},
        [](Table &t) { common::CheckOpen(t, 1); });
    // Browses REPROD_PROP. Each join returns the index of its record in Row::records, and the
    // column lambdas use that index.
    links_ = std::make_unique<Browser>(tableOf(ctx, REPROD_PROP()));
    View &view = links_->view();
    // The owner: REPROD_PROP.TIERSID matched with TIERS.ID.
    const int owner = view.join(tableOf(ctx, TIERS()), QStringLiteral("TIERSID"), QStringLiteral("ID"));
    // The dog: a breeding animal below the puppy offset, a puppy above it.
    const int stock = view.join(tableOf(ctx, REPROD_ALIAS_PERE()), QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                                View::Rows{1, ID_REPRODUCTEUR_MAX, 0});
    // CHIOTS is joined only for IDCHIEN from DECALAGE_ID_CHIOT to DECALAGE_ID_CHIOT +
    // ID_CHIOT_MAX, with DECALAGE_ID_CHIOT as the third Rows value, where the stock join has 0.
    const int puppies = view.join(tableOf(ctx, CHIOTS()), QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
                                  View::Rows{DECALAGE_ID_CHIOT, DECALAGE_ID_CHIOT + ID_CHIOT_MAX, DECALAGE_ID_CHIOT});
    // A read failure shows warning 35 through readFailedOnce. Every other failure shows warning
    // 36.
    links_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Reprod_Prop")); });
        else
            common::STANDARDWARNING(36);
    };

    setWindowTitle(QStringLiteral("Liste des liaisons Reproducteurs_Tiers"));
    setWindowIcon(rt::icons::icon(QStringLiteral("group.ico")));
    auto *main = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    // Tabs are added in kTabs order, so the tab index matches the kTabs index.
    for (const auto &t : kTabs)
        tabs_->addTab(u(t.caption));
    main->addWidget(tabs_);
    list_ = new ListWidget(*links_, this);
    list_->setToolTip(u("Parcours enregistrements"));
    main->addWidget(list_, 1);

    std::vector<ListColumn> columns;
    columns.push_back(number("ID", "ID", "RPT:ID"));
    columns.push_back(number("Reproducteur", "IDCHIEN", "RPT:IDChien"));
    // Shows the Mark icon when ACTUEL, trimmed on the right, is "1". Otherwise the cell is empty.
    columns.push_back({QString(),
                       [](const Row &r, int role) -> QVariant {
                           if (role == Qt::DecorationRole && rt::db::trimRight(r.records[0].text("ACTUEL")) == u"1")
                               return rt::icons::icon(QStringLiteral("Mark.bmp"));
                           return {};
                       },
                       QString(), QStringLiteral("RPT:Actuel"), field(REPROD_PROP(), "ACTUEL"), Qt::AlignCenter, true});
    // The dog's name and affix, wherever it was found; blank when it is gone.
    for (const auto &[caption, f, chars] : {std::tuple{"Nom", "NOM", 18}, std::tuple{"Affixe", "AFFIXE", 18}}) {
        const QString name = QString::fromLatin1(f);
        // Tries the stock record first, then the puppy record. The first one with a non-zero ID
        // supplies the value, trimmed on the right. When neither is found the cell is blank. The
        // sort field comes from view.firstFound over the same two joins.
        ListColumn c{QString::fromLatin1(caption),
                     [name, stock, puppies](const Row &r, int role) -> QVariant {
                         if (role != Qt::DisplayRole)
                             return {};
                         for (int t : {stock, puppies})
                             if (r.records[size_t(t)].integer("ID") != 0)
                                 return rt::db::trimRight(r.records[size_t(t)].text(name));
                         return QString();
                     },
                     QString(chars, u'n'), QString::fromLatin1(caption),
                     view.firstFound({field(REPROD_ALIAS_PERE(), name, stock), field(CHIOTS(), name, puppies)}),
                     Qt::AlignCenter};
        // Both dog columns sit under the "Chien" group heading.
        c.group = QStringLiteral("Chien");
        columns.push_back(std::move(c));
    }
    for (const auto &[caption, f, label, chars] :
         {std::tuple{"Prénom", "PRENOM", "TIE:Prenom", 14}, std::tuple{"Nom", "NOM", "TIE:Nom", 16},
          std::tuple{"Affixe", "AFFIXE", "TIE:Affixe", 16}}) {
        const QString name = QString::fromLatin1(f);
        ListColumn c{u(caption),
                     [name, owner](const Row &r, int role) -> QVariant {
                         return role == Qt::DisplayRole
                                    ? QVariant(rt::db::trimRight(r.records[size_t(owner)].text(name)))
                                    : QVariant();
                     },
                     QString(chars, u'n'), QString::fromLatin1(label), field(TIERS(), name, owner)};
        c.group = u("Propriétaires");
        columns.push_back(std::move(c));
    }
    list_->setColumns(std::move(columns));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    insert_ = button(QStringLiteral("Ajouter"), QStringLiteral("Insert.gif"), u("Ajouter un enregistrement"), this);
    change_ = button(QStringLiteral("Modifier"), QStringLiteral("Edit.gif"), u("Modifier l'enregistrement"), this);
    delete_ = button(QStringLiteral("Supprimer"), QStringLiteral("Delete.gif"), u("Supprimer l'enregistrement"), this);
    close_ = button(QStringLiteral("Fermer"), QStringLiteral("door_out.jpg"), QString(), this);
    close_->setObjectName(QStringLiteral("FERMER"));
    for (QPushButton *b : {insert_, change_, delete_, close_})
        buttons->addWidget(b);
    main->addLayout(buttons);
    list_->setButtons(insert_, change_, delete_);
    // With no rows, "Modifier" and "Supprimer" are prefixed with "~" in the menu string.
    list_->setMenu(
        [this] {
            return links_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer")
                                     : QStringLiteral("Ajouter|~Modifier|~Supprimer");
        },
        {insert_, change_, delete_});

    // A tab change refreshes only if the tab really differs. An order change always forces a
    // refresh.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showState(); });
    // A new page size posts a Refresh event to the context.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    for (const auto &[b, request] : {std::pair{insert_, int(rt::request::Insert)},
                                     std::pair{change_, int(rt::request::Change)},
                                     std::pair{delete_, int(rt::request::Delete)}})
        connect(b, &QPushButton::clicked, this, [this, request] {
            // Clicks are ignored while a form is running.
            if (!busy_)
                ctx_.spawn(callForm(request));
        });
    connect(close_, &QPushButton::clicked, this, [this] {
        // Set before close() so the caller can read it afterwards. It is cleared again when
        // closeEvent refuses the close.
        closedWithFermer_ = true;
        if (!close())
            closedWithFermer_ = false;
    });
    setParts({.browser = links_.get(), .list = list_, .fromLastPage = false});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    rt::win::fitToContents(this, 620);
}

ListeLiaisons::~ListeLiaisons() = default;

// For tab 1, for example, the key is KEY_REPRODUCTEURID and the stops are numbers on IDCHIEN.
Browser::Setup ListeLiaisons::setupFor(int tab) const
{
    const auto &d = common::REPROD_PROP();
    Browser::Setup s;
    s.key = d.keyIndex(QString::fromLatin1(kTabs[tab].key));
    const FieldRef f = field(d, QString::fromLatin1(kTabs[tab].field));
    s.stops = {StopsKind::Number, f, 0};
    // A digit on the numbers goes to the first number at or after it.
    if (tab == Numero)
        s.search = {SearchKind::Step, f};
    return s;
}

// The first browse starts at the top. After a tab change, the highlighted link is reread and
// searched for in the new key. On the same tab it is reread and the browse restarts around it.
// Nothing happens while failed_ or busy_ is set.
void ListeLiaisons::refresh(bool forced)
{
    if (failed_ || busy_)
        return;
    const int tab = tabs_->currentIndex();
    const bool changed = tab != browsedTab_;
    if (changed || forced || links_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        if (browsedTab_ < 0) {
            start = Browser::Start::Top;
        } else if (changed && links_->hasRows()) {
            // The link selected stays selected in the new order.
            links_->rereadHighlighted();
            start = Browser::Start::Search;
        } else if (links_->hasRows()) {
            links_->rereadHighlighted();
        }
        browsedTab_ = tab;
        links_->setSetup(setupFor(tab));
        links_->reset(start);
        // If failed_ is set after the reset, the list and the buttons are left as they were.
        if (failed_)
            return;
    }
    list_->sync();
    showState();
}

void ListeLiaisons::showState()
{
    change_->setEnabled(links_->hasRows());
    delete_->setEnabled(links_->hasRows());
}

rt::Task<> ListeLiaisons::callForm(int request)
{
    // Change and delete need a row; insert does not.
    if (request != rt::request::Insert && !links_->hasRows())
        co_return;
    // busy_ stays set for the whole form call, so refreshes, new calls and closing wait for it.
    busy_ = true;
    const int response = co_await callFormOnRow(ctx_, *links_, request, [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Reprod_Tiers")); }, list_);
    busy_ = false;
    if (failed_)
        co_return;
    // On the record written; else the page again where it stood.
    placeAfterForm(*links_, request, response);
    list_->setFocus();
    list_->sync();
    showState();
}

// On activation, once the window is opened, has browsed a tab and is the context's current window,
// forces a refresh so changes made elsewhere show.
void ListeLiaisons::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && opened_ && browsedTab_ >= 0 &&
        ctx_.window() == this)
        refresh(true);
}

void ListeLiaisons::closeEvent(QCloseEvent *e)
{
    // A close is refused while a form runs, unless the context is closing down.
    if (busy_ && !ctx_.closingDown()) {
        e->ignore();
        return;
    }
    // The sort is cleared before the window placement is saved.
    links_->clearSort();
    common::INISAVEWINDOW(QStringLiteral("Liste_Reproducteurs_Tiers"), common::kKennelIni, this);
    e->accept();
}

} // namespace kennel
