/*
 * Builds the breeding program's relation table and answers the integrity engine's questions about
 * any RelationSet: which rules a parent view has, which base tables a delete or update transaction
 * covers, which child views it touches, and which field a snapshot keeps. Rules are found by
 * linear scans of `relations`, so the vector's order is the order rules of one parent come back
 * in. deleteReach and updateReach walk rules recursively, with addOnce keeping each declaration
 * once and dropping views of the other program's data whose container file is missing.
 * programRelations answers the set installed by setProgramRelations, or the breeding set, which is
 * built once on first use.
 */
#include "common/integrity/relations.h"

#include "common/tables/declarations.h"

#include "runtime/paths.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <set>

namespace common {

using rt::db::TableDecl;

// Returns the first relation carrying `number`; when none does, it returns nullptr, which
// deleteReach skips without complaint.
const Relation *RelationSet::find(int number) const
{
    for (const Relation &r : relations)
        if (r.number == number)
            return &r;
    return nullptr;
}

// Every relation of the parent whatever its onDelete, in vector order: for REPRODUCTEURS that is 1
// to 7, then 32, 33 and 34.
std::vector<const Relation *> RelationSet::deleteRules(const QString &parent) const
{
    std::vector<const Relation *> out;
    for (const Relation &r : relations)
        if (r.parent == parent)
            out.push_back(&r);
    return out;
}

// Drops the rules with OnChange::None: SAILLIES, whose only rule 12 has uN, has no update rules,
// and CHALEURS keeps 8 to 11 but not 31.
std::vector<const Relation *> RelationSet::updateRules(const QString &parent) const
{
    std::vector<const Relation *> out;
    for (const Relation &r : relations)
        if (r.parent == parent && r.onChange != OnChange::None)
            out.push_back(&r);
    return out;
}

// The declaration of the label's base label, falling back to the label's own declaration when
// baseLabel names nothing declared; null only when the label itself is undeclared.
const TableDecl *RelationSet::base(const QString &label) const
{
    const TableDecl *d = declaration(label);
    if (!d)
        return nullptr;
    const TableDecl *b = declaration(d->baseLabel());
    return b ? b : d;
}

// True only when the set has a readOnlyWhenPresent test, that test claims the label, and the
// container resolved from the declaration's disk name does not exist on disk.
bool RelationSet::absent(const TableDecl *decl) const
{
    if (!decl || !readOnlyWhenPresent || !readOnlyWhenPresent(decl->label()))
        return false;
    return !QFileInfo::exists(rt::paths::resolve(rt::paths::splitDiskName(decl->diskName()).container));
}

// The override in displayNames first, then the declaration's message name, then the bare label.
QString RelationSet::displayName(const QString &label) const
{
    const auto it = displayNames.find(label);
    if (it != displayNames.end())
        return it->second;
    const TableDecl *d = declaration(label);
    return d ? d->messageName() : label;
}

namespace {
// Skips undeclared children (null), absent views and pointers already listed, so aliases that
// share one base table add it once.
void addOnce(const RelationSet &set, std::vector<const TableDecl *> &list, const TableDecl *d)
{
    if (d && !set.absent(d) && std::find(list.begin(), list.end(), d) == list.end())
        list.push_back(d);
}

// Delete: the children of the rules and, below a cascade, the children of
// its nested rules; a restrict or clear rule adds its child alone.
void deleteReach(const RelationSet &set, const Relation &r, bool bases, std::vector<const TableDecl *> &out,
                 std::set<int> &seen)
{
    // Marks each relation number once, so a rule reached again through several nested lists is
    // walked only once.
    if (!seen.insert(r.number).second)
        return;
    // Transactions need base tables; the view lists keep the alias itself.
    addOnce(set, out, bases ? set.base(r.child) : set.declaration(r.child));
    // Only a cascade deletes the child, so only then can the child's nested rules run: rule 6
    // (SOINS, cascade, nested 14) adds MEDOCPRECRIPTION, while rule 1 (CHALEURS, restrict) adds
    // CHALEURS alone.
    if (r.onDelete == OnDelete::Cascade)
        for (int n : r.nested)
            if (const Relation *nr = set.find(n))
                deleteReach(set, *nr, bases, out, seen);
}

// Update: the children of the rules and, below a cascade, what the child's
// own key-change rules reach, to any depth.
void updateReach(const RelationSet &set, const QString &parent, bool bases, bool deep,
                 std::vector<const TableDecl *> &out, std::set<QString> &seen)
{
    // Marks each parent label once; a key change follows the child's own update rules, not the
    // nested lists.
    if (!seen.insert(parent).second)
        return;
    for (const Relation *r : set.updateRules(parent)) {
        addOnce(set, out, bases ? set.base(r->child) : set.declaration(r->child));
        // With `deep`, REPRODUCTEURS reaches CHALEURS by rule 1, then CHIOTS, MISESBAS,
        // PROGESTERONE and SAILLIES by 8 to 11, then CHIOTS_POIDS and ACOMPTES by 13 and 30;
        // SAILLIES stops there, having no update rules.
        if (deep && r->onChange == OnChange::Cascade)
            updateReach(set, r->child, bases, deep, out, seen);
    }
}
} // namespace

std::vector<const TableDecl *> RelationSet::deleteTransaction(const QString &label) const
{
    // The label's own base table heads the list; children follow in rule order.
    std::vector<const TableDecl *> out{base(label)};
    std::set<int> seen;
    for (const Relation *r : deleteRules(label))
        deleteReach(*this, *r, true, out, seen);
    return out;
}

// Starts empty: the label being deleted is not one of its own child views.
std::vector<const TableDecl *> RelationSet::deleteViews(const QString &label) const
{
    std::vector<const TableDecl *> out;
    std::set<int> seen;
    for (const Relation *r : deleteRules(label))
        deleteReach(*this, *r, false, out, seen);
    return out;
}

std::vector<const TableDecl *> RelationSet::updateTransaction(const QString &label) const
{
    std::vector<const TableDecl *> out{base(label)};
    std::set<QString> seen;
    updateReach(*this, label, true, true, out, seen);
    return out;
}

std::vector<const TableDecl *> RelationSet::updateViews(const QString &label) const
{
    std::vector<const TableDecl *> out;
    std::set<QString> seen;
    // Not deep: only the direct children of the label's update rules.
    updateReach(*this, label, false, false, out, seen);
    return out;
}

// Returns from the first update rule; in the breeding set every update rule of one parent uses the
// same parent field (ID, NOM or LIBELLE), so the first stands for all. Labels with no update rule
// fall back to extraSnapshots, else an empty string.
QString RelationSet::snapshotField(const QString &label) const
{
    for (const Relation *r : updateRules(label))
        return r->parentField;
    const auto it = extraSnapshots.find(label);
    return it == extraSnapshots.end() ? QString() : it->second;
}

bool RelationSet::has(const std::vector<QString> &labels, const QString &label) const
{
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

const std::vector<ThirdPartyChild> &thirdPartyChildren()
{
    // Filled once, on the first call, by the immediately invoked lambda.
    static const std::vector<ThirdPartyChild> children = [] {
        std::vector<ThirdPartyChild> c;
        const auto child = [&](const char *label, const char *field, const char *key, const char *name) {
            c.push_back({QString::fromLatin1(label), QString::fromLatin1(field), QString::fromLatin1(key),
                         QString::fromLatin1(name)});
        };
        // The first that names the third party is the one the user reads:
        // a deposit, a puppy sold, an invoice, an owner link.
        child("ACOMPTES", "ID_CLIENT", "KEY_ID_CLIENT", "Acomptes");
        // A table naming third parties in several fields has one row per field: CHIOTS names a
        // client, a reservation and a producer.
        child("CHIOTS", "ID_CLIENT", "KEY_ID_CLIENT", "Chiots");
        child("CHIOTS", "ID_RESERVATION", "KEY_ID_RESERVATION", "Chiots");
        child("CHIOTS", "ID_PRODUCTEUR", "KEY_ID_PRODUCTEUR", "Chiots");
        child("FACTURES", "NUM_CLI_FACT", "K_NCLI_FACT", "Factures");
        child("REPROD_PROP", "TIERSID", "KEY_TIERSID", "Reprod_Prop");
        child("LIVREES", "CLIENTID", "KEY_CLIENTID", "LivreES");
        child("LIVREES", "FOURNISSEURID", "KEY_FOURNISSEURID", "LivreES");
        child("REPRODUCTEURS", "PRODUCTEURID", "KEY_PRODUCTEUR", "Reproducteurs");
        child("REGLEMENTS", "NCLIENT", "KEYNCLIENT", "Reglements");
        return c;
    }();
    return children;
}

const std::vector<QString> &thirdPartyViews()
{
    static const std::vector<QString> views = {QStringLiteral("TIERS"), QStringLiteral("TIERS_ALIAS"),
                                               QStringLiteral("TIERS_ALIAS_PRODUCTEUR")};
    return views;
}

int addThirdPartyRules(RelationSet &set, int first, const std::vector<ThirdPartyChild> &children)
{
    // Views outer, children inner: with first = 35 and the ten default children, TIERS gets 35 to
    // 44, TIERS_ALIAS 45 to 54, TIERS_ALIAS_PRODUCTEUR 55 to 64, and 65 is returned. Each rule
    // links ID to the child's field, with no condition and no nested rules.
    for (const QString &view : thirdPartyViews())
        for (const ThirdPartyChild &c : children)
            set.relations.push_back(Relation{first++, view, c.child, QStringLiteral("ID"), c.field, c.key, {}, {},
                                             OnDelete::Restrict, OnChange::Cascade, c.messageName, {}});
    return first;
}

Relation puppyDepositRelation(int number)
{
    return Relation{number, QStringLiteral("CHIOTS"), QStringLiteral("ACOMPTES"), QStringLiteral("ID"),
                    QStringLiteral("ID_CHIEN"), QStringLiteral("K_ID_CHIEN"), {}, {}, OnDelete::Restrict,
                    OnChange::Cascade, QStringLiteral("Acomptes"), {}};
}

namespace {

// Short names so each rel() row below fits on one line.
constexpr OnDelete dR = OnDelete::Restrict, dC = OnDelete::Cascade, dX = OnDelete::Clear;
constexpr OnChange uC = OnChange::Cascade, uR = OnChange::Restrict, uN = OnChange::None;

RelationSet makeElevage()
{
    RelationSet s;
    // Every row built here has no condition; `nested` defaults to none.
    auto rel = [&](int n, const char *parent, const char *child, const char *pf, const char *cf, const char *key,
                   OnDelete d, OnChange u, const char *name, std::vector<int> nested = {}) {
        s.relations.push_back(Relation{n, QString::fromLatin1(parent), QString::fromLatin1(child),
                                       QString::fromLatin1(pf), QString::fromLatin1(cf), QString::fromLatin1(key),
                                       {}, {}, d, u, QString::fromLatin1(name), std::move(nested)});
    };
    rel(1, "REPRODUCTEURS", "CHALEURS", "ID", "IDCHIEN", "KEY_IDCHIEN", dR, uC, "Chaleurs");
    rel(2, "REPRODUCTEURS", "EXPOSITIONS", "ID", "IDCHIEN", "KEY_IDCHIEN", dC, uC, "Expositions");
    rel(3, "REPRODUCTEURS", "EXPOSITIONS_ALIAS", "ID", "IDCHIEN", "KEY_IDCHIEN", dC, uC, "Expositions_Alias");
    rel(4, "REPRODUCTEURS", "PROGESTERONE", "ID", "IDCHIENNE", "KEY_IDCHIENNE", dR, uC, "Progesterone");
    rel(5, "REPRODUCTEURS", "REPROD_PROP", "ID", "IDCHIEN", "KEY_REPRODUCTEURID", dC, uC, "Reprod_Prop");
    rel(6, "REPRODUCTEURS", "SOINS", "ID", "IDCHIEN", "KEY_IDCHIEN", dC, uC, "Soins", {14});
    // Only the care records of breeding animals: a puppy with the same
    // number keeps its own.
    s.relations.back().conditionField = QStringLiteral("FICHIERORIGINE");
    // Sets the condition on the row just pushed, so these two lines must stay directly after
    // rel(6).
    s.relations.back().conditionValue = QStringLiteral("R");
    rel(7, "REPRODUCTEURS", "TRAVAILCONCOURS", "ID", "IDCHIEN", "KEY_IDCHIEN", dC, uC, "TravailConcours");
    rel(8, "CHALEURS", "CHIOTS", "ID", "IDCHALEURS", "KEY_IDCHALEURS", dR, uC, "Chiots");
    rel(9, "CHALEURS", "MISESBAS", "ID", "IDCHALEURS", "KEY_IDCHALEURS", dR, uC, "MisesBas");
    rel(10, "CHALEURS", "PROGESTERONE", "ID", "IDCHALEUR", "KEY_IDCHALEUR", dC, uC, "Progesterone");
    rel(11, "CHALEURS", "SAILLIES", "ID", "IDCHALEURS", "KEY_IDCHALEURS", dC, uC, "Saillies", {12});
    rel(12, "SAILLIES", "TEMPERATURE", "ID", "IDSAILLIES", "KEY_SAILLIES", dC, uN, "Temperature");
    rel(13, "CHIOTS", "CHIOTS_POIDS", "ID", "IDCHIOT", "KEY_IDCHIOT", dC, uC, "Chiots_Poids");
    rel(14, "SOINS", "MEDOCPRECRIPTION", "ID", "IDSOIN", "KEYIDSOIN", dR, uC, "MedocPrecription");
    rel(15, "MEDICAMENTS", "MEDOCPRECRIPTION", "NOM", "NOM", "KEYNOM", dR, uC, "MedocPrecription");
    rel(16, "MEDICAMENTS", "SOINS", "NOM", "MEDICAMENT", "KEY_MEDICAMENT", dR, uC, "Soins");
    rel(17, "MEDICAMENTS", "SOINS_ALIAS_2", "NOM", "MEDICAMENT", "KEY_MEDICAMENT", dX, uC, "Soins_Alias_2");
    rel(18, "RACES", "CHIOTS", "LIBELLE", "RACE", "KEY_RACE", dR, uC, "Chiots");
    rel(19, "RACES", "REPRODUCTEURS", "LIBELLE", "RACE", "KEY_RACE", dR, uR, "Reproducteurs");
    rel(20, "EXPOS_CLASSES", "EXPOSITIONS", "LIBELLE", "CLASSE", "KEY_CLASSE", dR, uC, "Expositions");
    // Rows 1 to 20 are the data's own relation table, numbered as it is.
    // Below them, the links to a breeding animal that its delete must not
    // leave pointing at nothing: the puppies' sire and dam, the matings'
    // stud. They are cleared in the delete's transaction, after the rules
    // above have let it through.
    rel(32, "REPRODUCTEURS", "CHIOTS", "ID", "ID_PERE", "KEY_ID_PERE", dX, uC, "Chiots");
    rel(33, "REPRODUCTEURS", "CHIOTS", "ID", "ID_MERE", "KEY_ID_MERE", dX, uC, "Chiots");
    rel(34, "REPRODUCTEURS", "SAILLIES", "ID", "IDMALEREPRODUCTEUR", "KEY_IDREPRODUCTEUR", dX, uC, "Saillies");
    // A heat's temperature readings go with it (those naming a mating go
    // with the mating too).
    rel(31, "CHALEURS", "TEMPERATURE", "ID", "IDCHALEURS", "KEY_IDCHALEURS", dC, uN, "Temperature");
    // The returned next number is not needed here; 30 and 31 sit below 35 and cannot clash.
    addThirdPartyRules(s, 35);
    // Pushed after the third-party rules but numbered 30: find goes by number, while CHIOTS's
    // delete rules come back as 13 then 30.
    s.relations.push_back(puppyDepositRelation(30));

    // The invoicing data (invoices, deposits, payments) are read when the
    // invoicing program made them, never created here.
    s.declaration = [](const QString &label) {
        // Breeding declarations first; invoicing declarations answer the labels the breeding
        // program lacks.
        const TableDecl *d = declarationElevage(label);
        return d ? d : declarationGestion(label);
    };
    // Any label the breeding declarations do not know is read-only here and may be absent.
    s.readOnlyWhenPresent = [](const QString &label) { return declarationElevage(label) == nullptr; };
    const auto list = [](std::initializer_list<const char *> l) {
        std::vector<QString> v;
        for (const char *x : l)
            v.push_back(QString::fromLatin1(x));
        return v;
    };
    s.deleteLabels = list({"AFFIXES", "ALIMENTATION", "CHALEURS", "CHIOTS", "CHIOTS_POIDS", "COMMUNES",
                           "COULEURS", "EXPOSITIONS", "EXPOS_CLASSES", "EXPOS_QUALIFICATIFS", "EXPOS_TITRES",
                           "FICHIER_LIBRE_6", "FICHIER_LIBRE_7", "FICHIER_LIBRE_8", "FICHIER_LIBRE_9",
                           "FICHIER_LIBRE_10", "MEDICAMENTS", "MEDOCPRECRIPTION", "MISESBAS", "NEWS", "POILS",
                           "PROGESTERONE", "RACES", "REPRODUCTEURS", "REPROD_PROP", "REPROD_PROP_ALIAS",
                           "SAILLIES", "SOIGNANTS", "SOINS", "TEMPERATURE", "TIERS", "TIERS_ALIAS",
                           "TIERS_ALIAS_PRODUCTEUR", "TRAVAILCATEGORIE", "TRAVAILCONCOURS",
                           "TRAVAILQUALIFICATIFS", "TRAVAILTITRES", "TRAVAILTYPE", "TYPESOINS", "TYPEVACCINS"});
    // The update labels are the delete labels plus LIVREES and PROPRIETAIRES.
    s.updateLabels = s.deleteLabels;
    s.updateLabels.push_back(QStringLiteral("LIVREES"));
    s.updateLabels.push_back(QStringLiteral("PROPRIETAIRES"));
    s.snapLabels = list({"REPRODUCTEURS", "CHALEURS", "CHIOTS", "SOINS", "MEDICAMENTS", "RACES", "EXPOS_CLASSES",
                         "TIERS", "TIERS_ALIAS", "TIERS_ALIAS_PRODUCTEUR", "REPROD_ALIAS_PERE", "REPROD_ALIAS_MERE",
                         "ALIMENTATION", "CHIOTS_POIDS", "COMMUNES", "ES_ALIAS", "EXPOSITIONS",
                         "EXPOSITIONS_ALIAS", "LIVREES", "MEDOCPRECRIPTION", "MISESBAS", "NEWS", "PROGESTERONE",
                         "PROPRIETAIRES", "REPROD_PROP", "REPROD_PROP_ALIAS", "SAILLIES", "SOINS_ALIAS_2",
                         "TEMPERATURE", "TRAVAILCONCOURS"});
    // The sire and dam aliases are parents of no rule, so their ID is kept only through this map.
    s.extraSnapshots = {{QStringLiteral("REPROD_ALIAS_PERE"), QStringLiteral("ID")},
                        {QStringLiteral("REPROD_ALIAS_MERE"), QStringLiteral("ID")}};
    return s;
}

std::atomic<const RelationSet *> &programSet()
{
    // Atomic so a store at start and loads elsewhere do not race; nullptr means no set installed.
    // Only the pointer is stored, so the installed set must outlive its use.
    static std::atomic<const RelationSet *> p{nullptr};
    return p;
}

} // namespace

const RelationSet &relationsElevage()
{
    // Built once, on the first call.
    static const RelationSet s = makeElevage();
    return s;
}

const RelationSet &programRelations()
{
    const RelationSet *p = programSet().load();
    // Falls back to the breeding set until a program installs its own.
    return p ? *p : relationsElevage();
}

// Passing nullptr goes back to the breeding set.
void setProgramRelations(const RelationSet *set) { programSet().store(set); }

} // namespace common
