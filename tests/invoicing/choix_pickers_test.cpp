// Every picker button of the invoicing program's forms keeps what the user
// chose: the form opened as its list calls it, the button pressed, a row
// other than the current one chosen in the real picker, the value shown
// beside the button, OK pressed and the stored row read back.
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/frame/invoicing_globals.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/picker_case.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"

#include <QApplication>
#include <tuple>

namespace {

using formtest::PickerCase;
using Table = rt::db::Table;
using Decl = const rt::db::TableDecl &(*)();

// Reads the record of `decl` whose key `cle` (on field `champ`) holds
// `valeur` into `t`; false when there is none.
bool lire(Table &t, const char *cle, const char *champ, const QVariant &valeur)
{
    t.record().clear();
    // The key's type decides the setter: a QString value is written as text, anything else as an
    // integer.
    if (valeur.typeId() == QMetaType::QString)
        t.setText(champ, valeur.toString());
    else
        t.setInteger(champ, valeur.toLongLong());
    // get returns 0 when a record with that key value exists and has been read into the buffer.
    return t.get(cle) == 0;
}

// The caller's buffer of `decl`: cleared for an insert (no `cle`), else
// the record whose `champ` holds `valeur` read by the key `cle`.
std::function<void(rt::Context &)> tampon(Decl decl, const char *cle = nullptr, const char *champ = nullptr,
                                          QVariant valeur = {})
{
    // Returned as a step run in the form's context, so it fills that context's own TableSet
    // buffer, the one the form is opened on.
    return [decl, cle, champ, valeur](rt::Context &ctx) {
        Table &t = ctx.local<rt::db::TableSet>()[decl()];
        if (!t.isOpen()) {
            // An ASSERT inside the lambda only returns from the lambda; the failure is still
            // recorded for the test.
            ASSERT_EQ(t.open(), 0);
        }
        t.record().clear();
        // Memos are cleared apart from the record fields, so no memo text is left from an earlier
        // case.
        t.record().clearMemos();
        if (cle) {
            ASSERT_TRUE(lire(t, cle, champ, valeur)) << cle;
        }
    };
}

// A new invoice that already sells `chien` (origin "C" or "R") to client 3:
// the current choice the picker replaces, shown as the form shows it.
std::function<void(rt::form::UpdateForm *)> venteEnCours(const char *origine, qint64 chien)
{
    // The step runs on the open form: it sets the origin, the dog and client 3 in the form's
    // record, then redisplays so the picker's current value is shown before another row is chosen.
    return [origine, chien](rt::form::UpdateForm *f) {
        f->record().setText(QStringLiteral("FICHIERORIGINE"), QString::fromLatin1(origine));
        f->record().setInteger(QStringLiteral("ID_CHIEN"), chien);
        f->record().setInteger(QStringLiteral("NUM_CLI_FACT"), 3);
        f->redisplay(true);
    };
}

class ChoixDesPickersFacturation : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        // History records are cleared in SetUp and again in TearDown, so each test starts with
        // none and leaves none.
        rt::form::clearHistoryRecords();
        // Dates are built from today's year so the seeded fiscal year, its lines and the deposit
        // date of 15 March all fall in the current year.
        const int annee = rt::date::year(rt::date::today());
        const qint32 jour = rt::date::fromYmd(annee, 3, 15);
        // Besides the accounts in use, the chart holds the other accounts each picker case
        // chooses: 4110001, 4456610, 4457110, 5300000, 6070000 and 7070000.
        for (const char *c : {"4010000", "4110000", "4110001", "4456600", "4456610", "4457100", "4457110",
                              "5120000", "5300000", "6060000", "6070000", "7060000", "7070000"})
            data.row(common::PLANCOMPTABLE(),
                     {{"COMPTE", c}, {"INTITULE", QStringLiteral("Compte ") + QString::fromLatin1(c)}});
        data.row(common::JOURNAUX(), {{"TYPEJOURNAL", "T"}, {"CODEJOURNAL", "TBQ"}, {"COMPTERATTACHE", "5120000"},
                                      {"DESCRIPTION", "Banque"}})
            .row(common::JOURNAUX(), {{"TYPEJOURNAL", "A"}, {"CODEJOURNAL", "AAC"}, {"DESCRIPTION", "Achats"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", annee},
                                                 {"DATEDEBUT", rt::date::fromYmd(annee, 1, 1)},
                                                 {"DATEFIN", rt::date::fromYmd(annee, 12, 31)},
                                                 {"DERNIERNUMEROPIECE", 12}})
            .row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"LIBELLETVA", "Normal"},
                                      {"COMPTE_TVA_DEBIT", "4456600"}, {"COMPTE_TVA_CREDIT", "4457100"}})
            .row(common::LIVRAISONS(), {{"LIVRAISON", "PRIS A L'ELEVAGE"}})
            .row(common::BUT(), {{"BUT", "LA COMPAGNIE"}})
            .row(common::BUT(), {{"BUT", "NON CONCERNE"}})
            .row(common::MODEREGLEMENT(), {{"LIBELLE", "Virement"}})
            .thirdParty({.id = 3, .nom = "DURAND", .more = {{"COMPTE", "4110000"}}})
            .thirdParty({.id = 4, .nom = "MARTIN"})
            .puppy({.id = 5, .nom = "Filou", .sexe = "M", .more = {{"RACE", "Beagle"}}})
            .puppy({.id = 6, .nom = "Pompon", .sexe = "M", .more = {{"RACE", "Beagle"}}})
            // A reserved puppy: its client 3, its price and a deposit.
            .puppy({.id = 7, .nom = "Vanille", .sexe = "F",
                    .more = {{"RACE", "Beagle"}, {"ID_RESERVATION", 3}, {"PRIXVENTE", 80000}}})
            .row(common::ACOMPTES(), {{"ID", 1}, {"ID_CLIENT", 3}, {"ID_CHIEN", 7}, {"DATE", jour},
                                      {"TYPEVERSEMENT", "Arrhes"}, {"MONTANTACOMPTE", 20000}})
            .animal({.id = 10, .nom = "Ulysse", .sexe = "M", .presence = "O", .race = "Beagle"})
            .animal({.id = 11, .nom = "Gaia", .sexe = "F", .presence = "O", .race = "Beagle"})
            // A stored invoice and a stored quote of goods, to client 3.
            .row(common::FACTURES(), facture(41, "FACTURE"))
            .row(common::FACTURES(), facture(42, "DEVIS"))
            // A purchase line on account 6060000.
            .row(common::LIGNESCOMPTABILITE(), {{"ID", 1}, {"JOURNAL", "AAC"}, {"EXERCICECOMPTABLE", annee},
                                                {"PIECE", "P1"}, {"DATEMOUVEMENT", jour}, {"DATEECHEANCE", jour},
                                                {"AFFECTATIONCOMPTE", "6060000"}, {"LIBELLE", "Croquettes"},
                                                {"MONTANTSORTIE", 10000}});
        // The register entries of the animals sold, and their links to the kennel.
        for (const auto &[id, chien, origine, nom] :
             {std::tuple{5, 500005, "C", "Filou"}, std::tuple{6, 500006, "C", "Pompon"},
              std::tuple{10, 10, "R", "Ulysse"}, std::tuple{11, 11, "R", "Gaia"}})
            data.row(common::LIVREES(), {{"ID", id}, {"IDCHIEN", chien}, {"FICHIERORIGINE", origine}, {"NOM", nom}})
                .row(common::REPROD_PROP(), {{"ID", id}, {"IDCHIEN", chien}, {"TIERSID", 1}, {"ACTUEL", "1"}});
        // The shared last year, last piece number and last journal are set to the seeded year, its
        // counter of 12 and the purchase journal AAC.
        invoicing::DERNIEREXERCICEUTILISE = annee;
        invoicing::DERNIERNUMEROPIECE = 12;
        invoicing::SELECTIONDERNIERJOURNAL = QStringLiteral("AAC");
        // Every table the seeding left open is closed before the trigger set is created.
        for (Table *t : tables.openTables())
            t->close();
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    void TearDown() override
    {
        DossierFacturation::TearDown();
        rt::form::clearHistoryRecords();
    }

    // Both stored documents are for client 3 with dog 999999, so every picker case changes a value
    // that differs from the one it picks.
    static testsupport::Fields facture(int numero, const char *type)
    {
        return {{"NUM_FACT", numero},
                {"LIB_FACT", type},
                {"NUM_CLI_FACT", 3},
                {"FICHIERORIGINE", "M"},
                {"ID_CHIEN", 999999},
                {"DATE_FACT", rt::date::today()},
                {"DATE_LIV", rt::date::today()},
                {"FLAG_ENREG", "O"},
                {"MARK_FACT", "N"},
                {"FLAG_COMPTABILISATION", "N"},
                {"DEVISE", "euro(s)"},
                {"LIVRAIS_FACT", "PRIS A L'ELEVAGE"},
                {"BUT_FACT", "NON CONCERNE"}};
    }

    // The value (formtest::rowValue) of `champ` in the record of `decl`
    // whose key `cle` on `par` holds `valeur`, once the form has ended.
    std::function<QString(qint64)> stocke(Decl decl, const char *cle, const char *par, QVariant valeur,
                                          const char *champ)
    {
        // The qint64 argument is ignored; the record is read once the form has ended, "absent" is
        // returned when it is not found, and the table is closed so the next case reads afresh.
        return [this, decl, cle, par, valeur, champ](qint64) {
            Table &t = data.table(decl());
            const QString v = lire(t, cle, par, valeur) ? formtest::rowValue(t.record(), QString::fromLatin1(champ))
                                                        : QStringLiteral("absent");
            t.close();
            return v;
        };
    }
    // The same in the invoice saved last.
    std::function<QString(qint64)> derniereFacture(const char *champ)
    {
        // Walks the invoices in K_NUM_FACT order and keeps the last one read, the highest number;
        // "absent" stays when the table cannot be positioned or is empty.
        return [this, champ](qint64) {
            Table &t = data.table(common::FACTURES());
            t.record().clear();
            QString v = QStringLiteral("absent");
            if (t.set(common::FACTURES().keyIndex(QStringLiteral("K_NUM_FACT"))) == 0)
                while (t.next() == 0)
                    v = formtest::rowValue(t.record(), QString::fromLatin1(champ));
            t.close();
            return v;
        };
    }

    testsupport::MessageAnswers answers;
    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
};

