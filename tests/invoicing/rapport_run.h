#pragma once
// Runs an invoicing report in a window context of its own, as the program
// does, and waits for its end: its result and the GLOBALRESPONSE it left.
#include "runtime/context.h"
#include "runtime/report/frame.h"
#include "runtime/task.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

struct IssueRapport {
    rt::report::Result result;
    int reponse = -1;
    bool fini = false;
};

inline IssueRapport executerRapport(std::function<rt::Task<rt::report::Result>(rt::Context &)> rapport)
{
    IssueRapport issue;
    auto lancer = [](rt::Context &ctx, std::function<rt::Task<rt::report::Result>(rt::Context &)> r,
                     IssueRapport *i) -> rt::Task<> {
        ctx.GLOBALRESPONSE = 99;
        i->result = co_await r(ctx);
        i->reponse = ctx.GLOBALRESPONSE;
        i->fini = true;
    };
    rt::Contexts contexts;
    EXPECT_GE(contexts.start([&](rt::Context &c) { return lancer(c, rapport, &issue); }), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 2000));
    return issue;
}

} // namespace testsupport
