// The web-site settings window: the picture dialog, the folder dialog, what
// OK writes (only what changed here) and what it refuses.
#include "kennel/website/configurations_sites.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/file_answers.h"
#include "tests/support/keys.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace kennel::site;

namespace {

// Fixture for the web-site settings window, built on SiteFolder. Its folder, setSetting,
// settingText and demarrer helpers let each test seed settings in a scratch folder, open the
// window there, and read back what OK stored.
struct Reglages : testsupport::SiteFolder {
    // Opens the window under the name "ConfigurationsSites" inside the given contexts. The tests
    // read contexts.count() as the number of windows still open, so one Contexts can host several
    // openings in a row once fini has seen the previous one close.
    FenetreConfigurationSites *ouvrir(rt::Contexts &contexts)
    {
        return demarrer<FenetreConfigurationSites>(contexts, "ConfigurationsSites");
    }
    // The picture dialog answered with path.
    static void choisirImage(FenetreConfigurationSites *f, const QString &path)
    {
        // Queues path as the answer to the next file dialog, so the click below gets that path
        // instead of showing a real dialog.
        testsupport::FileAnswers files;
        files.next(path);
        f->boutonImage()->click();
    }
    // Waits up to 5000 ms for every window in contexts to close, and returns false on timeout.
    // Callers wrap it in ASSERT_TRUE so that a window left open stops the test before later
    // checks.
    bool fini(rt::Contexts &contexts) { return QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000); }
    // Writes a file under Photos whose content is its own name, so "rex.jpg" holds the seven bytes
    // "rex.jpg". Reading a copy back then shows which file it came from.
    QString image(const QString &nom)
    {
        const QString chemin = folder.file("Photos/" + nom);
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(nom.toUtf8());
        return chemin;
    }
};

} // namespace

// Seeded settings must appear in their fields. FLAG_ACCEPTATION is changed behind the open window,
// so OK must store only the three fields edited here and leave that outside change in place.
TEST_F(Reglages, ShowsTheSettingsAndOkWritesOnlyWhatChangedHere)
{
    setSetting("ZMX:BASE_MDP_LOCAL", QStringLiteral("mdp"));
    setSetting("ZMX:THEMEDEFAUT", QStringLiteral("Doridiro"));
    setSetting("ZMX:DOSSIERSITEWEB", QStringLiteral("/srv/www/elevage"));
    rt::Contexts contexts;
    FenetreConfigurationSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Création des paramètres ftp et web"));
    // The three password fields hide their text, yet the stored local password is still loaded
    // into its field, as the next check shows.
    for (const char *mdp : {"BASE_MDP_LOCAL", "BASE_MDP_DISTANT", "FTP_MDP"})
        EXPECT_EQ(f->champ(mdp)->echoMode(), QLineEdit::Password) << mdp;
    EXPECT_EQ(f->champ("BASE_MDP_LOCAL")->text(), "mdp");
    EXPECT_EQ(f->theme()->currentText(), "Doridiro");
    EXPECT_EQ(f->dossier()->text(), "/srv/www/elevage");
    // Simply opening the window is expected to leave an index.html in the site folder.
    EXPECT_TRUE(QFile::exists(folder.file("index.html")));
    // Collects every label's text. The FTP host caption must be among them, and no caption may
    // show a doubled apostrophe.
    QStringList invites;
    for (const QLabel *l : f->findChildren<QLabel *>())
        invites << l->text();
    EXPECT_TRUE(invites.contains(QStringLiteral("Nom de l'hôte FTP :"))) << invites.join('|').toStdString();
    EXPECT_TRUE(invites.filter(QStringLiteral("''")).isEmpty()) << invites.join('|').toStdString();

    // Another connection changes a setting meanwhile: OK keeps it.
    setSetting("ZMX:FLAG_ACCEPTATION", QStringLiteral("O"));
    // Three edits of three kinds: a line, a memo, and the theme combo.
    f->champ("TITREACCUEIL")->setText(QStringLiteral("Bienvenue"));
    f->texteAccueil()->setPlainText(QStringLiteral("Un\nDeux"));
    f->theme()->setCurrentText(QStringLiteral("Défaut"));
    f->boutonOk()->click();
    ASSERT_TRUE(fini(contexts));
    EXPECT_EQ(settingText("ZMX:FLAG_ACCEPTATION"), "O");
    EXPECT_EQ(settingText("ZMX:TITREACCUEIL"), "Bienvenue");
    // The list's "Défaut" is stored under the name "Nature". After reopening, the combo shows
    // "Nature" back.
    EXPECT_EQ(settingText("ZMX:THEMEDEFAUT"), "Nature") << "\"Défaut\" is stored as \"Nature\"";
    // The memo's "\n" is stored as "\r\n", so "Un\nDeux" reads back as "Un\r\nDeux".
    EXPECT_EQ(readSettings().memo("TEXTEACCUEIL"), "Un\r\nDeux");
    EXPECT_EQ(settingText("ZMX:BASE_MDP_LOCAL"), "mdp");

    // fini brought the count back to 0, so this opening is the only window in contexts.
    f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->theme()->currentText(), "Nature");
    f->boutonAnnuler()->click();
    ASSERT_TRUE(fini(contexts));
}

