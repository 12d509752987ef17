// Posting an invoice inside its save, on a small chart with the day and the
// year given: one piece per line from the year's counter, the chart totals,
// the refusals before anything is written, a failure that undoes all of it,
// and postings at the same time as entries made elsewhere.
#include "invoicing/invoices/sauvegarde_facture.h"
#include "invoicing/invoices/transfert_facture.h"

#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/bookkeeping/journal_utilisations.h"
#include "invoicing/invoices/montants.h"
#include "invoicing/ledgers/lettrage.h"

#include "common/tables/codes_tva.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/storage/connection.h"
#include "runtime/storage/tableset.h"
#include "runtime/storage/triggers.h"
#include "tests/invoicing/dossier_compta.h"

#include <QFile>
#include <array>
#include <tuple>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using invoicing::DocumentFacture;
using rt::Decimal;
using rt::db::Record;
using rt::db::Table;

namespace {

// Both helpers return QString: s reads Latin-1 for field names and plain texts, u reads UTF-8 for
// expected texts with accents such as "N°" or "clôturé".
QString s(const char *latin1) { return QString::fromLatin1(latin1); }
QString u(const char *utf8) { return QString::fromUtf8(utf8); }
// The text is parsed to two decimal places and its value taken as is: "120.00" gives the Decimal
// that toString prints as "120,00".
Decimal eur(const char *text) { return Decimal::parse(QString::fromLatin1(text), 2).value; }

// kAujourdhui is passed as the save's day and comes back as each entry's DATECREATION;
// kDateFacture is the invoice's date and becomes both DATEMOUVEMENT and DATEECHEANCE.
const std::int32_t kAujourdhui = rt::date::fromYmd(2026, 3, 12);
const std::int32_t kDateFacture = rt::date::fromYmd(2026, 3, 10);

// One invoice line given as text: the total with tax, the rate in percent and the sales account;
// "20.00" parses to the same 2000 units as TAUXTVA 2000 of VAT code 1.
struct Ligne {
    const char *ttc;
    const char *taux;
    const char *compte;
};

// Accounts 4110000 (clients), 7010000 and 7070000 (sales), 4457100 (VAT);
// VAT codes 20 %, 5,5 % and 0 %; the year 2026 at piece 11 with its sales
// journal "VVT", 2025 without one, 2024 closed (all three calendar years,
// their days left blank); client 7 DUPONT with an account, 8
// without; invoice 41 stored unposted with one line.
class TransfertFacture : public testsupport::DossierCompta {
protected:
    // Year 2026 starts at counter 11, so the first piece a posting takes is 2026-0012. Each table
    // is closed once its rows are written, and the VAT codes must load from them with result 0
    // before any test runs.
    void SetUp() override
    {
        DossierCompta::SetUp();
        for (const char *c : {"4110000", "7010000", "7070000", "4457100"})
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", c}});
        data.row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"COMPTE_TVA_CREDIT", "4457100"}})
            .row(common::CODESTVA(), {{"ID", 2}, {"TAUXTVA", 550}, {"COMPTE_TVA_CREDIT", "4457100"}})
            .row(common::CODESTVA(), {{"ID", 3}, {"TAUXTVA", 0}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026}, {"DERNIERNUMEROPIECE", 11}, {"JOURNALVENTE", "VVT"}, {"FLAGCLOTURE", "N"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2025}, {"DERNIERNUMEROPIECE", 3}, {"FLAGCLOTURE", "N"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2024}, {"JOURNALVENTE", "VVT"}, {"FLAGCLOTURE", "O"}})
            .thirdParty({.id = 7, .nom = "Dupont", .more = {{"COMPTE", "4110000"}}})
            .thirdParty({.id = 8, .nom = "Martin"})
            .row(common::FACTURES(), {{"NUM_FACT", 41},
                                      {"LIB_FACT", "FACTURE"},
                                      {"NUM_CLI_FACT", 7},
                                      {"DATE_FACT", kDateFacture},
                                      {"FICHIERORIGINE", "M"},
                                      {"ID_CHIEN", 999999},
                                      {"TOTAL_FACT", 12000},
                                      {"FLAG_COMPTABILISATION", "N"}})
            .row(common::LIGNESFACTURES(), {{"ID", 5},
                                            {"NUM_FACT", 41},
                                            {"TOTAL_LIGNE_TTC", 12000},
                                            {"TAUX_TVA", 2000},
                                            {"COMPTEVENTE", "7010000"},
                                            {"FLAGCOMPTAB", "N"}});
        for (const auto *d : {&common::PLANCOMPTABLE(), &common::CODESTVA(), &common::EXERCICESCOMPTABLES(),
                              &common::TIERS(), &common::FACTURES(), &common::LIGNESFACTURES()})
            tables[*d].close();
        ASSERT_EQ(common::CodesTva::lire(tables, codes), 0);
    }

    // The table's own buffer is cleared before it is returned, so a new record carries no field
    // from an earlier get on that table.
    Record vide(const rt::db::TableDecl &decl)
    {
        Record r = tables[decl].record();
        r.clear();
        return r;
    }
    // The document has no NUM_FACT, so saving it creates a new invoice; the defaults FACTURE and
    // client 7 give a client with account 4110000. Each Ligne becomes a line record flagged "N"
    // (not posted).
    DocumentFacture facture(const std::vector<Ligne> &lignes, const char *type = "FACTURE", qint32 client = 7)
    {
        DocumentFacture d;
        d.facture = vide(common::FACTURES());
        d.facture->setText(s("LIB_FACT"), s(type));
        d.facture->setInteger(s("NUM_CLI_FACT"), client);
        d.facture->setInteger(s("DATE_FACT"), kDateFacture);
        d.facture->setText(s("FICHIERORIGINE"), s("M"));
        d.facture->setInteger(s("ID_CHIEN"), 999999);
        d.facture->setText(s("FLAG_COMPTABILISATION"), s("N"));
        for (const Ligne &l : lignes) {
            Record r = vide(common::LIGNESFACTURES());
            (void)r.setDecimal(s("TOTAL_LIGNE_TTC"), eur(l.ttc));
            (void)r.setDecimal(s("TAUX_TVA"), eur(l.taux));
            r.setText(s("COMPTEVENTE"), s(l.compte));
            r.setText(s("FLAGCOMPTAB"), s("N"));
            d.lignes.push_back(r);
        }
        return d;
    }
    // `lu` is the document as it was read (empty for a new one) and `doc` the one to save. A
    // refusal from the preparation fails the expectation with its text, but the save is still
    // called with the prepared transfer.
    invoicing::SauvegardeFacture poster(const DocumentFacture &lu, const DocumentFacture &doc)
    {
        const auto p = invoicing::preparerTransfert(tables, *doc.facture, doc.lignes, codes);
        EXPECT_FALSE(p.refus) << (p.refus ? p.refus->texte.toStdString() : std::string());
        return invoicing::sauvegarderFacture(tables, lu, doc, p.transfert, codes, kAujourdhui);
    }

    // Reads go through `lecture`, a TableSet on a connection of its own, so checks see what was
    // stored and not the buffers `tables` holds; each table is opened on first use and kept open.
    Table &lire(const rt::db::TableDecl &decl)
    {
        Table &t = lecture[decl];
        if (!t.isOpen()) {
            EXPECT_EQ(t.open(), 0);
        }
        return t;
    }
    // The entry lines: "account debit/credit piece" in id order.
    std::vector<QString> ecritures()
    {
        // Lines are walked by KEY_ID, so they come in the order they were written; MONTANTSORTIE
        // is printed as the debit and MONTANTENTREE as the credit, e.g. "4110000 120,00/0,00
        // 2026-0012".
        Table &t = lire(common::LIGNESCOMPTABILITE());
        std::vector<QString> out;
        t.set(common::LIGNESCOMPTABILITE().keyIndex(s("KEY_ID")));
        while (t.next() == 0)
            out.push_back(t.text(s("AFFECTATIONCOMPTE")).trimmed() + u' ' + t.record().decimal(s("MONTANTSORTIE")).toString() +
                          u'/' + t.record().decimal(s("MONTANTENTREE")).toString() + u' ' + t.text(s("PIECE")).trimmed());
        return out;
    }
    // The chart row is looked up by KEY_COMPTE after clearing the buffer; the result is
    // "DEBIT/CREDIT", e.g. "0,00/130,00".
    QString totaux(const char *compte)
    {
        Table &t = lire(common::PLANCOMPTABLE());
        t.record().clear();
        t.setText(s("COMPTE"), s(compte));
        EXPECT_EQ(t.get(s("KEY_COMPTE")), 0);
        return t.record().decimal(s("DEBIT")).toString() + u'/' + t.record().decimal(s("CREDIT")).toString();
    }
    // The last piece number stored for `annee`; the row must exist.
    qint64 compteur(int annee = 2026)
    {
        Table &t = lire(common::EXERCICESCOMPTABLES());
        t.record().clear();
        t.setInteger(s("ANNEE"), annee);
        EXPECT_EQ(t.get(s("KEY_ANNEE")), 0);
        return t.integer(s("DERNIERNUMEROPIECE"));
    }
    // Counts the "Insert" records of the audit log; a log that cannot be opened counts as 0.
    qint64 lignesLog()
    {
        QFile f(invoicing::JournalUtilisations::chemin());
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("\"Insert\"") : 0;
    }

    // Its own Connection, separate from the one behind `tables`.
    rt::db::TableSet lecture{std::make_shared<rt::db::Connection>()};
    common::CodesTva codes;
    invoicing::DeclencheursGestion declencheurs;
};

} // namespace

