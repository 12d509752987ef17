#pragma once
// The user's versions of the files of a copy made again after a loss
// (maquette.h: a new computer), taken back from where they live on before
// the copy overwrites them there: the local site, before the local site's
// action copies the template into it, and the server, before the full
// upload sends the template. A file is taken back only while the copy's
// file is still the shipped version it was filled in with, and only a
// version no release shipped (a shipped one is simply replaced, as any).
//
// The two sites may hold two different versions of the user's (the last
// change sent by one route only). Whichever route comes first looks at
// both: the local site's file, and the server's, fetched when its manifest
// says the server holds a version other than the copy's. The one changed
// last is taken back, the other set aside beside the copy (reprendre), so
// neither is overwritten untold. Changed last is judged on one clock, the
// one of the computer that wrote both, never the server's: the local
// site's file's modification time against the time the manifest keeps of
// the version the program sent (its file's modification time in the copy
// when it went). A time not known (a list written by an earlier release,
// a server's file changed by other hands since) counts as older than any;
// equal times, or none known, keep the server's version. A local site
// restored from a backup without its files' times looks changed at the
// restore: its version is taken back and the server's set aside, both
// named with their dates, the box saying that time is its file's, which a
// restore sets (it calls a version the most recent only when known to be).
#include "kennel/website/televersement.h"
#include "runtime/context.h"
#include "runtime/storage/record.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kennel::site {

// From the local site folder `site`, before the template is copied into
// it: the files it holds in a version no release shipped, the server's
// version too where the manifest of the settings' server says it holds
// another (fetched on a worker thread while ctx awaits it). A file whose
// server's version could not be read is taken back from neither site and
// added to `retenus` (paths in the template): the local site's version is
// not to be overwritten; said so, and looked for again next time. False
// when the action must not go on (the fetch stopped by the user, or the
// copy not made ready), told.
rt::Task<bool> reprendreDuSiteLocal(rt::Context &ctx, const rt::db::Record &zmx, const QString &site,
                                    QStringList *retenus);

// From the server of the settings, before `envois` (the template's files)
// go: each file whose version there is another than the copy's (the
// manifest says so) is fetched, on a worker thread while ctx awaits it,
// and taken back when no release shipped it (or the local site's version,
// when it is another of the user's, changed later), so the upload finds it
// unchanged. A file the server holds but does not give is held back from
// `envois`, its version there untouched, and said so. False when the
// upload must not go on (the server out of reach or refusing the login,
// the fetch stopped by the user, or the copy not made ready), told in one
// box that says what was not sent.
rt::Task<bool> reprendreDuServeur(rt::Context &ctx, const rt::db::Record &zmx, std::vector<Envoi> *envois);

} // namespace kennel::site
