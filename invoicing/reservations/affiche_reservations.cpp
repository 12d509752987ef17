/*
 * Lists the puppies that have no client yet, on two tabs (the free ones and the reserved ones),
 * and opens the reservation form on them. The constructor opens the four tables it reads, wraps
 * CHIOTS in a Browser and builds the window; each tab gives the Browser its own condition over the
 * same key. Every change of tab, row or order goes through refresh. refresh rereads the list when
 * needed and fills the detail panel from the CHIOTS buffer; on the reserved tab it also fills the
 * buyer from TIERS and the deposits from ACOMPTES. The busy_ and failed_ flags stop refreshes
 * while the form is open or after a failed read. acheteurLu_ and chienLu_ cache the last buyer and
 * puppy read; setting them to -1 forces a reread.
 */
#include "invoicing/reservations/affiche_reservations.h"

#include "invoicing/reservations/regles_reservation.h"

#include "common/list_procedure.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "common/zoom_window.h"
#include "runtime/form/vcr.h"
#include "runtime/icons.h"
#include "runtime/list/list_navigation.h"
#include "runtime/list/memory_list.h"
#include "runtime/list/side_bar_events.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace invoicing::reservations {

using rt::db::Table;
using namespace rt::list;

namespace {

// Section name handed, with the invoice INI file, both to runListProcedure and to listClosing.
const QString kSection = QStringLiteral("Affiche_Reservations");

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

void openTable(Table &t) { common::CheckOpen(t, 1); }

Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// Day 0 is a date never set and shows blank; any other day is formatted through the @d6 picture.
QString dateText(qint64 day) { return day ? rt::picture::formatDate(std::int32_t(day), u"@d6") : QString(); }

// An amount with two places, blank when zero.
QString montantText(const rt::Decimal &m, bool blankWhenZero)
{
    // The deposits pass false, so a zero amount still shows a number; the prices pass true.
    if (blankWhenZero && m.isZero())
        return {};
    return rt::picture::formatNumber(m, u"@n-13_,2").trimmed();
}

// Reads the record of that id through `key` into the buffer; 0 when found.
int readById(Table &t, const char *idField, const char *key, qint64 id)
{
    // The buffer is cleared first so no field of the previous record sits beside the id. On
    // failure it is cleared again, so callers see an empty record rather than the id alone.
    t.record().clear();
    t.record().clearMemos();
    t.setInteger(QString::fromLatin1(idField), id);
    const int rc = t.get(QString::fromLatin1(key));
    if (rc != 0) {
        t.record().clear();
        t.record().clearMemos();
    }
    return rc;
}

} // namespace

rt::Task<> Affiche_Reservations(rt::Context &ctx)
{
    // The list procedure builds and runs the window under the same section and INI file that
    // closeEvent uses.
    return common::runListProcedure<ListeReservations>(ctx, kSection, common::kInvoiceIni);
}
ZK_PROCEDURE(Affiche_Reservations);

ListeReservations::ListeReservations(rt::Context &ctx) : ctx_(ctx)
{
    using namespace common;
    // The four tables the window reads, each opened through openTable and held by inUse_.
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&tableOf(ctx, ACOMPTES()), &tableOf(ctx, CHIOTS()), &tableOf(ctx, RACES()),
                                       &tableOf(ctx, TIERS())},
        openTable);
    chiots_ = std::make_unique<Browser>(tableOf(ctx, CHIOTS()));
    // A read failure goes through readFailed and its readFailedOnce; any other failure of the
    // browser shows warning 36.
    chiots_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed();
        else
            common::STANDARDWARNING(36);
    };
    // build creates list_, so setParts must come after it.
    build();
    setParts({chiots_.get(), list_, nullptr, nullptr, nullptr, false});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
}

ListeReservations::~ListeReservations() = default;

QLabel *ListeReservations::detail(const QString &name) const
{
    // Returns nullptr for a name build never registered.
    auto it = details_.find(name);
    return it == details_.end() ? nullptr : it->second;
}

