/*
 * Builds and runs the register of invoices as a report. The read callback walks FACTURES in
 * K_DATE_FACT order, and the step callback turns the current invoice into one "facture" band: its
 * client from TIERS and its sale from lireVente. optionsRapport and executerRapport are shared
 * with other invoicing reports. They set the run's options and run it either with the caller's Ui
 * and progress view or with the program's dialogs, then map the result to GLOBALRESPONSE. The
 * tables must be open before the run starts, because the callbacks read through them by reference.
 */
#include "invoicing/invoices/registre_factures.h"

#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/invoices/vente_lue.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "runtime/picture.h"
#include "runtime/report/await.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

using rt::db::Record;
using rt::db::Table;
using namespace rt::report;

namespace {

// The procedure name given to optionsRapport, which reuses it as the PDF title, subject and
// producer.
const QString kNom = QStringLiteral("Impression_ListeFactures");

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// Values for one "facture" band, taken from the invoice that fac currently holds. The client keys
// are inserted only when NUM_CLI_FACT resolves through lireParId, so an id of 0 or a missing
// client leaves them out. The animal keys are always inserted, empty when lireVente describes
// nothing.
Values valeurs(rt::db::TableSet &tables, const Table &fac)
{
    // Parsed once, on the first call, and reused for every invoice of the run.
    static const rt::picture::Picture montant = rt::picture::Picture::parse(u"@n-13_,2");
    Values v;
    v.insert(s("DATE_FACT"), formatDay(std::int32_t(fac.integer(s("DATE_FACT")))));
    v.insert(s("NUM_FACT"), QString::number(fac.integer(s("NUM_FACT"))));
    v.insert(s("TOTAL_FACT"), rt::picture::formatNumber(fac.record().decimal(s("TOTAL_FACT")), montant).trimmed());
    v.insert(s("NBREGLEMENT"), QString::number(fac.integer(s("NBREGLEMENT"))));
    if (const auto client = lireParId(tables[common::TIERS()], fac.integer(s("NUM_CLI_FACT")))) {
        // Trimmed again after joining, so a blank first name leaves no leading space: PRENOM ""
        // and NOM "DUPONT" give " DUPONT", then "DUPONT".
        v.insert(s("CLIENT"), (client->text(s("PRENOM")).trimmed() + QLatin1Char(' ') + client->text(s("NOM")).trimmed())
                                  .trimmed());
        v.insert(s("ADRESSE"), client->text(s("ADRESSE")).trimmed());
        v.insert(s("COMPLEMENT"), client->text(s("COMPLEMENT")).trimmed());
        // Same joining as the client name: CODEPOSTAL "" and VILLE "LYON" end up as "LYON".
        v.insert(s("CPVILLE"), (client->text(s("CODEPOSTAL")).trimmed() + QLatin1Char(' ') +
                                client->text(s("VILLE")).trimmed())
                                   .trimmed());
    }
    // lireVente reads CHIOTS and REPRODUCTEURS, which Impression_ListeFactures opens before the
    // run.
    const DescriptionVente d = lireVente(tables, fac.record()).description;
    v.insert(s("NOMCHIEN"), d.nomChien);
    v.insert(s("RACE"), d.race);
    v.insert(s("SEXE"), d.sexe);
    v.insert(s("DATENAISSANCE"), formatDay(d.dateNaissance));
    v.insert(s("IDENTIFICATION"), d.identification);
    v.insert(s("NUM_LOF"), d.numLof);
    v.insert(s("NOMPERE"), d.nomPere);
    v.insert(s("NOMMERE"), d.nomMere);
    return v;
}

} // namespace

// Each part is trimmed and blank ones are dropped: {" A ", "  ", "B"} gives "A B". An empty list
// gives an empty string.
QString joindre(std::initializer_list<QString> parts)
{
    QStringList l;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            l << p.trimmed();
    return l.join(QLatin1Char(' '));
}

// The record is cleared first, so a failed set or next never hands back what an earlier read left
// in the buffer.
rt::db::Record premierEnregistrement(rt::db::Table &table)
{
    table.record().clear();
    if (table.set() == rt::db::kOk && table.next() == rt::db::kOk)
        return table.record();
    // Cleared again because a failing next may have left data in the record.
    table.record().clear();
    return table.record();
}

// attendus is the expected record count of the run. The preview is skipped when the
// SKIP_PREVISUALISATION setting says so.
Options optionsRapport(const QString &nom, long long attendus, TargetChoice choix)
{
    Options o;
    o.procedure = nom;
    o.creator = s("zembinvoice");
    o.targets = {Target::Printer, Target::Pdf};
    o.choice = choix;
    o.skipPreview = skipPreviewSetting(common::SKIP_PREVISUALISATION);
    o.sliceSize = 25;
    o.expectedCount = attendus;
    // Author and keywords stay empty; the creator is the same as the options' creator.
    o.pdfInfo = PdfInfo{.title = nom, .subject = nom, .producer = nom, .creator = o.creator, .author = {}, .keywords = {}};
    return o;
}

// Runs the procedure, then sets GLOBALRESPONSE: 1 only when globalResponse of the result is 1, and
// 2 for every other outcome.
rt::Task<Result> executerRapport(rt::Context &ctx, Procedure procedure, Options options, SortieRapport sortie)
{
    Result r;
    // Both pointers are needed; with only one of them set, the run falls back to the program's
    // dialogs.
    if (sortie.ui && sortie.progression)
        r = co_await runAsync(std::move(procedure), std::move(options), *sortie.ui, *sortie.progression);
    else
        r = co_await runWithDialogsAsync(std::move(procedure), std::move(options));
    // Anything short of every record processed, a cancelled choice included, is 2.
    ctx.GLOBALRESPONSE = globalResponse(r) == 1 ? 1 : 2;
    co_return r;
}

