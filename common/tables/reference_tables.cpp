// Show and trial results and the code tables the forms offer as choices.

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

namespace {
// Most code tables are one shape: a protected table holding a label and one
// key on it.
TableDecl tableLibelle(const QString &label, const char *prefix, const QString &messageName,
                       const QString &diskName, int size, const char *keyName, unsigned flags)
{
    // Returns the declaration by value, and each caller keeps its copy in its own static. size
    // sets the width of LIBELLE, the only field, and flags sets the only key over it.
    return TableDecl(label, prefix, messageName, diskName)
        .owner()
        .field("LIBELLE", ft::String(size))
        .key(keyName, {"LIBELLE"}, flags);
}
} // namespace

const TableDecl &EXPOSITIONS()
{
    // Show results per dog. KEY_DATE takes DATE and then ID, so shows on the same day keep ID
    // order. KEY_ID, KEY_DATE and KEY_CLASSE carry no key::Optional, while every key of
    // TRAVAILCONCOURS does.
    static const TableDecl d =
        TableDecl("EXPOSITIONS", "EXP", "Expositions", "Fichiers\\Expos.tps\\!Expositions.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("IDCHIEN", ft::Long)
            .field("DATE", ft::Date)
            .field("LIEU", ft::String(50))
            .field("TYPE", ft::String(30))
            .field("JUGE", ft::String(30))
            .field("CLASSE", ft::String(30))
            .field("CLASSEMENT", ft::CString(4)) // three digits and the end byte
            .field("QUALIFICATIF", ft::String(30))
            .field("TITRE", ft::String(30))
            .field("BESTTITRE", ft::String(1))
            .field("PHOTO", ft::String(255))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_IDCHIEN", {"IDCHIEN"}, key::Dup | key::Optional)
            .key("KEY_DATE", {"DATE", "ID"}, key::Dup)
            .key("KEY_LIEU", {"LIEU"}, key::Dup | key::Optional)
            .key("KEY_IDCHIEN_DATE", {"IDCHIEN", "-DATE"}, key::Dup | key::Optional)
            .key("KEY_JUGE", {"JUGE"}, key::Dup | key::Optional)
            .key("KEY_CLASSE", {"CLASSE"}, key::Dup)
            .key("KEY_BESTTITRE", {"BESTTITRE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &EXPOSITIONS_ALIAS()
{
    // A second declaration of the shows under its own name, prefix and message name; the call
    // builds EXPOSITIONS first.
    static const TableDecl d = EXPOSITIONS().alias("EXPOSITIONS_ALIAS", "EXA", "Expositions_Alias");
    return d;
}

const TableDecl &EXPOS_CLASSES()
{
    // Show classes. LIBELLE and ABV are both unique, and of the three keys only KEY_LIBELLE lacks
    // key::Optional.
    static const TableDecl d =
        TableDecl("EXPOS_CLASSES", "CLS", "Expos_Classes", "Fichiers\\Expos.tps\\!ClassesE.tps")
            .owner()
            .field("ID", ft::Long)
            .field("LIBELLE", ft::String(30))
            .field("AGE", ft::String(20))
            .field("ABV", ft::String(5))
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique)
            .key("KEY_ABV", {"ABV"}, key::Unique | key::Optional);
    return d;
}

const TableDecl &EXPOS_QUALIFICATIFS()
{
    // Qualifiers are 30 characters wide, the width of EXP:QUALIFICATIF; EXPOS_TITRES below matches
    // EXP:TITRE in the same way.
    static const TableDecl d = tableLibelle("EXPOS_QUALIFICATIFS", "QUA", "Expos_Qualificatifs", "Fichiers\\Expos.tps\\!Qualificatifs.tps", 30, "KEYLIBELLE", key::Unique | key::Optional);
    return d;
}

const TableDecl &EXPOS_TITRES()
{
    static const TableDecl d = tableLibelle("EXPOS_TITRES", "EXT", "Expos_Titres", "Fichiers\\Expos.tps\\!ExposTitres.tps", 30, "KEYLIBELLE", key::Unique | key::Optional);
    return d;
}

const TableDecl &TRAVAILCONCOURS()
{
    // Working trials per dog, laid out like the shows but with CATEGORIE and RESULTATS where the
    // shows have CLASSE, and with TYPE at 20 characters against 30 there.
    static const TableDecl d =
        TableDecl("TRAVAILCONCOURS", "TCN", "TravailConcours", "Fichiers\\Travail.tps\\!Concours.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("IDCHIEN", ft::Long)
            .field("DATE", ft::Date)
            .field("LIEU", ft::String(50))
            .field("TYPE", ft::String(20))
            .field("CATEGORIE", ft::String(20))
            .field("JUGE", ft::String(30))
            .field("RESULTATS", ft::String(20))
            .field("CLASSEMENT", ft::CString(4)) // three digits and the end byte
            .field("QUALIFICATIF", ft::String(30))
            .field("TITRE", ft::String(30))
            .field("BESTTITRE", ft::String(1))
            .field("PHOTO", ft::String(255))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_IDCHIEN", {"IDCHIEN"}, key::Dup | key::Optional)
            .key("KEY_DATE", {"DATE", "ID"}, key::Dup | key::Optional)
            .key("KEY_IDCHIEN_DATE", {"IDCHIEN", "-DATE"}, key::Dup | key::Optional)
            .key("KEY_LIEU", {"LIEU"}, key::Dup | key::Optional)
            .key("KEY_TYPE", {"TYPE"}, key::Dup | key::Optional)
            .key("KEY_JUGE", {"JUGE"}, key::Dup | key::Optional)
            .key("KEY_TITRE", {"TITRE"}, key::Dup | key::Optional)
            .key("KEY_BEST_TITRE", {"BESTTITRE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &TRAVAILCONCOURS_ALIAS()
{
    // The call builds TRAVAILCONCOURS before this second declaration copies it under prefix TCA.
    static const TableDecl d = TRAVAILCONCOURS().alias("TRAVAILCONCOURS_ALIAS", "TCA", "TravailConcours_Alias");
    return d;
}

const TableDecl &TRAVAILTYPE()
{
    // 20 characters, the width of TCN:TYPE. TRAVAILCATEGORIE matches TCN:CATEGORIE in the same
    // way, and TRAVAILTITRES matches TCN:TITRE at 30.
    static const TableDecl d = tableLibelle("TRAVAILTYPE", "TCT", "TravailType", "Fichiers\\Travail.tps\\!TravType.tps", 20, "KEY_LIBELLE", key::Unique | key::Optional);
    return d;
}

const TableDecl &TRAVAILCATEGORIE()
{
    static const TableDecl d = tableLibelle("TRAVAILCATEGORIE", "TVC", "TravailCategorie", "Fichiers\\Travail.tps\\!TravCat.tps", 20, "KEY_LIBELLE", key::Unique);
    return d;
}

const TableDecl &TRAVAILQUALIFICATIFS()
{
    static const TableDecl d = tableLibelle("TRAVAILQUALIFICATIFS", "TRQ", "TravailQualificatifs", "Fichiers\\Travail.tps\\!TravQualif.tps", 20, "KEY_LIBELLE", key::Unique);
    return d;
}

const TableDecl &TRAVAILTITRES()
{
    static const TableDecl d = tableLibelle("TRAVAILTITRES", "TVT", "TravailTitres", "Fichiers\\Travail.tps\\!TravTitres.tps", 30, "KEYLIBELLE", key::Unique);
    return d;
}

const TableDecl &RACES()
{
    // Breeds are 30 characters, as REP:RACE is. The colours, coats and affixes below match
    // REP:COULEUR (50), REP:POIL (20) and REP:AFFIXE (40).
    static const TableDecl d = tableLibelle("RACES", "RAC", "Races", "Fichiers\\Reprod.tps\\!Races.tps", 30, "KEYLIBELLE", key::Unique | key::Optional);
    return d;
}

const TableDecl &COULEURS()
{
    static const TableDecl d = tableLibelle("COULEURS", "COL", "Couleurs", "Fichiers\\Reprod.tps\\!Couleurs.tps", 50, "KEYLIBELLE", key::Unique);
    return d;
}

const TableDecl &POILS()
{
    static const TableDecl d = tableLibelle("POILS", "POI", "Poils", "Fichiers\\Reprod.tps\\!Poils.tps", 20, "KEYLIBELLE", key::Unique);
    return d;
}

const TableDecl &AFFIXES()
{
    static const TableDecl d = tableLibelle("AFFIXES", "AFF", "Affixes", "Fichiers\\Reprod.tps\\!Affixes.tps", 40, "KEY_LIBELLE", key::Unique);
    return d;
}

const TableDecl &COMMUNES()
{
    // Towns, declared without .owner(), with a disk name that is the whole communes.tps file.
    // K_UNIQUE refuses two entries with the same CP and VILLE, while K_CP and K_VILLE alone take
    // duplicates. K_INSEE is marked as the primary key.
    static const TableDecl d =
        TableDecl("COMMUNES", "VIL", "Communes", "Fichiers\\communes.tps")
            .field("CODE_INSEE", ft::String(10))
            .field("CP", ft::String(10))
            .field("VILLE", ft::String(40))
            .field("LIEU", ft::String(45))
            .key("K_INSEE", {"CODE_INSEE"}, key::Unique | key::Optional | key::Primary)
            .key("K_CP", {"CP"}, key::Dup | key::Optional)
            .key("K_VILLE", {"VILLE"}, key::Dup | key::Optional)
            .key("K_LIEU", {"LIEU"}, key::Unique | key::Optional)
            .key("K_UNIQUE", {"CP", "VILLE"}, key::Unique | key::Optional);
    return d;
}

const TableDecl &COMMUNES_LIVRAISON()
{
    // Beside the towns, in their file: it goes wherever the file goes
    // (backups, safety copies, restores), and the towns and the record of
    // the list they came from are written in one transaction.
    static const TableDecl d = TableDecl("COMMUNES_LIVRAISON", "VLV", "Communes livrées",
                                         "Fichiers\\communes.tps\\!Livraison.tps")
                                   .field("SOURCE", ft::String(40))
                                   .field("EMPREINTE", ft::String(64));
    return d;
}

namespace {
// The five free lists are one shape; their key names are as the files have
// them (list 9's spelling included).
TableDecl ficheLibre(int n, const char *prefix, const char *keyName)
{
    // For n = 6 this gives the label FICHIER_LIBRE_6, the message name Fichier_Libre_6 and the
    // disk name Fichiers\FichiersLibres.tps\!Fichier_Libre6.tps, with no underscore before the
    // number. Every list gets width 30 and key::Unique | key::Optional.
    const QString num = QString::number(n);
    return tableLibelle("FICHIER_LIBRE_" + num, prefix, "Fichier_Libre_" + num,
                        "Fichiers\\FichiersLibres.tps\\!Fichier_Libre" + num + ".tps", 30, keyName,
                        key::Unique | key::Optional);
}
} // namespace

const TableDecl &FICHIER_LIBRE_6()
{
    static const TableDecl d = ficheLibre(6, "FL6", "KEYLIBELLE");
    return d;
}

const TableDecl &FICHIER_LIBRE_7()
{
    static const TableDecl d = ficheLibre(7, "FL7", "KEYLIBELLE");
    return d;
}

const TableDecl &FICHIER_LIBRE_8()
{
    static const TableDecl d = ficheLibre(8, "FL8", "KEYLIBELLE");
    return d;
}

const TableDecl &FICHIER_LIBRE_9()
{
    // Lookups of list 9 by key name must use KEYLOBELLE.
    static const TableDecl d = ficheLibre(9, "FL9", "KEYLOBELLE");
    return d;
}

const TableDecl &FICHIER_LIBRE_10()
{
    // Prefixes are three characters, so list 10 takes FL0.
    static const TableDecl d = ficheLibre(10, "FL0", "KEYLIBELLE");
    return d;
}

} // namespace common