// Three lines give three pieces: 120,00 at 20 % is 100,00 of sales and 20,00 of VAT, 60,00 is
// 50,00 and 10,00, and 30,00 at 0 % has no VAT line, so it is two lines, not three.
TEST_F(TransfertFacture, EachLineIsAPieceOfItsOwnFromTheYearsCounter)
{
    const auto r = poster({}, facture({{"120.00", "20.00", "7010000"}, {"60.00", "20.00", "7070000"}, {"30.00", "0.00", "7010000"}}));
    ASSERT_TRUE(r.ok()) << r.enregistrement.code << " " << (r.refus ? r.refus->texte.toStdString() : std::string()) << int(r.enregistrement.issue);
    EXPECT_FALSE(r.refus);
    // The new invoice takes the number after the stored invoice 41.
    EXPECT_EQ(r.enregistrement.numero, 42);
    const std::vector<QString> attendu{
        s("7010000 0,00/100,00 2026-0012"), s("4457100 0,00/20,00 2026-0012"), s("4110000 120,00/0,00 2026-0012"),
        s("7070000 0,00/50,00 2026-0013"),  s("4457100 0,00/10,00 2026-0013"), s("4110000 60,00/0,00 2026-0013"),
        s("7010000 0,00/30,00 2026-0014"),  s("4110000 30,00/0,00 2026-0014"),
    };
    EXPECT_EQ(ecritures(), attendu);
    // The counter moves from 11 by one per invoice line: 11 + 3 = 14.
    EXPECT_EQ(compteur(), 14);
    EXPECT_EQ(r.dernierePiece, 14);
    // Sales account 7010000 takes 100,00 + 30,00 = 130,00; the client's debit is 120 + 60 + 30 =
    // 210,00.
    EXPECT_EQ(totaux("7010000"), s("0,00/130,00"));
    EXPECT_EQ(totaux("7070000"), s("0,00/50,00"));
    EXPECT_EQ(totaux("4457100"), s("0,00/30,00"));
    EXPECT_EQ(totaux("4110000"), s("210,00/0,00"));
    // The invoice and its lines are marked posted by the same save.
    const auto lu = invoicing::lireDocumentFacture(tables, 42);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->facture->text(s("FLAG_COMPTABILISATION")), s("O"));
    for (const Record &l : lu->lignes)
        EXPECT_EQ(l.text(s("FLAGCOMPTAB")), s("O"));
    // The common fields of every entry.
    Table &t = lire(common::LIGNESCOMPTABILITE());
    t.set(common::LIGNESCOMPTABILITE().keyIndex(s("KEY_ID")));
    while (t.next() == 0) {
        // The client's name is stored as "Dupont" and shows in capitals in the label.
        EXPECT_EQ(t.text(s("LIBELLE")).trimmed(), u("Facture N° 42 - DUPONT"));
        EXPECT_EQ(t.text(s("JOURNAL")).trimmed(), s("VVT"));
        EXPECT_EQ(t.integer(s("EXERCICECOMPTABLE")), 2026);
        EXPECT_EQ(t.integer(s("DATEMOUVEMENT")), kDateFacture);
        EXPECT_EQ(t.integer(s("DATEECHEANCE")), kDateFacture);
        EXPECT_EQ(t.integer(s("DATECREATION")), kAujourdhui);
        // Only the client's 411 lines are left open for matching ("N"); the sales and VAT lines
        // carry a blank flag.
        EXPECT_EQ(t.text(s("FLAGLETTRAGE")).trimmed(),
                  t.text(s("AFFECTATIONCOMPTE")).startsWith(u"411") ? s("N") : QString());
        EXPECT_EQ(t.text(s("FLAGRAPPROCHEMENT")).trimmed(), s("N")) << t.text(s("AFFECTATIONCOMPTE")).toStdString();
    }
    // One line of the audit log per entry, written once committed.
    EXPECT_EQ(lignesLog(), 8);
}

