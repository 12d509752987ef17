/*
 * Builds the list-engine views and conditions that decide which cares, matings and heats fall due.
 * The same presence rule is written three ways: as a view condition (animalPresent), as SQL text
 * for a computed column (presence), and as a record test (compte) for cells. Tables binds the five
 * context tables and keeps them in use while it lives. RechercheJour sets up its three views once;
 * each call stores the day in jour_ and opens every view for its first row. premierSoinDu builds a
 * one-off view over a range of dates.
 */
#include "kennel/health/soins_dus.h"

#include "common/opening/checkopen.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "runtime/context.h"
#include "runtime/storage/tableset.h"

namespace kennel::soinsdus {

using rt::db::Record;
using rt::db::Table;
using namespace rt::list;

namespace {

// The field is resolved through the declaration of the view's table at index `table`. That index
// must be one the view has joined: LeSoin, LeReproducteur, LeChiot or LaFemelle.
FieldRef champ(const View &v, int table, const char *name)
{
    return field(v.table(table).decl(), QString::fromLatin1(name), table);
}

QByteArray colonne(const View &v, int table, const char *name)
{
    return sqlColumn(champ(v, table, name));
}

// A text of the program's own, written into the SQL as a literal.
QByteArray litteral(const QString &s) { return "'" + s.toUtf8() + "'"; }

const QString &present() { return common::PRESENCE_PRESENT; }
const QString &retraite() { return common::PRESENCE_RETRAITE; }

Cond presentOuRetraite(const View &v, int table)
{
    const FieldRef p = champ(v, table, "PRESENTELEVAGE");
    // Both the present and the retired value count, compared with exact case.
    return Cond::equal(p, present(), Case::Exact) || Cond::equal(p, retraite(), Case::Exact);
}

bool presentOuRetraite(const Record &r)
{
    const QString p = rt::db::trimRight(r.text("PRESENTELEVAGE"));
    return p == present() || p == retraite();
}

// The day searched, bound each time a view opens.
Cond leJour(FieldRef date, const qint32 *jour)
{
    // The Bound comes from a lambda that reads *jour when the view opens. Changing the pointed day
    // between opens therefore retargets the same condition, and the pointer must outlive the view.
    return Cond::compare(date, Op::Eq, [jour] { return Bound{false, *jour, {}}; });
}

} // namespace

// The references are bound before enUsage_ because members initialise in declaration order, so
// TablesInUse receives valid addresses. Its callback runs CheckOpen(t, 1) on a table.
Tables::Tables(rt::Context &ctx)
    : soins(ctx.local<rt::db::TableSet>()[common::SOINS()]),
      reproducteurs(ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()]),
      chiots(ctx.local<rt::db::TableSet>()[common::CHIOTS()]),
      saillies(ctx.local<rt::db::TableSet>()[common::SAILLIES()]),
      chaleurs(ctx.local<rt::db::TableSet>()[common::CHALEURS()]),
      enUsage_(std::make_unique<rt::db::TablesInUse>(
          std::initializer_list<Table *>{&chaleurs, &chiots, &reproducteurs, &saillies, &soins},
          [](Table &t) { common::CheckOpen(t, 1); }))
{
}

// Defined here, where TablesInUse is a complete type, as the unique_ptr of a forward-declared
// class requires.
Tables::~Tables() = default;

void joindreAnimal(View &soins, Table &reproducteurs, Table &chiots)
{
    // Both joins use IDCHIEN, each only when FICHIERORIGINE equals its letter, so a care fills at
    // most one of the two animal tables. The order of the joins fixes indexes 1 and 2.
    soins.join(reproducteurs, QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
               View::When{QStringLiteral("FICHIERORIGINE"), common::ORIGINE_REPRODUCTEUR});
    soins.join(chiots, QStringLiteral("IDCHIEN"), QStringLiteral("ID"),
               View::When{QStringLiteral("FICHIERORIGINE"), common::ORIGINE_CHIOT});
}

void joindreFemelle(View &v, Table &reproducteurs, const QString &femelleField)
{
    v.join(reproducteurs, femelleField, QStringLiteral("ID"));
}

