// The breeding program's forms type some fields as under Caps Lock: a field
// that switches it on, or one the focus reaches from such a field before any
// field releases it, takes a letter as its capital; there a number or a code
// takes the French top row as digits, and a name or words the row's own
// characters (é è ç à as É È Ç À). A field that releases Caps Lock keeps the
// row's own characters. Typed key by key as a French keyboard sends them,
// scan codes included: every control of every form (form_walk.h), and a
// few fields typed whole and saved.
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "kennel/frame/reindex_erase.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/form_walk.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/keys.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using formtest::callerBuffer;

// The caller's buffer of a result: cleared, with the dog.
formtest::Prepare resultOf(const rt::db::TableDecl &(*decl)(), qint32 chien)
{
    return [decl, chien](rt::Context &ctx) {
        callerBuffer(decl)(ctx);
        ctx.local<rt::db::TableSet>()[decl()].setInteger("IDCHIEN", chien);
    };
}

// The line a field is typed into: the field's own, or its combo's.
QLineEdit *lineOf(QWidget *form, const char *name)
{
    QWidget *w = formtest::control<QWidget>(form, name);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

class CapsLockFields : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
        data.codes(common::AFFIXES(), {"", "du Val"})
            .codes(common::RACES(), {"Beagle"})
            .codes(common::COULEURS(), {"", "Tricolore"})
            .codes(common::POILS(), {"", "Ras"})
            .codes(common::TYPESOINS(), {"Vermifuge"})
            .freeLists();
        // The carers as the first start leaves them, then one of the user's.
        ASSERT_EQ(kennel::lignesDeDepart(data.table(common::SOIGNANTS()), data.table(common::PROPRIETAIRES())), 0);
        data.codes(common::SOIGNANTS(), {"Dr Martin"});
        data.animal({.id = 7, .nom = "Rex", .sexe = "M", .presence = "O", .race = "Beagle"})
            .puppy({.id = 12, .nom = "Rose", .sexe = "F",
                    .more = {{"AFFIXE", "du Val"}, {"RACE", "Beagle"}, {"COULEUR", "Tricolore"}, {"POIL", "Ras"},
                             {"COTATION", "2"}, {"IDENTIFICATION_NUM", "250269606123456"}}});
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        contexts.reset(); // the care form clears IDCHIEN2 and FICHIERORIGINE as it returns
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }
    std::shared_ptr<formtest::Call> open(const char *procedure, int request, formtest::Prepare prepare)
    {
        return formtest::start(
            *contexts,
            [procedure](rt::Context &ctx) { return common::callProcedure(ctx, QString::fromLatin1(procedure)); },
            request, std::move(prepare));
    }
    // OK pressed: true once the form has returned, its record saved.
    static bool saved(rt::form::UpdateForm *form, const formtest::Call &call)
    {
        form->ok();
        return testsupport::waitUntil([&] { return call.done; }) && call.response == rt::response::Completed;
    }
    // The row `id` of the table as stored.
    rt::db::Record stored(const rt::db::TableDecl &(*decl)(), qint32 id)
    {
        rt::db::Table &t = data.table(decl());
        t.record().clear();
        t.setInteger("ID", id);
        EXPECT_EQ(t.get("KEY_ID"), 0) << id;
        rt::db::Record row = t.record();
        t.close();
        return row;
    }

    testsupport::MessageAnswers answers; // none expected
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    std::unique_ptr<rt::Contexts> contexts;
};

} // namespace

