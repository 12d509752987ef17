/*
 * Builds the picker descriptions for the puppies, the breeding animals, the sires, the dams and
 * the breeds, and the entry points that run them on the shared picker framework. Each description
 * is built once, on first use, in a function-local static. Small column helpers turn field and
 * sort-label names into list columns. An entry point packs the caller's condition and the
 * "Ajouter" choice into a PickerCall and awaits runPicker with the form services. The puppy
 * picker's parent tabs follow the breed, sire or dam left in another table's buffer by the picker
 * their button opens. Registrations made at static initialisation let other code start these
 * pickers by name, either with no arguments or with typed ones.
 */
#include "invoicing/lookups/recherches_elevage.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"

#include <QColor>
#include <QHash>

namespace invoicing {

using namespace rt::list;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Text column whose sort label is the table's prefix, a colon and `label`. Its sample is `chars`
// letters 'n', so 14 gives a 14-character sample.
ListColumn texte(const rt::db::TableDecl &d, const char *caption, const char *f, const char *label, int chars,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    return textFieldColumn(d, u(caption), QString::fromLatin1(f), d.prefix() + u':' + QString::fromLatin1(label),
                           QString(chars, u'n'), align);
}

// Number column with the same prefixed sort label as texte; `digits` and `zeros` go to
// numberFieldColumn as given.
ListColumn nombre(const rt::db::TableDecl &d, const char *caption, const char *f, const char *label, int digits,
                  bool zeros)
{
    return numberFieldColumn(d, u(caption), QString::fromLatin1(f), d.prefix() + u':' + QString::fromLatin1(label),
                             digits, zeros);
}

// "1" (as a number) hides "Ajouter".
bool addAllowed(const QString &argument) { return argument.trimmed().toInt() != 1; }

// Packs one picker run: the request mode, the condition the picker joins with its own conditions,
// and whether "Ajouter" is offered.
PickerCall callOf(int request, Cond filter, bool allowAdd)
{
    PickerCall c;
    c.request = request;
    c.filter = std::move(filter);
    c.allowAdd = allowAdd;
    return c;
}

// The table comes from the context's own TableSet, so the buffer read or filled here belongs to
// that context.
rt::db::Table &tableIn(rt::Context &ctx, const rt::db::TableDecl &d) { return ctx.local<rt::db::TableSet>()[d]; }

// --- Select_Chiots ---------------------------------------------------------------

std::vector<ListColumn> colonnesChiots()
{
    // Nine columns in display order. The birth date's sort label is written out as
    // CHT:DateNaissance; the others are built from the table's prefix.
    const auto &d = common::CHIOTS();
    std::vector<ListColumn> c;
    c.push_back(texte(d, "Nom", "NOM", "Nom", 14));
    c.push_back(texte(d, "Affixe", "AFFIXE", "Affixe", 16));
    c.push_back(dateFieldColumn(d, u("Né(e) le"), QStringLiteral("DATENAISSANCE"), QStringLiteral("CHT:DateNaissance")));
    c.push_back(texte(d, "Sexe", "SEXE", "Sexe", 1, Qt::AlignCenter));
    c.push_back(texte(d, "Mere", "NOMCOMPLETMERE", "NomCompletMere", 17));
    c.push_back(texte(d, "LOF_Num", "LOF_DOSSIER_NUM", "LOF_Dossier_Num", 14)); // "D-2026-000123"
    c.push_back(texte(d, "Pere", "NOMCOMPLETPERE", "NomCompletPere", 17));
    c.push_back(nombre(d, "Client", "ID_CLIENT", "ID_Client", 7, false));
    c.push_back(nombre(d, "Réservation", "ID_RESERVATION", "ID_Reservation", 7, false));
    return c;
}

// The breed in force as a number the Race tab watches.
qint64 breedMark(rt::Context &ctx)
{
    // Hashing the right-trimmed, upper-cased label ignores case and trailing blanks. "Beagle" then
    // "BEAGLE " give the same mark, so the tab is not taken over again, while any other label
    // changes it.
    return qint64(qHash(rt::db::trimRight(tableIn(ctx, common::RACES()).text("LIBELLE")).toUpper()));
}

// A tab listing the puppies of the breed, sire or dam in force: the one in
// the buffer its button's list leaves, taken over when it changed.
PickerTab parentTab(const char *caption, const char *puppyField, const rt::db::TableDecl &chosen,
                    const char *chosenField, const char *button)
{
    const auto &d = common::CHIOTS();
    PickerTab t;
    t.caption = u(caption);
    // Every puppy of the tab has the same value: storage order shows them as
    // the key would, and keeps those without one, which the optional key
    // leaves out (before any choice the tab lists those).
    t.key = -1;
    // The puppy field is resolved once here and captured by the lambdas below.
    const FieldRef f = field(d, QString::fromLatin1(puppyField));
    const QString other = QString::fromLatin1(chosenField);
    // Built again at each use from the chosen table's current buffer, so the tab compares the
    // puppy field with the latest choice's `chosenField`.
    t.condition = [f, &chosen, other](rt::Context &ctx) {
        return Cond::compare(f, Op::Eq, tableIn(ctx, chosen).record(), other);
    };
    t.buttonText = u(button);
    // A text field (the breed label) is watched through breedMark; a number field (a parent id) is
    // watched through the chosen record's ID.
    if (f.text)
        t.watched = breedMark;
    else
        t.watched = [&chosen](rt::Context &ctx) { return tableIn(ctx, chosen).integer("ID"); };
    return t;
}

const PickerDesc &descChiots()
{
    // Built on the first call and shared by every later run; nothing in it depends on the context.
    static const PickerDesc s = [] {
        const auto &d = common::CHIOTS();
        PickerDesc s;
        s.procedure = QStringLiteral("Select_Chiots");
        s.iniFile = common::kInvoiceIni;
        s.title = u("Liste des chiots disponibles");
        s.table = &d;
        // Tables the picker reads besides CHIOTS: the breed table and the two parent aliases the
        // tabs compare with, plus the breeding animals.
        s.otherTables = {&common::RACES(), &common::REPROD_ALIAS_MERE(), &common::REPROD_ALIAS_PERE(),
                         &common::REPRODUCTEURS()};
        s.readErrorName = QStringLiteral("Chiots");
        s.name = field(d, "NOM");
        s.columns = colonnesChiots();
        s.selectTip = u("Valider le choix");
        s.startOnBuffer = true;
        // Builds a tab on one of the puppy table's named keys with its search and stops kinds. The
        // parent tabs are built apart because they filter on a chosen record.
        auto onglet = [&d](const char *caption, const char *key, SearchKind locator, const char *f, StopsKind stops,
                           int length) {
            return namedTab(d, u(caption), QString::fromLatin1(key), locator, QString::fromLatin1(f), stops, length);
        };
        PickerTab race = parentTab("Race", "RACE", common::RACES(), "LIBELLE", "Choisir une race");
        // The argument "1" hides "Ajouter" in the breed list opened from this tab (see
        // addAllowed).
        race.buttonAction = [](rt::Context &ctx) -> rt::Task<> { co_await Liste_Races(ctx, QStringLiteral("1")); };
        // The breed tab shows the label in the RACES buffer, while the sire and dam tabs show the
        // puppy's own full parent names from the CHIOTS buffer.
        race.shownIn = [](rt::Context &ctx) { return tableIn(ctx, common::RACES()).text("LIBELLE"); };
        PickerTab pere =
            parentTab("Père", "ID_PERE", common::REPROD_ALIAS_PERE(), "ID", "Choisir un autre mâle ..");
        pere.buttonAction = [](rt::Context &ctx) -> rt::Task<> { co_await Select_Pere(ctx, QStringLiteral("1")); };
        pere.shownIn = [](rt::Context &ctx) { return tableIn(ctx, common::CHIOTS()).text("NOMCOMPLETPERE"); };
        PickerTab mere = parentTab("Mère", "ID_MERE", common::REPROD_ALIAS_MERE(), "ID",
                                   "Choisir une autre femelle ..");
        // The dam picker is another window's, called by name with its condition.
        mere.buttonAction = [](rt::Context &ctx) -> rt::Task<> {
            // The typed Select_Mere takes its request from GLOBALREQUEST, so it is set to Select
            // first; without this the dam picker would run in whatever mode was left there.
            ctx.GLOBALREQUEST = rt::request::Select;
            // damsForPuppies keeps the females present in the kennel, and "1" hides "Ajouter".
            co_await common::callTypedProcedure<Cond, QString>(ctx, QStringLiteral("Select_Mere"), damsForPuppies(),
                                                               QStringLiteral("1"));
        };
        mere.shownIn = [](rt::Context &ctx) { return tableIn(ctx, common::CHIOTS()).text("NOMCOMPLETMERE"); };
        s.tabs = {onglet("Nom", "KEY_NOM", SearchKind::Step, "NOM", StopsKind::Text, 40),
                  onglet("Date Naissance", "KEY_DATENAISSANCE", SearchKind::None, "DATENAISSANCE", StopsKind::Number, 0),
                  onglet("Sexe", "KEY_SEXE", SearchKind::Step, "SEXE", StopsKind::Text, 1),
                  race,
                  onglet("N°. Identification", "KEY_IDENTIFICATION_NUM", SearchKind::Step, "IDENTIFICATION_NUM",
                         StopsKind::Text, 30),
                  onglet("N°. LOF", "KEY_LOF_NUM", SearchKind::Step, "LOF_DOSSIER_NUM", StopsKind::Text, 30),
                  pere,
                  mere};
        return s;
    }();
    return s;
}

// --- The animal pickers --------------------------------------------------------

// Id, (presence), name, affix, breed, variety, sex, identification and LOF
// numbers: name and affix each in its own column.
std::vector<ListColumn> colonnesReproducteurs(const rt::db::TableDecl &d, bool presence)
{
    // The presence column is added only for the full list of breeding animals. Without it the
    // variety column is right-aligned rather than left-aligned.
    std::vector<ListColumn> c;
    c.push_back(nombre(d, "Id", "ID", "Id", 6, true));
    if (presence)
        c.push_back(texte(d, "", "PRESENTELEVAGE", "PresentElevage", 1, Qt::AlignCenter));
    c.push_back(texte(d, "Nom", "NOM", "Nom", 20));
    c.push_back(texte(d, "Affixe", "AFFIXE", "Affixe", 22));
    c.push_back(texte(d, "Race", "RACE", "Race", 18));
    c.push_back(texte(d, "Variété", "VARIETE", "Variete", 12, presence ? Qt::AlignLeft | Qt::AlignVCenter : kRight));
    c.push_back(texte(d, "", "SEXE", "Sexe", 1, Qt::AlignCenter));
    c.push_back(texte(d, "N° Identification", "IDENTIFICATION_NUM", "Identification_Num", 20));
    c.push_back(texte(d, "N° LOF", "LOF_NUM", "LOF_Num", 14));
    return c;
}

const PickerDesc &descReproducteur()
{
    static const PickerDesc s = [] {
        const auto &d = common::REPRODUCTEURS();
        PickerDesc s;
        s.procedure = QStringLiteral("Select_Reproducteur");
        s.iniFile = common::kInvoiceIni;
        s.title = u("Liste des reproducteurs");
        s.table = &d;
        s.readErrorName = QStringLiteral("Reproducteurs");
        // The order the records are stored in, under every tab.
        s.keyAll = s.keyLetter = -1;
        s.name = field(d, "NOM");
        // Search and stops are left empty, to match the storage order set above.
        s.search = SearchDesc{};
        s.stops = StopsDesc{};
        s.columns = colonnesReproducteurs(d, true);
        s.selectTip = u("Valider le choix");
        s.listTip = u("Parcours enregistrements");
        s.startOnBuffer = true;
        // As the header says for Liste_Races, cancelling answers cancelled in select mode and
        // completed otherwise.
        s.cancelCompletesUnlessSelecting = true;
        return s;
    }();
    return s;
}

// The sire and dam pickers: one alias of the breeding animals each, "Tous"
// by name, the letters by name, affix and birth date.
PickerDesc descParent(const rt::db::TableDecl &d, const char *procedure, const char *title,
                      const char *readErrorName, const char *selectTip)
{
    PickerDesc s;
    s.procedure = QString::fromLatin1(procedure);
    s.iniFile = common::kInvoiceIni;
    s.title = u(title);
    s.table = &d;
    s.readErrorName = QString::fromLatin1(readErrorName);
    // Both keys are looked up by name in the alias passed in, so the same builder serves the sire
    // and the dam aliases.
    s.keyAll = d.keyIndex(QStringLiteral("KEY_NOM"));
    s.keyLetter = d.keyIndex(QStringLiteral("KEY_NOM_AFFIXE"));
    s.name = field(d, "NOM");
    s.nameLength = 40;
    s.columns = colonnesReproducteurs(d, false);
    s.selectTip = u(selectTip);
    s.listTip = u("Tapez le début du nom pour faire une recherche.");
    s.rereadButtons = true;
    return s;
}

const PickerDesc &descPere()
{
    static const PickerDesc s = [] {
        const auto &d = common::REPROD_ALIAS_PERE();
        PickerDesc s = descParent(d, "Select_Pere", "Liste des reproducteurs mâles", "Reprod_Alias_Pere",
                                  "Sélectionner ce mâle");
        // Every male, whatever its presence.
        s.base = Cond::equal(field(d, "SEXE"), "M");
        s.insertTip = u("Ajouter un autre mâle");
        return s;
    }();
    return s;
}

// No condition of its own: the caller says which animals (the females
// present, for the puppies' dam). "Ajouter" opens nothing: it reads the
// list again where it stands.
const PickerDesc &descMere()
{
    static const PickerDesc s = [] {
        PickerDesc s = descParent(common::REPROD_ALIAS_MERE(), "Select_Mere", "Liste des reproducteurs femelles",
                                  "Reprod_Alias_Mere", "Sélectionner cette femelle");
        s.rereadAdd = true;
        return s;
    }();
    return s;
}

// --- Liste_Races -----------------------------------------------------------------

const PickerDesc &descRaces()
{
    static const PickerDesc s = [] {
        const auto &d = common::RACES();
        PickerDesc s;
        s.procedure = QStringLiteral("Liste_Races");
        s.iniFile = common::kInvoiceIni;
        s.title = u("Liste des races");
        s.table = &d;
        s.readErrorName = QStringLiteral("Races");
        s.name = field(d, "LIBELLE");
        ListColumn libelle = texte(d, "Libellé", "LIBELLE", "Libelle", 30);
        const auto shown = libelle.data;
        // Wraps the column's own data function: only the foreground role is overridden, with green
        // (0, 128, 0). Text and every other role still come from the original function.
        libelle.data = [shown](const Row &r, int role) -> QVariant {
            if (role == Qt::ForegroundRole)
                return QColor(0, 128, 0);
            return shown(r, role);
        };
        s.columns = {libelle};
        s.listTip = u("Parcours enregistrements");
        s.tabs = {namedTab(d, QString(), QStringLiteral("KEYLIBELLE"), SearchKind::Step, QStringLiteral("LIBELLE"),
                           StopsKind::Text, 30)};
        s.startOnBuffer = true;
        s.showCount = true;
        s.rereadButtons = true;
        s.editButtons = true;
        s.cancelCompletesUnlessSelecting = true;
        s.closeCaption = QStringLiteral("Fermer");
        s.closeTip = QString();
        return s;
    }();
    return s;
}

} // namespace

