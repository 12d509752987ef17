/*
 * Shows the stud-book table in a list window, with each row's sire and dam found by outer joins of
 * the same table through an alias, and lets a caller with the select request pick a row. The
 * constructor opens the tables and joins the alias twice: the set's instance stands for the sire,
 * and a second instance on the shared connection stands for the dam. It then builds the widgets
 * and columns and hands the browser and list to ListWindow. The order tabs and letter tabs drive
 * refresh, which rebuilds the browser setup only when needed. Affiche_BaseWinSIS_CAT takes the
 * global request, runs the window, saves its placement and publishes the response.
 */
#include "kennel/register/affiche_basewinsis.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/list/browser.h"
#include "runtime/list/letter_tabs.h"
#include "runtime/list/list_widget.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace kennel::winsis {

using namespace rt::list;
using rt::db::Table;

namespace {

// These are indexes into a row's records, where index 0 is the dog's own record. The SQL builders
// also use them as aliases: t1 for the sire, t2 for the dam, t0 for the base table.
constexpr int kPere = 1, kMere = 2; // the joined tables of the view

QString u(const char *s) { return QString::fromUtf8(s); }

QPushButton *bouton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

// Only the display role gets a value. A positive chars cuts the text; for example, chars 20 shows
// the first 20 characters of a 25-character value.
QVariant texte(const Row &r, int role, const char *f, int chars = 0)
{
    if (role != Qt::DisplayRole)
        return {};
    const QString t = r.records[0].text(QString::fromLatin1(f));
    return chars > 0 ? t.left(chars) : t;
}

// The SQL of a parent's two display values over the joined table `t`.
QByteArray sqlSz(int t)
{
    // This mirrors parentAffiche's sz value, so sorting on the computed column follows what is
    // shown. PEREID 42 with a joined IDENT_PO of AB12 gives "42 / AB12". A null zk_pos means the
    // outer join found no record, which gives "42 / NC".
    const auto &d = common::BASEWINSISCAT();
    const QByteArray j = "t" + QByteArray::number(t) + ".";
    const QByteArray id = "t0." + Table::sqlColumn(field(d, t == kPere ? "PEREID" : "MEREID").slot);
    return "CAST(" + id + " AS TEXT) || CASE WHEN " + j + "zk_pos IS NULL THEN ' / NC' ELSE ' / ' || " + j +
           Table::sqlColumn(field(d, "IDENT_PO").slot) + " END";
}

// This gives an empty string when no parent was joined. The affix comes first only when
// AFFIXEPLACE equals AFFIXE_AVANT under binary collation, so case must match exactly. Any other
// value puts the name first.
QByteArray sqlNom(int t)
{
    const auto &d = common::BASEWINSISCAT();
    const QByteArray j = "t" + QByteArray::number(t) + ".";
    const QByteArray nom = j + Table::sqlColumn(field(d, "NOM").slot);
    const QByteArray affixe = j + Table::sqlColumn(field(d, "AFFIXE").slot);
    const QByteArray place = j + Table::sqlColumn(field(d, "AFFIXEPLACE").slot);
    return "CASE WHEN " + j + "zk_pos IS NULL THEN '' WHEN " + place + " = '" +
           common::AFFIXE_AVANT.toUtf8() + "' COLLATE BINARY THEN " + affixe + " || ' ' || " + nom + " ELSE " + nom +
           " || ' ' || " + affixe + " END";
}

// This picks PEREID or MEREID according to t and pairs it with the joined record at index t.
ParentAffiche parentDe(const Row &r, int t)
{
    return parentAffiche(r.records[0].integer(t == kPere ? "PEREID" : "MEREID"), r.records[size_t(t)]);
}

} // namespace

// An id of 0 gives "id / NC" and a blank name. So does a joined record whose ID differs from the
// id, which is the buffer left by an unmatched join. For example, id 0 gives "0 / NC".
ParentAffiche parentAffiche(qint64 id, const rt::db::Record &joint)
{
    if (id == 0 || joint.integer("ID") != id)
        return {QString::number(id) + QStringLiteral(" / NC"), QString()};
    return {QString::number(id) + QStringLiteral(" / ") + joint.text("IDENT_PO"),
            common::NOMCOMPLET(joint.text("NOM"), joint.text("AFFIXE"), joint.text("AFFIXEPLACE"), 80)};
}