QWidget *ListeReservations::zonePhoto() const { return zonePhoto_; }

void ListeReservations::build()
{
    const auto &d = common::CHIOTS();
    setWindowTitle(u("Liste des chiots réservés"));
    setWindowIcon(rt::icons::icon(QStringLiteral("zembkennel.ico")));
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    main->addLayout(top, 1);
    auto *left = new QVBoxLayout;
    top->addLayout(left, 1);

    count_ = addCountLine(left, this);
    list_ = new ListWidget(*chiots_, this);
    list_->setBanded(true);
    left->addWidget(list_, 1);
    std::vector<ListColumn> columns;
    // The list's columns sort by their CHT labels; the sample texts passed with them serve as
    // their widths' samples.
    columns.push_back(numberFieldColumn(d, QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("CHT:ID"), 6,
                                        false));
    auto texte = [&d](const char *caption, const char *name, const char *sort, const QString &sample,
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        return textFieldColumn(d, QString::fromUtf8(caption), QString::fromLatin1(name), QString::fromLatin1(sort),
                               sample, align);
    };
    columns.push_back(texte("Nom", "NOM", "CHT:Nom", u("Brutus de la Tour")));
    columns.push_back(texte("Affixe", "AFFIXE", "CHT:Affixe", u("du Domaine des Quatre Vents")));
    columns.push_back(texte("Race", "RACE", "CHT:Race", u("Berger Blanc Suisse")));
    columns.push_back(texte("Identification", "IDENTIFICATION_NUM", "CHT:Identification_Num",
                            QStringLiteral("250269812345678")));
    columns.push_back(
        dateFieldColumn(d, u("Né(e) le"), QStringLiteral("DATENAISSANCE"), QStringLiteral("CHT:DateNaissance")));
    columns.push_back(texte("Sexe", "SEXE", "CHT:Sexe", QStringLiteral("M"), Qt::AlignCenter));
    list_->setColumns(std::move(columns));

    // Hidden: reached by the side bar, a double click, Ctrl+Enter and the
    // Insert and Delete keys (the reservation form refuses the last two).
    inserer_ = new QPushButton(u("&Insérer"), this);
    reserver_ = new QPushButton(u("Réserver"), this);
    supprimer_ = new QPushButton(u("S&upprimer"), this);
    for (QPushButton *b : {inserer_, reserver_, supprimer_})
        b->hide();
    // The list drives the three hidden buttons; their clicks run the form in Insert, Change
    // (Réserver) or Delete mode.
    list_->setButtons(inserer_, reserver_, supprimer_);
    connect(inserer_, &QPushButton::clicked, this, [this] { action(rt::request::Insert); });
    connect(reserver_, &QPushButton::clicked, this, [this] { action(rt::request::Change); });
    connect(supprimer_, &QPushButton::clicked, this, [this] { action(rt::request::Delete); });

    // The details of the highlighted puppy.
    auto *panel = new QGroupBox(this);
    auto *form = new QFormLayout(panel);
    // Registers each value label in details_ under its field name, so showDetails can set it by
    // name.
    auto addDetail = [this, form](const QString &prompt, const QString &name) {
        // As wide as a usual value; a longer one wraps instead of taking
        // the list's width.
        auto *l = new QLabel(QStringLiteral("Berger Blanc Suisse (long)"), this);
        l->setMinimumWidth(l->sizeHint().width());
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details_[name] = l;
        form->addRow(prompt, l);
        return l;
    };
    addDetail(QStringLiteral("Race :"), QStringLiteral("RACE"));
    addDetail(u("Variété :"), QStringLiteral("VARIETE"));
    addDetail(QStringLiteral("Couleur :"), QStringLiteral("COULEUR"));
    addDetail(QStringLiteral("Poil :"), QStringLiteral("POIL"));
    addDetail(QStringLiteral("Collier :"), QStringLiteral("COULEURCOLLIER"));
    addDetail(QStringLiteral("Poids:"), QStringLiteral("POIDS"));
    addDetail(QStringLiteral("Dossier SCC / LOF :"), QStringLiteral("LOF_DOSSIER_NUM"));
    addDetail(QStringLiteral("N°  ADN :"), QStringLiteral("ADN_DOSSIER_NUM"));
    addDetail(u("Père :"), QStringLiteral("PERE"));
    addDetail(u("Mère :"), QStringLiteral("MERE"));
    // The rating is shown greyed.
    addDetail(QStringLiteral("Cotation :"), QStringLiteral("COTATION"))->setEnabled(false);
    top->addWidget(panel, 0);

    // The two tabs: what a free puppy shows, what a reserved one shows.
    onglets_ = new QTabWidget(this);
    auto *libre = new QWidget;
    auto *gl = new QHBoxLayout(libre);
    auto *photoCol = new QVBoxLayout;
    fichierPhoto_ = new QLabel(libre);
    photoCol->addWidget(fichierPhoto_);
    // The flat button is the photo's click area. The label inside it has the same 160 by 120 size
    // and scales the picture to fill it.
    zonePhoto_ = new QPushButton(libre);
    zonePhoto_->setFlat(true);
    zonePhoto_->setToolTip(u("Agrandir la photo"));
    photo_ = new QLabel(zonePhoto_);
    photo_->setScaledContents(true);
    zonePhoto_->setFixedSize(160, 120);
    photo_->setGeometry(0, 0, 160, 120);
    photoCol->addWidget(zonePhoto_);
    photoCol->addStretch();
    gl->addLayout(photoCol);
    commentaires_ = new QPlainTextEdit(libre);
    commentaires_->setReadOnly(true);
    commentaires_->setObjectName(QStringLiteral("COMMENTAIRES"));
    gl->addWidget(commentaires_, 1);
    onglets_->addTab(libre, u("Liste des chiots non réservés"));

    auto *reserve = new QWidget;
    auto *gr = new QHBoxLayout(reserve);
    acheteur_ = new MemoryList(reserve);
    acheteur_->setObjectName(QStringLiteral("acheteur"));
    // Each column pairs a caption with a sample text; CodePostal uses its caption as its sample.
    acheteur_->setColumns({{u("Prénom"), u("Jean-François")},
                           {QStringLiteral("Nom"), u("Dupont-Lajoie")},
                           {QStringLiteral("CodePostal"), QStringLiteral("CodePostal")},
                           {QStringLiteral("Ville"), u("Saint-Rémy-de-Provence")}});
    gr->addWidget(acheteur_, 3);
    auto *prix = new QFormLayout;
    auto *prixVente = new QLabel(reserve);
    auto *supplement = new QLabel(reserve);
    // The prices are registered in details_ too, so showDetails fills them whichever tab is
    // current.
    details_[QStringLiteral("PRIXVENTE")] = prixVente;
    details_[QStringLiteral("PRIXSUPPLEMENT")] = supplement;
    prix->addRow(QStringLiteral("Prix de vente:"), prixVente);
    prix->addRow(u("Supplément:"), supplement);
    gr->addLayout(prix);
    versements_ = new MemoryList(reserve);
    versements_->setObjectName(QStringLiteral("versements"));
    versements_->setColumns({{QStringLiteral("Date"), QStringLiteral("00/00/0000"), Qt::AlignCenter},
                             {QStringLiteral("Montant"), QStringLiteral("-99 999,99"), Qt::AlignRight | Qt::AlignVCenter},
                             {QStringLiteral("Type"), u("Indemnités")}});
    gr->addWidget(versements_, 2);
    onglets_->addTab(reserve, u("Liste des chiots réservés"));
    main->addWidget(onglets_, 0);

    // A tab or row change refreshes without forcing, so takeTab rereads only when the tab changed
    // or a read was put off. An order change forces the reread.
    connect(onglets_, &QTabWidget::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    // A new page size is handled by posting a Refresh event, not directly here.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(zonePhoto_, &QPushButton::clicked, this, [this] {
        common::Agrandissement(QStringLiteral(".\\Photos\\") + rt::db::trimRight(chiots_->table().text("PHOTO")), this);
    });
    rt::win::fitToContents(this, 700);
}