Cond puppiesOfKind(const QString &kind)
{
    // Only trailing blanks are trimmed and the comparison is case-sensitive. "FACTURE  " matches;
    // "facture" and " FACTURE" do not, and they get the empty condition.
    if (rt::db::trimRight(kind) != u"FACTURE")
        return {};
    // A zero DATESORTIE is a puppy with no exit date.
    return Cond::equal(field(common::CHIOTS(), "DATESORTIE"), std::int64_t(0));
}

Cond puppiesOffered(const Cond &caller, const QString &kind) { return caller && puppiesOfKind(kind); }

// avecClient is the negation of this condition, so every puppy falls in exactly one of the two.
Cond sansClient() { return Cond::equal(field(common::CHIOTS(), "ID_CLIENT"), std::int64_t(0)); }

Cond avecClient() { return !sansClient(); }

Cond damsForPuppies()
{
    const auto &d = common::REPROD_ALIAS_MERE();
    // The match is exact in case, so "f" or "o" does not qualify.
    return Cond::equal(field(d, "SEXE"), "F", Case::Exact) && Cond::equal(field(d, "PRESENTELEVAGE"), "O", Case::Exact);
}

rt::Task<int> Select_Chiots(rt::Context &ctx, Cond caller, QString kind, int request)
{
    // Select_Chiots never offers "Ajouter", whatever its arguments; the same holds for
    // Select_Reproducteur below.
    co_return co_await runPicker(ctx, descChiots(), callOf(request, puppiesOffered(caller, kind), false),
                                 common::form::services());
}

