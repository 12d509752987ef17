/*
 * Finds the named table's root page and the page size through a read-only SQLite connection, and
 * closes it. It then writes directly into the file over the start of that page and over the
 * header's change counter.
 */
#include "tests/support/damaged_container.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {
// Returns the first column of the first row, or 0 when there is no row. It binds ?1 only when bind
// is not null, so the default argument leaves the statement without a binding.
int intValue(sqlite3 *db, const char *sql, const QByteArray &bind = {})
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (!bind.isNull())
        sqlite3_bind_text(s, 1, bind.constData(), int(bind.size()), SQLITE_TRANSIENT);
    const int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    return v;
}
} // namespace

void damageTable(const QString &container, const QString &table)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(container).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // COLLATE NOCASE lets the table name match in any letter case.
    const int page = intValue(db, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                              table.toUtf8());
    const int size = intValue(db, "PRAGMA page_size");
    sqlite3_close(db);
    // A page of 0 means the table was not found. Page 1 holds the file header, so it is refused
    // too.
    ASSERT_GT(page, 1) << table.toStdString();
    QFile f(container);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1. For example, page 3 with a size of 4096 starts at byte 8192.
    f.seek(qint64(page - 1) * size);
    f.write(QByteArray(12, '\x77'));
    // Offset 24 of the SQLite file header holds the file change counter.
    f.seek(24);
    f.write(QByteArray::fromHex("7f000001"));
}

} // namespace testsupport
