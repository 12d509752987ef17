// The puppy form, offscreen: the refused insert, the save with the register
// entry in one transaction, the view, the code fields, the embedded lists
// and the photo.
#include "kennel/puppies/maj_chiots.h"

#include "common/program_globals.h"
#include "kennel/animal/photo.h"
#include "runtime/list/embedded_list.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/timeofday.h"
#include "common/tables/conventions.h"
#include "tests/kennel/puppies/puppies_fixture.h"
#include "tests/support/file_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/wait.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QStyle>
#include <QTableView>

using namespace puppytest;
using formtest::control;

namespace {

// Shorthand for the plain acknowledgement given to the message boxes below.
constexpr int OK = rt::msg::Ok;

// Fixture with one complete puppy, id 12, and its register entry. Each of the puppy's four codes
// matches the single row of its code table, and the tests that count code rows afterwards rely on
// those single rows.
class MajChiots : public PuppyFixture {
protected:
    void SetUp() override
    {
        PuppyFixture::SetUp();
        // One row per code table, so any other value typed into a code field is unlisted and gets
        // checked at OK.
        data.codes(common::AFFIXES(), {"du Val"})
            .codes(common::RACES(), {"Beagle"})
            .codes(common::COULEURS(), {"Tricolore"})
            .codes(common::POILS(), {"Ras"});
        // The identification number has 24 characters, more than the register entry keeps; the
        // save test checks the cut.
        data.puppy({.id = 12, .nom = "Rose", .sexe = "F",
                    .more = {{"AFFIXE", "du Val"}, {"RACE", "Beagle"}, {"COULEUR", "Tricolore"}, {"POIL", "Ras"},
                             {"DATENAISSANCE", jour(2024, 3, 1)}, {"DATEMODIFICATION", jour(2024, 3, 2)},
                             {"IDENTIFICATION_NUM", "250269606123456789012345"}}});
        // Without this row the save takes the no-entry path that a later test covers with puppy
        // 14.
        entree(12);
    }
    // Adds the register row of puppy `chiot`. Its IDCHIEN is the puppy id shifted by
    // DECALAGE_ID_CHIOT, the same shift registre() looks it up with, and its origin is "C".
    void entree(qint32 chiot, const char *nom = "Rose")
    {
        data.row(common::LIVREES(), {{"ID", chiot}, {"IDCHIEN", chiot + common::DECALAGE_ID_CHIOT}, {"NOM", nom},
                                     {"SEXE", "F"}, {"FICHIERORIGINE", "C"}});
    }
    // Starts the form with request `requete` after reading puppy `chiot` into the called context,
    // so the form opens on a record already in its buffer.
    std::shared_ptr<formtest::Call> ouvrir(int requete, qint32 chiot = 12)
    {
        return formtest::start(*contexts, kennel::MAJ_Chiots, requete,
                               [chiot](rt::Context &ctx) { lireChiot(ctx, chiot); });
    }
    // A puppy's fields with its four codes as listed, so that its OK asks
    // nothing of them.
    static testsupport::Fields listes(testsupport::Fields autres = {})
    {
        // The four listed codes are appended after the caller's own fields.
        autres.insert(autres.end(), {{"AFFIXE", "du Val"}, {"RACE", "Beagle"}, {"COULEUR", "Tricolore"}, {"POIL", "Ras"}});
        return autres;
    }
    // The form's window for call `c`, or null when none is open; each test asserts on it before
    // use.
    kennel::FicheChiot *fiche(const formtest::Call &c) { return formtest::window<kennel::FicheChiot>(*contexts, c); }
    // True once the call has ended within the wait's limit; a call that never ends makes the
    // asserts on it fail.
    bool fini(const formtest::Call &c) { return testsupport::waitUntil([&] { return c.done; }); }
    // Reads one record of table `d` from a fresh table set, apart from the form's buffers. It sets
    // field `f` to `v` and gets through key `key`; a nonzero status fails the test, but the record
    // is still returned.
    rt::db::Record lu(const rt::db::TableDecl &d, const char *key, const char *f, qint64 v)
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[d];
        EXPECT_EQ(t.open(), 0);
        // Cleared first so that only the key field takes part in the get.
        t.record().clear();
        t.setInteger(QLatin1String(f), v);
        EXPECT_EQ(t.get(QLatin1String(key)), 0);
        return t.record();
    }
    rt::db::Record chiot(qint32 id = 12) { return lu(common::CHIOTS(), "KEY_ID", "ID", id); }
    // The register entry of puppy `id`, found under the same shifted id that entree() stores.
    rt::db::Record registre(qint32 id = 12)
    {
        return lu(common::LIVREES(), "KEY_IDCHIEN", "IDCHIEN", id + common::DECALAGE_ID_CHIOT);
    }
    // Writes a dark green picture of size `taille` named `nom` and returns its full path, for the
    // photo tests to pick.
    QString image(const char *nom, QSize taille)
    {
        // Outside the data folders, as a user's picture is.
        const QString dossier = rt::paths::resolve(QStringLiteral("Images"));
        QDir().mkpath(dossier);
        const QString chemin = QDir(dossier).absoluteFilePath(QString::fromLatin1(nom));
        QImage img(taille, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        EXPECT_TRUE(img.save(chemin));
        return chemin;
    }
};

} // namespace

