/*
 * Prepares and builds the sales-journal entries of an invoice or credit note. preparerTransfert
 * runs every check and gathers the client account, the fiscal year and the journal into a
 * Transfert, or a refusal. ecrituresFacture turns each invoice line into one entry, and
 * passerFacture posts them through compta::passerDans inside the caller's transaction.
 * marquerComptabilise and dernierePiece handle the flags before the save and the counter after it.
 */
#include "invoicing/invoices/transfert_facture.h"

#include "invoicing/invoices/montants.h"

#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/exercices_clos.h"
#include "runtime/date.h"
#include "runtime/picture.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

using rt::Decimal;
using rt::db::Record;
using rt::db::Table;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// Length libelleTransfert cuts the entry label to.
constexpr int kLongueurLibelle = 50;

QString jour(std::int32_t date) { return rt::picture::formatDate(date, u"@d6"); }

// A refusal that names a line or an account, with the same caption every time and "Transfert
// refusé" appended to its text.
RefusTransfert refusLigne(const QString &texte)
{
    return {QStringLiteral("Transfert en comptabilité"), texte + QStringLiteral("||Transfert refusé")};
}

// Positions t on the record whose text field equals valeur through key cle. The record is cleared
// first, so only that field drives the lookup.
bool lire(Table &t, const char *champ, const QString &valeur, const char *cle)
{
    t.record().clear();
    t.setText(s(champ), valeur);
    return t.get(s(cle)) == rt::db::kOk;
}

// Like lire, for an integer field.
bool lireId(Table &t, const char *champ, qint64 valeur, const char *cle)
{
    t.record().clear();
    t.setInteger(s(champ), valeur);
    return t.get(s(cle)) == rt::db::kOk;
}

// An amount on its side, or on the other one when negative.
compta::LigneEcriture cote(const QString &compte, const Decimal &montant, bool auCredit, const QString &libelle,
                           const QDate &echeance)
{
    // The side depends on the sign. With auCredit true and -10.00, credit is true != true, which
    // is false, so the line debits 10.00. With auCredit false and 5.00, it also debits 5.00.
    const Decimal zero = Decimal::fromUnits(0, 2);
    const bool credit = auCredit != montant.isNegative();
    const Decimal m = montant.abs();
    compta::LigneEcriture l;
    l.compte = compte;
    l.debit = credit ? zero : m;
    l.credit = credit ? m : zero;
    l.libelle = libelle;
    l.echeance = echeance;
    // Every line of a sale starts unreconciled, whatever its account.
    l.flagRapprochement = QStringLiteral("N");
    return l;
}

} // namespace

// The label is trimmed before it is compared, so padded values still match kFacture or kAvoir.
bool kindComptabilise(const QString &libelle)
{
    const QString k = libelle.trimmed();
    return k == kFacture || k == kAvoir;
}

// Example: 42 and " dupont " give "Facture N° 42 - DUPONT". Anything past 50 characters is
// dropped.
QString libelleTransfert(qint32 numero, const QString &nomClient)
{
    return (QStringLiteral("Facture N° ") + QString::number(numero) + QStringLiteral(" - ") +
            nomClient.trimmed().toUpper())
        .left(kLongueurLibelle);
}

