#pragma once
// The owners of draft records. A form that numbers its record when it opens
// adds it as a draft (Table::addDraft): the record exists, with its id, for
// the rows that link to it, but no read in a key's order, no count and no
// list sees it, and no unique key but the id key checks it until the form
// saves it (Table::put makes it a record like any other).
//
// Each draft names its owner: a token of the running program instance.
// The instance holds a lock on the file "<token>.zkbrouillon" beside the
// container for as long as it runs (an open-file-description lock, which
// the system lets go when the process ends, however it ends). The drafts of
// an owner whose lock is free are left over from a program that did not
// end normally and are deleted when their table is next opened.
#include <QString>

namespace rt::db::drafts {

// The token of this program instance (hexadecimal, the same for the whole
// run).
QString ownerToken();

// Holds this instance's lock in `folder` (the container's folder), taking
// it on first use (and removing then the lock files of programs that
// ended): false when the lock file cannot be made or locked.
bool holdOwnerLock(const QString &folder);

// Is the owner of `token` still running? Its lock file is held. The own
// token is always running.
bool ownerRunning(const QString &folder, const QString &token);

// Removes the lock file of an owner that no longer runs (none of its drafts
// remains once every table it wrote in was opened again; a missing file
// says the same as a free lock).
void forgetOwner(const QString &folder, const QString &token);

// Does another running program hold its lock in `folder`? Every program
// takes its lock in the data folder when it first connects to the data, so
// this tells whether another program holds the data now.
bool othersRunning(const QString &folder);

// The name of an owner's lock file ("<token>.zkbrouillon").
QString lockFileName(const QString &token);

// For tests: lets every lock of this instance go and takes a new token, as
// when the program ends and another starts.
void endThisOwner();

} // namespace rt::db::drafts
