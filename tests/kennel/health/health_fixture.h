#pragma once
// The health windows driven headless: a breeding folder, the test's data,
// the contexts the windows run in and the call that started the last one.
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/close_contexts.h"
#include "tests/support/kennel_data.h"

namespace testsupport {

class HealthWindows : public BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
    }
    void TearDown() override { EXPECT_TRUE(closeContexts(contexts)); }

    // Calls procedure `name` with `request` in a context of its own, after
    // `prepare` (the caller's buffers); returns its window once it shows.
    template <class W>
    W *start(const QString &name, int request, formtest::Prepare prepare = {})
    {
        call_ = formtest::start(
            contexts, [name](rt::Context &ctx) { return common::callProcedure(ctx, name); }, request,
            std::move(prepare));
        return formtest::window<W>(contexts, *call_);
    }
    bool finished() { return waitUntil([&] { return call_->done; }); }

    rt::db::TableSet tables;
    KennelData data{tables};
    rt::Contexts contexts;
    std::shared_ptr<formtest::Call> call_;
};

} // namespace testsupport
