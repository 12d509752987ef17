// The invoicing tables of "Fichiers\Facturation.tps" and the VAT codes of
// "Fichiers\Compta.tps".
//
// Every number that names a record (invoice, line, payment, deposit) and
// every reference to a third party is a LONG, as the ids of the breeding
// tables are: a 16-bit copy of `TIE:ID` could not hold the third parties
// above 32767 or 65535, nor a table its 65536th record.

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

// Invoices, declared once on the first call as a function-local static and returned by reference
// for the rest of the run; C++ builds that static only once, even when threads reach it together.
const TableDecl &FACTURES()
{
    // K_FLAG_COMPTABILISATION orders by flag and then by invoice date, so invoices sharing a flag
    // come out in date order. K_TYPE_VACC_FACT is the only key here without key::Optional.
    static const TableDecl d =
        TableDecl("FACTURES", "FAC", "Factures", "Fichiers\\Facturation.tps\\!Factures.tps")
            .owner()
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("NUM_FACT", ft::Long)
            .field("MARK_FACT", ft::String(1))
            .field("DATE_FACT", ft::Date)
            .field("DATE_LIV", ft::Date)
            .field("NUM_CLI_FACT", ft::Long)
            // Nine characters: "PRO FORMA" is stored whole.
            .field("LIB_FACT", ft::String(9))
            .field("TYPE_FACT", ft::String(6))
            .field("LIVRAIS_FACT", ft::String(30))
            .field("BUT_FACT", ft::String(20))
            .field("FICHIERORIGINE", ft::String(1))
            .field("ID_CHIEN", ft::Long)
            .field("NOMCHIEN", ft::String(80))
            .field("GENRE_VACCIN", ft::String(15))
            .field("TYPE_VACCIN", ft::String(10))
            .field("DATE_VACCIN", ft::Date)
            .field("DATE_RAPPEL", ft::Date)
            .field("TOTAL_FACT", ft::Decimal(5, 2))
            .field("DEVISE", ft::String(8))
            .field("NBREGLEMENT", ft::Byte)
            .field("FLAG_ENREG", ft::String(1))
            .field("FLAG_COMPTABILISATION", ft::String(1))
            .memo("GARANTIESUP", 1000)
            .memo("COMMENTAIRES", 1000)
            .key("K_NUM_FACT", {"NUM_FACT"}, key::Unique | key::Optional)
            .key("K_TYPE_VACC_FACT", {"TYPE_VACCIN"}, key::Dup)
            .key("K_LIV", {"LIVRAIS_FACT"}, key::Dup | key::Optional)
            .key("K_DATE_FACT", {"DATE_FACT"}, key::Dup | key::Optional)
            .key("K_NCLI_FACT", {"NUM_CLI_FACT"}, key::Dup | key::Optional)
            .key("K_IDCHIEN_FACT", {"ID_CHIEN"}, key::Dup | key::Optional)
            .key("K_LIB_FACT", {"LIB_FACT"}, key::Dup | key::Optional)
            .key("K_TYPE_FACT", {"TYPE_FACT"}, key::Dup | key::Optional)
            .key("K_BUT_FACT", {"BUT_FACT"}, key::Dup | key::Optional)
            .key("K_MARK_FACT", {"MARK_FACT"}, key::Dup | key::Optional)
            .key("K_IMP_FACT", {"FLAG_ENREG"}, key::Dup | key::Optional)
            .key("K_FLAG_COMPTABILISATION", {"FLAG_COMPTABILISATION", "DATE_FACT"}, key::Dup | key::Optional);
    return d;
}

