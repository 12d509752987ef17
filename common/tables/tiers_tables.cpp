// Third parties, owner links and the register of entries and exits.

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

const TableDecl &TIERS()
{
    // The path Fichiers\Tiers.tps, with its backslash escaped, gives third parties a container of
    // their own. PRODUCTEUR, PROPRIETAIRE and CLIENT are one-character fields, each with its own
    // key, so producers, owners or clients can be walked in key order. KEY_CONTROLE takes NOM,
    // PRENOM, CODEPOSTAL and VILLE together but allows duplicates: a second record with the same
    // four values is still stored, and the key only lets them be looked up together.
    static const TableDecl d =
        TableDecl("TIERS", "TIE", "Tiers", "Fichiers\\Tiers.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("CIVILITE", ft::String(20))
            .field("NOM", ft::String(20))
            .field("PRENOM", ft::String(20))
            .field("AFFIXE", ft::String(50))
            .field("ADRESSE", ft::String(50))
            .field("COMPLEMENT", ft::String(50))
            .field("CODEPOSTAL", ft::String(10))
            .field("VILLE", ft::String(30))
            .field("PAYS", ft::String(20))
            // Latitude and longitude in degrees with six places. Four bytes
            // (one digit before the point) hold no French coordinate: five
            // bytes hold three digits before the point, up to 180 degrees.
            .field("LATITUDE", ft::Decimal(5, 6))
            .field("LONGITUDE", ft::Decimal(5, 6))
            .field("TELEPHONE", ft::String(20))
            .field("FAX", ft::String(20))
            .field("MOBILE", ft::String(20))
            .field("EMAIL", ft::String(255))
            .field("SITEWEB", ft::String(255))
            .field("STATUT", ft::String(20))
            .field("PRODUCTEUR", ft::String(1))
            .field("PROPRIETAIRE", ft::String(1))
            .field("CLIENT", ft::String(1))
            .field("COMPTE", ft::String(7))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_CONTROLE", {"NOM", "PRENOM", "CODEPOSTAL", "VILLE"}, key::Dup | key::Optional)
            .key("KEY_NOM", {"NOM"}, key::Dup | key::Optional)
            .key("KEY_AFFIXE", {"AFFIXE"}, key::Dup | key::Optional)
            .key("KEY_CODEPOSTAL", {"CODEPOSTAL"}, key::Dup | key::Optional)
            .key("KEY_VILLE", {"VILLE"}, key::Dup | key::Optional)
            .key("KEY_PAYS", {"PAYS"}, key::Dup | key::Optional)
            .key("KEY_TELEPHONE", {"TELEPHONE"}, key::Dup | key::Optional)
            .key("KEY_FAX", {"FAX"}, key::Dup | key::Optional)
            .key("KEY_MOBILE", {"MOBILE"}, key::Dup | key::Optional)
            .key("KEY_EMAIL", {"EMAIL"}, key::Dup | key::Optional)
            .key("KEY_SITEWEB", {"SITEWEB"}, key::Dup | key::Optional)
            .key("KEY_PRODUCTEUR", {"PRODUCTEUR"}, key::Dup | key::Optional)
            .key("KEY_PROPRIETAIRE", {"PROPRIETAIRE"}, key::Dup | key::Optional)
            .key("KEY_CLIENT", {"CLIENT"}, key::Dup | key::Optional)
            .key("KEY_COMPTE", {"COMPTE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &TIERS_ALIAS()
{
    // Built from TIERS() inside its own static, so TIERS is declared first. It is a separate
    // object with its own name, its prefix TAL and its label.
    static const TableDecl d = TIERS().alias("TIERS_ALIAS", "TAL", "Tiers_Alias");
    return d;
}

const TableDecl &TIERS_ALIAS_PRODUCTEUR()
{
    // Another alias of TIERS, under the prefix TIP, distinct by address from both TIERS() and
    // TIERS_ALIAS().
    static const TableDecl d = TIERS().alias("TIERS_ALIAS_PRODUCTEUR", "TIP", "Tiers_Alias_Producteur");
    return d;
}

const TableDecl &REPROD_PROP()
{
    // Each row links a dog (IDCHIEN) to a third party (TIERSID, a Long like TIERS.ID).
    // KEY_REPRODUCTEURID is declared on IDCHIEN. KEY_ORDRE lists RANG with a leading minus sign
    // and then IDCHIEN, so rows of equal rank fall in dog-number order. KEY_CONTROLE allows
    // duplicates, so the same dog and third party can be linked by more than one row.
    static const TableDecl d =
        TableDecl("REPROD_PROP", "RPT", "Reprod_Prop", "Fichiers\\Reprod_Prop.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("IDCHIEN", ft::Long)
            .field("TIERSID", ft::Long)
            .field("ACTUEL", ft::String(1))
            .field("RANG", ft::Byte)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_REPRODUCTEURID", {"IDCHIEN"}, key::Dup)
            .key("KEY_TIERSID", {"TIERSID"}, key::Dup)
            .key("KEY_ACTUEL", {"ACTUEL"}, key::Dup | key::Optional)
            .key("KEY_ORDRE", {"-RANG", "IDCHIEN"}, key::Dup | key::Optional)
            .key("KEY_CONTROLE", {"IDCHIEN", "TIERSID"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &REPROD_PROP_ALIAS()
{
    // Alias of REPROD_PROP under the prefix RTA, built after the base declaration.
    static const TableDecl d = REPROD_PROP().alias("REPROD_PROP_ALIAS", "RTA", "Reprod_Prop_Alias");
    return d;
}

const TableDecl &LIVREES()
{
    // COMMENTENTREE and COMMENTSORTIE are two memos kept apart from the fields. KEY_CONTROL is
    // unique over NOM, SEXE, RACE, FICHIERORIGINE and IDENTIFICATION_NUM, so two register lines
    // that agree on all five cannot both be stored under it. KEY_DATEENTREE puts the unique ID
    // after DATEENTREE, so entries of one day come in ID order: IDs 12 and 40 on the same day give
    // 12 first. It also means no two key values are equal, although the key allows duplicates.
    static const TableDecl d =
        TableDecl("LIVREES", "LES", "LivreES", "Fichiers\\LivreES.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("DATEENTREE", ft::Date)
            .field("SEXE", ft::String(1))
            .field("IDCHIEN", ft::Long)
            .field("FICHIERORIGINE", ft::String(1))
            .field("NOM", ft::String(40))
            .field("AFFIXE", ft::String(40))
            .field("IDENTIFICATION_NUM", ft::String(20))
            .field("RACE", ft::String(30))
            .field("COULEUR", ft::String(50))
            .field("POIL", ft::String(20))
            .field("DATENAISSANCE", ft::Date)
            .field("FOURNISSEURID", ft::Long)
            .field("QUALITEFOURNISSEUR", ft::String(30))
            .field("REFDEROGATIONSANITAIRE", ft::String(50))
            .field("DATESORTIE", ft::Date)
            .field("TYPESORTIE", ft::String(1))
            .field("CAUSEDECES", ft::String(255))
            .field("CLIENTID", ft::Long)
            .field("QUALITECLIENT", ft::String(30))
            .memo("COMMENTENTREE", 1000)
            .memo("COMMENTSORTIE", 1000)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_IDCHIEN", {"IDCHIEN"}, key::Dup | key::Optional)
            .key("KEY_CONTROL", {"NOM", "SEXE", "RACE", "FICHIERORIGINE", "IDENTIFICATION_NUM"}, key::Unique | key::Optional)
            .key("KEY_NOM", {"NOM"}, key::Dup)
            .key("KEY_CLIENTID", {"CLIENTID"}, key::Dup | key::Optional)
            .key("KEY_FOURNISSEURID", {"FOURNISSEURID"}, key::Dup | key::Optional)
            .key("KEY_DATEENTREE", {"DATEENTREE", "ID"}, key::Dup | key::Optional)
            .key("KEY_DATESORTIE", {"DATESORTIE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &ES_ALIAS()
{
    // Alias of LIVREES with the prefix ESA, in its own static, so it is an object distinct from
    // LIVREES().
    static const TableDecl d = LIVREES().alias("ES_ALIAS", "ESA", "ES_Alias");
    return d;
}

} // namespace common
