/*
 * Saves an invoice document (invoice, lines, payments) together with the caller's joined writes in
 * one transaction, and reads a document back. enregistrerFacture refuses posted invoices and
 * closed-year dates before locking. It then begins the transaction over the three document tables
 * plus autres, writes or numbers the invoice, and hands that number to ecrireEnfants for lines and
 * then payments. Finally it runs jointes and commits. Every failure after begin goes through one
 * rollback that also restores the invoice table's buffer. The Enfants descriptors let the same
 * write and read code serve both child tables.
 */
#include "invoicing/invoices/enregistrement_facture.h"

#include "invoicing/invoices/exercice_clos.h"

#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

using rt::db::Record;
using rt::db::Table;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

// How the rows of one child table hang on their document.
struct Enfants {
    const rt::db::TableDecl &decl;
    QString id, cleId;         // ID / K_ID
    QString parent, cleParent; // NUM_FACT / K_NUM_FACT
};

// For each child table, id is the row's own number and parent is the invoice number it hangs on,
// each with its key.
Enfants lignes() { return {common::LIGNESFACTURES(), s("ID"), s("K_ID"), s("NUM_FACT"), s("K_NUM_FACT")}; }
Enfants reglements() { return {common::REGLEMENTS(), s("NFICHE"), s("KEYNFICHE"), s("NFACTURE"), s("KEYNFACTURE")}; }

// Pairs the outcome shown to the user with the file layer's code.
struct Echec {
    IssueEnregistrement issue;
    int code;
};

// The stored row of that id in the key, compared with the row as read:
// none when it is still the same, else why not.
std::optional<Echec> inchange(Table &t, const QString &champ, const QString &cle, const Record &tel) 
{
    // Reads the stored row by tel's id. A vanished row counts as changed elsewhere, a read error
    // as a failure, and any field difference (sameAs) as changed elsewhere with kChanged. On
    // success the stored row stays current in t, ready for put or deleteRecord.
    t.record().clear();
    t.setInteger(champ, tel.integer(champ));
    const int rc = t.get(cle);
    if (rc == rt::db::kRecordNotFound)
        return Echec{IssueEnregistrement::ModifieAilleurs, rc};
    if (rc != rt::db::kOk)
        return Echec{IssueEnregistrement::Echec, rc};
    if (!t.record().sameAs(tel))
        return Echec{IssueEnregistrement::ModifieAilleurs, rt::db::kChanged};
    return std::nullopt;
}

// Adds the buffer under the highest value of `champ` + 1 in `cle`; a clash
// takes the next, three times at most.
std::optional<Echec> ajouterNumerote(Table &t, const QString &cle)
{
    // addNumbered gets three attempts. A last duplicate-key clash means numbering gave out; any
    // other error is a plain failure.
    switch (rt::db::addNumbered(t, cle, 3)) {
    case rt::db::Numbering::Added:
        return std::nullopt;
    case rt::db::Numbering::ReadFailed:
        return Echec{IssueEnregistrement::Echec, t.errorCode()};
    case rt::db::Numbering::AddFailed:
        break;
    }
    return Echec{t.errorCode() == rt::db::kDuplicateKey ? IssueEnregistrement::NumerotationImpossible
                                                         : IssueEnregistrement::Echec,
                 t.errorCode()};
}

