#pragma once
// What the web-site benchmarks share: the site's data chain run as the
// program runs it (six progress windows, offscreen), to its end.
#include "kennel/website/script_donnees.h"
#include "runtime/context.h"
#include "runtime/date.h"

#include <QCoreApplication>

namespace bench {

inline rt::Task<> chaineSite(rt::Context &ctx, kennel::site::IssueChaine *issue)
{
    *issue = co_await kennel::site::MakeSqlReproducteurs(ctx, rt::date::today());
}

// The chain's outcome.
inline kennel::site::IssueChaine executerChaineSite()
{
    kennel::site::IssueChaine issue = kennel::site::IssueChaine::Echec;
    rt::Contexts contexts;
    contexts.start([&issue](rt::Context &c) { return chaineSite(c, &issue); }, QStringLiteral("bench"));
    while (contexts.count() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return issue;
}

} // namespace bench