TEST_F(MajChiots, AnInsertIsRefusedWithMessage19)
{
    // Queued before the form starts, because the insert is refused before any window opens.
    answers.answer(OK, u("Cette procédure a été appelée en création"));
    auto call = ouvrir(rt::request::Insert);
    ASSERT_TRUE(fini(*call));
    // After the refusal is acknowledged, the call ends Cancelled and nothing is written.
    EXPECT_EQ(call->response, rt::response::Cancelled);
}

TEST_F(MajChiots, ANewNameIsSavedWithItsRegisterEntry)
{
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    // Checked right after opening, at the size the form chose for itself.
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), u("Modification d'un chiot"));
    // The full name shown joins the name and the affix.
    EXPECT_EQ(f->shown("NOMCOMPLETCHIOT"), "Rose du Val");
    remplacer(f, "NOM", "Rosie");
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    // Both records are read back after the save, so the puppy's write and the entry's write are
    // each checked.
    const rt::db::Record c = chiot(), e = registre();
    EXPECT_EQ(c.text("NOM").trimmed(), "Rosie");
    // The puppy's modification date moves to today, while its birth date stays as it was.
    EXPECT_EQ(c.integer("DATEMODIFICATION"), rt::date::today());
    EXPECT_EQ(c.integer("DATENAISSANCE"), jour(2024, 3, 1));
    EXPECT_EQ(e.text("NOM").trimmed(), "Rosie");
    EXPECT_EQ(e.text("RACE").trimmed(), "Beagle");
    // The entry keeps only the first 20 of the puppy's 24 characters.
    EXPECT_EQ(e.text("IDENTIFICATION_NUM").trimmed(), "25026960612345678901"); // the entry's 20
    EXPECT_EQ(e.integer("DATEMODIFICATION"), rt::date::today());
}

// On a 1280-pixel screen the window system gives the form, sized by its
// contents, two thirds of the width: the weighings' tools and figures,
// "Poids de tous les chiots => CSV" included, are whole there.
TEST_F(MajChiots, TheWeighingsToolsAreWholeAtTheWidthASmallScreenGives)
{
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    auto *onglets = f->findChild<QTabWidget *>();
    ASSERT_TRUE(onglets);
    // Selected by index; the label check below makes sure index 2 is the weighings tab.
    onglets->setCurrentIndex(2);
    ASSERT_EQ(onglets->tabText(2), u("Pesées / Soins"));
    // 1280 * 2 / 3 is 853 in integer arithmetic; the height stays what the form chose.
    f->resize(1280 * 2 / 3, f->height());
    testsupport::expectNothingClipped(f);
    // Cancelled so the call ends before the next test.
    f->cancel();
    ASSERT_TRUE(fini(*call));
}

