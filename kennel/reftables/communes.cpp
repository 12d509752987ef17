/*
 * Builds the towns list window and the town form it calls. ListeCommunes keeps COMMUNES in use and
 * browses it under two tabs; each tab names a key and the field its stops and locator work on. It
 * hands every insert, change and delete to MAJ_Communes through callFormOnRow, then places the
 * list again from the form's response. FicheCommune builds one mandatory edit per kEntries row,
 * bound to the COMMUNES field of the same name. TownServices changes only how that table's
 * K_UNIQUE key is labelled. busy_ is set while a form runs and blocks refreshes, further form
 * calls and closing.
 */
#include "kennel/reftables/communes.h"

#include "common/form/form_services.h"
#include "common/frame/frame_services.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/form/field_width.h"
#include "runtime/form/vcr.h"
#include "runtime/icons.h"
#include "runtime/list/form_call.h"
#include "runtime/list/setup_restart.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kennel::reftables {

using rt::db::Table;
using namespace rt::list;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// --- The form ----------------------------------------------------------------

// The town form spells the postcode-and-town key as its message has it.
class TownServices : public common::form::FormServices {
public:
    // The match is on the table object's address and the key's index, so only COMMUNES' K_UNIQUE
    // is relabelled. Any other table or key gets the common label.
    QString keyLabel(const rt::db::TableDecl &decl, int key) override
    {
        if (&decl == &common::COMMUNES() && key == decl.keyIndex(QStringLiteral("K_UNIQUE")))
            return QStringLiteral("VIL:k_unique");
        return FormServices::keyLabel(decl, key);
    }
};

TownServices &townServices()
{
    // As a function-local static, the services passed to every FicheCommune outlive each form.
    static TownServices s;
    return s;
}

rt::form::Options formOptions()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Communes");
    o.iniFile = common::kKennelIni;
    o.table = &common::COMMUNES();
    o.captions[rt::request::Insert] = u("Ajout d'une commune.");
    o.captions[rt::request::Change] = u("Modification d'une commune.");
    o.historyKey = rt::form::HistoryKey::CtrlH;
    return o;
}

// One mandatory field of the form. length is both the edit's maximum length and, through
// fitWidthToLength, its width.
struct Entry {
    const char *field, *prompt, *status, *tip;
    int length;
};
const Entry kEntries[] = {
    {"CP", "Code Postal", "Entrez le code postal", "Entrez le code postal. Champ obligatoire.", 10},
    {"VILLE", "Ville", "Entrez le nom de la ville. ", "Entrez le nom de la ville. Champ obligatoire.", 40},
    {"CODE_INSEE", "Code Insee", "Entrez le code INSEE. ",
     "Entrez le code INSEE. Champ obligatoire devant être unique. ", 10},
    {"LIEU", "Lieu", "Entrez le nom de lieu (Ville + département)",
     "Entrez le nom de lieu (Ville + département). Champ obligatoire", 45},
};

// --- The list ----------------------------------------------------------------

struct Column {
    const char *caption, *field, *label;
    int chars;
    Qt::Alignment align;
};
// chars becomes a sample text of that many 'n' characters that sizes the column; for example,
// "Ville" is sized for 32 of them.
const Column kColumns[] = {
    {"Code Postal", "CP", "VIL:CP", 8, Qt::AlignCenter},
    {"Ville", "VILLE", "VIL:Ville", 32, Qt::AlignLeft | Qt::AlignVCenter},
    {"Insee", "CODE_INSEE", "VIL:Code_Insee", 10, Qt::AlignCenter},
    {"Lieu", "LIEU", "VIL:Lieu", 45, Qt::AlignLeft | Qt::AlignVCenter},
};

// The index of each entry is the tab index. It matches the enum Tab order (CodePostal 0, Ville 1),
// which setupFor relies on when it reads kTabs[tab].
const struct {
    const char *caption, *key, *field;
} kTabs[] = {{"Code Postal", "K_CP", "CP"}, {"Ville", "K_VILLE", "VILLE"}};

QPushButton *button(const QString &text, const QString &icon, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    if (!icon.isEmpty())
        b->setIcon(rt::icons::icon(icon));
    // Without auto-default, a focused button does not take Enter as the dialog default. Enter is
    // routed by eventFilter instead.
    b->setAutoDefault(false);
    return b;
}

} // namespace