// A theme typed whole in other letters is the listed one, left by Tab or
// with OK pressed straight away: the site finds its folder by that name on
// a host whose file names tell the letters apart. A beginning or a name
// the list lacks stays as typed.
TEST_F(Reglages, AThemeTypedInOtherLettersIsStoredInTheListsSpelling)
{
    // tape is typed into the combo, tab is the line's text after Tab (or null when OK is clicked
    // with the line still focused), and garde is the expected THEMEDEFAUT. For example, "défaut"
    // shows "Défaut" and is stored as "Nature", while "Dori" is only a beginning and stays "Dori".
    const struct Cas {
        const char *tape;
        const char *tab; // what the line shows once left by Tab; null: OK pressed straight away
        const char *garde;
    } cas[] = {
        {"doridiro", "Doridiro", "Doridiro"}, {"DORIDIRO", nullptr, "Doridiro"}, {"défaut", "Défaut", "Nature"},
        {"DÉFAUT", nullptr, "Nature"},        {"Dori", "Dori", "Dori"},          {"Océan", nullptr, "Océan"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.tape);
        rt::Contexts contexts;
        FenetreConfigurationSites *f = ouvrir(contexts);
        ASSERT_NE(f, nullptr);
        // Empties the combo's line as a user would, with select-all then Backspace, so the typing
        // below replaces the current theme rather than adding to it.
        QLineEdit *ligne = f->theme()->lineEdit();
        ligne->setFocus();
        ligne->selectAll();
        QTest::keyClick(ligne, Qt::Key_Backspace);
        testsupport::typeAtKeyboard(ligne, QString::fromUtf8(c.tape));
        if (c.tab) {
            // Tab goes to whatever widget holds the keyboard for the line. The line must lose
            // focus and already show the list's spelling before OK.
            QTest::keyClick(testsupport::keyboardHolder(ligne), Qt::Key_Tab);
            EXPECT_FALSE(ligne->hasFocus());
            EXPECT_EQ(ligne->text().toStdString(), c.tab);
        }
        // When tab is null, this OK is the first thing to leave the line, so OK itself has to
        // settle the spelling.
        f->boutonOk()->click();
        ASSERT_TRUE(fini(contexts));
        EXPECT_EQ(settingText("ZMX:THEMEDEFAUT").toStdString(), c.garde);
    }
}

TEST_F(Reglages, APictureChosenTwiceStartsFromTheFirstAndOkCopiesTheSecond)
{
    const QString premiere = image("ondine.jpg");
    const QString seconde = image("rex.jpg");
    rt::Contexts contexts;
    FenetreConfigurationSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    {
        // Two answers are queued, one for each of the two clicks, each with the caption text given
        // alongside it.
        testsupport::FileAnswers files;
        files.next(premiere, "Choose a File").next(seconde, "Choose a File");
        f->boutonImage()->click();
        f->boutonImage()->click();
        // The first dialog starts in Photos and the second at the picture picked the first time.
        // That is how a second choice starts from the first.
        ASSERT_EQ(files.asked().size(), 2u);
        EXPECT_EQ(files.asked()[0].path, folder.file("Photos"));
        EXPECT_EQ(files.asked()[1].path, premiere);
        // The filter must begin with the JPG file-type label, and the dialog must be of the Open
        // kind.
        EXPECT_TRUE(files.asked()[0].filter.startsWith("Fichiers JPG")) << files.asked()[0].filter.toStdString();
        // An existing picture is opened, never proposed for overwriting.
        EXPECT_EQ(files.asked()[0].kind, rt::files::Kind::Open);
    }
    // OK copies only the last choice. rex.jpg lands both in Images and in the template's images
    // folder, ondine.jpg is never copied, and the setting keeps just the file name, not the path.
    f->boutonOk()->click();
    ASSERT_TRUE(fini(contexts));
    EXPECT_EQ(settingText("ZMX:PHOTOACCUEIL"), "rex.jpg");
    EXPECT_TRUE(QFile::exists(folder.file("Images/rex.jpg")));
    EXPECT_TRUE(QFile::exists(folder.file("Maquette_SiteWeb/images/rex.jpg"))) << "the template's one spelling";
    EXPECT_FALSE(QFile::exists(folder.file("Images/ondine.jpg")));

    // Chosen again from where it now is, and OK again: left alone.
    f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    // Choosing the copy already in Images: after OK its content still reads "rex.jpg", so nothing
    // was written over it.
    choisirImage(f, folder.file("Images/rex.jpg"));
    f->boutonOk()->click();
    ASSERT_TRUE(fini(contexts));
    QFile copie(folder.file("Images/rex.jpg"));
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), "rex.jpg");
}