// --- The tabs --------------------------------------------------------------------

Browser::Setup ListeReservations::setupFor(int onglet) const
{
    // Both tabs share KEY_ID_RESERVATION and a number stop on ID_RESERVATION, and keep only
    // puppies without a client. The free tab wants reservation 0 and no exit date; the reserved
    // tab wants a reservation above 0.
    const auto &d = common::CHIOTS();
    Browser::Setup s;
    s.key = d.keyIndex(QStringLiteral("KEY_ID_RESERVATION"));
    const FieldRef client = field(d, "ID_CLIENT"), reservation = field(d, "ID_RESERVATION");
    if (onglet == NonReserves) {
        s.condition = Cond::equal(client, std::int64_t{0}) && Cond::equal(reservation, std::int64_t{0}) &&
                      Cond::equal(field(d, "DATESORTIE"), std::int64_t{0});
        s.search = {SearchKind::Number, reservation};
    } else {
        s.condition = Cond::equal(client, std::int64_t{0}) && Cond::compare(reservation, Op::Gt, std::int64_t{0});
        s.search = {SearchKind::Step, reservation};
    }
    s.stops = {StopsKind::Number, reservation};
    return s;
}

void ListeReservations::takeTab(bool forced)
{
    // ongletLu_ is the tab last read; it is below 0 before the first read.
    const int onglet = onglets_->currentIndex();
    const bool changed = onglet != ongletLu_;
    // Nothing is reread when the same tab is shown, nothing forces it and the browser has no read
    // put off.
    if (!(changed || forced || chiots_->readPutOff()))
        return;
    if (changed) {
        // The previous tab's search and sort are dropped, since they were made under a different
        // condition.
        chiots_->clearSearch();
        chiots_->clearSort();
    }
    // The setup is applied again even on the same tab, before any read.
    chiots_->setSetup(setupFor(onglet));
    const bool first = ongletLu_ < 0;
    ongletLu_ = onglet;
    // A first read or a new tab starts at the top. Otherwise the page is read again around the
    // current row and the count is redone, so the position is kept.
    if (first || changed) {
        chiots_->reset(Browser::Start::Top);
    } else {
        chiots_->readPage(Browser::Start::Around);
        chiots_->recount();
    }
}

