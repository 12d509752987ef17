/*
 * Shows a heat's temperature readings before whelping in a window with a chart and a list, and
 * edits one reading in an update form. ReleveTemperature puts the female and the heat in the
 * shared reproduction state and runs FenetreTemperatures with its saved placement. The window's
 * list ranges over the heat's readings and opens MAJ_Temperatures from its buttons. Each refresh
 * recounts the stored readings through an alias table, and quotaReleves decides whether Ajouter,
 * the chart and the quota message show. MAJ_Temperatures refuses an insert once the heat holds
 * kRelevesMax readings; otherwise it runs FicheTemperature, which primes a reading from the heat's
 * start and checks its date against that start.
 */
#include "kennel/reproduction/releve_temperature.h"

#include "kennel/reproduction/colonnes.h"
#include "kennel/reproduction/courbe_temperature.h"
#include "kennel/reproduction/cycle.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/animal/module_state.h"
#include "runtime/chart/chart.h"
#include "runtime/date.h"
#include "runtime/form/spin_binding.h"
#include "runtime/list/embedded_list.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/stable_layout.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace kennel::reproduction {

using rt::db::Table;
using namespace rt::list;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
// Formats a stored date with the picture "@d6b".
QString dateTexte(qint64 d) { return rt::picture::formatDate(std::int32_t(d), u"@d6b"); }
Table &tableOf(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }
// The opener that TablesInUse calls for each table it uses.
void ouvrir(Table &t) { common::CheckOpen(t, 1); }

// Shown under the list when the heat is full, and also by MAJ_Temperatures when it refuses an
// insert.
const QString kQuota = QString::fromUtf8("Vous avez atteint le nombre maximum de points relevés.");

// The heat's start, read through the tab's own alias (its buffer kept).
std::optional<qint32> debutChaleur(rt::Context &ctx, qint32 idChaleurs)
{
    // The alias is used so the main heat table's position stays untouched. The alias's own buffer
    // is saved and restored around the lookup.
    Table &t = tableOf(ctx, common::CHALEURS_ALIAS());
    rt::db::TablesInUse inUse({&t}, ouvrir);
    const rt::db::Record kept = t.record();
    t.record().clear();
    t.setInteger("ID", idChaleurs);
    std::optional<qint32> debut;
    // A heat id of 0 skips the read. A zero result from get is taken as the row found.
    if (idChaleurs != 0 && t.get("KEY_ID") == 0)
        debut = qint32(t.integer("DATEPROOESTRUS"));
    t.record() = kept;
    return debut;
}

} // namespace

// parcourir visits the rows whose IDCHALEURS equals idChaleurs through KEY_IDCHALEURS, and each
// visit adds one.
int relevesDeLaChaleur(Table &temperatures, qint32 idChaleurs)
{
    int n = 0;
    parcourir(temperatures, "KEY_IDCHALEURS", "IDCHALEURS", idChaleurs, [&](const Table &) { ++n; });
    return n;
}

// --- The window ---------------------------------------------------------------------------

rt::Task<> ReleveTemperature(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs)
{
    EtatReproduction &e = etatReproduction(ctx);
    e.IDCHIENNEENCOURS = idChienne;
    e.IDCHALEURSENCOURS = idChaleurs;
    // Nothing is pending when the window opens. Whatever happens inside, the caller then sees the
    // Cancelled response set after the window closes.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        // The block destroys the window, and with it its table use, before the response is set.
        FenetreTemperatures window(ctx, idChienne, idChaleurs);
        // The placement is restored under "ReleveTemperature" in the kennel ini before the window
        // runs, and saved back after it closes.
        common::INIRESTOREWINDOW(QStringLiteral("ReleveTemperature"), common::kKennelIni, &window);
        co_await ctx.run(window);
        common::INISAVEWINDOW(QStringLiteral("ReleveTemperature"), common::kKennelIni, &window);
    }
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

