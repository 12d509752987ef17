#pragma once
// A fresh program folder holding the breeding data as a first start makes
// it, with the suite's single-instance locks kept inside it (so a test that
// plays "the invoicing program is running" disturbs no other test), and
// small helpers on its records.
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rt::db {
class TableDecl;
}

namespace testsupport {

class DataFolder {
public:
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    QString path() const { return folder_.path(); }
    QString file(const QString &relative) const { return folder_.file(relative); }

private:
    TempProgramFolder folder_;
    QByteArray previousRuntime_;
    bool hadRuntime_;
};

// Records of a table read through a connection of the test's own thread:
// the values of one text field in row order, and the count.
QStringList texts(const rt::db::TableDecl &decl, const QString &field);
qint64 count(const rt::db::TableDecl &decl);

// Every file under a folder with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString &folder);

} // namespace testsupport