FicheCommune::FicheCommune(rt::Context &ctx) : UpdateForm(ctx, townServices(), formOptions())
{
    setObjectName(QStringLiteral("MAJ_Communes"));
    setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    for (const Entry &e : kEntries) {
        const QString field = QString::fromLatin1(e.field);
        auto *edit = new QLineEdit(this);
        // The edit carries the field's name and the red star carries "MARQUE_" plus that name, so
        // each pair can be found by field.
        edit->setObjectName(field);
        edit->setMaxLength(e.length);
        edit->setStatusTip(u(e.status));
        edit->setToolTip(u(e.tip));
        auto *prompt = new QLabel(u(e.prompt), this);
        prompt->setBuddy(edit);
        auto *mark = new QLabel(QStringLiteral("*"), this);
        mark->setObjectName(QStringLiteral("MARQUE_") + field);
        mark->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
        // Every town has all four: the pickers of the other forms show them.
        bindText(edit, field).required(QString());
        rt::form::fitWidthToLength(edit, e.length);
        grid->addWidget(prompt, row, 0);
        grid->addWidget(mark, row, 1);
        grid->addWidget(edit, row++, 2);
    }
    // Only the edit column grows with the window; the prompts and stars keep their width.
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);
    top->addStretch();
    auto [ok, cancel] = addOkCancel(top);
    ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("CANCEL"));
    ok->setStatusTip(u("Enregister les modifications"));
    ok->setToolTip(ok->statusTip());
    cancel->setStatusTip(u("Abandonner l'opération"));
    cancel->setToolTip(cancel->statusTip());
}

// The form lives on the coroutine's frame until exec finishes. The request and buffer it reads,
// and the response it leaves, are in the context.
rt::Task<> MAJ_Communes(rt::Context &ctx)
{
    FicheCommune form(ctx);
    co_await form.exec();
}
ZK_PROCEDURE(MAJ_Communes);

rt::Task<> Liste_Communes(rt::Context &ctx)
{
    // Both are cleared before the window opens, so a request or response left in the context by an
    // earlier procedure is not read as this list's.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        ListeCommunes window(ctx);
        // The placement is restored under the same name and ini file that closeEvent saves it to.
        common::INIRESTOREWINDOW(QStringLiteral("Liste_Communes"), common::kKennelIni, &window);
        co_await ctx.run(window);
    }
}
ZK_PROCEDURE(Liste_Communes);

ListeCommunes::ListeCommunes(rt::Context &ctx) : ctx_(ctx)
{
    Table &communes = ctx.local<rt::db::TableSet>()[common::COMMUNES()];
    // Keeps COMMUNES in use for the window's life; the table is handed to CheckOpen with mode 1.
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::initializer_list<Table *>{&communes},
                                                   [](Table &t) { common::CheckOpen(t, 1); });
    towns_ = std::make_unique<Browser>(communes);
    // A read failure is reported only once, through readFailedOnce, with message 35 naming the
    // table. Any other failure shows message 36 each time it happens.
    towns_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Communes")); });
        else
            common::STANDARDWARNING(36);
    };

    setWindowTitle(QStringLiteral("Liste des communes"));
    setWindowIcon(rt::icons::icon(QStringLiteral("PG.ICO")));
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    for (const auto &t : kTabs)
        tabs_->addTab(QString::fromLatin1(t.caption));
    left->addWidget(tabs_);
    list_ = new ListWidget(*towns_, this);
    list_->setObjectName(QStringLiteral("BROWSE:COMMUNES"));
    list_->setToolTip(u("Parcours enregistrements"));
    left->addWidget(list_, 1);

    std::vector<ListColumn> columns;
    for (const Column &c : kColumns) {
        const QString name = QString::fromLatin1(c.field);
        columns.push_back({QString::fromLatin1(c.caption),
                           [name](const Row &r, int role) -> QVariant {
                               // Cells show the field with its trailing blanks trimmed; other
                               // roles get an empty value.
                               return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(name)))
                                                              : QVariant();
                           },
                           QString(c.chars, u'n'), QString::fromLatin1(c.label), field(common::COMMUNES(), name),
                           c.align});
    }
    list_->setColumns(std::move(columns));

    auto *buttons = new QVBoxLayout;
    main->addLayout(buttons);
    insert_ = button(QStringLiteral("Ajouter"), QStringLiteral("Insert.gif"), this);
    change_ = button(QStringLiteral("Modifier"), QStringLiteral("Edit.gif"), this);
    delete_ = button(QStringLiteral("Supprimer"), QStringLiteral("Delete.gif"), this);
    // The list chooses nothing: its choice stays greyed in the popup.
    select_ = button(u("Sélectionner"), QStringLiteral("Mark.gif"), this);
    select_->setEnabled(false);
    select_->hide();
    close_ = button(QStringLiteral("Fermer"), QStringLiteral("close-icon_32.jpg"), this);
    help_ = button(QStringLiteral("Aide"), QStringLiteral("Help.gif"), this);
    // select_ is not laid out. It is still given to setMenu below, so the popup keeps its greyed
    // choice.
    for (QPushButton *b : {insert_, change_, delete_, close_, help_})
        buttons->addWidget(b);
    buttons->addStretch();
    list_->setButtons(insert_, change_, delete_);
    // The popup text is asked for each time, so it follows whether the list has rows.
    list_->setMenu([this] { return menuText(); }, {insert_, change_, delete_, select_});

    // A tab change refreshes without forcing; a new sort order forces a reread. A page-size change
    // posts a Refresh event to the context rather than calling refresh.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showState(); });
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    for (const auto &[b, request] :
         {std::pair{insert_, int(rt::request::Insert)}, std::pair{change_, int(rt::request::Change)},
          std::pair{delete_, int(rt::request::Delete)}})
        connect(b, &QPushButton::clicked, this, [this, request] {
            // Clicks are ignored while a form is already running from this window.
            if (!busy_)
                ctx_.spawn(callForm(request));
        });
    connect(close_, &QPushButton::clicked, this, [this] { close(); });
    connect(help_, &QPushButton::clicked, this, [this] { common::ouvrirAide(this, QStringLiteral("elevage.html#communes")); });
    // Enter walks from the list to "Ajouter", then to "Modifier".
    list_->view()->installEventFilter(this);
    insert_->installEventFilter(this);
    setParts({.browser = towns_.get(), .list = list_, .fromLastPage = false});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // The window is fitted to its contents at a width of 620.
    rt::win::fitToContents(this, 620);
}

