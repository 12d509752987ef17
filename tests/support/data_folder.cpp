/*
 * While a DataFolder lives, it points XDG_RUNTIME_DIR at its temporary program folder. It creates
 * the data folders and the breeding data, turning each failure into a test failure, and restores
 * the variable when it ends. texts and count open a table through a new TableSet, and snapshot
 * reads every file under a folder.
 */
#include "tests/support/data_folder.h"

#include "common/tables/settings.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

DataFolder::DataFolder()
    : previousRuntime_(qgetenv("XDG_RUNTIME_DIR")), hadRuntime_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
    for (const rt::paths::FolderFailure &f : rt::paths::makeDataFolders())
        ADD_FAILURE() << f.path.toStdString() << " : " << f.reason.toStdString();
    QString failed;
    // A non-zero return is a failure, and failed then describes it.
    EXPECT_EQ(common::creerDonneesElevage(&failed), 0) << failed.toStdString();
}

DataFolder::~DataFolder()
{
    if (hadRuntime_)
        qputenv("XDG_RUNTIME_DIR", previousRuntime_);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

QStringList texts(const rt::db::TableDecl &decl, const QString &field)
{
    rt::db::TableSet set;
    rt::db::Table &t = set[decl];
    QStringList out;
    if (t.open() != rt::db::kOk)
        return {QStringLiteral("<%1>").arg(t.errorCode())};
    t.set();
    while (t.next() == rt::db::kOk)
        out << t.text(field);
    return out;
}

qint64 count(const rt::db::TableDecl &decl)
{
    rt::db::TableSet set;
    rt::db::Table &t = set[decl];
    // Gives -1 when the table cannot be opened, so the result differs from an empty table's 0.
    return t.open() == rt::db::kOk ? t.records() : -1;
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> out;
    // Hidden files are included, and files that cannot be opened are left out. The keys are
    // relative paths, kept in path order by QMap.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            out.insert(QDir(folder).relativeFilePath(p), f.readAll());
    }
    return out;
}

} // namespace testsupport