// The invoice line form writes nothing: its caller keeps the buffer it
// completed. This caller keeps the sales account.
QString compteDeLaLigne;

// Stands in for a caller of the line form: it awaits MAJ_LignesFactures, then copies the account
// left in the context's line buffer, since that form stores nothing itself.
rt::Task<> ligneDeFactureAppelee(rt::Context &ctx)
{
    rt::Task<> ligne = common::callProcedure(ctx, QStringLiteral("MAJ_LignesFactures"));
    co_await std::move(ligne);
    compteDeLaLigne = formtest::rowValue(ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record(),
                                         QStringLiteral("COMPTEVENTE"));
}

TEST_F(ChoixDesPickersFacturation, EveryPickerButtonOfTheInvoicingFormsKeepsTheRowChosen)
{
    using rt::request::Change;
    using rt::request::Insert;
    const auto fac = common::FACTURES;
    // Prepares the line buffer the line form edits: one "Niche" at 50,00 TTC and 20,00% on account
    // 7060000, so choosing 7070000 is a change.
    const auto lignePrete = [](rt::Context &ctx) {
        tampon(common::LIGNESFACTURES)(ctx);
        Table &t = ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()];
        t.setInteger("QUANTITE", 1);
        t.setText("ARTICLE", QStringLiteral("Niche"));
        (void)t.record().setDecimal(QStringLiteral("PU_TTC"), rt::Decimal::fromUnits(5000, 2));
        (void)t.record().setDecimal(QStringLiteral("TAUX_TVA"), rt::Decimal::fromUnits(2000, 2));
        t.setText("COMPTEVENTE", QStringLiteral("7060000"));
    };
    // Registers ligneDeFactureAppelee under the procedure name the line case calls, for as long as
    // this object lives.
    const testsupport::ProcedureSubstitute ligneDeFacture(QStringLiteral("LigneDeFactureAppelee"),
                                                          ligneDeFactureAppelee);
    // The argument is ignored; the line case's stored value is the account kept by
    // ligneDeFactureAppelee.
    const auto ligneLue = [](qint64) { return compteDeLaLigne; };
    // Each case gives a label, the procedure and request, how the buffer and the form are
    // prepared, the picker button, the key column and row chosen, the control and the text it must
    // show, then the reader of the stored value and the value expected.
    const PickerCase cas[] = {
        {"client d'une facture", "MAJ_Factures", Change, tampon(fac, "K_NUM_FACT", "NUM_FACT", 41), {},
         "BUTTONCLIENT", "ID", "4", "CLIENT", "MARTIN", stocke(fac, "K_NUM_FACT", "NUM_FACT", 41, "NUM_CLI_FACT"),
         "4"},
        {"client d'un devis", "MAJ_Factures", Change, tampon(fac, "K_NUM_FACT", "NUM_FACT", 42), {}, "BUTTONCLIENT",
         "ID", "4", "CLIENT", "MARTIN", stocke(fac, "K_NUM_FACT", "NUM_FACT", 42, "NUM_CLI_FACT"), "4"},
        {"chiot d'une facture", "MAJ_Factures", Insert, tampon(fac), venteEnCours("C", 5), "BUTTONCHIOT", "ID", "6",
         "NOMCHIEN", "Pompon - Beagle - M", derniereFacture("ID_CHIEN"), "6"},
        {"reproducteur d'une facture", "MAJ_Factures", Insert, tampon(fac), venteEnCours("R", 10),
         "BUTTONREPRODUCTEUR", "ID", "11", "NOMCHIEN", "Gaia - Beagle - F", derniereFacture("ID_CHIEN"), "11"},
        {"compte de vente d'une ligne de facture", "LigneDeFactureAppelee", Change, lignePrete, {}, "BUTTONCOMPTE",
         "COMPTE", "7070000", "COMPTEVENTE", "7070000", ligneLue, "7070000"},
        {"client d'une réservation", "MAJ_Reservations", Change, tampon(common::CHIOTS, "KEY_ID", "ID", 7), {},
         "client", "ID", "4", "NOM", "MARTIN", stocke(common::CHIOTS, "KEY_ID", "ID", 7, "ID_RESERVATION"), "4"},
        {"compte de TVA déductible", "MAJ_TVA", Change, tampon(common::CODESTVA, "KEY_ID", "ID", 1), {},
         "choixDebit", "COMPTE", "4456610", "COMPTE_TVA_DEBIT", "4456610",
         stocke(common::CODESTVA, "KEY_ID", "ID", 1, "COMPTE_TVA_DEBIT"), "4456610"},
        {"compte de TVA collectée", "MAJ_TVA", Change, tampon(common::CODESTVA, "KEY_ID", "ID", 1), {},
         "choixCredit", "COMPTE", "4457110", "COMPTE_TVA_CREDIT", "4457110",
         stocke(common::CODESTVA, "KEY_ID", "ID", 1, "COMPTE_TVA_CREDIT"), "4457110"},
        {"compte rattaché d'un journal de trésorerie", "MAJ_Journaux", Change,
         tampon(common::JOURNAUX, "KEY_CODEJOURNAL", "CODEJOURNAL", "TBQ"), {}, "CHOIX_COMPTE", "COMPTE", "5300000",
         "COMPTERATTACHE", "5300000",
         stocke(common::JOURNAUX, "KEY_CODEJOURNAL", "CODEJOURNAL", "TBQ", "COMPTERATTACHE"), "5300000"},
        {"compte d'un tiers", "MAJ_Tiers", Change, tampon(common::TIERS, "KEY_ID", "ID", 3), {}, "planComptable",
         "COMPTE", "4110001", "compteChoisi", "4110001", stocke(common::TIERS, "KEY_ID", "ID", 3, "COMPTE"),
         "4110001"},
        {"compte d'une ligne d'écriture", "MAJ_LignesComptabilite", Change,
         tampon(common::LIGNESCOMPTABILITE, "KEY_ID", "ID", 1), {}, "F4", "COMPTE", "6070000", "AFFECTATIONCOMPTE",
         "6070000", stocke(common::LIGNESCOMPTABILITE, "KEY_ID", "ID", 1, "AFFECTATIONCOMPTE"), "6070000"},
    };
    // checkPickerCase runs each case in turn against the same contexts.
    for (const PickerCase &c : cas)
        formtest::checkPickerCase(contexts, c);
}

