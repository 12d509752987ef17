// The site's data script: the rules of its rows, and the chain that writes
// it, over empty and filled tables, cancelled and refused.
#include "common/tables/declarations.h"
#include "kennel/website/script_donnees.h"
#include "kennel/website/valeurs_site.h"
#include "runtime/progress.h"
#include "runtime/storage/record.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/damaged_container.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QPushButton>
#include <sys/fsuid.h>
#include <unistd.h>

using namespace kennel::site;

namespace {

// A fixed day keeps every date rule below repeatable: the five result years in the fixed menu
// count down from 2026, and a puppy's publication is judged against this day.
const std::int32_t kAujourdhui = rt::date::fromYmd(2026, 12, 13);

// Builds the seven values of one elev_menu row: the id, the label written three times, the page,
// the parent row's id and the item id. The item id is 0 for breed rows and the animal's id for an
// animal's own row.
QStringList menu(std::int64_t id, const QString &libelle, const char *page, std::int64_t parent, std::int64_t item)
{
    return {QString::number(id), libelle, libelle, libelle, QLatin1String(page), QString::number(parent),
            QString::number(item)};
}

} // namespace

// Presence decides first: N puts any sex, even blank or unknown, under branch 5. F with O, R or X
// gives 0. M with O or R gives 1, and M with X gives 2. E, I, and a blank or unknown sex with any
// other presence give no branch.
TEST(ScriptDonnees, TheMenuBranchOfAnAnimalComesFromItsPresenceAndSex)
{
    const struct {
        const char *sexe, *presence;
        int branche; // 0 females .. 5 memories, -1 none
    } cases[] = {
        {"F", "O", 0}, {"F", "R", 0}, {"F", "X", 0}, {"M", "O", 1}, {"M", "R", 1}, {"M", "X", 2},
        {"M", "N", 5}, {"F", "N", 5}, {"", "N", 5},  {"?", "N", 5}, {"M", "E", -1}, {"F", "I", -1},
        {"", "O", -1}, {"?", "X", -1}, {"", "", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ArbreMenu::branche(QLatin1String(c.sexe), QLatin1String(c.presence)), c.branche)
            << c.sexe << "/" << c.presence;
}

// One ArbreMenu keeps its row-id counter and its known breeds across calls. Ids start at 18, right
// after the 17 fixed rows. A new breed gets six rows, one per page, and the row for page i hangs
// under fixed row 3 + i. For example, males.php hangs under id 4, which menuFixe gives as "Nos
// mâles".
TEST(ScriptDonnees, SpellingsOfOneBreedShareOneBranch)
{
    ArbreMenu arbre;
    auto rows = arbre.lignes({.id = 7, .nom = QStringLiteral("Ondine  "), .race = QStringLiteral("Berger"), .sexe = "F", .presence = "O"});
    // Six breed rows, plus the animal's own row.
    ASSERT_EQ(rows.size(), 7u);
    const char *pages[6] = {"femelles.php", "males.php", "etalons.php", "chiots.php", "portees.php", "souvenirs.php"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rows[size_t(i)], menu(18 + i, QStringLiteral("Berger"), pages[i], 3 + i, 0));
    // The animal's name is trimmed. A female is branch 0, so her row hangs under the breed's first
    // row, id 18.
    EXPECT_EQ(rows[6], menu(24, QStringLiteral("Ondine"), "fiches.php", 18, 7));

    // "  berger " matches Berger once trimmed and compared without case, so no new breed rows
    // appear. M with X is branch 2, so the parent is 18 + 2 = 20, and the next id is 25.
    rows = arbre.lignes({.id = 8, .nom = QStringLiteral("Rex"), .race = QStringLiteral("  berger "), .sexe = "M", .presence = "X"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], menu(25, QStringLiteral("Rex"), "fiches.php", 20, 8));

    // Beagle is new, so it takes ids 26 to 31. Presence E has no branch, so the animal itself gets
    // no row.
    rows = arbre.lignes({.id = 9, .nom = QStringLiteral("Loin"), .race = QStringLiteral("Beagle"), .sexe = "M", .presence = "E"});
    ASSERT_EQ(rows.size(), 6u) << "an outside animal: its breed's rows, no row of its own";
    EXPECT_EQ(rows[0], menu(26, QStringLiteral("Beagle"), "femelles.php", 3, 0));

    // N is branch 5 of Berger, so the parent is 18 + 5 = 23. The counter resumes after Beagle's
    // rows, at 32.
    rows = arbre.lignes({.id = 10, .nom = QStringLiteral("Vieux"), .race = QStringLiteral("BERGER"), .sexe = "M", .presence = "N"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], menu(32, QStringLiteral("Vieux"), "fiches.php", 23, 10));
}

// The header is 25 lines. After the opening tag come four 32-character banner lines and a guard
// that returns unless $db is a mysqli. Then come blocks that empty each table, and the fixed-rows
// banner, framed by two identical dashed lines.
TEST(ScriptDonnees, HeaderAndFixedRowsWithTheYearsOfTheGivenDay)
{
    const QStringList h = entete();
    ASSERT_EQ(h.size(), 25);
    EXPECT_EQ(h[0], "<?php");
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(h[i].size(), 32) << h[i].toStdString();
        EXPECT_TRUE(h[i].startsWith("//") && h[i].endsWith('*')) << h[i].toStdString();
    }
    EXPECT_EQ(h[5], QStringLiteral("if (!isset($db) || !($db instanceof mysqli)) { return; } "
                                   "// rien hors de la page d'installation"));
    EXPECT_EQ(h[6], QStringLiteral("// ") + QString(56, u'-'));
    EXPECT_EQ(h[7], QStringLiteral("// On vide la table \"elev_menu\" existante"));
    EXPECT_EQ(h[9], QStringLiteral("mysqli_query($db,\"DELETE FROM `elev_menu`\");"));
    EXPECT_EQ(h[11], QStringLiteral("// On vide la table \\\"elev_reproducteurs\\\" existante"));
    EXPECT_EQ(h[21], QStringLiteral("mysqli_query($db,\"DELETE FROM `elev_chiots`\");"));
    EXPECT_EQ(h[22], QStringLiteral("//") + QString(58, u'-'));
    EXPECT_EQ(h[23], QStringLiteral("// On insere les lignes \"fixes\" dans la table \"elev_menu\""));
    EXPECT_EQ(h[24], h[22]);

    // Seventeen fixed rows with ids 1 to 17. The last five are the result years, from the given
    // day's year down: 2026 to 2022 as ids 13 to 17, all under row 9.
    const QStringList f = menuFixe(kAujourdhui);
    ASSERT_EQ(f.size(), 17);
    EXPECT_EQ(f[0], appelLigne("elev_menu", menu(1, "Accueil", "accueil.php", 0, 0)));
    EXPECT_EQ(f[3], appelLigne("elev_menu", menu(4, QStringLiteral("Nos mâles"), "males.php", 1, 0)));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f[12 + i], appelLigne("elev_menu", menu(13 + i, QString::number(2026 - i), "resultats.php", 9, 0)));
    // The year comes from the day that is passed in, not from the clock.
    EXPECT_EQ(menuFixe(rt::date::fromYmd(2031, 1, 1))[12], appelLigne("elev_menu", menu(13, "2031", "resultats.php", 9, 0)));
}