void ListeReservations::refresh(bool forced)
{
    // Nothing is read while the form is open (busy_) or after a failed read.
    if (failed_ || busy_)
        return;
    takeTab(forced);
    // Checked again because the reads in takeTab can fail.
    if (failed_)
        return;
    // The list widget catches up with the browser's page before the details are taken from the
    // buffer.
    list_->sync();
    showDetails();
}

void ListeReservations::showDetails()
{
    const bool rows = chiots_->hasRows();
    // With no rows the buffer is cleared, so every detail below comes out blank instead of showing
    // the last puppy.
    if (!rows) {
        chiots_->table().record().clear();
        chiots_->table().record().clearMemos();
    }
    const rt::db::Record &r = chiots_->table().record();
    auto set = [this](const char *name, const QString &text) { details_.at(QString::fromUtf8(name))->setText(text); };
    for (const char *f : {"RACE", "VARIETE", "COULEUR", "POIL", "COULEURCOLLIER", "LOF_DOSSIER_NUM", "ADN_DOSSIER_NUM",
                          "COTATION"})
        set(f, rt::db::trimRight(r.text(QString::fromUtf8(f))));
    set("POIDS", r.integer("POIDS") ? r.decimal("POIDS").toString() : QString());
    // Shows a parent as its id, two blanks and its trimmed name, for example "42  Rex"; blank when
    // the id is 0.
    auto parent = [&r](const char *id, const char *nom) {
        return r.integer(id) ? QStringLiteral("%1  %2").arg(r.integer(id)).arg(rt::db::trimRight(r.text(nom)))
                             : QString();
    };
    set("PERE", parent("ID_PERE", "NOMCOMPLETPERE"));
    set("MERE", parent("ID_MERE", "NOMCOMPLETMERE"));
    set("PRIXVENTE", montantText(r.decimal("PRIXVENTE"), true));
    set("PRIXSUPPLEMENT", montantText(r.decimal("PRIXSUPPLEMENT"), true));
    commentaires_->setPlainText(r.memo("COMMENTAIRES"));

    // The photo by its plain file name in Photos; a missing file shows an
    // empty picture, no photo no picture at all.
    const QString photo = rt::db::trimRight(r.text("PHOTO"));
    QPixmap picture;
    // Only a plain file name is looked up, resolved under Photos. A name that fails to load leaves
    // a null pixmap, so the area shows empty.
    if (!photo.isEmpty() && rt::paths::isPlainFileName(photo))
        picture.load(rt::paths::resolve(QStringLiteral("Photos\\") + photo));
    photo_->setPixmap(picture);
    fichierPhoto_->setText(photo);
    // The click area appears only when a puppy is shown and it has a photo name.
    zonePhoto_->setVisible(rows && !photo.isEmpty());

    // The lists of the hidden tab wait until it shows.
    if (onglets_->currentIndex() == Reserves) {
        // The buyer is read from TIERS by the puppy's ID_RESERVATION, and the deposits from
        // ACOMPTES by its ID; an id of 0 empties the list.
        lireAcheteur(rows ? r.integer("ID_RESERVATION") : 0);
        lireVersements(rows ? r.integer("ID") : 0);
    }
    count_->setText(QString::number(chiots_->count()));
}

