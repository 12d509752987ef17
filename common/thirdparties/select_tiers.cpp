/*
 * Builds one picker description per program and member from a fixed table of members, caches it,
 * and runs the shared picker on it. The description holds the highlighted record's details and
 * links, the columns, the tabs and the member's form. Select_Tiers alone gets a separate "Tous"
 * tab, edit buttons, a close button that completes, and a hook that makes the chosen third party
 * an owner.
 */
#include "common/thirdparties/select_tiers.h"

#include "common/form/form_services.h"
#include "common/integrity/integrity.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/window_placement.h"
#include "common/tables/declarations.h"
#include "common/url_handler.h"
#include "runtime/list/picker.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"

#include <map>
#include <memory>

namespace common {

using namespace rt::list;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// One row per picker: its procedure, view of TIERS, form called by name, name given in read
// errors, and whether an ID column shows.
struct Member {
    const char *procedure;
    const rt::db::TableDecl &(*view)();
    const char *form;
    const char *readErrorName;
    bool idColumn;
};

const Member &member(TiersPicker which)
{
    static const Member members[] = {
        {"Select_Tiers", common::TIERS, "MAJ_Tiers", "Tiers", true},
        {"Select_Producteur", common::TIERS_ALIAS_PRODUCTEUR, "MAJ_Producteurs", "Tiers_Alias_Producteur", false},
        {"Select_Client", common::TIERS_ALIAS, "MAJ_Clients", "Tiers_Alias", true},
        {"Select_Fournisseur", common::TIERS_ALIAS_PRODUCTEUR, "MAJ_Fournisseurs", "Tiers_Alias_Producteur", true},
    };
    // The array is indexed by the enum value, so its rows must stay in TiersPicker's order.
    // Fournisseur shares the producer's view but has its own form and its own ID column.
    return members[int(which)];
}

// A role tab: only the flag "1" (a seeded "0" is no role).
PickerTab roleTab(const rt::db::TableDecl &d, const char *caption, const char *key, const char *flag)
{
    PickerTab t;
    t.caption = u(caption);
    t.key = d.keyIndex(QString::fromLatin1(key));
    const FieldRef f = field(d, QString::fromLatin1(flag));
    // The comparison is exact, so "0", a blank or any other value leaves the record off the tab;
    // the locator searches the flag field itself.
    t.condition = [f](rt::Context &) { return Cond::equal(f, "1", Case::Exact); };
    t.search = {SearchKind::Text, f};
    return t;
}

// The tab listing every third party: its order and locator by member.
PickerTab allTab(const rt::db::TableDecl &d, TiersPicker which, bool numberById)
{
    PickerTab t;
    // Producteur, Client and Fournisseur keep this caption. Tiers renames it "N°." because its
    // picker adds a separate "Tous" tab.
    t.caption = u("Tous / N°.");
    const FieldRef nom = field(d, "NOM");
    switch (which) {
    case TiersPicker::Tiers:
        t.caption = u("N°.");
        if (numberById) { // by id, a typed digit steps through the ids
            t.key = d.keyIndex("KEY_ID");
            t.search = {SearchKind::Step, field(d, "ID")};
            t.stops = {StopsKind::Number, field(d, "ID"), 0};
        } else { // by name, one initial at a time
            t.key = d.keyIndex("KEY_NOM");
            t.search = {SearchKind::Step, nom};
            t.stops = {StopsKind::Text, nom, 20};
        }
        break;
    case TiersPicker::Producteur:
        t.key = d.keyIndex("KEY_NOM");
        t.search = {SearchKind::Text, nom};
        t.stops = {StopsKind::Text, nom, 20};
        break;
    case TiersPicker::Client: // by id (the order the records were added in), no locator
        t.key = d.keyIndex("KEY_ID");
        break;
    case TiersPicker::Fournisseur: // by id, typed digits are the id
        t.key = d.keyIndex("KEY_ID");
        t.search = {SearchKind::Number, field(d, "ID")};
        t.stops = {StopsKind::Number, field(d, "ID"), 0};
        break;
    }
    return t;
}

ListColumn textColumn(const rt::db::TableDecl &d, const char *caption, const char *f, const char *label, int chars,
                      bool below)
{
    const QString name = QString::fromLatin1(f);
    ListColumn c{u(caption),
                 [name](const Row &r, int role) -> QVariant {
                     // Only the display role gets the text, trimmed on the right. The width sample
                     // is `chars` letters n, and the label is the view's prefix joined by ':'. For
                     // example, ("Ville", 18) gives eighteen n's and prefix + ":Ville".
                     return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(name))) : QVariant();
                 },
                 QString(chars, u'n'), d.prefix() + u':' + QString::fromLatin1(label), field(d, name)};
    // Columns with below set are the postcode, town and country, laid under the affix.
    c.below = below;
    return c;
}