// Every form of the program walked control by control (form_walk.h): each
// control classed by the form's own facts and typed on the top row as its
// class says, and every text refusing a letter the files cannot hold as it
// is left. The fields the rule was first written for keep their class.
TEST_F(CapsLockFields, EveryControlOfEveryFormTakesTheTopRowAsItsClassSays)
{
    const auto soins2 = [](rt::Context &ctx) {
        common::IDCHIEN2 = 7;
        common::FICHIERORIGINE = QStringLiteral("R");
        callerBuffer(common::SOINS)(ctx);
    };
    formwalk::Program program;
    program.openings = {
        {"MAJ_Chiots", {rt::request::Change, callerBuffer(common::CHIOTS, 12)}},
        {"MAJ_Soins2", {rt::request::Insert, soins2}},
        {"MAJ_Expos", {rt::request::Insert, resultOf(common::EXPOSITIONS, 7)}},
        {"MAJ_Expos2", {rt::request::Insert, resultOf(common::EXPOSITIONS, 7)}},
        {"MAJ_Travail", {rt::request::Insert, resultOf(common::TRAVAILCONCOURS, 7)}},
        {"MAJ_Travail2", {rt::request::Insert, resultOf(common::TRAVAILCONCOURS, 7)}},
    };
    program.notUpdateForms = {
        {"MAJ_ZMXinit", "the preferences: a window of the settings record, no update form"},
    };
    program.unboundTexts = {
        {"MAJ_Reproducteurs", "ASCENDANT_NAME_",
         "the pedigree's boxes, the ancestors made of them once the animal is saved"},
    };
    const std::vector<formwalk::Walked> walked = formwalk::walkEveryForm(*contexts, program);

    // Identity and examinations switch Caps Lock on; the chest girth and the
    // examinations' results follow the weight, the size and the dates; the
    // free fields release it. The database link (a web address after the
    // death date) is typed as is. The medicine and the carer come after the
    // treatment's duration. The qualifier follows the placing; the title
    // releases Caps Lock in the list's show form only. A third party: the
    // name, the postcode, the country and the phones switch Caps Lock on, and
    // a town typed after the postcode has it on; the client form never
    // touches it. Whatever the form, a postcode is a code and a phone holds
    // only digits.
    using formwalk::Kind;
    const struct {
        const char *procedure;
        Kind kind;
        std::vector<const char *> controls;
    } kept[] = {
        {"MAJ_Reproducteurs", Kind::Number,
         {"IDENTIFICATION_NUM", "LOF_NUM", "IDENTIFICATION_ADN", "IDENT_PO", "COTATION", "CARNETTRAVAIL",
          "LICENCETRAVAIL", "TOURPOITRINE", "HANCHESRESULT", "COUDESRESULT", "OCCULAIRERESULT", "ADNRESULTPERE"}},
        {"MAJ_Reproducteurs", Kind::Released, {"NOM", "VARIETE", "LIENDATABASE", "CHAMPLIBRE1"}},
        {"MAJ_Chiots", Kind::Number, {"IDENTIFICATION_NUM", "LOF_DOSSIER_NUM", "ADN_DOSSIER_NUM", "COTATION"}},
        {"MAJ_Chiots", Kind::Released, {"NOM", "VARIETE", "COULEURCOLLIER"}},
        {"MAJ_Soins", Kind::Name, {"MEDICAMENT", "SOIGNANT"}},
        {"MAJ_Soins", Kind::Released, {"PATHOLOGIE"}},
        {"MAJ_Soins2", Kind::Name, {"MEDICAMENT", "SOIGNANT"}},
        {"MAJ_Soins2", Kind::Released, {"PATHOLOGIE"}},
        {"MAJ_Expos", Kind::Name, {"QUALIFICATIF"}},
        {"MAJ_Expos", Kind::Released, {"TYPE", "JUGE", "TITRE"}},
        {"MAJ_Expos2", Kind::Name, {"QUALIFICATIF", "TITRE"}},
        {"MAJ_Expos2", Kind::Released, {"JUGE"}},
        {"MAJ_Travail", Kind::Number, {"RESULTATS"}},
        {"MAJ_Travail", Kind::Name, {"QUALIFICATIF", "TITRE"}},
        {"MAJ_Travail", Kind::Released, {"JUGE"}},
        {"MAJ_Travail2", Kind::Number, {"RESULTATS"}},
        {"MAJ_Travail2", Kind::Name, {"QUALIFICATIF", "TITRE"}},
        {"MAJ_Travail2", Kind::Released, {"JUGE"}},
        {"MAJ_Tiers", Kind::Number, {"codePostal"}},
        {"MAJ_Tiers", Kind::Digits, {"telephone", "fax", "mobile"}},
        {"MAJ_Tiers", Kind::Name, {"nom", "pays"}},
        {"MAJ_Tiers", Kind::Released, {"adresse", "complement", "email", "siteWeb"}},
        {"MAJ_Fournisseurs", Kind::Number, {"codePostal"}},
        {"MAJ_Fournisseurs", Kind::Digits, {"telephone", "fax", "mobile"}},
        {"MAJ_Fournisseurs", Kind::Name, {"nom", "ville", "pays"}},
        {"MAJ_Fournisseurs", Kind::Released, {"adresse", "email"}},
        {"MAJ_Producteurs", Kind::Number, {"codePostal"}},
        {"MAJ_Producteurs", Kind::Digits, {"telephone", "fax", "mobile"}},
        {"MAJ_Producteurs", Kind::Name, {"nom", "ville", "pays"}},
        {"MAJ_Producteurs", Kind::Released, {"adresse", "email"}},
        {"MAJ_Clients", Kind::Plain, {"nom", "pays"}},
        {"MAJ_Clients", Kind::Number, {"codePostal"}},
        {"MAJ_Clients", Kind::Digits, {"telephone"}},
    };
    // Where Caps Lock is on, a letter comes as its capital in a code as in a name.
    for (const auto &k : kept)
        for (const char *control : k.controls) {
            SCOPED_TRACE(std::string(k.procedure) + " " + control);
            const formwalk::Walked *w = formwalk::find(walked, QString::fromLatin1(k.procedure), QString::fromLatin1(control));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->kind, k.kind) << formwalk::kindName(w->kind) << " (" << w->why.toStdString() << ")";
            if (k.kind == Kind::Digits)
                continue; // letters have no place in it
            const QString letters = k.kind == Kind::Number || k.kind == Kind::Name ? "AA" : "aa";
            EXPECT_TRUE(!w->letters.isEmpty() && letters.startsWith(w->letters)) << w->letters.toStdString();
        }
}

