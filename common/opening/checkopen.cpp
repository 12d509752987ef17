#include "common/opening/checkopen.h"

#include "common/messages/standardwarning.h"
#include "runtime/msgbox.h"

#include <mutex>

namespace common {

using namespace rt::db;

int TableOpenSteps::open(int) { return table_.open(); }
int TableOpenSteps::recover() { return table_.send(QStringLiteral("Recover=10")); }
int TableOpenSteps::create() { return table_.create(); }
int TableOpenSteps::buildKeys() { return table_.buildKeys(); }
QString TableOpenSteps::diskName() const { return table_.decl().fullDiskName(); }

void CheckOpen(Table &table, std::optional<int> create, int openMode)
{
    TableOpenSteps steps(table);
    CheckOpen(steps, create, openMode);
}

void CheckOpen(OpenSteps &steps, std::optional<int> create, int openMode)
{
    const QString name = steps.diskName();
    int rc = steps.open(openMode);
    if (rc == kLocked) {
        steps.recover();
        rc = steps.open(openMode);
    }
    int last = rc; // the code of the last operation, for the final test
    switch (rc) {
    case kOk:
    case kAlreadyOpen:
        return;
    case kNotFound:
        if (!create)
            break;
        if (*create != 1) {
            STANDARDWARNING(4, name);
            return; // message 4 ends the program
        }
        if (steps.create() != kOk) {
            STANDARDWARNING(4, name);
            return;
        }
        if (steps.open(openMode) == kOk)
            return;
        STANDARDWARNING(5, name);
        return;
    case kKeysInvalid:
        STANDARDWARNING(2, name); // No ends the program
        if (steps.buildKeys() != kOk) {
            STANDARDWARNING(3, name);
            return;
        }
        last = steps.open(openMode);
        break;
    case kLayoutMismatch:
        STANDARDWARNING(1, name);
        return;
    default:
        break;
    }
    if (last == kOk || last == kAlreadyOpen)
        return;
    // Message 30 lets the program go on; nothing can without this table.
    STANDARDWARNING(30, name);
    rt::msg::stop(QStringLiteral("Disk Error"));
}

namespace {
std::vector<Table *> instances(TableSet &tables, const std::vector<const TableDecl *> &decls)
{
    std::vector<Table *> out;
    out.reserve(decls.size());
    for (const TableDecl *d : decls)
        out.push_back(&tables[*d]);
    return out;
}
} // namespace

OpenTables::OpenTables(rt::Context &ctx, std::initializer_list<const TableDecl *> decls,
                       std::optional<int> create)
    : OpenTables(ctx.local<TableSet>(), std::vector<const TableDecl *>(decls), create)
{
}

OpenTables::OpenTables(TableSet &tables, const std::vector<const TableDecl *> &decls, std::optional<int> create)
    : inUse_(instances(tables, decls), [create](Table &t) { CheckOpen(t, create); })
{
}

ErrorState storageErrorState()
{
    const Error &e = lastError();
    return ErrorState{e.code, e.text, e.driverCode, e.driverText};
}

void installDataServices()
{
    setErrorProvider(&storageErrorState);
    static std::once_flag once;
    std::call_once(once, [] {
        rt::msg::onStop([] { Connection::forThisThread()->rollback(); });
    });
}

} // namespace common
