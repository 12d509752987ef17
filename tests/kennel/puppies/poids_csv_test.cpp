// The weights export read back byte for byte, its write-backs, and its
// outcomes: nothing to export, "Yes" opening the file written, a refused
// write-back, a file that cannot be written.
#include "kennel/puppies/poids_csv.h"

#include "common/tables/declarations.h"
#include "runtime/cp1252.h"
#include "runtime/desktop.h"
#include "runtime/paths.h"
#include "runtime/storage/triggers.h"
#include "tests/kennel/puppies/puppies_fixture.h"

#include <QDir>
#include <QFile>
#include <QUrl>

using namespace puppytest;

namespace {

// Runs the weights export kennel::Chiots_Poids_CSV in a context of its own on a breeding folder
// and reads back Fichiers/Chiots_Poids.CSV. donnees writes two puppies with their dam and sire,
// plus five weighings stored out of order, each with a wrong difference of 77. A test can then
// check both the file and the weighings rewritten by the export. exporter queues the answer to the
// closing question before starting the call and returns the call's response; fichier returns the
// file's bytes. One test sets the desktop open hook to see which file would be opened, and
// TearDown clears it.
class PoidsCsv : public PuppyFixture {
protected:
    void TearDown() override
    {
        // The hook set in a test captures a local vector by reference, so it is cleared before any
        // later test could call it.
        rt::desktop::setOpenHook({});
        PuppyFixture::TearDown();
    }
    // Runs the export in a context of its own; the closing question answered No.
    int exporter(qint32 chiot, int reponseFinale = rt::msg::No)
    {
        answers.answer(reponseFinale, u("Voulez-vous ouvrir ce document?"));
        auto call = formtest::start(*contexts, [chiot](rt::Context &ctx) { return kennel::Chiots_Poids_CSV(ctx, chiot); }, 0);
        EXPECT_TRUE(testsupport::waitUntil([&] { return call->done; }, 20000));
        return call->response;
    }
    QByteArray fichier() const
    {
        QFile f(folder.file(QStringLiteral("Fichiers/Chiots_Poids.CSV")));
        // A file that cannot be opened reads as "<missing>", so an absent file never passes as the
        // empty one expected.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Expected text is encoded to code page 1252 as the file is, so accented letters compare as
    // single bytes.
    static QByteArray cp(const char *utf8) { return rt::cp1252::encode(QString::fromUtf8(utf8)); }
    void donnees()
    {
        data.animal({.id = 10, .nom = "Bella", .sexe = "F"});
        data.animal({.id = 11, .nom = "Maximilien-Alexandre-Le-Grand", .sexe = "M"});
        // A 25-character name, exported clipped to its first 20 characters; the sire's name of 29
        // is clipped the same way to "Maximilien-Alexandre".
        data.puppy({.id = 1, .nom = "Abcdefghijklmnopqrstuvwxy", .sexe = "F", .mere = 10, .more = {{"RACE", "Beagle"}}});
        // The double quote in the name is written doubled inside the quoted field.
        data.puppy({.id = 2, .nom = "L\"As", .sexe = "M", .mere = 10, .pere = 11, .more = {{"RACE", "Beagle"}}});
        const qint32 d = jour(2008, 3, 12);
        // Added out of date order, with wrong stored differences and no dates.
        pesee(1, d + 2, 600, 77);
        pesee(1, d, 500, 77);
        pesee(1, d + 1, 650, 77);
        pesee(2, d + 3, 3000, 77);
        pesee(2, d + 4, 3100, 77);
    }
};

} // namespace

TEST_F(PoidsCsv, TheFileReadBackByteForByteAndTheWeighingsMended)
{
    donnees();
    EXPECT_EQ(exporter(0), rt::response::Completed);
    // Rows come per puppy in date order, with the day written as a plain number that rises by one
    // per day. The difference is 0 for the first weighing and weight minus previous after it: 650
    // - 500 = 150, 600 - 650 = -50. Puppy 1 has no sire, so its sire field is empty.
    const QByteArray attendu = cp("\"Nom\",\"Sexe\",\"Race\",\"Mère\",\"Père\",\"Date\",\"Poids (en g)\",\"Ecart\"\r\n"
                                  "\"Abcdefghijklmnopqrst\",\"F\",\"Beagle\",\"Bella\",\"\",\"39519\",\"500\",\"0\"\r\n"
                                  "\"Abcdefghijklmnopqrst\",\"F\",\"Beagle\",\"Bella\",\"\",\"39520\",\"650\",\"150\"\r\n"
                                  "\"Abcdefghijklmnopqrst\",\"F\",\"Beagle\",\"Bella\",\"\",\"39521\",\"600\",\"-50\"\r\n"
                                  "\"L\"\"As\",\"M\",\"Beagle\",\"Bella\",\"Maximilien-Alexandre\",\"39522\",\"3000\",\"0\"\r\n"
                                  "\"L\"\"As\",\"M\",\"Beagle\",\"Bella\",\"Maximilien-Alexandre\",\"39523\",\"3100\",\"100\"\r\n");
    EXPECT_EQ(fichier(), attendu);
    // "è" is the single byte E8, so the file is not UTF-8.
    EXPECT_TRUE(fichier().contains("\"M\xe8re\""));
    using T = std::tuple<qint32, qint64, qint64>;
    const qint32 d = jour(2008, 3, 12);
    EXPECT_EQ(pesees(1), (std::vector<T>{{d, 500, 0}, {d + 1, 650, 150}, {d + 2, 600, -50}}));
    // The missing dates take the weighing's date.
    rt::db::Table &chp = data.table(common::CHIOTS_POIDS());
    // Fetches puppy 2's d+4 weighing by KEY_UNIQUE, on puppy and day, to see the dates the export
    // filled in.
    chp.record().clear();
    chp.setInteger("IDCHIOT", 2);
    chp.setInteger("DATEPESEE", d + 4);
    ASSERT_EQ(chp.get("KEY_UNIQUE"), 0);
    EXPECT_EQ(chp.integer("DATECREATION"), d + 4);
    EXPECT_EQ(chp.integer("DATEMODIFICATION"), d + 4);

    // One puppy only.
    EXPECT_EQ(exporter(2), rt::response::Completed);
    // Puppy 2 only: the header line and its two weighings, three line ends.
    EXPECT_EQ(fichier().count('\n'), 3);
}

TEST_F(PoidsCsv, NothingToExportLeavesAnEmptyFileAndYesOpensTheFileWritten)
{
    std::vector<QUrl> ouverts;
    rt::desktop::setOpenHook([&](const QUrl &url) {
        ouverts.push_back(url);
        return true;
    });
    // With no puppy rows the export answers Cancelled and leaves an empty file, yet the closing
    // question is still asked and Yes opens that file.
    EXPECT_EQ(exporter(0, rt::msg::Yes), rt::response::Cancelled);
    EXPECT_EQ(fichier(), QByteArray());
    ASSERT_EQ(ouverts.size(), 1u);
    // Compared by canonical path, since the URL and the folder path may spell the same file
    // differently.
    EXPECT_EQ(QFileInfo(ouverts[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(folder.file("Fichiers/Chiots_Poids.CSV")).canonicalFilePath());
    const rt::msg::Box &fin = answers.shown().back();
    EXPECT_EQ(fin.caption, "Ouverture");
    EXPECT_EQ(fin.defaultButton, rt::msg::Yes);
}

TEST_F(PoidsCsv, ARefusedWriteBackIsToldAndAnswersCancelled)
{
    donnees();
    // Refuses only updates and lets other operations through; set on both the table and its alias,
    // it makes the rewrite of the stored differences fail.
    struct Refus : rt::db::Trigger {
        bool before(rt::db::Table &, rt::db::Operation op, QString &refusal) override
        {
            refusal = QStringLiteral("refusé pour le test");
            return op != rt::db::Operation::Update;
        }
    };
    const int a = rt::db::addTrigger("CHIOTS_POIDS", std::make_shared<Refus>());
    const int b = rt::db::addTrigger("CHIOTS_POIDS_ALIAS", std::make_shared<Refus>());
    // The error box shown for the refusal is answered Ok.
    answers.answer(rt::msg::Ok, "Process:View");
    EXPECT_EQ(exporter(0), rt::response::Cancelled);
    rt::db::removeTrigger(a);
    rt::db::removeTrigger(b);
    EXPECT_EQ(answers.shown().front().caption, u("Erreur en mise à jour"));
    // The tick undone: no row written, nothing changed.
    EXPECT_EQ(fichier(), QByteArray());
    // Puppy 1's first weighing by date still holds the 77 written by donnees.
    EXPECT_EQ(std::get<2>(pesees(1)[0]), 77);
}

TEST_F(PoidsCsv, AFileThatCannotBeWrittenIsToldWithoutStopping)
{
    donnees();
    // A folder made at the file's path keeps the file from being opened for writing.
    ASSERT_TRUE(QDir().mkpath(folder.file("Fichiers/Chiots_Poids.CSV")));
    answers.answer(rt::msg::Ok, "ne peut pas être écrit");
    // Started directly rather than through exporter, so no answer is queued for the closing
    // question.
    auto call = formtest::start(*contexts, [](rt::Context &ctx) { return kennel::Chiots_Poids_CSV(ctx, 0); }, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // The stored difference stays 77 here as well.
    EXPECT_EQ(std::get<2>(pesees(1)[0]), 77);
}
