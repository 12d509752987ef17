// The care forms driven headless as their callers call them: a cancelled
// insert with a prescription line, the care of a given animal or puppy, the
// renewal question, and the puppy chosen in the care list's form.
#include "kennel/health/maj_soins.h"

#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/animal/listes_integrees.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/embedded_list.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/file_answers.h"
#include "tests/support/help_pages.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Short names for the message-box button codes that the answers are matched on.
const int OK = rt::msg::Ok, YES = rt::msg::Yes, NO = rt::msg::No;

// Stands in for the prescription-line form: an insert adds one line with
// the care number the care form put into the buffer.
rt::Task<> prescriptionEssai(rt::Context &ctx)
{
    // Works on the MEDOCPRECRIPTION buffer of the calling context, which the care form has already
    // loaded with the care number.
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::MEDOCPRECRIPTION()];
    const int request = ctx.GLOBALREQUEST;
    // The request is taken and cleared, and Cancelled is set first. A failed add or put, or any
    // other request, therefore reports Cancelled.
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    if (request == rt::request::Insert) {
        t.setText("NOM", QStringLiteral("Amoxicilline"));
        t.setText("POSOLOGIE", QStringLiteral("2 par jour"));
        // The added line keeps whatever IDSOIN the care form left in the buffer, which lets the
        // tests check the line's care number.
        if (t.add() == 0)
            ctx.GLOBALRESPONSE = rt::response::Completed;
    } else if (request == rt::request::Change) {
        t.setText("NOM", QStringLiteral("Clamoxyl"));
        // put rewrites the line the care form's list positioned, renaming its medicine to
        // "Clamoxyl".
        if (t.put() == 0)
            ctx.GLOBALRESPONSE = rt::response::Completed;
    }
    co_return;
}

// Holds one SOINS row as cares() reads it. Text is not trimmed here, and the defaulted == compares
// every field.
struct Soin {
    qint64 id, chien;
    QString origine, type;
    qint64 periodicite, renouvellement;
    bool operator==(const Soin &) const = default;
};

class CareForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the breeding data itself rather than using the health fixture, then seeds the
        // reference codes that fill() types into the form.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
        data.codes(common::TYPESOINS(), {"Rappel vaccin", "Vermifuge"})
            .codes(common::SOIGNANTS(), {"Dr Martin"})
            .codes(common::TYPEVACCINS(), {});
        data.animal({.id = 7, .nom = "Rex", .sexe = "M", .presence = "O", .affixe = "du Val"});
        data.puppy({.id = 17, .nom = "Alto", .sexe = "M"});
        // Puppy 7 shares its id with animal 7 and differs only by origin, so the renewal test can
        // check that origin "C" is left alone.
        data.puppy({.id = 7, .nom = "Sept", .sexe = "F"});
        // Contexts are created per test. TearDown destroys them first, then closes every table
        // still open in the set and resets both globals.
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        contexts.reset();
        for (rt::db::Table *t : tables.openTables())
            t->close();
        common::IDCHIEN2 = 0;
        common::FICHIERORIGINE.clear();
    }

    std::vector<Soin> cares()
    {
        rt::db::Table &t = data.table(common::SOINS());
        std::vector<Soin> out;
        // Reading in KEY_ID order puts the newest care last, which s.back() relies on.
        t.set(QStringLiteral("KEY_ID"));
        while (t.next() == 0)
            out.push_back({t.integer("ID"), t.integer("IDCHIEN"), t.text("FICHIERORIGINE"), t.text("TYPESOIN"),
                           t.integer("PERIODICITE"), t.integer("DATERENOUVELLEMENT")});
        return out;
    }
    std::vector<qint64> lines()
    {
        rt::db::Table &t = data.table(common::MEDOCPRECRIPTION());
        std::vector<qint64> out;
        t.set(-1);
        while (t.next() == 0)
            out.push_back(t.integer("IDSOIN"));
        return out;
    }

    // As the animal's or the puppy's form calls it for an insert.
    std::shared_ptr<formtest::Call> openGiven(qint32 id, const char *origine)
    {
        return formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Soins2")); },
            rt::request::Insert, [id, origine](rt::Context &ctx) {
                common::IDCHIEN2 = id;
                common::FICHIERORIGINE = QString::fromUtf8(origine);
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::SOINS()];
                t.record().clear();
            });
    }
    // Calls MAJ_Soins, the care list's form, with the given request and no animal set.
    std::shared_ptr<formtest::Call> openList(int request)
    {
        return formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Soins")); },
            request, [](rt::Context &ctx) { ctx.local<rt::db::TableSet>()[common::SOINS()].record().clear(); });
    }
    rt::form::UpdateForm *form(const formtest::Call &call)
    {
        return formtest::window<rt::form::UpdateForm>(*contexts, call);
    }
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }
    void type(QWidget *f, const char *name, const QString &text) { ASSERT_TRUE(formtest::typeInto(f, name, text)) << name; }
    // Fills the fields OK needs before it will save, with the given care type.
    void fill(QWidget *f, const char *typeSoin)
    {
        type(f, "PATHOLOGIE", QStringLiteral("Rappel annuel"));
        type(f, "TYPESOIN", QString::fromUtf8(typeSoin));
        type(f, "SOIGNANT", QStringLiteral("Dr Martin"));
        type(f, "PERIODICITE", QStringLiteral("365"));
    }
    // The list's Insert goes to MAJ_Prescription, which the fixture replaces with
    // prescriptionEssai.
    void addLine(QWidget *f)
    {
        auto *l = f->findChild<rt::list::EmbeddedList *>(QStringLiteral("LISTMEDOC"));
        ASSERT_NE(l, nullptr);
        l->insertButton()->click();
        formtest::settle();
    }

    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    std::unique_ptr<rt::Contexts> contexts;
    // For as long as the fixture lives, calls to MAJ_Prescription run prescriptionEssai.
    testsupport::ProcedureSubstitute prescription{QStringLiteral("MAJ_Prescription"), &prescriptionEssai};
};

} // namespace

