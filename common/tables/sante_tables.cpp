// Care, prescriptions, feeding and their reference lists (container Sante.tps).

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

// Each accessor builds its declaration once, at the first call, into a function-local static and
// then returns that same object by reference. Callers can therefore compare declarations by
// address, as the settings code does with &PROPRIETAIRES().
const TableDecl &SOINS()
{
    // The doubled backslashes are C++ escapes, so the path reads Fichiers\Sante.tps\!Soins.tps,
    // under the same Sante.tps container as every table of this file. KEY_IDCHIEN pairs IDCHIEN
    // with the one-character FICHIERORIGINE, so one dog number under two markers forms two
    // separate groups. MEDICAMENT, TYPESOIN, SOIGNANT and TYPEVACCINS have the sizes of the list
    // fields they match (30, 30, 30 and 10), so a value taken from a list fits.
    static const TableDecl d =
        TableDecl("SOINS", "SOI", "Soins", "Fichiers\\Sante.tps\\!Soins.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHIEN", ft::Long)
            .field("FICHIERORIGINE", ft::String(1))
            .field("DATESOIN", ft::Date)
            .field("PATHOLOGIE", ft::String(255))
            .field("TYPESOIN", ft::String(30))
            .field("MEDICAMENT", ft::String(30))
            .field("PERIODICITE", ft::UShort)
            .field("DATERENOUVELLEMENT", ft::Date)
            .field("DUREETRAITEMENT", ft::Byte)
            .field("TYPEVACCINS", ft::String(10))
            .field("SOIGNANT", ft::String(30))
            .field("ORDONNANCE", ft::String(255))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_IDCHIEN", {"IDCHIEN", "FICHIERORIGINE"}, key::Dup)
            .key("KEY_DATESOIN", {"DATESOIN"}, key::Dup | key::Optional)
            .key("KEY_TYPESOIN", {"TYPESOIN"}, key::Dup)
            .key("KEY_TYPEVACCIN", {"TYPEVACCINS"}, key::Dup)
            .key("KEY_MEDICAMENT", {"MEDICAMENT"}, key::Dup | key::Optional)
            .key("KEY_SOIGNANT", {"SOIGNANT"}, key::Dup)
            .key("KEY_DATERENOUVELLEMENT", {"DATERENOUVELLEMENT"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &SOINS_ALIAS()
{
    // Its initializer calls SOINS(), so the base declaration is built first. The alias is a
    // separate static object with its own name, prefix and label, so it never matches SOINS() by
    // address.
    static const TableDecl d = SOINS().alias("SOINS_ALIAS", "SOL", "Soins_Alias");
    return d;
}

const TableDecl &SOINS_ALIAS_2()
{
    // A second, independent alias of SOINS under the prefix SN2, built the same way.
    static const TableDecl d = SOINS().alias("SOINS_ALIAS_2", "SN2", "Soins_Alias_2");
    return d;
}

const TableDecl &MEDICAMENTS()
{
    // NOM is 30 characters like SOINS.MEDICAMENT. Both keys allow duplicates, so two medicines
    // with the same name or class can both be stored.
    static const TableDecl d =
        TableDecl("MEDICAMENTS", "MED", "Medicaments", "Fichiers\\Sante.tps\\!Medoc.tps")
            .owner()
            .field("NOM", ft::String(30))
            .field("CLASSE", ft::String(20))
            .field("POSOLOGIE", ft::String(255))
            .key("KEY_NOM", {"NOM"}, key::Dup | key::Optional)
            .key("KEY_CLASSE", {"CLASSE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &MEDOCPRECRIPTION()
{
    // Unlike SOINS, the dog key here is IDCHIEN alone, so it gathers every line with that number
    // whatever its FICHIERORIGINE, which has a key of its own. IDSOIN is a Long like SOINS.ID.
    static const TableDecl d =
        TableDecl("MEDOCPRECRIPTION", "MPS", "MedocPrecription", "Fichiers\\Sante.tps\\!MedocPrecription.tps")
            .owner()
            .field("NOM", ft::String(30))
            .field("IDSOIN", ft::Long)
            .field("IDCHIEN", ft::Long)
            .field("FICHIERORIGINE", ft::String(1))
            .field("POSOLOGIE", ft::String(255))
            .key("KEYIDSOIN", {"IDSOIN"}, key::Dup)
            .key("KEYIDCHIEN", {"IDCHIEN"}, key::Dup)
            .key("KEYFICHIERORIGINE", {"FICHIERORIGINE"}, key::Dup | key::Optional)
            .key("KEYNOM", {"NOM"}, key::Dup);
    return d;
}

const TableDecl &TYPESOINS()
{
    static const TableDecl d =
        TableDecl("TYPESOINS", "TYS", "TypeSoins", "Fichiers\\Sante.tps\\!TypeSoins.tps")
            .owner()
            .field("LIBELLE", ft::String(30))
            .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique);
    return d;
}

const TableDecl &TYPEVACCINS()
{
    // Both keys are unique, so two vaccine types can share neither a code nor a label. CODE is 10
    // characters like SOINS.TYPEVACCINS.
    static const TableDecl d =
        TableDecl("TYPEVACCINS", "TYV", "TypeVaccins", "Fichiers\\Sante.tps\\!TypeVaccins.tps")
            .owner()
            .field("CODE", ft::String(10))
            .field("LIBELLE", ft::String(70))
            .key("KEY_CODE", {"CODE"}, key::Unique)
            .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique);
    return d;
}

const TableDecl &SOIGNANTS()
{
    static const TableDecl d =
        TableDecl("SOIGNANTS", "SGT", "Soignants", "Fichiers\\Sante.tps\\!Soignants.tps")
            .owner()
            .field("LIBELLE", ft::String(30))
            .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique);
    return d;
}

const TableDecl &ALIMENTATION()
{
    // As in SOINS, a dog's feeding rows are keyed on IDCHIEN together with FICHIERORIGINE.
    // MARQUEALIMENT holds 30 characters, so any 20-character label from ALIM_MARQUE fits.
    static const TableDecl d =
        TableDecl("ALIMENTATION", "ALI", "Alimentation", "Fichiers\\Sante.tps\\!Alimentation.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("FICHIERORIGINE", ft::String(1))
            .field("IDCHIEN", ft::Long)
            .field("DATEMISEENSERVICE", ft::Date)
            .field("TYPEALIMENTATION", ft::String(30))
            .field("MARQUEALIMENT", ft::String(30))
            .field("GAMMEALIMENT", ft::String(30))
            .field("RATIONPRECONISEE", ft::Short)
            .field("RATIONDISTRIBUEE", ft::UShort)
            .field("NB_REPAS", ft::Byte)
            .memo("OBSERVATIONS", 1000)
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_IDCHIEN", {"IDCHIEN", "FICHIERORIGINE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &ALIM_MARQUE()
{
    static const TableDecl d =
        TableDecl("ALIM_MARQUE", "ALM", "Alim_Marque", "Fichiers\\Sante.tps\\!Marque.tps")
            .owner()
            .field("LIBELLE", ft::String(20))
            .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique);
    return d;
}

} // namespace common
