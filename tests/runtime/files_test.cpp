// The file choosers' one entry point and the tests' answer queue: answers
// in order with what each dialog asked, a cancel, and the two mistakes a
// test can make (a dialog nobody answers, an answer nobody used).
#include "runtime/files.h"
#include "tests/support/file_answers.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using rt::files::Kind;

TEST(FileChooser, AnswersInOrderAndTellsWhatEachDialogAsked)
{
    // The queue takes the hook for its lifetime, and each chooser call takes the next answer in
    // turn, so the cancel() makes the second call return an empty string.
    testsupport::FileAnswers files;
    // Each text given with an answer, "archive" here, appears in the caption of the dialog that
    // uses it; in the failing case below, "photo" does not.
    files.next("/tmp/a.zip", "archive").cancel().next("/tmp/Photos");
    EXPECT_EQ(rt::files::chooseSave(nullptr, "Choisissez ou Créez une archive", "/tmp/old.zip", "ZIP (*.zip)"),
              "/tmp/a.zip");
    EXPECT_EQ(rt::files::chooseOpen(nullptr, "Choisissez une photo.", "/tmp"), QString()); // cancelled
    EXPECT_EQ(rt::files::chooseFolder(nullptr, "Dossier du site", "/tmp"), "/tmp/Photos");

    // Open and folder requests are recorded with an empty filter.
    const struct {
        Kind kind;
        const char *caption, *path, *filter;
    } expected[] = {
        {Kind::Save, "Choisissez ou Créez une archive", "/tmp/old.zip", "ZIP (*.zip)"},
        {Kind::Open, "Choisissez une photo.", "/tmp", ""},
        {Kind::Folder, "Dossier du site", "/tmp", ""},
    };
    // The size is asserted first, so the loop never indexes past what was recorded.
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
    // Each block must raise exactly one non-fatal failure whose message contains the given text:
    // here a dialog is asked with nothing queued, and it returns an empty string.
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::FileAnswers files;
            EXPECT_TRUE(rt::files::chooseOpen(nullptr, "Votre éditeur de texte", "").isEmpty());
        },
        "unexpected file chooser");
    // The answer is never used, so the failure comes when the queue is destroyed at the end of the
    // block.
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
    // Once every queue is gone, no hook is left installed.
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
    // The first pattern of the first filter gives the suffix, as "jpg" from the JPG;;GIF pair; "*"
    // or an empty filter gives none.
    for (const auto &c : cases)
        EXPECT_EQ(rt::files::defaultSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix)) << c.filter;
}

// Qt's own file dialog, as the programs open it: the kind of each entry and
// its date in French, every column as wide as its caption and cells.
TEST(FileChooser, QtsDialogReadsInFrenchWithWholeColumns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Factures")));
    QFile pdf(folder.filePath(QStringLiteral("Facture 000042.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // 3000 bytes is 2,93 KiB, which the size column shows to one decimal as "2,9 Kio".
    pdf.write(QByteArray(3000, 'x'));
    pdf.close();
    QFileDialog dialog(nullptr, QStringLiteral("Save PDF File"), folder.path(), QStringLiteral("PDF (*.PDF *.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // prepareDialog is applied before the view mode is set and before the dialog is shown.
    rt::files::prepareDialog(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    // findChild returns null when no child bears that name, and the assertion then stops the test.
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(tree);
    const auto rows = [&] { return tree->model()->rowCount(tree->rootIndex()); };
    // The folder model fills in after show, so the test waits for both rows, the folder and the
    // PDF, before reading cells.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rows() == 2; }));
    QCoreApplication::processEvents();
    const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    for (int r = 0; r < rows(); ++r) {
        const auto cell = [&](int c) { return tree->model()->index(r, c, tree->rootIndex()).data().toString(); };
        // Column 0 holds the name, 1 the size, 2 the kind and 3 the date as day/month/year
        // hours:minutes.
        const bool dossier = cell(0) == QStringLiteral("Factures");
        EXPECT_EQ(cell(2), dossier ? QStringLiteral("Dossier") : QStringLiteral("Fichier PDF")) << r;
        EXPECT_TRUE(date.match(cell(3)).hasMatch()) << cell(3).toStdString();
        if (!dossier) {
            EXPECT_EQ(cell(1), QStringLiteral("2,9 Kio"));
        }
    }
    QHeaderView *header = tree->header();
    // Each of columns 1 to 3 must be at least as wide as its header hint and as every cell's hint;
    // together they must fit in the viewport without overflowing it.
    for (int c = 1; c < 4; ++c) {
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
        for (int r = 0; r < rows(); ++r) {
            const QModelIndex i = tree->model()->index(r, c, tree->rootIndex());
            EXPECT_GE(tree->columnWidth(c), tree->sizeHintForIndex(i).width()) << c << " " << i.data().toString().toStdString();
        }
    }
    EXPECT_LE(header->length(), tree->viewport()->width());
}