// A puppy is published if it has no birth date or is born on or before the day. An exit cause of
// exactly "D" hides it. Lowercase "d" and other causes do not, so the comparison is
// case-sensitive. Any exit cause with no photo writes puppy_vendu.jpg in place of the photo, and
// an existing photo is kept.
TEST(ScriptDonnees, PuppiesPublishedAndTheirPhotos)
{
    const struct {
        std::int32_t naissance;
        const char *cause;
        std::int32_t sortie;
        const char *photo;
        bool publie;
        const char *photoEcrite;
    } cases[] = {
        {kAujourdhui + 1, "", 0, "", false, ""},
        {kAujourdhui, "", 0, "", true, ""},
        {0, "", 0, "", true, ""},
        {kAujourdhui - 90, "D", kAujourdhui - 2, "", false, "puppy_vendu.jpg"},
        {kAujourdhui - 90, "d", kAujourdhui - 2, "", true, "puppy_vendu.jpg"},
        {kAujourdhui - 90, "Vendu", kAujourdhui - 2, "", true, "puppy_vendu.jpg"},
        {kAujourdhui - 90, "Vendu", kAujourdhui - 2, "bebe.jpg", true, "bebe.jpg"},
        {kAujourdhui - 30, "", 0, "", true, ""},
    };
    // Each case starts from a fresh record, so no field leaks from the previous case.
    for (const auto &c : cases) {
        rt::db::Record r(common::CHIOTS());
        r.setInteger("DATENAISSANCE", c.naissance);
        r.setText("CAUSESORTIE", QLatin1String(c.cause));
        r.setInteger("DATESORTIE", c.sortie);
        r.setText("PHOTO", QLatin1String(c.photo));
        EXPECT_EQ(chiotPublie(r, kAujourdhui), c.publie) << c.cause << " " << c.naissance;
        const QStringList v = valeursChiot(r);
        // Value 16 is the photo and value 20 the reserved flag, which stays "0" in every case.
        ASSERT_EQ(v.size(), 21);
        EXPECT_EQ(v[16], QLatin1String(c.photoEcrite));
        EXPECT_EQ(v[20], "0") << "not reserved";
    }
}