// A client number that names nobody opens the same picker on leaving the
// field: the refresh then looks for that number again.
TEST_F(ChoixDesPickersFacturation, AnUnknownClientNumberOpensThePickerWhoseChoiceIsKept)
{
    // Opens invoice 41 for change, as in the first picker case, but reaches the picker through the
    // number field instead of the button.
    auto call = formtest::start(
        contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Factures")); },
        rt::request::Change, tampon(common::FACTURES, "K_NUM_FACT", "NUM_FACT", 41));
    rt::Context *ctx = contexts.find(call->context);
    auto *f = formtest::window<rt::form::UpdateForm>(contexts, *call);
    ASSERT_NE(f, nullptr);
    auto *numero = formtest::control<QLineEdit>(f, "NUM_CLI_FACT");
    ASSERT_NE(numero, nullptr);
    numero->setFocus();
    numero->selectAll();
    // 999 names no third party, since only 3 and 4 are seeded, so leaving the field with Tab opens
    // the client picker.
    formtest::typeText(numero, QStringLiteral("999"));
    QTest::keyClick(numero, Qt::Key_Tab);
    ASSERT_TRUE(formtest::chooseRow(*ctx, f, QStringLiteral("ID"), QStringLiteral("4")));
    // Lets pending events run so the form shows the chosen client before the shown text is read.
    formtest::settle();
    EXPECT_EQ(formtest::shownText(formtest::control<QWidget>(f, "CLIENT")), QStringLiteral("MARTIN"));
    f->ok();
    // ok() ends the form; the stored invoice is read only once the call is done.
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    // The invoice must now hold client 4, the row chosen, not the 999 typed.
    EXPECT_EQ(stocke(common::FACTURES, "K_NUM_FACT", "NUM_FACT", 41, "NUM_CLI_FACT")(0), QStringLiteral("4"));
}

} // namespace