// Typed on the top row, whatever the keyboard's own Caps Lock ("75020":
// the 2 and 0 keys give É and À under it).
TEST_F(CapsLockFields, APostcodeTypedOnTheTopRowIsStoredInDigits)
{
    using KeyOf = testsupport::Key (*)(int);
    const std::pair<const char *, KeyOf> keyboards[] = {
        {"Caps Lock off", [](int k) { return testsupport::frenchTopRowKey(k); }},
        {"the keyboard's own Caps Lock on", [](int k) { return testsupport::frenchTopRowKeyUnderKeyboardCapsLock(k); }},
    };
    qint32 id = 0;
    for (const auto &[keyboard, keyOf] : keyboards) {
        SCOPED_TRACE(keyboard);
        auto call = open("MAJ_Tiers", rt::request::Insert, callerBuffer(common::TIERS));
        auto *form = formtest::window<rt::form::UpdateForm>(*contexts, *call);
        ASSERT_NE(form, nullptr);
        auto *nom = formtest::control<QLineEdit>(form, "nom");
        nom->setFocus();
        for (const char *letter : {"m", "a", "r", "t", "i", "n"})
            testsupport::typeKey(nom, {Qt::Key_unknown, Qt::NoModifier, 0, QString::fromLatin1(letter)});
        auto *codePostal = formtest::control<QLineEdit>(form, "codePostal");
        codePostal->setFocus();
        formtest::settle();
        for (const int k : {6, 4, 9, 1, 9}) // è ( à é à
            testsupport::typeKey(codePostal, keyOf(k));
        EXPECT_EQ(codePostal->text().toStdString(), "75020");
        form->ok();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        EXPECT_EQ(call->response, rt::response::Completed);
        rt::db::Table &tiers = data.table(common::TIERS());
        tiers.record().clear();
        tiers.setInteger("ID", ++id);
        ASSERT_EQ(tiers.get("KEY_ID"), 0);
        EXPECT_EQ(tiers.text("NOM").trimmed().toStdString(), "MARTIN");
        EXPECT_EQ(tiers.text("CODEPOSTAL").trimmed().toStdString(), "75020");
    }
}