// Rows with id 0 are added and numbered. Every row as read is then checked against the stored one,
// deleted when actuels no longer holds its id, or rewritten when it differs. A row that is checked
// and found unchanged is not written.
std::optional<Echec> ecrireEnfants(rt::db::TableSet &tables, const Enfants &e, const std::vector<Record> &lus,
                                   const std::vector<Record> &actuels, qint32 numero,
                                   const std::function<void(Record &)> &amorcer)
{
    Table &t = tables[e.decl];
    // Finds the current row with that id, or null when the document dropped it.
    auto garde = [&](qint64 id) {
        for (const Record &r : actuels)
            if (r.integer(e.id) == id)
                return &r;
        return static_cast<const Record *>(nullptr);
    };
    // New rows first, so none takes the number of a row removed here.
    for (const Record &r : actuels) {
        if (r.integer(e.id) != 0)
            continue;
        t.record() = r;
        // The parent is set here because a new document's number is known only after its own add.
        t.setInteger(e.parent, numero);
        // amorcer fills the fields the invoice dictates; for payments, that is the date and
        // client.
        if (amorcer)
            amorcer(t.record());
        if (auto echec = ajouterNumerote(t, e.cleId))
            return echec;
    }
    // Then removed and changed rows, each checked as it was read.
    for (const Record &lu : lus) {
        // A failed check stops before any delete or put of this row.
        if (auto echec = inchange(t, e.id, e.cleId, lu))
            return echec;
        const Record *actuel = garde(lu.integer(e.id));
        if (!actuel) {
            // inchange left this stored row current, and that is the row deleted.
            if (const int rc = t.deleteRecord(); rc != rt::db::kOk)
                return Echec{IssueEnregistrement::Echec, rc};
        } else if (!actuel->sameAs(lu)) {
            t.record() = *actuel;
            // The parent is forced to numero again, so an edited row stays under this invoice.
            t.setInteger(e.parent, numero);
            if (const int rc = t.put(); rc != rt::db::kOk)
                return Echec{rc == rt::db::kChanged ? IssueEnregistrement::ModifieAilleurs : IssueEnregistrement::Echec, rc};
        }
    }
    return std::nullopt;
}

// Positions at the first row of numero in the parent key and collects rows until the parent
// changes. A failed positioning gives an empty list, the same as a document with no rows.
std::vector<Record> lireEnfants(Table &t, const Enfants &e, qint32 numero)
{
    std::vector<Record> rows;
    t.record().clear();
    t.setInteger(e.parent, numero);
    if (t.setFromBuffer(e.cleParent) != rt::db::kOk)
        return rows;
    while (t.next() == rt::db::kOk && t.integer(e.parent) == numero)
        rows.push_back(t.record());
    return rows;
}

} // namespace