TEST_F(CareForm, ACancelledInsertWithAPrescriptionLineLeavesBothTablesAsTheyWere)
{
    data.care({.id = 1, .chien = 7, .date = 80000, .pathologie = "Otite", .more = {{"TYPESOIN", "Vermifuge"}}});
    data.row(common::MEDOCPRECRIPTION(), {{"IDSOIN", 1}, {"NOM", "Otix"}});
    // Snapshot of the cares before the insert, compared with the cares after the cancel.
    const std::vector<Soin> avant = cares();
    auto call = openGiven(7, "R");
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), "Ajout d'un soin.");
    // The new care takes number 2, one above the care already stored.
    EXPECT_EQ(f->record().integer("ID"), 2);
    addLine(f);
    // The line is written as soon as it is added, under care 2, before the care itself is saved.
    EXPECT_EQ(lines(), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(f->record().text("MEDICAMENT"), "Amoxicilline"); // the first line names the care's medicine
    f->cancel();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(cares(), avant);
    // The cancel deletes the line again, and care 1's line is left.
    EXPECT_EQ(lines(), std::vector<qint64>{1});
}

TEST_F(CareForm, ACareOfAGivenAnimalOrPuppyTakesItsIdAndOrigin)
{
    struct Cas {
        qint32 id;
        const char *origine, *nom;
    };
    // The animal's name is shown with its affix; the puppy's name is shown alone.
    const Cas cas[] = {{7, "R", "Rex du Val"}, {17, "C", "Alto"}};
    qint64 numero = 0;
    for (const Cas &c : cas) {
        auto call = openGiven(c.id, c.origine);
        auto *f = form(*call);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("NOMCOMPLETINDIVIDU"))->text(), QString::fromUtf8(c.nom));
        fill(f, "Vermifuge");
        addLine(f);
        f->ok();
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Completed) << c.origine;
        ++numero;
        const std::vector<Soin> s = cares();
        ASSERT_EQ(s.size(), size_t(numero));
        EXPECT_EQ(s.back().chien, c.id);
        EXPECT_EQ(s.back().origine, QString::fromUtf8(c.origine));
        EXPECT_EQ(common::IDCHIEN2, 0); // cleared on return
        EXPECT_TRUE(common::FICHIERORIGINE.isEmpty());
        // The save carried the care's animal into its line.
        rt::db::Table &m = data.table(common::MEDOCPRECRIPTION());
        m.set(-1);
        qint64 chien = -1;
        QString origine;
        // Finds the line whose IDSOIN equals the count of cares so far. The cares are numbered 1
        // and 2 in turn, so this is the line of the care just saved.
        while (m.next() == 0)
            if (m.integer("IDSOIN") == numero) {
                chien = m.integer("IDCHIEN");
                origine = m.text("FICHIERORIGINE");
            }
        EXPECT_EQ(chien, c.id);
        EXPECT_EQ(origine, QString::fromUtf8(c.origine));
    }
}

