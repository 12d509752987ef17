/*
 * Computes the four statement buffers (charges, income, treasury, balance sheet) from the entry
 * lines, for the current period and for the same period one year earlier, then prints them.
 * remplirResultats reads both periods' sums before locking anything. It then empties and refills
 * each buffer inside one transaction, rolling back on the first failure, and returns an empty
 * string on success or the message to show. resultatExercice sums the stored balances of charges
 * and income. imprimerResultats reads one buffer in sub-class order and prints group headers,
 * account lines, group totals and a grand total. It keeps the running sums in one shared state
 * object used by its step and end callbacks.
 */
#include "invoicing/ledgers/resultats.h"
#include "invoicing/ledgers/selection.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/picture.h"

#include <QDir>

namespace invoicing::ledgers {

using rt::db::Table;
using namespace rt::report;

namespace {

const QString kOCL = common::JOURNAL_CLOTURE;

// DECIMAL(7,2): the widest total the tables keep.
const rt::DecimalField kTotal = rt::DecimalField::ofBytes(7, 2);

// Integer cents to a two-place decimal: 123450 becomes 1234.50.
rt::Decimal cents(std::int64_t c) { return rt::Decimal::fromUnits(c, 2); }

// Returns 0 for a table that is already open, otherwise open's result.
int ouvrir(Table &t) { return t.isOpen() ? 0 : t.open(); }

QString echec(const Table &t)
{
    return QStringLiteral("%1|(%2)||Les états n'ont pas été recalculés.").arg(t.error().text, t.decl().messageName());
}

// Per account: the period's movements of the statements' lines, and for
// the balance sheet what its accounts carry from every earlier line too.
struct Mouvements {
    // Accounts that carry no balance get their period totals here; treasury accounts get only
    // their period movements here, taken from a separate keyed sum.
    std::map<QString, Montants> periode;
    std::map<QString, Montants> bilan; // carried + period, classes 1 to 5
};

// The ledger selection's sums per account over one period: the period's
// movements of the statements' accounts (for treasury one keyed sum each,
// their carried balance aside) and the balance-sheet accounts' carried
// balance plus movements.
bool lire(Table &lignes, const PeriodeExercice &p, Mouvements &m)
{
    // parCompte gives one total per account over du..au; an empty optional means the read failed.
    Selection s(lignes, Periode{p.du, p.au});
    const auto comptes = s.parCompte();
    if (!comptes)
        return false;
    for (const TotauxCompte &c : *comptes) {
        const QString compte = c.compte.trimmed();
        const Montants total{c.totaux.debit, c.totaux.credit};
        // Accounts that carry no balance only feed the period statements.
        if (!reporteSolde(compte)) {
            m.periode[compte] = total;
            continue;
        }
        // For carried accounts, the per-account total goes to the balance sheet. The treasury
        // statement needs movements without the carried part, so it asks for them separately.
        m.bilan[compte] = total;
        if (dansEtat(Etat::Tresorerie, compte)) {
            const auto mouvements = s.mouvements(compte);
            if (!mouvements)
                return false;
            m.periode[compte] = {mouvements->debit, mouvements->credit};
        }
    }
    return true;
}

// Clears the record first so that nothing from the previous account remains. It returns false as
// soon as setDecimal reports an error on any of the six amounts, which the caller reports as a
// total too large.
bool ecrire(Table &t, int annee, const CompteEtat &c)
{
    t.record().clear();
    t.setInteger(QStringLiteral("EXERCICECOMPTABLE"), annee);
    t.setText(QStringLiteral("COMPTABILISATION"), c.compte);
    t.setText(QStringLiteral("SOUSCLASSE"), sousClasse(c.compte));
    // The fields ending in 0 take the N-1 amounts, the others the N amounts.
    const std::pair<const char *, std::int64_t> valeurs[] = {
        {"TOTALDEBIT0", c.n1.debit}, {"TOTALCREDIT0", c.n1.credit}, {"TOTALSOLDE0", c.n1.soldeCredit()},
        {"TOTALDEBIT", c.n.debit},   {"TOTALCREDIT", c.n.credit},   {"TOTALSOLDE", c.n.soldeCredit()}};
    for (const auto &[champ, valeur] : valeurs)
        if (t.record().setDecimal(QString::fromLatin1(champ), cents(valeur)) != rt::DecimalError::None)
            return false;
    return true;
}

} // namespace

const rt::db::TableDecl &tableEtat(Etat etat)
{
    // Bilan, and any value not listed, uses TAMPON4.
    switch (etat) {
    case Etat::Charges: return common::TAMPON1();
    case Etat::Produits: return common::TAMPON2();
    case Etat::Tresorerie: return common::TAMPON3();
    case Etat::Bilan: break;
    }
    return common::TAMPON4();
}

bool dansEtat(Etat etat, const QString &compte)
{
    // Class 5 accounts belong to both Tresorerie and Bilan, since the balance sheet covers classes
    // 1 to 5.
    const int classe = common::classeCompte(compte);
    switch (etat) {
    case Etat::Charges: return classe == 6;
    case Etat::Produits: return classe == 7;
    case Etat::Tresorerie: return classe == 5;
    case Etat::Bilan: break;
    }
    return classe >= 1 && classe <= 5;
}

PeriodeExercice PeriodeExercice::precedente() const
{
    // One year earlier on every field. A zero date stays zero instead of being shifted.
    return {annee - 1, du ? rt::date::addYears(du, -1) : 0, au ? rt::date::addYears(au, -1) : 0};
}

PeriodeExercice periodeCourante()
{
    // The current year and its dates come from the globals.
    return {DERNIEREXERCICEUTILISE, DATE_DEBUT, DATE_FIN};
}

// The first three characters of the trimmed account: "411000" gives "411".
QString sousClasse(const QString &compte) { return compte.trimmed().left(3); }

// Positions KEY_SOUSCLASSE on the sub-class and walks forward while the numbers match it ignoring
// case, returning the title of the exact match. The result is empty when the sub-class is blank,
// positioning fails or no exact match comes before a different number.
QString titreSousClasse(Table &modele, const QString &sc)
{
    const QString cherche = sc.trimmed();
    if (cherche.isEmpty())
        return {};
    modele.record().clear();
    modele.setText(QStringLiteral("COMPTE"), cherche);
    if (modele.setFromBuffer(QStringLiteral("KEY_SOUSCLASSE")) != 0)
        return {};
    while (modele.next() == 0) {
        const QString numero = modele.text(QStringLiteral("COMPTE")).trimmed();
        if (numero.compare(cherche, Qt::CaseInsensitive) != 0)
            break;
        if (numero == cherche)
            return modele.text(QStringLiteral("INTITULE")).trimmed();
    }
    return {};
}

// Only lines outside the closing journal count in a period.
bool compteDansPeriode(const QString &journal) { return !common::estJournalCloture(journal); }

// Merges N and N-1 by account in key order; an account present in only one year gets zeros for the
// other.
std::vector<CompteEtat> comptesEtat(Etat etat, const std::map<QString, Montants> &n,
                                    const std::map<QString, Montants> &n1)
{
    std::map<QString, CompteEtat> comptes;
    for (const auto &[compte, t] : n)
        if (dansEtat(etat, compte))
            comptes[compte] = {compte, t, {}};
    for (const auto &[compte, t] : n1)
        if (dansEtat(etat, compte)) {
            CompteEtat &c = comptes[compte];
            c.compte = compte;
            c.n1 = t;
        }
    std::vector<CompteEtat> l;
    const auto nul = [](const Montants &m) { return m.debit == 0 && m.credit == 0; };
    // Balance-sheet accounts are kept only when their N debit differs from their N credit, so
    // 500.00 against 500.00 drops out even if N-1 had amounts. Other statements drop an account
    // only when all four amounts are zero.
    for (auto &[compte, c] : comptes)
        if (etat == Etat::Bilan ? c.n.debit != c.n.credit : !(nul(c.n) && nul(c.n1)))
            l.push_back(std::move(c));
    return l;
}

QString remplirResultats(rt::db::TableSet &tables, const PeriodeExercice &periode)
{
    Table &lignes = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
    std::vector<Table *> tampons;
    // This order must match the loop below, which walks tampons by index in the same sequence.
    for (Etat e : {Etat::Charges, Etat::Produits, Etat::Tresorerie, Etat::Bilan})
        tampons.push_back(&tables[tableEtat(e)]);
    for (Table *t : tampons)
        if (ouvrir(*t) != 0)
            return echec(*t);
    if (ouvrir(lignes) != 0)
        return echec(lignes);
    Mouvements mn, mn1;
    // Both periods are read before begin, so the lock covers only the writing of the buffers; the
    // entry lines are never locked.
    if (!lire(lignes, periode, mn) || !lire(lignes, periode.precedente(), mn1))
        return echec(lignes);

    if (tables.begin(tampons) != 0)
        return QStringLiteral("La comptabilité est en cours de modification sur un autre poste.|"
                              "Réessayez dans un instant.");
    const auto annuler = [&](const QString &pourquoi) {
        tables.rollback();
        return pourquoi;
    };
    int i = 0;
    for (Etat e : {Etat::Charges, Etat::Produits, Etat::Tresorerie, Etat::Bilan}) {
        Table &t = *tampons[std::size_t(i++)];
        // Emptying inside the transaction means a rollback restores the previous contents.
        if (t.empty() != 0)
            return annuler(echec(t));
        const bool bilan = e == Etat::Bilan;
        // The balance sheet takes carried-plus-period sums; the other statements take period
        // movements.
        for (const CompteEtat &c : comptesEtat(e, bilan ? mn.bilan : mn.periode, bilan ? mn1.bilan : mn1.periode)) {
            if (!ecrire(t, periode.annee, c))
                return annuler(QStringLiteral("Les totaux du compte %1 dépassent %2 : les états n'ont pas été "
                                              "recalculés.")
                                   .arg(c.compte, cents(kTotal.maxUnits()).toString()));
            if (t.add() != 0)
                return annuler(echec(t));
        }
    }
    if (tables.commit() != 0)
        return annuler(echec(*tampons.front()));
    // An empty string means success.
    return {};
}

ResultatExercice resultatExercice(rt::db::TableSet &tables)
{
    // Sums TOTALSOLDE and TOTALSOLDE0 over the charges and income buffers. A buffer that fails to
    // open is skipped, so the result then covers only the other one.
    std::int64_t n = 0, n1 = 0;
    for (Etat e : {Etat::Charges, Etat::Produits}) {
        Table &t = tables[tableEtat(e)];
        if (ouvrir(t) != 0)
            continue;
        t.set(-1);
        while (t.next() == 0) {
            n += t.integer(QStringLiteral("TOTALSOLDE"));
            n1 += t.integer(QStringLiteral("TOTALSOLDE0"));
        }
    }
    return {cents(n), cents(n1)};
}

// ---- The printed statements -------------------------------------------------

namespace {

// Column edges in millimetres: account 5–25, title 25–105, N debit, credit and balance 105–195,
// N-1 the same from 195 to 285, each amount column 30 wide.
const std::vector<double> kBornes{5, 25, 105, 135, 165, 195, 225, 255, 285};

// Field names of the six amount columns, in the same order as valeursMontants builds them.
const char *const kMontants[] = {"DEBIT", "CREDIT", "SOLDE", "DEBIT0", "CREDIT0", "SOLDE0"};

// The six amounts of a row, one per column of amounts.
void montants(Band &b, double y, bool gras)
{
    Font f = Font{}.boldened(gras);
    // Column i starts at edge i+2 plus 1 mm and is 28 wide. For i=0 that is x 106, inside the
    // 105–135 column.
    for (int i = 0; i < 6; ++i)
        b.add(field(kBornes[std::size_t(i) + 2] + 1, y, QString::fromLatin1(kMontants[i]), 28).right().withFont(f));
}

Values valeursMontants(const Montants &n, const Montants &n1)
{
    Values v;
    // N debit, credit and balance, then the same three for N-1.
    const std::int64_t l[] = {n.debit, n.credit, n.soldeCredit(), n1.debit, n1.credit, n1.soldeCredit()};
    for (int i = 0; i < 6; ++i)
        v.insert(QString::fromLatin1(kMontants[i]), texteMontant(l[i]));
    return v;
}

void cumuler(Montants &t, const Montants &x)
{
    t.debit += x.debit;
    t.credit += x.credit;
}

const rt::db::TableDecl &planDe(Impression quoi)
{
    // Bilan, and any value not listed, uses the fourth chart alias.
    switch (quoi) {
    case Impression::Charges: return common::PLANCOMPTABLE1_ALIAS();
    case Impression::Produits: return common::PLANCOMPTABLE2_ALIAS();
    case Impression::Bilan: break;
    }
    return common::PLANCOMPTABLE4_ALIAS();
}

Etat etatDe(Impression quoi)
{
    switch (quoi) {
    case Impression::Charges: return Etat::Charges;
    case Impression::Produits: return Etat::Produits;
    case Impression::Bilan: break;
    }
    return Etat::Bilan;
}

QString nomProcedure(Impression quoi)
{
    switch (quoi) {
    case Impression::Charges: return QStringLiteral("Impression_Charges");
    case Impression::Produits: return QStringLiteral("Impression_Produits");
    case Impression::Bilan: break;
    }
    return QStringLiteral("Impression_Bilan");
}

QString libelleTotal(Impression quoi)
{
    switch (quoi) {
    case Impression::Charges: return QStringLiteral("Total des charges");
    case Impression::Produits: return QStringLiteral("Total des produits");
    case Impression::Bilan: break;
    }
    return QStringLiteral("Total du bilan");
}

} // namespace

QString titreImpression(Impression quoi)
{
    switch (quoi) {
    case Impression::Charges: return QStringLiteral("Compte de résultat : charges");
    case Impression::Produits: return QStringLiteral("Compte de résultat : produits");
    case Impression::Bilan: break;
    }
    return QStringLiteral("Bilan");
}

Layout layoutResultats(Impression quoi)
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    l.pageHeaderAt = {0, 5};
    Band &h = l.pageHeader;
    h.height = 30;
    const Font gras = Font{}.boldened();
    h.add({text(5, 1, titreImpression(quoi)).withFont(Font{}.sized(12).boldened()),
           field(5, 8, QStringLiteral("PERIODE"), 280)});
    h.add({box(5, 15, 280, 14), hline(105, 285, 21)});
    for (std::size_t i = 1; i + 1 < kBornes.size(); ++i)
        h.add(vline(kBornes[i], kBornes[i] == 105 || kBornes[i] == 195 || kBornes[i] == 25 ? 15 : 21, 29));
    h.add({text(106, 16, QStringLiteral("Exercice N"), 89).centred().withFont(gras),
           text(196, 16, QStringLiteral("Exercice N-1"), 89).centred().withFont(gras),
           text(7, 23, QStringLiteral("Compte")).withFont(gras), text(27, 23, QStringLiteral("Intitulé")).withFont(gras)});
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            h.add(text(kBornes[std::size_t(2 + 3 * k + i)] + 1, 23,
                       QStringList{QStringLiteral("Débit"), QStringLiteral("Crédit"), QStringLiteral("Solde")}[i], 28)
                      .right()
                      .withFont(gras));
    // Body area below the 30 mm header placed at y 5.
    l.body = QRectF(0, 37, 297, 160);

