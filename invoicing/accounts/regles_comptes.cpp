/*
 * Implements the account rules: number completion, class check, balance, and the class tabs and
 * calls shared by the chart's lists and pickers. Each function stands alone; only offreUnCompte
 * touches a table, moving through it and leaving its buffer cleared.
 */
#include "invoicing/accounts/regles_comptes.h"

#include "common/tables/compta_conventions.h"
#include "runtime/msgbox.h"
#include "runtime/storage/table.h"

namespace invoicing::comptes {

QString numeroComplete(const QString &numero)
{
    // Trailing blanks are dropped first, so a number made only of blanks comes back empty and
    // never reaches compteComplete.
    const QString n = rt::db::trimRight(numero);
    if (n.isEmpty())
        return n;
    return common::compteComplete(n);
}

bool classeValide(const QString &numero)
{
    // Only the first character is tested: "9…" and "0…" fail, whatever follows.
    return !numero.isEmpty() && numero.front() >= u'1' && numero.front() <= u'8';
}

rt::Decimal solde(const rt::db::Record &compte)
{
    const rt::Decimal debit = compte.decimal(QStringLiteral("DEBIT"));
    const rt::Decimal credit = compte.decimal(QStringLiteral("CREDIT"));
    // Thirteen digits each: their difference always fits 64 bits.
    return rt::Decimal::fromUnits(debit.units() - credit.units(), debit.places());
}

QStringList ongletsClasses()
{
    QStringList l;
    for (int c = 1; c <= kOngletsClasses; ++c)
        l << QStringLiteral("Classe %1").arg(c);
    l << QStringLiteral("En liste");
    return l;
}

rt::list::Cond conditionOnglet(const rt::db::TableDecl &plan, int onglet)
{
    // Indexes outside 0 to 7, "En liste" at 8 included, get an empty condition, which is no
    // filter.
    if (onglet < 0 || onglet >= kOngletsClasses)
        return {};
    return rt::list::Cond::firstLetter(rt::list::field(plan, QStringLiteral("COMPTE")), QChar(u'1' + onglet));
}

int ongletChoisi(const QString &choix)
{
    bool ok = false;
    const int n = rt::db::trimRight(choix).toInt(&ok);
    // For example "5" gives tab 2, "Classe 3"; "2", "11" or text that is not a number give tab 0.
    return ok && n >= 3 && n <= 10 ? n - 3 : 0;
}

common::ListCall appelClasse(const rt::db::TableDecl &plan, QChar classe)
{
    common::ListCall appel;
    appel.filter = rt::list::Cond::firstLetter(rt::list::field(plan, QStringLiteral("COMPTE")), classe);
    // digitValue is -1 for a non-digit and 8 for "9", so such a class keeps its filter but brings
    // no tab to the front.
    const int onglet = classe.digitValue() - 1;
    if (onglet >= 0 && onglet < kOngletsClasses)
        appel.frontTab = onglet;
    return appel;
}

bool offreUnCompte(rt::db::Table &plan, const QString &prefixe, const QString &exemple)
{
    plan.record().clear();
    plan.setText(QStringLiteral("COMPTE"), prefixe);
    // The account that follows the prefix's position in KEY_COMPTE order must itself begin with
    // the prefix: with prefix "4456", an account "4456600" counts but "4457000" does not.
    const bool trouve = plan.setFromBuffer(QStringLiteral("KEY_COMPTE")) == rt::db::kOk && plan.next() == rt::db::kOk &&
                        plan.text(QStringLiteral("COMPTE")).startsWith(prefixe);
    plan.record().clear();
    if (!trouve)
        rt::msg::show(QStringLiteral("Plan comptable"),
                      QStringLiteral("Le plan comptable n'a aucun compte commençant par %1.||Créez-le d'abord (par "
                                     "exemple %2) :|Paramétrage > Paramétrage comptabilité > Gestion du plan "
                                     "comptable.")
                          .arg(prefixe, exemple),
                      rt::msg::Icon::Exclamation);
    return trouve;
}

} // namespace invoicing::comptes