Cond animalPresent(const View &soins)
{
    // A join that found nothing leaves NULL values, which no comparison
    // holds: an animal gone never counts.
    const FieldRef origine = champ(soins, LeSoin, "FICHIERORIGINE");
    // For example, a "C" care of a puppy with ID_CLIENT 0 counts, while a sold puppy (ID_CLIENT
    // not 0) does not. An "R" care counts only when the animal's presence is present or retired.
    return (Cond::equal(origine, common::ORIGINE_REPRODUCTEUR, Case::Exact) &&
            presentOuRetraite(soins, LeReproducteur)) ||
           (Cond::equal(origine, common::ORIGINE_CHIOT, Case::Exact) &&
            Cond::compare(champ(soins, LeChiot, "ID"), Op::Ne, std::int64_t{0}) &&
            Cond::equal(champ(soins, LeChiot, "ID_CLIENT"), std::int64_t{0}));
}

Cond femellePresente(const View &v, int table) { return presentOuRetraite(v, table); }

View::Computed presence(const View &soins)
{
    const QByteArray origine = colonne(soins, LeSoin, "FICHIERORIGINE");
    const QByteArray rep = colonne(soins, LeReproducteur, "PRESENTELEVAGE");
    const QByteArray chiot = colonne(soins, LeChiot, "ID");
    const QByteArray client = colonne(soins, LeChiot, "ID_CLIENT");
    // The same rule as animalPresent, as SQL for a computed column, with COLLATE BINARY matching
    // Case::Exact. An unmatched join leaves NULL columns, so neither branch holds and the value is
    // 'N'.
    const QByteArray sql = "CASE WHEN (" + origine + " = " + litteral(common::ORIGINE_REPRODUCTEUR) +
                           " COLLATE BINARY AND " + rep + " IN (" + litteral(present()) + ", " +
                           litteral(retraite()) + ") COLLATE BINARY) OR (" + origine + " = " +
                           litteral(common::ORIGINE_CHIOT) + " COLLATE BINARY AND " + chiot + " <> 0 AND " +
                           client + " = 0) THEN 'O' ELSE 'N' END";
    // The lambda derives the value from the row's three records through compte, so a cell shows
    // the same letter as the SQL.
    return {sql, true, [](const View::RecordOf &r) {
                return Record::Value{0, compte(r(LeSoin), r(LeReproducteur), r(LeChiot)) ? QStringLiteral("O")
                                                                                         : QStringLiteral("N")};
            }};
}

View::Computed nomCompletFemelle(const View &v)
{
    // When that column is NULL, the name is empty, as nomCompletDe gives for a female ID of 0.
    const QByteArray pos = "t" + QByteArray::number(LaFemelle) + ".zk_pos";
    const QByteArray nom = colonne(v, LaFemelle, "NOM");
    const QByteArray affixe = colonne(v, LaFemelle, "AFFIXE");
    const QByteArray place = colonne(v, LaFemelle, "AFFIXEPLACE");
    // For example, with NOM "Bella" and AFFIXE "du Val", the AFFIXE_AVANT place gives "du Val
    // Bella" and any other place gives "Bella du Val".
    const QByteArray sql = "CASE WHEN " + pos + " IS NULL THEN '' WHEN " + place + " = " +
                           litteral(common::AFFIXE_AVANT) + " COLLATE BINARY THEN " + affixe + " || ' ' || " +
                           nom + " ELSE " + nom + " || ' ' || " + affixe + " END";
    return {sql, true, [](const View::RecordOf &r) { return Record::Value{0, nomCompletDe(r(LaFemelle))}; }};
}

View::Computed raceFemelle(const View &v, int longueur)
{
    // COALESCE turns a missing female's NULL into an empty text. With longueur 3, "Labrador" gives
    // "Lab", like raceDe.
    const QByteArray sql =
        "COALESCE(substr(" + colonne(v, LaFemelle, "RACE") + ", 1, " + QByteArray::number(longueur) + "), '')";
    return {sql, true, [longueur](const View::RecordOf &r) { return Record::Value{0, raceDe(r(LaFemelle), longueur)}; }};
}

bool compte(const Record &soin, const Record &reproducteur, const Record &chiot)
{
    const QString origine = rt::db::trimRight(soin.text("FICHIERORIGINE"));
    // An empty joined record reads ID 0, so a missing animal never counts. Any origin other than
    // the two letters gives false.
    if (origine == common::ORIGINE_REPRODUCTEUR)
        return reproducteur.integer("ID") != 0 && presentOuRetraite(reproducteur);
    if (origine == common::ORIGINE_CHIOT)
        return chiot.integer("ID") != 0 && chiot.integer("ID_CLIENT") == 0;
    return false;
}

