#include "invoicing/frame/exercice.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/frame/stop_texts.h"
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"

#include "runtime/date.h"
#include "runtime/storage/tableset.h"

#include <QDate>

namespace invoicing {

using rt::db::Table;

int anneeUtilisee(const QString &texte, int anneeDuJour)
{
    const int annee = texte.trimmed().toInt();
    return annee > 0 ? annee : anneeDuJour;
}

namespace {

// The first record of `FISCALITE`, added when the table holds none.
int lireFiscalite(Table &fsc)
{
    int rc = fsc.set(QStringLiteral("KEY_ID"));
    if (rc == rt::db::kOk)
        rc = fsc.next();
    if (rc != rt::db::kNotAvailable)
        return rc;
    fsc.record().clear();
    fsc.setInteger(QStringLiteral("ID"), 1);
    fsc.setInteger(QStringLiteral("NBCOPIES"), 1);
    fsc.setText(QStringLiteral("TYPEEXERCICECOMPTABLE"), QStringLiteral("Année civile"));
    return fsc.add();
}

// The SIRET the invoices print is the fiscal record's; the kennel's first
// start asks it with the identity. It goes there while the fiscal record's
// is blank, never over one typed in the fiscal settings.
QString reporterSiret(Table &fsc, const QString &siretIdentite)
{
    const QString siret = siretIdentite.trimmed();
    if (siret.isEmpty() || !fsc.text(QStringLiteral("NUM_SIRET")).trimmed().isEmpty())
        return {};
    fsc.setText(QStringLiteral("NUM_SIRET"), siret);
    if (fsc.put() == rt::db::kOk)
        return {};
    const QString echec = common::texteArret(fsc, QStringLiteral(" PUT Fiscalite"), false);
    fsc.setText(QStringLiteral("NUM_SIRET"), QString());
    return QStringLiteral("Le N° SIRET de l'identité de l'élevage n'a pas pu être reporté dans les données "
                          "fiscales : tapez-le par le menu Paramétrage > Données Entreprise.||") +
           echec;
}

// The code of the first sales journal, blank when there is none: a year
// created here can post its invoices at once.
QString premierJournalDeVente(rt::db::TableSet &tables)
{
    Table &jrx = tables[common::JOURNAUX()];
    const bool ouvert = jrx.isOpen();
    if (!ouvert && jrx.open() != rt::db::kOk)
        return {};
    jrx.record().clear();
    jrx.setText(QStringLiteral("TYPEJOURNAL"), common::JOURNAL_VENTES);
    QString code;
    if (jrx.setFromBuffer(QStringLiteral("KEY_TYPEJOURNAL")) == rt::db::kOk && jrx.next() == rt::db::kOk &&
        jrx.text(QStringLiteral("TYPEJOURNAL")).trimmed() == common::JOURNAL_VENTES)
        code = jrx.text(QStringLiteral("CODEJOURNAL")).trimmed();
    if (!ouvert)
        jrx.close();
    return code;
}

// The first fiscal year at or after `annee`, else today's civil year
// (added when missing, with the first sales journal).
int lireExercice(rt::db::TableSet &tables, Table &exc, int annee, const QDate &aujourdhui)
{
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), annee);
    int rc = exc.setFromBuffer(QStringLiteral("KEY_ANNEE"));
    if (rc == rt::db::kOk)
        rc = exc.next();
    if (rc != rt::db::kNotAvailable)
        return rc;
    const int civile = aujourdhui.year();
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), civile);
    rc = exc.get(QStringLiteral("KEY_ANNEE"));
    if (rc != rt::db::kRecordNotFound)
        return rc;
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), civile);
    exc.setInteger(QStringLiteral("DATEDEBUT"), rt::date::fromYmd(civile, 1, 1));
    exc.setInteger(QStringLiteral("DATEFIN"), rt::date::fromYmd(civile, 12, 31));
    exc.setText(QStringLiteral("FLAGCLOTURE"), QStringLiteral("N"));
    const QString journal = premierJournalDeVente(tables);
    exc.setText(QStringLiteral("JOURNALVENTE"), journal);
    return exc.add();
}

} // namespace

QString lireFiscaliteEtExercice(rt::db::TableSet &tables, const QDate &aujourdhui, const QString &siretIdentite,
                                QString *avertissement)
{
    Table &fsc = tables[common::FISCALITE()];
    if (lireFiscalite(fsc) != rt::db::kOk)
        return common::texteArret(fsc, QStringLiteral(" NEXT Fiscalite"), false);
    if (const QString echec = reporterSiret(fsc, siretIdentite); !echec.isEmpty() && avertissement)
        *avertissement = echec;
    NBCOPIESIMPRESSION = quint16(fsc.integer(QStringLiteral("NBCOPIES")));
    SELECTIONDERNIERJOURNAL = fsc.text(QStringLiteral("DERNIERJOURNALUTILISE")).trimmed();
    DERNIERLETTRAGEUTILISE = fsc.text(QStringLiteral("DERNIERLETTRAGEUTILISE")).trimmed();
    CHEMINCOMPTA = fsc.text(QStringLiteral("CHEMINCOMPTA")).trimmed();
    const int annee = anneeUtilisee(fsc.text(QStringLiteral("DERNIEREXERCICEUTILISE")), aujourdhui.year());

    Table &exc = tables[common::EXERCICESCOMPTABLES()];
    if (lireExercice(tables, exc, annee, aujourdhui) != rt::db::kOk)
        return common::texteArret(exc, QStringLiteral(" Next Exercice"), false);
    // The year of the record taken: new lines and pieces must not mix the
    // year asked for with another year's dates.
    prendreExercice(exc);
    return {};
}

DatesExercice datesExercice(const QString &typeExercice, int annee)
{
    const QString type = typeExercice.trimmed();
    if (type == EXERCICE_AUTRE)
        return {};
    if (type == EXERCICE_SCOLAIRE)
        return {rt::date::fromYmd(annee, 9, 1), rt::date::fromYmd(annee + 1, 8, 31)};
    return {rt::date::fromYmd(annee, 1, 1), rt::date::fromYmd(annee, 12, 31)};
}

void prendreExercice(const rt::db::Table &exc)
{
    DERNIEREXERCICEUTILISE = int(exc.integer(QStringLiteral("ANNEE")));
    DATE_DEBUT = qint32(exc.integer(QStringLiteral("DATEDEBUT")));
    DATE_FIN = qint32(exc.integer(QStringLiteral("DATEFIN")));
    DERNIERNUMEROPIECE = int(exc.integer(QStringLiteral("DERNIERNUMEROPIECE")));
    JOURNALVENTE = exc.text(QStringLiteral("JOURNALVENTE")).trimmed();
}

int lirePremiereFiscalite(Table &fsc) { return lireFiscalite(fsc); }

QString reprendreExercice(rt::db::TableSet &tables, int annee, const QDate &aujourdhui)
{
    Table &exc = tables[common::EXERCICESCOMPTABLES()];
    if (lireExercice(tables, exc, annee, aujourdhui) != rt::db::kOk)
        return common::texteArret(exc, QStringLiteral(" Next Exercice"), false);
    prendreExercice(exc);
    return {};
}

} // namespace invoicing
