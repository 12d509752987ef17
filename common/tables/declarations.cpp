// The list of the breeding declarations, lookups by label, the keys' labels
// as the messages spell them, and the invoicing program's view.
#include "common/tables/declarations.h"

#include "common/tables/conventions.h"
#include "common/tables/codes_tva.h"

#include <QHash>

namespace common {

using rt::db::TableDecl;

const std::vector<const TableDecl *> &declarationsElevage()
{
    // Built once on first call; each entry points at the declaration its accessor keeps, and
    // tablesElevage and the label lookup both follow this order.
    static const std::vector<const TableDecl *> all{
        &PROPRIETAIRES(),
        &REPRODUCTEURS(),
        &REPROD_ALIAS_PERE(),
        &REPROD_ALIAS_MERE(),
        &REPROD_ALIAS2(),
        &REPROD_ALIAS3(),
        &REPROD_ALIAS_PEDIGREE(),
        &REPROD_ALIAS_ASCENDANTS(),
        &CHALEURS(),
        &CHALEURS_ALIAS(),
        &CHALEURS_ALIAS_SAILLIES(),
        &SAILLIES(),
        &MISESBAS(),
        &MISESBAS_ALIAS(),
        &PROGESTERONE(),
        &ALIAS_PROGESTERONE(),
        &TEMPERATURE(),
        &TEMPERATURE_ALIAS(),
        &DESCENDANCE(),
        &CHIOTS(),
        &CHIOTS_ALIAS(),
        &CHIOTS_ALIAS2(),
        &CHIOTS_ALIAS3(),
        &CHIOTS_POIDS(),
        &CHIOTS_POIDS_ALIAS(),
        &SOINS(),
        &SOINS_ALIAS(),
        &SOINS_ALIAS_2(),
        &MEDICAMENTS(),
        &MEDOCPRECRIPTION(),
        &TYPESOINS(),
        &TYPEVACCINS(),
        &SOIGNANTS(),
        &ALIMENTATION(),
        &ALIM_MARQUE(),
        &TIERS(),
        &TIERS_ALIAS(),
        &TIERS_ALIAS_PRODUCTEUR(),
        &REPROD_PROP(),
        &REPROD_PROP_ALIAS(),
        &LIVREES(),
        &ES_ALIAS(),
        &EXPOSITIONS(),
        &EXPOSITIONS_ALIAS(),
        &EXPOS_CLASSES(),
        &EXPOS_QUALIFICATIFS(),
        &EXPOS_TITRES(),
        &TRAVAILCONCOURS(),
        &TRAVAILCONCOURS_ALIAS(),
        &TRAVAILTYPE(),
        &TRAVAILCATEGORIE(),
        &TRAVAILQUALIFICATIFS(),
        &TRAVAILTITRES(),
        &RACES(),
        &COULEURS(),
        &POILS(),
        &AFFIXES(),
        &COMMUNES(),
        &FICHIER_LIBRE_6(),
        &FICHIER_LIBRE_7(),
        &FICHIER_LIBRE_8(),
        &FICHIER_LIBRE_9(),
        &FICHIER_LIBRE_10(),
        &NEWS(),
        &AGENDA(),
        &BASEWINSISCAT(),
        &BASEWINSIS_ALIAS(),
        &TABLEAU_ID_SZ(),
    };
    return all;
}

std::vector<const TableDecl *> tablesElevage()
{
    std::vector<const TableDecl *> tables;
    // An alias carries its table's base label under a label of its own, so only the tables
    // themselves pass this test.
    for (const TableDecl *d : declarationsElevage())
        if (d->baseLabel() == d->label())
            tables.push_back(d);
    return tables;
}

const std::vector<const TableDecl *> &declarationsGestion()
{
    static const std::vector<const TableDecl *> all{
        &FACTURES(),       &LIGNESFACTURES(),       &LIGNESFACTURES_ALIAS(), &REGLEMENTS(),
        &ACOMPTES(),       &LIVRAISONS(),           &BUT(),                  &FISCALITE(),
        &CODESTVA(),       &CODESTVA_ALIAS(),       &PLANCOMPTABLE(),        &PLANCOMPTABLE1_ALIAS(),
        &PLANCOMPTABLE2_ALIAS(), &PLANCOMPTABLE3_ALIAS(), &PLANCOMPTABLE4_ALIAS(), &PLANCOMPTABLEMODELE(),
        &JOURNAUX(),       &EXERCICESCOMPTABLES(),  &EXERCICE_ALIAS(),       &POSTESANALYTIQUE(),
        &MODEREGLEMENT(),  &LIGNESCOMPTABILITE(),   &LIGNECOMPTABILITE_ALIAS(), &LIGNECOMPTABILITE_ALIAS_2(),
        &LIGNESCOMPTA(),   &LIGNESCOMPTA_ALIAS(),   &DEPLACEMENTS(),         &BALANCE(),
        &BALANCE_ALIAS(),  &TAMPON1(),              &TAMPON2(),              &TAMPON3(),
        &TAMPON4(),
    };
    return all;
}

std::vector<const TableDecl *> tablesGestion()
{
    std::vector<const TableDecl *> tables;
    for (const TableDecl *d : declarationsGestion())
        if (d->baseLabel() == d->label())
            tables.push_back(d);
    return tables;
}

const TableDecl *declarationGestion(const QString &label)
{
    // Filled once from the list; QHash::insert replaces, so a repeated label would resolve to its
    // later declaration.
    static const QHash<QString, const TableDecl *> byLabel = [] {
        QHash<QString, const TableDecl *> h;
        for (const TableDecl *d : declarationsGestion())
            h.insert(d->label(), d);
        return h;
    }();
    // The query is upper-cased but stored labels are inserted as they are, so a declaration
    // matches only if its label is upper case; an unknown label gives nullptr.
    return byLabel.value(label.toUpper(), nullptr);
}

const TableDecl *declarationElevage(const QString &label)
{
    // Same one-time index as declarationGestion, over the breeding list.
    static const QHash<QString, const TableDecl *> byLabel = [] {
        QHash<QString, const TableDecl *> h;
        for (const TableDecl *d : declarationsElevage())
            h.insert(d->label(), d);
        return h;
    }();
    return byLabel.value(label.toUpper(), nullptr);
}

namespace {

// How the programs spell a key's name in their messages: "KEY" becomes "Key",
// every other word of the name takes a capital and lower case letters, "ID"
// and "K" stay as they are ("KEY_NOM_AFFIXE" gives "Key_Nom_Affixe",
// "KEYLIBELLE" "KeyLibelle", "K_INSEE" "K_Insee").
QString spelledByRule(const QString &name)
{
    // Keeps the first character as it is and lowers the rest, so "AFFIXE" gives "Affixe"; an empty
    // piece, as from a double underscore, stays empty.
    auto word = [](const QString &w) {
        if (w == u"ID" || w == u"K")
            return w;
        return w.left(1) + w.mid(1).toLower();
    };
    QStringList out;
    for (const QString &w : name.split(u'_')) {
        // A word that starts with KEY keeps "Key" and spells its remainder as a word: "KEYLIBELLE"
        // gives "KeyLibelle", a bare "KEY" gives "Key".
        if (w.startsWith(u"KEY"))
            out << QStringLiteral("Key") + (w.size() > 3 ? word(w.mid(3)) : QString());
        else
            out << word(w);
    }
    return out.join(u'_');
}

// The spellings the messages give that the rule does not.
QString spelledKeyName(const QString &baseLabel, const QString &keyName)
{
    struct Spelling {
        const char *table, *key, *spelled;
    };
    // Looked up by base label, so an alias's keys take the same spellings as its table's; table
    // and key names compare exactly, case included.
    static const Spelling exceptions[] = {
        {"REPRODUCTEURS", "KEY_ID", "Key_Id"},
        {"REPRODUCTEURS", "KEY_IDENTIFICATIONNUM", "Key_IdentificationNum"},
        {"REPRODUCTEURS", "KEY_LOF", "Key_LOF"},
        {"REPRODUCTEURS", "KEY_IDENTADN", "Key_IdentADN"},
        {"REPRODUCTEURS", "KEY_IDENTPO", "Key_IdentPO"},
        {"REPRODUCTEURS", "KEY_CARNETTRAVAIL", "Key_CarnetTravail"},
        {"REPRODUCTEURS", "KEY_LICENCETRAVAIL", "Key_LicenceTravail"},
        {"EXPOS_CLASSES", "KEY_ABV", "Key_ABV"},
        {"JOURNAUX", "KEY_CODEJOURNAL", "Key_CodeJournal"},
        {"JOURNAUX", "KEY_COMPTERATTACHE", "Key_CompteRattache"},
    };
    for (const Spelling &s : exceptions)
        if (baseLabel == QLatin1String(s.table) && keyName == QLatin1String(s.key))
            return QString::fromLatin1(s.spelled);
    return spelledByRule(keyName);
}

} // namespace

QString libelleCle(const TableDecl &decl, int keyIndex)
{
    // Any index outside the key list, negative included, gives an empty label.
    if (keyIndex < 0 || keyIndex >= int(decl.keys().size()))
        return {};
    // The prefix is the declaration's own, an alias's included, while the spelling follows the
    // base table: "REP:" plus "Key_LOF".
    return decl.prefix() + u':'
        + spelledKeyName(decl.baseLabel(), decl.keys()[size_t(keyIndex)].name);
}

QString libelleCle(const TableDecl &decl, const QString &keyName)
{
    // Delegates by index, so an index keyIndex returns outside the key list gives an empty label.
    return libelleCle(decl, decl.keyIndex(keyName));
}

qint64 idMaximal(const TableDecl &decl)
{
    // Checked first: a table without an ID field gives 0 even when it is the breeding animals or
    // the VAT codes.
    const int id = decl.fieldIndex(QStringLiteral("ID"));
    if (id < 0)
        return 0;
    // Compared on the base label, so every alias of the breeding animals shares the limit 499999.
    if (decl.baseLabel() == REPRODUCTEURS().label())
        return ID_REPRODUCTEUR_MAX;
    if (decl.baseLabel() == CODESTVA().label())
        return CodesTva::kNombre; // the five VAT slots of the invoices
    // Otherwise the limit of the field's type, such as 65535 for a 16-bit id.
    return decl.fields()[size_t(id)].type.maxValue();
}

QString messageIdMaximal(const TableDecl &decl)
{
    if (decl.baseLabel() == REPRODUCTEURS().label())
        return messageLimiteIdReproducteur();
    // A fixed text for the VAT codes rather than the general message.
    if (decl.baseLabel() == CODESTVA().label())
        return QString::fromUtf8("La limite de 5 taux est atteint!");
    // The general message names the table as messages give it and the same limit idMaximal
    // returns.
    return messageLimiteId(decl.messageName(), idMaximal(decl));
}

const TableDecl &COULEURS_FACTURATION()
{
    // A static alias of COULEURS, built on first call, that keeps the label COULEURS and takes the
    // prefix COU, so invoicing code names its fields COU:...
    static const TableDecl d = COULEURS().alias("COULEURS", "COU", "Couleurs");
    return d;
}

const TableDecl *declarationFacturation(const QString &label)
{
    // Upper-cased once, so every comparison below is against upper-case names.
    const QString l = label.toUpper();
    // COULEURS is answered with the COU view rather than the breeding declaration, and
    // REPRODUCTEURS_ALIAS, which neither list holds, is returned directly.
    if (l == u"COULEURS")
        return &COULEURS_FACTURATION();
    if (l == u"REPRODUCTEURS_ALIAS")
        return &REPRODUCTEURS_ALIAS();
    if (const TableDecl *own = declarationGestion(l))
        return own;
    // The breeding declarations the invoicing program takes unchanged; a breeding label outside
    // this list, such as CHIOTS_ALIAS, gives nullptr.
    static const char *const shared[] = {
        "PROPRIETAIRES", "TIERS", "TIERS_ALIAS", "TIERS_ALIAS_PRODUCTEUR", "REPROD_PROP",
        "LIVREES", "REPRODUCTEURS", "REPROD_ALIAS_PERE", "REPROD_ALIAS_MERE", "CHIOTS", "CHALEURS", "SOINS", "TYPEVACCINS", "RACES", "POILS",
        "AFFIXES", "COMMUNES",
    };
    // Entries must be upper case to match the upper-cased label.
    for (const char *s : shared)
        if (l == QLatin1String(s))
            return declarationElevage(l);
    return nullptr;
}

} // namespace common
