#pragma once
// The user's versions of the files of a copy made again after a loss
// (maquette.h: a new computer), taken back from where they live on before
// the copy overwrites them there: the local site, before the local site's
// action copies the template into it, and the server, before the full
// upload sends the template. A file is taken back only while the copy's
// file is still the shipped version it was filled in with, and only a
// version no release shipped (a shipped one is simply replaced, as any).
#include "kennel/website/televersement.h"
#include "runtime/context.h"
#include "runtime/storage/record.h"

#include <QString>

#include <vector>

namespace kennel::site {

// From the local site folder `site`: the files it holds in a version no
// release shipped. Empty, or why one could not be taken back (nothing was
// overwritten).
QString reprendreDuSiteLocal(const QString &site);

// From the server of the settings, before `envois` (the template's files)
// go: each file whose version there is another than the copy's (the
// manifest says so) is fetched, on a worker thread while ctx awaits it,
// and taken back when no release shipped it, so the upload finds it
// unchanged. A file the server holds but does not give is held back from
// `envois`, its version there untouched, and said so. False when the
// upload must not go on (the fetch stopped by the user, or the copy not
// made ready), told.
rt::Task<bool> reprendreDuServeur(rt::Context &ctx, const rt::db::Record &zmx, std::vector<Envoi> *envois);

} // namespace kennel::site