// Invoice lines, tied to their invoice by NUM_FACT, the same LONG as FAC:NUM_FACT. K_NUM_FACT
// takes duplicates, so one invoice holds many lines, while K_ID tells the lines apart.
const TableDecl &LIGNESFACTURES()
{
    // QUANTITE is unsigned 16-bit, so 0 to 65535 per line. COMPTEVENTE has the 7 characters of the
    // VAT codes' accounts. K_TAUX_TVA is the only key here without key::Optional.
    static const TableDecl d =
        TableDecl("LIGNESFACTURES", "LIF", "Lignes", "Fichiers\\Facturation.tps\\!Lignes.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("NUM_FACT", ft::Long)
            .field("QUANTITE", ft::UShort)
            .field("ARTICLE", ft::String(30))
            .field("PU_TTC", ft::Decimal(5, 2))
            .field("TAUX_TVA", ft::Decimal(4, 2))
            .field("TOTAL_LIGNE_TTC", ft::Decimal(5, 2))
            .field("COMPTEVENTE", ft::String(7))
            .field("DEVISE", ft::String(8))
            .field("FLAGCOMPTAB", ft::String(1))
            .key("K_ID", {"ID"}, key::Unique | key::Optional)
            .key("K_NUM_FACT", {"NUM_FACT"}, key::Dup | key::Optional)
            .key("K_TAUX_TVA", {"TAUX_TVA"}, key::Dup)
            .key("K_COMPTEVENTE", {"COMPTEVENTE"}, key::Dup | key::Optional)
            .key("K_DEVISE", {"DEVISE"}, key::Dup | key::Optional);
    return d;
}

const TableDecl &LIGNESFACTURES_ALIAS()
{
    // A second declaration of the lines under its own name and prefix, with the same fields and
    // keys. Its initializer calls LIGNESFACTURES() first, so the source is built before it
    // whatever the order of first calls.
    static const TableDecl d = LIGNESFACTURES().alias("LIGNESFACTURES_ALIAS", "LFA");
    return d;
}

// Payments, each under its NFICHE and tied to an invoice by NFACTURE and to a client by NCLIENT.
// KEYPOINTAGE orders by POINTAGE and then NFICHE, so payments with the same POINTAGE come in
// number order; KEYTIRE groups by NOMTIRE and then POINTAGE.
const TableDecl &REGLEMENTS()
{
    // DATEPOINTAGE is declared ULong like DATEFACTURE, and KEYDATEPOINTAGE sorts on that number.
    static const TableDecl d =
        TableDecl("REGLEMENTS", "REG", "Reglements", "Fichiers\\Facturation.tps\\!Reglements.tps")
            .owner()
            .field("NFICHE", ft::Long)
            .field("NFACTURE", ft::Long)
            .field("DATEFACTURE", ft::ULong) // a day number, not the date type
            .field("NCLIENT", ft::Long)
            .field("DEVISE", ft::String(8))
            .field("NOMBRE", ft::Byte)
            .field("MODE", ft::String(20))
            .field("NOMTIRE", ft::String(20))
            .field("MONTANT", ft::Decimal(4, 2))
            .field("POINTAGE", ft::String(1))
            .field("DATEPOINTAGE", ft::ULong)
            .key("KEYNFICHE", {"NFICHE"}, key::Unique | key::Optional)
            .key("KEYPOINTAGE", {"POINTAGE", "NFICHE"}, key::Dup | key::Optional)
            .key("KEYNFACTURE", {"NFACTURE"}, key::Dup | key::Optional)
            .key("KEYNCLIENT", {"NCLIENT"}, key::Dup | key::Optional)
            .key("KEYMODE", {"MODE"}, key::Dup | key::Optional)
            .key("KEYMONTANT", {"MONTANT"}, key::Dup | key::Optional)
            .key("KEYTIRE", {"NOMTIRE", "POINTAGE"}, key::Dup | key::Optional)
            .key("KEYDATEPOINTAGE", {"DATEPOINTAGE"}, key::Dup | key::Optional);
    return d;
}

// Deposits on account, by client (ID_CLIENT) and by dog (ID_CHIEN). K_DATE orders by DATE and then
// ID_CHIEN, so one day's deposits come grouped by dog.
const TableDecl &ACOMPTES()
{
    static const TableDecl d =
        TableDecl("ACOMPTES", "ACP", "Acomptes", "Fichiers\\Facturation.tps\\!Acomptes.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("ID_CLIENT", ft::Long)
            .field("ID_CHIEN", ft::Long)
            .field("TYPEVERSEMENT", ft::String(10))
            .field("MONTANTACOMPTE", ft::Decimal(4, 2))
            .field("DATE", ft::Date)
            .key("K_ID", {"ID"}, key::Unique | key::Optional)
            .key("K_ID_CHIEN", {"ID_CHIEN"}, key::Dup | key::Optional)
            .key("KEY_ID_CLIENT", {"ID_CLIENT"}, key::Dup | key::Optional)
            .key("K_DATE", {"DATE", "ID_CHIEN"}, key::Dup | key::Optional);
    return d;
}

// Delivery choices, one 30-character entry each. FAC:LIVRAIS_FACT has the same width, so a chosen
// entry is stored whole, and K_LIV finds the invoices by it.
const TableDecl &LIVRAISONS()
{
    static const TableDecl d =
        TableDecl("LIVRAISONS", "LIV", "Livraisons", "Fichiers\\Facturation.tps\\!Livraisons.tps")
            .owner()
            .field("LIVRAISON", ft::String(30))
            .key("K_LIVRAISON", {"LIVRAISON"}, key::Unique | key::Optional);
    return d;
}

// Purposes offered for FAC:BUT_FACT, which is also 20 characters wide. key::CaseSensitive makes
// "Vente" and "vente" two separate entries.
const TableDecl &BUT()
{
    static const TableDecl d = TableDecl("BUT", "BUT", "But", "Fichiers\\Facturation.tps\\!But.tps")
                                   .owner()
                                   .field("BUT", ft::String(20))
                                   .key("K_BUT", {"BUT"}, key::Unique | key::CaseSensitive); // a blank name is a value
    return d;
}

// Invoicing settings, keyed by a one-byte ID. DERNIEREXERCICEUTILISE holds 4 characters,
// DERNIERJOURNALUTILISE 3 and DERNIERLETTRAGEUTILISE 5; CHEMINCOMPTA and FICHIERSIGNATURE take up
// to 255.
const TableDecl &FISCALITE()
{
    static const TableDecl d =
        TableDecl("FISCALITE", "FSC", "Fiscalite", "Fichiers\\Facturation.tps\\!Fiscalite.tps")
            .owner()
            .field("ID", ft::Byte)
            .field("COUTKM", ft::Decimal(2, 3))
            .field("TVA_INTRA", ft::String(20))
            .field("NUM_SIRET", ft::String(30))
            .field("RC", ft::String(20))
            .field("CODE_APE", ft::String(5))
            .field("LIBELLEBANQUE", ft::String(50))
            .field("FICHIERSIGNATURE", ft::String(255))
            .field("NBCOPIES", ft::UShort)
            .field("TYPEEXERCICECOMPTABLE", ft::String(20))
            .field("CHEMINCOMPTA", ft::String(255))
            .field("DERNIERJOURNALUTILISE", ft::String(3))
            .field("DERNIERLETTRAGEUTILISE", ft::String(5))
            .field("DERNIEREXERCICEUTILISE", ft::String(4))
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional);
    return d;
}

const TableDecl &CODESTVA()
{
    // VAT codes, kept in Compta.tps while every other table of this file is in Facturation.tps.
    // KEY_TAUXTVA is unique, so each rate has one code. Both account keys take duplicates, so one
    // account can serve several rates, and no key here has key::Optional.
    static const TableDecl d =
        TableDecl("CODESTVA", "CTV", "CodesTVA", "Fichiers\\Compta.tps\\!CodesTVA.tps")
            .owner()
            .field("ID", ft::Long)
            .field("TAUXTVA", ft::Decimal(3, 2))
            .field("LIBELLETVA", ft::String(20))
            .field("COMPTE_TVA_DEBIT", ft::String(7))
            .field("COMPTE_TVA_CREDIT", ft::String(7))
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_TAUXTVA", {"TAUXTVA"}, key::Unique) // a zero rate is a value
            .key("KEY_AFFECTATION_TVA_DEBIT", {"COMPTE_TVA_DEBIT"}, key::Dup)
            .key("KEY_AFFECTATION_TVA_CREDIT", {"COMPTE_TVA_CREDIT"}, key::Dup);
    return d;
}

const TableDecl &CODESTVA_ALIAS()
{
    // A second declaration of the VAT codes under prefix CTA, built after CODESTVA() because the
    // initializer calls it.
    static const TableDecl d = CODESTVA().alias("CODESTVA_ALIAS", "CTA");
    return d;
}

} // namespace common
