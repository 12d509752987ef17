/*
 * Describes the puppy picker once as a static PickerDesc and runs it through runPicker in the
 * caller's context. colonnes builds the displayed columns from the CHIOTS record. tabParent builds
 * the sire and dam tabs, whose condition and name follow the parent alias buffers that their
 * buttons refill. Select_Chiots passes the request and the caller's conditions. On a completed
 * selection it hands the chosen puppy's id to routeChoixChiot, which writes it into a target
 * buffer according to the mode word. The three Cond helpers build the presence and client
 * restrictions that callers pass in.
 */
#include "kennel/puppies/select_chiots.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/list/picker.h"
#include "runtime/fixedtext.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

namespace kennel {

using namespace rt::list;

namespace {

// Each column gives its caption, a display function that answers only DisplayRole, a sample text
// sizing it (chars copies of 'n' for text), a "CHT:" key, its field and its alignment.
std::vector<ListColumn> colonnes()
{
    const auto &d = common::CHIOTS();
    // chars: what the column shows whole.
    auto texte = [&d](const char *f, const char *label, const char *caption, int chars,
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        const QString name = QString::fromUtf8(f);
        return ListColumn{QString::fromUtf8(caption),
                          [name](const Row &r, int role) -> QVariant {
                              return role == Qt::DisplayRole ? QVariant(r.records[0].text(name)) : QVariant();
                          },
                          QString(chars, u'n'), QStringLiteral("CHT:") + QString::fromUtf8(label), field(d, name), align};
    };
    std::vector<ListColumn> c;
    c.push_back({QStringLiteral("ID Chaleurs"),
                 [](const Row &r, int role) -> QVariant {
                     if (role != Qt::DisplayRole)
                         return {};
                     // Formatted by the "@n6" picture, then trimmed of the picture's padding.
                     const qint64 v = r.records[0].integer("IDCHALEURS");
                     return rt::picture::formatNumber(v, u"@n6").trimmed();
                 },
                 QStringLiteral("000000"), QStringLiteral("CHT:IdChaleurs"), field(d, "IDCHALEURS"), Qt::AlignRight | Qt::AlignVCenter});
    c.push_back(texte("NOM", "Nom", "Nom", 20));
    c.push_back(texte("AFFIXE", "Affixe", "Affixe", 22));
    c.push_back({QStringLiteral("Né (e) le"),
                 [](const Row &r, int role) -> QVariant {
                     if (role != Qt::DisplayRole)
                         return {};
                     // A date of 0 shows blank instead of a formatted zero date.
                     const auto v = std::int32_t(r.records[0].integer("DATENAISSANCE"));
                     return v ? rt::picture::formatDate(v, u"@d6") : QString();
                 },
                 QStringLiteral("00/00/0000"), QStringLiteral("CHT:DateNaissance"), field(d, "DATENAISSANCE")});
    c.push_back(texte("SEXE", "Sexe", "Sexe", 1, Qt::AlignCenter));
    c.push_back(texte("NOMCOMPLETMERE", "NomCompletMere", "Mère", 28));
    c.push_back(texte("NOMCOMPLETPERE", "NomCompletPere", "Père", 28));
    return c;
}

// A parent tab: its puppies, its button choosing another parent, its name.
PickerTab tabParent(bool pere)
{
    const auto &d = common::CHIOTS();
    const auto &alias = pere ? common::REPROD_ALIAS_PERE() : common::REPROD_ALIAS_MERE();
    const char *champ = pere ? "ID_PERE" : "ID_MERE";
    PickerTab t;
    t.caption = pere ? QStringLiteral("Père") : QStringLiteral("Mère");
    t.key = d.keyIndex(pere ? QStringLiteral("KEY_ID_PERE") : QStringLiteral("KEY_ID_MERE"));
    // Compares the puppy's ID_PERE or ID_MERE with the ID in the parent alias buffer at the moment
    // of evaluation, so refilling that buffer changes which puppies are listed.
    t.condition = [&d, &alias, champ](rt::Context &ctx) {
        return Cond::compare(field(d, champ), Op::Eq, ctx.local<rt::db::TableSet>()[alias].record(),
                             QStringLiteral("ID"));
    };
    t.search = {SearchKind::Number, field(d, champ)};
    t.stops = {StopsKind::Number, field(d, champ), 0};
    t.buttonText = pere ? QStringLiteral("Choisir un autre mâle ..") : QStringLiteral("Choisir une autre femelle ..");
    // The parent pickers get their own condition only: the caller's
    // restriction is about puppies and means nothing to them.
    t.buttonAction = [pere, &alias](rt::Context &ctx) -> rt::Task<> {
        ctx.GLOBALREQUEST = rt::request::Select;
        const int r = pere ? co_await Select_Pere(ctx) : co_await Select_Mere(ctx);
        const rt::db::Table &a = ctx.local<rt::db::TableSet>()[alias];
        QString &nom = pere ? common::NOMCOMPLETPERE : common::NOMCOMPLETMERE;
        nom = r == rt::response::Completed ? common::NOMCOMPLET(a.text("NOM"), a.text("AFFIXE"), a.text("AFFIXEPLACE"), 60)
                                           : QString();
    };
    t.shown = [pere] { return pere ? common::NOMCOMPLETPERE : common::NOMCOMPLETMERE; };
    // Reads the same alias ID that the condition compares against.
    t.watched = [&alias](rt::Context &ctx) { return ctx.local<rt::db::TableSet>()[alias].integer("ID"); };
    return t;
}

const PickerDesc &desc()
{
    // Built on the first call and shared by every later call. The six named tabs come first, then
    // the sire tab, then the dam tab: eight tabs in all.
    static const PickerDesc s = [] {
        const auto &d = common::CHIOTS();
        PickerDesc s;
        s.procedure = QStringLiteral("Select_Chiots");
        s.iniFile = common::kKennelIni;
        s.title = QStringLiteral("Liste des chiots");
        s.table = &d;
        s.otherTables = {&common::CHALEURS(), &common::COULEURS(),         &common::POILS(),
                         &common::RACES(),    &common::REPROD_ALIAS_MERE(), &common::REPROD_ALIAS_PERE(),
                         &common::TIERS()};
        s.readErrorName = QStringLiteral("Chiots");
        s.name = field(d, "NOM");
        s.columns = colonnes();
        s.selectTip = QStringLiteral("Valider le choix");
        s.startOnBuffer = true;
        auto onglet = [&d](const char *caption, const char *key, SearchKind locator, const char *champ,
                           StopsKind stops, int longueur) {
            return namedTab(d, QString::fromUtf8(caption), QString::fromUtf8(key), locator, QString::fromUtf8(champ),
                            stops, longueur);
        };
        s.tabs = {onglet("Nom", "KEY_NOM", SearchKind::Step, "NOM", StopsKind::Text, 40),
                  onglet("Date Naissance", "KEY_DATENAISSANCE", SearchKind::None, "DATENAISSANCE", StopsKind::Number, 0),
                  onglet("Sexe", "KEY_SEXE", SearchKind::Step, "SEXE", StopsKind::Text, 1),
                  onglet("Race", "KEY_RACE", SearchKind::Text, "RACE", StopsKind::Text, 30),
                  onglet("N°. Identification", "KEY_IDENTIFICATION_NUM", SearchKind::Step, "IDENTIFICATION_NUM",
                         StopsKind::Text, 30),
                  onglet("N°. LOF", "KEY_LOF_NUM", SearchKind::Step, "LOF_DOSSIER_NUM", StopsKind::Text, 30),
                  tabParent(true), tabParent(false)};
        return s;
    }();
    return s;
}

} // namespace

// A puppy still in the kennel has no exit date (DATESORTIE 0); chiotsSortis is exactly the
// negation. chiotsSansClient keeps the puppies whose ID_CLIENT is 0.
Cond chiotsPresents() { return Cond::equal(field(common::CHIOTS(), "DATESORTIE"), std::int64_t(0)); }
Cond chiotsSortis() { return !chiotsPresents(); }
Cond chiotsSansClient() { return Cond::equal(field(common::CHIOTS(), "ID_CLIENT"), std::int64_t(0)); }

// "Soins" writes the plain puppy id. "livreES" adds DECALAGE_ID_CHIOT, the same offset used to
// find a puppy's register entry in the transfer. Any other word writes nothing, not even
// FICHIERORIGINE.
bool routeChoixChiot(const QString &mode, qint64 id, rt::db::Table &cible)
{
    const QString m = rt::text::clip(mode);
    if (m == u"Soins") {
        cible.setInteger("IDCHIEN", id);
    } else if (m == u"livreES") {
        cible.setInteger("IDCHIEN", id + common::DECALAGE_ID_CHIOT);
    } else {
        return false;
    }
    cible.setText("FICHIERORIGINE", QStringLiteral("C"));
    return true;
}

rt::Task<int> Select_Chiots(rt::Context &ctx, ChoixChiot choix)
{
    const bool selecting = choix.request == rt::request::Select;
    // Adding from this list is turned off. Routing happens only when the request was Select and
    // the answer is Completed.
    PickerCall call;
    call.request = choix.request;
    call.filter = choix.appelant && choix.argument;
    call.allowAdd = false;
    const int r = co_await runPicker(ctx, desc(), std::move(call), common::form::services());
    if (selecting && r == rt::response::Completed) {
        rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
        const qint64 id = tables[common::CHIOTS()].integer("ID");
        const QString m = rt::text::clip(choix.mode);
        // With no target given, the mode picks the context's SOINS or LIVREES buffer. Any other
        // mode leaves cible null, and nothing is written.
        rt::db::Table *cible = choix.cible;
        if (!cible && m == u"Soins")
            cible = &tables[common::SOINS()];
        else if (!cible && m == u"livreES")
            cible = &tables[common::LIVREES()];
        if (cible)
            routeChoixChiot(choix.mode, id, *cible);
    }
    co_return r;
}

namespace {

// Started by name: the request from GLOBALREQUEST, without restriction.
const common::ProcedureRegistrar parNom("Select_Chiots", [](rt::Context &ctx) -> rt::Task<> {
    // Passes empty conditions, no mode and no target, so a completed choice only leaves the puppy
    // in the CHIOTS buffer.
    co_await Select_Chiots(ctx, {ctx.GLOBALREQUEST, {}, {}, {}, nullptr});
});

} // namespace

} // namespace kennel
