// Every test program runs with a QApplication on the offscreen platform, so
// windows can be opened and driven headless.
#include "runtime/app.h"
#include "tests/support/list_models.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Commits need not reach the disk platter in tests: a killed process
    // loses nothing either way.
    if (!qEnvironmentVariableIsSet("ZK_STORAGE_SYNC"))
        qputenv("ZK_STORAGE_SYNC", "OFF");
    QApplication app(argc, argv);
    // Qt's own texts read as in the programs.
    rt::app::loadTranslations();
    testsupport::testEveryListModel(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
