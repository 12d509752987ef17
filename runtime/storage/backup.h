#pragma once
// Whole-file copies of containers that programs may be using: the automatic
// backup sets, the safety copies before an erase, the ZIP backup and every
// restore. A container is never copied by reading its file while another
// program may be writing it: the copy is one consistent state of the data.
//
//   QString why;
//   if (!rt::db::copyConsistent(working, copy, &why)) ...
//   if (!rt::db::checkContainer(copy).isEmpty()) ...   // damaged
//   rt::db::restoreOver(copy, working, &why);          // back into live use
#include <QString>

namespace rt::db {

// True when the file starts as a database container of this layer's driver
// (SQLite's header); plain files (texts, CSV) are copied as bytes.
bool isContainerFile(const QString &path);

// Copies `from` to `to`, replacing `to`. A container is copied in one
// consistent state: its read lock is held for the whole copy, so no write of
// another connection or program lands in the middle (a writer waits, as for
// any reader; the copy itself waits up to ten seconds for a writer to let
// go, where an ordinary read waits two); a container in write-ahead-log
// mode goes through SQLite's online backup. Any other file is copied as
// bytes. The copy is written under a temporary name beside `to` and renamed
// into place, so `to` is never left half-written. false and *error (in
// French) when it failed; `to` is then unchanged.
bool copyConsistent(const QString &from, const QString &to, QString *error = nullptr);

// The same copy of a container through SQLite's online backup API, page by
// page (the reference the fast copy above is measured against).
bool copyWithBackupApi(const QString &from, const QString &to, QString *error = nullptr);

// Puts the content of `from` in place of `to`, a file that connections of
// this or another program may hold open (their tables closed). A container
// is written into the live file through SQLite's online backup, under its
// write lock and journal: every connection reads the new content at its next
// access, and an interruption leaves the previous content whole. A file that
// is not a container, or a `to` that is not a sound container, is replaced
// through a temporary file and a rename.
bool restoreOver(const QString &from, const QString &to, QString *error = nullptr);

// Checks a container: it opens, passes SQLite's integrity check (quick) and
// holds the layer's list of tables. Empty when sound, else why (in French).
QString checkContainer(const QString &path);

} // namespace rt::db
