/*
 * Moves the puppy in the CHIOTS buffer into the breeders, either as a kennel breeder or as an
 * outside breeder. Both directions check the exit cause and the LOF number with permis, ask for
 * confirmation, then build a REPRODUCTEURS record with animalDuChiot and number it with
 * ajouterAnimal. The outside transfer is that single add, with no transaction. The kennel transfer
 * runs one transaction over four tables: it also closes the puppy, records its exit and the new
 * animal's entry in LIVREES, and adds an ownership row. Any failure rolls back and puts the
 * buffers back. The failing table's error is saved before the undo, so message 15 tells that error
 * and not the rollback's.
 */
#include "kennel/puppies/transferts.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/numbering.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

namespace kennel::transfert {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
QString clip(const QString &s) { return rt::db::trimRight(s); }

} // namespace

// The kennel direction needs an empty exit cause; the outside direction needs "V" or "C". Both
// need a LOF number that is exactly 8 characters once trimmed on the right, such as "123456/0".
bool permis(Sens sens, const QString &causeSortie, const QString &lof)
{
    const QString cause = clip(causeSortie);
    const bool causeOk = sens == Sens::VersElevage ? cause.isEmpty() : (cause == u"V" || cause == u"C");
    return causeOk && clip(lof).size() == 8;
}

// Puppy id 57 with "Mâle 57 - x" or "Femelle 57 - x" counts as provisional. "Mâle 570 - x" does
// not, because the match includes " - ".
bool identificationProvisoire(const QString &identification, qint64 id)
{
    const QString suite = QString::number(id) + QStringLiteral(" - ");
    return identification.startsWith(u("Mâle ") + suite) || identification.startsWith(u("Femelle ") + suite);
}

void animalDuChiot(const rt::db::Record &cht, Sens sens, qint32 aujourdhui, rt::db::Record &rep)
{
    // Cleared first, so nothing from the buffer's previous record is carried into the new animal.
    rep.clear();
    rep.setInteger("DATECREATION", aujourdhui);
    rep.setInteger("DATEMODIFICATION", aujourdhui);
    for (const char *f : {"NOM", "AFFIXE", "AFFIXEPLACE", "RACE", "VARIETE", "COULEUR", "POIL", "SEXE", "PHOTO"})
        rep.setText(QLatin1String(f), cht.text(QLatin1String(f)));
    (void)rep.setDecimal("POIDS", cht.decimal("POIDS")); // 3 digits before the mark into 4: always fits
    rep.setInteger("DATENAISSANCE", cht.integer("DATENAISSANCE"));
    // "O" marks a kennel breeder and "I" an outside one.
    rep.setText("PRESENTELEVAGE", sens == Sens::VersElevage ? QStringLiteral("O") : QStringLiteral("I"));
    const QString identification = cht.text("IDENTIFICATION_NUM");
    // A provisional identification is left empty instead of being copied to the animal.
    if (!identificationProvisoire(identification, cht.integer("ID")))
        rep.setText("IDENTIFICATION_NUM", identification);
    rep.setText("LOF_NUM", cht.text("LOF_DOSSIER_NUM"));
    rep.setText("IDENTIFICATION_ADN", cht.text("ADN_DOSSIER_NUM"));
    rep.setInteger("PEREID", cht.integer("ID_PERE"));
    rep.setInteger("MEREID", cht.integer("ID_MERE"));
    rep.setInteger("PRODUCTEURID", cht.integer("ID_PRODUCTEUR"));
}

} // namespace kennel::transfert

