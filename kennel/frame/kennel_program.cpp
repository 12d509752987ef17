#include "kennel/frame/kennel_program.h"

#include "kennel/frame/identity_form.h"
#include "kennel/frame/main_frame.h"
#include "kennel/frame/reindex_erase.h"

#include "common/frame/frame_services.h"
#include "common/frame/stop_texts.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/communes_livrees.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/app.h"
#include "runtime/context.h"
#include "runtime/icons.h"
#include "runtime/instance.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/process.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QApplication>
#include <QDir>

namespace kennel {

using rt::db::Table;

namespace {

const QString kIcone = QStringLiteral("Images\\zembicon.ico");
const QString kCleNumero = QStringLiteral("K_NFICHE");

QString clip(const QString &text) { return rt::db::trimRight(text); }

// An empty program folder: no data container at all. A folder with data
// whose settings record is missing is damaged, and is not taken for a new
// installation.
bool dossierSansDonnees()
{
    const QString folder = rt::paths::resolve(QStringLiteral("Fichiers"));
    return QDir(folder).entryList({QStringLiteral("*.tps")}, QDir::Files).isEmpty();
}

// Opens and reads the settings record at start; every failure stops the
// program (the program cannot run without it).
void lireAuDemarrage(common::EnregistrementParametres &parametres)
{
    Table &zmx = parametres.table();
    if (!zmx.isOpen())
        common::CheckOpen(zmx); // the settings table must exist: no create
    common::relireOuArreter(parametres, QStringLiteral(" Set / Initialize Main "),
                    QStringLiteral(" Next / Initialize Main "));
}

// The first start on an empty folder: the kennel's identity, then every
// container and the settings record holding it. False when the user
// cancelled: nothing was created and the next start asks again.
rt::Task<bool> premierDemarrage(rt::Context &ctx, common::EnregistrementParametres &parametres)
{
    FicheIdentite fiche;
    co_await ctx.run(fiche);
    if (fiche.result() != QDialog::Accepted)
        co_return false;
    QString failed;
    if (common::creerDonneesElevage(&failed) != rt::db::kOk) {
        const rt::db::Error &e = rt::db::lastError();
        rt::msg::stop(QStringLiteral("Les fichiers de l'élevage n'ont pas pu être créés "
                                     "(table %1) : %2 (%3)")
                          .arg(failed, e.code == rt::db::kDriver ? e.driverText : e.text)
                          .arg(e.code));
    }
    lireAuDemarrage(parametres);
    fiche.copierDans(parametres.table());
    if (parametres.ecrire() != rt::db::kOk)
        rt::msg::show(QStringLiteral("ATTENTION"),
                      common::texteArret(parametres.table(),
                                 QStringLiteral(" - l'identité de l'élevage n'a pas été "
                                                "enregistrée. "),
                                 true),
                      rt::msg::Icon::Exclamation);
    // The data start as an erase of the breeding data leaves them: the
    // kennel and the vet as third parties, the blank entries of the code
    // tables, so that the first animal can be recorded at once.
    const QString echec = ensemencerDonneesNeuves(ctx.local<rt::db::TableSet>(), parametres.table());
    if (!echec.isEmpty())
        rt::msg::stop(QStringLiteral("Les données de départ de l'élevage n'ont pas pu être créées : ") + echec);
    co_return true;
}

void copierParametres(const Table &zmx)
{
    common::TITULAIRE_AFFIXE = clip(zmx.text(QStringLiteral("AFFIXE")));
    common::FLAG_UTILISATEUR = clip(zmx.text(QStringLiteral("NIVEAU_UTILISATEUR")));
    common::NB_UTILISATIONS = quint32(zmx.integer(QStringLiteral("NB_UTILISATIONS")));
    common::SKIP_PREVISUALISATION = zmx.text(QStringLiteral("PREVISUALISATION"));
}

} // namespace

// --- start and end -------------------------------------------------------------

std::unique_ptr<Programme> demarrer()
{
    return common::demarrerProgramme(common::kVerrouElevage, [](rt::Context &ctx) { return Main(ctx); });
}

rt::Task<> Main(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    Table &zmx = ctx.local<rt::db::TableSet>()[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(zmx);

    if (dossierSansDonnees()) {
        if (!co_await premierDemarrage(ctx, parametres)) {
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
    } else {
        lireAuDemarrage(parametres);
    }
    copierParametres(zmx);
    common::tamponnerVersion(parametres);
    // What a program killed in the middle of a commit left behind.
    rt::db::removeLeftoverCommitFiles();

    // The automatic backup runs before the frame opens, on this context.
    if (common::hasProcedure(QStringLiteral("LANCESAUVEGARDEAUTOMATIQUE")))
        co_await common::callProcedure(ctx, QStringLiteral("LANCESAUVEGARDEAUTOMATIQUE"));
    // The towns of France: a new folder's, or those a newer list brings
    // (after the backup, which keeps the data as they were).
    common::livrerCommunes();
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    QApplication::setWindowIcon(rt::icons::icon(kIcone));

    {
        // The frame keeps its own use of the settings table for its life.
        common::OpenTables enUsage(ctx, {&common::PROPRIETAIRES()}, std::nullopt);
        common::relireOuArreter(parametres, QStringLiteral(" Set / Initialize Main "),
                        QStringLiteral(" Next / Initialize Main "));
        FenetrePrincipale frame(ctx, parametres);
        co_await ctx.run(frame);
    }

    common::lancerLanceurSiPresent();
    if (ctx.GLOBALRESPONSE == rt::response::None)
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

// --- hand-over to the invoicing program -------------------------------------------

rt::Task<> LANCEGESTION(rt::Context &ctx)
{
    const auto avertir = [](const QString &text) {
        rt::msg::show(QStringLiteral("ATTENTION"), text, rt::msg::Icon::Exclamation);
    };
    const QString gestion = rt::proc::suiteProgram(QStringLiteral("zembinvoice.exe"));
    if (gestion.isEmpty()) {
        avertir(QStringLiteral("Le programme de gestion (zembinvoice) est introuvable dans le "
                               "dossier du programme."));
        co_return;
    }
    Table &zmx = ctx.local<rt::db::TableSet>()[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(zmx);
    common::CheckOpen(zmx);
    // A failure leaves this program open: the user loses nothing and may try again.
    if (zmx.set(kCleNumero) != rt::db::kOk || parametres.lire() != rt::db::kOk) {
        avertir(common::texteArret(zmx, QStringLiteral(" Next Lance Gestion")));
        zmx.close();
        co_return;
    }
    if (common::poserMarqueurOuverture(parametres) != rt::db::kOk) {
        avertir(common::texteArret(zmx,
                           QStringLiteral(" - PUT %1 Lance Gestion").arg(common::FLAG_OUVERTURE_POSE),
                           false));
        zmx.close();
        co_return;
    }
    // The data folders its user was told of are handed over as told: the
    // invoicing program's start does not tell them again.
    QString error;
    if (!rt::proc::startDetached(gestion, rt::app::toldDataFoldersArguments(), {}, &error)) {
        // Nobody takes over: the marker must not hide our next welcome window.
        common::effacerMarqueurOuverture(parametres);
        zmx.close();
        avertir(QStringLiteral("Le programme de gestion n'a pas pu être lancé :|%1").arg(error));
        co_return;
    }
    zmx.close();
    if (rt::Context *frame = ctx.contexts().find(1))
        frame->closeDown();
}
ZK_PROCEDURE(LANCEGESTION);

} // namespace kennel
