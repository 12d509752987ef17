#include "invoicing/frame/invoicing_program.h"

#include "invoicing/accounts/donnees_depart.h"
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/frame/exercice.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/frame/main_frame.h"

#include "common/backup/handover.h"
#include "common/frame/frame_services.h"
#include "common/frame/stop_texts.h"
#include "common/integrity/relations.h"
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
#include "runtime/process.h"
#include "runtime/storage/tableset.h"

#include <QApplication>
#include <QDate>

namespace invoicing {

using rt::db::Table;

namespace {

const QString kIcone = QStringLiteral("Images\\zembicon.ico");

QString clip(const QString &text) { return rt::db::trimRight(text); }

// The settings table: without it nobody can have handed over (an empty
// folder), and the start is refused as any direct start.
bool donneesElevagePresentes()
{
    rt::db::TableSet essai;
    return essai[common::PROPRIETAIRES()].open() != rt::db::kNotFound;
}

void refuserOuvertureDirecte()
{
    rt::msg::show(QString(), QStringLiteral("Ouverture directe interdite!|Veuillez passer par le menu|de la "
                                            "gestion d'élevage"));
}

} // namespace

std::unique_ptr<Programme> demarrer()
{
    // Every delete and write of this program follows its own relations.
    common::setProgramRelations(&common::relationsFacturation());
    return common::demarrerProgramme(common::kVerrouFacturation, [](rt::Context &ctx) { return Main(ctx); });
}

rt::Task<> Main(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    if (!donneesElevagePresentes()) {
        refuserOuvertureDirecte();
        co_return;
    }
    auto &tables = ctx.local<rt::db::TableSet>();
    Table &zmx = tables[common::PROPRIETAIRES()];
    common::EnregistrementParametres parametres(zmx);
    {
        common::OpenTables enUsage(ctx, {&common::PROPRIETAIRES()}, std::nullopt);
        common::relireOuArreter(parametres, QStringLiteral(" Set / Initialize Main "),
                                QStringLiteral(" Next / Initialize Main "));
        // Only a start handed over goes on; a refused one changes nothing.
        if (!common::marqueurOuverture(zmx)) {
            refuserOuvertureDirecte();
            co_return;
        }
        common::FLAG_UTILISATEUR = clip(zmx.text(QStringLiteral("NIVEAU_UTILISATEUR")));
        common::tamponnerVersion(parametres);
    }
    // Every change of this program's data passes its trigger objects (the
    // entry lines' audit log) until the program ends.
    DeclencheursGestion declencheurs;
    QString manquante;
    std::vector<const rt::db::TableDecl *> creees;
    if (common::creerDonneesGestion(&manquante, &creees) != rt::db::kOk)
        rt::msg::stop(QStringLiteral("Les fichiers de la gestion n'ont pas pu être créés (table %1).").arg(manquante));
    // The towns of France, when the breeding program has not put them in.
    common::livrerCommunes();
    // A first start: the chart, journals and VAT codes an invoice needs.
    // Without them the program still works; the user creates them by hand.
    if (const QString echec = comptes::ecrireDonneesDeDepart(tables, creees); !echec.isEmpty())
        rt::msg::show(QStringLiteral("ATTENTION"),
                      QStringLiteral("Les données de départ n'ont pas pu être écrites (table %1).").arg(echec),
                      rt::msg::Icon::Exclamation);

    {
        common::OpenTables enUsage(ctx,
                                   {&common::BALANCE(), &common::EXERCICESCOMPTABLES(), &common::FISCALITE()}, 1);
        common::OpenTables parametresEnUsage(ctx, {&common::PROPRIETAIRES()}, std::nullopt);
        common::relireOuArreter(parametres, QStringLiteral(" Set "), QStringLiteral(" Next "));
        INTITULEPROPRIETAIRE = clip(zmx.text(QStringLiteral("TITRE"))) + QStringLiteral(" - ") +
                               clip(zmx.text(QStringLiteral("CP"))) + QLatin1Char(' ') +
                               clip(zmx.text(QStringLiteral("VILLE")));
        common::SKIP_PREVISUALISATION = zmx.text(QStringLiteral("PREVISUALISATION"));
        QString siretNonReporte;
        const QString echec = lireFiscaliteEtExercice(tables, QDate::currentDate(),
                                                      zmx.text(QStringLiteral("NUM_SIRET")), &siretNonReporte);
        if (!echec.isEmpty())
            rt::msg::stop(echec);
        if (!siretNonReporte.isEmpty())
            rt::msg::show(QStringLiteral("ATTENTION"), siretNonReporte, rt::msg::Icon::Exclamation);
        ctx.GLOBALREQUEST = rt::request::None;
        ctx.GLOBALRESPONSE = rt::response::None;
        FenetreFacturation frame(ctx, parametres);
        co_await ctx.run(frame);
    }
    const QString echec = rendreLaMain();
    if (!echec.isEmpty())
        rt::msg::show(QStringLiteral("ATTENTION"), echec, rt::msg::Icon::Exclamation);
}

QString rendreLaMain()
{
    if (common::lancerLanceurSiPresent())
        return {};
    rt::db::TableSet set;
    if (const auto echec = common::ecrireMarqueOuverture(set[common::PROPRIETAIRES()], common::FLAG_OUVERTURE_POSE))
        return echec->erreur.text + QLatin1Char(' ') + echec->etape + QLatin1Char(' ') + echec->fichier;
    const QString elevage = rt::proc::suiteProgram(QStringLiteral("zembkennel.exe"));
    // Handed back with the data folders already told, which the breeding
    // program's start does not tell again.
    QString pourquoi;
    if (elevage.isEmpty() || !rt::proc::startDetached(elevage, rt::app::toldDataFoldersArguments(), {}, &pourquoi))
        return QStringLiteral("Le programme d'élevage (zembkennel) n'a pas pu être lancé. ") + pourquoi;
    return {};
}

} // namespace invoicing
