/*
 * Manages travel records through a tabbed list, an add/change form, and a report over the current
 * period. The list and the form read the per-kilometre rate from FISCALITE through lireCoutKm.
 * They compute each trip's cost with coutDeplacement, and the cost is never stored; the list
 * rereads the rate after each form. Buttons spawn callForm, which opens MAJ_Deplacements on the
 * selected row and blocks further requests through busy_ until it returns. Impression_Deplacements
 * reads trips in date order from the shared DATE_DEBUT up to DATE_FIN. It prints one line per
 * trip, then the summed kilometres, costs and extra fees.
 */
#include "invoicing/settings/deplacements.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/date.h"
#include "runtime/list/form_call.h"
#include "runtime/list/setup_restart.h"
#include "runtime/icons.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace invoicing::parametres {

using rt::db::Table;
using namespace rt::list;

namespace {

// u is for labels with accents; s is for plain field and key names.
QString u(const char *s) { return QString::fromUtf8(s); }
QString s(const char *t) { return QString::fromLatin1(t); }

const QString kListe = QStringLiteral("Affiche_FraisDeplacements");
const QString kImpression = QStringLiteral("Impression_Deplacements");

// Record integers come as 64-bit values, so the day number is narrowed before formatting.
QString date(qint64 jour) { return rt::picture::formatDate(std::int32_t(jour), u"@d6b"); }
QString montant(const rt::Decimal &d)
{
    // Parsed once; numbers are trimmed of the picture's padding before display.
    static const rt::picture::Picture p = rt::picture::Picture::parse(u"@n-13,2");
    return rt::picture::formatNumber(d, p).trimmed();
}
// Whole numbers such as kilometres, formatted with their own picture and trimmed the same way.
QString nombre(qint64 n)
{
    static const rt::picture::Picture p = rt::picture::Picture::parse(u"@n-11");
    return rt::picture::formatNumber(n, p).trimmed();
}

// One tab of the list: its title, the key it browses by, and the type-ahead field.
struct OngletDef {
    const char *titre, *cle, *champ; // champ: the type-ahead's text field (none: the date)
};
// The position in this table is the tab index, used both when adding the tabs and in setupFor.
const OngletDef kOnglets[] = {
    {"Date", "KEY_DATE", nullptr},
    {"Lieu", "KEY_LIEU", "LIEU"},
    {"Objet", "KEY_MOTIF", "MOTIF"},
    {"Véhicule", "KEY_VEHICULE", "VEHICULE"},
};

// The form's procedure name, ini file and table, and one caption per request.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Deplacements");
    o.iniFile = common::kInvoiceIni;
    o.table = &common::DEPLACEMENTS();
    o.captions[rt::request::Insert] = u("Ajout d'un déplacement");
    o.captions[rt::request::Change] = u("Modification d'un déplacement");
    o.captions[rt::request::View] = u("View Record");
    return o;
}

} // namespace

// Multiplies the rate by the distance, then brings the result to two decimals. If either step
// fails, the cost is 0,00 rather than an error. Example: 120 km at 0,325 gives 39,000, shown as
// 39,00.
rt::Decimal coutDeplacement(qint64 kilometres, const rt::Decimal &coutKm)
{
    const rt::DecimalResult brut = coutKm.times(kilometres);
    if (!brut.ok())
        return rt::Decimal::fromUnits(0, 2);
    const rt::DecimalResult cout = brut.value.rescaled(2);
    return cout.ok() ? cout.value : rt::Decimal::fromUnits(0, 2);
}

// Reads COUTKM from the first FISCALITE record in KEY_ID order. It returns zero with three
// decimals when the table cannot be opened or has no record.
rt::Decimal lireCoutKm(rt::db::TableSet &tables)
{
    Table &fsc = tables[common::FISCALITE()];
    const bool ouverte = fsc.isOpen();
    // An open table is used as it is, and kAlreadyOpen counts as a successful open. When ouverte
    // was false, the table is closed afterwards.
    if (!ouverte)
        if (const int rc = fsc.open(); rc != rt::db::kOk && rc != rt::db::kAlreadyOpen)
            return rt::Decimal::fromUnits(0, 3);
    rt::Decimal cout = rt::Decimal::fromUnits(0, 3);
    if (fsc.set(s("KEY_ID")) == rt::db::kOk && fsc.next() == rt::db::kOk)
        cout = fsc.record().decimal(s("COUTKM"));
    if (!ouverte)
        fsc.close();
    return cout;
}