// Names and words typed as a French keyboard sends them keep their letters
// where Caps Lock is on, in capitals, and are stored so: the carer the first
// start lists is found as typed, with no question; a number of the same form
// still takes the top row's digits.
TEST_F(CapsLockFields, ANameTypedOnAFrenchKeyboardKeepsItsLetters)
{
    // A care of Rex, changed from the care list: the carer « Fait à
    // l'élevage » typed (à on the 0 key, é on the 2 key, ' on the 4 key).
    data.care({.id = 1, .chien = 7, .date = 80000, .pathologie = "Otite",
               .more = {{"TYPESOIN", "Vermifuge"}, {"SOIGNANT", "Dr Martin"}}});
    {
        auto call = open("MAJ_Soins", rt::request::Change, callerBuffer(common::SOINS, 1));
        auto *form = formtest::window<rt::form::UpdateForm>(*contexts, *call);
        ASSERT_NE(form, nullptr);
        QLineEdit *soignant = lineOf(form, "SOIGNANT");
        ASSERT_NE(soignant, nullptr);
        soignant->setFocus();
        soignant->selectAll();
        testsupport::typeOnFrenchKeyboard(soignant, QString::fromUtf8("fait à l'élevage"));
        EXPECT_EQ(soignant->text().toStdString(), "FAIT À L'ÉLEVAGE");
        ASSERT_TRUE(saved(form, *call));
        EXPECT_EQ(stored(common::SOINS, 1).text("SOIGNANT").trimmed().toStdString(), "Fait à l'élevage");
    }
    // A show's qualifier: "Très bon" (è on the 7 key).
    {
        auto call = open("MAJ_Expos", rt::request::Insert, resultOf(common::EXPOSITIONS, 7));
        auto *form = formtest::window<rt::form::UpdateForm>(*contexts, *call);
        ASSERT_NE(form, nullptr);
        QLineEdit *qualificatif = lineOf(form, "QUALIFICATIF");
        ASSERT_NE(qualificatif, nullptr);
        formwalk::showTabOf(qualificatif);
        qualificatif->setFocus();
        formtest::settle();
        testsupport::typeOnFrenchKeyboard(QApplication::focusWidget(), QString::fromUtf8("Très bon"));
        EXPECT_EQ(qualificatif->text().toStdString(), "TRÈS BON");
        qualificatif->clear();
        form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
    // A third party "Lefèvre-Dupré" (- on the 6 key), its phone on the
    // unshifted top row: à - é à & é " ' ( -, 0620123456.
    {
        auto call = open("MAJ_Tiers", rt::request::Insert, callerBuffer(common::TIERS));
        auto *form = formtest::window<rt::form::UpdateForm>(*contexts, *call);
        ASSERT_NE(form, nullptr);
        auto *nom = formtest::control<QLineEdit>(form, "nom");
        nom->setFocus();
        testsupport::typeOnFrenchKeyboard(nom, QString::fromUtf8("Lefèvre-Dupré"));
        auto *telephone = formtest::control<QLineEdit>(form, "telephone");
        telephone->setFocus();
        formtest::settle();
        testsupport::typeOnFrenchKeyboard(telephone, QString::fromUtf8("à-éà&é\"'(-"));
        ASSERT_TRUE(saved(form, *call));
        const rt::db::Record tiers = stored(common::TIERS, 1);
        EXPECT_EQ(tiers.text("NOM").trimmed().toStdString(), "LEFÈVRE-DUPRÉ");
        EXPECT_EQ(tiers.text("TELEPHONE").trimmed().toStdString(), "0620123456");
    }
}
