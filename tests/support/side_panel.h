#pragma once
// Stands in for the side bar while a list window is tested: a context of
// its own whose window keeps the numbers of the events posted to it, its
// number in common::THREAD_SIDEPANEL for the life of the object.
#include "common/program_globals.h"
#include "runtime/context.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace testsupport {

class SidePanelStandIn {
public:
    explicit SidePanelStandIn(rt::Contexts &contexts) : events_(std::make_shared<std::vector<int>>())
    {
        common::THREAD_SIDEPANEL =
            contexts.start([events = events_](rt::Context &ctx) { return run(ctx, events); }, QStringLiteral("side"));
    }
    ~SidePanelStandIn() { common::THREAD_SIDEPANEL = 0; }
    SidePanelStandIn(const SidePanelStandIn &) = delete;
    SidePanelStandIn &operator=(const SidePanelStandIn &) = delete;

    const std::vector<int> &events() const { return *events_; }

private:
    static rt::Task<> run(rt::Context &ctx, std::shared_ptr<std::vector<int>> events)
    {
        QWidget w;
        rt::onPosted(&w, [events](int n) {
            events->push_back(n);
            return true;
        });
        co_await ctx.run(w);
    }

    std::shared_ptr<std::vector<int>> events_;
};

} // namespace testsupport
