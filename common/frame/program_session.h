#pragma once
// The start both large programs share: the program icon, the data services,
// one instance per user under the program's lock name, then the frame
// procedure in context 1; the program ends when context 1 ends.
#include "runtime/app.h"
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <functional>
#include <memory>

namespace rt {
class Context;
class Contexts;
} // namespace rt

namespace common {

// The running program: its window contexts and its single-instance lock,
// let go when it ends.
class Programme : public rt::app::Session {
public:
    Programme();
    ~Programme() override;
    rt::Contexts &contexts() { return *contexts_; }

private:
    std::unique_ptr<rt::Contexts> contexts_;
};

// Null when another instance holds `verrou` (after its message); otherwise
// the program with `frame` started in context 1 under the name "Main".
std::unique_ptr<Programme> demarrerProgramme(const QString &verrou,
                                             const std::function<rt::Task<>(rt::Context &)> &frame);

} // namespace common