// Dates are written as dd/MM/yyyy. The sixth value is the expected whelping date plus 56 days: 4
// March 2024 + 27 days reaches 31 March, and 29 more give 29/04/2024. A zero date blanks both its
// own value and the derived one.
TEST(ScriptDonnees, MatingsExpectedDatePlus56AndBlankWithoutOne)
{
    rt::db::Record r(common::SAILLIES());
    r.setInteger("ID", 3);
    r.setInteger("DATESAILLIE", rt::date::fromYmd(2024, 1, 1));
    r.setInteger("DATEPREVISIONMISEBAS", rt::date::fromYmd(2024, 3, 4));
    r.setInteger("IDMALEREPRODUCTEUR", 8);
    r.setInteger("IDCHIENNE", 7);
    r.setText("RACE", "Berger");
    EXPECT_EQ(valeursSaillie(r), QStringList({"3", "01/01/2024", "8", "7", "04/03/2024", "29/04/2024", "Berger", ""}));
    r.setInteger("DATEPREVISIONMISEBAS", 0);
    r.setInteger("DATESAILLIE", 0);
    EXPECT_EQ(valeursSaillie(r), QStringList({"3", "", "8", "7", "", "", "Berger", ""}));
}

// Each field holds its own first letter, so the output shows which fields survive. Address,
// complement, phone, fax, mobile and email are blanked. Postal code, city, country, website and
// the three role flags are kept.
TEST(ScriptDonnees, AThirdPartyIsPublishedWithoutItsAddressAndContacts)
{
    rt::db::Record r(common::TIERS());
    r.setInteger("ID", 10);
    const char *fields[] = {"CIVILITE", "NOM", "PRENOM", "AFFIXE", "ADRESSE", "COMPLEMENT", "CODEPOSTAL", "VILLE", "PAYS",
                            "TELEPHONE", "FAX", "MOBILE", "EMAIL", "SITEWEB", "PRODUCTEUR", "PROPRIETAIRE", "CLIENT"};
    for (const char *f : fields)
        r.setText(QLatin1String(f), QLatin1String(f).left(1));
    EXPECT_EQ(valeursTiers(r), QStringList({"10", "C", "N", "P", "A", "", "", "C", "V", "P", "", "", "", "", "S", "P", "P", "C"}));
}

// Adds nothing to SiteFolder; it only gives the chain tests their own suite.
struct ScriptChaine : testsupport::SiteFolder {};