FenetreTemperatures::FenetreTemperatures(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs)
    : ctx_(ctx), chienne_(idChienne), chaleur_(idChaleurs)
{
    setObjectName(QStringLiteral("ReleveTemperature"));
    setWindowTitle(u("Relevé des températures avant mise bas"));
    Table &temperatures = tableOf(ctx, common::TEMPERATURE());
    // Keeps the temperatures table open for the window's whole life, because the list reads it.
    inUse_ = std::make_unique<rt::db::TablesInUse>(std::initializer_list<Table *>{&temperatures}, ouvrir);
    auto *top = new QVBoxLayout(this);
    auto *entete = new QHBoxLayout;
    auto *nom = new QLabel(NOMCOMPLETINDIVIDU.trimmed(), this);
    nom->setObjectName(QStringLiteral("NOMCOMPLETINDIVIDU"));
    entete->addWidget(nom);
    entete->addWidget(new QLabel(QString::number(idChienne), this));
    entete->addStretch();
    top->addLayout(entete);

    feuilleCourbe_ = new QTabWidget(this);
    feuilleCourbe_->setObjectName(QStringLiteral("SHEETCOURBETEMPERATURE"));
    vue_ = new rt::chart::ChartView(feuilleCourbe_);
    vue_->setObjectName(QStringLiteral("COURBETEMPERATURE"));
    // High enough for the degree labels to stand apart.
    vue_->setDescription(courbeTemperatures({}).description);
    vue_->setMinimumSize(490, std::max(180, vue_->heightForYLabels()));
    feuilleCourbe_->addTab(vue_, u("Coube des températures."));
    // The curve's room is kept before the first reading: the window opens
    // at its final size and Ajouter stays where it is as the curve shows.
    rt::win::keepRoomWhenHidden(feuilleCourbe_);
    top->addWidget(feuilleCourbe_, 1);

    auto *feuille = new QTabWidget(this);
    auto *page = new QWidget(feuille);
    auto *colonne = new QVBoxLayout(page);
    auto *chaleur = new QHBoxLayout;
    chaleur->addWidget(new QLabel(u("ID Chaleurs :"), page));
    chaleur->addWidget(new QLabel(QString::number(idChaleurs), page));
    chaleur->addStretch();
    colonne->addLayout(chaleur);
    const auto &d = common::TEMPERATURE();
    liste_ = new EmbeddedList(ctx, common::form::services(), temperatures, page);
    liste_->setObjectName(QStringLiteral("LIST"));
    EmbeddedDesc s;
    s.tableName = QStringLiteral("Temperature");
    // This key together with setRange(idChaleurs) below limits the list to this heat's readings.
    s.key = d.keyIndex(QStringLiteral("KEY_IDCHALEURS"));
    s.locatorOnRange = true;
    s.columns = {colonneNombre(QStringLiteral("ID"), d, "ID", "@n_6b", 6, nullptr, Qt::AlignCenter),
                 colonneNombre(QStringLiteral("Chaleurs"), d, "IDCHALEURS", "@n_6b", 6, nullptr),
                 colonneDate(u("Relevé le"), d, "DATERELEVE", nullptr, Qt::AlignCenter),
                 {u("°C"),
                  [](const Row &r, int role) -> QVariant {
                      if (role != Qt::DisplayRole)
                          return {};
                      // Stored in tenths of a degree: 385 is 38.5 shown with one decimal.
                      return rt::Decimal::fromUnits(rec(r).integer("TEMPERATURE"), 1).toString();
                  },
                  QStringLiteral("00,0"), QString(), FieldRef{}, Qt::AlignCenter}};
    // The buttons open MAJ_Temperatures for the same female and heat, captured by value.
    s.form = [idChienne, idChaleurs](rt::Context &c) { return MAJ_Temperatures(c, idChienne, idChaleurs); };
    liste_->setDesc(std::move(s));
    liste_->setRange(idChaleurs);
    liste_->insertButton()->setObjectName(QStringLiteral("INSERTTEMPERATURE"));
    liste_->changeButton()->setObjectName(QStringLiteral("CHANGETEMPERATURE"));
    liste_->deleteButton()->setObjectName(QStringLiteral("DELETETEMPERATURE"));
    colonne->addWidget(liste_, 1);
    quota_ = new QLabel(kQuota, page);
    quota_->setObjectName(QStringLiteral("PROMPTQUOTA"));
    // Hidden until a refresh finds the heat at its quota.
    quota_->hide();
    colonne->addWidget(quota_);
    feuille->addTab(page, u("Relevé des températures avant mise bas."));
    top->addWidget(feuille, 1);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    auto *fermer = new QPushButton(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("CLOSE"));
    fermer->setAutoDefault(false);
    bas->addWidget(fermer);
    top->addLayout(bas);
    connect(fermer, &QPushButton::clicked, this, &QWidget::close);
    // After any insert, change or delete, a forced refresh updates the count, the chart and
    // Ajouter.
    connect(liste_, &EmbeddedList::acted, this, [this] { refresh(true); });
    // A read error in the list closes the window.
    connect(liste_, &EmbeddedList::readFailed, this, &QWidget::close);
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // The first refresh sets the list, the chart and the quota before the window shows.
    refresh();
}

