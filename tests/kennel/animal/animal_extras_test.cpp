// The pieces of the breeding-animal form: the photo, the register entry and
// owner link, the pedigree tab and the form's end clean-ups, the stud-book
// transfer. The rules alone, then through the form driven headless.
#include "kennel/animal/livre_es_lien.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/module_state.h"
#include "kennel/animal/pedigree_tab.h"
#include "kennel/animal/photo.h"
#include "kennel/animal/transfert_winsis.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/file_answers.h"
#include "tests/support/kennel_data.h"
#include "tests/support/keys.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using formtest::control;
using kennel::FicheReproducteur;

namespace {

const int OK = rt::msg::Ok, YES = rt::msg::Yes;

// Turns UTF-8 literals into `QString`, needed for the accented captions matched below.
QString u(const char *s) { return QString::fromUtf8(s); }

// --- Photo ---------------------------------------------------------------------

TEST(AnimalPhoto, PublishedSizeByOrientation)
{
    // A worked example: 1500x2000 is portrait, so the height becomes 750 and the width
    // 1500*750/2000 = 562.5, rounded to 563. For 3000x1 the height would be 1/3 and is held at 1.
    // A 0x0 source gives a null size.
    struct Case {
        QSize source, expected;
    } cases[] = {
        {{2000, 1500}, {1000, 750}}, // landscape: 1000 wide
        {{1500, 2000}, {563, 750}},  // portrait: 750 high
        {{800, 800}, {1000, 1000}},  // square counts as landscape
        {{3000, 1}, {1000, 1}},      // never a zero side
        {{0, 0}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kennel::photo::tailleRedimensionnee(c.source), c.expected) << c.source.width() << "x" << c.source.height();
}

TEST(AnimalPhoto, OnlyPlainFileNamesAreStored)
{
    struct Case {
        const char *name;
        bool ok;
    } cases[] = {
        {"rex.jpg", true},          {"Rex du Val 2.JPG", true}, {"bella\"x.jpg", false},
        {"../rex.jpg", false},      {"..", false},              {"a..b.jpg", false},
        {"photos/rex.jpg", false},  {"photos\\rex.jpg", false}, {"C:rex.jpg", false},
        {"", false},                {"tab\tname.jpg", false},
    };
    // An empty refusal text means the name is accepted. Refused are: a quote, any "..", either
    // slash, a drive colon, an empty name and a tab.
    for (const Case &c : cases)
        EXPECT_EQ(kennel::photo::refusNomPhoto(u(c.name)).isEmpty(), c.ok) << c.name;
    // Both separators are understood whatever the platform, and only the last component is kept.
    EXPECT_EQ(kennel::photo::nomDeFichier(u("C:\\Images\\rex.jpg")), "rex.jpg");
    EXPECT_EQ(kennel::photo::nomDeFichier(u("/home/x/bella.png")), "bella.png");
    // A PNG is published under a .jpg name. A name already ending in .JPEG is kept as typed, case
    // included.
    EXPECT_EQ(kennel::photo::nomPublie(u("bella.png")), "bella.jpg");
    EXPECT_EQ(kennel::photo::nomPublie(u("rex.JPEG")), "rex.JPEG");
}

class PhotoFolder : public ::testing::Test {
protected:
    // Members are built before `SetUp` runs, so the temporary program folder already exists when
    // the data folders are ensured.
    void SetUp() override { ASSERT_TRUE(rt::paths::ensureDataFolders()); }
    // Writes a plain blue image of the given size into `outside`, a temporary folder apart from
    // the program folder. `format` sets the encoding, which need not match the file name's
    // extension.
    QString picture(const char *name, QSize size, const char *format = "PNG")
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString path = outside.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // `QImageReader::size()` reads the dimensions from the file header. It gives an invalid size
    // when the file is missing or unreadable, which makes a missing copy fail the comparison.
    static QSize sizeOf(const QString &path)
    {
        QImageReader r(path);
        return r.size();
    }
    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    QTemporaryDir outside;
};

TEST_F(PhotoFolder, LandscapeAndPortraitAreShrunkIntoPhotosAndCopiedToTheSite)
{
    // The site folder must exist for the second copy to be made.
    ASSERT_TRUE(QDir(folder.path()).mkpath("Maquette_SiteWeb/Photos"));
    // 2400x1200 is landscape: the width goes to 1000 and the height to 1200*1000/2400 = 500.
    const QString paysage = picture("paysage rex.jpg", {2400, 1200}, "JPEG");
    // 900x1800 is portrait: the height goes to 750 and the width to 900*750/1800 = 375.
    const QString portrait = picture("bella.png", {900, 1800});

    auto pub = kennel::photo::publier(paysage);
    EXPECT_TRUE(pub.ecrite);
    EXPECT_EQ(pub.nom, "paysage rex.jpg"); // a blank is no trouble without a command line
    EXPECT_EQ(sizeOf(folder.file("Photos/paysage rex.jpg")), QSize(1000, 500));
    EXPECT_EQ(sizeOf(folder.file("Maquette_SiteWeb/Photos/paysage rex.jpg")), QSize(1000, 500));

    pub = kennel::photo::publier(portrait);
    EXPECT_TRUE(pub.ecrite);
    EXPECT_EQ(pub.nom, "bella.jpg"); // written as JPEG, named so
    EXPECT_EQ(sizeOf(folder.file("Photos/bella.jpg")), QSize(375, 750));
    EXPECT_EQ(QImageReader(folder.file("Photos/bella.jpg")).format(), "jpeg");
    EXPECT_EQ(sizeOf(folder.file("Maquette_SiteWeb/Photos/bella.jpg")), QSize(375, 750));
    // A successful publish shows no message.
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(PhotoFolder, AFailedWriteIsToldAndThePictureIsNotClaimed)
{
    const QString source = picture("rex.png", {400, 300});
    // "Photos" cannot take a file: a plain file stands in its place.
    ASSERT_TRUE(QDir(folder.path()).rmdir("Photos"));
    QFile blocker(folder.file("Photos"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Answers the failure message, which is matched by this fragment of its text.
    answers.answer(OK, u(" dans copie photo!"));
    const auto pub = kennel::photo::publier(source);
    EXPECT_FALSE(pub.ecrite);
    // The failure message names the source file the user picked.
    EXPECT_TRUE(answers.shown().back().text.contains(source));

    // The zone keeps the record's name as it was when the form opened.
    testsupport::FileAnswers files;
    // The next file chooser returns `source`; the caption is checked against the one the zone asks
    // with.
    files.next(source, u("Choisissez une photo."));
    kennel::photo::ZonePhoto zone;
    // The zone shows the name stored in the record when the form opened.
    zone.afficher(u("ancienne.jpg"));
    ASSERT_TRUE(zone.choisir());
    ASSERT_EQ(files.asked().size(), 1u);
    EXPECT_EQ(files.asked()[0].kind, rt::files::Kind::Open);
    EXPECT_TRUE(files.asked()[0].filter.startsWith(u("Fichiers JPG (*.jpg)")));
    EXPECT_EQ(QDir(files.asked()[0].path).dirName(), "Photos"); // starts in the photos folder
    // 400x300 is wider than high, so the zone treats the picture as landscape.
    EXPECT_TRUE(zone.paysage());
    QString nom = u("rex.png");
    answers.answer(OK, u(" dans copie photo!"));
    // Publishing still fails because "Photos" is a file. `nom` falls back to the name shown at
    // opening rather than keeping "rex.png".
    zone.publierALaSauvegarde(nom);
    EXPECT_EQ(nom, "ancienne.jpg");
}

TEST_F(PhotoFolder, AChosenFileWithAnUnsafeNameIsRefusedAndNothingChanges)
{
    testsupport::FileAnswers files;
    // The quote makes `refusNomPhoto` refuse this name.
    for (const char *name : {"re\"x.png"}) {
        const QString source = picture(name, {10, 10});
        files.next(source);
        kennel::photo::ZonePhoto zone;
        zone.afficher(u("ancienne.jpg"));
        // Answers the refusal message, matched by the word "guillemet".
        answers.answer(OK, u("guillemet"));
        EXPECT_FALSE(zone.choisir()) << name;
        // An empty origin means nothing is left for `publierALaSauvegarde` to publish at save
        // time.
        EXPECT_TRUE(zone.origine().isEmpty());
    }
    // A cancelled chooser changes nothing and says nothing.
    files.cancel();
    kennel::photo::ZonePhoto zone;
    zone.afficher(u("ancienne.jpg"));
    EXPECT_FALSE(zone.choisir());
    EXPECT_TRUE(zone.origine().isEmpty());
}

// --- Register entry and owner link: the rules ----------------------------------------

TEST(AnimalRegister, WhatASaveWritesBesidesTheAnimal)
{
    using kennel::registre::Lien;
    using kennel::registre::Travaux;
    // `request` and `presence` choose the first member of `Travaux`. It is true for an Insert with
    // "O" or "R" and a Change with "O", and false for "E", "N", View and Delete. The link follows
    // the producer: Insert with a producer adds one, a changed producer (3 to 4, or 3 to 0) moves
    // it, and an unchanged one is left alone.
    struct Case {
        int request;
        const char *presence;
        qint32 producer, producerAtOpening;
        Travaux expected;
    } cases[] = {
        {rt::request::Insert, "O", 3, 0, {true, Lien::Ajouter}},
        {rt::request::Insert, "R", 0, 0, {true, Lien::Aucun}},
        {rt::request::Insert, "E", 3, 0, {false, Lien::Ajouter}},
        {rt::request::Change, "O", 3, 3, {true, Lien::Aucun}},
        {rt::request::Change, "E", 4, 3, {false, Lien::Deplacer}},
        {rt::request::Change, "N", 0, 3, {false, Lien::Deplacer}},
        {rt::request::View, "O", 3, 0, {false, Lien::Aucun}},
        {rt::request::Delete, "O", 3, 0, {false, Lien::Aucun}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kennel::registre::travauxSauvegarde(c.request, u(c.presence), c.producer, c.producerAtOpening),
                  c.expected)
            << c.request << c.presence;
}

// --- Pedigree: the rules ---------------------------------------------------------------

TEST(AnimalPedigree, SlotsAndTypedNames)
{
    // Slots number the tree from 1: the father of slot n is 2n and the mother 2n+1, so slot 5 has
    // parents 10 and 11.
    EXPECT_EQ(kennel::pedigree::slotPere(5), 10);
    EXPECT_EQ(kennel::pedigree::slotMere(5), 11);
    // The generation is the index of the slot's highest bit: slot 31 (binary 11111) is generation
    // 4. Even slots are male and odd slots female.
    EXPECT_EQ(kennel::pedigree::generation(1), 0);
    EXPECT_EQ(kennel::pedigree::generation(3), 1);
    EXPECT_EQ(kennel::pedigree::generation(31), 4);
    EXPECT_EQ(kennel::pedigree::sexeDuSlot(30), "M");
    EXPECT_EQ(kennel::pedigree::sexeDuSlot(31), "F");

    // The first bar splits the text. The name loses its trailing blanks and the affix loses only
    // its trailing ones, so " du Val" keeps its leading blank. A bar in first place is not a
    // split, and later bars stay in the affix.
    struct Case {
        const char *typed, *nom, *affixe;
    } cases[] = {
        {"Rex | du Val", "Rex", " du Val"}, {"Rex|du Val  ", "Rex", "du Val"}, {"Rex", "Rex", ""},
        {"|Rex", "|Rex", ""},               {"a|b|c", "a", "b|c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kennel::pedigree::separerNomAffixe(u(c.typed)), (kennel::pedigree::NomAffixe{u(c.nom), u(c.affixe)}))
            << c.typed;
    const QString longName = QString(40, QLatin1Char('x'));
    // A name longer than 40 characters is cut to 40 before the bar is looked at.
    EXPECT_EQ(kennel::pedigree::separerNomAffixe(longName + "yy|z").nom, longName);
    // The photo candidate: cut to 32; a name reaching out of "Photos" gives none.
    EXPECT_EQ(kennel::photo::candidatPhoto(u("Rex"), u("du Val"), ".jpg"), "Rex du Val.jpg");
    // "aaa…a b.jpg" would be 30 + 2 + 4 = 36 characters; the candidate is cut to 32.
    EXPECT_EQ(kennel::photo::candidatPhoto(QString(30, 'a'), u("b"), ".jpg").size(), 32);
    EXPECT_TRUE(kennel::photo::candidatPhoto(u("../../etc/x"), u(""), ".jpg").isEmpty());
}

TEST(AnimalPedigree, TheTreeKeepsThirtyTwoBitIds)
{
    const rt::db::TableDecl &decl = common::REPRODUCTEURS();
    rt::db::Record animal(decl);
    animal.setInteger("ID", 70000);
    animal.setText("NOM", u("Perle"));
    // Ids above 16 bits test that the tree keeps full 32-bit ids.
    animal.setInteger("PEREID", 65537); // 1 in sixteen bits
    animal.setInteger("MEREID", -4);
    // The loader gives an ancestor's name and its parents' ids, or nothing when no animal has that
    // id.
    const auto tree = kennel::pedigree::chargerArbre(animal, [](qint32 id) -> std::optional<kennel::pedigree::Ancetre> {
        if (id == 65537)
            return kennel::pedigree::Ancetre{u("Rex"), 131073, 424242};
        return std::nullopt;
    });
    EXPECT_EQ(tree.ids[1], 70000);
    EXPECT_EQ(tree.ids[2], 65537);
    // A negative mother id is treated as no mother, so slot 3 stays 0.
    EXPECT_EQ(tree.ids[3], 0); // below 1: none
    EXPECT_EQ(tree.textes[2], "Rex");
    // Rex sits in slot 2, so his parents land in slots `slotPere(2)` = 4 and `slotMere(2)` = 5.
    EXPECT_EQ(tree.ids[4], 131073);
    EXPECT_EQ(tree.ids[5], 424242);
    EXPECT_EQ(tree.textes[4], kennel::pedigree::texteIntrouvable(131073)); // names no animal
    // Slot 4's id names no animal, so its own parents, slots 8 and 9, stay 0.
    EXPECT_EQ(tree.ids[8], 0);
}

// --- Stud-book transfer: the rules -----------------------------------------------------

TEST(StudBookTransfer, OnlyEmptyKennelValuesAreFilled)
{
    // `kennel` is the value before the transfer and `expected` the value after. The stud record
    // has one identification field, and `LIVRE` decides which kennel field it feeds: "SZ" prefixes
    // IDENT_PO, and "LOF" goes to LOF_NUM.
    struct Case {
        const char *field;   // kennel field
        const char *kennel;  // kennel value before
        const char *studLivre, *studValue;
        const char *expected; // kennel value after
    } cases[] = {
        {"COULEUR", "", "", "Noir et feu", "Noir et feu"},
        {"COULEUR", "Sable", "", "Noir et feu", "Sable"}, // never replaced
        {"POIL", "", "", "", ""},
        {"IDENT_PO", "", "SZ", "2301234", "SZ 2301234"},
        {"IDENT_PO", "", "", "2301234", "2301234"},
        {"IDENT_PO", "", "LOF", "123/45", ""},  // a LOF number goes to the LOF field
        {"LOF_NUM", "", "lof ", "123/45", "123/45"},
        {"LOF_NUM", "LOF 9", "LOF", "123/45", "LOF 9"},
        {"CHAMPLIBRE1", "", "", "ZW 98", "ZW 98"},
    };
    for (const Case &c : cases) {
        rt::db::Record btm(common::BASEWINSISCAT()), rep(common::REPRODUCTEURS());
        btm.setText("LIVRE", u(c.studLivre));
        // Both LOF_NUM and IDENT_PO cases read the stud book's IDENT_PO column.
        const QString studField = QString::fromLatin1(c.field) == "LOF_NUM" || QString::fromLatin1(c.field) == "IDENT_PO"
                                      ? QStringLiteral("IDENT_PO")
                                      : QString::fromLatin1(c.field);
        btm.setText(studField, u(c.studValue));
        rep.setText(QString::fromLatin1(c.field), u(c.kennel));
        // The book code is normalised before the transfer, so "lof " is treated as LOF.
        kennel::winsis::normaliserLivre(btm);
        kennel::winsis::transferer(btm, rep);
        EXPECT_EQ(rt::db::trimRight(rep.text(QString::fromLatin1(c.field))), u(c.expected)) << c.field << " " << c.studValue;
        // A second transfer changes nothing more.
        EXPECT_TRUE(kennel::winsis::transferer(btm, rep).isEmpty() ||
                    rt::db::trimRight(rep.text(QString::fromLatin1(c.field))) == u(c.expected));
    }

    rt::db::Record btm(common::BASEWINSISCAT()), rep(common::REPRODUCTEURS());
    btm.setInteger("DATENAISSANCE", 80000);
    btm.setInteger("PEREID", 12);
    btm.setText("SEXE", "M");
    rep.setText("SEXE", "F");
    rep.setText("NOM", "Rex");
    btm.setText("NOM", "REX");
    // DATENAISSANCE is filled because the kennel record has none. SEXE is left as "F" because a
    // value is already there.
    const QStringList filled = kennel::winsis::transferer(btm, rep);
    EXPECT_EQ(rep.integer("DATENAISSANCE"), 80000);
    EXPECT_EQ(rep.integer("PEREID"), 0); // the stud book's ids are never copied
    EXPECT_FALSE(filled.contains("SEXE"));
    // `differences` lists both NOM and SEXE. "Rex" against "REX" counts as a difference, so names
    // are compared with their case.
    EXPECT_EQ(kennel::winsis::differences(btm, rep), QStringList({"NOM", "SEXE"}));
}

// --- Through the form ------------------------------------------------------------------

class AnimalFormPieces : public ::testing::Test {
protected:
    // Form history and the animal form's module state are cleared so no earlier test's leftovers
    // reach this one. Third parties 3 and 4 are the producers typed below.
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
        kennel::clearAnimalFormState();
        animals = &use(common::REPRODUCTEURS());
        data.codes(common::RACES(), {"Beagle", "Berger allemand"})
            .codes(common::AFFIXES(), {"", "du Val"})
            .codes(common::COULEURS(), {"", "Noir"})
            .codes(common::POILS(), {"", "Court"})
            .freeLists();
        data.thirdParty({.id = 3, .nom = "Tiers 3"}).thirdParty({.id = 4, .nom = "Tiers 4"});
        contexts = std::make_unique<rt::Contexts>();
    }
    // The contexts go first, ending any running form. Then every table opened through the
    // fixture's set is closed.
    void TearDown() override
    {
        contexts.reset();
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }
    rt::db::Table &use(const rt::db::TableDecl &decl) { return data.table(decl); }
    // Reads an animal by its key. A return code of 0 from `get` means it was found, and its fields
    // are then in `animals`.
    bool readAnimal(int id)
    {
        animals->record().clear();
        animals->setInteger("ID", id);
        return animals->get("KEY_ID") == 0;
    }
    // Starts the animal form procedure in a new context with the given request. The caller's
    // buffer carries the record id to open.
    std::shared_ptr<formtest::Call> open(int request, int id = 0)
    {
        return formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs")); },
            request, formtest::callerBuffer(common::REPRODUCTEURS, id));
    }
    FicheReproducteur *form(const formtest::Call &call) { return formtest::window<FicheReproducteur>(*contexts, call); }
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }
    // Finds the control by object name. For a combo box the keystrokes go to its line edit; the
    // widget gets focus first so typing behaves as for a user.
    void type(QWidget *f, const char *name, const QString &text)
    {
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            w = combo->lineEdit();
        w->setFocus();
        formtest::typeText(w, text);
    }
    // `settle()` lets the events posted by the click run before the test checks anything.
    void click(QWidget *f, const char *name)
    {
        auto *b = f->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        formtest::settle();
    }
    qint64 count(const rt::db::TableDecl &decl) { return use(decl).records(); }

    // Members are built in this order, and `data` writes through `tables`, so `tables` must come
    // before it.
    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::db::Table *animals = nullptr;
    std::unique_ptr<rt::Contexts> contexts;
};

TEST_F(AnimalFormPieces, ANewPresentAnimalGetsOneEntryAndOneLinkOnlyWhenItsSaveSucceeds)
{
    // Another animal holds the identification the user types first: the
    // first save fails on the key.
    data.animal({.id = 1, .nom = "Autre", .sexe = "M", .race = "Beagle", .more = {{"IDENTIFICATION_NUM", "250DOUBLE"}}});

    int completions = 0;
    // Counts completion calls, checks the register row prefilled by the form, and fills one field
    // the form must keep.
    testsupport::ProcedureSubstitute complement(QStringLiteral("ComplementLivreES"), [&](rt::Context &ctx) -> rt::Task<> {
        ++completions;
        EXPECT_EQ(ctx.GLOBALREQUEST, rt::request::Select); // complete only: the form writes it
        rt::db::Table &les = ctx.local<rt::db::TableSet>()[common::LIVREES()];
        EXPECT_EQ(les.integer("IDCHIEN"), 2);
        EXPECT_EQ(les.text("FICHIERORIGINE"), "R");
        EXPECT_EQ(les.text("NOM").trimmed(), "Perle");
        EXPECT_EQ(les.integer("DATEENTREE"), rt::date::today());
        les.setText("QUALITEFOURNISSEUR", u("Elevage"));
        ctx.GLOBALRESPONSE = rt::response::Completed;
        co_return;
    });

    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    type(f, "RACE", "Beagle");
    type(f, "IDENTIFICATION_NUM", "250DOUBLE");
    type(f, "DATENAISSANCE", "01/02/2020");
    type(f, "PRODUCTEURID", "3");
    // Answers the duplicate-key message of the first save.
    answers.answer(OK, "REP:Key_IdentificationNum");
    click(f, "OK");
    // The failed save leaves the form open. Neither a register entry nor an owner link was
    // written.
    EXPECT_FALSE(call->done);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(count(common::LIVREES()), 0);
    EXPECT_EQ(count(common::REPROD_PROP()), 0);

    control<QLineEdit>(f, "IDENTIFICATION_NUM")->clear();
    // 25 characters are typed and the stored value below keeps the first 20.
    type(f, "IDENTIFICATION_NUM", "2501234567890123456789012"); // 25 characters
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(completions, 1); // asked once for the opening

    rt::db::Table &les = use(common::LIVREES());
    ASSERT_EQ(les.records(), 1);
    les.set(-1);
    ASSERT_EQ(les.next(), 0);
    // Only one entry exists, so the failed first save used up no id.
    EXPECT_EQ(les.integer("ID"), 1);
    EXPECT_EQ(les.integer("IDCHIEN"), 2);
    EXPECT_EQ(les.text("QUALITEFOURNISSEUR").trimmed(), "Elevage");
    EXPECT_EQ(les.text("IDENTIFICATION_NUM").trimmed(), "25012345678901234567");
    rt::db::Table &links = use(common::REPROD_PROP());
    ASSERT_EQ(links.records(), 1);
    links.set(-1);
    ASSERT_EQ(links.next(), 0);
    EXPECT_EQ(links.integer("IDCHIEN"), 2);
    EXPECT_EQ(links.integer("TIERSID"), 3);
    EXPECT_EQ(links.text("ACTUEL").trimmed(), ""); // a former owner
}

TEST_F(AnimalFormPieces, AChangedProducerMovesItsLinkAndAnOutsideAnimalHasNoEntry)
{
    // One link to producer 3 already exists for animal 5.
    data.animal({.id = 5, .nom = "Rex", .sexe = "M", .race = "Beagle", .producteur = 3})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 5}, {"TIERSID", 3}});
    rt::db::Table &links = use(common::REPROD_PROP());

    auto call = open(rt::request::Change, 5);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    control<QLineEdit>(f, "PRODUCTEURID")->clear();
    type(f, "PRODUCTEURID", "4");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // The link is moved rather than a second one added: still one row, now for third party 4.
    ASSERT_EQ(links.records(), 1);
    links.set(-1);
    ASSERT_EQ(links.next(), 0);
    EXPECT_EQ(links.integer("TIERSID"), 4);
    // No register entry is written for this animal on Change.
    EXPECT_EQ(count(common::LIVREES()), 0);
}

TEST_F(AnimalFormPieces, ThreeTypedAncestorsBecomeOutsideAnimalsLinkedAsSireDamAndGrandSire)
{
    data.animal({.id = 1, .nom = "Perle", .sexe = "F", .race = "Beagle"});
    ASSERT_TRUE(QDir(folder.path()).mkpath("Photos"));
    // An existing .gif under the name "Rex du Val" lets the created Rex take that photo.
    QFile gif(folder.file("Photos/Rex du Val.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.close();

    auto call = open(rt::request::Change, 1);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    f->selectTab(FicheReproducteur::Pedigree);
    formtest::settle();
    auto *box1 = control<QLineEdit>(f, "ASCENDANT_NAME_1");
    ASSERT_NE(box1, nullptr);
    // Slot 1 is the animal itself and cannot be typed.
    EXPECT_TRUE(box1->isReadOnly());
    EXPECT_EQ(box1->text().trimmed(), "Perle");
    // Slots 2 and 3 are sire and dam, 4 is the sire's sire, and 8 is the sire of slot 4.
    type(f, "ASCENDANT_NAME_2", "Rex|du Val");
    type(f, "ASCENDANT_NAME_3", "Bella | Elevage");
    type(f, "ASCENDANT_NAME_4", "Grand");
    // Slot 8 repeats slot 2's text. The second occurrence is matched to the animal already
    // created, and the message answered below says so.
    type(f, "ASCENDANT_NAME_8", "Rex|du Val"); // typed twice: one animal
    answers.answer(OK, u("a déjà été créé!"));
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(answers.shown().back().caption, u("Chien existant"));

    ASSERT_TRUE(readAnimal(1));
    const qint64 sire = animals->integer("PEREID"), dam = animals->integer("MEREID");
    // New animals take ids in slot order: Rex 2, Bella 3, Grand 4.
    EXPECT_EQ(sire, 2);
    EXPECT_EQ(dam, 3);
    ASSERT_TRUE(readAnimal(2));
    EXPECT_EQ(animals->text("NOM").trimmed(), "Rex");
    EXPECT_EQ(animals->text("AFFIXE").trimmed(), "du Val");
    EXPECT_EQ(animals->text("SEXE"), "M");
    // Created ancestors are marked "E", take the race of the form's animal, and take their sex
    // from their slot's parity.
    EXPECT_EQ(animals->text("PRESENTELEVAGE"), "E");
    EXPECT_EQ(animals->text("RACE").trimmed(), "Beagle");
    EXPECT_EQ(animals->text("PHOTO").trimmed(), "Rex du Val.gif");
    EXPECT_EQ(animals->integer("PEREID"), 4); // the grand-sire
    ASSERT_TRUE(readAnimal(3));
    EXPECT_EQ(animals->text("NOM").trimmed(), "Bella");
    EXPECT_EQ(animals->text("AFFIXE"), " Elevage"); // the blank after the bar stays
    EXPECT_EQ(animals->text("SEXE"), "F");
    ASSERT_TRUE(readAnimal(4));
    EXPECT_EQ(animals->text("NOM").trimmed(), "Grand");
    EXPECT_EQ(animals->integer("PEREID"), 2); // slot 8 took the existing Rex
    // Perle plus three created ancestors: the repeated name made no fourth.
    EXPECT_EQ(animals->records(), 4);
}

// --- The end clean-ups --------------------------------------------------------------

TEST_F(AnimalFormPieces, ACancelledInsertTakesItsRowsWithItAndARuleRefusalKeepsThemAll)
{
    const qint32 id = 9;
    // Every row here belongs to animal 9. One care row is a puppy's (origin "C"), and the
    // prescription refers to care 1.
    data.row(common::CHALEURS(), {{"ID", 1}, {"IDCHIEN", id}, {"DATEPROOESTRUS", 80000}})
        .row(common::PROGESTERONE(), {{"ID", 1}, {"IDCHIENNE", id}, {"IDCHALEUR", 1}})
        .row(common::ALIMENTATION(), {{"ID", 1}, {"IDCHIEN", id}, {"FICHIERORIGINE", "R"}})
        .care({.id = 1, .chien = id, .origine = "R"})
        .care({.id = 2, .chien = id, .origine = "C"}) // a puppy's
        .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", id}})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", id}, {"TIERSID", 3}})
        .row(common::MEDOCPRECRIPTION(), {{"IDSOIN", 1}, {"NOM", "Amoxicilline"}});

    // The care record has a prescription: its rule refuses, nothing goes.
    answers.answer(OK);
    // A return of 1 reports the refusal. Every table keeps its rows, so the clean-up is all or
    // nothing.
    EXPECT_EQ(kennel::pedigree::nettoyerInsertionAnnulee(tables, id), 1);
    EXPECT_EQ(answers.shown().back().caption, u("Erreur intégrité référentielle"));
    for (auto *d : {&common::CHALEURS, &common::PROGESTERONE, &common::ALIMENTATION, &common::EXPOSITIONS,
                    &common::REPROD_PROP})
        EXPECT_EQ(count((*d)()), 1) << (*d)().label().toStdString();
    EXPECT_EQ(count(common::SOINS()), 2);

    rt::db::Table &presc = use(common::MEDOCPRECRIPTION());
    presc.set(-1);
    ASSERT_EQ(presc.next(), 0);
    ASSERT_EQ(presc.deleteRecord(), 0);
    // With the prescription gone the clean-up succeeds and removes the animal's rows.
    EXPECT_EQ(kennel::pedigree::nettoyerInsertionAnnulee(tables, id), 0);
    for (auto *d : {&common::CHALEURS, &common::PROGESTERONE, &common::ALIMENTATION, &common::EXPOSITIONS,
                    &common::REPROD_PROP})
        EXPECT_EQ(count((*d)()), 0) << (*d)().label().toStdString();
    rt::db::Table &soins = use(common::SOINS());
    ASSERT_EQ(soins.records(), 1);
    soins.set(-1);
    ASSERT_EQ(soins.next(), 0);
    // Only the puppy's care survives, because the clean-up matches origin "R" as well as the id.
    EXPECT_EQ(soins.text("FICHIERORIGINE"), "C");
}

TEST_F(AnimalFormPieces, ADeletedSireIsClearedFromEachDescendantWithOneMessageEach)
{
    data.animal({.id = 1, .nom = "Rex", .sexe = "M", .race = "Beagle"});
    // Rex's record is copied now, before the descendants are added.
    const rt::db::Record rex = animals->record();
    for (int id : {2, 3, 4})
        data.animal({.id = id, .nom = QStringLiteral("Petit %1").arg(id), .sexe = "F", .pere = 1, .race = "Beagle"});
    answers.answer(OK, u("La suppression de la fiche de Rex"));
    // One message per descendant, three in all. The fragment keeps the double blank of the message
    // text.
    for (int i = 0; i < 3; ++i)
        answers.answer(OK, u("Modification de la fiche de  Petit"));
    // Returns 0 on success; the check below confirms each child's sire id is now 0.
    EXPECT_EQ(kennel::pedigree::detacherDescendants(tables, rex), 0);
    for (int id : {2, 3, 4}) {
        ASSERT_TRUE(readAnimal(id));
        EXPECT_EQ(animals->integer("PEREID"), 0);
    }
}

// --- The stud-book transfer window ---------------------------------------------------

// The animal form's side of the call: its buffer, the call, the buffer after.
rt::Task<> callTransfer(rt::Context &ctx, std::shared_ptr<bool> done,
                        std::shared_ptr<std::optional<rt::db::Record>> buffer)
{
    // Fills the context's own REPRODUCTEURS buffer as the animal form would, then calls the
    // transfer procedure on it.
    rt::db::Table &rep = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
    EXPECT_EQ(rep.open(), 0);
    rep.record().clear();
    rep.setText("NOM", "Rex");
    rep.setText("AFFIXE", "vom Haus");
    rep.setText("SEXE", "M");
    rep.setText("COULEUR", "Sable");
    // Once the procedure returns, the buffer is copied out and `done` is set. The shared pointers
    // let the test read both after the coroutine has ended.
    co_await common::callProcedure(ctx, QStringLiteral("TRANSFERTDONNEESWINSIS_CAT"));
    *buffer = rep.record();
    *done = true;
}

TEST_F(AnimalFormPieces, TheTransferFindsTheRowWithoutRegardToCaseWarnsAndFillsOnlyTheEmptyValues)
{
    // The stud-book row is in capitals while the kennel buffer is not, yet the window finds this
    // row.
    data.row(common::BASEWINSISCAT(), {{"ID", 1},
                                       {"NOM", "REX"},
                                       {"AFFIXE", "VOM HAUS"},
                                       {"SEXE", "M"},
                                       {"COULEUR", "Noir et feu"},
                                       {"POIL", "Court"},
                                       {"LIVRE", "SZ"},
                                       {"IDENT_PO", "2301234"}});

    auto done = std::make_shared<bool>(false);
    auto buffer = std::make_shared<std::optional<rt::db::Record>>();
    // A context number of 0 would mean the procedure did not start.
    const int number = contexts->start([done, buffer](rt::Context &ctx) { return callTransfer(ctx, done, buffer); },
                                       QStringLiteral("transfert"));
    ASSERT_NE(number, 0);
    kennel::winsis::FenetreTransfert *w = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        w = formtest::window<kennel::winsis::FenetreTransfert>(*contexts, {number});
        return w && w->isVisible();
    }));
    EXPECT_EQ(w->windowTitle(), "Import WinSiS-CAT");
    testsupport::expectNothingClipped(w);
    // Case differences in NOM and AFFIXE raise the warning.
    EXPECT_EQ(w->ligneMessage()->text(), u("ATTENTION: Il ne semble pas que ce soit le même animal!"));
    // Fields that differ are shown on red and equal fields are not.
    EXPECT_EQ(w->caseElevage("NOM")->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_NE(w->caseElevage("SEXE")->palette().color(QPalette::Base), QColor(Qt::red));
    click(w, "BUTTONTRANSFERT");
    // COULEUR keeps "Sable". POIL and IDENT_PO were empty and are filled, and a filled field turns
    // dark green.
    EXPECT_EQ(w->caseElevage("COULEUR")->text(), "Sable");
    EXPECT_EQ(w->caseElevage("POIL")->text(), "Court");
    EXPECT_EQ(w->caseElevage("IDENT_PO")->text(), "SZ 2301234");
    EXPECT_EQ(w->caseElevage("POIL")->palette().color(QPalette::Base), QColor(Qt::darkGreen));
    // Typed as in the animal's form: the French top row gives the date's
    // and the identity number's digits, a name keeps the row's letters.
    for (const auto &[champ, attendu] : {std::pair{"DATENAISSANCE", "0102"}, std::pair{"LOF_NUM", "0102"},
                                         std::pair{"COULEUR", "à&àé"}}) {
        // Each field is cleared, typed into, checked, and then given back its text so the buffer
        // checked at the end is unchanged.
        QLineEdit *saisie = w->caseElevage(champ);
        const QString avant = saisie->text();
        saisie->clear();
        saisie->setFocus();
        testsupport::typeOnFrenchKeyboard(saisie, QString::fromUtf8("à&àé"));
        EXPECT_EQ(saisie->text(), QString::fromUtf8(attendu)) << champ;
        saisie->setText(avant);
    }
    // Closing reminds the user to save the record; the form's buffer carries the transfer back.
    answers.answer(OK, u("Pensez à valider l'enregistrement"));
    click(w, "CLOSE");
    ASSERT_TRUE(testsupport::waitUntil([&] { return *done; }));
    ASSERT_TRUE(buffer->has_value());
    EXPECT_EQ((*buffer)->text("POIL").trimmed(), "Court");
    EXPECT_EQ((*buffer)->text("COULEUR").trimmed(), "Sable");
    // The kennel's "Rex" is kept even though the stud book has "REX".
    EXPECT_EQ((*buffer)->text("NOM").trimmed(), "Rex"); // a value already there stays
    EXPECT_EQ((*buffer)->text("IDENT_PO").trimmed(), "SZ 2301234");
}

} // namespace