TEST_F(CareForm, TheRequiredChecksStopOkInTheirOrder)
{
    auto call = openList(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    // With nothing typed, the identification-number check is the first to stop OK, and the form
    // stays open.
    answers.answer(OK, QStringLiteral("N° d'identification obligatoire"));
    f->ok();
    formtest::settle();
    ASSERT_FALSE(call->done);
    f->cancel();
    finish(*call);
    EXPECT_TRUE(cares().empty());
}

TEST_F(CareForm, RenewalYesEndsTheOlderCaresPeriodicityWithTheSave)
{
    // Care 1 belongs to animal 7. Its renewal date is 80000 + 365, matching PERIODICITE 365.
    data.care({.id = 1, .chien = 7, .date = 80000, .renouvellement = 80365, .pathologie = "Rappel",
               .more = {{"TYPESOIN", "Rappel vaccin"}, {"PERIODICITE", 365}}});
    data.care({.id = 2, .chien = 7, .origine = "C", .date = 80000, .renouvellement = 80365, .pathologie = "Rappel",
               .more = {{"TYPESOIN", "Rappel vaccin"}, {"PERIODICITE", 365}}}); // puppy 7
    auto call = openGiven(7, "R");
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    fill(f, "Rappel vaccin");
    // Yes is given to the renewal question, which is matched on its wording.
    answers.answer(YES, QStringLiteral("Ce soin est-il le renouvellement de celui du |"));
    f->ok();
    finish(*call);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("Rex du Val - Rappel vaccin?")));
    const std::vector<Soin> s = cares();
    ASSERT_EQ(s.size(), 3u);
    // The animal's older care loses both its periodicity and its renewal date, while the new care
    // keeps 365.
    EXPECT_EQ(s[0], (Soin{1, 7, "R", "Rappel vaccin", 0, 0}));
    EXPECT_EQ(s[1].periodicite, 365); // the puppy with the animal's number is left alone
    EXPECT_EQ(s[2].periodicite, 365);
}

TEST_F(CareForm, RenewalNoLeavesTheOlderCare)
{
    data.care({.id = 1, .chien = 7, .date = 80000, .renouvellement = 80365, .pathologie = "Rappel",
               .more = {{"TYPESOIN", "Rappel vaccin"}, {"PERIODICITE", 365}}});
    // Snapshot of the older care, which answering No must leave untouched.
    const Soin ancien = cares()[0];
    auto call = openGiven(7, "R");
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    fill(f, "Rappel vaccin");
    answers.answer(NO, QStringLiteral("renouvellement"));
    f->ok();
    finish(*call);
    const std::vector<Soin> s = cares();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], ancien);
}

// Before any choice the id and origin boxes have room for an id of six
// digits and either origin: the row keeps its layout when a dog is picked.
TEST_F(CareForm, APuppyChosenInTheListsFormGivesItsIdAndC)
{
    auto call = openList(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    const struct {
        const char *boite, *valeur;
    } place[] = {{"IDCHIEN", "000000"}, {"FICHIERORIGINE", "C"}, {"FICHIERORIGINE", "R"}};
    std::map<QString, QRect> avant;
    for (const auto &p : place) {
        auto *l = f->findChild<QLabel *>(QString::fromUtf8(p.boite));
        ASSERT_NE(l, nullptr) << p.boite;
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(QString::fromUtf8(p.valeur)))
            << p.boite << " " << p.valeur;
        avant[l->objectName()] = l->geometry();
    }
    // The name label's geometry is recorded too, so that filling in the name cannot shift the row.
    avant[QStringLiteral("NOMCOMPLETINDIVIDU")] = f->findChild<QLabel *>(QStringLiteral("NOMCOMPLETINDIVIDU"))->geometry();
    f->findChild<QPushButton *>(QStringLiteral("BUTTONCHIOT"))->click();
    rt::Context *ctx = contexts->find(call->context);
    rt::list::Picker *p = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        p = dynamic_cast<rt::list::Picker *>(ctx->window());
        return p && p->browser().hasRows();
    }));
    EXPECT_EQ(p->windowTitle(), "Liste des chiots");
    // Steps down the picker until puppy 17 is highlighted; puppy 7 is listed too.
    while (p->browser().highlightedRow()->records[0].integer("ID") != 17)
        QTest::keyClick(p->list()->view(), Qt::Key_Down);
    p->selectButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ctx->window() == f; }));
    formtest::settle();
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("NOMCOMPLETINDIVIDU"))->text(), "Alto");
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("IDCHIEN"))->text().trimmed(), "17");
    // Every recorded label keeps its position and size after the puppy is chosen.
    for (const auto &[nom, geometrie] : avant)
        EXPECT_EQ(f->findChild<QLabel *>(nom)->geometry(), geometrie) << nom.toStdString();
    fill(f, "Vermifuge");
    f->ok();
    finish(*call);
    const std::vector<Soin> s = cares();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].chien, 17);
    EXPECT_EQ(s[0].origine, "C");
}