// With no data, only three tables get an emptying block after the fixed rows: tiers, expos and
// travail. No data rows appear, and the script closes with "?>".
TEST_F(ScriptChaine, EmptyTablesGiveTheHeaderTheFixedRowsAndTheEmptyingsOnly)
{
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    QStringList attendu = entete() + menuFixe(kAujourdhui);
    attendu += lignesVidage("elev_tiers", "tiers");
    attendu += lignesVidage("elev_expos", QStringLiteral("résultats"));
    attendu += lignesVidage("elev_travail", QStringLiteral("résultats"));
    attendu << "?>";
    EXPECT_EQ(lignes(), attendu);
    EXPECT_EQ(lignesVidage("elev_expos", QStringLiteral("résultats"))[5],
              QStringLiteral("// On insere les résultats dans la table \"elev_expos\""));
    // é is written as the single byte 0xE9, not as UTF-8.
    EXPECT_TRUE(script().contains("\xe9sultats")) << "Windows-1252 on disk";
    EXPECT_TRUE(QFile::exists(folder.file("Maquette_SiteWeb/install/install.php"))) << "the template is laid out";
    QFile ini(folder.file("Fichiers/zembkennel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray sections = ini.readAll();
    // Six links, each with its own section in the ini file.
    for (const char *link : {"MakeSqlReproducteurs", "MakeSqlSaillies", "MakeSqlChiots", "MakeSqlTiers", "MakeSqlExpo", "MakeSqlTravail"})
        EXPECT_TRUE(sections.contains(QByteArray("[") + link + "]")) << "each link's window keeps its place: " << link;
}

// Animal 3 has no breed, so it is not published. Its producer 12 and its owner 13 are therefore
// dropped, and third party 14 is linked to nothing. Only 10, producer of Ondine, and 11, owner of
// Rex, remain.
TEST_F(ScriptChaine, OnlyTheProducersAndOwnersOfPublishedAnimalsArePublished)
{
    testsupport::KennelData data;
    data.animal({.id = 1, .nom = "Ondine", .sexe = "F", .presence = "O", .race = "Berger", .producteur = 10})
        .animal({.id = 2, .nom = "Rex", .sexe = "M", .presence = "O", .race = "Berger"})
        .animal({.id = 3, .nom = "Sans race", .presence = "O", .producteur = 12});
    for (int id : {10, 11, 12, 13, 14})
        data.thirdParty({.id = id, .nom = QStringLiteral("T%1").arg(id), .more = {{"ADRESSE", "1 rue"}, {"EMAIL", "a@b.fr"}, {"VILLE", "Dax"}}});
    data.row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 2}, {"TIERSID", 11}})
        .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 3}, {"TIERSID", 13}});
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    const QStringList tiers = rangees("elev_tiers");
    ASSERT_EQ(tiers.size(), 2) << tiers.join('\n').toStdString();
    // After the id come a blank civility, the name, three blanks, the blanked address and
    // complement, a blank postal code, and then the city that is kept.
    EXPECT_TRUE(tiers[0].startsWith("elev_ligne($db, 'elev_tiers', array('10', '', 'T10', '', '', '', '', '', 'Dax'")) << tiers[0].toStdString();
    EXPECT_TRUE(tiers[1].contains("array('11', '', 'T11'"));
    EXPECT_FALSE(script().contains("a@b.fr"));
    EXPECT_FALSE(script().contains("1 rue"));
    EXPECT_EQ(rangees("elev_reproducteurs").size(), 2) << "the animal without breed is not published";
}

// The class label matches "Ouverte" without regard to case and writes its abbreviation "O" as
// value 6. An unknown class writes blank. Show and work dates are written as MM/yyyy, and a
// missing date as "0". Trailing spaces are trimmed from the comment.
TEST_F(ScriptChaine, ResultsWithTheirClassAbbreviationOrBlank)
{
    testsupport::KennelData data;
    data.row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}})
        .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", 1}, {"DATE", rt::date::fromYmd(2025, 5, 3)}, {"CLASSE", "ouverte"}})
        .row(common::EXPOSITIONS(), {{"ID", 2}, {"IDCHIEN", 1}, {"CLASSE", "Disparue"}, {"COMMENTAIRES", "Beau\r\nchien  "}})
        .row(common::TRAVAILCONCOURS(), {{"ID", 1}, {"IDCHIEN", 1}, {"DATE", rt::date::fromYmd(2024, 11, 30)}});
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    const QStringList expos = rangees("elev_expos");
    ASSERT_EQ(expos.size(), 2);
    // The memo's line break stays inside its value: the row spans two lines.
    EXPECT_TRUE(script().contains(rt::cp1252::encode(
        appelLigne("elev_expos", {"2", "1", "0", "", "", "", "", "", "", "", "", "Beau\r\nchien"}) + "\r\n")));
    // The row without a date comes before the dated one.
    EXPECT_TRUE(expos[0].startsWith("elev_ligne($db, 'elev_expos', array('2', '1', '0',"));
    EXPECT_EQ(expos[1], appelLigne("elev_expos", {"1", "1", "05/2025", "", "", "", "O", "", "", "", "", ""}));
    EXPECT_EQ(rangees("elev_travail"), QStringList({appelLigne("elev_travail", {"1", "1", "11/2024", "", "", "", "", "", "", "", "", "", ""})}));
}

// A first complete run leaves a script to compare against. A new animal then makes the second
// run's output differ. The hook watches each progress window: it checks the first for clipped
// widgets and cancels on the third.
TEST_F(ScriptChaine, ACancelInTheThirdLinkKeepsThePreviousScriptAndSaysSo)
{
    testsupport::KennelData data;
    data.animal({.id = 1, .nom = "Ondine", .presence = "O", .race = "Berger"})
        .puppy({.id = 5, .nom = "Bebe"});
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    const QByteArray avant = script();
    // Lines end with CRLF, including the last one.
    ASSERT_TRUE(avant.endsWith("?>\r\n"));

    data.animal({.id = 2, .nom = "Nouvelle", .presence = "O", .race = "Berger"});
    QStringList titres;
    int vus = 0;
    rt::ProgressWindow::setStartHook([&](rt::ProgressWindow &w) {
        titres << w.windowTitle();
        if (++vus == 1)
            testsupport::expectNothingClipped(&w);
        if (vus == 3)
            w.cancelButton()->click();
    });
    const IssueChaine issue = chaine(kAujourdhui);
    // The hook is cleared at once so later tests do not inherit it.
    rt::ProgressWindow::setStartHook({});
    EXPECT_EQ(issue, IssueChaine::Annulee);
    EXPECT_EQ(vus, 3) << "the links after the cancel do not run";
    EXPECT_EQ(titres, QStringList({"Processing Records", "Processing Records", "Processing Records"}));
    // The earlier script is kept byte for byte, and no partial output replaces it.
    EXPECT_EQ(script(), avant);
    EXPECT_EQ(QDir(folder.file("Maquette_SiteWeb/sql")).entryList(QDir::Files), QStringList({"index.html", "lignes.php"}))
        << "no temporary file is left";
}