    Band g;
    g.name = QStringLiteral("groupe");
    g.height = 7;
    g.counted = false;
    g.add({field(7, 2, QStringLiteral("SOUSCLASSE"), 17).withFont(gras),
           field(27, 2, QStringLiteral("TITRE"), 258).withFont(gras)});
    l.details.push_back(std::move(g));

    Band d;
    d.name = QStringLiteral("detail");
    d.height = 5;
    d.add({field(7, 0.5, QStringLiteral("COMPTE"), 17), field(27, 0.5, QStringLiteral("INTITULE"), 77)});
    montants(d, 0.5, false);
    l.details.push_back(std::move(d));

    Band tg;
    tg.name = QStringLiteral("totalGroupe");
    tg.height = 7;
    tg.counted = false;
    tg.add({hline(105, 285, 0.5), text(27, 1.5, QStringLiteral("Total")).withFont(gras),
            field(37, 1.5, QStringLiteral("SOUSCLASSE"), 20).withFont(gras)});
    montants(tg, 1.5, true);
    l.details.push_back(std::move(tg));

    Band t;
    t.name = QStringLiteral("total");
    t.height = 9;
    t.counted = false;
    t.add({hline(5, 285, 1), hline(5, 285, 1.6), field(7, 3, QStringLiteral("LIBELLETOTAL"), 95).withFont(gras)});
    montants(t, 3, true);
    l.details.push_back(std::move(t));

