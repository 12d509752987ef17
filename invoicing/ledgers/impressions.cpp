/*
 * Lays out and drives three printed reports: the ledger by account, the journal by journal code,
 * and the trial balance by account class. Each report opens its tables through a `Preparation`,
 * then gives `executer` a `Procedure` with a layout of named bands and three callbacks. `read`
 * decides what comes next and records it in a shared `Etat`, `step` prints that band and advances
 * the state, and `atEnd` prints the general total. `read` and `step` alternate, so each state set
 * by `read` is consumed by exactly one `step`. `montantEdite` formats amounts in cents for these
 * reports and for the windows.
 */
#include "invoicing/ledgers/impressions.h"

#include "common/procedures.h"
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/picture.h"

#include <deque>

namespace invoicing::ledgers {

using namespace rt::report;
using rt::db::Table;

namespace {

const Font kGras = Font{}.boldened();

QString dateEditee(std::int32_t jour)
{
    const QDate d = rt::date::toQDate(jour);
    // Both zero and an out-of-range day give an empty string, not an invalid date text.
    return jour > 0 && d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString titrePeriode(const Periode &p)
{
    return QStringLiteral("Période du %1 au %2").arg(dateEditee(p.du), dateEditee(p.au));
}

void pied(Layout &l, double largeur)
{
    // A page wider than 250 is landscape, so the footer sits at 198 instead of 284. The balance is
    // 297 wide and the other reports are 210.
    l.pageFooterAt = {5, largeur > 250 ? 198.0 : 284.0};
    l.pageFooter.height = 8;
    for (const Item &i : editedBy(0, 45, 1))
        l.pageFooter.add(i);
    // "Page" and the page number sit 40 and 30 units from the right edge.
    l.pageFooter.add({text(largeur - 40, 1, QStringLiteral("Page")), pageNumber(largeur - 30, 1)});
}

// A band of one row: the texts at their x, the amounts right-aligned in
// their columns.
Band rangee(const QString &nom, const std::vector<std::pair<double, QString>> &champs,
            const std::vector<std::pair<double, QString>> &montants, bool gras = false, double hauteur = 5)
{
    Band b;
    b.name = nom;
    b.height = hauteur;
    for (const auto &[x, f] : champs)
        b.add(gras ? field(x, 0.5, f).withFont(kGras) : field(x, 0.5, f));
    for (const auto &[x, f] : montants)
        b.add(gras ? field(x, 0.5, f, 24).right().withFont(kGras) : field(x, 0.5, f, 24).right());
    return b;
}

Band titres(const QString &titre, const std::vector<std::pair<double, QString>> &colonnes,
            const std::vector<std::pair<double, QString>> &colonnesMontant, double largeur)
{
    Band h;
    h.height = 22;
    // The `PERIODE` field is filled from the procedure's common values. The two rules at 15 and 21
    // frame the column titles drawn at 16.
    h.add({text(5, 1, titre).withFont(Font{}.sized(12).boldened()), field(5, 8, QStringLiteral("PERIODE")),
           hline(5, largeur - 5, 15), hline(5, largeur - 5, 21)});
    for (const auto &[x, t] : colonnes)
        h.add(text(x, 16, t).withFont(kGras));
    for (const auto &[x, t] : colonnesMontant)
        h.add(text(x, 16, t, 24).right().withFont(kGras));
    return h;
}

PdfInfo info(const QString &nom)
{
    return PdfInfo{.title = nom, .subject = nom, .producer = nom, .creator = QStringLiteral("zembinvoice"),
                   .author = {}, .keywords = {}};
}

// One period line as read from a page.
struct LigneLue {
    QString compte, journal, piece, libelle;
    std::int32_t date = 0;
    qint64 debit = 0, credit = 0;
};

// The text fields are trimmed, so later account and journal comparisons ignore padding.
LigneLue lue(const Table &t)
{
    return {t.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed(),
            t.text(QStringLiteral("JOURNAL")).trimmed(),
            t.text(QStringLiteral("PIECE")).trimmed(),
            t.text(QStringLiteral("LIBELLE")).trimmed(),
            std::int32_t(t.integer(QStringLiteral("DATEMOUVEMENT"))),
            t.integer(QStringLiteral("MONTANTSORTIE")),
            t.integer(QStringLiteral("MONTANTENTREE"))};
}

// The lines of a selection a page at a time, one after the other.
class Lignes {
public:
    Lignes(Selection &s, Table &t, Ordre o) : s_(s), t_(t), o_(o) {}
    // The next line without taking it; nullptr at the end. False on error.
    bool voir(const LigneLue *&l)
    {
        // The buffer is refilled only when it is empty and the selection is not finished. Each
        // refill asks for up to `kPage` lines and copies the table's current record for each one.
        if (tampon_.empty() && !s_.fini(o_))
            if (s_.page(o_, kPage, [this] {
                    tampon_.push_back(lue(t_));
                    return true;
                }))
                return false;
        // The pointer refers to the front of the deque and stays valid until `prendre` or the next
        // refill.
        l = tampon_.empty() ? nullptr : &tampon_.front();
        return true;
    }
    // Must follow a `voir` that gave a non-null line.
    void prendre() { tampon_.pop_front(); }

private:
    static constexpr int kPage = 200;
    Selection &s_;
    Table &t_;
    Ordre o_;
    std::deque<LigneLue> tampon_;
};

Values montants(const Totaux &t)
{
    Values v;
    v.insert(QStringLiteral("DEBIT"), montantEdite(t.debit));
    v.insert(QStringLiteral("CREDIT"), montantEdite(t.credit));
    v.insert(QStringLiteral("SOLDE"), montantEdite(t.solde()));
    return v;
}

} // namespace

QString montantEdite(qint64 cents)
{
    // The picture is parsed once. The cents become a decimal with two places, so 123456 becomes
    // 1234.56 before formatting, and the result is trimmed of surrounding blanks.
    static const rt::picture::Picture picture = rt::picture::Picture::parse(u"@n-15,2");
    return rt::picture::formatNumber(rt::Decimal::fromUnits(cents, 2), picture).trimmed();
}

// --- Grand-Livre -------------------------------------------------------

Layout layoutGrandLivre()
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.pageHeaderAt = {0, 5};
    l.pageHeader = titres(QStringLiteral("Grand-Livre"),
                          {{6, QStringLiteral("Date")}, {25, QStringLiteral("Jnl")}, {34, QStringLiteral("Pièce")},
                           {55, QStringLiteral("Libellé")}},
                          {{122, QStringLiteral("Débit")}, {148, QStringLiteral("Crédit")}, {174, QStringLiteral("Solde")}},
                          210);
    l.body = QRectF(0, 30, 210, 250);
    // The bands are the account heading, the carried balance, one line, and the total. Their
    // columns line up with the header's x positions.
    Band compte = rangee(QStringLiteral("compte"), {{6, QStringLiteral("COMPTE")}, {30, QStringLiteral("INTITULE")}}, {},
                         true, 7);
    l.details.push_back(std::move(compte));
    l.details.push_back(rangee(QStringLiteral("report"), {{55, QStringLiteral("LIBELLE")}},
                               {{122, QStringLiteral("DEBIT")}, {148, QStringLiteral("CREDIT")}, {174, QStringLiteral("SOLDE")}}));
    l.details.push_back(rangee(QStringLiteral("ligne"),
                               {{6, QStringLiteral("DATE")}, {25, QStringLiteral("JOURNAL")}, {34, QStringLiteral("PIECE")},
                                {55, QStringLiteral("LIBELLE")}},
                               {{122, QStringLiteral("DEBIT")}, {148, QStringLiteral("CREDIT")}, {174, QStringLiteral("SOLDE")}}));
    Band total = rangee(QStringLiteral("total"), {{55, QStringLiteral("LIBELLE")}},
                        {{122, QStringLiteral("DEBIT")}, {148, QStringLiteral("CREDIT")}, {174, QStringLiteral("SOLDE")}},
                        true, 8);
    total.add(hline(120, 200, 0.2));
    l.details.push_back(std::move(total));
    pied(l, 210);
    return l;
}

rt::Task<Result> imprimerGrandLivre(rt::Context &ctx, Periode periode, Filtre filtre, common::impression::Sortie sortie)
{
    using namespace common::impression;
    const QString nom = QStringLiteral("Grand-Livre");
    Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::LIGNECOMPTABILITE_ALIAS(), &common::PLANCOMPTABLE1_ALIAS()},
                     Programme::facturation());
    Table &lca = prep.table(common::LIGNECOMPTABILITE_ALIAS());
    Table &pc1 = prep.table(common::PLANCOMPTABLE1_ALIAS());
    auto s = std::make_shared<Selection>(lca, periode, filtre);
    std::vector<TotauxCompte> comptes;
    // Accounts are listed only when the tables are ready and `parCompte` succeeds. Otherwise
    // `comptes` stays empty and the first read ends the report.
    if (prep.prete())
        if (auto c = s->parCompte())
            comptes = std::move(*c);

    // Progress through the accounts is shared by `read` and `step`. `quoi` tells `step` which band
    // to print.
    struct Etat {
        enum Quoi { Compte, Ligne, Total } quoi = Compte;
        std::size_t i = 0;    // account in progress
        bool ouvert = false;  // its heading printed
        bool reporte = false; // it carries a balance into the period
        qint64 solde = 0;     // running balance
        Totaux report, general;
        LigneLue ligne;
    };
    auto e = std::make_shared<Etat>();
    // The lines are read in account order, so each account's lines come together, as the
    // account-by-account loop in `read` expects.
    auto lignes = std::make_shared<Lignes>(*s, lca, Ordre::Compte);

    Procedure p;
    p.layout = layoutGrandLivre();
    p.common.insert(QStringLiteral("PERIODE"), titrePeriode(periode));
    // `comptes` is captured by reference. It lives in this coroutine's frame, which stays alive
    // until `executer` has been awaited.
    p.read = [e, lignes, s, &comptes]() -> Read {
        if (e->i >= comptes.size())
            return Read::End;
        const QString &compte = comptes[e->i].compte;
        // A new account does not consume a line. The report and its flag are fetched, and `step`
        // prints the heading and then sets `ouvert`.
        if (!e->ouvert) {
            const auto r = s->report(compte);
            const auto reporte = s->reporte(compte);
            if (!r || !reporte)
                return Read::Error;
            e->report = *r;
            e->reporte = *reporte;
            e->quoi = Etat::Compte;
            return Read::Record;
        }
        const LigneLue *l = nullptr;
        if (!lignes->voir(l))
            return Read::Error;
        // A buffered line that belongs to another account, or no line at all, ends the current
        // account with its total. The line stays buffered for the next account.
        if (l && l->compte.compare(compte, Qt::CaseInsensitive) == 0) {
            e->ligne = *l;
            lignes->prendre();
            e->quoi = Etat::Ligne;
            return Read::Record;
        }
        e->quoi = Etat::Total;
        return Read::Record;
    };
    p.step = [e, &comptes, &pc1](Composer &c) {
        const TotauxCompte &tc = comptes[e->i];
        switch (e->quoi) {
        case Etat::Compte: {
            Values v;
            v.insert(QStringLiteral("COMPTE"), tc.compte);
            v.insert(QStringLiteral("INTITULE"), intitule(pc1, tc.compte));
            c.print(QStringLiteral("compte"), v);
            e->ouvert = true;
            // The running balance starts from the carried balance, and each line adds debit minus
            // credit. For example, 10000 carried, then a 5000 debit and a 3000 credit, gives 15000
            // and then 12000 cents.
            e->solde = e->report.solde();
            if (e->reporte) {
                Values r = montants(e->report);
                r.insert(QStringLiteral("LIBELLE"), QStringLiteral("Solde antérieur"));
                c.print(QStringLiteral("report"), r);
            }
            break;
        }
        case Etat::Ligne: {
            const LigneLue &l = e->ligne;
            e->solde += l.debit - l.credit;
            Values v;
            v.insert(QStringLiteral("DATE"), dateEditee(l.date));
            v.insert(QStringLiteral("JOURNAL"), l.journal);
            v.insert(QStringLiteral("PIECE"), l.piece);
            v.insert(QStringLiteral("LIBELLE"), l.libelle);
            v.insert(QStringLiteral("DEBIT"), l.debit ? montantEdite(l.debit) : QString());
            v.insert(QStringLiteral("CREDIT"), l.credit ? montantEdite(l.credit) : QString());
            v.insert(QStringLiteral("SOLDE"), montantEdite(e->solde));
            c.print(QStringLiteral("ligne"), v);
            break;
        }
        case Etat::Total: {
            // The account total uses the totals from `parCompte`, not sums of the printed lines.
            Values v = montants(tc.totaux);
            v.insert(QStringLiteral("LIBELLE"), QStringLiteral("Total compte %1").arg(tc.compte));
            c.print(QStringLiteral("total"), v);
            e->general += tc.totaux;
            // Clearing `ouvert` and moving to the next account makes the following read fetch that
            // account's carried balance.
            e->ouvert = false;
            ++e->i;
            break;
        }
        }
    };
    p.atEnd = [e](Composer &c) {
        Values v = montants(e->general);
        v.insert(QStringLiteral("LIBELLE"), QStringLiteral("Total général"));
        c.print(QStringLiteral("total"), v);
    };
    // The count of accounts is passed to `executer`, and it is zero when the tables were not
    // ready.
    co_return co_await executer(ctx, prep, std::move(p), nom, qint64(comptes.size()), sortie, info(nom));
}