ListeBaseWinsis::ListeBaseWinsis(rt::Context &ctx, int request) : ctx_(ctx), request_(request)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    Table &btm = tables[common::BASEWINSISCAT()];
    Table &pere = tables[common::BASEWINSIS_ALIAS()];
    // A missing stud-book file is created empty: the list then opens empty.
    inUse_ = std::make_unique<rt::db::TablesInUse>(
        std::initializer_list<Table *>{&btm, &pere, &tables[common::TABLEAU_ID_SZ()]},
        [](Table &t) { common::CheckOpen(t, 1); });
    // The dam gets her own Table instance, so her joined record is held apart from the sire's in
    // the set's alias instance. This instance is opened here directly rather than through inUse_.
    mere_ = std::make_unique<Table>(common::BASEWINSIS_ALIAS(), tables.sharedConnection());
    mere_->open();
    browser_ = std::make_unique<Browser>(btm);
    // Join order fixes the record indexes: the sire is joined first (index 1, kPere), then the dam
    // (index 2, kMere). Swapping these two lines would swap the parents.
    browser_->view().join(pere, QStringLiteral("PEREID"), QStringLiteral("ID"));
    browser_->view().join(*mere_, QStringLiteral("MEREID"), QStringLiteral("ID"));
    // A read failure is warned about once through readFailedOnce. Every other failure shows
    // warning 36 each time it happens.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailedOnce([] { common::STANDARDWARNING(35, QStringLiteral("BaseWinSISCAT")); });
        else
            common::STANDARDWARNING(36);
    };
    build();
    // The count is set once, from the table's record total. refresh never updates it.
    count_->setText(QStringLiteral("%1 enregistrement(s)").arg(btm.records()));
    // The window is a browse and select list, so no insert, change or delete buttons are passed.
    setParts({browser_.get(), list_, nullptr, nullptr, nullptr, false});
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // As wide as its columns, about twenty rows high.
    rt::win::fitToContents(this, fontMetrics().lineSpacing() * 36);
}

ListeBaseWinsis::~ListeBaseWinsis() = default;