ResultatEnregistrement enregistrerFacture(rt::db::TableSet &tables, const DocumentFacture &lu,
                                          const DocumentFacture &document, const EcrituresJointes &jointes,
                                          const std::vector<Table *> &autres)
{
    ResultatEnregistrement r;
    if (!document.facture)
        return r;
    const Record &facture = *document.facture;
    qint32 numero = qint32(facture.integer(s("NUM_FACT")));
    // Only an existing number whose stored version has FLAG_COMPTABILISATION "O" is refused.
    if (numero != 0 && lu.facture && lu.facture->text(s("FLAG_COMPTABILISATION")).trimmed() == QLatin1String("O")) {
        r.issue = IssueEnregistrement::Comptabilisee;
        r.refus = QStringLiteral("Modification interdite!");
        return r;
    }
    const qint64 date = facture.integer(s("DATE_FACT"));
    // The closed year is checked for a new document, for one with no stored version, or for a
    // changed date. An unchanged date of an existing invoice is not checked again.
    if (numero == 0 || !lu.facture || lu.facture->integer(s("DATE_FACT")) != date)
        if (auto refus = refusExerciceClos(tables, std::int32_t(date))) {
            r.issue = IssueEnregistrement::ExerciceClos;
            r.refus = *refus;
            return r;
        }
    common::OpenTables ouvertes(tables, {&common::FACTURES(), &common::LIGNESFACTURES(), &common::REGLEMENTS()});
    Table &fac = tables[common::FACTURES()];
    // One begin locks the document tables and the caller's tables together. kLocked maps to Verrou
    // and any other code to Echec.
    std::vector<Table *> verrous{&fac, &tables[common::LIGNESFACTURES()], &tables[common::REGLEMENTS()]};
    verrous.insert(verrous.end(), autres.begin(), autres.end());
    if (const int rc = tables.begin(verrous); rc != rt::db::kOk) {
        r.issue = rc == rt::db::kLocked ? IssueEnregistrement::Verrou : IssueEnregistrement::Echec;
        r.code = rc;
        return r;
    }
    // The invoice's buffer is the caller's (a form's own record): what the
    // attempt put there goes with the rollback.
    const Record tampon = fac.record();
    // Every failure after begin rolls back, restores the buffer and clears numero, so a failed new
    // document reports no number.
    auto echouer = [&](const Echec &e) {
        tables.rollback();
        fac.record() = tampon;
        r.issue = e.issue;
        r.code = e.code;
        r.numero = 0;
        return r;
    };

    // A new document takes its number inside the transaction, then reads it back from the buffer
    // that addNumbered filled.
    if (numero == 0) {
        fac.record() = facture;
        if (auto e = ajouterNumerote(fac, s("K_NUM_FACT")))
            return echouer(*e);
        numero = qint32(fac.integer(s("NUM_FACT")));
    } else {
        // A nonzero number without a stored version as read is a failure with kRecordNotFound.
        if (!lu.facture)
            return echouer({IssueEnregistrement::Echec, rt::db::kRecordNotFound});
        if (auto e = inchange(fac, s("NUM_FACT"), s("K_NUM_FACT"), *lu.facture))
            return echouer(*e);
        // An unchanged invoice is only checked, never rewritten.
        if (!facture.sameAs(*lu.facture)) {
            fac.record() = facture;
            if (const int rc = fac.put(); rc != rt::db::kOk)
                return echouer({rc == rt::db::kChanged ? IssueEnregistrement::ModifieAilleurs : IssueEnregistrement::Echec, rc});
        }
    }
    if (auto e = ecrireEnfants(tables, lignes(), lu.lignes, document.lignes, numero, {}))
        return echouer(*e);
    // A payment carries its invoice's date and client as the invoice has them.
    const auto amorcer = [&facture](Record &reg) {
        reg.setInteger(s("DATEFACTURE"), facture.integer(s("DATE_FACT")));
        reg.setInteger(s("NCLIENT"), facture.integer(s("NUM_CLI_FACT")));
    };
    if (auto e = ecrireEnfants(tables, reglements(), lu.reglements, document.reglements, numero, amorcer))
        return echouer(*e);
    // jointes runs after all rows, so it sees the final number and its writes share the rollback.
    if (jointes)
        if (const int rc = jointes(tables, numero); rc != rt::db::kOk)
            return echouer({IssueEnregistrement::Echec, rc});
    // A failed commit restores the buffer and reports the code. issue stays at its default Echec.
    if (const int rc = tables.commit(); rc != rt::db::kOk) {
        fac.record() = tampon;
        r.code = rc;
        return r;
    }
    r.issue = IssueEnregistrement::Enregistre;
    r.numero = numero;
    return r;
}

std::optional<DocumentFacture> lireDocumentFacture(rt::db::TableSet &tables, qint32 numero)
{
    common::OpenTables ouvertes(tables, {&common::FACTURES(), &common::LIGNESFACTURES(), &common::REGLEMENTS()});
    Table &fac = tables[common::FACTURES()];
    fac.record().clear();
    fac.setInteger(s("NUM_FACT"), numero);
    // A number of 0 or below is never looked up.
    if (numero <= 0 || fac.get(s("K_NUM_FACT")) != rt::db::kOk)
        return std::nullopt;
    DocumentFacture d;
    d.facture = fac.record();
    d.lignes = lireEnfants(tables[common::LIGNESFACTURES()], lignes(), numero);
    d.reglements = lireEnfants(tables[common::REGLEMENTS()], reglements(), numero);
    return d;
}

qint32 numeroPrevuFacture()
{
    // A table of its own: no caller's buffer or position is touched.
    rt::db::TableSet tables;
    Table &fac = tables[common::FACTURES()];
    if (fac.open() != rt::db::kOk)
        return 0;
    // Reads the highest key value including drafts. An empty table gives 1, any other failure 0,
    // and a last number of 41 gives 42.
    const int rc = fac.lastWithDrafts(fac.decl().keyIndex(s("K_NUM_FACT")));
    if (rc == rt::db::kNotAvailable)
        return 1;
    return rc == rt::db::kOk ? qint32(fac.integer(s("NUM_FACT"))) + 1 : 0;
}

} // namespace invoicing
