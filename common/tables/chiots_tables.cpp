// The puppies and their weighings (container Chiots.tps).

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

// Declares the puppies table once: the function-local static is built on the first call, with the
// thread safety C++ guarantees, and each later call returns that same object, which the three
// aliases below copy. KEY_ID is the only key here flagged Unique; KEY_DATENAISSANCE adds ID after
// the date, so puppies born on the same day come in ID order.
const TableDecl &CHIOTS()
{
    // KEY_IDENTIFICATION_NUM, KEY_LOF_NUM, KEY_IDENTIFICATION_ADN and KEY_ID_RESERVATION are Dup
    // without key::Optional, unlike the other duplicate keys; the bookkeeping tables' comments
    // read such a key as holding every record, blank ones included.
    static const TableDecl d =
        TableDecl("CHIOTS", "CHT", "Chiots", "Fichiers\\Chiots.tps\\!Chiots.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHALEURS", ft::Long)
            .field("NOM", ft::String(40))
            .field("AFFIXE", ft::String(40))
            .field("AFFIXEPLACE", ft::String(1))
            .field("DATENAISSANCE", ft::Date)
            .field("HEURENAISSANCE", ft::Time)
            .field("COULEURCOLLIER", ft::String(20))
            .field("SEXE", ft::String(1))
            .field("RACE", ft::String(30))
            .field("VARIETE", ft::String(20))
            .field("COULEUR", ft::String(50))
            .field("POIL", ft::String(20))
            .field("POIDS", ft::Decimal(3, 2))
            .field("IDENTIFICATION_NUM", ft::String(30))
            .field("LOF_DOSSIER_NUM", ft::String(30))
            .field("ADN_DOSSIER_NUM", ft::String(30))
            .field("ID_MISEBAS", ft::Long)
            .field("ID_PERE", ft::Long)
            .field("NOMCOMPLETPERE", ft::String(60))
            .field("ID_MERE", ft::Long)
            .field("NOMCOMPLETMERE", ft::String(60))
            .field("COTATION", ft::CString(2))
            .field("ID_PRODUCTEUR", ft::Long)
            .field("ID_CLIENT", ft::Long)
            .field("ID_RESERVATION", ft::Long)
            .field("DATESORTIE", ft::Date)
            .field("CAUSESORTIE", ft::String(50))
            .field("PHOTO", ft::String(255))
            .field("PRIXVENTE", ft::Decimal(4, 2))
            // The reservation fields below are the invoicing program's.
            .field("PRIXSUPPLEMENT", ft::Decimal(4, 2))
            .field("IS_IDENTIFIE", ft::String(1))
            .field("IS_PRIMOVACCINE", ft::String(1))
            .field("IS_GARANTIELEGALE", ft::String(1))
            .field("IS_ADN", ft::String(1))
            .field("IS_GARANTIESUP", ft::String(1))
            .memo("GARANTIESUP", 1000)
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_IDCHALEURS", {"IDCHALEURS"}, key::Dup | key::Optional)
            .key("KEY_NOM", {"NOM"}, key::Dup | key::Optional)
            .key("KAY_AFFIXE", {"AFFIXE"}, key::Dup | key::Optional)
            .key("KEY_DATENAISSANCE", {"DATENAISSANCE", "ID"}, key::Dup | key::Optional)
            .key("KEY_SEXE", {"SEXE"}, key::Dup | key::Optional)
            .key("KEY_RACE", {"RACE"}, key::Dup | key::Optional)
            .key("KEY_COULEUR", {"COULEUR"}, key::Dup | key::Optional)
            .key("KEY_POIL", {"POIL"}, key::Dup | key::Optional)
            .key("KEY_IDENTIFICATION_NUM", {"IDENTIFICATION_NUM"}, key::Dup)
            .key("KEY_LOF_NUM", {"LOF_DOSSIER_NUM"}, key::Dup)
            .key("KEY_IDENTIFICATION_ADN", {"ADN_DOSSIER_NUM"}, key::Dup)
            .key("KEY_IDMISESBAS", {"ID_MISEBAS"}, key::Dup | key::Optional)
            .key("KEY_ID_PERE", {"ID_PERE"}, key::Dup | key::Optional)
            .key("KEY_ID_MERE", {"ID_MERE"}, key::Dup | key::Optional)
            .key("KEY_ID_PRODUCTEUR", {"ID_PRODUCTEUR"}, key::Dup | key::Optional)
            .key("KEY_ID_CLIENT", {"ID_CLIENT"}, key::Dup | key::Optional)
            .key("KEY_ID_RESERVATION", {"ID_RESERVATION"}, key::Dup);
    return d;
}

// CHIOTS's declaration copied under another label, prefix and name. Calling CHIOTS() in the
// initializer builds the base first. A TableSet indexed by the alias gives a Table apart from
// CHIOTS's own, as CodesTva::lire does with its label.
const TableDecl &CHIOTS_ALIAS()
{
    static const TableDecl d = CHIOTS().alias("CHIOTS_ALIAS", "ALC", "Chiots_Alias");
    return d;
}

// A second alias, built the same way from CHIOTS() with its own label, prefix and name.
const TableDecl &CHIOTS_ALIAS2()
{
    static const TableDecl d = CHIOTS().alias("CHIOTS_ALIAS2", "AC2", "Chiots_Alias2");
    return d;
}

const TableDecl &CHIOTS_ALIAS3()
{
    static const TableDecl d = CHIOTS().alias("CHIOTS_ALIAS3", "AC3", "Chiots_Alias3");
    return d;
}

// The weighings: POIDS and DIFFERENCE are ft::Long here, unlike CHIOTS's ft::Decimal POIDS.
// KEY_UNIQUE on IDCHIOT then DATEPESEE allows one weighing per IDCHIOT and date, while
// KEY_IDCHIOT, Dup without Optional, orders every weighing by IDCHIOT alone.
const TableDecl &CHIOTS_POIDS()
{
    static const TableDecl d =
        TableDecl("CHIOTS_POIDS", "CHP", "Chiots_Poids", "Fichiers\\Chiots.tps\\!Poids.tps")
            .owner()
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHIOT", ft::Long)
            .field("DATEPESEE", ft::Date)
            .field("POIDS", ft::Long)
            .field("DIFFERENCE", ft::Long)
            .key("KEY_IDCHIOT", {"IDCHIOT"}, key::Dup)
            .key("KEY_UNIQUE", {"IDCHIOT", "DATEPESEE"}, key::Unique | key::Optional);
    return d;
}

// Alias of the weighings, made from CHIOTS_POIDS() as the puppy aliases are made from CHIOTS().
const TableDecl &CHIOTS_POIDS_ALIAS()
{
    static const TableDecl d = CHIOTS_POIDS().alias("CHIOTS_POIDS_ALIAS", "CPA", "Chiots_Poids_Alias");
    return d;
}

} // namespace common