PickerDesc makeDesc(const TiersPrograms &program, TiersPicker which)
{
    const Member &m = member(which);
    const rt::db::TableDecl &d = m.view();
    PickerDesc desc;
    desc.procedure = QString::fromLatin1(m.procedure);
    desc.iniFile = program.iniFile;
    desc.title = u("Liste des tiers");
    desc.icon = QStringLiteral("group.ico");
    desc.table = &d;
    desc.readErrorName = QString::fromLatin1(m.readErrorName);
    desc.name = field(d, "NOM");
    desc.nameLength = 20;
    desc.listTip = u("Parcours enregistrements");
    desc.lettersWithTabs = true;
    // The highlighted third party's details, and its mail and web links.
    for (const auto &[prompt, f] : {std::pair{"Adresse :", "ADRESSE"}, std::pair{"Complément :", "COMPLEMENT"},
                                    std::pair{"Code Postal :", "CODEPOSTAL"}, std::pair{"Ville:", "VILLE"},
                                    std::pair{"", "PAYS"}, std::pair{"Téléphone :", "TELEPHONE"},
                                    std::pair{"", "MOBILE"}, std::pair{"Fax :", "FAX"}, std::pair{"Email :", "EMAIL"},
                                    std::pair{"Site Web:", "SITEWEB"}}) {
        const QString name = QString::fromLatin1(f);
        // Only the three phone fields go through telephoneTexte; the others show their stored
        // text. An empty prompt gives the field no label of its own.
        const bool phone = name == u"TELEPHONE" || name == u"MOBILE" || name == u"FAX";
        desc.details.push_back({u(prompt), name, phone ? &common::telephoneTexte : nullptr});
    }
    desc.memo = QStringLiteral("COMMENTAIRES");
    // Only a web site or a plain mail address opens (openSite, openMail).
    desc.links = {{QStringLiteral("Email"), QStringLiteral("EMAIL"),
                   [](const QString &v) { return QStringLiteral("mailto:") + v; }},
                  {QStringLiteral("Site Web"), QStringLiteral("SITEWEB"), [](const QString &v) { return v; }}};
    desc.openAddress = [](QWidget *owner, const QString &address) {
        if (address.startsWith(QLatin1String("mailto:")))
            common::openMail(owner, address.mid(7));
        else
            common::openSite(owner, address);
    };
    // ID, name, first name, affix; under the affix the postcode, town, country.
    if (m.idColumn)
        desc.columns.push_back({QStringLiteral("ID"),
                                [](const Row &r, int role) -> QVariant {
                                    if (role != Qt::DisplayRole)
                                        return {};
                                    const qint64 id = r.records[0].integer("ID");
                                    // An id of 0 shows blank rather than "0".
                                    return id ? QString::number(id) : QString();
                                },
                                QStringLiteral("000000"), d.prefix() + QStringLiteral(":ID"), field(d, "ID"),
                                Qt::AlignRight | Qt::AlignVCenter});
    desc.columns.push_back(textColumn(d, "Nom", "NOM", "Nom", 18, false));
    desc.columns.push_back(textColumn(d, "Prénom", "PRENOM", "Prenom", 16, false));
    desc.columns.push_back(textColumn(d, "Affixe", "AFFIXE", "Affixe", 18, false));
    desc.columns.push_back(textColumn(d, "Code Postal", "CODEPOSTAL", "CodePostal", 5, true));
    desc.columns.push_back(textColumn(d, "Ville", "VILLE", "Ville", 18, true));
    desc.columns.push_back(textColumn(d, "Pays", "PAYS", "Pays", 10, true));
    const QString form = QString::fromLatin1(m.form);
    // The form is called by name, so each program's own registration of MAJ_… is the one that
    // runs.
    desc.form = [form](rt::Context &c) { return common::callProcedure(c, form); };

    PickerTab all = allTab(d, which, program.numberById);
    PickerTab owners = roleTab(d, "Propriétaires", "KEY_PROPRIETAIRE", "PROPRIETAIRE");
    PickerTab producers = roleTab(d, "Producteurs", "KEY_PRODUCTEUR", "PRODUCTEUR");
    PickerTab clients = roleTab(d, "Clients", "KEY_CLIENT", "CLIENT");
    if (which == TiersPicker::Tiers) {
        PickerTab everyone;
        everyone.caption = u("Tous");
        everyone.key = d.keyIndex("KEY_NOM");
        everyone.search = {SearchKind::Text, field(d, "NOM")};
        everyone.stops = {StopsKind::Text, field(d, "NOM"), 20};
        desc.tabs = {all, owners, producers, clients, everyone};
        // Without a choixOnglet function the empty string is used, which firstTiersTab maps to tab
        // 0.
        desc.firstTab = [choix = program.choixOnglet](rt::Context &) { return firstTiersTab(choix ? choix() : QString()); };
        desc.startOnBuffer = true;
        // Change and delete as buttons of their own; "Fermer" answers
        // completed unless the picker was opened to select.
        desc.editButtons = true;
        desc.closeCaption = QStringLiteral("Fermer");
        desc.closeTip = QStringLiteral("Fermer la liste");
        desc.cancelCompletesUnlessSelecting = true;
        // The third party chosen here becomes an owner; a failed write is
        // told (by the integrity layer) and the choice still stands.
        desc.afterChoice = [](rt::Context &ctx, rt::db::Table &t) {
            // trimRight lets a blank-padded "1" count as already an owner, and then nothing is
            // written. Otherwise the snapshot is taken before the flag changes and the update is
            // made after it.
            if (rt::db::trimRight(t.text("PROPRIETAIRE")) == u"1")
                return;
            common::RISNAP(ctx, QStringLiteral("TIERS"));
            t.setText("PROPRIETAIRE", QStringLiteral("1"));
            common::RIUPDATE(ctx, QStringLiteral("TIERS"), 0);
        };
    } else {
        // Tab indexes are 0 all, 1 owners, 2 producers, 3 clients, the same numbers firstTiersTab
        // returns. The Producteur picker opens on its producers.
        desc.tabs = {all, owners, producers, clients};
        if (which == TiersPicker::Producteur)
            desc.firstTab = [](rt::Context &) { return 2; };
        // The client picker opens on the caller's client.
        desc.startOnBuffer = which == TiersPicker::Client;
    }
    return desc;
}