// The birth time is typed as hours and minutes and saved with the puppy; a
// time that cannot be one is refused with the field's name, and nothing the
// user typed is lost: corrected, it saves with the rest.
TEST_F(MajChiots, TheBirthTimeIsTypedAndSaved)
{
    // A second puppy with its own entry, starting at 08:15, so that the loop leaves puppy 12's
    // time unset for the history check at the end.
    data.puppy({.id = 14, .nom = "Lune", .sexe = "F", .more = listes({{"HEURENAISSANCE", rt::timeofday::fromHms(8, 15)}})});
    entree(14, "Lune");
    struct Cas {
        const char *tape;
        const char *refus; // nullptr: kept
        int h, m;          // stored once saved; h -1: no time
        const char *montre;
    };
    // Each case opens the form anew, so the time shown comes from the previous case's save: 08:15
    // for the first case, then 14:05, 09:30 and so on.
    const Cas cas[] = {
        {"14:05", nullptr, 14, 5, "14:05"},
        {"9h30", nullptr, 9, 30, "09:30"},
        {"0000", nullptr, 0, 0, "00:00"},
        {"", nullptr, -1, 0, ""},
        {"25:00", "Heure Naissance : heure invalide.", 0, 0, nullptr},
        {"12:60", "Heure Naissance : heure invalide.", 0, 0, nullptr},
        {"14:30:05", "Heure Naissance : heure au format HH:MM, sans secondes.", 0, 0, nullptr},
        {"midi", "Heure Naissance : heure invalide.", 0, 0, nullptr},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.tape);
        // Read before opening, from the stored record, as the field should show it.
        const qint64 avant = chiot(14).integer("HEURENAISSANCE");
        auto call = ouvrir(rt::request::Change, 14);
        kennel::FicheChiot *f = fiche(*call);
        ASSERT_TRUE(f);
        auto *heure = control<QLineEdit>(f, "HEURENAISSANCE");
        ASSERT_TRUE(heure);
        EXPECT_TRUE(heure->isEnabled());
        EXPECT_FALSE(heure->isReadOnly());
        EXPECT_EQ(heure->toolTip(), u("Heure de naissance au format HH:MM"));
        // The field shows the stored time through picture @t1.
        EXPECT_EQ(heure->text(), rt::picture::formatTime(qint32(avant), u"@t1"));
        // The name change goes with every case, to show that a refused time loses nothing else
        // typed.
        remplacer(f, "NOM", "Lunette");
        remplacer(f, "HEURENAISSANCE", u(c.tape));
        if (c.refus) {
            // Queued before OK, because the refusal's box comes up during it.
            answers.answer(OK, u(c.refus));
            f->ok();
            // Lets the refusal and the focus move finish before the checks.
            formtest::settle();
            EXPECT_FALSE(call->done);
            // Nothing lost: the name and the typing stay, the focus is back.
            EXPECT_EQ(heure->text(), u(c.tape));
            EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Lunette");
            EXPECT_EQ(QApplication::focusWidget(), heure);
            // A valid time after the refusal lets the save complete, so the next case starts from
            // 07:45.
            remplacer(f, "HEURENAISSANCE", "7:45");
            f->ok();
            ASSERT_TRUE(fini(*call));
            EXPECT_EQ(chiot(14).integer("HEURENAISSANCE"), rt::timeofday::fromHms(7, 45));
        } else {
            f->ok();
            ASSERT_TRUE(fini(*call));
            // An emptied field stores 0, which is the case marked with h -1.
            EXPECT_EQ(chiot(14).integer("HEURENAISSANCE"), c.h < 0 ? 0 : rt::timeofday::fromHms(c.h, c.m));
        }
        EXPECT_EQ(call->response, rt::response::Completed);
        EXPECT_EQ(chiot(14).text("NOM").trimmed(), "Lunette");
    }
    // The history key brings back the time last saved.
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    auto *heure = control<QLineEdit>(f, "HEURENAISSANCE");
    EXPECT_EQ(heure->text(), "");
    heure->setFocus();
    f->recallHistory(heure);
    EXPECT_EQ(heure->text(), "07:45");
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(chiot().integer("HEURENAISSANCE"), rt::timeofday::fromHms(7, 45));
}

TEST_F(MajChiots, OkWithoutAChangeWritesTheEntryAlone)
{
    // Puppy 13 has no birth date and carries an old modification date, so any rewrite of its
    // record would show.
    data.puppy({.id = 13, .nom = "Sans", .sexe = "M", .more = listes({{"DATEMODIFICATION", jour(2024, 3, 2)}})});
    entree(13, "Sans");
    auto call = ouvrir(rt::request::Change, 13);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    // No birth date: today shown, not stored for that alone.
    EXPECT_EQ(control<QLineEdit>(f, "DATENAISSANCE")->text(),
              rt::picture::formatDate(rt::date::today(), u"@d6"));
    // OK with no field changed.
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    // The puppy's modification date is unchanged, so its record was not rewritten. The entry's
    // date moves to today.
    EXPECT_EQ(chiot(13).integer("DATEMODIFICATION"), jour(2024, 3, 2));
    // The today shown in the birth date field is not written for that alone.
    EXPECT_EQ(chiot(13).integer("DATENAISSANCE"), 0);
    EXPECT_EQ(registre(13).integer("DATEMODIFICATION"), rt::date::today());
}

