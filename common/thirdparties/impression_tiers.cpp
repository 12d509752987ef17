/*
 * Builds the contacts list's page layout and its reading procedure, then hands both to the shared
 * list printer. layoutTiers gives the column bounds, titles and detail band. imprimerTiers
 * prepares the settings and TIERS tables and stops early when the settings are missing. Otherwise
 * it fills one "detail" band per record read in name order, and it passes the expected record
 * count and the output to impression::executer.
 */
#include "common/thirdparties/impression_tiers.h"

#include "common/messages/standardwarning.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "runtime/picture.h"

namespace common {

using rt::db::Table;
using namespace rt::report;

namespace {

Layout layoutTiers(bool publication)
{
    // Each title sits one unit right of its column's left bound (3 after 2, 18 after 16, and so
    // on), and the detail fields use the same x. A title's second text names the field printed on
    // the column's lower line, such as "Complément" under "Adresse".
    const std::vector<double> bornes{2, 16, 73, 122, 139, 182, 205, 233, 270, 287};
    const std::vector<impression::TitreColonne> titres{{3, QStringLiteral("ID"), {}},
                                            {18, QStringLiteral("Prénom"), {}},
                                            {40, QStringLiteral("Nom"), {}},
                                            {74, QStringLiteral("Adresse"), QStringLiteral("Complément")},
                                            {123, QStringLiteral("C.P."), {}},
                                            {140, QStringLiteral("Ville"), QStringLiteral("Pays")},
                                            {183, QStringLiteral("Tel. Fixe"), QStringLiteral("Tél. Mbile")},
                                            {206, QStringLiteral("adresse mail"), {}},
                                            {234, QStringLiteral("Site web"), {}},
                                            {271, QStringLiteral("Statut"), {}}};
    Band d;
    const Font f7 = Font{}.sized(7);
    // Every detail field goes through this helper, so the whole band prints in the size-7 font.
    auto f = [&f7](double x, double y, const char *name, double w) {
        return field(x, y, QString::fromLatin1(name), w).withFont(f7);
    };
    d.add({f(3, 3, "TIE:ID", 12).first(7),
           f(18, 3, "TIE:PRENOM", 21),
           f(40, 3, "TIE:NOM", 33),
           f(74, 1, "TIE:ADRESSE", 47),
           f(74, 6, "TIE:COMPLEMENT", 47),
           f(123, 3, "TIE:CODEPOSTAL", 15),
           f(140, 1, "TIE:VILLE", 41),
           f(140, 5, "TIE:PAYS", 41),
           f(183, 1, "TIE:TELEPHONE", 21),
           f(183, 5, "TIE:MOBILE", 21),
           f(206, 3, "TIE:EMAIL", 26).first(40),
           f(234, 3, "TIE:SITEWEB", 35).first(40),
           f(271, 3, "TIE:STATUT", 15)});
    Layout l = impression::layoutListe(QStringLiteral("Liste des contacts"), bornes, titres, 162, std::move(d), 290);
    // The invoicing program signs its pages; the breeding program's list
    // has the page number alone.
    if (publication)
        for (const Item &i : editedBy(0, 45, 1))
            l.pageFooter.add(i);
    // The page number prints in both programs; in the invoicing program it follows the signature
    // items.
    l.pageFooter.add({text(264, 1, QStringLiteral("Page ")), pageNumber(273, 1)});
    return l;
}

} // namespace

rt::Task<Result> imprimerTiers(rt::Context &ctx, impression::Programme programme, impression::Sortie sortie)
{
    // This must be read before the next line moves programme into the preparation.
    const bool facturation = programme.createur == impression::Programme::facturation().createur;
    impression::Preparation prep(ctx, {&common::PROPRIETAIRES(), &common::TIERS()}, std::move(programme));
    Table &tie = prep.table(common::TIERS());
    // The list is headed by the kennel's identity: without its settings
    // record nothing is printed.
    if (prep.prete() && prep.sansParametres()) {
        common::STANDARDWARNING(35, common::PROPRIETAIRES().messageName());
        // The answer is set to cancelled so the caller sees that nothing was printed.
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return Result{};
    }

    Procedure p;
    p.layout = layoutTiers(facturation);
    p.read = impression::LectureOrdonnee{tie, QStringLiteral("KEY_NOM")};
    // tie refers to a table owned by prep, which lives in this coroutine's frame until executer's
    // await ends, so the reference stays valid for every step.
    p.step = [&tie](Composer &c) {
        Values v;
        v.insert(QStringLiteral("TIE:ID"), formatNumber(tie.integer(QStringLiteral("ID"))));
        for (const char *f : {"PRENOM", "NOM", "ADRESSE", "COMPLEMENT", "CODEPOSTAL", "VILLE", "PAYS", "EMAIL",
                              "SITEWEB", "STATUT"})
            v.insert(QStringLiteral("TIE:") + QLatin1String(f), tie.text(QLatin1String(f)));
        // Phones are formatted through telephoneTexte, while the other text fields print as
        // stored.
        v.insert(QStringLiteral("TIE:TELEPHONE"), telephoneTexte(tie.text(QStringLiteral("TELEPHONE"))));
        v.insert(QStringLiteral("TIE:MOBILE"), telephoneTexte(tie.text(QStringLiteral("MOBILE"))));
        c.print(QStringLiteral("detail"), v);
    };
    // When the preparation is not ready, the expected count is 0 rather than a count read from an
    // unusable table.
    const long long attendus = prep.prete() ? tie.records() : 0;
    co_return co_await impression::executer(ctx, prep, std::move(p), QStringLiteral("Impression_Tiers"), attendus,
                                            sortie);
}

} // namespace common
