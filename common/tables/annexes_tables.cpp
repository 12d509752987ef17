// News of the web site, the agenda and the stud-book work tables.

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

// Each declaration is a function-local static, built on the first call and returned by reference
// afterwards.
const TableDecl &NEWS()
{
    // DATE and LIEU each carry a key that allows duplicates, so several news items may share a
    // date or a place.
    static const TableDecl d =
        TableDecl("NEWS", "NIW", "News", "Fichiers\\News.tps")
            .owner()
            .field("DATE", ft::String(15))
            .field("LIEU", ft::String(255))
            .field("NEWS", ft::String(1000))
            .key("KEY_DATE", {"DATE"}, key::Dup)
            .key("KEY_LIEU", {"LIEU"}, key::Dup);
    return d;
}

const TableDecl &AGENDA()
{
    // KEYID is unique but marked optional.
    static const TableDecl d =
        TableDecl("AGENDA", "AGD", "Agenda", "Fichiers\\agenda.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATE", ft::Date)
            .field("HEURE", ft::Time)
            .field("DUREE", ft::Long)
            .field("QUI", ft::String(30))
            .field("OU", ft::String(255))
            .field("CELLULES", ft::String(10), 31)
            .memo("QUOI", 1000)
            .key("KEYID", {"ID"}, key::Unique | key::Optional);
    return d;
}

// The largest declaration here: the animal's identity, parents by id, health results, ten free
// fields and a memo, with many search keys.
const TableDecl &BASEWINSISCAT()
{
    static const TableDecl d =
        TableDecl("BASEWINSISCAT", "BTM", "BaseWinSISCAT", "Fichiers\\BaseWinSISCAT.tps")
            .owner()
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("ID", ft::Long)
            .field("NOM", ft::String(40))
            .field("AFFIXE", ft::String(40))
            .field("AFFIXEPLACE", ft::String(1))
            .field("RACE", ft::String(30))
            .field("VARIETE", ft::String(20))
            .field("SEXE", ft::String(1))
            .field("COULEUR", ft::String(20))
            .field("POIL", ft::String(20))
            .field("POIDS", ft::Decimal(4, 2))
            .field("TAILLE", ft::Decimal(4, 2))
            .field("DATENAISSANCE", ft::Date)
            .field("DATECONFIRMATION", ft::Date)
            .field("DATEDECES", ft::Date)
            .field("PRESENTELEVAGE", ft::String(1))
            .field("PEREID", ft::Long)
            .field("MEREID", ft::Long)
            .field("LIENDATABASE", ft::String(255))
            .field("IDENTIFICATION_NUM", ft::String(30))
            .field("LOF_NUM", ft::String(30))
            .field("IDENTIFICATION_ADN", ft::String(30))
            .field("IDENT_PO", ft::String(30))
            .field("LIVRE", ft::String(10))
            .field("PRODUCTEURID", ft::Long)
            .field("PHOTO", ft::String(256))
            .field("HANCHESDATE", ft::Date)
            .field("HANCHESRESULT", ft::String(25))
            .field("COUDESDATE", ft::Date)
            .field("COUDESRESULT", ft::String(25))
            .field("OCCULAIRESDATE", ft::Date)
            .field("OCCULAIRERESULT", ft::String(20))
            .field("ADNDATE", ft::Date)
            .field("ADNRESULTPERE", ft::String(20))
            .field("ADNRESULTMERE", ft::String(20))
            .field("COTATION", ft::CString(2))
            .field("CARNETTRAVAIL", ft::String(20))
            .field("DATEPROCHAINESCHALEURS", ft::Date)
            .field("MOYENNEECARTCHALEURS", ft::UShort)
            .field("MOYENNEDUREEGESTATION", ft::UShort)
            .field("CHAMPLIBRE1", ft::String(30))
            .field("CHAMPLIBRE2", ft::String(30))
            .field("CHAMPLIBRE3", ft::String(30))
            .field("CHAMPLIBRE4", ft::String(30))
            .field("CHAMPLIBRE5", ft::String(30))
            .field("CHAMPLIBRE6", ft::String(30))
            .field("CHAMPLIBRE7", ft::String(30))
            .field("CHAMPLIBRE8", ft::String(30))
            .field("CHAMPLIBRE9", ft::String(30))
            .field("CHAMPLIBRE10", ft::String(30))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_LIVRE_NOM_AFFIXE", {"LIVRE", "NOM", "AFFIXE"}, key::Unique | key::Optional)
            .key("KEY_NOM_AFFIXE", {"NOM", "AFFIXE"}, key::Dup)
            .key("KEY_NOM", {"NOM"}, key::Dup)
            .key("KEY_AFFIXE", {"AFFIXE"}, key::Dup)
            .key("KEY_RACE", {"RACE"}, key::Dup)
            .key("KEY_POIDS", {"POIDS"}, key::Dup | key::Optional)
            .key("KEY_TAILLE", {"TAILLE"}, key::Dup | key::Optional)
            .key("KEY_COULEUR", {"COULEUR"}, key::Dup | key::Optional)
            .key("KEY_POIL", {"POIL"}, key::Dup | key::Optional)
            .key("KEY_PRODUCTEUR", {"PRODUCTEURID"}, key::Dup | key::Optional)
            .key("KEY_PEREID", {"PEREID"}, key::Dup)
            .key("KEY_MEREID", {"MEREID"}, key::Dup)
            .key("KEY_SEXE", {"SEXE", "NOM"}, key::Dup)
            .key("KEY_IDENTIFICATIONNUM", {"IDENTIFICATION_NUM"}, key::Dup)
            .key("KEY_LOF", {"LOF_NUM"}, key::Dup)
            .key("KEY_IDENTADN", {"IDENTIFICATION_ADN"}, key::Dup)
            .key("KEY_IDENTPO", {"IDENT_PO"}, key::Dup)
            .key("KEY_PRESELEV", {"PRESENTELEVAGE", "NOM"}, key::Dup)
            .key("KEY_CARNETTRAVAIL", {"CARNETTRAVAIL"}, key::Dup)
            .key("KEY_COTATION", {"COTATION"}, key::Dup)
            .key("KEY_DATECREATION", {"DATECREATION"}, key::Dup)
            .key("KEY_DATEMODIFICATION", {"DATEMODIFICATION"}, key::Dup);
    return d;
}

const TableDecl &BASEWINSIS_ALIAS()
{
    // Calls BASEWINSISCAT() first, so that declaration is built before the alias is derived from
    // it under its own names.
    static const TableDecl d = BASEWINSISCAT().alias("BASEWINSIS_ALIAS", "BTA", "BaseWinSIS_Alias");
    return d;
}

const TableDecl &TABLEAU_ID_SZ()
{
    // Declared without .owner(), unlike the other tables here.
    static const TableDecl d =
        TableDecl("TABLEAU_ID_SZ", "TIZ", "Tableau_ID_SZ", "Fichiers\\ID_SZ.tps")
            .field("ID", ft::Long)
            .field("SZ", ft::Long)
            .field("LIVRE", ft::String(10))
            .field("NOM", ft::String(80))
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_SZ", {"SZ"}, key::Dup)
            .key("KEY_NOM", {"NOM"}, key::Dup)
            .key("KEY_LIVRE", {"LIVRE", "SZ"}, key::Dup);
    return d;
}

} // namespace common
