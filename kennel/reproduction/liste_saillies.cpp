/*
 * Lists the matings of one animal in date order, filtered on the male's or the female's id column
 * depending on the animal's sex. The constructor reads the animal's name once and builds the
 * widgets; for a male it joins REPROD_ALIAS_ASCENDANTS to show each female's name. The first
 * refresh sets up the Browser over SAILLIES. Only a male gets Ajouter, Modifier and Supprimer,
 * which spawn act: it places the SAILLIES buffer, runs Creation_Saillies with GLOBALREQUEST set,
 * then repositions the list. A female with no matings gets a message and the window closes itself.
 */
#include "kennel/reproduction/liste_saillies.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/reproduction/colonnes.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kennel::reproduction {

using rt::db::Table;
using namespace rt::list;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }
void openTable(Table &t) { common::CheckOpen(t, 1); }

// Text of one column from the row's record at index table, where 0 is the mating itself, with
// trailing blanks dropped.
QString texte(const Row &r, int table, const char *name)
{
    return rt::db::trimRight(r.records[size_t(table)].text(QString::fromLatin1(name)));
}

} // namespace

// Any response other than Completed, which only the Fermer button sets, ends as Cancelled.
rt::Task<> Liste_Saillies(rt::Context &ctx, qint32 idAnimal, QString sexe)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        ListeSaillies window(ctx, idAnimal, sexe);
        common::INIRESTOREWINDOW(QStringLiteral("Liste_Saillies"), common::kKennelIni, &window);
        co_await ctx.run(window);
        common::INISAVEWINDOW(QStringLiteral("Liste_Saillies"), common::kKennelIni, &window);
    }
    if (ctx.GLOBALRESPONSE != rt::response::Completed)
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

// By name, for the callers that start it so: the animal of the context's
// REPRODUCTEURS buffer.
const common::ProcedureRegistrar parNom("Liste_Saillies", [](rt::Context &ctx) -> rt::Task<> {
    // Takes the ID and trimmed SEXE of the context's REPRODUCTEURS buffer.
    const Table &rep = tableOf(ctx, common::REPRODUCTEURS());
    co_await Liste_Saillies(ctx, qint32(rep.integer("ID")), rep.text("SEXE").trimmed());
});

ListeSaillies::ListeSaillies(rt::Context &ctx, qint32 idAnimal, const QString &sexe) : ctx_(ctx)
{
    using namespace common;
    // Holds SAILLIES and the ascendants alias, opened through CheckOpen, for the window's whole
    // life.
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&tableOf(ctx, SAILLIES()), &tableOf(ctx, REPROD_ALIAS_ASCENDANTS())}, openTable);
    // The animal: its name and breed, read once (the alias then follows the
    // rows of a male's list).
    Table &raa = tableOf(ctx, REPROD_ALIAS_ASCENDANTS());
    // Clears the buffer, sets the ID and reads by KEY_ID. On failure the buffer is cleared again,
    // so the name and breed come out blank rather than from a stale row.
    raa.record().clear();
    raa.setInteger("ID", idAnimal);
    if (raa.get("KEY_ID") != 0)
        raa.record().clear();
    animal_ = {idAnimal, sexe, NOMCOMPLET(raa.text("NOM"), raa.text("AFFIXE"), raa.text("AFFIXEPLACE"), 80),
               raa.text("RACE")};
    browser_ = std::make_unique<Browser>(tableOf(ctx, SAILLIES()));
    // A read failure warns only once through readFailedOnce; any other failure warns each time.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Saillies")); });
        else
            common::STANDARDWARNING(36);
    };
    build();
    // For anything but a male, the insert, change and delete parts are withheld from the list.
    Parts parts{browser_.get(), list_, insert_, change_, delete_, false};
    if (animal_.sexe != SEXE_MALE)
        parts.insert = parts.change = parts.remove = nullptr;
    setParts(parts);
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
}

ListeSaillies::~ListeSaillies() = default;