// The entry cannot take the new name (another entry of the register holds
// the same name, sex, breed, origin and number): nothing of the save stays.
TEST_F(MajChiots, AFailedRegisterWriteLeavesThePuppyUnchanged)
{
    // This row already holds what entry 12 would become after the rename, so the register refuses
    // the write.
    data.row(common::LIVREES(), {{"ID", 90}, {"IDCHIEN", 90}, {"NOM", "Rosie"}, {"SEXE", "F"}, {"RACE", "Beagle"},
                                 {"FICHIERORIGINE", "C"}, {"IDENTIFICATION_NUM", "25026960612345678901"}});
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    remplacer(f, "NOM", "Rosie");
    // The register's refusal is told, then the retry question: No.
    answers.answer(OK, u("Cause probable: LivreES")).answer(rt::msg::No, u("ré-essayer"));
    f->ok();
    ASSERT_TRUE(fini(*call));
    // Answering No to the retry ends the call Cancelled.
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Both records keep "Rose": the puppy's write is undone with the entry's.
    EXPECT_EQ(chiot().text("NOM").trimmed(), "Rose");
    EXPECT_EQ(registre().text("NOM").trimmed(), "Rose");
}

TEST_F(MajChiots, APuppyWithoutAnEntryIsSavedAndTheUserTold)
{
    // Unlike the birth time test, puppy 14 gets no register row here.
    data.puppy({.id = 14, .nom = "Seul", .sexe = "M", .more = listes()});
    auto call = ouvrir(rt::request::Change, 14);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    remplacer(f, "NOM", "Solo");
    // The box telling the user no entry was found is acknowledged, and the save still completes.
    answers.answer(OK, u("pas d'entrée dans le livre"));
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(chiot(14).text("NOM").trimmed(), "Solo");
}

TEST_F(MajChiots, AViewsOkKeepsTheForm)
{
    auto call = ouvrir(rt::request::View);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    // A view has the generic title, not the change title.
    EXPECT_EQ(f->windowTitle(), "View Record");
    f->ok();
    // Gives the form time to close if OK were to close a view.
    QTest::qWait(50);
    EXPECT_FALSE(call->done);
    f->cancel();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
}

TEST_F(MajChiots, TheListsShowThePuppysOwnRows)
{
    // Puppy 12 was born on 1 March 2024, as set in SetUp.
    pesee(12, jour(2024, 3, 13), 420, 120);
    pesee(12, jour(2024, 2, 27), 300, 0); // before the birth
    pesee(12, jour(2024, 3, 20), 600, 180);
    data.thirdParty({.id = 3, .nom = "Martin"}).thirdParty({.id = 4, .nom = "Durand"});
    data.row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 12 + common::DECALAGE_ID_CHIOT}, {"TIERSID", 3}})
        .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 12 + common::DECALAGE_ID_CHIOT}, {"TIERSID", 4}});
    data.care({.id = 1, .chien = 12, .origine = "R", .date = jour(2024, 3, 5), .pathologie = "Otite"})
        .care({.id = 2, .chien = 12, .origine = "C", .date = jour(2024, 3, 6), .pathologie = "Vermifuge"});
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    // Each list on its tab, as the user sees it.
    auto *sheet = control<QTabWidget>(f, "SHEET");
    sheet->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // Three weighings are counted, including the one before the birth.
    EXPECT_EQ(f->shown("NBPESEE"), "3");
    EXPECT_EQ(f->shown("TOTAL"), "300");
    EXPECT_EQ(f->shown("MOYENNE"), "150");
    QAbstractItemModel *p = f->weighings()->list()->view()->model();
    ASSERT_EQ(p->rowCount(), 3);
    // In date order; "J +" keeps the minus of a weighing before the birth.
    EXPECT_EQ(p->index(0, 1).data().toString(), "-3");
    EXPECT_EQ(p->index(1, 1).data().toString(), "12");
    sheet->setCurrentIndex(4);
    QCoreApplication::processEvents();
    QAbstractItemModel *o = f->owners()->list()->view()->model();
    ASSERT_EQ(o->rowCount(), 2);
    // Both owner rows were stored under the puppy's shifted id, and that id is what the first
    // column shows.
    EXPECT_EQ(o->index(0, 0).data().toString(), "500012");
    EXPECT_EQ(o->index(1, 0).data().toString(), "500012");
    // Of the two care rows only the one of origin "C" is listed; the "R" row is left out.
    QAbstractItemModel *s = f->care()->list()->view()->model();
    ASSERT_EQ(s->rowCount(), 1);
    EXPECT_EQ(s->index(0, 1).data().toString(), "Vermifuge");
    f->cancel();
    ASSERT_TRUE(fini(*call));
}