// ecrituresFacture is called with a Transfert built by hand, so the amounts are checked without
// preparing, saving or writing anything.
TEST_F(TransfertFacture, AmountsOfALineByKindOfDocument)
{
    const invoicing::Transfert t{2026, s("VVT"), s("4110000"), s("Dupont")};
    const struct {
        const char *type;
        Ligne ligne;
        std::vector<const char *> attendu; // "account debit/credit"
    } cas[] = {
        {"FACTURE", {"120.00", "20.00", "7010000"}, {"7010000 0,00/100,00", "4457100 0,00/20,00", "4110000 120,00/0,00"}},
        // VAT is what remains of the total: each piece balances to the cent.
        {"FACTURE", {"10.00", "5.50", "7010000"}, {"7010000 0,00/9,48", "4457100 0,00/0,52", "4110000 10,00/0,00"}},
        {"FACTURE", {"10.00", "0.00", "7010000"}, {"7010000 0,00/10,00", "4110000 10,00/0,00"}},
        // A credit note gives back: the sides exchanged.
        {"AVOIR", {"120.00", "20.00", "7010000"}, {"7010000 100,00/0,00", "4457100 20,00/0,00", "4110000 0,00/120,00"}},
        // A negative line (a discount) stands on the other side.
        {"FACTURE", {"-12.00", "20.00", "7010000"}, {"7010000 10,00/0,00", "4457100 2,00/0,00", "4110000 0,00/12,00"}},
        // A credit note typed with negative amounts gives back as well.
        {"AVOIR", {"-120.00", "20.00", "7010000"}, {"7010000 100,00/0,00", "4457100 20,00/0,00", "4110000 0,00/120,00"}},
    };
    // Each case is a one-line document, so exactly one piece is expected.
    for (const auto &c : cas) {
        const DocumentFacture d = facture({c.ligne}, c.type);
        const auto e = invoicing::ecrituresFacture(t, *d.facture, 42, d.lignes, codes, QDate(2026, 3, 12));
        ASSERT_EQ(e.size(), 1u) << c.type;
        std::vector<QString> vu;
        for (const auto &l : e[0].lignes)
            vu.push_back(l.compte + u' ' + l.debit.toString() + u'/' + l.credit.toString());
        std::vector<QString> attendu;
        for (const char *a : c.attendu)
            attendu.push_back(s(a));
        EXPECT_EQ(vu, attendu) << c.type << " " << c.ligne.ttc << " " << c.ligne.taux;
        EXPECT_EQ(e[0].journal, s("VVT"));
        EXPECT_EQ(e[0].exercice, 2026);
    }
    // 123456 and sixty x's would run past fifty characters; the label comes back cut to fifty in
    // all.
    EXPECT_EQ(invoicing::libelleTransfert(42, s("Dupont")), u("Facture N° 42 - DUPONT"));
    EXPECT_EQ(invoicing::libelleTransfert(123456, QString(60, u'x')).size(), 50);
}

