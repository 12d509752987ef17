// The file choosers' one entry point and the tests' answer queue: answers
// in order with what each dialog asked, a cancel, and the two mistakes a
// test can make (a dialog nobody answers, an answer nobody used).
#include "runtime/files.h"
#include "tests/support/file_answers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using rt::files::Kind;

TEST(FileChooser, AnswersInOrderAndTellsWhatEachDialogAsked)
{
    testsupport::FileAnswers files;
    files.next("/tmp/a.zip", "archive").cancel().next("/tmp/Photos");
    EXPECT_EQ(rt::files::chooseSave(nullptr, "Choisissez ou Créez une archive", "/tmp/old.zip", "ZIP (*.zip)"),
              "/tmp/a.zip");
    EXPECT_EQ(rt::files::chooseOpen(nullptr, "Choisissez une photo.", "/tmp"), QString()); // cancelled
    EXPECT_EQ(rt::files::chooseFolder(nullptr, "Dossier du site", "/tmp"), "/tmp/Photos");

    const struct {
        Kind kind;
        const char *caption, *path, *filter;
    } expected[] = {
        {Kind::Save, "Choisissez ou Créez une archive", "/tmp/old.zip", "ZIP (*.zip)"},
        {Kind::Open, "Choisissez une photo.", "/tmp", ""},
        {Kind::Folder, "Dossier du site", "/tmp", ""},
    };
    ASSERT_EQ(files.asked().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const rt::files::Request &r = files.asked()[i];
        EXPECT_EQ(r.kind, expected[i].kind) << i;
        EXPECT_EQ(r.caption, QString::fromUtf8(expected[i].caption)) << i;
        EXPECT_EQ(r.path, QString::fromUtf8(expected[i].path)) << i;
        EXPECT_EQ(r.filter, QString::fromUtf8(expected[i].filter)) << i;
    }
}

TEST(FileChooser, ADialogWithoutAnAnswerOrAnAnswerLeftOverFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::FileAnswers files;
            EXPECT_TRUE(rt::files::chooseOpen(nullptr, "Votre éditeur de texte", "").isEmpty());
        },
        "unexpected file chooser");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::FileAnswers files;
            files.next("/tmp/x.jpg");
        },
        "left unused");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::FileAnswers files;
            files.next("/tmp/x.jpg", "photo");
            rt::files::chooseOpen(nullptr, "Votre éditeur de texte", "");
        },
        "lacks");
    EXPECT_FALSE(rt::files::hasHook()); // the queue's end takes its hook away
}

TEST(FileChooser, ASavedNameTypedWithoutExtensionTakesTheFiltersFirst)
{
    const struct {
        const char *filter, *suffix;
    } cases[] = {
        {"ZIP (*.zip)", "zip"},
        {"Fichiers JPG (*.jpg);;Fichiers GIF (*.gif)", "jpg"},
        {"Fichiers CSV (*.csv *.txt)", "csv"},
        {"Tous les fichiers (*)", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt::files::defaultSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix)) << c.filter;
}