TEST_F(CareForm, ALandscapeScanIsPublishedAsA1000WideJpegUnderItsNormalisedName)
{
    QDir(folder.path()).mkpath(QStringLiteral("Ordonnances"));
    QDir(folder.path()).mkpath(QStringLiteral("Scans"));
    const QString scan = folder.file(QStringLiteral("Scans/Ordonnance chez vétérinaire.bmp"));
    // A 2000 by 1200 white BMP whose name has a space and an accent, so the name must be
    // normalised.
    QImage image(2000, 1200, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(scan, "BMP"));
    testsupport::FileAnswers files;
    // The next file dialog, recognised by its title, answers with this scan.
    files.next(scan, QStringLiteral("Choisissez une copie"));
    auto call = openGiven(7, "R");
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    fill(f, "Vermifuge");
    f->findChild<QPushButton *>(QStringLiteral("LOOKUPFILEORDONNANCE"))->click();
    // Before the save, the stored name already has underscores for spaces and no accent, but keeps
    // the ".bmp" extension.
    EXPECT_EQ(f->record().text("ORDONNANCE"), "Ordonnance_chez_veterinaire.bmp");
    EXPECT_TRUE(files.asked().back().filter.contains(QStringLiteral("Fichiers PDF (*.pdf)")));
    f->ok();
    finish(*call);
    ASSERT_EQ(call->response, rt::response::Completed);
    rt::db::Table &t = data.table(common::SOINS());
    t.set(QStringLiteral("KEY_ID"));
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(t.text("ORDONNANCE"), "Ordonnance_chez_veterinaire.jpg"); // the name of the file written
    QImageReader lu(folder.file(QStringLiteral("Ordonnances/Ordonnance_chez_veterinaire.jpg")));
    EXPECT_EQ(lu.format(), "jpeg");
    // The width is brought to 1000 and the ratio is kept: 1200 × 1000 / 2000 = 600.
    EXPECT_EQ(lu.size(), QSize(1000, 600));
}