// An owner's affix as long as the owner lists show it (20 characters) reads
// whole in its column, beside the empty puppy's and a full address.
TEST_F(MajChiots, TheOwnersAffixReadsWholeOnItsTab)
{
    // The affix has 20 characters, the length the owner lists show.
    data.thirdParty({.id = 3,
                     .nom = "DUPONT",
                     .more = {{"PRENOM", "Jean"}, {"AFFIXE", "du Clos des Tilleuls"}, {"ADRESSE", "12 rue des Lilas"},
                              {"CODEPOSTAL", "78000"}, {"VILLE", "Versailles"}}});
    data.row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 12 + common::DECALAGE_ID_CHIOT}, {"TIERSID", 3}});
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    auto *sheet = control<QTabWidget>(f, "SHEET");
    // The tab is found by its label rather than by a fixed index.
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->tabText(i) == u("Propriétaires"))
            sheet->setCurrentIndex(i);
    // Confirms that the owners list lies on the tab now shown.
    ASSERT_TRUE(sheet->currentWidget()->isAncestorOf(f->owners()));
    // Lets the shown tab lay out before column widths are read.
    QCoreApplication::processEvents();
    const QTableView *view = f->owners()->list()->view();
    const QAbstractItemModel *m = view->model();
    ASSERT_EQ(m->rowCount(), 1);
    // The column is found by its content, so the test does not depend on the column order.
    int affixe = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->index(0, c).data().toString() == u("du Clos des Tilleuls"))
            affixe = c;
    ASSERT_GE(affixe, 0);
    // One focus frame margin plus one pixel on each side of the text.
    const int marges = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    EXPECT_GE(view->columnWidth(affixe), view->fontMetrics().horizontalAdvance(u("du Clos des Tilleuls")) + marges);
    testsupport::expectCellsWhole(*view, affixe);
    testsupport::expectColumnsReadable(*f->owners()->list());
    f->cancel();
    ASSERT_TRUE(fini(*call));
}

TEST_F(MajChiots, AnUnlistedAffixNoThenYesAndAnUnlistedColourRefusedSilently)
{
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    // The colour goes first: an unlisted colour is refused with no message box.
    auto *couleur = control<QComboBox>(f, "COULEUR");
    couleur->setFocus();
    couleur->lineEdit()->selectAll();
    formtest::typeText(couleur->lineEdit(), "Bleu");
    f->ok(); // refused without a box: none is answered
    EXPECT_FALSE(call->done);
    couleur->lineEdit()->selectAll();
    formtest::typeText(couleur->lineEdit(), "Tricolore");
    // The colour is set back to its listed value, so the next refusal can only come from the
    // affix.
    auto *affixe = control<QComboBox>(f, "AFFIXE");
    affixe->setFocus();
    affixe->lineEdit()->selectAll();
    formtest::typeText(affixe->lineEdit(), "des Bois");
    // No to adding "des Bois": the form stays open and nothing is added.
    answers.answer(rt::msg::No, u("Voulez-vous l'ajouter?"));
    f->ok();
    EXPECT_FALSE(call->done);
    // The same question comes again on the second OK; Yes adds the affix and the save completes.
    answers.answer(rt::msg::Yes, u("Voulez-vous l'ajouter?"));
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(chiot().text("AFFIXE").trimmed(), "des Bois");
    // The affix table now holds two rows; the colour table still holds one, since "Bleu" was never
    // added.
    EXPECT_EQ(tables[common::AFFIXES()].records(), 2);
    EXPECT_EQ(tables[common::COULEURS()].records(), 1);
}

