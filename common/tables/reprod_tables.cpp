// The tables of the container Reprod.tps: the settings record, the breeding
// animals and the reproduction cycle.

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

// The settings record: owner identity and contact, website and database settings, and ten
// 20-character labels. K_NFICHE takes duplicates, K_NLOGICIEL keys NIVEAU_UTILISATEUR uniquely,
// and K_UTILISATEUR orders by TITRE and then NOM_RESPONSABLE.
const TableDecl &PROPRIETAIRES()
{
    // The filler() calls hold reserved bytes between fields, so each field sits at a fixed place:
    // adding, removing or resizing a filler or a field moves every later field. TEXTEACCUEIL is a
    // 2000-character memo, twice the size of the other memos.
    static const TableDecl d =
        TableDecl("PROPRIETAIRES", "ZMX", "Proprietaires", "Fichiers\\Reprod\\!Proprios.tps")
            .owner()
            .field("NFICHE", ft::UShort)
            .field("TITRE", ft::String(45))
            .field("ADRESSE1", ft::String(30))
            .field("ADRESSE2", ft::String(30))
            .field("CP", ft::String(6))
            .field("VILLE", ft::String(25))
            .field("TELEPHONE_FIXE", ft::String(14))
            .field("TELEPHONE_MOBILE", ft::String(14))
            .field("FAX", ft::String(14))
            .field("AFFIXE", ft::String(250))
            .field("NUM_ELEVEUR", ft::String(25))
            .field("NUM_SIRET", ft::String(30))
            .field("EMAIL", ft::String(250))
            .field("SITEWEB", ft::String(250))
            .field("DOSSIERSITEWEB", ft::String(255))
            .field("NOM_RESPONSABLE", ft::String(20))
            .field("PRENOM_RESPONSABLE", ft::String(20))
            .field("TEL_RESP", ft::String(14))
            .field("POSTE", ft::String(10))
            .filler(20) // reserved
            .field("FLAG_OUVERTURE", ft::Byte)
            .field("FLAG_ACCEPTATION", ft::String(1))
            .field("NUM_VERSION", ft::String(10))
            .field("NIVEAU_UTILISATEUR", ft::String(10))
            .filler(8) // reserved
            .field("NB_UTILISATIONS", ft::ULong)
            .filler(1) // reserved
            .field("LIBEL1", ft::String(20))
            .field("LIBEL2", ft::String(20))
            .field("LIBEL3", ft::String(20))
            .field("LIBEL4", ft::String(20))
            .field("LIBEL5", ft::String(20))
            .field("LIBEL6", ft::String(20))
            .field("LIBEL7", ft::String(20))
            .field("LIBEL8", ft::String(20))
            .field("LIBEL9", ft::String(20))
            .field("LIBEL10", ft::String(20))
            .field("PROGRAMMETEXT", ft::String(255))
            .field("SITE_URL_LOCAL", ft::CString(255))
            .field("SITE_URL_DISTANT", ft::CString(255))
            .field("BASE_SERVEUR_LOCAL", ft::CString(50))
            .field("BASE_SERVEUR_DISTANT", ft::CString(50))
            .field("BASE_UTILISATEUR_LOCAL", ft::CString(50))
            .field("BASE_UTILISATEUR_DISTANT", ft::CString(50))
            .field("BASE_MDP_LOCAL", ft::CString(30))
            .field("BASE_MDP_DISTANT", ft::CString(30))
            .field("BASE_NOM_LOCAL", ft::CString(30))
            .field("BASE_NOM_DISTANT", ft::CString(30))
            .field("THEMEDEFAUT", ft::CString(20))
            .field("TITREACCUEIL", ft::CString(250))
            .field("PHOTOACCUEIL", ft::String(500))
            .field("TITREPHOTOACCUEIL", ft::String(100))
            .field("GEOLOCALISATION", ft::String(1500))
            .field("FTP_HOTE", ft::String(50))
            .field("FTP_COMPTE_UTILISATEUR", ft::String(50))
            .field("FTP_MDP", ft::String(30))
            .field("FTP_REPERTOIRE_DISTANT", ft::String(255))
            .field("PREVISUALISATION", ft::String(1))
            .memo("TEXTEACCUEIL", 2000)
            .key("K_NFICHE", {"NFICHE"}, key::Dup)
            .key("K_NLOGICIEL", {"NIVEAU_UTILISATEUR"}, key::Unique | key::Optional)
            .key("K_UTILISATEUR", {"TITRE", "NOM_RESPONSABLE"}, key::Dup | key::Optional);
    return d;
}