void ListeBaseWinsis::build()
{
    const auto &d = common::BASEWINSISCAT();
    setWindowTitle(QStringLiteral("Liste des reproducteurs"));
    auto *layout = new QVBoxLayout(this);
    orders_ = new QTabBar(this);
    orders_->setExpanding(false);
    orders_->addTab(QStringLiteral("SZ"));
    orders_->addTab(QStringLiteral("Nom"));
    layout->addWidget(orders_);
    letters_ = makeLetterTabs(this);
    layout->addWidget(letters_);
    list_ = new ListWidget(*browser_, this);
    list_->setToolTip(QStringLiteral("Parcours enregistrements"));
    layout->addWidget(list_, 1);

    // Each computed column pairs an SQL expression, used for sorting, with a function that gives
    // the value from the row's records. The returned indexes let the parent columns sort through
    // them.
    const int sireSz = browser_->view().addComputed(
        {sqlSz(kPere), true, [](const View::RecordOf &r) {
             return rt::db::Record::Value{0, parentAffiche(r(0).integer("PEREID"), r(kPere)).sz};
         }});
    const int sireNom = browser_->view().addComputed(
        {sqlNom(kPere), true, [](const View::RecordOf &r) {
             return rt::db::Record::Value{0, parentAffiche(r(0).integer("PEREID"), r(kPere)).nom};
         }});
    const int damSz = browser_->view().addComputed(
        {sqlSz(kMere), true, [](const View::RecordOf &r) {
             return rt::db::Record::Value{0, parentAffiche(r(0).integer("MEREID"), r(kMere)).sz};
         }});
    const int damNom = browser_->view().addComputed(
        {sqlNom(kMere), true, [](const View::RecordOf &r) {
             return rt::db::Record::Value{0, parentAffiche(r(0).integer("MEREID"), r(kMere)).nom};
         }});

    // The sample string of chars 'n' sizes the column, the BTM: name identifies it, and cut is
    // passed on to texte.
    auto colonne = [&d](const char *caption, const char *f, const char *label, int chars, int cut = 0) {
        return ListColumn{u(caption), [f, cut](const Row &r, int role) { return texte(r, role, f, cut); },
                          QString(chars, u'n'), QStringLiteral("BTM:") + QString::fromLatin1(label),
                          field(d, QString::fromLatin1(f))};
    };
    // Parent columns have no table field of their own, so they sort through the computed column
    // whose index is stored in sortComputed.
    auto parent = [](const char *caption, int t, bool sz, int computed, int chars) {
        ListColumn c{u(caption),
                     [t, sz](const Row &r, int role) -> QVariant {
                         if (role != Qt::DisplayRole)
                             return {};
                         const ParentAffiche p = parentDe(r, t);
                         return sz ? p.sz : p.nom;
                     },
                     QString(chars, u'n'), QString(), FieldRef{}};
        c.sortComputed = computed;
        return c;
    };
    std::vector<ListColumn> c;
    c.push_back({QStringLiteral("Id"),
                 [](const Row &r, int role) -> QVariant {
                     if (role != Qt::DisplayRole)
                         return {};
                     // The id is zero-padded to six digits: 42 shows as 000042.
                     return QStringLiteral("%1").arg(r.records[0].integer("ID"), 6, 10, QLatin1Char('0'));
                 },
                 QStringLiteral("000000"), QStringLiteral("BTM:Id"), field(d, "ID"), Qt::AlignRight | Qt::AlignVCenter});
    c.push_back(colonne("SZ", "IDENT_PO", "Ident_PO", 8));
    c.push_back(colonne("Livre", "LIVRE", "Livre", 6));
    c.push_back(colonne("Nom", "NOM", "Nom", 20));
    c.push_back(colonne("Affixe", "AFFIXE", "Affixe", 20));
    c.push_back(colonne("", "SEXE", "Sexe", 1));
    c.push_back({u("Né(e) le"),
                 [](const Row &r, int role) -> QVariant {
                     if (role != Qt::DisplayRole)
                         return {};
                     const auto v = std::int32_t(r.records[0].integer("DATENAISSANCE"));
                     // A date of 0 shows blank.
                     return v ? rt::picture::formatDate(v, u"@d6") : QString();
                 },
                 QStringLiteral("00/00/0000"), QStringLiteral("BTM:DateNaissance"), field(d, "DATENAISSANCE")});
    // The column is sized for 14 characters but shows up to 20.
    c.push_back(colonne("N° Identification", "IDENTIFICATION_NUM", "Identification_Num", 14, 20));
    c.push_back(parent("ID / SZ", kPere, true, sireSz, 14));
    c.push_back(parent("Nom", kPere, false, sireNom, 26));
    c.push_back(parent("ID / SZ", kMere, true, damSz, 14));
    c.push_back(parent("Nom", kMere, false, damNom, 26));
    // These indexes follow the push order: Id 0, SZ 1, Livre 2, Nom 3, Affixe 4, sex 5, birth date
    // 6, identification 7. That makes 8–9 the sire and 10–11 the dam. Adding a column before them
    // would shift the groups.
    for (size_t i = 8; i < c.size(); ++i)
        c[i].group = i < 10 ? u("Père") : u("Mère");
    list_->setColumns(std::move(c));

    auto *bas = new QHBoxLayout;
    count_ = new QLabel(this);
    bas->addWidget(count_);
    bas->addStretch();
    select_ = bouton(u("Sélectionner"), QStringLiteral("Valider le choix"), this);
    cancel_ = bouton(QStringLiteral("Annuler"), u("Abandonner l'opération"), this);
    bas->addWidget(select_);
    bas->addWidget(cancel_);
    layout->addLayout(bas);
    // Only a caller with the select request sees the choose button.
    select_->setVisible(request_ == rt::request::Select);
    // No double click, key or menu chooses: only the button.
    list_->setSelecting(false);

    // Tab changes refresh without forcing, because refresh detects the new pair itself. A sort
    // change from the list forces a re-read. A page size change posts a Refresh event instead of
    // reading at once.
    connect(orders_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(letters_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    connect(list_, &ListWidget::selectionChanged, this, [this] { showState(); });
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    connect(select_, &QPushButton::clicked, this, [this] { choose(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { close(); });
}

void ListeBaseWinsis::refresh(bool forced)
{
    // Once failed_ is set, no read is attempted again.
    if (failed_)
        return;
    const int order = orders_->currentIndex(), letter = letters_->currentIndex();
    const bool changed = order != browsedOrder_ || letter != browsedLetter_;
    // The setup is rebuilt when the tab pair changed, when the caller forces it, or when the
    // browser put a read off. Otherwise only the list and state are redrawn.
    if (changed || forced || browser_->readPutOff()) {
        const auto &d = common::BASEWINSISCAT();
        Browser::Setup s;
        if (letter == 0) {
            // "Tous": by id, whatever order is chosen above.
            s.key = d.keyIndex(QStringLiteral("KEY_ID"));
            s.search = {SearchKind::Number, field(d, "ID")};
            s.stops = {StopsKind::Number, field(d, "ID"), 0};
        } else {
            // The letter always filters on NOM, while the key, search and stops follow the order
            // tab. So the SZ order with a letter tab lists dogs whose name matches that letter,
            // sorted by IDENT_PO.
            const char *f = order == 0 ? "IDENT_PO" : "NOM";
            s.key = d.keyIndex(QString::fromLatin1(order == 0 ? "KEY_IDENTPO" : "KEY_NOM"));
            s.condition = letterCondition(letter, field(d, "NOM"));
            s.search = {SearchKind::Text, field(d, f)};
            s.stops = {StopsKind::Text, field(d, f), order == 0 ? 30 : 40};
        }
        // On the first read or after a tab change, the search is cleared and the list starts at
        // the top. A forced re-read keeps the position around the current row.
        Browser::Start start = Browser::Start::Around;
        if (firstRead_ || changed) {
            browser_->clearSearch();
            start = Browser::Start::Top;
        }
        firstRead_ = false;
        browser_->setSetup(std::move(s));
        browsedOrder_ = order;
        browsedLetter_ = letter;
        browser_->reset(start);
        // reset can fail, and onFailure runs in that case, so failed_ is checked again before
        // syncing.
        if (failed_)
            return;
    }
    list_->sync();
    showState();
}

void ListeBaseWinsis::showState()
{
    // The count stands on "Tous" only; nothing to choose on an empty list.
    count_->setVisible(letters_->currentIndex() == 0);
    select_->setEnabled(browser_->hasRows());
}

// The highlighted record is re-read into the buffer, which the caller then uses. If that read
// fails, warning 35 is shown and the window stays open.
void ListeBaseWinsis::choose()
{
    if (!browser_->hasRows())
        return;
    if (browser_->rereadHighlighted() != 0) {
        common::STANDARDWARNING(35, QStringLiteral("BaseWinSISCAT"));
        return;
    }
    response_ = 4; // the select request's own value: the transfer tests it
    close();
}

rt::Task<> Affiche_BaseWinSIS_CAT(rt::Context &ctx)
{
    // The request is taken and cleared before the window runs, so nothing started from the window
    // sees it. The response stays Cancelled unless the window sets another.
    const int request = ctx.GLOBALREQUEST;
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    int response = rt::response::Cancelled;
    {
        ListeBaseWinsis fenetre(ctx, request);
        const QString section = QStringLiteral("Affiche_BaseWinSIS_CAT");
        // Placement is restored before the window runs and saved after it closes, under the
        // procedure's section name.
        common::INIRESTOREWINDOW(section, common::kKennelIni, &fenetre);
        co_await ctx.run(fenetre);
        common::INISAVEWINDOW(section, common::kKennelIni, &fenetre);
        response = fenetre.response();
    }
    ctx.GLOBALRESPONSE = response;
}
ZK_PROCEDURE(Affiche_BaseWinSIS_CAT);

} // namespace kennel::winsis
