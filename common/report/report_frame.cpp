/*
 * Prepares and runs the reports of both programs. Preparation opens each listed table under a
 * use-counter guard, reads the settings record and keeps the kennel's identity and the print
 * preference. executer runs only a prepared report: it adds the identity to the procedure's common
 * values, awaits the report runtime and leaves the runtime's answer in GLOBALRESPONSE.
 * LectureOrdonnee is the callback through which the procedure pulls its main records, and
 * layoutListe builds the page frame of the lists. The tables stay open only while their guards
 * live, and the guards live in the Preparation.
 */
#include "common/report/report_frame.h"

#include "common/opening/checkopen.h"
#include "common/program_globals.h"

#include "common/messages/standardwarning.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"
#include "runtime/report/await.h"

namespace common::impression {

Programme Programme::elevage() { return {QStringLiteral("zembkennel"), kKennelIni}; }

Programme Programme::facturation() { return {QStringLiteral("zembinvoice"), kInvoiceIni}; }

using rt::db::Table;
using rt::report::Read;

namespace {

// The settings fields copied into the identity under the "ZMX:" prefix, which are the names the
// page-header fields of layoutListe refer to.
const char *const kIdentite[] = {"TITRE", "PRENOM_RESPONSABLE", "NOM_RESPONSABLE", "ADRESSE1",
                                 "ADRESSE2", "CP", "VILLE"};

// Opens a table for the run through the common opening routine; a missing
// table is created empty, except the settings table, which must exist.
void ouvrir(Table &t)
{
    if (&t.decl() == &common::PROPRIETAIRES())
        common::CheckOpen(t, 0);
    else
        common::CheckOpen(t, 1);
}

} // namespace

Preparation::Preparation(rt::Context &ctx, const std::vector<const rt::db::TableDecl *> &decls, Programme programme)
    : tables_(ctx.local<rt::db::TableSet>()), programme_(std::move(programme))
{
    // Both request globals start at 0, so a constructor that stops early leaves them at 0 until
    // executer answers 2.
    ctx.GLOBALREQUEST = 0;
    ctx.GLOBALRESPONSE = 0;
    // One use-counter guard per table: the list is the report's own.
    for (const rt::db::TableDecl *d : decls) {
        Table &t = tables_[*d];
        // Each guard is stored before its table is checked, so tables already opened are still
        // counted down when the constructor returns early.
        enUsage_.push_back(std::make_unique<rt::db::TablesInUse>(std::initializer_list<Table *>{&t}, ouvrir));
        if (!t.isOpen()) {
            common::STANDARDWARNING(35, t.decl().messageName());
            // Leaving here keeps prete_ false and leaves the later tables unopened; executer then
            // refuses the run.
            return;
        }
    }
    Table &zmx = tables_[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(zmx);
    const int rc = parametres.lire();
    // A settings table without a record is not an error: the buffer is cleared, the identity stays
    // blank and the run goes on.
    if (rc == rt::db::kNotAvailable) {
        zmx.record().clear();
        sansParametres_ = true;
    } else if (rc != rt::db::kOk) {
        common::STANDARDWARNING(35, zmx.decl().messageName());
        return;
    }
    for (const char *f : kIdentite)
        identite_.insert(QStringLiteral("ZMX:") + QLatin1String(f), zmx.text(QLatin1String(f)));
    // The preference comes from the program-wide value, not from the record just read.
    skip_ = common::SKIP_PREVISUALISATION;
    prete_ = true;
}

Preparation::~Preparation() = default;

Read LectureOrdonnee::operator()()
{
    // Only the first call positions the table: either primed by depart and set from the buffer, or
    // set at the key's start. A failed positioning shows message 36, and the loop below still
    // tries to read.
    if (!commencee_) {
        commencee_ = true;
        int rc;
        if (depart) {
            table->record().clear();
            depart(*table);
            rc = table->setFromBuffer(cle);
        } else {
            rc = table->set(cle);
        }
        if (rc != rt::db::kOk)
            common::STANDARDWARNING(36);
    }
    for (;;) {
        const int rc = table->next();
        if (rc == rt::db::kNotAvailable)
            return Read::End;
        if (rc != rt::db::kOk) {
            common::STANDARDWARNING(35, table->decl().messageName());
            return Read::Error;
        }
        // Without a filter every record is kept; a skipped record (0) loops on to the next one.
        const int garde = filtre ? filtre(*table) : 1;
        if (garde > 0)
            return Read::Record;
        if (garde < 0)
            return Read::End;
    }
}

rt::report::Layout layoutListe(const QString &titre, const std::vector<double> &bornes,
                               const std::vector<TitreColonne> &titres, double hauteurCorps,
                               rt::report::Band ligne, double finRegle)
{
    using namespace rt::report;
    Layout l;
    l.orientation = QPageLayout::Landscape;
    l.pageHeaderAt = {0, 1};
    const Font gras10 = Font{}.sized(10).boldened();
    Band &h = l.pageHeader;
    h.height = 33;
    h.add({text(15, 4, titre).withFont(gras10),
           field(36, 14, QStringLiteral("ZMX:TITRE"), 113).centred().withFont(Font{}.sized(12).boldened()),
           field(177, 5, QStringLiteral("ZMX:PRENOM_RESPONSABLE")).withFont(gras10),
           field(214, 5, QStringLiteral("ZMX:NOM_RESPONSABLE")).withFont(gras10),
           field(177, 9, QStringLiteral("ZMX:ADRESSE1")),
           field(177, 12, QStringLiteral("ZMX:ADRESSE2")),
           field(177, 15, QStringLiteral("ZMX:CP")),
           field(189, 15, QStringLiteral("ZMX:VILLE")),
           text(264, 6, QStringLiteral("Page ")),
           pageNumber(273, 6),
           box(2, 23, bornes.back() - 2, 10)});
    // Rules are drawn only at the inner bounds, because the box already draws the outer edges. For
    // example, bounds {2, 50, 120, 287} give rules at 50 and 120.
    for (std::size_t i = 1; i + 1 < bornes.size(); ++i)
        h.add(vline(bornes[i], 23, 33));
    for (const TitreColonne &t : titres) {
        h.add(text(t.x, 24, t.ligne1));
        if (!t.ligne2.isEmpty())
            h.add(text(t.x, 28, t.ligne2));
    }
    // The body starts at 34 mm, just below the heading row, which runs from 23 to 33 mm.
    l.body = QRectF(0, 34, 289, hauteurCorps);

    ligne.name = QStringLiteral("detail");
    ligne.height = 10;
    // The detail line draws a rule at every bound, outer ones included, plus the bottom rule at
    // its 10 mm height.
    for (double x : bornes)
        ligne.add(vline(x, 0, 10));
    ligne.add(hline(2, finRegle, 10));
    l.details.push_back(std::move(ligne));

    l.pageFooterAt = {1, 198};
    l.pageFooter.height = 8;
    return l;
}

bool lireParId(Table &table, qint64 id)
{
    table.record().clear();
    table.setInteger(QStringLiteral("ID"), id);
    // An id of 0 or less is never looked up. A failed read clears the buffer, so the fields of a
    // previous record do not print.
    if (id > 0 && table.get(QStringLiteral("KEY_ID")) == rt::db::kOk)
        return true;
    table.record().clear();
    return false;
}

rt::report::Options options(const Preparation &preparation, QString nomProcedure, long long attendus,
                            std::optional<rt::report::PdfInfo> pdf)
{
    rt::report::Options o;
    o.procedure = std::move(nomProcedure);
    o.creator = preparation.programme().createur;
    o.targets = {rt::report::Target::Printer, rt::report::Target::Pdf};
    o.choice = rt::report::TargetChoice::BeforeReading;
    o.skipPreview = rt::report::skipPreviewSetting(preparation.skipPrevisualisation());
    o.sliceSize = 25;
    o.expectedCount = attendus;
    o.pdfInfo = std::move(pdf);
    // The progress window keeps its placement under the report's name.
    const QString ini = preparation.programme().ini;
    o.progressPlacement = {
        [ini](const QString &section, QWidget *w) { common::INIRESTOREWINDOW(section, ini, w); },
        [ini](const QString &section, QWidget *w) { common::INISAVEWINDOW(section, ini, w); }};
    return o;
}

rt::Task<rt::report::Result> executer(rt::Context &ctx, Preparation &preparation, rt::report::Procedure procedure,
                                      rt::report::Options o, Sortie sortie)
{
    // An unprepared run answers 2 with an empty Result and shows nothing further.
    if (!preparation.prete()) {
        ctx.GLOBALRESPONSE = 2;
        co_return rt::report::Result{};
    }
    for (auto it = preparation.identite().cbegin(); it != preparation.identite().cend(); ++it)
        procedure.common.insert(it.key(), it.value());
    rt::report::Result r;
    // Given answers are used only when both the Ui and the progress view are supplied; otherwise
    // the program's dialogs run the report.
    if (sortie.ui && sortie.progression)
        r = co_await rt::report::runAsync(std::move(procedure), std::move(o), *sortie.ui, *sortie.progression);
    else
        r = co_await rt::report::runWithDialogsAsync(std::move(procedure), std::move(o));
    ctx.GLOBALRESPONSE = rt::report::globalResponse(r);
    co_return r;
}

rt::Task<rt::report::Result> executer(rt::Context &ctx, Preparation &preparation,
                                      rt::report::Procedure procedure, QString nomProcedure,
                                      long long attendus, Sortie sortie,
                                      std::optional<rt::report::PdfInfo> pdf)
{
    // Builds the default options and runs through the overload that takes options.
    rt::report::Options o = options(preparation, nomProcedure, attendus, std::move(pdf));
    co_return co_await executer(ctx, preparation, std::move(procedure), std::move(o), sortie);
}

} // namespace common::impression
