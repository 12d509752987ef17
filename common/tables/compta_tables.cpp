// The bookkeeping tables of "Fichiers\Compta.tps" (the VAT codes are with
// the invoicing tables): the chart of accounts and its model, journals,
// fiscal years, analytic posts, payment modes, entry lines, the older
// treasury lines, travel expenses, and the work tables of the trial balance
// and the results.
//
// Line numbers are LONG, as every id of the data is.

#include "common/tables/declarations.h"

namespace common {

using namespace rt::db;

// Chart of accounts, built once on first use. COMPTE has the seven characters of LONGUEUR_COMPTE,
// the length compteComplete pads to. Both keys are Unique, so no two records share an account
// number or a title, apart from blanks, which key::Optional lets several records share, as the
// journals' comment says of KEY_COMPTERATTACHE.
const TableDecl &PLANCOMPTABLE()
{
    // COMPTE matches the seven characters of the entry lines' AFFECTATIONCOMPTE and of the
    // journals' COMPTERATTACHE. DEBIT and CREDIT are Decimal(7, 2), wider than the entry lines'
    // Decimal(5, 2) amounts.
    static const TableDecl d =
        TableDecl("PLANCOMPTABLE", "PLC", "PlanComptable", "Fichiers\\Compta.tps\\!PlanComptable.tps")
            .owner()
            .field("COMPTE", ft::String(7))
            .field("INTITULE", ft::String(50))
            .field("DEBIT", ft::Decimal(7, 2))
            .field("CREDIT", ft::Decimal(7, 2))
            .key("KEY_COMPTE", {"COMPTE"}, key::Unique | key::Optional)
            .key("KEY_INTITULE", {"INTITULE"}, key::Unique | key::Optional);
    return d;
}

// Four aliases of the chart follow. Unlike CHIOTS's aliases, they pass only a label and a prefix
// to alias().
const TableDecl &PLANCOMPTABLE1_ALIAS()
{
    static const TableDecl d = PLANCOMPTABLE().alias("PLANCOMPTABLE1_ALIAS", "PC1");
    return d;
}

// Each chart alias is built once on its first call, after PLANCOMPTABLE() has been built.
const TableDecl &PLANCOMPTABLE2_ALIAS()
{
    static const TableDecl d = PLANCOMPTABLE().alias("PLANCOMPTABLE2_ALIAS", "PC2");
    return d;
}

const TableDecl &PLANCOMPTABLE3_ALIAS()
{
    static const TableDecl d = PLANCOMPTABLE().alias("PLANCOMPTABLE3_ALIAS", "PC3");
    return d;
}

const TableDecl &PLANCOMPTABLE4_ALIAS()
{
    static const TableDecl d = PLANCOMPTABLE().alias("PLANCOMPTABLE4_ALIAS", "PC4");
    return d;
}

// The model chart: INTITULE has 100 characters against the chart's 50, and its only key is Dup, so
// one COMPTE may appear on several model records.
const TableDecl &PLANCOMPTABLEMODELE()
{
    static const TableDecl d = TableDecl("PLANCOMPTABLEMODELE", "PCM", "PlanComptableModele",
                                         "Fichiers\\Compta.tps\\!PlanComptableModele.tps")
                                   .owner()
                                   .field("COMPTE", ft::String(7))
                                   .field("INTITULE", ft::String(100))
                                   .key("KEY_SOUSCLASSE", {"COMPTE"}, key::Dup | key::Optional);
    return d;
}

// Journals. TYPEJOURNAL is the one letter typeJournal returns for a code, and CODEJOURNAL's three
// characters fit JOURNAL_CLOTURE's "OCL". Because KEY_CODEJOURNAL is Unique, each code has one
// record.
const TableDecl &JOURNAUX()
{
    static const TableDecl d =
        TableDecl("JOURNAUX", "JRX", "Journaux", "Fichiers\\Compta.tps\\!Journaux.tps")
            .owner()
            .field("TYPEJOURNAL", ft::String(1))
            .field("CODEJOURNAL", ft::String(3))
            .field("COMPTERATTACHE", ft::String(7))
            .field("DESCRIPTION", ft::String(255))
            .key("KEY_TYPEJOURNAL", {"TYPEJOURNAL"}, key::Dup | key::Optional)
            .key("KEY_CODEJOURNAL", {"CODEJOURNAL"}, key::Unique | key::Optional)
            // Any number of journals without an attached account.
            .key("KEY_COMPTERATTACHE", {"COMPTERATTACHE"}, key::Unique | key::Optional);
    return d;
}

// Fiscal years, one per ANNEE through KEY_ANNEE. DERNIERNUMEROPIECE is a UShort, the 16-bit
// counter that numeroPiece formats, and JOURNALVENTE has the three characters of CODEJOURNAL.
const TableDecl &EXERCICESCOMPTABLES()
{
    static const TableDecl d =
        TableDecl("EXERCICESCOMPTABLES", "EXC", "Exercices", "Fichiers\\Compta.tps\\!Exercices.tps")
            .owner()
            .field("ANNEE", ft::UShort)
            .field("DATEDEBUT", ft::Date)
            .field("DATEFIN", ft::Date)
            .field("DERNIERNUMEROPIECE", ft::UShort)
            .field("JOURNALVENTE", ft::String(3))
            .field("FLAGCLOTURE", ft::String(1))
            .key("KEY_ANNEE", {"ANNEE"}, key::Unique | key::Optional)
            // The years naming a journal as their sales journal (a journal's
            // new code reaches them; its delete is refused while one does).
            .key("KEY_JOURNALVENTE", {"JOURNALVENTE"}, key::Dup | key::Optional);
    return d;
}

// Alias of the fiscal years, with two arguments like the chart's aliases.
const TableDecl &EXERCICE_ALIAS()
{
    static const TableDecl d = EXERCICESCOMPTABLES().alias("EXERCICE_ALIAS", "AEC");
    return d;
}

// Analytic posts: a single field, whose key is Unique without key::Optional.
const TableDecl &POSTESANALYTIQUE()
{
    static const TableDecl d = TableDecl("POSTESANALYTIQUE", "PAY", "PostesAnalytique",
                                         "Fichiers\\Compta.tps\\!PostesAnalytique.tps")
                                   .owner()
                                   .field("AFFECTATIONANALYTIQUE", ft::String(20))
                                   .key("KEY_ANALYTIQUE", {"AFFECTATIONANALYTIQUE"}, key::Unique);
    return d;
}

// Payment modes. KEY_LIBELLE is the one key in this file flagged key::CaseSensitive, and LIBELLE
// has the twenty characters of the entry lines' MODEREGLEMENT.
const TableDecl &MODEREGLEMENT()
{
    static const TableDecl d =
        TableDecl("MODEREGLEMENT", "MOD", "ModeReglement", "Fichiers\\Compta.tps\\!ModeReglement.tps")
            .owner()
            .field("LIBELLE", ft::String(20))
            .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique | key::CaseSensitive);
    return d;
}