    // The page number goes at x 255 in landscape.
    piedDePage(l, 255);
    return l;
}

void piedDePage(Layout &l, double xPage)
{
    // Footer at (5, 200): the "edited by" items, then "Page" with the number 10 mm to its right.
    l.pageFooterAt = {5, 200};
    l.pageFooter.height = 8;
    for (const Item &i : editedBy(0, 45, 1))
        l.pageFooter.add(i);
    l.pageFooter.add({text(xPage, 1, QStringLiteral("Page")), pageNumber(xPage + 10, 1)});
}

QString texteMontant(std::int64_t c)
{
    // The picture is parsed once and shared by every call; the formatted text is trimmed.
    static const rt::picture::Picture picture = rt::picture::Picture::parse(u"@n-15,2");
    return rt::picture::formatNumber(cents(c), picture).trimmed();
}

QString texteJour(std::int32_t d)
{
    // A zero date gives an empty text.
    return d ? rt::date::toQDate(d).toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

rt::Task<Result> executerEtat(rt::Context &ctx, common::impression::Preparation &prep, Procedure procedure,
                              const QString &nom, const QString &titre, long long attendus,
                              common::impression::Sortie sortie)
{
    PdfInfo info{.title = titre, .subject = nom, .producer = nom, .creator = QStringLiteral("zembinvoice"),
                 .author = {}, .keywords = {}};
    Options o = common::impression::options(prep, nom, attendus, info);
    // Output files go to the accounting folder instead of the default folder.
    o.fileFolder = dossierCompta();
    co_return co_await common::impression::executer(ctx, prep, std::move(procedure), std::move(o), sortie);
}

QString dossierCompta()
{
    // A blank or unresolvable CHEMINCOMPTA falls back to the program folder. Otherwise the folder
    // is created if needed, and the result of mkpath is not checked.
    const QString chemin = CHEMINCOMPTA.trimmed();
    QString dossier = chemin.isEmpty() ? QString() : rt::paths::resolve(chemin);
    if (dossier.isEmpty())
        return rt::paths::programFolder();
    QDir().mkpath(dossier);
    return dossier;
}

rt::Task<Result> imprimerResultats(rt::Context &ctx, Impression quoi, const PeriodeExercice &periode,
                                   common::impression::Sortie sortie)
{
    using namespace common::impression;
    const rt::db::TableDecl &tampon = tableEtat(etatDe(quoi));
    Preparation prep(ctx, {&common::PROPRIETAIRES(), &tampon, &planDe(quoi), &common::PLANCOMPTABLEMODELE()},
                     Programme::facturation());
    Table &t = prep.table(tampon);
    Table &plan = prep.table(planDe(quoi));
    Table &modele = prep.table(common::PLANCOMPTABLEMODELE());

    // Running sums and the current group. They are shared through one pointer by step, atEnd and
    // finGroupe, so all three see the same values.
    struct Cours {
        QString groupe;
        Montants sommeGroupe, sommeGroupe1, somme, somme1;
        bool lu = false;
    };
    auto etat = std::make_shared<Cours>();
    const auto finGroupe = [etat](Composer &c) {
        Values v = valeursMontants(etat->sommeGroupe, etat->sommeGroupe1);
        v.insert(QStringLiteral("SOUSCLASSE"), etat->groupe);
        c.print(QStringLiteral("totalGroupe"), v);
    };

    Procedure p;
    p.layout = layoutResultats(quoi);
    const PeriodeExercice avant = periode.precedente();
    p.common.insert(QStringLiteral("PERIODE"),
                    QStringLiteral("Exercice %1 : du %2 au %3        Exercice N-1 : du %4 au %5")
                        .arg(periode.annee)
                        .arg(texteJour(periode.du), texteJour(periode.au), texteJour(avant.du), texteJour(avant.au)));
    // Reading in KEY_SOUSCLASSE order keeps each sub-class's accounts together, which the group
    // break below relies on.
    p.read = LectureOrdonnee{t, QStringLiteral("KEY_SOUSCLASSE")};
    p.step = [&t, &plan, &modele, etat, finGroupe](Composer &c) {
        const QString compte = t.text(QStringLiteral("COMPTABILISATION")).trimmed();
        const QString groupe = t.text(QStringLiteral("SOUSCLASSE")).trimmed();
        // On the first record or a new sub-class: close the previous group if any, reset the group
        // sums and print the new group's header with its title.
        if (!etat->lu || groupe != etat->groupe) {
            if (etat->lu)
                finGroupe(c);
            etat->groupe = groupe;
            etat->sommeGroupe = etat->sommeGroupe1 = {};
            Values g;
            g.insert(QStringLiteral("SOUSCLASSE"), groupe);
            g.insert(QStringLiteral("TITRE"), titreSousClasse(modele, groupe));
            c.print(QStringLiteral("groupe"), g);
        }
        etat->lu = true;
        // Buffer amounts are read as integer cents.
        const Montants n{t.integer(QStringLiteral("TOTALDEBIT")), t.integer(QStringLiteral("TOTALCREDIT"))};
        const Montants n1{t.integer(QStringLiteral("TOTALDEBIT0")), t.integer(QStringLiteral("TOTALCREDIT0"))};
        cumuler(etat->sommeGroupe, n);
        cumuler(etat->sommeGroupe1, n1);
        cumuler(etat->somme, n);
        cumuler(etat->somme1, n1);
        Values v = valeursMontants(n, n1);
        v.insert(QStringLiteral("COMPTE"), compte);
        v.insert(QStringLiteral("INTITULE"), intitule(plan, compte));
        c.print(QStringLiteral("detail"), v);
    };
    p.atEnd = [etat, finGroupe, quoi](Composer &c) {
        // Nothing is printed at the end if no record was read, so an empty buffer gives neither
        // group total nor grand total.
        if (!etat->lu)
            return;
        finGroupe(c);
        Values v = valeursMontants(etat->somme, etat->somme1);
        v.insert(QStringLiteral("LIBELLETOTAL"), libelleTotal(quoi));
        c.print(QStringLiteral("total"), v);
    };
    // The expected count is the buffer's record count, or 0 when preparation failed.
    const long long attendus = prep.prete() ? t.records() : 0;
    co_return co_await executerEtat(ctx, prep, std::move(p), nomProcedure(quoi), titreImpression(quoi), attendus, sortie);
}

} // namespace invoicing::ledgers