// The loop runs twice, leaving two invoices and two credit notes of 120,00 each: the client's
// 240,00 of debit against 240,00 of credit.
TEST_F(TransfertFacture, AnInvoiceAndItsCreditNoteLeaveEveryAccountAtZeroAndTheClientMatchable)
{
    // A credit note is typed either way: negative as the amount in words
    // reads it, or positive.
    for (const char *avoir : {"-120.00", "120.00"}) {
        ASSERT_TRUE(poster({}, facture({{"120.00", "20.00", "7010000"}})).ok()) << avoir;
        ASSERT_TRUE(poster({}, facture({{avoir, "20.00", "7010000"}}, "AVOIR")).ok()) << avoir;
        // Each account must end with equal debit and credit after each round.
        for (const char *compte : {"7010000", "4457100", "4110000"}) {
            const QString t = totaux(compte);
            EXPECT_EQ(t.section(u'/', 0, 0), t.section(u'/', 1, 1)) << avoir << " " << compte;
        }
    }
    EXPECT_EQ(totaux("4110000"), s("240,00/240,00"));
    // The client's lines match together.
    std::vector<qint64> client;
    // Every client line is still open ("N") and its id kept for matching; four are expected, one
    // per document.
    Table &t = lire(common::LIGNESCOMPTABILITE());
    t.set(common::LIGNESCOMPTABILITE().keyIndex(s("KEY_ID")));
    while (t.next() == 0)
        if (t.text(s("AFFECTATIONCOMPTE")).trimmed() == u"4110000") {
            EXPECT_EQ(t.text(s("FLAGLETTRAGE")).trimmed(), s("N"));
            client.push_back(t.integer(s("ID")));
        }
    ASSERT_EQ(client.size(), 4u);
    // A FISCALITE row is stored and its table closed, as in SetUp, before the client's four lines
    // are matched together.
    data.row(common::FISCALITE(), {{"ID", 1}});
    tables[common::FISCALITE()].close();
    const auto lettre = invoicing::ledgers::lettrer(tables, client);
    EXPECT_TRUE(lettre.ok()) << lettre.texte.toStdString();
}