FenetreTemperatures::~FenetreTemperatures() = default;

bool FenetreTemperatures::event(QEvent *e)
{
    // A posted Refresh is consumed here. An activation refreshes and still goes on to
    // QWidget::event, so normal activation proceeds.
    if (e->type() == rt::PostedEvent::eventType() && static_cast<rt::PostedEvent *>(e)->number() == rt::event::Refresh) {
        refresh(true);
        return true;
    }
    if (e->type() == QEvent::WindowActivate)
        refresh(true);
    return QWidget::event(e);
}

void FenetreTemperatures::refresh(bool forced)
{
    // The list is refreshed first. The readings are then counted through the alias, so the list's
    // own table cursor does not move.
    liste_->refresh(forced);
    // The count and the curve from the heat's readings as stored.
    Table &alias = tableOf(ctx_, common::TEMPERATURE_ALIAS());
    rt::db::TablesInUse inUse({&alias}, ouvrir);
    std::vector<Releve> releves;
    parcourir(alias, "KEY_IDCHALEURS", "IDCHALEURS", chaleur_, [&](const Table &t) {
        releves.push_back({qint32(t.integer("DATERELEVE")), t.integer("TEMPERATURE")});
    });
    const int n = int(releves.size());
    // The count is also stored in the shared reproduction state, as NBENREGRELEVETEMP.
    etatReproduction(ctx_).NBENREGRELEVETEMP = n;
    // quotaReleves decides from n alone whether Ajouter, the chart and the quota message show.
    const QuotaReleves q = quotaReleves(n);
    liste_->insertButton()->setVisible(q.ajouter);
    feuilleCourbe_->setVisible(q.courbe);
    quota_->setVisible(q.invite);
    const rt::chart::Description d = courbeTemperatures(releves).description;
    // The chart's description is replaced only when it differs, so an unchanged curve is left as
    // it is on each activation.
    if (!(d == vue_->description()))
        vue_->setDescription(d);
}

// --- The reading form ---------------------------------------------------------------------

namespace {

// The form's options: the MAJ_Temperatures procedure, the kennel ini, the temperature table plus
// SAILLIES (which prime reads), a caption per request, and history on Ctrl+H.
rt::form::Options optionsFiche()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Temperatures");
    o.iniFile = common::kKennelIni;
    o.table = &common::TEMPERATURE();
    o.otherTables = {&common::SAILLIES()};
    o.captions[rt::request::Insert] = u("Ajout d'une fiche de température.");
    o.captions[rt::request::Change] = u("Modification d'une fiche de température");
    o.captions[rt::request::View] = u("Visualisation");
    o.historyKey = rt::form::HistoryKey::CtrlH;
    return o;
}