void ListeSaillies::build()
{
    const auto &d = common::SAILLIES();
    const bool male = animal_.sexe == common::SEXE_MALE;
    setObjectName(QStringLiteral("Liste_Saillies"));
    setWindowTitle(QStringLiteral("Liste des saillies"));
    auto *top = new QVBoxLayout(this);
    auto *nom = new QLabel(animal_.nomComplet.trimmed(), this);
    nom->setObjectName(QStringLiteral("NOMCOMPLETINDIVIDU"));
    QFont gras = nom->font();
    gras.setBold(true);
    nom->setFont(gras);
    top->addWidget(nom);

    list_ = new ListWidget(*browser_, this);
    top->addWidget(list_, 1);
    // A male's list: the female joined to each mating for her name.
    FieldRef partenaire = field(d, "NOMCOMPLETREPRODUCTEUR");
    if (male) {
        const int t = browser_->view().join(tableOf(ctx_, common::REPROD_ALIAS_ASCENDANTS()),
                                            QStringLiteral("IDCHIENNE"), QStringLiteral("ID"));
        partenaire = field(common::REPROD_ALIAS_ASCENDANTS(), "NOM", t);
    }
    const ListColumn nomComplet{
        QStringLiteral("Nom Complet"),
        [male](const Row &r, int role) -> QVariant {
            if (role != Qt::DisplayRole)
                return {};
            if (!male)
                return texte(r, 0, "NOMCOMPLETREPRODUCTEUR").left(40);
            const rt::db::Record &f = r.records[1];
            if (f.integer("ID") == 0)
                return QString(); // no animal has that id
            return common::NOMCOMPLET(f.text("NOM"), f.text("AFFIXE"), f.text("AFFIXEPLACE"), 40).trimmed();
        },
        QString(30, u'n'), QStringLiteral("NomCompletAffiche"), partenaire};
    // Column order: mating date, breed, partner's full name, expected whelping date.
    std::vector<ListColumn> columns{
        colonneDate(u("Saillie le"), d, "DATESAILLIE", "SAI:DateSaillie"),
        {QStringLiteral("Race"),
         [](const Row &r, int role) -> QVariant { return role == Qt::DisplayRole ? QVariant(texte(r, 0, "RACE")) : QVariant(); },
         QString(18, u'n'), QStringLiteral("SAI:Race"), field(d, "RACE")},
        nomComplet, colonneDate(u("Mise bas prévue le"), d, "DATEPREVISIONMISEBAS", "SAI:DatePrevisionMiseBas")};
    list_->setColumns(std::move(columns));

    auto *note = new QLabel(u("La gestion des saillies sur les femelles présentes à l'élevage se fait par l'onglet "
                              "Reproduction de leur fiche individuelle."),
                            this);
    note->setObjectName(QStringLiteral("NOTE"));
    note->setWordWrap(true);
    top->addWidget(note);
    auto *boutons = new QHBoxLayout;
    auto bouton = [this, boutons](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        boutons->addWidget(b);
        return b;
    };
    insert_ = bouton(QStringLiteral("Ajouter"), "INSERT");
    change_ = bouton(QStringLiteral("Modifier"), "CHANGE");
    delete_ = bouton(QStringLiteral("Supprimer"), "DELETE");
    boutons->addStretch();
    close_ = bouton(QStringLiteral("Fermer"), "CLOSE");
    top->addLayout(boutons);
    // A female's edit buttons stay hidden, and only a male's are handed to the list.
    for (QPushButton *b : {insert_, change_, delete_})
        b->setVisible(male);
    if (male)
        list_->setButtons(insert_, change_, delete_);
    // Only "Sélectionner", greyed: the list is never opened to select.
    list_->setMenu([] { return QStringLiteral("~&Sélectionner"); }, {});

    // A new order rereads while keeping the current row, then afterRead resets the buttons.
    connect(list_, &ListWidget::orderChanged, this, [this] {
        list_->readKeepingRow();
        afterRead();
    });
    // A page size change posts a Refresh event rather than reading at once.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(insert_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Insert)); });
    connect(change_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Change)); });
    connect(delete_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Delete)); });
    // The only place in this file that sets Completed for Liste_Saillies to keep.
    connect(close_, &QPushButton::clicked, this, [this] {
        ctx_.GLOBALRESPONSE = rt::response::Completed;
        close();
    });
}