// The pieces of each document are summed per VAT slot and compared with the totals calculerTotaux
// gives for the same lines. Rounding each 0,10 line at 5,5 % alone gives 0,09 of sales, 0,27 for
// three lines, whereas 0,30 at 5,5 % rounds to 0,28.
TEST_F(TransfertFacture, TheJournalCarriesTheDocumentsOwnAmountsPerRate)
{
    const invoicing::Transfert t{2026, s("VVT"), s("4110000"), s("Dupont")};
    const struct {
        const char *type;
        std::vector<Ligne> lignes;
    } cas[] = {
        {"FACTURE", {{"10.00", "20.00", "7070000"}, {"20.80", "20.00", "7070000"}}},
        {"FACTURE", {{"0.10", "5.50", "7010000"}, {"0.10", "5.50", "7010000"}, {"0.10", "5.50", "7010000"}}},
        {"FACTURE", {{"10.00", "20.00", "7070000"}, {"0.10", "5.50", "7010000"}, {"20.80", "20.00", "7010000"},
                     {"0.10", "5.50", "7010000"}, {"1250.00", "0.00", "7010000"}, {"0.10", "5.50", "7010000"}}},
        {"AVOIR", {{"-10.00", "20.00", "7070000"}, {"-20.80", "20.00", "7070000"}}},
        {"AVOIR", {{"0.10", "5.50", "7010000"}, {"0.10", "5.50", "7010000"}, {"0.10", "5.50", "7010000"}}},
    };
    for (const auto &c : cas) {
        const DocumentFacture d = facture(c.lignes, c.type);
        std::vector<invoicing::LigneFacture> montants;
        for (const Record &l : d.lignes)
            montants.push_back({l.decimal(s("TOTAL_LIGNE_TTC")), l.decimal(s("TAUX_TVA"))});
        // The document's totals come from the same amounts and rates as the lines, with no other
        // input.
        const auto doc = invoicing::calculerTotaux(codes, montants, {});
        ASSERT_TRUE(doc.ok());
        const auto e = invoicing::ecrituresFacture(t, *d.facture, 42, d.lignes, codes, QDate(2026, 3, 12));
        // One piece per invoice line.
        ASSERT_EQ(e.size(), d.lignes.size());
        // Per VAT slot: what the sales and VAT lines take, credit less debit.
        std::array<Decimal, common::CodesTva::kNombre> ht{}, tva{};
        ht.fill(eur("0.00"));
        tva.fill(eur("0.00"));
        for (size_t i = 0; i < e.size(); ++i) {
            const int k = invoicing::slotTva(codes, montants[i].taux);
            ASSERT_GT(k, 0);
            const auto &l = e[i].lignes;
            // The first line of a piece is its sales line; the second is VAT only when the piece
            // has three lines, as a 0 % line gives just sales and client.
            ht[k - 1] = *ht[k - 1].plus(*l[0].credit.minus(l[0].debit));
            if (l.size() == 3)
                tva[k - 1] = *tva[k - 1].plus(*l[1].credit.minus(l[1].debit));
            // Each piece must balance on its own: the sum of its debits equals the sum of its
            // credits.
            Decimal debit = eur("0.00"), credit = eur("0.00");
            for (const auto &x : l) {
                debit = *debit.plus(x.debit);
                credit = *credit.plus(x.credit);
            }
            EXPECT_EQ(debit, credit) << c.type << " piece " << i;
        }
        // An invoice credits what the document shows, a credit note debits it.
        const bool avoir = s(c.type) == s("AVOIR");
        for (int k = 0; k < common::CodesTva::kNombre; ++k) {
            // The document's totals are taken without their sign: an invoice must credit them, a
            // credit note must debit them, whichever sign its lines were typed with.
            const Decimal attenduHt = avoir ? *eur("0.00").minus(doc.totaux.ht[k].abs()) : doc.totaux.ht[k].abs();
            const Decimal attenduTva = avoir ? *eur("0.00").minus(doc.totaux.tva[k].abs()) : doc.totaux.tva[k].abs();
            EXPECT_EQ(ht[k], attenduHt) << c.type << " " << c.lignes.size() << " lines, slot " << k + 1 << ": "
                                        << ht[k].toString().toStdString();
            EXPECT_EQ(tva[k], attenduTva) << c.type << " " << c.lignes.size() << " lines, slot " << k + 1 << ": "
                                          << tva[k].toString().toStdString();
        }
    }
}