// On any refusal, the result has refus set and no transfert. The checks run in the order the
// header lists, and the first one that fails is the only one reported.
PreparationTransfert preparerTransfert(rt::db::TableSet &tables, const Record &facture, const std::vector<Record> &lignes,
                                       const common::CodesTva &codes)
{
    PreparationTransfert p;
    // Returns a copy of p with the refusal set, so each check can end the function with one
    // return.
    const auto refuser = [&p](RefusTransfert r) {
        p.refus = std::move(r);
        return p;
    };
    if (!kindComptabilise(facture.text(s("LIB_FACT"))))
        return refuser({QStringLiteral("Transfert en comptabilité"),
                        QStringLiteral("Un devis ou une facture pro forma ne passe pas en comptabilité.")});
    common::OpenTables ouvertes(tables, {&common::TIERS(), &common::EXERCICESCOMPTABLES(), &common::PLANCOMPTABLE()});
    Transfert t;
    Table &tiers = tables[common::TIERS()];
    // A client that is not found leaves compteClient empty, which the next check refuses as a
    // missing account.
    if (lireId(tiers, "ID", facture.integer(s("NUM_CLI_FACT")), "KEY_ID")) {
        t.compteClient = tiers.text(s("COMPTE")).trimmed();
        t.nomClient = tiers.text(s("NOM")).trimmed();
    }
    if (t.compteClient.isEmpty())
        return refuser({QStringLiteral("Erreur de compte"),
                        QStringLiteral("Ce client n'a pas de compte|dans le plan comptable||Veuillez compléter sa "
                                       "fiche |dans la gestion des Tiers|avant de lancer l'opération")});
    // The fiscal year whose days hold the invoice date: a school year
    // takes the spring of its second calendar year.
    Table &exercices = tables[common::EXERCICESCOMPTABLES()];
    const std::int32_t date = std::int32_t(facture.integer(s("DATE_FACT")));
    int erreur = 0;
    const auto exercice = common::exerciceDuJour(exercices, date, &erreur);
    // The second read positions exercices on that year's record, so JOURNALVENTE below comes from
    // it. A nonzero erreur reports a read error with its code instead of a missing year.
    if (!exercice || !lireId(exercices, "ANNEE", exercice->annee, "KEY_ANNEE"))
        return refuser({QStringLiteral("Erreur d'exercice"),
                        erreur != 0 ? QStringLiteral("Erreur de lecture des exercices comptables (%1).").arg(erreur)
                                    : QStringLiteral("Aucun exercice comptable ne contient la date du %1.||Veuillez "
                                                     "créer cet exercice|avant de lancer l'opération")
                                          .arg(jour(date))});
    if (exercice->clos)
        return refuser({compta::titreExerciceClos(),
                        QStringLiteral("L'exercice %1 du %2 au %3 est clôturé.||Transfert refusé")
                            .arg(exercice->annee)
                            .arg(jour(exercice->debut),
                                 jour(exercice->fin))});
    t.exercice = exercice->annee;
    t.journal = exercices.text(s("JOURNALVENTE")).trimmed();
    if (t.journal.isEmpty())
        return refuser({QStringLiteral("Erreur de journal"),
                        QStringLiteral("Le journal de vente n'est pas défini pour cet exercice.||Veuillez paramétrer "
                                       "l'exercice en cours")});
    // Checked after the year and journal, so a posted invoice in a closed year reports the closed
    // year.
    if (facture.text(s("FLAG_COMPTABILISATION")).trimmed() == u"O")
        return refuser({QStringLiteral("Erreur"), QStringLiteral("Cette facture a déjà été importée en comptabilité")});

    Table &plan = tables[common::PLANCOMPTABLE()];
    // Each call moves plan's record. Only the return value is used.
    const auto absent = [&plan](const QString &compte) { return !lire(plan, "COMPTE", compte, "KEY_COMPTE"); };
    // Lines are checked in order and the first fault stops the checks. Index 0 is reported as
    // "Ligne 1".
    for (size_t i = 0; i < lignes.size(); ++i) {
        const Record &l = lignes[i];
        const QString ligne = QStringLiteral("Ligne %1").arg(i + 1);
        const QString compte = l.text(s("COMPTEVENTE")).trimmed();
        if (compte.isEmpty())
            return refuser(refusLigne(ligne + QStringLiteral(" : le compte de vente n'est pas renseigné.")));
        if (absent(compte))
            return refuser(refusLigne(
                ligne + QStringLiteral(" : le compte de vente %1 n'existe pas dans le plan comptable.").arg(compte)));
        const Decimal taux = l.decimal(s("TAUX_TVA"));
        // A zero rate needs no VAT code or VAT account; ecrituresFacture writes no VAT line for
        // it.
        if (taux.isZero())
            continue;
        const auto code = codes.parTaux(taux);
        if (!code)
            return refuser(refusLigne(
                ligne + QStringLiteral(" : aucun code TVA n'a le taux de %1 %.").arg(taux.toString())));
        if (code->compteCredit.trimmed().isEmpty() || absent(code->compteCredit.trimmed()))
            return refuser(refusLigne(ligne + QStringLiteral(" : le compte de TVA « %1 » du taux de %2 % n'existe pas "
                                                             "dans le plan comptable.")
                                                  .arg(code->compteCredit.trimmed(), taux.toString())));
    }
    // The client account is checked only after every line passes.
    if (absent(t.compteClient))
        return refuser(refusLigne(
            QStringLiteral("Le compte %1 du client n'existe pas dans le plan comptable.").arg(t.compteClient)));
    p.transfert = t;
    return p;
}