TEST_F(CareForm, AScanThatCannotBeWrittenIsToldTheFormStaysOpenAndKeepsTheStoredName)
{
    // A file where the folder should be: nothing can be written into it,
    // whoever runs the test.
    const QString dossier = folder.file(QStringLiteral("Ordonnances"));
    {
        QFile bouchon(dossier);
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    // A PDF with a capitalised, accented name; it is stored and later copied under that name
    // unchanged.
    const QString scan = folder.file(QStringLiteral("VÉTO.PDF"));
    {
        QFile pdf(scan);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    testsupport::FileAnswers files;
    files.next(scan);
    data.care({.id = 1, .chien = 7, .date = 80000, .pathologie = "Otite", .ordonnance = "ancienne.jpg",
               .more = {{"TYPESOIN", "Vermifuge"}, {"SOIGNANT", "Dr Martin"}}});
    auto call = formtest::start(
        *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Soins2")); },
        rt::request::Change, [](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::SOINS()];
            ASSERT_EQ(t.open(), 0);
            t.setInteger("ID", 1);
            ASSERT_EQ(t.get("KEY_ID"), 0);
        });
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    f->findChild<QPushButton *>(QStringLiteral("LOOKUPFILEORDONNANCE"))->click();
    EXPECT_EQ(f->record().text("ORDONNANCE"), "VÉTO.PDF");
    // The copy error is answered by matching the end of its text.
    answers.answer(OK, QStringLiteral(" dans copie photo!"));
    f->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    // The failed copy puts back the name the care had before the lookup.
    EXPECT_EQ(f->record().text("ORDONNANCE"), "ancienne.jpg");
    // Once the folder takes it, the PDF goes in as it is.
    ASSERT_TRUE(QFile::remove(dossier));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Ordonnances")));
    f->ok();
    finish(*call);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Ordonnances/VÉTO.PDF"))));
}

// From the animal form, with the animal's name typed and not saved: the care
// form reads the name through its own alias, so the animal form keeps what
// was typed, and the care is the animal's ("R").
TEST_F(CareForm, FromTheAnimalFormTheCareIsTheAnimalsAndItsUnsavedNameSurvives)
{
    // The codes and lists the animal form needs before it will open on animal 7.
    data.codes(common::RACES(), {""})
        .codes(common::AFFIXES(), {"", "du Val"})
        .codes(common::COULEURS(), {""})
        .codes(common::POILS(), {""})
        .freeLists();
    auto call = formtest::start(
        *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs")); },
        rt::request::Change, [](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
            ASSERT_EQ(t.open(), 0);
            t.record().clear();
            t.setInteger("ID", 7);
            ASSERT_EQ(t.get("KEY_ID"), 0);
        });
    auto *animal = form(*call);
    ASSERT_NE(animal, nullptr);
    // NOM is changed in the animal form and not saved, so the typed name differs from the stored
    // "Rex".
    type(animal, "NOM", QStringLiteral("ou"));
    auto *nom = animal->findChild<QLineEdit *>(QStringLiteral("NOM"));
    const QString tape = nom->text();
    ASSERT_NE(tape.trimmed(), "Rex");
    // The animal form's care list opens MAJ_Soins2 in the same context, so the care form becomes
    // that context's window.
    auto *soins = animal->findChild<kennel::animal::ListeSoins *>();
    ASSERT_NE(soins, nullptr);
    soins->insertButton()->click();
    rt::Context *ctx = contexts->find(call->context);
    rt::form::UpdateForm *fiche = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        fiche = dynamic_cast<rt::form::UpdateForm *>(ctx->window());
        return fiche && fiche != animal && fiche->isVisible();
    }));
    EXPECT_EQ(fiche->objectName(), "MAJ_Soins2");
    // The care form shows the stored name with its affix, not what was typed.
    EXPECT_EQ(fiche->findChild<QLabel *>(QStringLiteral("NOMCOMPLETINDIVIDU"))->text(), "Rex du Val");
    fill(fiche, "Vermifuge");
    fiche->ok();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ctx->window() == animal; }));
    formtest::settle();
    const std::vector<Soin> s = cares();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].chien, 7);
    EXPECT_EQ(s[0].origine, "R");
    EXPECT_EQ(nom->text(), tape);
    EXPECT_EQ(animal->record().text("NOM").trimmed(), tape.trimmed());
    // The animal form was changed, so its cancel asks first, and Yes lets it close.
    answers.answer(YES);
    animal->cancelButton()->click();
    finish(*call);
}

// Yes to the renewal, then the save fails (another station wrote the new
// care meanwhile): neither the new care nor the older one is written, and
// cancelling then leaves the older care as it was.
TEST_F(CareForm, RenewalYesThenAFailedSaveOrACancelLeavesTheOlderCare)
{
    data.care({.id = 1, .chien = 7, .date = 80000, .renouvellement = 80365, .pathologie = "Rappel",
               .more = {{"TYPESOIN", "Rappel vaccin"}, {"PERIODICITE", 365}}});
    const Soin ancien = cares()[0];
    auto call = openGiven(7, "R");
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    fill(f, "Rappel vaccin");
    // With event loops running under the boxes, the queued call below can run while a box is up.
    answers.withEventLoops();
    answers.answer(YES, QStringLiteral("renouvellement"));
    answers.answer(OK); // the failed save
    // Queued, this runs only once an event loop turns after ok() has begun. It rewrites care 2
    // only if that row exists by then.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
            rt::db::Table &t = data.table(common::SOINS());
            t.record().clear();
            t.setInteger("ID", 2);
            if (t.get("KEY_ID") == 0) {
                t.setText("PATHOLOGIE", QStringLiteral("Autre poste"));
                t.put();
            }
        },
        Qt::QueuedConnection);
    f->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    // Two boxes come up: the renewal question, then the error on the save.
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[1].caption, QString::fromUtf8("Erreur en création d'enregistrement"));
    // The older care keeps its periodicity, because the failed save wrote neither care.
    EXPECT_EQ(cares()[0], ancien);
    f->cancel();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(cares().front(), ancien);
}

