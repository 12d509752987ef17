/*
 * Test helpers for a data folder whose copies folder was swapped for a plain file: fichierALaPlace
 * makes the swap and remettreDossier undoes it, while expectToldInOneBox runs a Relais with the
 * run hook playing the started program and expects the problem shown in a single message box
 * across both starts.
 */
#include "tests/support/handover_told.h"

#include "runtime/app.h"
#include "runtime/process.h"
#include "tests/support/data_folder.h"
#include "tests/support/message_answers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
const QString kCopies = QStringLiteral("Sauvegardes");
}

void fichierALaPlace(const DataFolder &folder, const QString &dossier)
{
    // ASSERT_* returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE; the
    // .de-cote name is what remettreDossier restores from.
    ASSERT_TRUE(QDir().rename(folder.file(dossier), folder.file(dossier + ".de-cote")));
    QFile f(folder.file(dossier));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pas un dossier");
}

void remettreDossier(const DataFolder &folder, const QString &dossier)
{
    ASSERT_TRUE(QFile::remove(folder.file(dossier)));
    ASSERT_TRUE(QDir().rename(folder.file(dossier + ".de-cote"), folder.file(dossier)));
}

void expectToldInOneBox(const Relais &relais)
{
    // The file is put in place either before the handing program prepares its folders or between
    // its start and the handover.
    for (const bool auDemarrage : {true, false}) {
        SCOPED_TRACE(std::string(relais.route) +
                     (auDemarrage ? ", there at the start" : ", put there while the program runs"));
        DataFolder folder;
        QFile script(folder.file(relais.programme));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        MessageAnswers answers;
        answers.answer(rt::msg::Ok, QDir::toNativeSeparators(folder.file(kCopies)));
        if (auDemarrage) {
            ASSERT_NO_FATAL_FAILURE(fichierALaPlace(folder, kCopies));
        }
        ASSERT_TRUE(rt::app::prepareDataFolders()); // the handing program's start
        if (!auDemarrage) {
            ASSERT_NO_FATAL_FAILURE(fichierALaPlace(folder, kCopies));
        }
        // The started program's start, with what it is handed.
        int lances = 0;
        rt::proc::setRunHook([&](const QString &programme, const QStringList &arguments) {
            ++lances;
            EXPECT_EQ(QFileInfo(programme).fileName(), QString::fromUtf8(relais.programme));
            // The started program prepares its folders in this same process, from the folders
            // decoded from its arguments, so its boxes reach the same MessageAnswers and the one
            // queued answer.
            EXPECT_TRUE(rt::app::prepareDataFolders(rt::app::dataFoldersToldBefore(arguments)));
            rt::proc::Result r;
            r.started = true;
            r.exitCode = 0;
            return r;
        });
        relais.relayer();
        rt::proc::setRunHook({});
        EXPECT_EQ(lances, 1);
        EXPECT_EQ(answers.shown().size(), 1u);
        if (!answers.shown().empty()) {
            EXPECT_EQ(answers.shown().front().caption,
                      QString::fromUtf8(auDemarrage ? "Dossier de données" : relais.titreEnCours));
        }
        QFile laisse(folder.file(kCopies));
        EXPECT_TRUE(laisse.open(QIODevice::ReadOnly) && laisse.readAll() == "pas un dossier");
    }
}

} // namespace testsupport