// --- The form ----------------------------------------------------------------------

FicheDeplacement::FicheDeplacement(rt::Context &ctx) : UpdateForm(ctx, common::form::services(), optionsFiche())
{
    setObjectName(QStringLiteral("MAJ_Deplacements"));
    // The rate is read once, when the form is built.
    coutKm_ = lireCoutKm(ctx.local<rt::db::TableSet>());
    auto *top = new QVBoxLayout(this);
    auto *numero = new QHBoxLayout;
    auto *id = new QLabel(this);
    id->setObjectName(QStringLiteral("id"));
    // The record's ID is shown but cannot be edited.
    bindDisplay(id, s("ID"), s("@n_06"));
    numero->addWidget(new QLabel(u("Fiche N°."), this));
    numero->addWidget(id);
    numero->addStretch();
    top->addLayout(numero);

    auto *grille = new QGridLayout;
    top->addLayout(grille);
    int rang = 0;
    // Puts a caption bound to the widget, the widget itself, and an optional third widget into the
    // next grid row.
    auto ligne = [&](const char *libelle, QWidget *w, QWidget *apres = nullptr) {
        auto *l = new QLabel(u(libelle), this);
        l->setBuddy(w);
        grille->addWidget(l, rang, 0);
        grille->addWidget(w, rang, 1);
        if (apres)
            grille->addWidget(apres, rang, 2);
        ++rang;
    };
    // Caps the typed length at the field's length. The width fits that many characters plus two,
    // at most 40 plus two.
    auto edit = [&](const char *nom, int longueur) {
        auto *e = new QLineEdit(this);
        e->setObjectName(s(nom));
        e->setMaxLength(longueur);
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QString(std::min(longueur, 40) + 2, u'n')));
        return e;
    };
    auto *dateEdit = edit("DATE", 10);
    auto *calendrier = new QPushButton(QStringLiteral("..."), this);
    calendrier->setObjectName(QStringLiteral("calendrier"));
    calendrier->setToolTip(u("Choisir une date"));
    calendrier->setAutoDefault(false);
    // The date field is bound together with the button that picks a date for it.
    bindDate(dateEdit, s("DATE"), calendrier);
    ligne("Date :", dateEdit, calendrier);
    auto *lieu = edit("LIEU", 45);
    bindText(lieu, s("LIEU"));
    ligne("Lieu :", lieu);
    auto *motif = edit("MOTIF", 30);
    bindText(motif, s("MOTIF"));
    ligne("Motif :", motif);
    auto *km = edit("KILOMETRAGE", 9);
    bindNumber(km, s("KILOMETRAGE"));
    cout_ = new QLabel(this);
    cout_->setObjectName(QStringLiteral("cout"));
    ligne("Km :", km, cout_);
    // The cost follows the distance as it is typed.
    connect(km, &QLineEdit::textEdited, this, [this](const QString &texte) {
        bool lu = false;
        const qint64 n = QString(texte).remove(u' ').toLongLong(&lu);
        montrerCout(lu ? n : 0);
    });
    auto *frais = edit("FRAISANNEXES", 10);
    bindNumber(frais, s("FRAISANNEXES"));
    ligne("Frais Annexes :", frais);
    auto *vehicule = edit("VEHICULE", 20);
    bindText(vehicule, s("VEHICULE"));
    ligne("Véhicule :", vehicule);
    auto *commentaires = new QPlainTextEdit(this);
    commentaires->setObjectName(QStringLiteral("COMMENTAIRES"));
    commentaires->setTabChangesFocus(true);
    bindMemo(commentaires, s("COMMENTAIRES"));
    top->addWidget(new QLabel(QStringLiteral("Commentaires :"), this));
    top->addWidget(commentaires, 1);
    addOkCancel(top);
}

// A new trip starts dated today.
void FicheDeplacement::prime(rt::db::Record &record)
{
    record.setInteger(s("DATE"), rt::date::today());
}