ListeCommunes::~ListeCommunes() = default;

QString ListeCommunes::menuText() const
{
    // A tilde greys an entry. With rows, only "Sélectionner" is greyed; on an empty list
    // "Modifier" and "Supprimer" are greyed too.
    return towns_->hasRows() ? u("Ajouter|Modifier|Supprimer|-|~Sélectionner")
                             : u("Ajouter|~Modifier|~Supprimer|-|~Sélectionner");
}

Browser::Setup ListeCommunes::setupFor(int tab) const
{
    const auto &d = common::COMMUNES();
    Browser::Setup s;
    s.key = d.keyIndex(QString::fromLatin1(kTabs[tab].key));
    const FieldRef f = field(d, QString::fromLatin1(kTabs[tab].field));
    // The stops width is the field's length in the form: 10 for the postcode tab and 40 for the
    // town tab.
    s.stops = {StopsKind::Text, f, tab == CodePostal ? 10 : 40};
    // The postcode's locator takes the top row's digits, as its field does.
    s.search = {SearchKind::Text, f, common::form::typingOfField(QString::fromLatin1(kTabs[tab].field)).has_value()};
    return s;
}

void ListeCommunes::refresh(bool forced)
{
    // Nothing is reread once a browser failure has been met, or while a form is open.
    if (failed_ || busy_)
        return;
    // If the read set failed_, the list and buttons are left untouched.
    if (readTab(*towns_, tabs_->currentIndex(), browsedTab_, forced, [this](int tab) { return setupFor(tab); }) &&
        failed_)
        return;
    list_->sync();
    showState();
}

void ListeCommunes::showState()
{
    change_->setEnabled(towns_->hasRows());
    delete_->setEnabled(towns_->hasRows());
}

rt::Task<> ListeCommunes::callForm(int request)
{
    // Change and delete need a current row; an insert goes ahead on an empty list.
    if (request != rt::request::Insert && !towns_->hasRows())
        co_return;
    // busy_ covers the whole await, so refresh, further clicks and closing wait for the form.
    busy_ = true;
    const int response = co_await callFormOnRow(
        ctx_, *towns_, request, [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Communes")); },
        list_);
    busy_ = false;
    // A failure met while the form ran leaves the list as it was.
    if (failed_)
        co_return;
    // The list is placed from the request and the form's response, then the list regains focus and
    // the buttons follow the rows.
    placeAfterForm(*towns_, request, response);
    list_->setFocus();
    list_->sync();
    showState();
}

bool ListeCommunes::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Only plain Enter or Return is routed; with any modifier, the key goes to the base
        // filter.
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
        if (enter && watched == list_->view()) {
            insert_->setFocus(Qt::TabFocusReason);
            // Returning true keeps the key from the list view, and on the next branch from
            // Ajouter.
            return true;
        }
        if (enter && watched == insert_) {
            change_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return ListWindow::eventFilter(watched, e);
}

void ListeCommunes::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Reactivating the window forces a reread, but only once it has opened, after a tab has been
    // browsed, and while it is the context's current window.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && opened_ && browsedTab_ >= 0 &&
        ctx_.window() == this)
        refresh(true);
}

void ListeCommunes::closeEvent(QCloseEvent *e)
{
    // Closing is refused while a form is open, unless the context is shutting down.
    if (busy_ && !ctx_.closingDown()) {
        e->ignore();
        return;
    }
    towns_->clearSort();
    // The placement is saved under the name and ini file that Liste_Communes restored it from.
    common::INISAVEWINDOW(QStringLiteral("Liste_Communes"), common::kKennelIni, this);
    e->accept();
}

} // namespace kennel::reftables