// Entry lines. PIECE's ten characters hold numeroPiece's longest value, "2010-65535";
// AFFECTATIONCOMPTE has LONGUEUR_COMPTE's seven characters and JOURNAL a journal code's three.
// Keys that end in ID order their ties by line, so for one year and journal KEY_EXERCICECOMPTABLE
// lists lines in ID order. Only KEY_ID, KEY_DATEMOUVEMENT and KEY_DATERAPPROCHEMENT lack
// key::Optional.
const TableDecl &LIGNESCOMPTABILITE()
{
    // MONTANTSORTIE and MONTANTENTREE are separate fields, so a line's debit and credit sit side
    // by side; KEY_ENTREE and KEY_SORTIE sort by one of the two amounts, then by journal and date.
    static const TableDecl d =
        TableDecl("LIGNESCOMPTABILITE", "LCP", "LignesComptabilite",
                  "Fichiers\\Compta.tps\\!LignesComptabilite.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("EXERCICECOMPTABLE", ft::UShort)
            .field("JOURNAL", ft::String(3))
            .field("PIECE", ft::String(10))
            .field("DATEMOUVEMENT", ft::Date)
            .field("LIBELLE", ft::String(50))
            .field("MODEREGLEMENT", ft::String(20))
            .field("AFFECTATIONCOMPTE", ft::String(7))
            .field("AFFECTATIONANALYTIQUE", ft::String(20))
            .field("MONTANTSORTIE", ft::Decimal(5, 2)) // debit
            .field("MONTANTENTREE", ft::Decimal(5, 2)) // credit
            .field("DATEECHEANCE", ft::Date)
            .field("FLAGRAPPROCHEMENT", ft::String(1))
            .field("DATERAPPROCHEMENT", ft::Date)
            .field("FLAGLETTRAGE", ft::String(1))
            .field("LETTRAGE", ft::String(5))
            .field("COPIE", ft::String(100))
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_EXERCICECOMPTABLE", {"EXERCICECOMPTABLE", "JOURNAL", "ID"}, key::Dup | key::Optional)
            .key("KEY_JOURNAL", {"JOURNAL", "EXERCICECOMPTABLE", "ID"}, key::Dup | key::Optional)
            .key("KEY_DATEMOUVEMENT", {"DATEMOUVEMENT", "JOURNAL", "ID"}, key::Dup)
            .key("KEY_COMPTE", {"AFFECTATIONCOMPTE", "DATEMOUVEMENT", "JOURNAL"}, key::Dup | key::Optional)
            .key("KEY_ANALYTIQUE", {"AFFECTATIONANALYTIQUE", "DATEMOUVEMENT"}, key::Dup | key::Optional)
            .key("KEY_RESULT_ANALYTIQUE", {"AFFECTATIONANALYTIQUE", "AFFECTATIONCOMPTE", "DATEMOUVEMENT"},
                 key::Dup | key::Optional)
            .key("KEY_MODEREGLEMENT", {"MODEREGLEMENT", "JOURNAL", "DATEMOUVEMENT"}, key::Dup | key::Optional)
            .key("KEY_LIBELLE", {"LIBELLE", "JOURNAL", "DATEMOUVEMENT"}, key::Dup | key::Optional)
            .key("KEY_ENTREE", {"MONTANTENTREE", "JOURNAL", "DATEMOUVEMENT"}, key::Dup | key::Optional)
            .key("KEY_SORTIE", {"MONTANTSORTIE", "JOURNAL", "DATEMOUVEMENT"}, key::Dup | key::Optional)
            .key("KEY_RAPPROCHEMENT", {"FLAGRAPPROCHEMENT", "JOURNAL", "DATERAPPROCHEMENT"},
                 key::Dup | key::Optional)
            // Every line, those not reconciled (date 0) first.
            .key("KEY_DATERAPPROCHEMENT", {"DATERAPPROCHEMENT", "JOURNAL", "DATEMOUVEMENT"}, key::Dup)
            .key("KEY_ECHEANCE", {"DATEECHEANCE", "ID"}, key::Dup | key::Optional)
            .key("KEY_FLAGLETTRAGE", {"FLAGLETTRAGE", "LETTRAGE"}, key::Dup | key::Optional)
            .key("KEY_LETTRAGE", {"LETTRAGE", "JOURNAL"}, key::Dup | key::Optional)
            .key("KEY_LETTRAGE2", {"LETTRAGE"}, key::Dup | key::Optional);
    return d;
}

// Two aliases of the entry lines, with prefixes LCA and LCB.
const TableDecl &LIGNECOMPTABILITE_ALIAS()
{
    static const TableDecl d = LIGNESCOMPTABILITE().alias("LIGNECOMPTABILITE_ALIAS", "LCA");
    return d;
}

const TableDecl &LIGNECOMPTABILITE_ALIAS_2()
{
    static const TableDecl d = LIGNESCOMPTABILITE().alias("LIGNECOMPTABILITE_ALIAS_2", "LCB");
    return d;
}

// The older treasury lines: each carries a TAUXTVA, a MONTANTTVA and an AFFECTATIONTVA account
// beside its HT and TTC amounts. As in LIGNESCOMPTABILITE, KEY_ID, KEY_DATEMOUVEMENT and
// KEY_DATERAPPROCHEMENT are the only keys without key::Optional.
const TableDecl &LIGNESCOMPTA()
{
    // Every key here except three shares this flag set, so editing this one value changes all of
    // those keys at once.
    constexpr unsigned blancsOmis = key::Dup | key::Optional;
    // KEY_TIERS and KEY_BUDGET put the account first and the date second, so each lists one
    // account's lines in date order.
    static const TableDecl d =
        TableDecl("LIGNESCOMPTA", "LIG", "LignesCompta", "Fichiers\\Compta.tps\\!LignesCompta.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATECREATION", ft::Date)
            .field("DATEMODIFICATION", ft::Date)
            .field("EXERCICECOMPTABLE", ft::UShort)
            .field("JOURNALTRESORERIE", ft::String(3))
            .field("PIECE", ft::String(10))
            .field("DATEMOUVEMENT", ft::Date)
            .field("LIBELLE", ft::String(50))
            .field("MODEREGLEMENT", ft::String(20))
            .field("AFFECTATIONTIERS", ft::String(7))
            .field("AFFECTATIONBUDGET", ft::String(7))
            .field("AFFECTATIONANALYTIQUE", ft::String(20))
            .field("MONTANTSORTIEHT", ft::Decimal(5, 2))
            .field("MONTANTSORTIETTC", ft::Decimal(5, 2))
            .field("MONTANTENTREEHT", ft::Decimal(5, 2))
            .field("MONTANTENTREETTC", ft::Decimal(5, 2))
            .field("TAUXTVA", ft::Decimal(4, 2))
            .field("MONTANTTVA", ft::Decimal(7, 2))
            .field("AFFECTATIONTVA", ft::String(7))
            .field("RAPPROCHEMENT", ft::String(1))
            .field("DATERAPPROCHEMENT", ft::Date)
            .field("LETTRAGE", ft::String(5))
            .key("KEY_ID", {"ID"}, key::Unique)
            .key("KEY_JOURNALTRESORERIE", {"JOURNALTRESORERIE", "DATEMOUVEMENT"}, blancsOmis)
            .key("KEY_EXERCICECOMPTABLE", {"EXERCICECOMPTABLE"}, blancsOmis)
            .key("KEY_DATEMOUVEMENT", {"DATEMOUVEMENT", "JOURNALTRESORERIE", "ID"}, key::Dup)
            .key("KEY_MODEREGLEMENT", {"MODEREGLEMENT", "JOURNALTRESORERIE", "DATEMOUVEMENT"}, blancsOmis)
            .key("KEY_TIERS", {"AFFECTATIONTIERS", "DATEMOUVEMENT", "JOURNALTRESORERIE"}, blancsOmis)
            .key("KEY_BUDGET", {"AFFECTATIONBUDGET", "DATEMOUVEMENT", "JOURNALTRESORERIE"}, blancsOmis)
            .key("KEY_ANALYTIQUE", {"AFFECTATIONANALYTIQUE", "DATEMOUVEMENT"}, blancsOmis)
            .key("KEY_RESULT_ANALYTIQUE", {"AFFECTATIONANALYTIQUE", "AFFECTATIONBUDGET", "DATEMOUVEMENT"},
                 blancsOmis)
            .key("KEY_LIBELLE", {"LIBELLE", "JOURNALTRESORERIE", "DATEMOUVEMENT"}, blancsOmis)
            .key("KEY_ENTREE", {"MONTANTENTREEHT", "JOURNALTRESORERIE", "DATEMOUVEMENT"}, blancsOmis)
            .key("KEY_SORTIE", {"MONTANTSORTIEHT", "JOURNALTRESORERIE", "DATEMOUVEMENT"}, blancsOmis)
            .key("KEY_TAUX_TVA", {"TAUXTVA"}, blancsOmis)
            .key("KEY_COMPTE_TVA", {"AFFECTATIONTVA"}, blancsOmis)
            .key("KEY_RAPPROCHEMENT", {"RAPPROCHEMENT", "JOURNALTRESORERIE", "DATERAPPROCHEMENT"}, blancsOmis)
            .key("KEY_DATERAPPROCHEMENT", {"DATERAPPROCHEMENT", "JOURNALTRESORERIE", "DATEMOUVEMENT"}, key::Dup)
            .key("KEY_LETTRAGE", {"LETTRAGE", "JOURNALTRESORERIE"}, blancsOmis);
    return d;
}

const TableDecl &LIGNESCOMPTA_ALIAS()
{
    static const TableDecl d = LIGNESCOMPTA().alias("LIGNESCOMPTA_ALIAS", "LC2");
    return d;
}

// Travel expenses. Unlike the ID keys of the entry and treasury lines, KEY_ID here is Unique with
// key::Optional. The keys on LIEU, VEHICULE and MOTIF take DATE second, so each lists its records
// by date within one value.
const TableDecl &DEPLACEMENTS()
{
    // KILOMETRAGE is a Long and FRAISANNEXES a Decimal(4, 2); COMMENTAIRES is a memo of 1000, as
    // on CHIOTS.
    static const TableDecl d =
        TableDecl("DEPLACEMENTS", "FRD", "Deplacement", "Fichiers\\Compta.tps\\!Deplacement.tps")
            .owner()
            .field("ID", ft::Long)
            .field("DATE", ft::Date)
            .field("LIEU", ft::String(45))
            .field("MOTIF", ft::String(30))
            .field("KILOMETRAGE", ft::Long)
            .field("FRAISANNEXES", ft::Decimal(4, 2))
            .field("VEHICULE", ft::String(20))
            .memo("COMMENTAIRES", 1000)
            .key("KEY_ID", {"ID"}, key::Unique | key::Optional)
            .key("KEY_DATE", {"DATE"}, key::Dup)
            .key("KEY_LIEU", {"LIEU", "DATE"}, key::Dup)
            .key("KEY_VEHICULE", {"VEHICULE", "DATE"}, key::Dup | key::Optional)
            .key("KEY_MOTIF", {"MOTIF", "DATE"}, key::Dup);
    return d;
}

// Trial balance work table. The totals are kept twice, the fields ending in 0 beside the plain
// ones, at Decimal(5, 2) where the results tables use Decimal(7, 2). KEY_COMPTE and KEY_LIBELLE
// are both Unique.
const TableDecl &BALANCE()
{
    static const TableDecl d =
        TableDecl("BALANCE", "BLC", "Balance", "Fichiers\\Compta.tps\\!Balance.tps")
            .owner()
            .field("COMPTE", ft::String(7))
            .field("REGROUPEMENT", ft::String(5))
            .field("LIBELLE", ft::String(50))
            .field("TOTALDEBIT", ft::Decimal(5, 2))
            .field("TOTALCREDIT", ft::Decimal(5, 2))
            .field("TOTALSOLDE", ft::Decimal(5, 2))
            .field("TOTALDEBIT0", ft::Decimal(5, 2))
            .field("TOTALCREDIT0", ft::Decimal(5, 2))
            .field("TOTALSOLDE0", ft::Decimal(5, 2))
            .key("KEY_COMPTE", {"COMPTE"}, key::Unique | key::Optional)
            .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique | key::Optional);
    return d;
}