// Each case is refused by preparerTransfert alone, with no transfer prepared; only the title and
// the start of the text are compared.
TEST_F(TransfertFacture, RefusalsComeBeforeAnythingIsWritten)
{
    const struct {
        const char *cas;
        std::vector<Ligne> lignes;
        const char *type;
        qint32 client;
        int annee;
        const char *titre;
        const char *debut; // the text's beginning
    } cas[] = {
        {"second account blank", {{"120.00", "20.00", "7010000"}, {"10.00", "20.00", ""}}, "FACTURE", 7, 2026,
         "Transfert en comptabilité", "Ligne 2 : le compte de vente n'est pas renseigné."},
        {"account not in the chart", {{"120.00", "20.00", "7990000"}}, "FACTURE", 7, 2026, "Transfert en comptabilité",
         "Ligne 1 : le compte de vente 7990000 n'existe pas dans le plan comptable."},
        {"rate without VAT code", {{"107.00", "7.00", "7010000"}}, "FACTURE", 7, 2026, "Transfert en comptabilité",
         "Ligne 1 : aucun code TVA n'a le taux de 7,00 %."},
        {"client without account", {{"120.00", "20.00", "7010000"}}, "FACTURE", 8, 2026, "Erreur de compte",
         "Ce client n'a pas de compte|dans le plan comptable"},
        {"year without record", {{"120.00", "20.00", "7010000"}}, "FACTURE", 7, 2027, "Erreur d'exercice",
         "Aucun exercice comptable ne contient la date du 10/03/2027."},
        {"year closed", {{"120.00", "20.00", "7010000"}}, "FACTURE", 7, 2024, "Exercice clôturé",
         "L'exercice 2024 du 01/01/2024 au 31/12/2024 est clôturé."},
        {"year without sales journal", {{"120.00", "20.00", "7010000"}}, "FACTURE", 7, 2025, "Erreur de journal",
         "Le journal de vente n'est pas défini pour cet exercice."},
        {"a quote", {{"120.00", "20.00", "7010000"}}, "DEVIS", 7, 2026, "Transfert en comptabilité",
         "Un devis ou une facture pro forma"},
    };
    for (const auto &c : cas) {
        DocumentFacture d = facture(c.lignes, c.type, c.client);
        // The date is moved into the case's year: 2027 has no record, 2024 is closed and 2025 has
        // no sales journal.
        d.facture->setInteger(s("DATE_FACT"), rt::date::fromYmd(c.annee, 3, 10));
        const auto p = invoicing::preparerTransfert(tables, *d.facture, d.lignes, codes);
        ASSERT_TRUE(p.refus) << c.cas;
        EXPECT_FALSE(p.transfert) << c.cas;
        EXPECT_EQ(p.refus->titre, u(c.titre)) << c.cas;
        EXPECT_TRUE(p.refus->texte.startsWith(u(c.debut))) << c.cas << ": " << p.refus->texte.toStdString();
    }
    // Posted already.
    const auto lu = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(lu);
    Record poste = *lu->facture;
    poste.setText(s("FLAG_COMPTABILISATION"), s("O"));
    const auto p = invoicing::preparerTransfert(tables, poste, lu->lignes, codes);
    ASSERT_TRUE(p.refus);
    EXPECT_EQ(p.refus->titre, s("Erreur"));
    EXPECT_EQ(p.refus->texte, u("Cette facture a déjà été importée en comptabilité"));

    // Were the chart to lose an account between the check and the save,
    // the posting routine refuses it inside the transaction: nothing stays.
    const invoicing::Transfert force{2026, s("VVT"), s("4110000"), s("Dupont")};
    const auto r = invoicing::sauvegarderFacture(tables, {}, facture({{"120.00", "20.00", "7990000"}}), force, codes,
                                                 kAujourdhui);
    EXPECT_FALSE(r.ok());
    ASSERT_TRUE(r.refus);
    EXPECT_TRUE(r.refus->texte.contains(s("7990000")));
    // The save refuses inside its transaction: invoice 42 is not created, no entry line stays, the
    // counter remains 11 and the client's totals are 0,00/0,00.
    EXPECT_FALSE(invoicing::lireDocumentFacture(tables, 42));
    EXPECT_TRUE(ecritures().empty());
    EXPECT_EQ(compteur(), 11);
    EXPECT_EQ(totaux("4110000"), s("0,00/0,00"));
}