void ListeReservations::lireAcheteur(qint64 id)
{
    // The same id as the last read keeps the list as it is; set acheteurLu_ to -1 to force a
    // reread.
    if (id == acheteurLu_)
        return;
    acheteurLu_ = id;
    std::vector<QStringList> rows;
    Table &tiers = tableOf(ctx_, common::TIERS());
    // An id of 0, or one not found in TIERS, leaves the buyer list empty.
    if (id != 0 && readById(tiers, "ID", "KEY_ID", id) == 0)
        rows.push_back({rt::db::trimRight(tiers.text("PRENOM")), rt::db::trimRight(tiers.text("NOM")),
                        rt::db::trimRight(tiers.text("CODEPOSTAL")), rt::db::trimRight(tiers.text("VILLE"))});
    acheteur_->setRows(std::move(rows));
}

void ListeReservations::lireVersements(qint64 chien)
{
    if (chien == chienLu_)
        return;
    chienLu_ = chien;
    std::vector<QStringList> rows;
    // idsVersements_ is rebuilt alongside the rows, one id per row in the same order, so row i of
    // the list is deposit idsVersements_[i].
    idsVersements_.clear();
    Table &acomptes = tableOf(ctx_, common::ACOMPTES());
    if (chien != 0) {
        acomptes.record().clear();
        acomptes.setInteger(QStringLiteral("ID_CHIEN"), chien);
        // Positions on K_ID_CHIEN at the puppy's id. next then walks that key until a deposit of
        // another puppy or a non-zero code ends the loop.
        int rc = acomptes.setFromBuffer(QStringLiteral("K_ID_CHIEN"));
        while (rc == 0 && (rc = acomptes.next()) == 0 && acomptes.integer("ID_CHIEN") == chien) {
            idsVersements_.push_back(acomptes.integer("ID"));
            rows.push_back({dateText(acomptes.integer("DATECREATION")),
                            montantText(acomptes.record().decimal(QStringLiteral("MONTANTACOMPTE")), false),
                            rt::db::trimRight(acomptes.text("TYPEVERSEMENT"))});
        }
        // Running out of records (kNotAvailable) ends the list normally. Any other code warns
        // about Acomptes and goes through readFailed.
        if (rc != 0 && rc != rt::db::kNotAvailable) {
            common::STANDARDWARNING(35, QStringLiteral("Acomptes"));
            readFailed();
        }
    }
    versements_->setRows(std::move(rows));
}

