/*
 * Lists the NEWS table's records in a three-column window with Ajouter, Modifier, Supprimer and
 * Fermer buttons, and once that window is gone writes the news file and calls the FTP_NEWS
 * procedure. A Browser reads the table for the ListWidget. refresh() rereads through it only on
 * the first read, on a forced refresh or when a read was put off, and otherwise just syncs the
 * list and the button state. Each button spawns callForm(), which sets busy_ while the
 * MAJ_Actualites form runs, so refreshes and further clicks do nothing until it returns.
 * callForm() then rereads in record order itself.
 */
#include "kennel/website/liste_actualites.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/website/actualites.h"
#include "kennel/website/maj_actualites.h"
#include "runtime/form/vcr.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::site {

using rt::db::Table;
using namespace rt::list;

namespace {

// One key for both INIRESTOREWINDOW before the run and INISAVEWINDOW in closeEvent, so the saved
// placement is the one restored.
const QString kProcedure = QStringLiteral("Liste_Actualites");

void ouvrir(Table &t) { common::CheckOpen(t, 1); }

} // namespace

ListeActualites::ListeActualites(rt::Context &ctx) : ctx_(ctx)
{
    const auto &d = common::NEWS();
    Table &news = ctx.local<rt::db::TableSet>()[d];
    // inUse_ is declared before browser_, so the browser is destroyed first and the table stays
    // held for its whole life.
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::initializer_list<Table *>{&news}, ouvrir);
    browser_ = std::make_unique<Browser>(news);
    // A read failure warns only once through readFailedOnce. Any other failure warns each time it
    // happens.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("News")); });
        else
            common::STANDARDWARNING(36);
    };
    setWindowTitle(QStringLiteral("Liste des actualités pour le site web"));

    list_ = new ListWidget(*browser_, this);
    list_->setBanded(true);
    // Builds a column getter for the display role only. It cuts the field to n characters and then
    // trims the right end, so a LIEU padded with blanks shows without them.
    auto texte = [](const char *f, int n) {
        const QString name = QString::fromLatin1(f);
        return [name, n](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(name).left(n))) : QVariant();
        };
    };
    std::vector<ListColumn> columns;
    columns.push_back({QStringLiteral("Date"), texte("DATE", 15), QString(15, u'0'), QStringLiteral("NIW:DATE"),
                       field(d, "DATE"), Qt::AlignHCenter | Qt::AlignVCenter});
    columns.push_back({QStringLiteral("Lieu"), texte("LIEU", 255), QString(24, u'n'), QStringLiteral("NIW:LIEU"),
                       field(d, "LIEU")});
    columns.push_back({QStringLiteral("Actualité"), texte("NEWS", 255), QString(60, u'n'), QStringLiteral("NIW:NEWS"),
                       field(d, "NEWS")});
    list_->setColumns(std::move(columns));

    insert_ = new QPushButton(QStringLiteral("Ajouter"), this);
    change_ = new QPushButton(QStringLiteral("Modifier"), this);
    delete_ = new QPushButton(QStringLiteral("Supprimer"), this);
    close_ = new QPushButton(QStringLiteral("Fermer"), this);
    change_->setDefault(true);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    for (QPushButton *b : {insert_, change_, delete_, close_})
        boutons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(boutons);

    list_->setButtons(insert_, change_, delete_);
    // While the browser has no rows, Modifier and Supprimer get the "~" form, in step with
    // showState() disabling those buttons.
    list_->setMenu(
        [this] {
            return browser_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer")
                                       : QStringLiteral("Ajouter|~Modifier|~Supprimer");
        },
        {insert_, change_, delete_});
    connect(list_, &ListWidget::selectionChanged, this, [this] { showState(); });
    // A new order forces a reread, so the highlighted item is searched again under that order.
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    // A page size change posts a Refresh event instead of rereading here.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(insert_, &QPushButton::clicked, this, [this] {
        // Clicks are dropped while a form is open, so only one callForm runs at a time.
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
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    setParts({browser_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
}

ListeActualites::~ListeActualites() = default;

void ListeActualites::refresh(bool forced)
{
    // No reread after a failure, or while a form is open: callForm rereads when the form returns.
    if (failed_ || busy_)
        return;
    if (forced || firstRead_ || browser_->readPutOff()) {
        Browser::Start start = firstRead_ ? Browser::Start::Top : Browser::Start::Around;
        if (!firstRead_ && browser_->hasRows()) {
            // The same item stays highlighted under a new order.
            browser_->rereadHighlighted();
            // Search starts from the record rereadHighlighted just loaded.
            start = Browser::Start::Search;
        }
        firstRead_ = false;
        Browser::Setup s;
        s.key = -1; // record order
        browser_->setSetup(s);
        browser_->reset(start);
        // failed_ is checked again after reset, so a failed read leaves the list and the buttons
        // untouched.
        if (failed_)
            return;
    }
    list_->sync();
    showState();
}

void ListeActualites::showState()
{
    // Insert stays enabled even on an empty table.
    change_->setEnabled(browser_->hasRows());
    delete_->setEnabled(browser_->hasRows());
}

void ListeActualites::afterFirstScroll() { showState(); }

rt::Task<> ListeActualites::callForm(int request)
{
    Table &t = browser_->table();
    // Change and Delete need a highlighted row, but Insert goes ahead on an empty table.
    if (request != rt::request::Insert && !browser_->hasRows())
        co_return;
    busy_ = true;
    // Every action works in record order.
    browser_->clearSort();
    // Empties the table's record buffer. The navigator gets the same function, so the form clears
    // the buffer the same way.
    auto clearForInsert = [&t] { t.record().clear(); };
    if (request == rt::request::Insert)
        clearForInsert();
    else
        browser_->rereadHighlighted();
    rt::form::VcrNavigator navigator;
    navigator.clearForInsert = clearForInsert;
    // Always false, so the form cannot step to another record.
    navigator.move = [](int) { return false; };
    const int response = co_await rt::form::callWithNavigation(
        ctx_, request, [](rt::Context &c) { return MAJ_Actualites(c); }, navigator);
    busy_ = false;
    // The global request is reset whatever the response was.
    ctx_.GLOBALREQUEST = rt::request::None;
    if (failed_)
        co_return;
    // For example, a completed Insert or Change restarts on the saved record (Search). A Delete or
    // a cancelled form restarts around the old place.
    const bool onSaved = response == rt::response::Completed && request != rt::request::Delete;
    Browser::Setup s;
    s.key = -1;
    browser_->setSetup(s);
    browser_->reset(onSaved ? Browser::Start::Search : Browser::Start::Around);
    list_->setFocus();
    list_->sync();
    showState();
}

void ListeActualites::closeEvent(QCloseEvent *e)
{
    // The sort is cleared before the placement is saved.
    browser_->clearSort();
    common::INISAVEWINDOW(kProcedure, common::kKennelIni, this);
    e->accept();
}

} // namespace kennel::site

rt::Task<> Liste_Actualites(rt::Context &ctx)
{
    using namespace kennel::site;
    {
        // The window is destroyed at the closing brace, which releases inUse_ before the file is
        // written below.
        ListeActualites fenetre(ctx);
        common::INIRESTOREWINDOW(kProcedure, common::kKennelIni, &fenetre);
        co_await ctx.run(fenetre);
    }
    // The list's use of the table is over: the file is written from the
    // table as it now stands, then the upload is offered.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const QString echec = ecrireFichierNews(ctx);
    // The cursor is restored before any message box appears.
    QApplication::restoreOverrideCursor();
    // An empty string means the file was written. Otherwise its text follows the message, and the
    // procedure ends without the upload.
    if (!echec.isEmpty()) {
        rt::msg::show(QStringLiteral("Liste des actualités pour le site web"),
                      QStringLiteral("Le fichier des actualités n'a pas été écrit : rien n'est envoyé.||") + echec,
                      rt::msg::Icon::Hand);
        co_return;
    }
    // Reached only when the file was written.
    co_await common::callProcedure(ctx, QStringLiteral("FTP_NEWS"));
}
ZK_PROCEDURE(Liste_Actualites);
