#include "runtime/app.h"
#include "runtime/paths.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// A file where a data folder belongs, as a user or a copy can leave one.
void fileInTheWay(const testsupport::TempProgramFolder &folder, const QString &name)
{
    QFile f(folder.file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pas un dossier");
}

QString shownPath(const testsupport::TempProgramFolder &folder, const QString &name)
{
    return QDir::toNativeSeparators(folder.file(name));
}

} // namespace

// A data folder the program cannot make is told in a box naming it and the
// system's reason. Without "Fichiers" (the data files) the program cannot
// run: the box says so and it ends. Without any other the box says what
// will not work, the program goes on, and the other folders are made.
TEST(ProgramStart, AFolderThatCannotBeMadeIsToldInABoxAndOnlyTheDataFilesFolderEndsTheProgram)
{
    for (const QString &name : rt::paths::dataFolders()) {
        SCOPED_TRACE(name.toStdString());
        testsupport::TempProgramFolder folder;
        fileInTheWay(folder, name);
        const bool essential = name == QLatin1String("Fichiers");
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, shownPath(folder, name));
        EXPECT_EQ(rt::app::prepareDataFolders(), !essential);
        ASSERT_EQ(answers.shown().size(), 1u);
        const rt::msg::Box &box = answers.shown().front();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8("un fichier de ce nom occupe sa place"))) << box.text.toStdString();
        EXPECT_EQ(box.text.contains(QString::fromUtf8("va se fermer")), essential) << box.text.toStdString();
        EXPECT_EQ(box.text.contains(QString::fromUtf8("Le programme démarre")), !essential) << box.text.toStdString();
        EXPECT_EQ(box.icon, essential ? rt::msg::Icon::Hand : rt::msg::Icon::Exclamation);
        EXPECT_TRUE(QFileInfo(folder.file(name)).isFile()); // the user's file is left as it is
        for (const QString &other : rt::paths::dataFolders()) {
            if (other != name) {
                EXPECT_TRUE(QFileInfo(folder.file(other)).isDir()) << other.toStdString();
            }
        }
    }
}

// Several folders that cannot be made are told in one box, each with what
// will not work without it.
TEST(ProgramStart, SeveralFoldersThatCannotBeMadeAreToldInOneBox)
{
    testsupport::TempProgramFolder folder;
    fileInTheWay(folder, QStringLiteral("photos")); // whatever its case
    fileInTheWay(folder, QStringLiteral("Sauvegardes"));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, shownPath(folder, QStringLiteral("photos")));
    EXPECT_TRUE(rt::app::prepareDataFolders());
    ASSERT_EQ(answers.shown().size(), 1u);
    const QString text = answers.shown().front().text;
    EXPECT_TRUE(text.contains(shownPath(folder, QStringLiteral("Sauvegardes")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("photos"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("sauvegardes automatiques"))) << text.toStdString();
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Fichiers"))).isDir());
}

// Any other reason is the system's own: here the program folder's path
// runs through a file, where no folder can be made.
TEST(ProgramStart, AFolderThatCannotBeMadeIsToldWithTheSystemsReason)
{
    testsupport::TempProgramFolder folder;
    fileInTheWay(folder, QStringLiteral("programme"));
    rt::paths::setProgramFolder(folder.file(QStringLiteral("programme")));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QDir::toNativeSeparators(folder.file(QStringLiteral("programme/Fichiers"))) +
                                    QString::fromUtf8(" » ne peut être créé : ") +
                                    QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_FALSE(rt::app::prepareDataFolders());
    rt::paths::setProgramFolder(folder.path());
}