TEST_F(MajChiots, ThePhotoDialogAsksWithItsOwnTitleAndFileTypes)
{
    // Stands in for the file dialog; with a cancel queued, no file is chosen.
    testsupport::FileAnswers files;
    files.cancel();
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    f->photoZone()->bouton()->click();
    // Exactly one dialog was asked for.
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_EQ(files.asked()[0].caption, "Choisissez une photo ...");
    EXPECT_EQ(files.asked()[0].filter,
              "Format JPG (*.jpg);;Format GIF (*.gif);;Format BMP (*.bmp);;Format PNG (*.png)");
    f->cancel();
    ASSERT_TRUE(fini(*call));
}

TEST_F(MajChiots, ThePhotoIsPublishedAtItsOrientationsSize)
{
    // The web folder is made first, so the published copy has somewhere to go.
    QDir().mkpath(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb\\Photos")));
    struct Cas {
        const char *nom;
        QSize taille, publiee;
    };
    // In both cases the ratio is kept at 750 pixels high: 1600x1200 scales by 750/1200 to
    // 1000x750, and 900x1200 to 562.5x750, rounded to 563.
    for (const Cas &c : {Cas{"paysage.jpg", {1600, 1200}, {1000, 750}}, Cas{"portrait.jpg", {900, 1200}, {563, 750}}}) {
        const QString source = image(c.nom, c.taille);
        testsupport::FileAnswers files;
        // The next file dialog returns this path.
        files.next(source);
        auto call = ouvrir(rt::request::Change);
        kennel::FicheChiot *f = fiche(*call);
        ASSERT_TRUE(f);
        // The photo is chosen before any OK.
        f->photoZone()->bouton()->click();
        // A first OK stopped by a check, then a second one.
        auto *couleur = control<QComboBox>(f, "COULEUR");
        couleur->setFocus();
        couleur->lineEdit()->selectAll();
        formtest::typeText(couleur->lineEdit(), "Bleu");
        f->ok();
        couleur->lineEdit()->selectAll();
        formtest::typeText(couleur->lineEdit(), "Tricolore");
        f->ok();
        ASSERT_TRUE(fini(*call)) << c.nom;
        // Only the file name is stored, not the folder it came from.
        EXPECT_EQ(chiot().text("PHOTO").trimmed(), QString::fromLatin1(c.nom));
        // Copies are checked in both the photo folder and the web folder.
        for (const char *dossier : {"Photos\\", "Maquette_SiteWeb\\Photos\\"})
            EXPECT_EQ(QImageReader(rt::paths::resolve(QString::fromLatin1(dossier) + QString::fromLatin1(c.nom))).size(),
                      c.publiee)
                << dossier << c.nom;
    }
}

TEST_F(MajChiots, AnEmptyCodeTableClearsItsFieldAsTheCoatsDoes)
{
    const struct {
        const rt::db::TableDecl &table;
        const char *field;
        // The existing comment gives the blank's treatment; the colour field is the only one with
        // no question.
        bool asked; // the blank is then asked for, as any value the table lacks: Yes
    } cases[] = {{common::POILS(), "POIL", true},
                 {common::AFFIXES(), "AFFIXE", true},
                 {common::COULEURS(), "COULEUR", false},
                 {common::RACES(), "RACE", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // The table is emptied through the fixture's own handle, before the form opens.
        rt::db::Table &t = data.table(c.table);
        ASSERT_EQ(t.set(), 0);
        // Deletes until next() returns a nonzero status, which ends the table.
        while (t.next() == 0)
            ASSERT_EQ(t.deleteRecord(), 0);
        ASSERT_EQ(t.records(), 0);
        auto call = ouvrir(rt::request::Change);
        kennel::FicheChiot *f = fiche(*call);
        ASSERT_TRUE(f);
        // A value the empty table lacks shows as blank when the form opens.
        EXPECT_EQ(control<QComboBox>(f, c.field)->currentText(), "");
        // Cleared in the record: written with the next change.
        remplacer(f, "NOM", QStringLiteral("Rosie ") + QLatin1String(c.field));
        if (c.asked)
            answers.answer(rt::msg::Yes, u("Voulez-vous l'ajouter?"));
        f->ok();
        ASSERT_TRUE(fini(*call));
        // Each field is stored blank, whether or not it was asked about.
        EXPECT_EQ(chiot().text(QLatin1String(c.field)).trimmed(), "");
    }
}

TEST_F(MajChiots, TheListsStandUnderTheirGroupHeadingsAndTheRationsShowSixDigits)
{
    // A feeding row for puppy 12, with its IDCHIEN unshifted and origin "C".
    data.row(common::ALIMENTATION(), {{"ID", 1}, {"IDCHIEN", 12}, {"FICHIERORIGINE", "C"}, {"NB_REPAS", 3},
                                      {"RATIONPRECONISEE", 250}, {"RATIONDISTRIBUEE", 40}});
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    // Collects each column's group heading in column order; an empty string marks a column with no
    // heading.
    const auto groups = [](rt::list::EmbeddedList *l) {
        QStringList out;
        for (const rt::list::ListColumn &c : l->list()->columns())
            out << c.group;
        return out;
    };
    EXPECT_EQ(groups(f->weighings()), (QStringList{"", "", "En grammes", "En grammes"}));
    EXPECT_EQ(groups(f->feeding()),
              (QStringList{"Aliment", "Aliment", "Aliment", "Rations", "Rations", "Rations"}));
    EXPECT_EQ(groups(f->owners()), (QStringList{"", "Chien", "Chien", QString::fromUtf8("Propriétaires"),
                                                QString::fromUtf8("Propriétaires"), QString::fromUtf8("Propriétaires"),
                                                "Adresse"}));
    auto *sheet = control<QTabWidget>(f, "SHEET");
    // The tab is found by the feeding list it holds.
    for (int i = 0; i < sheet->count(); ++i)
        if (sheet->widget(i)->isAncestorOf(f->feeding()))
            sheet->setCurrentIndex(i);
    QCoreApplication::processEvents();
    QAbstractItemModel *m = f->feeding()->list()->view()->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 3).data().toString(), "3");
    // Rations are padded to six digits, so 250 shows as "000250", while the meal count shows
    // plainly as "3".
    EXPECT_EQ(m->index(0, 4).data().toString(), "000250");
    EXPECT_EQ(m->index(0, 5).data().toString(), "000040");
    f->cancel();
    ASSERT_TRUE(fini(*call));
}