namespace kennel {

namespace {

using rt::db::Table;
using namespace transfert;

// Declared early because ecrireVersElevage, which wraps it, is defined first.
int ecrireVersElevageSansErreur(rt::db::TableSet &set, qint32 aujourdhui, QString *echec);


QString u(const char *s) { return QString::fromUtf8(s); }

bool confirmer(const rt::db::Record &cht, Sens sens)
{
    const QString texte = u("Confirmez_vous le passage de ") + rt::db::trimRight(cht.text("NOM")) + QLatin1Char(' ') +
                          rt::db::trimRight(cht.text("AFFIXE")) +
                          (sens == Sens::VersElevage ? u("|en tant que reproducteur de l'élevage?")
                                                     : u("|en tant que reproducteur hors élevage?"));
    // No is the default button, so simply confirming the box does not transfer the puppy.
    return rt::msg::show(QStringLiteral("Confirmation"), texte, rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No,
                         rt::msg::No) == rt::msg::Yes;
}

void anomalie(Sens sens)
{
    rt::msg::show(QStringLiteral("Anomalie"),
                  sens == Sens::VersElevage
                      ? u("Le type de sortie n'est pas correct | ou | le N° de LOF n'est pas conforme | au format xxxxxx/0.")
                      : u("Le type de sortie n'est pas correct | ou | le N° de LOF n'est pas conforme |au format xxxxxx/0."),
                  rt::msg::Icon::Exclamation);
}

// The animal numbered and added: 0, 40 for a clash with an animal's unique
// key, or the storage's error.
int ajouterAnimal(Table &rep, const rt::db::Record &cht, Sens sens, qint32 aujourdhui)
{
    animalDuChiot(cht, sens, aujourdhui, rep.record());
    // Ajoute gives 0 and LimiteAtteinte gives kNotAvailable. Any other result gives the table's
    // error code, or kNotAvailable when the table holds none.
    switch (common::numeroter(rep, nullptr, 1)) {
    case common::Numerotation::Ajoute:
        return 0;
    case common::Numerotation::LimiteAtteinte:
        return rt::db::kNotAvailable;
    default:
        return rep.errorCode() ? rep.errorCode() : rt::db::kNotAvailable;
    }
}

// Message 15: the error and the table it met.
// The error the next message tells (the undo that follows must not be it).
void garderErreur(const rt::db::Error &e) { common::saveError({e.code, e.text, e.driverCode, e.driverText}); }

// Message 15: the error kept and the table it met.
void echecTransfert(const QString &table)
{
    common::STANDARDWARNING(15, table);
}

// Works on a copy of the CHIOTS record. The REPRODUCTEURS buffer is saved and given back whatever
// the outcome, so the caller's buffer is left as it was. A duplicate key means the animal already
// exists: that case gets its own message, not message 15.
rt::Task<> transfererHorsElevage(rt::Context &ctx)
{
    rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
    const rt::db::Record cht = set[common::CHIOTS()].record();
    if (!permis(Sens::HorsElevage, cht.text("CAUSESORTIE"), cht.text("LOF_DOSSIER_NUM"))) {
        anomalie(Sens::HorsElevage);
        co_return;
    }
    if (!confirmer(cht, Sens::HorsElevage))
        co_return;
    Table &rep = set[common::REPRODUCTEURS()];
    rt::db::TablesInUse inUse({&rep}, [](Table &t) { common::CheckOpen(t, 1); });
    const rt::db::Record garde = rep.record();
    const int rc = ajouterAnimal(rep, cht, Sens::HorsElevage, rt::date::today());
    if (rc == 0)
        rt::msg::show(QString(), u("Transfert enregistré"), rt::msg::Icon::None);
    else if (rc == rt::db::kDuplicateKey)
        rt::msg::show(QString(), u("Chiot déjà transféré"), rt::msg::Icon::None);
    else {
        garderErreur(rep.error());
        echecTransfert(rep.decl().messageName());
    }
    rep.record() = garde;
}

// The writes of the transfer into the stock, inside the caller's
// transaction: 0, or the error with *echec naming the table (empty for the
// missing register entry); the failed table's error is kept for the
// message.
int ecrireVersElevage(rt::db::TableSet &set, qint32 aujourdhui, QString *echec)
{
    // Saves the error of the table that *echec names, by matching it against the four
    // declarations, before the caller's rollback. An empty name (missing register entry) saves
    // nothing.
    int rc = ecrireVersElevageSansErreur(set, aujourdhui, echec);
    if (rc != 0 && !echec->isEmpty())
        for (const rt::db::TableDecl *d : {&common::REPRODUCTEURS(), &common::CHIOTS(), &common::LIVREES(), &common::REPROD_PROP()})
            if (d->messageName() == *echec)
                garderErreur(set[*d].error());
    return rc;
}

// Each stage first names its table in *echec, so an early return tells the caller where it failed.
// The animal is added first because its new ID is needed by the entry row and the ownership row.
int ecrireVersElevageSansErreur(rt::db::TableSet &set, qint32 aujourdhui, QString *echec)
{
    Table &rep = set[common::REPRODUCTEURS()];
    Table &cht = set[common::CHIOTS()];
    Table &les = set[common::LIVREES()];
    Table &rpt = set[common::REPROD_PROP()];
    *echec = rep.decl().messageName();
    if (const int rc = ajouterAnimal(rep, cht.record(), Sens::VersElevage, aujourdhui); rc != 0)
        return rc;
    const qint64 idAnimal = rep.integer("ID");

    *echec = cht.decl().messageName();
    // The puppy leaves on this date with cause "E", sold to the kennel itself.
    cht.setInteger("DATESORTIE", aujourdhui);
    cht.setText("CAUSESORTIE", QStringLiteral("E"));
    cht.setInteger("ID_CLIENT", common::ID_TIERS_ELEVAGE);
    if (const int rc = cht.put(); rc != 0)
        return rc;

    *echec = les.decl().messageName();
    les.record().clear();
    // The puppy's register entry is keyed by its id + DECALAGE_ID_CHIOT.
    les.setInteger("IDCHIEN", cht.integer("ID") + common::DECALAGE_ID_CHIOT);
    if (const int rc = les.get(QStringLiteral("KEY_IDCHIEN")); rc != 0) {
        // A missing entry clears *echec, so the caller shows the dedicated message instead of
        // message 15. Any other read error keeps the LIVREES name.
        if (rc == rt::db::kRecordNotFound)
            echec->clear();
        return rc;
    }
    les.setInteger("DATESORTIE", aujourdhui);
    les.setText("TYPESORTIE", QStringLiteral("R"));
    les.setInteger("CLIENTID", common::ID_TIERS_ELEVAGE);
    les.setText("QUALITECLIENT", QStringLiteral("Eleveur"));
    les.setMemo("COMMENTSORTIE", u("Sortie du chiot vers reproducteur de l'élevage"));
    if (const int rc = les.put(); rc != 0)
        return rc;

    // Clears the buffer and reuses it for the animal's new entry, filled from the REPRODUCTEURS
    // buffer that was just added. The identification is cut to 20 characters.
    les.record().clear();
    les.setInteger("DATECREATION", aujourdhui);
    les.setInteger("DATEMODIFICATION", aujourdhui);
    les.setInteger("DATEENTREE", aujourdhui);
    les.setText("SEXE", rep.text("SEXE"));
    les.setInteger("IDCHIEN", idAnimal);
    les.setText("FICHIERORIGINE", common::ORIGINE_REPRODUCTEUR);
    les.setText("NOM", rep.text("NOM"));
    les.setText("AFFIXE", rep.text("AFFIXE"));
    les.setText("IDENTIFICATION_NUM", rep.text("IDENTIFICATION_NUM").left(20));
    les.setText("RACE", rep.text("RACE"));
    les.setText("COULEUR", rep.text("COULEUR"));
    les.setText("POIL", rep.text("POIL"));
    les.setInteger("DATENAISSANCE", rep.integer("DATENAISSANCE"));
    les.setInteger("FOURNISSEURID", common::ID_TIERS_ELEVAGE);
    les.setText("QUALITEFOURNISSEUR", QStringLiteral("Eleveur"));
    les.setMemo("COMMENTENTREE", u("Entrée chiot vers reproducteur de l'élevage"));
    if (common::numeroter(les, nullptr, 1) != common::Numerotation::Ajoute)
        return les.errorCode() ? les.errorCode() : rt::db::kNotAvailable;

    *echec = rpt.decl().messageName();
    // Records the kennel as the current owner (ACTUEL "1", RANG 0) of the new animal.
    rpt.record().clear();
    rpt.setInteger("DATECREATION", aujourdhui);
    rpt.setInteger("IDCHIEN", idAnimal);
    rpt.setInteger("TIERSID", common::ID_TIERS_ELEVAGE);
    rpt.setText("ACTUEL", QStringLiteral("1"));
    rpt.setInteger("RANG", 0);
    if (common::numeroter(rpt, nullptr, 1) != common::Numerotation::Ajoute)
        return rpt.errorCode() ? rpt.errorCode() : rt::db::kNotAvailable;
    return 0;
}

rt::Task<> transfererVersElevage(rt::Context &ctx)
{
    rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
    Table &cht = set[common::CHIOTS()];
    if (!permis(Sens::VersElevage, cht.text("CAUSESORTIE"), cht.text("LOF_DOSSIER_NUM"))) {
        anomalie(Sens::VersElevage);
        co_return;
    }
    if (!confirmer(cht.record(), Sens::VersElevage))
        co_return;
    std::vector<Table *> tables{&set[common::REPRODUCTEURS()], &cht, &set[common::LIVREES()],
                                &set[common::REPROD_PROP()]};
    rt::db::TablesInUse inUse(tables, [](Table &t) { common::CheckOpen(t, 1); });
    // What the buffers held, given back when the transfer is undone.
    std::vector<rt::db::Record> gardes;
    // Saved before any write, because the writes change these buffers and an undo must give them
    // back.
    for (Table *t : tables)
        gardes.push_back(t->record());
    auto rendre = [&] {
        for (size_t i = 0; i < tables.size(); ++i)
            tables[i]->record() = gardes[i];
    };

    // A failed begin is reported under REPRODUCTEURS, since no write has been made yet.
    if (const int rc = set.begin(tables); rc != 0) {
        rendre();
        echecTransfert(common::REPRODUCTEURS().messageName());
        co_return;
    }
    QString echec;
    int rc = ecrireVersElevage(set, rt::date::today(), &echec);
    if (rc != 0) {
        set.rollback();
        rendre();
        // A duplicate key on REPRODUCTEURS means the puppy was already transferred. Only an
        // informative message is shown, and the saved error is dropped.
        if (rc == rt::db::kDuplicateKey && echec == common::REPRODUCTEURS().messageName()) {
            common::clearSavedError();
            rt::msg::show(QString(), u("Chiot déjà transféré"), rt::msg::Icon::None);
        } else if (echec.isEmpty()) {
            common::clearSavedError();
            rt::msg::show(QStringLiteral("Transfert"),
                          u("Ce chiot n'a pas d'entrée au registre des entrées et sorties :|le transfert n'est pas fait."),
                          rt::msg::Icon::Exclamation);
        } else {
            echecTransfert(echec);
        }
        co_return;
    }
    // A failed commit gives the buffers back and is reported under REPRODUCTEURS.
    if (set.commit() != 0) {
        rendre();
        echecTransfert(common::REPRODUCTEURS().messageName());
        co_return;
    }
    // On success the buffers keep the written records, so the CHIOTS buffer now holds the puppy's
    // exit.
    rt::msg::show(QString(), u("Transfert enregistré"), rt::msg::Icon::None);
    rt::msg::show(QString(), u("Transfert effectué"), rt::msg::Icon::None);
}

} // namespace

// Entry points registered by name; each one acts on the puppy in the context's CHIOTS buffer.
rt::Task<> CHIOTVERSELEVAGE(rt::Context &ctx) { co_await transfererVersElevage(ctx); }
rt::Task<> CHIOTSVERSHORSELEVAGE(rt::Context &ctx) { co_await transfererHorsElevage(ctx); }
ZK_PROCEDURE(CHIOTVERSELEVAGE);
ZK_PROCEDURE(CHIOTSVERSHORSELEVAGE);

} // namespace kennel