// --- Journal -----------------------------------------------------------

Layout layoutJournal()
{
    Layout l;
    l.orientation = QPageLayout::Portrait;
    l.pageHeaderAt = {0, 5};
    l.pageHeader = titres(QStringLiteral("Journal"),
                          {{6, QStringLiteral("Date")}, {25, QStringLiteral("Pièce")}, {47, QStringLiteral("Compte")},
                           {66, QStringLiteral("Libellé")}},
                          {{148, QStringLiteral("Débit")}, {174, QStringLiteral("Crédit")}}, 210);
    l.body = QRectF(0, 30, 210, 250);
    l.details.push_back(
        rangee(QStringLiteral("journal"), {{6, QStringLiteral("JOURNAL")}, {20, QStringLiteral("DESCRIPTION")}}, {}, true, 7));
    l.details.push_back(rangee(QStringLiteral("ligne"),
                               {{6, QStringLiteral("DATE")}, {25, QStringLiteral("PIECE")}, {47, QStringLiteral("COMPTE")},
                                {66, QStringLiteral("LIBELLE")}},
                               {{148, QStringLiteral("DEBIT")}, {174, QStringLiteral("CREDIT")}}));
    // This total band serves both per journal and for the general total printed by `atEnd`.
    Band total = rangee(QStringLiteral("total"), {{66, QStringLiteral("LIBELLE")}},
                        {{148, QStringLiteral("DEBIT")}, {174, QStringLiteral("CREDIT")}}, true, 8);
    total.add(hline(146, 200, 0.2));
    l.details.push_back(std::move(total));
    pied(l, 210);
    return l;
}