rt::Task<int> Select_Reproducteur(rt::Context &ctx, Cond caller, int request)
{
    co_return co_await runPicker(ctx, descReproducteur(), callOf(request, std::move(caller), false),
                                 common::form::services());
}

rt::Task<int> Select_Pere(rt::Context &ctx, QString argument, int request)
{
    // No caller condition: the sire picker's only restriction is the sex condition in its base.
    co_return co_await runPicker(ctx, descPere(), callOf(request, {}, addAllowed(argument)),
                                 common::form::services());
}

rt::Task<int> Select_Mere(rt::Context &ctx, Cond caller, QString argument, int request)
{
    co_return co_await runPicker(ctx, descMere(), callOf(request, std::move(caller), addAllowed(argument)),
                                 common::form::services());
}

rt::Task<int> Liste_Races(rt::Context &ctx, QString argument, int request)
{
    co_return co_await runPicker(ctx, descRaces(), callOf(request, {}, addAllowed(argument)),
                                 common::form::services());
}

namespace {

// Started by name: the request from GLOBALREQUEST, empty arguments.
const common::ProcedureRegistrar byName[] = {
    {"Select_Chiots", [](rt::Context &ctx) -> rt::Task<> { co_await Select_Chiots(ctx, {}, {}, ctx.GLOBALREQUEST); }},
    {"Select_Reproducteur",
     [](rt::Context &ctx) -> rt::Task<> { co_await Select_Reproducteur(ctx, {}, ctx.GLOBALREQUEST); }},
    {"Select_Pere", [](rt::Context &ctx) -> rt::Task<> { co_await Select_Pere(ctx, {}, ctx.GLOBALREQUEST); }},
    {"Liste_Races", [](rt::Context &ctx) -> rt::Task<> { co_await Liste_Races(ctx, {}, ctx.GLOBALREQUEST); }},
};

// Called with their condition (and the kind of document) by the invoice form.
const bool typed = [] {
    // These typed registrations use the default request, Select, unlike the by-name entries and
    // Select_Mere below, which read GLOBALREQUEST.
    common::registerTypedProcedure<Cond, QString>(
        QStringLiteral("Select_Chiots"), [](rt::Context &ctx, Cond c, QString kind) { return Select_Chiots(ctx, c, kind); });
    common::registerTypedProcedure<Cond>(QStringLiteral("Select_Reproducteur"),
                                         [](rt::Context &ctx, Cond c) { return Select_Reproducteur(ctx, c); });
    return true;
}();

// Select_Chiots and any other caller hand over their condition: the request
// is then GLOBALREQUEST, as for the pickers started by name.
const bool meresEnregistrees = [] {
    // Select_Mere is registered only with typed arguments, not in the by-name table. Its request
    // comes from GLOBALREQUEST, which the dam tab sets before calling.
    common::registerTypedProcedure<Cond, QString>(
        QStringLiteral("Select_Mere"), [](rt::Context &ctx, Cond caller, QString argument) {
            return Select_Mere(ctx, std::move(caller), std::move(argument), ctx.GLOBALREQUEST);
        });
    return true;
}();

} // namespace

} // namespace invoicing