void ListeSaillies::refresh(bool forced)
{
    // No read while act is editing, nor after a failure.
    if (busy_ || failed_)
        return;
    const auto &d = common::SAILLIES();
    // The first refresh sets the key KEY_DATE, the id condition, and stops and step search on
    // DATESAILLIE, then reads from the top. Later refreshes reread around the current row only
    // when forced.
    if (!loaded_) {
        loaded_ = true;
        Browser::Setup s;
        s.key = d.keyIndex(QStringLiteral("KEY_DATE"));
        const bool male = animal_.sexe == common::SEXE_MALE;
        s.condition = Cond::equal(field(d, male ? "IDMALEREPRODUCTEUR" : "IDCHIENNE"), animal_.id);
        s.stops = {StopsKind::Number, field(d, "DATESAILLIE"), 0};
        s.search = {SearchKind::Step, field(d, "DATESAILLIE")};
        browser_->setSetup(std::move(s));
        browser_->reset(Browser::Start::Top);
    } else if (forced) {
        browser_->readPage(Browser::Start::Around);
        browser_->recount();
    }
    afterRead();
}

void ListeSaillies::afterRead()
{
    list_->sync();
    // Modifier and Supprimer need at least one row and no failure.
    const bool rows = browser_->hasRows() && !failed_;
    change_->setEnabled(rows);
    delete_->setEnabled(rows);
    // A female without matings: nothing to show; a male's empty list stays
    // open for his first one.
    if (!rows && !failed_ && animal_.sexe != common::SEXE_MALE && !told_) {
        told_ = true;
        rt::msg::show(u("Pas de resultats !"), u("Aucune saillie enregistrée pour ce reproducteur !"),
                      rt::msg::Icon::Exclamation);
        QMetaObject::invokeMethod(this, [self = QPointer<ListeSaillies>(this)] { if (self) self->close(); },
                                  Qt::QueuedConnection);
    }
}

rt::Task<> ListeSaillies::act(int request)
{
    // Acts only for a male and never while another action runs; change and delete also need a row.
    if (busy_ || animal_.sexe != common::SEXE_MALE)
        co_return;
    if (request != rt::request::Insert && !browser_->hasRows())
        co_return;
    Table &t = browser_->table();
    if (request == rt::request::Insert) {
        // An insert starts from a cleared record and memos. A change or delete rereads the
        // highlighted row; if that fails, the page is reread and nothing is edited.
        t.record().clear();
        t.record().clearMemos();
    } else if (browser_->rereadHighlighted() != rt::db::kOk) {
        browser_->readPage(Browser::Start::Around);
        browser_->recount();
        afterRead();
        co_return;
    }
    // The window may be destroyed while Creation_Saillies runs; self then turns null and nothing
    // more is touched.
    QPointer<ListeSaillies> self(this);
    busy_ = true;
    ctx_.GLOBALREQUEST = request;
    co_await Creation_Saillies(ctx_, animal_);
    if (!self)
        co_return;
    busy_ = false;
    ctx_.GLOBALREQUEST = rt::request::None;
    // The response is read, then cleared so it does not reach Liste_Saillies.
    const bool completed = ctx_.GLOBALRESPONSE == rt::response::Completed;
    ctx_.GLOBALRESPONSE = rt::response::None;
    // On the row written; after a delete, around the rows shown.
    if (completed && request != rt::request::Delete && !browser_->sortActive() && t.position().valid() &&
        t.reget(t.position()) == rt::db::kOk) {
        browser_->locateRecord(browser_->view().anchorOfBuffers());
    } else {
        if (completed && request == rt::request::Delete)
            browser_->dropHighlighted();
        browser_->readPage(browser_->sortActive() ? Browser::Start::Top : Browser::Start::Around);
    }
    // The count, the buttons and the focus are brought back in line with the new page.
    browser_->recount();
    afterRead();
    list_->setFocus();
}

} // namespace kennel::reproduction