rt::Task<Result> imprimerJournal(rt::Context &ctx, Periode periode, Filtre filtre, common::impression::Sortie sortie)
{
    using namespace common::impression;
    const QString nom = QStringLiteral("Journal");
    Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::LIGNECOMPTABILITE_ALIAS(), &common::JOURNAUX()},
                     Programme::facturation());
    Table &lca = prep.table(common::LIGNECOMPTABILITE_ALIAS());
    Table &jrx = prep.table(common::JOURNAUX());
    auto s = std::make_shared<Selection>(lca, periode, filtre);
    // An empty `journal` means no journal is in progress. `sien` holds that journal's sums.
    struct Etat {
        enum Quoi { Journal, Ligne, Total } quoi = Journal;
        QString journal; // in progress, blank before the first
        Totaux sien, general;
        LigneLue ligne;
    };
    auto e = std::make_shared<Etat>();
    // The lines are read in journal order, so the lines of each journal come together.
    auto lignes = std::make_shared<Lignes>(*s, lca, Ordre::Journal);

    Procedure p;
    p.layout = layoutJournal();
    p.common.insert(QStringLiteral("PERIODE"), titrePeriode(periode));
    // For lines of journals A, A and B, the sequence is: heading A, line, line, total A, heading
    // B, line, total B, then End.
    p.read = [e, lignes, s]() -> Read {
        const LigneLue *l = nullptr;
        if (!lignes->voir(l))
            return Read::Error;
        // A change of journal, or the end of lines, closes the journal in progress before anything
        // else happens, so the last journal still gets its total.
        if (!e->journal.isEmpty() && (!l || l->journal.compare(e->journal, Qt::CaseInsensitive) != 0)) {
            e->quoi = Etat::Total;
            return Read::Record;
        }
        if (!l)
            return Read::End;
        // Opening a heading does not take the line. The next read finds the journal in progress
        // and takes it.
        if (e->journal.isEmpty()) {
            e->journal = l->journal;
            e->quoi = Etat::Journal;
            return Read::Record;
        }
        e->ligne = *l;
        lignes->prendre();
        e->quoi = Etat::Ligne;
        return Read::Record;
    };
    p.step = [e, &jrx](Composer &c) {
        switch (e->quoi) {
        case Etat::Journal: {
            jrx.record().clear();
            jrx.setText(QStringLiteral("CODEJOURNAL"), e->journal);
            Values v;
            v.insert(QStringLiteral("JOURNAL"), e->journal);
            v.insert(QStringLiteral("DESCRIPTION"),
                     jrx.get(QStringLiteral("KEY_CODEJOURNAL")) == 0 ? jrx.text(QStringLiteral("DESCRIPTION")) : QString());
            c.print(QStringLiteral("journal"), v);
            e->sien = {};
            break;
        }
        case Etat::Ligne: {
            const LigneLue &l = e->ligne;
            e->sien += Totaux{l.debit, l.credit};
            Values v;
            v.insert(QStringLiteral("DATE"), dateEditee(l.date));
            v.insert(QStringLiteral("PIECE"), l.piece);
            v.insert(QStringLiteral("COMPTE"), l.compte);
            v.insert(QStringLiteral("LIBELLE"), l.libelle);
            v.insert(QStringLiteral("DEBIT"), l.debit ? montantEdite(l.debit) : QString());
            v.insert(QStringLiteral("CREDIT"), l.credit ? montantEdite(l.credit) : QString());
            c.print(QStringLiteral("ligne"), v);
            break;
        }
        case Etat::Total: {
            Values v = montants(e->sien);
            v.insert(QStringLiteral("LIBELLE"), QStringLiteral("Total journal %1").arg(e->journal));
            c.print(QStringLiteral("total"), v);
            e->general += e->sien;
            // Clearing the code makes the next read open the following journal's heading.
            e->journal.clear();
            break;
        }
        }
    };
    p.atEnd = [e](Composer &c) {
        Values v = montants(e->general);
        v.insert(QStringLiteral("LIBELLE"), QStringLiteral("Total général"));
        c.print(QStringLiteral("total"), v);
    };
    // Zero is passed as the expected count, since the number of lines is not computed beforehand.
    co_return co_await executer(ctx, prep, std::move(p), nom, 0, sortie, info(nom));
}