// One landscape page layout: a page header, one detail band named "facture", and a page footer
// with the invoices on the page and the invoices printed so far.
Layout layoutRegistreFactures()
{
    Layout l;
    l.orientation = QPageLayout::Landscape;
    const Font gras = Font{}.sized(10).boldened();
    l.pageHeaderAt = {2, 4};
    Band &h = l.pageHeader;
    h.height = 36;
    // INTITULEPROPRIETAIRE is filled from Procedure::common, not from each band's values.
    h.add({field(2, 1, s("INTITULEPROPRIETAIRE")).withFont(gras),
           text(2, 7, QString::fromUtf8("Registre des factures ")).withFont(Font{}.sized(12).boldened()),
           text(262, 1, s("Page ")), pageNumber(272, 1, s("%1"), 12),
           box(0, 17, 290, 9), box(0, 26, 290, 9).filled(QColor(192, 192, 192))});
    l.body = QRectF(2, 41, 290, 150);

    Band d;
    d.name = s("facture");
    d.height = 20;
    // Each field name must match a key that valeurs inserts. NUM_FACT and NBREGLEMENT are cut to
    // their first 6 and 3 characters.
    d.add({field(1, 1, s("DATE_FACT")), text(1, 6, QString::fromUtf8("Facture N°.")), field(17, 6, s("NUM_FACT")).first(6),
           field(30, 1, s("CLIENT"), 76).first(60), field(30, 5, s("ADRESSE"), 76), field(30, 9, s("COMPLEMENT"), 76),
           field(30, 13, s("CPVILLE"), 76),
           field(108, 1, s("NOMCHIEN"), 80).first(120), field(108, 5, s("RACE"), 50), field(160, 5, s("SEXE")),
           field(108, 9, s("DATENAISSANCE")), field(130, 9, s("IDENTIFICATION"), 56), field(108, 13, s("NUM_LOF"), 78),
           field(190, 1, s("NOMPERE"), 44), field(190, 5, s("NOMMERE"), 44),
           field(236, 1, s("TOTAL_FACT"), 34).right(), text(271, 1, s("euro(s)")), text(236, 6, s("en")),
           field(241, 6, s("NBREGLEMENT"), 8).right().first(3), text(250, 6, QString::fromUtf8("règlement(s)")),
           hline(0, 290, 20)});
    // The vertical rules from 0 to 20 split the band into four columns: 0–29 date and number,
    // 29–107 client (fields at 30), 107–235 animal (fields at 108–190), and 235–290 total and
    // payments.
    d.rules({0, 29, 107, 235, 290}, 0, 20);
    l.details.push_back(d);

    l.pageFooterAt = {2, 196};
    l.pageFooter.height = 8;
    l.pageFooter.add({pageCount(1, 1, s("Factures de la page : %1")),
                      runningCount(80, 1, QString::fromUtf8("Factures imprimées : %1"))});
    return l;
}

// Resets both globals, opens the four tables the callbacks need, and runs the register with its
// choice of output asked before reading. The expected count is FACTURES' record count.
rt::Task<rt::report::Result> Impression_ListeFactures(rt::Context &ctx, SortieRapport sortie)
{
    ctx.GLOBALREQUEST = 0;
    ctx.GLOBALRESPONSE = 0;
    auto &tables = ctx.local<rt::db::TableSet>();
    // ouvertes lives until the coroutine ends, so the tables stay open through the co_await below,
    // where read and step use them.
    common::OpenTables ouvertes(tables, {&common::FACTURES(), &common::TIERS(), &common::CHIOTS(),
                                         &common::REPRODUCTEURS()});
    Table &fac = tables[common::FACTURES()];

    Procedure p;
    p.layout = layoutRegistreFactures();
    p.common.insert(s("INTITULEPROPRIETAIRE"), INTITULEPROPRIETAIRE);
    // The flag is shared so that every copy of the read callback sees it. The key is set on the
    // first read only. A failing set shows warning 36, but reading still goes on with next.
    auto commencee = std::make_shared<bool>(false);
    p.read = [&fac, commencee]() {
        if (!*commencee) {
            *commencee = true;
            if (fac.set(s("K_DATE_FACT")) != rt::db::kOk)
                common::STANDARDWARNING(36);
        }
        // kNotAvailable ends the report normally. Any other code other than kOk shows warning 35
        // naming the table and stops the run with an error.
        const int rc = fac.next();
        if (rc == rt::db::kNotAvailable)
            return Read::End;
        if (rc != rt::db::kOk) {
            common::STANDARDWARNING(35, fac.decl().messageName());
            return Read::Error;
        }
        return Read::Record;
    };
    // Capturing by reference holds because the procedure runs inside this coroutine's co_await,
    // while tables and fac still exist.
    p.step = [&tables, &fac](Composer &c) { c.print(s("facture"), valeurs(tables, fac)); };

    co_return co_await executerRapport(
        ctx, std::move(p), optionsRapport(kNom, fac.records(), TargetChoice::BeforeReading), sortie);
}

// The form started by name: an empty SortieRapport takes the dialogs path, and the result is
// dropped once GLOBALRESPONSE is set.
rt::Task<> Impression_ListeFactures(rt::Context &ctx)
{
    co_await Impression_ListeFactures(ctx, SortieRapport{});
}

// Registers the procedure so it can be started by name.
ZK_PROCEDURE(Impression_ListeFactures);

} // namespace invoicing
