#pragma once
// Stands in for a procedure registered by name for the life of the object,
// then puts back the one registered before (or none).
#include "common/procedures.h"

namespace testsupport {

class ProcedureSubstitute {
public:
    ProcedureSubstitute(const QString &name, common::Procedure procedure)
        : name_(name), previous_(common::findProcedure(name))
    {
        common::registerProcedure(name, std::move(procedure));
    }
    ~ProcedureSubstitute()
    {
        if (previous_)
            common::registerProcedure(name_, previous_);
        else
            common::unregisterProcedure(name_);
    }
    ProcedureSubstitute(const ProcedureSubstitute &) = delete;
    ProcedureSubstitute &operator=(const ProcedureSubstitute &) = delete;

private:
    QString name_;
    common::Procedure previous_;
};

} // namespace testsupport