// For each field, a value containing "→" is refused at OK with a message naming the field's
// caption. The window stays open and the setting stays empty.
TEST_F(Reglages, ACharacterTheSettingsCannotHoldIsToldWithTheFieldsCaption)
{
    const std::pair<const char *, const char *> cas[] = {{"TITREACCUEIL", "Titre de la page d'accueil"},
                                                         {"FTP_HOTE", "Nom de l'hôte FTP"},
                                                         {"GEOLOCALISATION", "Géolocalisation (Google Map)"}};
    for (const auto &[champ, intitule] : cas) {
        rt::Contexts contexts;
        FenetreConfigurationSites *f = ouvrir(contexts);
        ASSERT_NE(f, nullptr);
        // champ gives null for GEOLOCALISATION, which is not a line edit, so the memo is looked up
        // by its object name instead.
        if (QLineEdit *e = f->champ(champ))
            e->setText(QStringLiteral("Val → Or"));
        else
            f->findChild<QPlainTextEdit *>(champ)->setPlainText(QStringLiteral("Val → Or"));
        {
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, QStringLiteral("Caractère non admis dans le champ « %1 » : « → ».")
                                            .arg(QString::fromUtf8(intitule)));
            f->boutonOk()->click();
            // Exactly one message is expected, and it must not show the "ZMX:" setting key.
            ASSERT_EQ(answers.shown().size(), 1u) << champ;
            EXPECT_FALSE(answers.shown()[0].text.contains("ZMX:")) << answers.shown()[0].text.toStdString();
        }
        EXPECT_EQ(contexts.count(), 1) << "the window stays open";
        EXPECT_EQ(settingText(QStringLiteral("ZMX:") + champ), "");
        f->boutonAnnuler()->click();
        ASSERT_TRUE(fini(contexts));
    }
}

// A memo refuses a letter the settings cannot hold as it is left, by Tab
// or by a click into another field, naming its label; the typing stays and
// the focus comes back, as in every form.
TEST_F(Reglages, AMemoIsJudgedAsItIsLeft)
{
    // Each memo with its caption. Both are checked in one window, one after the other.
    const std::pair<const char *, const char *> cas[] = {{"GEOLOCALISATION", "Géolocalisation (Google Map)"},
                                                         {"TEXTEACCUEIL", "Texte de la page d'accueil"}};
    rt::Contexts contexts;
    FenetreConfigurationSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    // Focus moves only inside the active window, so f is made active before setFocus and the Tab
    // below.
    QApplication::setActiveWindow(f);
    for (const auto &[champ, intitule] : cas) {
        SCOPED_TRACE(champ);
        auto *memo = f->findChild<QPlainTextEdit *>(champ);
        ASSERT_NE(memo, nullptr);
        memo->clear();
        memo->setFocus(Qt::MouseFocusReason);
        testsupport::commitComposed(QString::fromUtf8("Bien ẑ"));
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("%1 : le caractère « ẑ » ne peut pas être enregistré.")
                                        .arg(QString::fromUtf8(intitule)));
        // Tab is sent as a full key event carrying its text. Leaving the memo this way is what
        // triggers the check.
        testsupport::typeKey(memo, {Qt::Key_Tab, Qt::NoModifier, 23, QStringLiteral("\t")});
        // Within 2 s there must be one message, focus back in the memo, and the refused text still
        // there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == memo; }, 2000)) << "the focus back";
        EXPECT_EQ(memo->toPlainText().toStdString(), "Bien ẑ");
        // The memo is emptied so its refused letter does not stay behind when the next memo is
        // left or Annuler is clicked.
        memo->clear();
    }
    f->boutonAnnuler()->click();
    ASSERT_TRUE(fini(contexts));
}

TEST_F(Reglages, AnnulerCopiesNothingAndWritesNothing)
{
    const QString photo = image("ondine.jpg");
    setSetting("ZMX:PHOTOACCUEIL", QStringLiteral("avant.jpg"));
    rt::Contexts contexts;
    FenetreConfigurationSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    // The chosen picture is only remembered until OK. Annuler copies nothing into Images and
    // leaves PHOTOACCUEIL at "avant.jpg" and the title empty.
    choisirImage(f, photo);
    f->champ("TITREACCUEIL")->setText("Perdu");
    f->boutonAnnuler()->click();
    ASSERT_TRUE(fini(contexts));
    EXPECT_FALSE(QFile::exists(folder.file("Images/ondine.jpg")));
    EXPECT_EQ(settingText("ZMX:PHOTOACCUEIL"), "avant.jpg");
    EXPECT_EQ(settingText("ZMX:TITREACCUEIL"), "");
}