// Each time a record is shown, the cost is recomputed from its stored distance.
void FicheDeplacement::refreshWindow() { montrerCout(record().integer(s("KILOMETRAGE"))); }

void FicheDeplacement::montrerCout(qint64 kilometres)
{
    cout_->setText(u("Coût : %1 €").arg(montant(coutDeplacement(kilometres, coutKm_))));
}

rt::Task<> MAJ_Deplacements(rt::Context &ctx)
{
    // The form lives in the coroutine frame and is awaited until it closes.
    FicheDeplacement form(ctx);
    co_await form.exec();
}

// --- The list ----------------------------------------------------------------------

ListeDeplacements::ListeDeplacements(rt::Context &ctx) : ctx_(ctx)
{
    const auto &d = common::DEPLACEMENTS();
    Table &frd = ctx.local<rt::db::TableSet>()[d];
    // Keeps the travel table in use for the list's lifetime, with CheckOpen as the callback given
    // for each table.
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::initializer_list<Table *>{&frd},
                                                   [](Table &t) { common::CheckOpen(t, 1); });
    // The rate used by the Coût column; callForm reads it again after each form.
    coutKm_ = lireCoutKm(ctx.local<rt::db::TableSet>());
    browser_ = std::make_unique<Browser>(frd);
    // Read failures go through readFailedOnce; any other browser failure gives its own standard
    // warning every time.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("Deplacement")); });
        else
            common::STANDARDWARNING(36);
    };
    setObjectName(kListe);
    setWindowTitle(u("Frais de déplacements"));
    setWindowIcon(rt::icons::icon(QStringLiteral("car.ico")));

    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setExpanding(false);
    // Tabs are added in kOnglets order, so the tab index and the table index agree.
    for (const OngletDef &o : kOnglets)
        tabs_->addTab(u(o.titre));
    layout->addWidget(tabs_);
    list_ = new ListWidget(*browser_, this);
    list_->setObjectName(QStringLiteral("BROWSE:DEPLACEMENTS"));
    list_->setBanded(true);
    layout->addWidget(list_, 1);

    // Builds a column that shows a field's text without trailing blanks and returns nothing for
    // other roles.
    auto texte = [](const char *champ) {
        const QString nom = s(champ);
        return [nom](const Row &r, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(nom))) : QVariant();
        };
    };
    // Wraps a text function so that the cell is also aligned right.
    auto aDroite = [](std::function<QString(const Row &)> f) {
        return [f](const Row &r, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return f(r);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        };
    };
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<ListColumn> colonnes;
    colonnes.push_back({QStringLiteral("Date"),
                        [](const Row &r, int role) -> QVariant {
                            return role == Qt::DisplayRole ? QVariant(date(r.records[0].integer(s("DATE"))))
                                                           : QVariant();
                        },
                        QStringLiteral("00/00/0000"), QStringLiteral("FRD:DATE"), field(d, s("DATE"))});
    colonnes.push_back({QStringLiteral("Lieu"), texte("LIEU"), QString(30, u'n'), QStringLiteral("FRD:LIEU"),
                        field(d, s("LIEU"))});
    colonnes.push_back({QStringLiteral("Objet"), texte("MOTIF"), QString(24, u'n'), QStringLiteral("FRD:MOTIF"),
                        field(d, s("MOTIF"))});
    colonnes.push_back({QStringLiteral("Km"),
                        aDroite([](const Row &r) { return nombre(r.records[0].integer(s("KILOMETRAGE"))); }),
                        QStringLiteral("000 000"), QStringLiteral("FRD:KILOMETRAGE"), field(d, s("KILOMETRAGE")),
                        droite});
    // Computed from the distance with the list's current rate, so this column has no record field
    // or sort key.
    colonnes.push_back({u("Coût"),
                        aDroite([this](const Row &r) {
                            return montant(coutDeplacement(r.records[0].integer(s("KILOMETRAGE")), coutKm_));
                        }),
                        QStringLiteral("00 000,00"), {}, {}, droite});
    colonnes.push_back({QStringLiteral("Frais Annexes"),
                        aDroite([](const Row &r) { return montant(r.records[0].decimal(s("FRAISANNEXES"))); }),
                        QStringLiteral("00 000,00"), QStringLiteral("FRD:FRAISANNEXES"),
                        field(d, s("FRAISANNEXES")), droite});
    colonnes.push_back({u("Véhicule"), texte("VEHICULE"), QString(16, u'n'), QStringLiteral("FRD:VEHICULE"),
                        field(d, s("VEHICULE"))});
    list_->setColumns(std::move(colonnes));
    addCountLine(layout, this);

    insert_ = new QPushButton(QStringLiteral("Ajouter"), this);
    change_ = new QPushButton(QStringLiteral("Modifier"), this);
    delete_ = new QPushButton(QStringLiteral("Supprimer"), this);
    close_ = new QPushButton(QStringLiteral("Fermer"), this);
    change_->setDefault(true);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    for (QPushButton *b : {insert_, change_, delete_, close_})
        boutons->addWidget(b);
    layout->addLayout(boutons);

    list_->setButtons(insert_, change_, delete_);
    // The menu text is rebuilt on each call. When the list has no rows, Modifier and Supprimer
    // carry the '~' mark.
    list_->setMenu(
        [this] {
            return browser_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer")
                                       : QStringLiteral("Ajouter|~Modifier|~Supprimer");
        },
        {insert_, change_, delete_});
    // A tab change rereads only when needed; a change of order forces a reread.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showState(); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    // A new page size is handled through a posted Refresh event instead of at once.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    for (const auto &[b, request] :
         {std::pair{insert_, int(rt::request::Insert)}, std::pair{change_, int(rt::request::Change)},
          std::pair{delete_, int(rt::request::Delete)}})
        connect(b, &QPushButton::clicked, this, [this, request] {
            // busy_ makes the buttons ignored while a form is open.
            if (!busy_)
                ctx_.spawn(callForm(request));
        });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    setParts({browser_.get(), list_, insert_, change_, delete_});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    rt::win::fitToContents(this, 640);
}