// The breed left the table while the form was open: message 11, the form stays.
TEST_F(MajChiots, ABreedGoneFromItsTableIsRefusedWithMessage11)
{
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    // The breeds are emptied after the form opened, so only the check at OK finds the breed
    // missing.
    rt::db::Table &races = data.table(common::RACES());
    ASSERT_EQ(races.set(), 0);
    while (races.next() == 0)
        ASSERT_EQ(races.deleteRecord(), 0);
    answers.answer(OK, u("La valeur de CHT:Race doit être dans le fichier Races."));
    f->ok();
    // Gives the form time to close if the refusal let it close.
    QTest::qWait(30);
    EXPECT_FALSE(call->done);
    f->cancel();
    ASSERT_TRUE(fini(*call));
}

// "Ajouter" of the care and feeding lists hands the puppy over to the called
// form: its id in IDCHIEN2 and in the new record, the origin "C".
TEST_F(MajChiots, TheCareAndFeedingFormsGetThePuppy)
{
    // Each field defaults to -1 or empty, so a value that was never recorded fails its check.
    struct Vu {
        qint32 idchien2 = -1;
        QString origine;
        qint64 idchien = -1;
        int requete = -1;
    };
    std::map<QString, Vu> vus;
    // Builds a substitute for a called procedure. It records what it received under `nom`, then
    // returns Cancelled so the called form writes nothing.
    auto temoin = [&vus](const QString &nom, const rt::db::TableDecl &d) {
        return [&vus, nom, &d](rt::Context &ctx) -> rt::Task<> {
            // IDCHIEN2 and FICHIERORIGINE are read as globals when the substitute runs; IDCHIEN is
            // read from the called table's buffer in the context.
            vus[nom] = {common::IDCHIEN2, common::FICHIERORIGINE,
                        ctx.local<rt::db::TableSet>()[d].integer("IDCHIEN"), ctx.GLOBALREQUEST};
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        };
    };
    // The substitutes stay in place for the rest of the test.
    testsupport::ProcedureSubstitute soins("MAJ_Soins2", temoin("MAJ_Soins2", common::SOINS()));
    testsupport::ProcedureSubstitute alim("MAJ_Alimentation", temoin("MAJ_Alimentation", common::ALIMENTATION()));
    auto call = ouvrir(rt::request::Change);
    kennel::FicheChiot *f = fiche(*call);
    ASSERT_TRUE(f);
    for (rt::list::EmbeddedList *l : {f->care(), f->feeding()}) {
        EXPECT_FALSE(l->changeButton()->isEnabled()); // nothing to change yet
        l->insertButton()->click();
    }
    // The calls may end after the clicks return, so the test waits until both have been recorded.
    ASSERT_TRUE(testsupport::waitUntil([&] { return vus.size() == 2; }));
    for (const auto &[nom, vu] : vus) {
        EXPECT_EQ(vu.idchien2, 12) << nom.toStdString();
        EXPECT_EQ(vu.origine, "C") << nom.toStdString();
        EXPECT_EQ(vu.idchien, 12) << nom.toStdString();
        EXPECT_EQ(vu.requete, rt::request::Insert) << nom.toStdString();
    }
    f->cancel();
    ASSERT_TRUE(fini(*call));
}