// Alias of the trial balance, prefix ALB.
const TableDecl &BALANCE_ALIAS()
{
    static const TableDecl d = BALANCE().alias("BALANCE_ALIAS", "ALB");
    return d;
}

namespace {

// The four results work tables share one layout.
TableDecl tampon(const char *label, const char *prefix, const char *nom)
{
    // Builds a new declaration, returned by value, on each call. The file path is the name placed
    // between "Fichiers\Compta.tps\!" and ".tps", so "Tampon1" gives
    // "Fichiers\Compta.tps\!Tampon1.tps". COMPTABILISATION has an account's seven characters and
    // SOUSCLASSE three; both keys are Dup, so many rows may share a value.
    return TableDecl(QString::fromLatin1(label), QString::fromLatin1(prefix), QString::fromLatin1(nom),
                     QStringLiteral("Fichiers\\Compta.tps\\!") + QString::fromLatin1(nom) + QStringLiteral(".tps"))
        .owner()
        .field("EXERCICECOMPTABLE", ft::UShort)
        .field("COMPTABILISATION", ft::String(7))
        .field("SOUSCLASSE", ft::String(3))
        .field("TOTALDEBIT0", ft::Decimal(7, 2))
        .field("TOTALCREDIT0", ft::Decimal(7, 2))
        .field("TOTALSOLDE0", ft::Decimal(7, 2))
        .field("TOTALDEBIT", ft::Decimal(7, 2))
        .field("TOTALCREDIT", ft::Decimal(7, 2))
        .field("TOTALSOLDE", ft::Decimal(7, 2))
        .key("KEY_COMPTABILISATION", {"COMPTABILISATION"}, key::Dup | key::Optional)
        .key("KEY_SOUSCLASSE", {"SOUSCLASSE"}, key::Dup | key::Optional);
}

} // namespace

// First results table, built once from tampon's layout. The four tables differ only in label,
// prefix and name, so a change to tampon reaches all four.
const TableDecl &TAMPON1()
{
    static const TableDecl d = tampon("TAMPON1", "TMP", "Tampon1");
    return d;
}

// Second results table; its prefix, TPA, does not follow the numbered pattern of TP3 and TP4.
const TableDecl &TAMPON2()
{
    static const TableDecl d = tampon("TAMPON2", "TPA", "Tampon2");
    return d;
}

const TableDecl &TAMPON3()
{
    static const TableDecl d = tampon("TAMPON3", "TP3", "Tampon3");
    return d;
}

const TableDecl &TAMPON4()
{
    static const TableDecl d = tampon("TAMPON4", "TP4", "Tampon4");
    return d;
}

} // namespace common