QString nomCompletDe(const Record &femelle)
{
    if (femelle.integer("ID") == 0)
        return {};
    return common::NOMCOMPLET(rt::db::trimRight(femelle.text("NOM")), rt::db::trimRight(femelle.text("AFFIXE")),
                              rt::db::trimRight(femelle.text("AFFIXEPLACE")));
}

QString raceDe(const Record &femelle, int longueur)
{
    return rt::db::trimRight(femelle.text("RACE")).left(longueur);
}

// --- The searches of one day --------------------------------------------------

RechercheJour::RechercheJour(Table &soins, Table &reproducteurs, Table &chiots, Table &saillies, Table &chaleurs)
    : soins_(soins), saillies_(saillies), chaleurs_(chaleurs)
{
    // The joins come first, so tables LeReproducteur and LeChiot exist before champ resolves
    // fields against them.
    joindreAnimal(soins_, reproducteurs, chiots);
    soins_.setOrderKey(soins.decl().keyIndex(QStringLiteral("KEY_DATERENOUVELLEMENT")));
    // The condition holds a pointer to jour_, so chercher only has to set jour_ and reopen the
    // view.
    soins_.setCondition(leJour(champ(soins_, LeSoin, "DATERENOUVELLEMENT"), &jour_) && animalPresent(soins_));

    joindreFemelle(saillies_, reproducteurs, QStringLiteral("IDCHIENNE"));
    saillies_.setOrderKey(saillies.decl().keyIndex(QStringLiteral("KEY_DATEPREVISIONMISEBAS")));
    saillies_.setCondition(leJour(champ(saillies_, 0, "DATEPREVISIONMISEBAS"), &jour_) && femellePresente(saillies_));

    joindreFemelle(chaleurs_, reproducteurs, QStringLiteral("IDCHIEN"));
    chaleurs_.setOrderKey(chaleurs.decl().keyIndex(QStringLiteral("KEY_DATE_PROCHAINESCHALEURS")));
    chaleurs_.setCondition(leJour(champ(chaleurs_, 0, "DATEPROCHAINESCHALEURS"), &jour_) &&
                           femellePresente(chaleurs_));
}

int RechercheJour::premier(View &v, bool &trouve)
{
    // trouve is reset so that a failed open reports nothing found.
    trouve = false;
    int rc = v.open();
    if (rc == 0)
        rc = v.readFirst(1, true, [&trouve] {
            trouve = true;
            return false;
        });
    // The error is copied only on failure, so error() keeps the last failure.
    if (rc != 0)
        error_ = v.error();
    return rc;
}

int RechercheJour::chercher(qint32 jour, Jour &resultat)
{
    // The result is reset first. On an error return it keeps what the searches before the failure
    // found, such as soin when the mating search fails.
    resultat = {};
    jour_ = jour;
    bool trouve = false;
    if (int rc = premier(soins_, trouve))
        return rc;
    if (trouve)
        resultat.soin = rt::db::trimRight(soins_.table().text("FICHIERORIGINE"));
    if (int rc = premier(saillies_, trouve))
        return rc;
    // premier resets trouve, so the mating search's answer does not carry over to the next one.
    resultat.miseBas = trouve;
    if (int rc = premier(chaleurs_, trouve))
        return rc;
    resultat.chaleurs = trouve;
    return 0;
}

qint32 premierSoinDu(Table &soins, Table &reproducteurs, Table &chiots, qint32 du, qint32 au, rt::db::Error &erreur)
{
    View v(soins);
    joindreAnimal(v, reproducteurs, chiots);
    v.setOrderKey(soins.decl().keyIndex(QStringLiteral("KEY_DATERENOUVELLEMENT")));
    const FieldRef date = champ(v, LeSoin, "DATERENOUVELLEMENT");
    // Both ends are included, so du 45000 and au 45006 cover seven days. The date key order makes
    // the first row the earliest date.
    v.setCondition(Cond::compare(date, Op::Ge, std::int64_t{du}) && Cond::compare(date, Op::Le, std::int64_t{au}) && animalPresent(v));
    qint32 trouve = 0;
    int rc = v.open();
    if (rc == 0)
        rc = v.readFirst(1, true, [&] {
            // The date is read from the SOINS buffer while the first row is current.
            trouve = qint32(soins.integer("DATERENOUVELLEMENT"));
            return false;
        });
    if (rc != 0) {
        erreur = v.error();
        // -1 keeps an error apart from 0, which means no care is due.
        return -1;
    }
    return trouve;
}

} // namespace kennel::soinsdus