// Years 2025 and 2026 are rewritten to run from 1 September to 31 August, both with the sales
// journal "VVT".
TEST_F(TransfertFacture, AnInvoiceGoesToTheSchoolYearHoldingItsDateAndNotOnceThatYearIsClosed)
{
    Table &t = lire(common::EXERCICESCOMPTABLES());
    for (const auto &[annee, debut, fin] : {std::tuple{2025, rt::date::fromYmd(2025, 9, 1), rt::date::fromYmd(2026, 8, 31)},
                                            std::tuple{2026, rt::date::fromYmd(2026, 9, 1), rt::date::fromYmd(2027, 8, 31)}}) {
        t.record().clear();
        t.setInteger(s("ANNEE"), annee);
        ASSERT_EQ(t.get(s("KEY_ANNEE")), 0);
        t.setInteger(s("DATEDEBUT"), debut);
        t.setInteger(s("DATEFIN"), fin);
        t.setText(s("JOURNALVENTE"), s("VVT"));
        ASSERT_EQ(t.put(), 0);
    }
    // 10/03/2026 lies in the school year 2025-2026.
    const auto r = poster({}, facture({{"120.00", "20.00", "7010000"}}));
    ASSERT_TRUE(r.ok());
    // 10/03/2026 falls in the year 2025, whose counter goes from 3 to 4; the 2026 counter stays at
    // 11.
    EXPECT_EQ(ecritures().at(0), s("7010000 0,00/100,00 2025-0004"));
    EXPECT_EQ(compteur(2025), 4);
    EXPECT_EQ(compteur(2026), 11);
    Table &l = lire(common::LIGNESCOMPTABILITE());
    l.set(common::LIGNESCOMPTABILITE().keyIndex(s("KEY_ID")));
    ASSERT_EQ(l.next(), 0);
    EXPECT_EQ(l.integer(s("EXERCICECOMPTABLE")), 2025);

    // Once that year is closed, an invoice of 15/03/2026 is refused first.
    t.record().clear();
    t.setInteger(s("ANNEE"), 2025);
    ASSERT_EQ(t.get(s("KEY_ANNEE")), 0);
    // Year 2025 is closed by writing "O" into its FLAGCLOTURE.
    t.setText(s("FLAGCLOTURE"), s("O"));
    ASSERT_EQ(t.put(), 0);
    DocumentFacture d = facture({{"60.00", "20.00", "7010000"}});
    d.facture->setInteger(s("DATE_FACT"), rt::date::fromYmd(2026, 3, 15));
    const auto p = invoicing::preparerTransfert(tables, *d.facture, d.lignes, codes);
    ASSERT_TRUE(p.refus);
    EXPECT_EQ(p.refus->titre, u("Exercice clôturé"));
    // The title and both parts of the text, joined by "||", are compared whole.
    EXPECT_EQ(p.refus->texte, u("L'exercice 2025 du 01/09/2025 au 31/08/2026 est clôturé.||Transfert refusé"));
    // Were it prepared before the closing, the save refuses it all the same.
    const invoicing::Transfert force{2026, s("VVT"), s("4110000"), s("Dupont")};
    // The forced transfer names 2026, yet the save still refuses: the three lines from the first
    // posting are all that remain.
    const auto refus = invoicing::sauvegarderFacture(tables, {}, d, force, codes, kAujourdhui);
    EXPECT_FALSE(refus.ok());
    EXPECT_EQ(ecritures().size(), 3u);
}

