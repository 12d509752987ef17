// The breeding program's forms type some fields as under Caps Lock: a field
// that switches it on, or one the focus reaches from such a field before any
// field releases it, takes a letter as its capital; there a number or a code
// takes the French top row as digits, and a name or words the row's own
// characters (é è ç à as É È Ç À). A field that releases Caps Lock keeps the
// row's own characters. Typed key by key as a French keyboard sends them,
// scan codes included.
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "kennel/frame/reindex_erase.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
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
using testsupport::Key;

// The key of A on a French keyboard (where a US one has its Q).
const Key kLetterA{Qt::Key_A, Qt::NoModifier, 24, QStringLiteral("a")};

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

// Brings the tab holding the control in front.
void showTabOf(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(control))
                    tabs->setCurrentIndex(i);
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

TEST_F(CapsLockFields, TheTopRowGivesDigitsWhereTheFormLeavesCapsLockOn)
{
    // What each field shows for the row typed left to right, as each kind
    // of field takes it: a number or a code (the row's digits, as under
    // Caps Lock), a name or words (capitals, the layout's own letters), a
    // field that releases Caps Lock (as typed).
    enum Kind { Number, Name, Released };
    const QString digits = QStringLiteral("1234567890"), row = QString::fromUtf8("&é\"'(-è_çà"),
                  rowInCapitals = QString::fromUtf8("&É\"'(-È_ÇÀ");
    using testsupport::frenchTopRowKey;
    const struct {
        const char *keys;
        Key (*key)(int);
        QString shown[3]; // by Kind
    } typings[] = {
        {"unshifted", [](int k) { return frenchTopRowKey(k); }, {digits, rowInCapitals, row}},
        {"unshifted, no scan code",
         [](int k) {
             Key key = frenchTopRowKey(k);
             key.scanCode = 0;
             return key;
         },
         {digits, rowInCapitals, row}},
        {"with Shift", [](int k) { return testsupport::frenchTopRowKeyShifted(k); }, {row, digits, digits}},
        {"under the keyboard's own Caps Lock", [](int k) { return testsupport::frenchTopRowKeyUnderKeyboardCapsLock(k); },
         {digits, rowInCapitals, rowInCapitals}},
    };
    const char *const letterA[] = {"A", "A", "a"}; // by Kind
    const auto soins2 = [](rt::Context &ctx) {
        common::IDCHIEN2 = 7;
        common::FICHIERORIGINE = QStringLiteral("R");
        callerBuffer(common::SOINS)(ctx);
    };
    struct Case {
        const char *procedure;
        int request;
        formtest::Prepare prepare;
        std::vector<const char *> fields[3]; // by Kind
    };
    const std::vector<Case> cases = {
        // Identity and examinations switch Caps Lock on; the chest girth and
        // the examinations' results follow the weight, the size and the
        // dates; the free fields release it. The database link (a web
        // address after the death date) is typed as is.
        {"MAJ_Reproducteurs",
         rt::request::Insert,
         callerBuffer(common::REPRODUCTEURS),
         {{"IDENTIFICATION_NUM", "LOF_NUM", "IDENTIFICATION_ADN", "IDENT_PO", "COTATION", "CARNETTRAVAIL",
           "LICENCETRAVAIL", "TOURPOITRINE", "HANCHESRESULT", "COUDESRESULT", "OCCULAIRERESULT", "ADNRESULTPERE"},
          {},
          {"NOM", "VARIETE", "LIENDATABASE", "CHAMPLIBRE1"}}},
        {"MAJ_Chiots",
         rt::request::Change,
         callerBuffer(common::CHIOTS, 12),
         {{"IDENTIFICATION_NUM", "LOF_DOSSIER_NUM", "ADN_DOSSIER_NUM", "COTATION"}, {}, {"NOM", "VARIETE", "COULEURCOLLIER"}}},
        // The medicine and the carer come after the treatment's duration.
        {"MAJ_Soins", rt::request::Insert, callerBuffer(common::SOINS), {{}, {"MEDICAMENT", "SOIGNANT"}, {"PATHOLOGIE"}}},
        {"MAJ_Soins2", rt::request::Insert, soins2, {{}, {"MEDICAMENT", "SOIGNANT"}, {"PATHOLOGIE"}}},
        // The qualifier follows the placing; the title releases Caps Lock in
        // the list's show form only. A trial's points are a number.
        {"MAJ_Expos", rt::request::Insert, resultOf(common::EXPOSITIONS, 7), {{}, {"QUALIFICATIF"}, {"TYPE", "JUGE", "TITRE"}}},
        {"MAJ_Expos2", rt::request::Insert, resultOf(common::EXPOSITIONS, 7), {{}, {"QUALIFICATIF", "TITRE"}, {"JUGE"}}},
        {"MAJ_Travail", rt::request::Insert, resultOf(common::TRAVAILCONCOURS, 7), {{"RESULTATS"}, {"QUALIFICATIF", "TITRE"}, {"JUGE"}}},
        {"MAJ_Travail2", rt::request::Insert, resultOf(common::TRAVAILCONCOURS, 7), {{"RESULTATS"}, {"QUALIFICATIF", "TITRE"}, {"JUGE"}}},
        // A third party: the name, the postcode, the country and the phones
        // switch Caps Lock on, and a town typed after the postcode has it
        // on; the client form never touches it.
        {"MAJ_Tiers",
         rt::request::Insert,
         callerBuffer(common::TIERS),
         {{"codePostal", "telephone", "fax", "mobile"}, {"nom", "pays"}, {"adresse", "complement", "email", "siteWeb"}}},
        {"MAJ_Fournisseurs",
         rt::request::Insert,
         callerBuffer(common::TIERS_ALIAS_PRODUCTEUR),
         {{"codePostal", "telephone", "fax", "mobile"}, {"nom", "ville", "pays"}, {"adresse", "email"}}},
        {"MAJ_Producteurs",
         rt::request::Insert,
         callerBuffer(common::TIERS_ALIAS_PRODUCTEUR),
         {{"codePostal", "telephone", "fax", "mobile"}, {"nom", "ville", "pays"}, {"adresse", "email"}}},
        {"MAJ_Clients", rt::request::Insert, callerBuffer(common::TIERS_ALIAS), {{}, {}, {"nom", "codePostal", "pays", "telephone"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        auto call = open(c.procedure, c.request, c.prepare);
        auto *form = formtest::window<rt::form::UpdateForm>(*contexts, *call);
        ASSERT_NE(form, nullptr);
        QLineEdit *first = nullptr;
        for (const Kind kind : {Number, Name, Released})
            for (const char *name : c.fields[kind]) {
                SCOPED_TRACE(name);
                QLineEdit *line = lineOf(form, name);
                ASSERT_NE(line, nullptr);
                if (!first)
                    first = line;
                const QString before = line->text();
                showTabOf(line);
                line->setFocus();
                formtest::settle();
                QWidget *focused = QApplication::focusWidget();
                ASSERT_TRUE(focused == line || focused == line->parentWidget());
                for (const auto &t : typings) {
                    SCOPED_TRACE(t.keys);
                    line->clear();
                    for (int k = 0; k < 10; ++k)
                        testsupport::typeKey(focused, t.key(k));
                    EXPECT_EQ(line->text().toStdString(), t.shown[kind].left(line->maxLength()).toStdString());
                }
                line->clear();
                testsupport::typeKey(focused, kLetterA);
                EXPECT_EQ(line->text().toStdString(), letterA[kind]);
                // Put back as it was, as an edit, so that leaving the field
                // asks nothing.
                line->selectAll();
                line->del();
                line->insert(before);
            }
        first->setFocus();
        formtest::settle();
        form->cancel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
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
        showTabOf(qualificatif);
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