// --- Actions ---------------------------------------------------------------------

void ListeReservations::action(int request)
{
    // A second request while the form is open is dropped.
    if (busy_)
        return;
    // The form runs as a task of the context, so the click handler returns at once.
    ctx_.spawn(appelerFiche(request));
}

rt::Task<> ListeReservations::appelerFiche(int request)
{
    Table &cht = chiots_->table();
    // Change and Delete need a highlighted puppy; Insert starts from an empty buffer.
    if (request != rt::request::Insert && !chiots_->hasRows())
        co_return;
    // busy_ keeps refresh and new actions out until the form returns.
    busy_ = true;
    if (request == rt::request::Insert) {
        cht.record().clear();
        cht.record().clearMemos();
    } else {
        // The form works on the highlighted puppy, read again into the buffer.
        chiots_->rereadHighlighted();
    }
    // The form takes the reservation's date from the deposit highlighted
    // here (none: its own rule).
    Table &acomptes = tableOf(ctx_, common::ACOMPTES());
    // The deposit buffer is always cleared. It is filled only on the reserved tab, from a deposit
    // row whose index lies within idsVersements_.
    acomptes.record().clear();
    const int ligne = versements_->current();
    if (onglets_->currentIndex() == Reserves && ligne >= 0 && size_t(ligne) < idsVersements_.size())
        readById(acomptes, "ID", "K_ID", idsVersements_[size_t(ligne)]);
    // The reservation form is called by name, with navigation over this list's browser and widget.
    const int response = co_await rt::form::callWithNavigation(
        ctx_, request, [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_Reservations")); },
        navigatorOf(*chiots_, list_));
    busy_ = false;
    // GLOBALREQUEST is reset so a later by-name call does not inherit this request.
    ctx_.GLOBALREQUEST = rt::request::None;
    if (failed_)
        co_return;
    const bool saved = response == rt::response::Completed;
    // A completed form rereads the page by search; any other answer rereads around the current
    // row. Both then recount and select the highlighted row again.
    chiots_->readPage(saved ? Browser::Start::Search : Browser::Start::Around);
    chiots_->recount();
    chiots_->select(chiots_->highlighted());
    // The buyer and the deposits may have changed in the form, so both caches are set to -1 to
    // force their reread.
    acheteurLu_ = chienLu_ = -1;
    list_->setFocus();
    refresh(true);
}

void ListeReservations::readFailed()
{
    // readFailedOnce is given warning 35, naming the Chiots table.
    readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Chiots")); });
}

// --- Events ----------------------------------------------------------------------

// Of the side bar's tasks only "Réserver" (1025) and "Fermer" (1028, the
// list base) act here.
bool ListeReservations::event(QEvent *e)
{
    if (e->type() == rt::PostedEvent::eventType()) {
        const int n = static_cast<rt::PostedEvent *>(e)->number();
        // Only the Change task goes to the side bar, through the hidden Réserver button.
        if (n == rt::event::Change)
            sideBarTask(n, chiots_->count(), nullptr, reserver_, nullptr, this);
        // Add, Change, Delete and View are consumed here, so the list base never sees them.
        if (n == rt::event::Add || n == rt::event::Change || n == rt::event::Delete || n == rt::event::View)
            return true;
    }
    return ListWindow::event(e);
}

void ListeReservations::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // On reactivation, once the window is open and a tab has been read, the list may be read
    // again. If it is, the caches are cleared and the refresh is forced.
    if (common::readAgainOnActivation(*this, ctx_, e, opened_ && ongletLu_ >= 0)) {
        acheteurLu_ = chienLu_ = -1;
        refresh(true);
    }
}

void ListeReservations::closeEvent(QCloseEvent *e)
{
    // Closing goes through listClosing with the same section and INI file as the opening.
    common::listClosing(*this, ctx_, *chiots_, kSection, 0, e, common::kInvoiceIni);
}

} // namespace invoicing::reservations