TEST_F(MajChiots, ACodeInOtherLettersIsTheListedOneAndABlankPassesOnlyWhenTheTableHoldsOne)
{
    struct Case {
        const char *field, *typed;
        // Each case types into one code field; the later cases cover unlisted and blank values.
        bool tab;            // left by Tab before OK, else OK with the focus in it
        const char *caption; // the question's, answered No; none: no question
        const char *stored;  // what OK stored; none: the form stays open
    };
    const Case cases[] = {
        {"AFFIXE", "du val", false, nullptr, "du Val"},
        {"AFFIXE", "du val", true, nullptr, "du Val"},
        {"RACE", "BEAGLE", false, nullptr, "Beagle"},
        {"RACE", "BEAGLE", true, nullptr, "Beagle"},
        {"POIL", "RAS", false, nullptr, "Ras"},
        {"POIL", "", false, "Texture non trouvée!", nullptr},
        {"COULEUR", "tricolore", false, nullptr, "Tricolore"},
        {"COULEUR", "Bleu", false, nullptr, nullptr},
        {"COULEUR", "", false, nullptr, nullptr},
        {"AFFIXE", "du Val", false, nullptr, "du Val"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + (c.tab ? "' Tab" : "'"));
        // A fresh set of answers for each case, so shown() counts only this case's boxes.
        testsupport::MessageAnswers boxes;
        auto call = ouvrir(rt::request::Change);
        kennel::FicheChiot *f = fiche(*call);
        ASSERT_TRUE(f);
        QLineEdit *e = control<QComboBox>(f, c.field)->lineEdit();
        e->setFocus();
        e->selectAll();
        // The field is emptied first, so the typed text replaces the value.
        e->del();
        formtest::typeText(e, u(c.typed));
        if (c.tab) {
            // Tab leaves the field, so its check runs before OK.
            QTest::keyClick(e, Qt::Key_Tab);
            formtest::settle();
        }
        if (c.caption)
            boxes.answer(rt::msg::No, u("Voulez-vous l'ajouter?"));
        f->ok();
        formtest::settle();
        if (c.caption) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].caption, u(c.caption));
            EXPECT_EQ(boxes.shown()[0].icon, rt::msg::Icon::Exclamation);
        }
        // The form closes exactly when the case has a stored value.
        EXPECT_EQ(call->done, c.stored != nullptr);
        if (!c.stored) {
            // On a refusal the focus comes back to the field, and a cancel then ends the call.
            EXPECT_TRUE(e->hasFocus());
            f->cancel();
        }
        ASSERT_TRUE(fini(*call));
        if (c.stored) {
            EXPECT_EQ(chiot().text(QLatin1String(c.field)).trimmed(), u(c.stored));
        }
    }
    // No case added a row: each code table still holds its single row.
    EXPECT_EQ(tables[common::AFFIXES()].records(), 1);
    EXPECT_EQ(tables[common::RACES()].records(), 1);
    EXPECT_EQ(tables[common::POILS()].records(), 1);
}