ListeDeplacements::~ListeDeplacements() = default;

Browser::Setup ListeDeplacements::setupFor(int tab) const
{
    const auto &d = common::DEPLACEMENTS();
    // tab must be a valid index of kOnglets. The Date tab has no field and gets no text search.
    const OngletDef &o = kOnglets[tab];
    Browser::Setup st;
    st.key = d.keyIndex(s(o.cle));
    if (o.champ)
        st.search = {SearchKind::Text, field(d, s(o.champ))};
    return st;
}

void ListeDeplacements::refresh(bool forced)
{
    // No reread happens after a failure or while a form is open.
    if (failed_ || busy_)
        return;
    // A reread that sets failed_ stops here, before the list is synchronised.
    if (readTab(*browser_, tabs_->currentIndex(), browsedTab_, forced, [this](int tab) { return setupFor(tab); }) &&
        failed_)
        return;
    list_->sync();
    showState();
}

void ListeDeplacements::showState()
{
    // Modifier and Supprimer are enabled only when the list has rows.
    change_->setEnabled(browser_->hasRows());
    delete_->setEnabled(browser_->hasRows());
    // The count line is looked up by its name; nothing is shown if no such label exists.
    if (auto *n = findChild<QLabel *>(QStringLiteral("NBENREG")))
        n->setText(QString::number(browser_->count()));
}

void ListeDeplacements::afterFirstScroll() { showState(); }

rt::Task<> ListeDeplacements::callForm(int request)
{
    // Change and delete do nothing on an empty list; insert always opens the form.
    if (request != rt::request::Insert && !browser_->hasRows())
        co_return;
    busy_ = true;
    // busy_ stays set while the form is awaited, which also holds refresh off.
    const int response = co_await callFormOnRow(
        ctx_, *browser_, request, [](rt::Context &c) { return MAJ_Deplacements(c); }, list_);
    busy_ = false;
    // If a failure occurred while the form was open, the list is left as it is.
    if (failed_)
        co_return;
    // The rate may have changed meanwhile in the company settings.
    coutKm_ = lireCoutKm(ctx_.local<rt::db::TableSet>());
    // Places the list according to the request and the form's response, then syncs the list and
    // updates the buttons.
    placeAfterForm(*browser_, request, response);
    list_->setFocus();
    list_->sync();
    showState();
}