// The temperature box: each step of its arrows (buttons, keys, wheel) is
// told to `apresPas` once the value moved.
class BoiteTemperature : public rt::form::DecimalSpinBox {
public:
    using DecimalSpinBox::DecimalSpinBox;
    // Called after each arrow step, not after typed text.
    std::function<void()> apresPas;

    void stepBy(int steps) override
    {
        // The base step runs first, so the value has already moved when apresPas runs.
        DecimalSpinBox::stepBy(steps);
        if (apresPas)
            apresPas();
    }
};

} // namespace

FicheTemperature::FicheTemperature(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs)
    : UpdateForm(ctx, common::form::services(), optionsFiche()), chienne_(idChienne), chaleur_(idChaleurs)
{
    setWindowTitle(u("Relevé des températures"));
    // Read once. It stays empty when the heat id is 0 or not found, and then both the date check
    // and the start + 60 default are skipped.
    debut_ = debutChaleur(ctx, idChaleurs);
    auto *top = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int row = 0;
    // Adds a prompt and a value label on the next grid row. With a field, the label is bound and
    // formatted "@n_6b"; without one, refreshWindow sets its text.
    auto affiche = [&](const char *prompt, const char *name, const char *field = nullptr) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        if (field)
            bindDisplay(l, QString::fromLatin1(field), QStringLiteral("@n_6b"));
        grid->addWidget(new QLabel(u(prompt), this), row, 0);
        grid->addWidget(l, row++, 1);
        return l;
    };
    affiche("Fiche N°. :", "ID", "ID");
    creation_ = affiche("Créée le :", "DATECREATION");
    modification_ = affiche("Modifiée le : ", "DATEMODIFICATION");
    affiche("Chienne :", "IDCHIENNE", "IDCHIENNE");
    affiche("Chaleurs :", "IDCHALEURS", "IDCHALEURS");
    affiche("Saillie :", "IDSAILLIES", "IDSAILLIES");
    debutLabel_ = affiche("Début des chaleurs le :", "DATEPROOESTRUS");
    auto *bouton = new QPushButton(u("Prélevée le ..."), this);
    bouton->setObjectName(QStringLiteral("DATEBUTTON"));
    bouton->setToolTip(u("Choisir une date"));
    bouton->setAutoDefault(false);
    auto *date = new QLineEdit(this);
    date->setObjectName(QStringLiteral("DATERELEVE"));
    date->setMaximumWidth(110);
    // Binds the line edit to DATERELEVE, with the button beside it as its date button.
    bindDate(date, QStringLiteral("DATERELEVE"), bouton);
    grid->addWidget(bouton, row, 0);
    grid->addWidget(date, row++, 1);
    // Values are in tenths: from 35.0 to 45.0 in steps of 0.1.
    auto *temperature = new BoiteTemperature(1, rt::Decimal::fromUnits(350, 1), rt::Decimal::fromUnits(450, 1),
                                             rt::Decimal::fromUnits(1, 1), this);
    temperature->setObjectName(QStringLiteral("TEMPERATURE"));
    // The reading's day lies from the heat's start + 55 to + 85: checked
    // when the box is accepted and at each step of its arrows.
    const auto dateCoherente = [this] {
        const qint64 jour = record().integer("DATERELEVE");
        // Example with a heat start of 1000: days 1055 to 1085 pass, while 1054 or 1086 show the
        // message and fail. The sums are 64-bit.
        if (debut_ && (jour < qint64(*debut_) + 55 || jour > qint64(*debut_) + 85)) {
            rt::msg::show(u("Erreur!"), u("Incohérence de date par rapport||à la date des chaleurs"),
                          rt::msg::Icon::Information);
            return false;
        }
        return true;
    };
    // The check ignores its argument. The temperature is accepted only when the reading date is
    // coherent.
    bindSpin(temperature, QStringLiteral("TEMPERATURE")).setCheck([dateCoherente](bool) { return dateCoherente(); });
    temperature->apresPas = [this, date, dateCoherente] {
        // A date typed just before the click is judged first.
        if (rt::form::Binding *b = bindingOf(date); b && b->dirty() && !b->runAccept(false))
            return;
        // The result is not used here: the message warns, and the stepped value stays.
        dateCoherente();
    };
    grid->addWidget(new QLabel(u("Température :"), this), row, 0);
    grid->addWidget(temperature, row++, 1);
    grid->setColumnStretch(2, 1);
    top->addLayout(grid);
    auto *boutons = new QHBoxLayout;
    auto *ok = new QPushButton(u("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto *abandon = new QPushButton(u("Abandon"), this);
    abandon->setObjectName(QStringLiteral("CANCEL"));
    boutons->addStretch();
    boutons->addWidget(ok);
    boutons->addWidget(abandon);
    top->addLayout(boutons);
    setOkButton(ok);
    setCancelButton(abandon);
}

void FicheTemperature::startEditing(rt::db::Record &record)
{
    // Each edit stamps the modification date with today. An empty reading date also becomes today.
    record.setInteger("DATEMODIFICATION", rt::date::today());
    if (record.integer("DATERELEVE") == 0)
        record.setInteger("DATERELEVE", rt::date::today());
}

void FicheTemperature::prime(rt::db::Record &record)
{
    // A new reading is tied to the female and the heat at 35.0 degrees. With a heat start of 1000
    // its date is 1060, inside the 55 to 85 window; with no start it is today.
    record.setInteger("DATECREATION", rt::date::today());
    record.setInteger("IDCHIENNE", chienne_);
    record.setInteger("IDCHALEURS", chaleur_);
    record.setInteger("TEMPERATURE", 350);
    record.setInteger("DATERELEVE", debut_ ? *debut_ + 60 : rt::date::today());
    // The selected mating when it is the heat's, else the heat's last.
    Table &saillies = tableOf(common::SAILLIES());
    // The SAILLIES buffer's current mating is used when it belongs to this heat. Otherwise the
    // heat's matings are walked and the last one visited is kept, or 0 when there are none or the
    // heat is 0.
    qint32 saillie = saillies.integer("IDCHALEURS") == chaleur_ ? qint32(saillies.integer("ID")) : 0;
    if (saillie == 0 && chaleur_ != 0)
        parcourir(saillies, "KEY_IDCHALEURS", "IDCHALEURS", chaleur_,
                  [&](const Table &t) { saillie = qint32(t.integer("ID")); });
    record.setInteger("IDSAILLIES", saillie);
}

void FicheTemperature::refreshWindow()
{
    const rt::db::Record &r = record();
    // The dates are formatted here because these labels are not bound to fields. The start stays
    // blank when it is unknown.
    creation_->setText(dateTexte(r.integer("DATECREATION")));
    modification_->setText(dateTexte(r.integer("DATEMODIFICATION")));
    debutLabel_->setText(debut_ ? dateTexte(*debut_) : QString());
}

rt::Task<> MAJ_Temperatures(rt::Context &ctx, qint32 idChienne, qint32 idChaleurs)
{
    // Only inserts are counted; other requests open the form directly.
    if (ctx.GLOBALREQUEST == rt::request::Insert) {
        // Ten readings a heat, whatever reached the insert.
        Table &alias = tableOf(ctx, common::TEMPERATURE_ALIAS());
        rt::db::TablesInUse inUse({&alias}, ouvrir);
        // At the quota the user is warned, the request is cleared, the response is Cancelled, and
        // the form never opens.
        if (relevesDeLaChaleur(alias, idChaleurs) >= kRelevesMax) {
            rt::msg::show(u("Ajout d'une fiche de température."), kQuota, rt::msg::Icon::Exclamation);
            ctx.GLOBALREQUEST = rt::request::None;
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
    }
    // The form runs until it closes and sets its own response.
    FicheTemperature form(ctx, idChienne, idChaleurs);
    co_await form.exec();
}

} // namespace kennel::reproduction