// Breeding animals under a LONG ID. PEREID, MEREID and PRODUCTEURID are LONGs too, each with its
// own duplicate key, so the animals naming a given id can be walked.
const TableDecl &REPRODUCTEURS()
{
    // KEY_NOM_AFFIXE is unique on NOM, AFFIXE and DATENAISSANCE: two animals named Rex with the
    // same affix are accepted only when their birth days differ. The identification, LOF, DNA, PO,
    // booklet and licence keys carry key::Unique | key::Optional. KEY_SEXE orders by SEXE and then
    // NOM, and KEY_PRESELEV by PRESENTELEVAGE, then ID, then RACE.
    static const TableDecl d =
        TableDecl("REPRODUCTEURS", "REP", "Reproducteurs", "Fichiers\\Reprod.tps\\!Reproducteurs.tps")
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
            .field("COULEUR", ft::String(50))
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
            .field("PRODUCTEURID", ft::Long)
            .field("PHOTO", ft::String(255))
            .field("HANCHESDATE", ft::Date)
            .field("HANCHESRESULT", ft::String(25))
            .field("COUDESDATE", ft::Date)
            .field("COUDESRESULT", ft::String(25))
            .field("OCCULAIRESDATE", ft::Date)
            .field("OCCULAIRERESULT", ft::String(20))
            .field("ADNDATE", ft::Date)
            .field("ADNRESULTPERE", ft::String(20))
            .field("TOURPOITRINE", ft::String(20)) // ADNRESULTMERE to the invoicing program
            .field("COTATION", ft::CString(2))
            .field("CARNETTRAVAIL", ft::String(20))
            .field("LICENCETRAVAIL", ft::String(20))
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
            .key("KEY_NOM_AFFIXE", {"NOM", "AFFIXE", "DATENAISSANCE"}, key::Unique)
            .key("KEY_NOM", {"NOM"}, key::Dup)
            .key("KEY_AFFIXE", {"AFFIXE"}, key::Dup | key::Optional)
            .key("KEY_RACE", {"RACE"}, key::Dup | key::Optional)
            .key("KEY_POIDS", {"POIDS"}, key::Dup | key::Optional)
            .key("KEY_TAILLE", {"TAILLE"}, key::Dup | key::Optional)
            .key("KEY_COULEUR", {"COULEUR"}, key::Dup | key::Optional)
            .key("KEY_POIL", {"POIL"}, key::Dup | key::Optional)
            .key("KEY_PRODUCTEUR", {"PRODUCTEURID"}, key::Dup | key::Optional)
            .key("KEY_PEREID", {"PEREID"}, key::Dup | key::Optional)
            .key("KEY_MEREID", {"MEREID"}, key::Dup | key::Optional)
            .key("KEY_SEXE", {"SEXE", "NOM"}, key::Dup | key::Optional)
            .key("KEY_IDENTIFICATIONNUM", {"IDENTIFICATION_NUM"}, key::Unique | key::Optional)
            .key("KEY_LOF", {"LOF_NUM"}, key::Unique | key::Optional)
            .key("KEY_IDENTADN", {"IDENTIFICATION_ADN"}, key::Unique | key::Optional)
            .key("KEY_IDENTPO", {"IDENT_PO"}, key::Unique | key::Optional)
            .key("KEY_PRESELEV", {"PRESENTELEVAGE", "ID", "RACE"}, key::Dup | key::Optional)
            .key("KEY_PRESELEV_NOM", {"PRESENTELEVAGE", "NOM", "AFFIXE", "RACE"}, key::Dup | key::Optional)
            .key("KEY_CARNETTRAVAIL", {"CARNETTRAVAIL"}, key::Unique | key::Optional)
            .key("KEY_LICENCETRAVAIL", {"LICENCETRAVAIL"}, key::Unique | key::Optional)
            .key("KEY_COTATION", {"COTATION"}, key::Dup | key::Optional)
            .key("KEY_DATECREATION", {"DATECREATION"}, key::Dup | key::Optional)
            .key("KEY_DATEMODIFICATION", {"DATEMODIFICATION"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &REPROD_ALIAS_PERE()
{
    // Each alias below copies the animals' declaration under its own name, prefix and message
    // name. Calling REPRODUCTEURS() inside each initializer builds the source first.
    static const TableDecl d = REPRODUCTEURS().alias("REPROD_ALIAS_PERE", "ARP", "Reprod_Alias_Pere");
    return d;
}

const TableDecl &REPROD_ALIAS_MERE()
{
    static const TableDecl d = REPRODUCTEURS().alias("REPROD_ALIAS_MERE", "ARM", "Reprod_Alias_Mere");
    return d;
}

const TableDecl &REPROD_ALIAS2()
{
    static const TableDecl d = REPRODUCTEURS().alias("REPROD_ALIAS2", "RP2", "Reprod_Alias2");
    return d;
}

const TableDecl &REPROD_ALIAS3()
{
    static const TableDecl d = REPRODUCTEURS().alias("REPROD_ALIAS3", "RP3", "Reprod_Alias3");
    return d;
}

const TableDecl &REPROD_ALIAS_PEDIGREE()
{
    static const TableDecl d = REPRODUCTEURS().alias("REPROD_ALIAS_PEDIGREE", "RAP", "Reprod_Alias_Pedigree");
    return d;
}

const TableDecl &REPROD_ALIAS_ASCENDANTS()
{
    static const TableDecl d = REPRODUCTEURS().alias("REPROD_ALIAS_ASCENDANTS", "RAA", "Reprod_Alias_Ascendants");
    return d;
}

const TableDecl &REPRODUCTEURS_ALIAS()
{
    static const TableDecl d = REPRODUCTEURS().alias("REPRODUCTEURS_ALIAS", "REA", "Reproducteurs_Alias");
    return d;
}

const TableDecl &CHALEURS()
{
    // Heat cycles per dog (IDCHIEN). KEY_IDCHIEN orders by IDCHIEN and then DATEPROOESTRUS, so one
    // dog's cycles come in start order; KEY_PROOESTRUS and KEY_DATE_DEBUT both order on
    // DATEPROOESTRUS alone. Durations, gaps and their averages are unsigned 16-bit, so 0 to 65535.
    static const TableDecl d =
        TableDecl("CHALEURS", "CHA", "Chaleurs", "Fichiers\\Reprod.tps\\!Chaleurs.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHIEN", ft::Long)
            .field("DATEPROOESTRUS", ft::Date)
            .field("DATEOESTRUS", ft::Date)
            .field("DATEMETROESTRUS", ft::Date)
            .field("DUREEOESTRUS", ft::UShort)
            .field("MOYENNEDUREEOESTRUS", ft::UShort)
            .field("ECARTCHALEURS", ft::UShort)
            .field("MOYENNEECARTCHALEURS", ft::UShort)
            .field("DATEPROCHAINESCHALEURS", ft::Date)
            .field("IS_MISEBAS", ft::String(1))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_IDCHIEN", {"IDCHIEN", "DATEPROOESTRUS"}, key::Dup | key::Optional)
            .key("KEY_PROOESTRUS", {"DATEPROOESTRUS"}, key::Dup | key::Optional)
            .key("KEY_OESTRUS", {"DATEOESTRUS"}, key::Dup | key::Optional)
            .key("KEY_IS_MISEBAS", {"IS_MISEBAS"}, key::Dup | key::Optional)
            .key("KEY_DATE_DEBUT", {"DATEPROOESTRUS"}, key::Dup | key::Optional)
            .key("KEY_DATE_PROCHAINESCHALEURS", {"DATEPROCHAINESCHALEURS"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &CHALEURS_ALIAS()
{
    // Two aliases of the cycles, CAL here and CAS below, each built after CHALEURS() because its
    // initializer calls it.
    static const TableDecl d = CHALEURS().alias("CHALEURS_ALIAS", "CAL", "Chaleurs_Alias");
    return d;
}

const TableDecl &CHALEURS_ALIAS_SAILLIES()
{
    static const TableDecl d = CHALEURS().alias("CHALEURS_ALIAS_SAILLIES", "CAS", "Chaleurs_Alias_Saillies");
    return d;
}

const TableDecl &SAILLIES()
{
    // Matings, tied to the bitch (IDCHIENNE), her cycle (IDCHALEURS) and the male
    // (IDMALEREPRODUCTEUR), each under a duplicate key. NOMCOMPLETREPRODUCTEUR keeps up to 255
    // characters beside the male's id, and KEY_DATEPREVISIONMISEBAS sorts on the number held in
    // DATEPREVISIONMISEBAS.
    static const TableDecl d =
        TableDecl("SAILLIES", "SAI", "Saillies", "Fichiers\\Reprod.tps\\!Saillies.tps")
            .owner()
            .field("ID", ft::UShort) // 16-bit: at most 65535 matings
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHIENNE", ft::Long)
            .field("IDCHALEURS", ft::Long)
            .field("RACE", ft::String(30))
            .field("IDMALEREPRODUCTEUR", ft::Long)
            .field("NOMCOMPLETREPRODUCTEUR", ft::String(255))
            .field("DATESAILLIE", ft::Date)
            .field("MODESAILLIE", ft::String(20))
            .field("DATEPREVISIONMISEBAS", ft::Long) // a day number, not a DATE
            .field("LIENPEDIGREE", ft::String(255))
            .field("NUM_DECLARATION_SCC", ft::String(255))
            .field("DATE_DECLARATION_SCC", ft::Date)
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_IDCHIENNE", {"IDCHIENNE"}, key::Dup | key::Optional)
            .key("KEY_IDCHALEURS", {"IDCHALEURS"}, key::Dup | key::Optional)
            .key("KEY_IDREPRODUCTEUR", {"IDMALEREPRODUCTEUR"}, key::Dup | key::Optional)
            .key("KEY_DATE", {"DATESAILLIE"}, key::Dup | key::Optional)
            .key("KEY_DATEPREVISIONMISEBAS", {"DATEPREVISIONMISEBAS"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &MISESBAS()
{
    // Whelpings, tied to the bitch, the cycle, the mating and the sire by LONG ids. KEY_CONTROLE
    // is unique on IDCHIENNE and DATEMISEBAS: a second whelping for bitch 12 on the same day is
    // refused, while one on another day is accepted. NBFEMELLES, NBMALES and DUREEGESTATION are
    // unsigned 16-bit.
    static const TableDecl d =
        TableDecl("MISESBAS", "MIB", "MisesBas", "Fichiers\\Reprod.tps\\!MisesBas.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHIENNE", ft::Long)
            .field("IDCHALEURS", ft::Long)
            .field("IDSAILLIE", ft::Long)
            .field("DATESAILLIE", ft::Date)
            .field("IDREPRODUCTEUR", ft::Long)
            .field("NOMCOMPLETREPRODUCTEUR", ft::String(255))
            .field("DATEMISEBAS", ft::Date)
            .field("DUREEGESTATION", ft::UShort)
            .field("MODEMISEBAS", ft::String(20))
            .field("NBFEMELLES", ft::UShort)
            .field("NBMALES", ft::UShort)
            .field("NUM_DECLARATION_SCC", ft::String(255))
            .field("DATE_DECLARATION_SCC", ft::Date)
            .field("DATE_INSCRIPTION_LOF", ft::Date)
            .field("VERROUILLAGE", ft::String(1))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_IDCHIENNE", {"IDCHIENNE"}, key::Dup | key::Optional)
            .key("KEY_IDCHALEURS", {"IDCHALEURS"}, key::Dup | key::Optional)
            .key("KEY_IDSAILLIE", {"IDSAILLIE"}, key::Dup | key::Optional)
            .key("KEY_IDREPRODUCTEUR", {"IDREPRODUCTEUR"}, key::Dup | key::Optional)
            .key("KEY_DATEMISEBAS", {"DATEMISEBAS"}, key::Dup | key::Optional)
            .key("KEY_MODEMISEBAS", {"MODEMISEBAS"}, key::Dup | key::Optional)
            .key("KEY_VERROUILLAGE", {"VERROUILLAGE"}, key::Dup | key::Optional)
            .key("KEY_CONTROLE", {"IDCHIENNE", "DATEMISEBAS"}, key::Unique | key::Optional);
    return d;
}

const TableDecl &MISESBAS_ALIAS()
{
    // A second declaration of the whelpings under prefix MBA, built after MISESBAS().
    static const TableDecl d = MISESBAS().alias("MISESBAS_ALIAS", "MBA", "MisesBas_Alias");
    return d;
}

const TableDecl &PROGESTERONE()
{
    // Progesterone tests per bitch and cycle. The cycle field here is IDCHALEUR, singular, and its
    // key is KEY_IDCHALEUR. ECART is a signed Short, so it can hold a negative gap.
    // KEY_DATE_CHALEUR sorts on DATEPROOESTRUS and KEY_DATE_PRELEVEMENT on DATEPRELEVEMENT.
    static const TableDecl d =
        TableDecl("PROGESTERONE", "PGT", "Progesterone", "Fichiers\\Reprod.tps\\!Progesterone.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHIENNE", ft::Long)
            .field("IDCHALEUR", ft::Long)
            .field("DATEPROOESTRUS", ft::Date)
            .field("DATEPRELEVEMENT", ft::Date)
            .field("ECART", ft::Short)
            .field("TAUX", ft::Decimal(3, 2))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_IDCHIENNE", {"IDCHIENNE"}, key::Dup | key::Optional)
            .key("KEY_IDCHALEUR", {"IDCHALEUR"}, key::Dup | key::Optional)
            .key("KEY_DATE_CHALEUR", {"DATEPROOESTRUS"}, key::Dup | key::Optional)
            .key("KEY_DATE_PRELEVEMENT", {"DATEPRELEVEMENT"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &ALIAS_PROGESTERONE()
{
    // A second declaration of the tests under prefix APR, built after PROGESTERONE().
    static const TableDecl d = PROGESTERONE().alias("ALIAS_PROGESTERONE", "APR", "Alias_Progesterone");
    return d;
}

const TableDecl &TEMPERATURE()
{
    // Temperature readings, the only table of this file whose id key is marked key::Primary.
    // KEY_IDCHIENNE and KEY_IDCHALEURS carry no key::Optional. KEY_IDCHALEURS orders by IDCHALEURS
    // and then DATERELEVE, so one cycle's readings come in date order.
    static const TableDecl d =
        TableDecl("TEMPERATURE", "TEP", "Temperature", "Fichiers\\Reprod.tps\\!Temperature.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("IDCHIENNE", ft::Long)
            .field("IDCHALEURS", ft::Long)
            .field("IDSAILLIES", ft::Long)
            .field("DATERELEVE", ft::Date)
            .field("TEMPERATURE", ft::Decimal(3, 1))
            .key("KEY_ID", {"ID"}, key::Unique | key::Primary)
            .key("KEY_IDCHIENNE", {"IDCHIENNE"}, key::Dup)
            .key("KEY_IDCHALEURS", {"IDCHALEURS", "DATERELEVE"}, key::Dup)
            .key("KEY_SAILLIES", {"IDSAILLIES"}, key::Dup | key::Optional)
            .key("KEY_DATE", {"DATERELEVE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &TEMPERATURE_ALIAS()
{
    // A second declaration of the readings under prefix TPA, built after TEMPERATURE().
    static const TableDecl d = TEMPERATURE().alias("TEMPERATURE_ALIAS", "TPA", "Temperature_Alias");
    return d;
}

const TableDecl &DESCENDANCE()
{
    // Offspring names, with the widths of the matching REP fields: NOM 40, AFFIXE 40, AFFIXEPLACE
    // 1, RACE 30, VARIETE 20 and SEXE 1. There is no ID, and KEY_NOM_AFFIXE is unique on NOM and
    // AFFIXE alone, without the birth date that REP:KEY_NOM_AFFIXE adds.
    static const TableDecl d =
        TableDecl("DESCENDANCE", "DSC", "Descendance", "Fichiers\\Reprod.tps\\!Descendances.tps")
            .owner()
            .field("NOM", ft::String(40))
            .field("AFFIXE", ft::String(40))
            .field("AFFIXEPLACE", ft::String(1))
            .field("RACE", ft::String(30))
            .field("VARIETE", ft::String(20))
            .field("SEXE", ft::String(1))
            .key("KEY_NOM_AFFIXE", {"NOM", "AFFIXE"}, key::Unique | key::Optional);
    return d;
}

} // namespace common