TEST_F(Reglages, ATypedPictureMustBeAPlainFileName)
{
    rt::Contexts contexts;
    FenetreConfigurationSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    // Rejected names: a parent step, a subfolder, a drive path with a backslash, and ".." alone.
    // Each OK shows the message and the window stays visible.
    for (const char *mauvais : {"../x.jpg", "a/b.jpg", "C:\\x.jpg", ".."}) {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("simple nom de fichier"));
        f->champ("PHOTOACCUEIL")->setText(QLatin1String(mauvais));
        f->boutonOk()->click();
        EXPECT_TRUE(f->isVisible()) << mauvais;
    }
    EXPECT_EQ(settingText("ZMX:PHOTOACCUEIL"), "");
    // A bare name passes and is stored as typed. No file was chosen, so nothing is copied.
    f->champ("PHOTOACCUEIL")->setText("chien.jpg");
    f->boutonOk()->click();
    ASSERT_TRUE(fini(contexts));
    EXPECT_EQ(settingText("ZMX:PHOTOACCUEIL"), "chien.jpg") << "a typed name is stored, nothing copied";
}

TEST_F(Reglages, TheFolderIsChosenNeverTypedAndSomeFoldersAreRefused)
{
    const QString site = folder.file("www");
    QDir().mkpath(site);
    rt::Contexts contexts;
    FenetreConfigurationSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    {
        testsupport::FileAnswers files;
        files.next(site, QStringLiteral("Choisissez un répertoire!"));
        f->boutonDossier()->click();
        EXPECT_EQ(f->dossier()->text(), site);
        files.cancel();
        f->boutonDossier()->click();
        EXPECT_EQ(f->dossier()->text(), site) << "a cancelled dialog keeps the folder";
    }
    // Refused folders: the root, the home folder, the scratch folder itself, and the template and
    // its admin subfolder. Each one picked brings the message and keeps "www" in the line.
    const QString refuses[] = {QStringLiteral("/"), QDir::homePath(), folder.path(),
                               folder.file("Maquette_SiteWeb"), folder.file("Maquette_SiteWeb/admin")};
    for (const QString &d : refuses) {
        testsupport::FileAnswers files;
        testsupport::MessageAnswers answers;
        files.next(d);
        answers.answer(rt::msg::Ok, QStringLiteral("ne peut pas recevoir le site local"));
        f->boutonDossier()->click();
        EXPECT_EQ(f->dossier()->text(), site) << d.toStdString();
    }
    f->boutonOk()->click();
    ASSERT_TRUE(fini(contexts));
    EXPECT_EQ(settingText("ZMX:DOSSIERSITEWEB"), site);
}

// The picture is deleted between the choice and OK, so the copy fails. The failure blocks every
// write, including the title typed afterwards.
TEST_F(Reglages, AFailedCopyIsToldWritesNothingAndTheWindowStays)
{
    const QString photo = image("ondine.jpg");
    rt::Contexts contexts;
    FenetreConfigurationSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    choisirImage(f, photo);
    ASSERT_TRUE(QFile::remove(photo)); // gone before OK
    f->champ("TITREACCUEIL")->setText("Bienvenue");
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("Rien n'est enregistré"));
        f->boutonOk()->click();
    }
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(settingText("ZMX:TITREACCUEIL"), "");
    EXPECT_EQ(settingText("ZMX:PHOTOACCUEIL"), "");
    f->boutonAnnuler()->click();
    ASSERT_TRUE(fini(contexts));
}

// The first pass runs with no config.inc.php, and opening the window must create it empty. The
// second pass writes content first, and opening must leave that content unchanged. The passes run
// in this order.
TEST_F(Reglages, OpeningCreatesAMissingConfigIncEmptyAndLeavesAPresentOneAlone)
{
    const QString config = folder.file("Maquette_SiteWeb/admin/config.inc.php");
    ASSERT_TRUE(QDir().mkpath(folder.file("Maquette_SiteWeb/admin")));
    for (const QByteArray &avant : {QByteArray(), QByteArray("<?php $a = 1; ?>")}) {
        if (!avant.isEmpty()) {
            QFile f(config);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(avant);
        }
        rt::Contexts contexts;
        FenetreConfigurationSites *f = ouvrir(contexts);
        ASSERT_NE(f, nullptr);
        QFile lu(config);
        ASSERT_TRUE(lu.open(QIODevice::ReadOnly)) << avant.toStdString();
        EXPECT_EQ(lu.readAll(), avant);
        f->boutonAnnuler()->click();
        ASSERT_TRUE(fini(contexts));
    }
}