// A changed line that named the care's medicine renames it; the care's
// animal that no longer exists is named "Erreur".
TEST_F(CareForm, AChangedLineNamingTheCaresMedicineRenamesIt)
{
    data.care({.id = 1, .chien = 99, .date = 80000, .pathologie = "Otite",
               .more = {{"TYPESOIN", "Vermifuge"}, {"SOIGNANT", "Dr Martin"}, {"MEDICAMENT", "Otix"}}});
    data.row(common::MEDOCPRECRIPTION(), {{"IDSOIN", 1}, {"NOM", "Otix"}});
    auto call = formtest::start(
        *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Soins")); },
        rt::request::Change, [](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::SOINS()];
            ASSERT_EQ(t.open(), 0);
            t.setInteger("ID", 1);
            ASSERT_EQ(t.get("KEY_ID"), 0);
        });
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Modification d'un soin.");
    EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("NOMCOMPLETINDIVIDU"))->text(), "Erreur");
    auto *l = f->findChild<rt::list::EmbeddedList *>(QStringLiteral("LISTMEDOC"));
    ASSERT_NE(l, nullptr);
    // Waits until the lines are loaded, so that Change has a highlighted line to act on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return l->browser().hasRows(); }));
    l->changeButton()->click();
    formtest::settle();
    // The substitute's Change renamed the line to "Clamoxyl", and the care's own medicine follows
    // it.
    EXPECT_EQ(f->record().text("MEDICAMENT"), "Clamoxyl");
    f->ok();
    finish(*call);
    rt::db::Table &t = data.table(common::SOINS());
    // The care is read back by key from the test's own table to confirm that the rename was saved.
    t.setInteger("ID", 1);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    EXPECT_EQ(t.text("MEDICAMENT"), "Clamoxyl");
}

TEST_F(CareForm, BothCareFormsDrawAideThatOpensTheirSectionOfTheHelp)
{
    testsupport::layHelpPages();
    testsupport::OpenedUrls opened;
    // One pass for each form: the care list's MAJ_Soins and the given animal's MAJ_Soins2.
    for (bool given : {false, true}) {
        SCOPED_TRACE(given);
        auto call = given ? openGiven(7, "R") : openList(rt::request::Insert);
        auto *f = form(*call);
        ASSERT_NE(f, nullptr);
        auto *aide = f->findChild<QPushButton *>(QStringLiteral("HELP"));
        ASSERT_NE(aide, nullptr);
        EXPECT_EQ(aide->text(), "Aide");
        aide->click();
        f->cancel();
        finish(*call);
    }
    // Both passes must open the same help section, one time each.
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, QStringList(2, "elevage.html#soin")));
}

TEST_F(CareForm, ThePrescriptionListsDeleteReadsSuppressionOnItsButtonAndInItsMenu)
{
    auto call = openGiven(7, "R");
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    addLine(f);
    auto *l = f->findChild<rt::list::EmbeddedList *>(QStringLiteral("LISTMEDOC"));
    ASSERT_NE(l, nullptr);
    // The delete button and the third menu entry carry the same word.
    EXPECT_EQ(l->deleteButton()->text(), "Suppression");
    EXPECT_EQ(l->menuText(), "Ajouter|Modifier|Suppression");
    f->cancel();
    finish(*call);
}