// ventilations[i] is used as the split of lignes[i], so both follow the order of lignes.
std::vector<compta::Ecriture> ecrituresFacture(const Transfert &transfert, const Record &facture, qint32 numero,
                                               const std::vector<Record> &lignes, const common::CodesTva &codes,
                                               const QDate &creation)
{
    std::vector<LigneFacture> montants;
    Decimal total = Decimal::fromUnits(0, 2);
    for (const Record &l : lignes) {
        montants.push_back({l.decimal(s("TOTAL_LIGNE_TTC")), l.decimal(s("TAUX_TVA"))});
        total = total.plus(montants.back().totalTtc).value;
    }
    // A credit note gives back what an invoice took, whichever sign its
    // amounts were typed with: the sign of its total tells which, and a
    // credit note of positive amounts has every side exchanged.
    const bool inverser = facture.text(s("LIB_FACT")).trimmed() == kAvoir && !total.isNegative();
    const std::vector<Ventilation> ventilations = ventilerLignes(montants);
    const QDate date = rt::date::toQDate(std::int32_t(facture.integer(s("DATE_FACT"))));
    const QString libelle = libelleTransfert(numero, transfert.nomClient);
    std::vector<compta::Ecriture> ecritures;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const Record &l = lignes[i];
        const Decimal &taux = montants[i].taux;
        const Ventilation &v = ventilations[i];
        compta::Ecriture e;
        e.exercice = transfert.exercice;
        e.journal = transfert.journal;
        e.date = date;
        e.creation = creation;
        // The amount without VAT goes to the sales account, on the credit side unless inverser.
        e.lignes.push_back(cote(l.text(s("COMPTEVENTE")).trimmed(), v.ht, !inverser, libelle, date));
        // A nonzero rate without a code gets no VAT line here; preparerTransfert refuses such a
        // line before this point.
        if (!taux.isZero())
            if (const auto code = codes.parTaux(taux))
                e.lignes.push_back(cote(code->compteCredit.trimmed(), v.tva, !inverser, libelle, date));
        // The client takes the line's whole total on the side opposite the sales line. With 120.00
        // including VAT, 100.00 without and 20.00 VAT, the entry is credit sales 100, credit VAT
        // 20 and debit client 120.
        compta::LigneEcriture client = cote(transfert.compteClient, montants[i].totalTtc, inverser, libelle, date);
        // Only the client line is marked unmatched; the other lines keep their default.
        client.flagLettrage = QStringLiteral("N");
        e.lignes.push_back(client);
        ecritures.push_back(std::move(e));
    }
    return ecritures;
}

// The tables passerFacture writes, for the caller to open and join to its transaction.
std::vector<Table *> tablesTransfert(rt::db::TableSet &tables) { return compta::tablesPassage(tables); }

compta::Resultat passerFacture(rt::db::TableSet &tables, const Transfert &transfert, const DocumentFacture &document,
                               qint32 numero, const common::CodesTva &codes, const QDate &creation)
{
    compta::Resultat fait;
    // Without an invoice record, nothing is posted and a default result is returned.
    if (!document.facture)
        return fait;
    // Entries are posted in line order. The first failure returns at once, and entries already
    // posted stay in the caller's transaction for it to undo.
    for (const compta::Ecriture &e : ecrituresFacture(transfert, *document.facture, numero, document.lignes, codes, creation)) {
        compta::Resultat r = compta::passerDans(tables, e);
        if (!r.ok())
            return r;
        // Line ids from every entry are gathered. piece ends as the last entry's piece.
        fait.ids.insert(fait.ids.end(), r.ids.begin(), r.ids.end());
        fait.piece = r.piece;
    }
    return fait;
}

// Sets "O" on the header and on every line. A document without a header still has its lines
// marked.
void marquerComptabilise(DocumentFacture &document)
{
    if (document.facture)
        document.facture->setText(s("FLAG_COMPTABILISATION"), s("O"));
    for (Record &l : document.lignes)
        l.setText(s("FLAGCOMPTAB"), s("O"));
}

// Opens EXERCICESCOMPTABLES for this read only. A year that is not found gives -1.
int dernierePiece(rt::db::TableSet &tables, int exercice)
{
    common::OpenTables ouvertes(tables, {&common::EXERCICESCOMPTABLES()});
    Table &t = tables[common::EXERCICESCOMPTABLES()];
    return lireId(t, "ANNEE", exercice, "KEY_ANNEE") ? int(t.integer(s("DERNIERNUMEROPIECE"))) : -1;
}

} // namespace invoicing