namespace {
// Refuses every write of the fiscal years.
struct RefusExercice : rt::db::Trigger {
    // The refusal text is set to "panne" on each call; what is returned depends only on whether
    // the operation is an Update.
    bool before(Table &, rt::db::Operation op, QString &refusal) override
    {
        refusal = s("panne");
        return op != rt::db::Operation::Update;
    }
};
} // namespace

TEST_F(TransfertFacture, AFailureOnTheYearsWriteLeavesNothing)
{
    // The trigger is registered on the table's name, and its id is kept so it can be removed right
    // after the posting that must fail.
    const int id = rt::db::addTrigger(s("EXERCICESCOMPTABLES"), std::make_shared<RefusExercice>());
    const auto lu = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(lu);
    // Invoice 41, read back, is passed as both the read and the saved document, so the save is a
    // change to an existing invoice.
    const auto r = poster(*lu, *lu);
    rt::db::removeTrigger(id);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.refus);
    EXPECT_TRUE(ecritures().empty());
    EXPECT_EQ(compteur(), 11);
    EXPECT_EQ(totaux("7010000"), s("0,00/0,00"));
    // The invoice and its line keep their "N" flags, and nothing reaches the audit log.
    const auto apres = invoicing::lireDocumentFacture(tables, 41);
    EXPECT_EQ(apres->facture->text(s("FLAG_COMPTABILISATION")), s("N"));
    EXPECT_EQ(apres->lignes.at(0).text(s("FLAGCOMPTAB")), s("N"));
    EXPECT_EQ(lignesLog(), 0);

    // The same invoice posts once the year can be written.
    ASSERT_TRUE(poster(*lu, *lu).ok());
    EXPECT_EQ(ecritures().size(), 3u);
    EXPECT_EQ(compteur(), 12);
}

// Each thread has its own Connection and TableSet: one posts twenty invoices of 120,00 at 20 %
// (three lines each), the other passes twenty two-line entries of 5,00 in the same year and
// journal.
TEST_F(TransfertFacture, PostingWhileAnotherConnectionAddsEntries)
{
    constexpr int kNombre = 20;
    // Each counter is written by one thread only and read after both joins.
    int postees = 0, saisies = 0;
    std::thread factures([&] {
        rt::db::TableSet propres(std::make_shared<rt::db::Connection>());
        // The VAT codes are loaded again through the thread's own tables.
        common::CodesTva c;
        EXPECT_EQ(common::CodesTva::lire(propres, c), 0);
        for (int i = 0; i < kNombre; ++i) {
            const DocumentFacture d = facture({{"120.00", "20.00", "7010000"}});
            const auto p = invoicing::preparerTransfert(propres, *d.facture, d.lignes, c);
            // The prepared transfer is passed as it comes; each successful save adds one to
            // `postees`.
            postees += invoicing::sauvegarderFacture(propres, {}, d, p.transfert, c, kAujourdhui).ok();
        }
    });
    std::thread main([&] {
        rt::db::TableSet propres(std::make_shared<rt::db::Connection>());
        for (int i = 0; i < kNombre; ++i) {
            // An entry of year 2026 on journal "VVT": 5,00 debited to the client, 5,00 credited to
            // sales.
            invoicing::compta::Ecriture e{2026, s("VVT"), QDate(2026, 3, 11), {},
                                          {{s("4110000"), eur("5.00"), eur("0.00"), {}, {}, {}, {}},
                                           {s("7010000"), eur("0.00"), eur("5.00"), {}, {}, {}, {}}}};
            saisies += invoicing::compta::passer(propres, e).ok();
        }
    });
    factures.join();
    main.join();
    EXPECT_EQ(postees, kNombre);
    EXPECT_EQ(saisies, kNombre);
    const std::vector<QString> lignes = ecritures();
    // 20 × 3 invoice lines + 20 × 2 entry lines = 100 lines.
    EXPECT_EQ(lignes.size(), size_t(kNombre * 3 + kNombre * 2));
    std::set<QString> pieces;
    for (const QString &l : lignes)
        pieces.insert(l.section(u' ', 2));
    EXPECT_EQ(pieces.size(), size_t(2 * kNombre));
    // The year's counter moves once per piece, from 11 to 51.
    EXPECT_EQ(compteur(), 11 + 2 * kNombre);
    // The client's debit is 20 × 120,00 + 20 × 5,00 = 2500,00.
    EXPECT_EQ(totaux("4110000"), s("2500,00/0,00"));
}
