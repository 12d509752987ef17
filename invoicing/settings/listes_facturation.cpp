/*
 * Describes four lists edited in place and the four registered procedures that run them with the
 * common form services. Each description is a function-local static, built on first call and
 * shared afterwards. The three label lists come from one template, `libelles`, which differs only
 * by the `courant` flag. The towns list is built by hand, and its insert hook checks three unique
 * keys before adding. Insert hooks return 0 on success, or 3 after showing a message so the row
 * stays open for correction.
 */
#include "invoicing/settings/listes_facturation.h"

#include "common/form/code_list.h"
#include "common/form/form_services.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/form/services.h"
#include "runtime/storage/tableset.h"

#include <QLineEdit>

namespace invoicing::listes {

using rt::list::InPlaceButton;
using rt::list::InPlaceList;

namespace {

// Message numbers passed to the services: 14 when an add fails, and 24 for a repeated key.
constexpr int kCreateError = 14;
constexpr int kDuplicate = 24;

// "Aide": the list's own section of the help, in the desktop's browser.
std::function<void(InPlaceList &)> aide(const char *section)
{
    // The section is captured as a pointer, which is valid here because each caller passes a
    // string literal.
    return [section](InPlaceList &list) { common::ouvrirAide(&list, QString::fromLatin1(section)); };
}

// A new label: its key named in message 24 as these lists name it, any
// other failure message 14; 3 keeps the row open.
std::function<int(InPlaceList &)> ajoutNommant(const QString &cle)
{
    return [cle](InPlaceList &list) {
        // A return of 0 from `add` means the row was stored.
        const int rc = list.table().add();
        if (rc == 0)
            return 0;
        // Only a duplicate key names the key in message 24. Any other failure gets message 14 with
        // no text.
        list.services().message(rc == rt::db::kDuplicateKey ? kDuplicate : kCreateError,
                                rc == rt::db::kDuplicateKey ? cle : QString());
        return 3;
    };
}

// One row per label list: its procedure, title, table accessor, label field and length, the
// `courant` flag, and the key name quoted in message 24.
struct Libelle {
    const char *procedure, *title;
    const rt::db::TableDecl &(*table)();
    const char *field;
    int length;
    bool courant; // the payment modes: ordinary colour, as typed, no count, "Aide"
    const char *cle;
};

rt::list::InPlaceDesc libelles(const Libelle &l)
{
    common::form::CodeList d;
    d.procedure = QString::fromLatin1(l.procedure);
    d.title = QString::fromUtf8(l.title);
    d.table = &l.table();
    d.field = QString::fromLatin1(l.field);
    d.length = l.length;
    d.green = !l.courant;
    d.capitals = !l.courant;
    d.showCount = !l.courant;
    d.iniFile = common::kInvoiceIni;
    d.buttons = {InPlaceButton::Select, InPlaceButton::Insert, InPlaceButton::Change, InPlaceButton::Delete,
                 InPlaceButton::Close};
    // Appended after Close, so Help is the last button, and only on the payment-mode list.
    if (l.courant)
        d.buttons.push_back(InPlaceButton::Help);
    // `codeList` builds the common description, which the lines below then adjust.
    rt::list::InPlaceDesc s = common::form::codeList(d);
    // The old label is the key the integrity update carries into the
    // documents.
    s.snapshot = true;
    s.hooks.insert = ajoutNommant(QString::fromLatin1(l.cle));
    if (l.courant) {
        s.listTip = QStringLiteral("Browsing the ModeReglement file");
        s.help = aide("facturation.html#modes-reglement");
        // The header fits the column instead of ordering.
        s.columns.front().column.sortField = {};
        s.columns.front().column.sortLabel.clear();
        s.headerFits = true;
    }
    return s;
}

// --- Towns ----------------------------------------------------------------

rt::list::InPlaceColumn colonne(const char *caption, const char *name, int length, int shown, bool centred)
{
    using namespace rt::list;
    const rt::db::TableDecl &d = common::COMMUNES();
    ListColumn c;
    c.caption = QString::fromUtf8(caption);
    c.sortLabel = QStringLiteral("VIL:") + QString::fromLatin1(name);
    c.sortField = field(d, QString::fromLatin1(name));
    c.sample = QString(shown, u'n');
    if (centred)
        c.align = Qt::AlignCenter;
    const QString f = QString::fromLatin1(name);
    c.data = [f](const Row &row, int role) -> QVariant {
        if (role == Qt::DisplayRole)
            return row.records[0].text(f).trimmed();
        return {};
    };
    return {c, f, length, {}};
}

// A town with an empty code already (the new one has none): the empty code
// is a value of the unique code, though the key leaves blank codes out.
bool autreCodeVide(InPlaceList &list)
{
    // The scan only matters when the new town's code is blank, because a filled code is checked by
    // the key itself.
    if (!list.table().text(QStringLiteral("CODE_INSEE")).trimmed().isEmpty())
        return false;
    // A separate table set leaves the list's own table, its position and its record buffer as they
    // were.
    rt::db::TableSet set;
    rt::db::Table &autre = set[common::COMMUNES()];
    // When the table cannot be opened or positioned, no duplicate is reported.
    if (autre.open() != 0 || autre.set(-1) != 0)
        return false;
    // Reads every town in stored order until another blank code turns up.
    while (autre.next() == 0)
        if (autre.text(QStringLiteral("CODE_INSEE")).trimmed().isEmpty())
            return true;
    return false;
}

// The three unique keys a town would repeat, each named once, in this
// order; none: the town is added (14 when that fails).
int ajoutCommune(InPlaceList &list)
{
    rt::db::Table &t = list.table();
    bool doublon = false;
    // All three keys are checked before returning, so each repeated key gets its own message. For
    // example, a town repeating both its INSEE code and its place gets two messages 24 and then
    // return 3.
    for (const auto &[cle, nom] : {std::pair{"K_INSEE", "VIL:K_Insee"}, {"K_LIEU", "VIL:K_Lieu"},
                                   {"K_UNIQUE", "VIL:K_Unique"}}) {
        // `K_INSEE` also counts as repeated when the code is blank and another town already has a
        // blank code.
        const bool repete = t.duplicates(t.decl().keyIndex(QString::fromLatin1(cle))) ||
                            (QLatin1String(cle) == QLatin1String("K_INSEE") && autreCodeVide(list));
        if (repete) {
            list.services().message(kDuplicate, QString::fromLatin1(nom));
            doublon = true;
        }
    }
    if (doublon)
        return 3;
    const int rc = t.add();
    if (rc == 0)
        return 0;
    list.services().message(kCreateError);
    return 3;
}

} // namespace

const rt::list::InPlaceDesc &transport()
{
    // Built once, on first call, so the returned reference stays valid for the program's life.
    static const rt::list::InPlaceDesc s = libelles({"Liste_Transport", "Liste des moyens de livraison",
                                                      &common::LIVRAISONS, "LIVRAISON", 30, false, "LIV:K_LIVRAISON"});
    return s;
}

const rt::list::InPlaceDesc &utilisation()
{
    static const rt::list::InPlaceDesc s =
        libelles({"Liste_Utilisation", "Liste des utilisations", &common::BUT, "BUT", 20, false, "But:K_BUT"});
    return s;
}

const rt::list::InPlaceDesc &modesReglement()
{
    static const rt::list::InPlaceDesc s = libelles({"Liste_Mode_Reglements", "Liste des modes de règlement",
                                                      &common::MODEREGLEMENT, "LIBELLE", 20, true, "MOD:Key_Libelle"});
    return s;
}

const rt::list::InPlaceDesc &communes()
{
    static const rt::list::InPlaceDesc s = [] {
        rt::list::InPlaceDesc d;
        d.procedure = QStringLiteral("Liste_Communes");
        d.iniFile = common::kInvoiceIni;
        d.title = QStringLiteral("Liste des communes");
        d.icon = QStringLiteral("PG.ICO");
        d.table = &common::COMMUNES();
        d.readErrorName = QStringLiteral("Communes");
        // With key -1 the list follows the order the table stores, which is why both sheet tabs
        // below show the same order.
        d.key = -1; // the order the table stores
        d.columns = {colonne("Code Postal", "CP", 10, 10, true), colonne("Ville", "VILLE", 40, 32, false),
                     colonne("Insee", "CODE_INSEE", 10, 10, true), colonne("Lieu", "LIEU", 45, 45, false)};
        d.buttons = {InPlaceButton::Select, InPlaceButton::Insert, InPlaceButton::Change,
                     InPlaceButton::Delete, InPlaceButton::Close,  InPlaceButton::Help};
        d.showCount = false;
        d.sheetTabs = {QStringLiteral("Code Postal"), QStringLiteral("Ville")}; // the same stored order
        d.help = aide("facturation.html#communes");
        d.hooks.insert = ajoutCommune;
        // Changes and deletions use the common in-place hooks, so only adding has checks of its
        // own.
        d.hooks.update = common::form::inPlaceUpdate;
        d.hooks.remove = common::form::inPlaceDelete;
        return d;
    }();
    return s;
}

rt::Task<> Liste_Transport(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, transport(), common::form::services());
}

rt::Task<> Liste_Utilisation(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, utilisation(), common::form::services());
}

rt::Task<> Liste_Mode_Reglements(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, modesReglement(), common::form::services());
}

rt::Task<> Liste_Communes(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, communes(), common::form::services());
}

// Each registration lets the frame's menu or a third party's form start the list by name.
ZK_PROCEDURE(Liste_Transport);
ZK_PROCEDURE(Liste_Utilisation);
ZK_PROCEDURE(Liste_Mode_Reglements);
ZK_PROCEDURE(Liste_Communes);

} // namespace invoicing::listes
