/*
 * Matches and unmatches the lines of one third-party account (40 or 41) by giving them a shared
 * five-letter code. lettrer first opens the entry lines and the company parameters and starts one
 * transaction on both. It checks every chosen line before writing anything, then reads the last
 * code inside the transaction and writes the next code on each line and into the parameters. It
 * commits, and only then updates the global copy of the last code. delettrer clears one code's
 * whole group in its own transaction. Every failure after begin goes through annuler, which rolls
 * back, so no partial marking stays.
 */
#include "invoicing/ledgers/lettrage.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/tables/declarations.h"
#include "common/tables/exercices_clos.h"

using rt::db::Table;

namespace invoicing::ledgers {

namespace {

// Title of every refusal built by refus.
const QString kTitre = QStringLiteral("Lettrage");

// A refusal titled kTitre with the given text, its last two members left empty.
Resultat refus(const QString &texte) { return Resultat{kTitre, texte, {}, {}}; }

Resultat echec(const Table &t)
{
    // The table's own error text and its declaration's message name, then the sentence telling
    // that nothing was saved.
    return refus(QStringLiteral("%1|(%2)||Rien n'a été enregistré.").arg(t.error().text, t.decl().messageName()));
}

Resultat occupe()
{
    // Returned when begin fails, which these functions take as the other post holding the lock.
    return refus(QStringLiteral("Le lettrage est en cours sur un autre poste.|Réessayez dans un instant.||"
                                "Rien n'a été enregistré."));
}

// Opens the tables in order and stops at the first failure, returning its refusal; tables opened
// before it stay open. nullopt means all are open.
std::optional<Resultat> ouvrir(const std::vector<Table *> &liste)
{
    for (Table *t : liste)
        if (!t->isOpen() && t->open() != 0)
            return echec(*t);
    return std::nullopt;
}

// The refusal of a line the closed-year guard turned down, in its words.
Resultat echecEcriture(const Table &t)
{
    // A trigger refusal shows the driver's own text under the title "Exercice clôturé"; any other
    // error gets the generic table message.
    if (t.error().driverCode == rt::db::kRefusedByTrigger)
        return Resultat{QStringLiteral("Exercice clôturé"), t.error().driverText, {}, {}};
    return echec(t);
}

} // namespace

bool compteLettrable(const QString &compte)
{
    // Trimmed so that leading blanks don't hide the prefix: " 411000" and "401" pass, "42" and "4"
    // do not.
    const QString c = compte.trimmed();
    return c.startsWith(QLatin1String("40")) || c.startsWith(QLatin1String("41"));
}

std::optional<QString> codeSuivant(const QString &dernier)
{
    const QString d = dernier.trimmed();
    // A blank last code starts the sequence.
    if (d.isEmpty())
        return QStringLiteral("AAAAA");
    // Anything other than exactly five letters from A to Z has no successor.
    if (d.size() != 5)
        return std::nullopt;
    for (QChar c : d)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return std::nullopt;
    QString code = d;
    // Counts like an odometer from the right. "AAAAZ": the Z at index 4 becomes A and the A at
    // index 3 becomes B, giving "AAABA". For "ZZZZZ" every letter wraps, the loop ends and there
    // is no code.
    for (int i = 4; i >= 0; --i) {
        if (code[i] != QLatin1Char('Z')) {
            code[i] = QChar(code[i].unicode() + 1);
            return code;
        }
        code[i] = QLatin1Char('A');
    }
    return std::nullopt;
}

Resultat lettrer(rt::db::TableSet &tables, const std::vector<qint64> &ids)
{
    // Refused before any table is opened or locked.
    if (ids.size() < 2)
        return refus(QStringLiteral("Cochez au moins deux écritures à lettrer."));
    Table &lca = tables[common::LIGNECOMPTABILITE_ALIAS()];
    Table &fsc = tables[common::FISCALITE()];
    if (auto r = ouvrir({&lca, &fsc}))
        return *r;
    // Both tables are locked from here on, so the last code read below cannot be taken by another
    // post before commit.
    if (tables.begin({&lca, &fsc}) != 0)
        return occupe();
    // Used for every exit after begin: rolls back, then hands the result on.
    const auto annuler = [&](Resultat r) {
        tables.rollback();
        return r;
    };
    // Every line checked before any mark.
    qint64 debit = 0, credit = 0;
    QString compte;
    // First pass only reads and checks; nothing is written until every line has passed.
    for (qint64 id : ids) {
        lca.record().clear();
        lca.setInteger(QStringLiteral("ID"), id);
        if (lca.get(QStringLiteral("KEY_ID")) != 0)
            return annuler(refus(QStringLiteral("L'écriture n° %1 n'existe plus.||Rien n'a été lettré.").arg(id)));
        const QString c = lca.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed();
        if (!compteLettrable(c))
            return annuler(refus(QStringLiteral("Le compte %1 n'est pas un compte de tiers (40 ou 41).").arg(c)));
        // The first line's trimmed account is the reference for all the others.
        if (compte.isEmpty())
            compte = c;
        else if (c != compte)
            return annuler(refus(QStringLiteral("Les écritures cochées doivent être du même compte.")));
        if (!lca.text(QStringLiteral("LETTRAGE")).trimmed().isEmpty())
            return annuler(refus(QStringLiteral("L'écriture n° %1 est déjà lettrée.").arg(id)));
        // Checked here too, so the refusal can name the line before anything is written rather
        // than waiting for the write-time guard.
        if (common::exerciceClos(lca, int(lca.integer(QStringLiteral("EXERCICECOMPTABLE")))))
            return annuler(Resultat{QStringLiteral("Exercice clôturé"),
                                    QStringLiteral("L'écriture n° %1 appartient à un exercice clôturé.||"
                                                   "Rien n'a été lettré.")
                                        .arg(id),
                                    {},
                                    {}});
        // Amounts are integer cents: MONTANTSORTIE adds to the debit and MONTANTENTREE to the
        // credit.
        debit += lca.integer(QStringLiteral("MONTANTSORTIE"));
        credit += lca.integer(QStringLiteral("MONTANTENTREE"));
    }
    // Exact equality of the summed cents. For example, 12000 against 12000 passes, while 10000
    // against 9999 is refused showing 100.00 and 99.99.
    if (debit != credit)
        return annuler(refus(QStringLiteral("Les écritures cochées ne sont pas équilibrées.|Débit : %1|Crédit : %2||"
                                            "Rien n'a été lettré.")
                                 .arg(rt::Decimal::fromUnits(debit, 2).toString(),
                                      rt::Decimal::fromUnits(credit, 2).toString())));
    // The last code, read under the transaction's lock.
    fsc.set(QStringLiteral("KEY_ID"));
    // The parameters are the first record in KEY_ID order.
    if (fsc.next() != 0)
        return annuler(refus(QStringLiteral("Les paramètres de la société sont introuvables.||Rien n'a été lettré.")));
    const auto code = codeSuivant(fsc.text(QStringLiteral("DERNIERLETTRAGEUTILISE")));
    // Either "ZZZZZ" is used up or the stored code is malformed.
    if (!code)
        return annuler(refus(QStringLiteral("Il n'y a plus de code de lettrage disponible après « %1 ».")
                                 .arg(fsc.text(QStringLiteral("DERNIERLETTRAGEUTILISE")).trimmed())));
    // Each line is read again by id, because the record buffer only holds the line read last in
    // the first pass.
    for (qint64 id : ids) {
        lca.record().clear();
        lca.setInteger(QStringLiteral("ID"), id);
        if (lca.get(QStringLiteral("KEY_ID")) != 0)
            return annuler(echec(lca));
        lca.setText(QStringLiteral("FLAGLETTRAGE"), QStringLiteral("O"));
        lca.setText(QStringLiteral("LETTRAGE"), *code);
        if (lca.put() != 0)
            return annuler(echecEcriture(lca));
    }
    // fsc still holds the record read above, so this put rewrites that parameters record.
    fsc.setText(QStringLiteral("DERNIERLETTRAGEUTILISE"), *code);
    if (fsc.put() != 0)
        return annuler(echec(fsc));
    // A failed commit is reported with the table set's error text.
    if (tables.commit() != 0)
        return refus(QStringLiteral("%1||Rien n'a été lettré.").arg(tables.error().text));
    // The global changes only after a successful commit, so a refused or rolled-back attempt
    // leaves it as it was.
    DERNIERLETTRAGEUTILISE = *code;
    // On success ids echoes the input and piece holds the new code.
    Resultat fait;
    fait.ids = ids;
    fait.piece = *code;
    return fait;
}

Resultat delettrer(rt::db::TableSet &tables, const QString &code)
{
    const QString c = code.trimmed();
    // A blank code is refused before the table is opened.
    if (c.isEmpty())
        return refus(QStringLiteral("Cette écriture n'est pas lettrée."));
    Table &lca = tables[common::LIGNECOMPTABILITE_ALIAS()];
    if (auto r = ouvrir({&lca}))
        return *r;
    if (tables.begin({&lca}) != 0)
        return occupe();
    const auto annuler = [&](Resultat r) {
        tables.rollback();
        return r;
    };
    Resultat fait;
    // Each turn reads whichever line still carries the code. The loop ends when none is left; if
    // no line had the code at all, the commit succeeds with ids empty.
    for (;;) {
        // Each line leaves the code's key once cleared: read its first again.
        lca.record().clear();
        lca.setText(QStringLiteral("LETTRAGE"), c);
        if (lca.get(QStringLiteral("KEY_LETTRAGE2")) != 0)
            break;
        // One closed-year line rolls back the whole group, including the lines already cleared in
        // this transaction.
        if (common::exerciceClos(lca, int(lca.integer(QStringLiteral("EXERCICECOMPTABLE")))))
            return annuler(Resultat{QStringLiteral("Exercice clôturé"),
                                    QStringLiteral("Le lettrage %1 touche un exercice clôturé.||"
                                                   "Rien n'a été délettré.")
                                        .arg(c),
                                    {},
                                    {}});
        fait.ids.push_back(lca.integer(QStringLiteral("ID")));
        lca.setText(QStringLiteral("FLAGLETTRAGE"), QStringLiteral("N"));
        // Blanking the code takes the line out of KEY_LETTRAGE2 for this code; without it the same
        // line would be found again forever.
        lca.setText(QStringLiteral("LETTRAGE"), QString());
        if (lca.put() != 0)
            return annuler(echecEcriture(lca));
    }
    if (tables.commit() != 0)
        return refus(QStringLiteral("%1||Rien n'a été délettré.").arg(tables.error().text));
    fait.piece = c;
    return fait;
}

} // namespace invoicing::ledgers