void ListeDeplacements::closeEvent(QCloseEvent *e)
{
    common::INISAVEWINDOW(kListe, common::kInvoiceIni, this);
    e->accept();
}

rt::Task<> Affiche_FraisDeplacements(rt::Context &ctx)
{
    // Clears the global request and response before the list opens.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    ListeDeplacements fenetre(ctx);
    common::INIRESTOREWINDOW(kListe, common::kInvoiceIni, &fenetre);
    co_await ctx.run(fenetre);
}

// --- The report --------------------------------------------------------------------

namespace {

using namespace rt::report;

Layout layoutDeplacements()
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.pageHeaderAt = {0, 5};
    // Boundaries of the seven columns, from 5 to 199; titres has one title for each gap.
    const std::vector<double> bornes{5, 27, 75, 115, 145, 160, 178, 199};
    Band &h = l.pageHeader;
    h.height = 26;
    h.add({text(5, 1, u("Frais de déplacements")).withFont(Font{}.sized(12).boldened()),
           field(5, 7, QStringLiteral("PERIODE"), 120), box(5, 14, 194, 9)});
    // Only the inner lines, 27 to 178, are drawn, because the box from 5 with width 194 already
    // draws the edges at 5 and 199.
    for (std::size_t i = 1; i + 1 < bornes.size(); ++i)
        h.add(vline(bornes[i], 14, 23));
    const Font gras = Font{}.boldened();
    const char *titres[] = {"Date", "Lieu", "Objet", "Véhicule", "Km", "Coût",
                            "Frais annexes"};
    // Each title starts one unit right of its column's left boundary.
    for (std::size_t i = 0; i + 1 < bornes.size(); ++i)
        h.add(text(bornes[i] + 1, 16, u(titres[i])).withFont(gras.sized(8)));
    l.body = QRectF(0, 28, 210, 252); // the first line right under the heading row

    Band d;
    d.name = QStringLiteral("detail");
    d.height = 6;
    d.add({field(6, 1, QStringLiteral("FRD:DATE"), 20), field(28, 1, QStringLiteral("FRD:LIEU"), 46),
           field(76, 1, QStringLiteral("FRD:MOTIF"), 38), field(116, 1, QStringLiteral("FRD:VEHICULE"), 28),
           field(145, 1, QStringLiteral("FRD:KILOMETRAGE"), 14).right(),
           field(160, 1, QStringLiteral("COUT"), 17).right(),
           field(178, 1, QStringLiteral("FRD:FRAISANNEXES"), 20).right(), hline(5, 199, 6)});
    // Detail lines draw every boundary, edges included, because the band has no box.
    for (double x : bornes)
        d.add(vline(x, 0, 6));
    l.details.push_back(std::move(d));

    Band t;
    t.name = QStringLiteral("totaux");
    t.height = 8;
    // The totals sit under the Km, Coût and Frais annexes columns, at the same x positions as the
    // detail fields.
    t.add({text(116, 2, QStringLiteral("Totaux")).withFont(gras), box(5, 0, 194, 8),
           field(145, 2, QStringLiteral("TOTAL_KM"), 14).right(), field(160, 2, QStringLiteral("TOTAL_COUT"), 17).right(),
           field(178, 2, QStringLiteral("TOTAL_FRAIS"), 20).right()});
    l.details.push_back(std::move(t));

    l.pageFooterAt = {5, 284};
    l.pageFooter.height = 8;
    for (const Item &i : editedBy(0, 45, 1))
        l.pageFooter.add(i);
    l.pageFooter.add({text(170, 1, QStringLiteral("Page")), pageNumber(180, 1)});
    return l;
}

} // namespace

