// The breed documents through the process hook: both present, one
// missing, LibreOffice absent, a breed that is not a plain folder name.
#include "kennel/puppies/documents_race.h"

#include "runtime/process.h"
#include "tests/kennel/puppies/puppies_fixture.h"

#include <QDir>
#include <QFile>

using namespace puppytest;

namespace {

class DocumentsRace : public PuppyFixture {
protected:
    void SetUp() override
    {
        PuppyFixture::SetUp();
        // The find hook answers "/usr/bin/" plus the program name while installe is true and an
        // empty string otherwise, so setting installe to false in a test makes the program look
        // absent.
        rt::proc::setFindHook([this](const QString &name) { return installe ? "/usr/bin/" + name : QString(); });
        // Every run is recorded as the program followed by its arguments and always reports a
        // started process with exit code 0, so tests check the exact command lines without
        // launching anything.
        rt::proc::setRunHook([this](const QString &program, const QStringList &arguments) {
            runs.push_back(QStringList{program} + arguments);
            rt::proc::Result r;
            r.started = true;
            r.exitCode = 0;
            return r;
        });
    }
    // The hooks are reset before the base teardown so no later test calls lambdas that capture
    // this fixture.
    void TearDown() override
    {
        rt::proc::setFindHook({});
        rt::proc::setRunHook({});
        PuppyFixture::TearDown();
    }
    // Creates an empty file at Ressources/<race>/<nom> in the test folder, making the directories
    // first, and returns its absolute path, which is what the expected command lines compare
    // against.
    QString document(const QString &race, const QString &nom)
    {
        const QString path = folder.file("Ressources/" + race + "/" + nom);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFileInfo(path).absoluteFilePath();
    }
    bool installe = true;
    std::vector<QStringList> runs;
};

} // namespace

TEST_F(DocumentsRace, BothPresentAreEachPrintedByLibreOffice)
{
    const QString d = document("Berger Allemand", "Descriptif.doc"), c = document("Berger Allemand", "Conseils.doc");
    // The breed name carries trailing spaces, yet the files of the "Berger Allemand" folder are
    // the ones printed, Descriptif.doc before Conseils.doc.
    kennel::livret::imprimerDocumentsRace("Berger Allemand  ");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (QStringList{"/usr/bin/soffice", "--headless", "--norestore", "-p", d}));
    EXPECT_EQ(runs[1], (QStringList{"/usr/bin/soffice", "--headless", "--norestore", "-p", c}));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(DocumentsRace, AMissingDocumentOrLibreOfficeIsToldAndTheNextIsTried)
{
    document("Beagle", "Descriptif.doc");
    // Only Descriptif.doc exists: the missing Conseils.doc must be reported and answered Ok, and
    // exactly one run is made.
    answers.answer(rt::msg::Ok, u("Le document * Ressources\\Beagle\\Conseils.doc * | n'est pas présent!"));
    kennel::livret::imprimerDocumentsRace("Beagle");
    EXPECT_EQ(runs.size(), 1u);

    // With the program absent, one message naming the package and one naming Conseils.doc are both
    // expected, and the run count stays at 1, so nothing new is launched.
    installe = false;
    answers.answer(rt::msg::Ok, "libreoffice-writer-nogui").answer(rt::msg::Ok, "Conseils.doc");
    kennel::livret::imprimerDocumentsRace("Beagle");
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(DocumentsRace, ABreedThatIsNotAPlainFolderNameRunsNothing)
{
    document("x", "Descriptif.doc");
    // Each name holds a separator or "..", so each one is refused with a message, and even the
    // existing document under "x" is never run.
    for (const char *race : {"../x", "..\\x", "a/b", ".."}) {
        answers.answer(rt::msg::Ok, u("ne peut pas désigner un dossier"));
        kennel::livret::imprimerDocumentsRace(race);
    }
    EXPECT_TRUE(runs.empty());
}