// One description per program and member, made at the first call.
const PickerDesc &descOf(const TiersPrograms &program, TiersPicker which)
{
    // The key is the program's address, so a TiersPrograms at a new address builds a new
    // description. Entries are never removed, and the unique_ptr keeps each returned reference
    // valid as the map grows.
    static std::map<std::pair<const TiersPrograms *, int>, std::unique_ptr<PickerDesc>> descs;
    auto &d = descs[{&program, int(which)}];
    if (!d)
        d = std::make_unique<PickerDesc>(makeDesc(program, which));
    return *d;
}

} // namespace

int firstTiersTab(const QString &choice)
{
    // Only the right is trimmed and the case must match: "Prop  " gives 1, while " Prop" or "prop"
    // give 0.
    const QString c = rt::db::trimRight(choice);
    if (c == u"Prop")
        return 1;
    if (c == u"Prod")
        return 2;
    if (c == u"Clie")
        return 3;
    return 0;
}

rt::Task<int> selectThirdParty(rt::Context &ctx, const TiersPrograms &program, TiersPicker which, Cond filter,
                               int request)
{
    // Only the request and the caller's filter vary per call; the description comes from the
    // cache.
    PickerCall call;
    call.request = request;
    call.filter = std::move(filter);
    co_return co_await runPicker(ctx, descOf(program, which), std::move(call), common::form::services());
}

} // namespace common
