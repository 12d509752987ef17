// The three pedigree procedures: their tables, the window, the response.
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"
#include "kennel/pedigree/fenetre_pedigree.h"
#include "kennel/pedigree/pedigree_fenetres.h"
#include "runtime/storage/tableset.h"

namespace kennel {

using pedigree::Depart;
using pedigree::FenetrePedigree;
using pedigree::Genre;
using rt::db::Table;

namespace {

// Opens the window's tables for its life, computes through them and waits
// for the window to close.
rt::Task<> ouvrir(rt::Context &ctx, Genre genre, qint32 depart, qint32 pere, qint32 mere, const QString &section)
{
    // The request is saved and cleared before anything else, so procedures run from the window
    // start with no request; the window receives the saved value.
    const int request = ctx.GLOBALREQUEST;
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    // The tables come from the caller's context set, and TablesInUse opens each one with CheckOpen
    // for the window's life. A breeding animal also needs the settings table; a puppy or a
    // simulation needs CHIOTS.
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    std::vector<Table *> utilisees{&tables[common::EXPOSITIONS_ALIAS()], &tables[common::REPROD_ALIAS_PEDIGREE()],
                                   &tables[common::TRAVAILCONCOURS()]};
    utilisees.push_back(genre == Genre::Reproducteur ? &tables[common::PROPRIETAIRES()] : &tables[common::CHIOTS()]);
    rt::db::TablesInUse inUse(utilisees, [](Table &t) { common::CheckOpen(t, 1); });

    // The caption of free field 1 comes with the settings record; without
    // it the caption is blank and the window goes on.
    QString libelle1;
    if (genre == Genre::Reproducteur) {
        Table &zmx = tables[common::PROPRIETAIRES()];
        if (zmx.isOpen() && common::EnregistrementParametres(zmx).lire() == rt::db::kOk)
            libelle1 = zmx.text(QStringLiteral("LIBEL1"));
    }
    const pedigree::Source source = pedigree::sourceTables(tables, libelle1);
    // The lambda copies the source and holds the fixed sire and dam. The window calls it with each
    // starting id, so re-centring the tree only takes a new id.
    FenetrePedigree fenetre(
        ctx, genre,
        [source, genre, pere, mere](qint32 id) { return pedigree::calculer(Depart{genre, id, pere, mere}, source); },
        depart, request, section);
    // The placement is restored under the procedure's section name before the window runs.
    common::INIRESTOREWINDOW(section, common::kKennelIni, &fenetre);
    co_await ctx.run(fenetre);
    // GLOBALRESPONSE is set only after the window has closed, from the window's own answer.
    ctx.GLOBALRESPONSE = fenetre.reponse();
}

} // namespace

rt::Task<> Pedigree_Reproducteurs(rt::Context &ctx, qint32 reproducteurId)
{
    co_await ouvrir(ctx, Genre::Reproducteur, reproducteurId, 0, 0, QStringLiteral("Pedigree_Reproducteurs"));
}

rt::Task<> Pedigree_Reproducteurs(rt::Context &ctx)
{
    // Takes ID from the REPRODUCTEURS buffer as it stands; no record is read here.
    const Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    co_await Pedigree_Reproducteurs(ctx, qint32(rep.integer(QStringLiteral("ID"))));
}
ZK_PROCEDURE(Pedigree_Reproducteurs);

rt::Task<> Pedigree_Chiots(rt::Context &ctx, qint32 chiotId)
{
    co_await ouvrir(ctx, Genre::Chiot, chiotId, 0, 0, QStringLiteral("Pedigree_Chiots"));
}

rt::Task<> Pedigree_Chiots(rt::Context &ctx)
{
    const Table &cht = ctx.local<rt::db::TableSet>()[common::CHIOTS()];
    co_await Pedigree_Chiots(ctx, qint32(cht.integer(QStringLiteral("ID"))));
}
ZK_PROCEDURE(Pedigree_Chiots);

rt::Task<> Pedigree_Simulation(rt::Context &ctx, qint32 pereId, qint32 mereId)
{
    // A simulation has no starting animal: the start is 0, and the sire and dam ids go into every
    // calculation.
    co_await ouvrir(ctx, Genre::Simulation, 0, pereId, mereId, QStringLiteral("Pedigree_Simulation"));
}

} // namespace kennel
