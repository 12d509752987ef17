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

// The same for a procedure called with arguments (common::callTypedProcedure).
template <class... Args>
class TypedProcedureSubstitute {
public:
    TypedProcedureSubstitute(const QString &name, common::TypedProcedure<Args...> procedure) : name_(name)
    {
        auto &r = common::detail::typedProcedures<Args...>();
        if (auto it = r.find(name); it != r.end())
            previous_ = it->second;
        common::registerTypedProcedure<Args...>(name, std::move(procedure));
    }
    ~TypedProcedureSubstitute()
    {
        if (previous_)
            common::registerTypedProcedure<Args...>(name_, previous_);
        else
            common::unregisterTypedProcedure<Args...>(name_);
    }
    TypedProcedureSubstitute(const TypedProcedureSubstitute &) = delete;
    TypedProcedureSubstitute &operator=(const TypedProcedureSubstitute &) = delete;

private:
    QString name_;
    common::TypedProcedure<Args...> previous_;
};

} // namespace testsupport