TEST_F(CareForm, ForAGivenAnimalAnotherCareTypeBlanksTheVaccineCodeWhenAccepted)
{
    data.row(common::TYPEVACCINS(), {{"CODE", "CHPPI"}, {"LIBELLE", "Maladie de Carré"}});
    auto call = openGiven(7, "R");
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    // Typed over what the list shows, then left by Tab, as a user does.
    const auto retype = [f](const char *name, const QString &text) {
        // Types into the combo's own edit field and leaves it with Tab, so the form reacts as it
        // would to a user.
        QLineEdit *e = f->findChild<QComboBox *>(QLatin1String(name))->lineEdit();
        e->setFocus();
        e->selectAll();
        formtest::typeText(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        formtest::settle();
    };
    retype("TYPESOIN", QStringLiteral("Rappel vaccin"));
    retype("TYPEVACCINS", QStringLiteral("CHPPI"));
    // Checks the vaccine code was taken, so that the blank below is due to the type change.
    ASSERT_EQ(f->record().text("TYPEVACCINS").trimmed(), "CHPPI");
    retype("TYPESOIN", QStringLiteral("Vermifuge"));
    // Going back to a non-vaccine care type blanks the code in the record and in the combo.
    EXPECT_EQ(f->record().text("TYPEVACCINS").trimmed(), "");
    EXPECT_EQ(f->findChild<QComboBox *>(QStringLiteral("TYPEVACCINS"))->currentText(), "");
    f->cancel();
    finish(*call);
}

TEST_F(CareForm, ACareTypeOrCarerInOtherLettersIsTheListedOneAndAnUnlistedOneIsAskedFor)
{
    // The lists' keys ignore case: a label in other letters is the row
    // already there, taken as listed, with no question, by Tab or by OK.
    struct Case {
        const char *first, *firstTyped; // typed first (and left by Tab)
        bool tab;
        const char *last, *lastTyped; // typed, then OK with the focus in it
        const char *asked, *caption;  // the field asked for (answered No); none: saved
    };
    const Case cases[] = {
        {"TYPESOIN", "vermifuge", true, "SOIGNANT", "dr martin", nullptr, nullptr},
        {"SOIGNANT", "DR MARTIN", true, "TYPESOIN", "VERMIFUGE", nullptr, nullptr},
        {"TYPESOIN", "Antiparasitaire", false, "SOIGNANT", "Dr Martin", "TYPESOIN", "Type de soin non trouvé!"},
        {"TYPESOIN", "Vermifuge", false, "SOIGNANT", "Dr Durand", "SOIGNANT", "Soigneur non trouvé!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.firstTyped) + " / " + c.lastTyped);
        // Number of boxes shown so far; each case counts only its own boxes against this.
        const size_t boxes = answers.shown().size();
        auto call = openGiven(7, "R");
        auto *f = form(*call);
        ASSERT_NE(f, nullptr);
        type(f, "PATHOLOGIE", QStringLiteral("Rappel annuel"));
        type(f, c.first, QString::fromUtf8(c.firstTyped));
        if (c.tab) {
            // Tab is sent to whichever widget holds the focus after the typing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            formtest::settle();
        }
        type(f, c.last, QString::fromUtf8(c.lastTyped));
        if (c.asked)
            answers.answer(NO, "Voulez-vous l'ajouter?");
        f->ok();
        formtest::settle();
        if (!c.asked) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
            EXPECT_EQ(answers.shown().size(), boxes);
            rt::db::Table &t = data.table(common::SOINS());
            t.set(QStringLiteral("KEY_ID"));
            QStringList saved;
            while (t.next() == 0)
                saved = {t.text("TYPESOIN").trimmed(), t.text("SOIGNANT").trimmed()};
            t.close();
            EXPECT_EQ(saved, QStringList({"Vermifuge", "Dr Martin"}));
            continue;
        }
        EXPECT_FALSE(call->done);
        ASSERT_EQ(answers.shown().size(), boxes + 1);
        EXPECT_EQ(answers.shown().back().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(answers.shown().back().icon, rt::msg::Icon::Exclamation);
        // After No, the focus returns to the field that was asked about.
        EXPECT_TRUE(f->findChild<QComboBox *>(QLatin1String(c.asked))->lineEdit()->hasFocus());
        f->cancel();
        finish(*call);
    }
    // The lists keep their two care types and one carer: matches in other letters and the refused
    // additions add no rows.
    EXPECT_EQ(data.table(common::TYPESOINS()).records(), 2);
    EXPECT_EQ(data.table(common::SOIGNANTS()).records(), 1);
}