rt::Task<Result> Impression_Deplacements(rt::Context &ctx, common::impression::Sortie sortie)
{
    using namespace common::impression;
    // Prepares the owners, travel and fiscal tables. The rate is read from the prepared tables
    // only when the preparation is ready; otherwise it is zero.
    Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::DEPLACEMENTS(), &common::FISCALITE()},
                     Programme::facturation());
    Table &frd = prep.table(common::DEPLACEMENTS());
    const rt::Decimal coutKm = prep.prete() ? lireCoutKm(prep.tables()) : rt::Decimal::fromUnits(0, 3);
    // The period is copied at the start, so later changes to the globals do not reach this print.
    const qint32 debut = DATE_DEBUT, fin = DATE_FIN;

    struct Totaux {
        qint64 km = 0;
        rt::Decimal cout = rt::Decimal::fromUnits(0, 2), frais = rt::Decimal::fromUnits(0, 2);
    };
    auto totaux = std::make_shared<Totaux>();
    Procedure p;
    p.layout = layoutDeplacements();
    p.common.insert(QStringLiteral("PERIODE"), u("Du %1 au %2").arg(date(debut), date(fin)));
    LectureOrdonnee lecture{frd, QStringLiteral("KEY_DATE")};
    // Starts the KEY_DATE read at DATE_DEBUT. The filter returns -1 for a date after fin and 1
    // otherwise.
    lecture.depart = [debut](Table &t) { t.setInteger(QStringLiteral("DATE"), debut); };
    lecture.filtre = [fin](const Table &t) { return t.integer(QStringLiteral("DATE")) > fin ? -1 : 1; };
    p.read = lecture;
    // frd refers to the preparation's table, which lives in this frame until executer returns.
    // Each step adds the trip's distance, computed cost and fees to the shared totals before
    // printing its line.
    p.step = [&frd, coutKm, totaux](Composer &c) {
        const qint64 km = frd.integer(QStringLiteral("KILOMETRAGE"));
        const rt::Decimal cout = coutDeplacement(km, coutKm);
        const rt::Decimal frais = frd.record().decimal(QStringLiteral("FRAISANNEXES"));
        totaux->km += km;
        totaux->cout = *totaux->cout.plus(cout);
        totaux->frais = *totaux->frais.plus(frais);
        Values v;
        v.insert(QStringLiteral("FRD:DATE"), date(frd.integer(QStringLiteral("DATE"))));
        v.insert(QStringLiteral("FRD:LIEU"), frd.text(QStringLiteral("LIEU")));
        v.insert(QStringLiteral("FRD:MOTIF"), frd.text(QStringLiteral("MOTIF")));
        v.insert(QStringLiteral("FRD:VEHICULE"), frd.text(QStringLiteral("VEHICULE")));
        v.insert(QStringLiteral("FRD:KILOMETRAGE"), nombre(km));
        v.insert(QStringLiteral("COUT"), montant(cout));
        v.insert(QStringLiteral("FRD:FRAISANNEXES"), montant(frais));
        c.print(QStringLiteral("detail"), v);
    };
    // Printed once after the last trip. With no trip in the period, the totals read 0 and 0,00.
    p.atEnd = [totaux](Composer &c) {
        Values v;
        v.insert(QStringLiteral("TOTAL_KM"), nombre(totaux->km));
        v.insert(QStringLiteral("TOTAL_COUT"), montant(totaux->cout));
        v.insert(QStringLiteral("TOTAL_FRAIS"), montant(totaux->frais));
        c.print(QStringLiteral("totaux"), v);
    };
    // The expected count is the table's whole record count, not only the period's, or 0 when the
    // preparation is not ready.
    const long long attendus = prep.prete() ? frd.records() : 0;
    PdfInfo info{.title = kImpression, .subject = kImpression, .producer = kImpression,
                 .creator = QStringLiteral("zembinvoice"), .author = {}, .keywords = {}};
    co_return co_await executer(ctx, prep, std::move(p), kImpression, attendus, sortie, info);
}

rt::Task<> Impression_Deplacements(rt::Context &ctx)
{
    // This overload prints to the default output.
    co_await Impression_Deplacements(ctx, common::impression::Sortie{});
}

} // namespace invoicing::parametres

namespace {
using invoicing::parametres::Affiche_FraisDeplacements;
using invoicing::parametres::MAJ_Deplacements;
// A single, non-overloaded function for the registration below, forwarding to the overload that
// takes the default output.
rt::Task<> Impression_Deplacements(rt::Context &ctx) { return invoicing::parametres::Impression_Deplacements(ctx); }
ZK_PROCEDURE(MAJ_Deplacements);
ZK_PROCEDURE(Affiche_FraisDeplacements);
ZK_PROCEDURE(Impression_Deplacements);
} // namespace