// A new animal gives the chain something to write. The sql folder is then made read-only to
// everyone, while its parents stay open for traversal.
TEST_F(ScriptChaine, AFolderThatCannotBeWrittenKeepsThePreviousScriptAndSaysSo)
{
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    const QByteArray avant = script();
    testsupport::KennelData().animal({.id = 1, .nom = "Ondine", .presence = "O", .race = "Berger"});
    const QString sql = folder.file("Maquette_SiteWeb/sql");
    for (const QString &d : {folder.path(), folder.file("Maquette_SiteWeb")})
        QFile::setPermissions(d, QFileDevice::Permissions(0x7755));
    QFile::setPermissions(sql, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    testsupport::MessageAnswers answers;
    // The write error is answered with Ok before it is shown, so the run does not block.
    answers.answer(rt::msg::Ok, QStringLiteral("Impossible d'écrire le fichier"));
    // Root writes anywhere: the chain runs with the file rights of nobody.
    const int avantUid = ::setfsuid(65534);
    const IssueChaine issue = chaine(kAujourdhui);
    ::setfsuid(avantUid);
    // Write access for the owner is restored so the folder can be cleaned up afterwards.
    QFile::setPermissions(sql, QFileDevice::Permissions(0x7700));
    EXPECT_EQ(issue, IssueChaine::Echec);
    // The message tells the user that the previous file is kept.
    EXPECT_TRUE(answers.shown().at(0).text.contains(QStringLiteral("le fichier précédent est conservé")));
    EXPECT_EQ(script(), avant);
}

TEST_F(ScriptChaine, AMissingSqlFolderIsCreated)
{
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    // The whole sql folder is removed after a good run; the next run must recreate it and write a
    // complete script.
    ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb/sql")).removeRecursively());
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    EXPECT_TRUE(script().endsWith("?>\r\n"));
}

TEST_F(ScriptChaine, AReadErrorIsToldAndKeepsThePreviousScript)
{
    testsupport::KennelData data;
    // Forty puppies fill the table before it is damaged.
    for (int id = 1; id <= 40; ++id)
        data.puppy({.id = id, .nom = QStringLiteral("Chiot %1").arg(id)});
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    const QByteArray avant = script();
    testsupport::damageTable(folder.file("Fichiers/Chiots.tps"), "Chiots.tps");
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Chiots"));
    // A damaged table fails the chain under the caption "Erreur de lecture", and the previous
    // script stays.
    EXPECT_EQ(chaine(kAujourdhui), IssueChaine::Echec);
    EXPECT_EQ(answers.shown().at(0).caption, QStringLiteral("Erreur de lecture"));
    EXPECT_EQ(script(), avant);
}

TEST_F(ScriptChaine, AShowReadErrorNamesTheShowLinkAsExposClasses)
{
    testsupport::KennelData data;
    // Dates are plain day numbers, one per row.
    for (int id = 1; id <= 40; ++id)
        data.row(common::EXPOSITIONS(), {{"ID", id}, {"IDCHIEN", id}, {"DATE", 80000 + id}});
    ASSERT_EQ(chaine(kAujourdhui), IssueChaine::Terminee);
    testsupport::damageTable(folder.file("Fichiers/Expos.tps"), "Expositions.tps");
    testsupport::MessageAnswers answers;
    // The read-error message for the show link names Expos_Classes, even though the damaged file
    // is Expos.tps.
    answers.answer(rt::msg::Ok, QStringLiteral("Expos_Classes"));
    EXPECT_EQ(chaine(kAujourdhui), IssueChaine::Echec);
    EXPECT_EQ(answers.shown().at(0).caption, QStringLiteral("Erreur de lecture"));
}