// --- Balance générale ----------------------------------------------------

Layout layoutBalance()
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    l.pageHeaderAt = {0, 5};
    l.pageHeader = titres(QStringLiteral("Balance générale"), {{6, QStringLiteral("Compte")}, {25, QStringLiteral("Intitulé")}},
                          {{160, QStringLiteral("Débit")}, {186, QStringLiteral("Crédit")}, {212, QStringLiteral("Solde N")},
                           {238, QStringLiteral("Solde N-1")}},
                          297);
    l.body = QRectF(0, 30, 297, 165);
    const std::vector<std::pair<double, QString>> m = {{160, QStringLiteral("DEBIT")},
                                                        {186, QStringLiteral("CREDIT")},
                                                        {212, QStringLiteral("SOLDE")},
                                                        {238, QStringLiteral("SOLDE0")}};
    l.details.push_back(rangee(QStringLiteral("ligne"), {{6, QStringLiteral("COMPTE")}, {25, QStringLiteral("LIBELLE")}}, m));
    Band total = rangee(QStringLiteral("total"), {{25, QStringLiteral("LIBELLE")}}, m, true, 8);
    total.add(hline(158, 287, 0.2));
    l.details.push_back(std::move(total));
    pied(l, 297);
    return l;
}

rt::Task<Result> imprimerBalance(rt::Context &ctx, Periode periode, common::impression::Sortie sortie)
{
    using namespace common::impression;
    const QString nom = QStringLiteral("Balance générale");
    Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::BALANCE()}, Programme::facturation());
    Table &blc = prep.table(common::BALANCE());
    struct Etat {
        bool total = false;
        int classe = 0;
        qint64 solde0 = 0, solde0Classe = 0, solde0General = 0;
        Totaux classeT, general;
    };
    auto e = std::make_shared<Etat>();
    // Reads `BALANCE` in `KEY_COMPTE` order, so accounts of the same class come together.
    auto lecture = std::make_shared<LectureOrdonnee>(blc, QStringLiteral("KEY_COMPTE"));
    // `enAttente` keeps a record that has been read while a class total is printed first, so that
    // record is not lost.
    auto enAttente = std::make_shared<bool>(false); // a record read and not yet printed

    const auto valeurs = [](const Totaux &t, qint64 solde0) {
        Values v = montants(t);
        v.insert(QStringLiteral("SOLDE0"), montantEdite(solde0));
        return v;
    };
    Procedure p;
    p.layout = layoutBalance();
    p.common.insert(QStringLiteral("PERIODE"), titrePeriode(periode));
    p.read = [e, lecture, enAttente, &blc]() -> Read {
        // A new record is read only when none is pending. The engine's End or Error passes through
        // unchanged.
        if (!*enAttente) {
            const Read r = (*lecture)();
            if (r != Read::Record)
                return r;
            *enAttente = true;
        }
        const int classe = common::classeCompte(blc.text(QStringLiteral("COMPTE")));
        // A class total is due when a class is in progress and the pending account belongs to
        // another. `classe` zero means no class is in progress.
        e->total = e->classe != 0 && classe != e->classe;
        return Read::Record;
    };
    p.step = [e, enAttente, &blc, valeurs](Composer &c) {
        // The pending record is kept and `classe` is reset, so the next read finds no total due
        // and this same record starts the new class. For classes 4, 4, 5, the steps are: line,
        // line, total of class 4, then line starting class 5.
        if (e->total) {
            Values v = valeurs(e->classeT, e->solde0Classe);
            v.insert(QStringLiteral("LIBELLE"), QStringLiteral("Total classe %1").arg(e->classe));
            c.print(QStringLiteral("total"), v);
            e->classe = 0;
            return;
        }
        const auto cents = [&blc](const char *f) { return blc.integer(QString::fromLatin1(f)); };
        if (e->classe == 0) {
            e->classe = common::classeCompte(blc.text(QStringLiteral("COMPTE")));
            e->classeT = {};
            e->solde0Classe = 0;
        }
        const Totaux t{cents("TOTALDEBIT"), cents("TOTALCREDIT")};
        Values v = valeurs(t, cents("TOTALSOLDE0"));
        v.insert(QStringLiteral("COMPTE"), blc.text(QStringLiteral("COMPTE")));
        v.insert(QStringLiteral("LIBELLE"), blc.text(QStringLiteral("LIBELLE")));
        c.print(QStringLiteral("ligne"), v);
        e->classeT += t;
        e->general += t;
        // The N-1 balance is summed separately, because `Totaux` holds only debits and credits.
        e->solde0Classe += cents("TOTALSOLDE0");
        e->solde0General += cents("TOTALSOLDE0");
        *enAttente = false;
    };
    p.atEnd = [e, valeurs](Composer &c) {
        // The last class gets its total here, since no following record triggers it in `read`.
        if (e->classe != 0) {
            Values v = valeurs(e->classeT, e->solde0Classe);
            v.insert(QStringLiteral("LIBELLE"), QStringLiteral("Total classe %1").arg(e->classe));
            c.print(QStringLiteral("total"), v);
        }
        Values v = valeurs(e->general, e->solde0General);
        v.insert(QStringLiteral("LIBELLE"), QStringLiteral("Total général"));
        c.print(QStringLiteral("total"), v);
    };
    // The record count of `BALANCE` is passed as the expected count only when the tables are
    // ready.
    const long long attendus = prep.prete() ? blc.records() : 0;
    co_return co_await executer(ctx, prep, std::move(p), nom, attendus, sortie, info(nom));
}

} // namespace invoicing::ledgers
